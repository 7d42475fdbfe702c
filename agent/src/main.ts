import { readLogTail } from './diagnostics/beta-diagnostics.ts';
import { realpathSync } from 'node:fs';
import { homedir } from 'node:os';
import { hubDescriptorPath } from './ai/hub-descriptor.ts';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { isMainThread, workerData } from 'node:worker_threads';
import type { AgentRpcServerOptions, KeyStoreStatus } from './catalogue/context.ts';
import { createAgentRpcServer, type AgentRpcServer } from './catalogue/server.ts';
import { checkImapLibrary } from './mail/imap-client.ts';
import { logToStderr, traceStamp, type LogLine } from './rpc/line-server.ts';
import { readKeyLine } from './startup/key-line.ts';
import {
  agentMasterKey,
  keyringStateOf,
  storesKeyBeside,
  type AgentKey,
  type KeyStoreNotice,
} from './startup/key-file.ts';
import { surviveUnhandledRejections } from './startup/unhandled.ts';
import { noRoomFor } from './stores/disk-full.ts';
import { keepDataPrivate } from './stores/private-files.ts';
import { SecretsStoreDamagedError } from './stores/store-damage.ts';
import { EMBEDDER_ROLE, runEmbedderWorker } from './search/neural-embedder.ts';

export { createAgentRpcServer, PRAVELON_FIRST_START_WAIT_MS } from './catalogue/server.ts';
export { DOMAIN_WRITE_METHODS, METHOD_NAMES } from './catalogue/method-table.ts';
export {
  createSqlCipherSecretStore,
  createSqlCipherStoresFactory,
  deleteAccountStoreFiles,
  removeOrphanAccountStores,
} from './stores/index.ts';
export { surviveUnhandledRejections } from './startup/unhandled.ts';

const PREFIX = '[voldrane-ingest-agent]';
const CLOSE_ACCOUNTS_WAIT_MS = 1_500;
const TRACE_WATCH_MS = 100;
/**
 * How long the start waits for the agent's own key-store look-up. A keyring
 * that prompts may take up to the tool's whole limit: past this wait the agent
 * serves on memory stores while the same look-up goes on.
 */
const KEY_FIRST_WAIT_MS = 4_000;

type KeySource = 'coque' | 'agent' | 'aucune';

export interface KeyOutcome {
  key?: string;
  source: KeySource;
  notice?: KeyStoreNotice;
  settle?: AgentKey['settle'];
  retry?: AgentKey['retry'];
  /** The look-up still running after the first wait: what it finds comes later. */
  later?: Promise<KeyOutcome>;
}

/** The key from the agent's own look-up: the keyring, or the user's file. */
async function agentKey(log: LogLine, dataDir: string): Promise<KeyOutcome> {
  try {
    const found = await agentMasterKey({ dataDir });
    if (found.logLine) log(found.logLine);
    if (!found.key) return { source: 'aucune', notice: found.notice };
    return {
      key: found.key,
      source: 'agent',
      notice: found.notice,
      settle: found.settle,
      retry: found.retry,
    };
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    log(
      `${PREFIX} magasin de clés natif indisponible, poursuite sans persistance (magasins en mémoire) : ${message}`,
    );
    return { source: 'aucune', notice: { kind: 'memoire', keyring: keyringStateOf(error) } };
  }
}

async function obtainKey(log: LogLine, dataDir: string): Promise<KeyOutcome> {
  if (process.env.VOLDRANE_AGENT_KEY_STDIN === '1') {
    const line = await readKeyLine(process.stdin);
    if (line.kind === 'key') {
      const key = await storesKeyBeside(dataDir, line.key);
      if (key !== line.key)
        log(
          `${PREFIX} la clé donnée par la coque n'ouvre aucun magasin : celle du fichier de clé les ouvre, les deux sont gardées`,
        );
      return { key, source: 'coque' };
    }
    if (line.kind === 'not-a-key') {
      log(
        `${PREFIX} première ligne sans clé de la coque (rendue au JSON-RPC) : dérivation par l'agent`,
      );
    } else {
      log(`${PREFIX} clé de la coque absente : dérivation par l'agent (${line.message})`);
    }
  }
  const lookUp = agentKey(log, dataDir);
  let waited = (): void => undefined;
  const first = await Promise.race([
    lookUp,
    new Promise<undefined>((resolve) => {
      const timer = setTimeout(resolve, KEY_FIRST_WAIT_MS);
      waited = () => clearTimeout(timer);
    }),
  ]);
  waited();
  if (first) return first;
  log(
    `${PREFIX} trousseau sans réponse après ${KEY_FIRST_WAIT_MS / 1000} s (verrouillé ?) : poursuite sur des magasins en mémoire, la recherche de la clé continue`,
  );
  return {
    source: 'aucune',
    notice: { kind: 'memoire', keyring: 'verrouille' },
    later: lookUp,
  };
}

/**
 * The window's key-store notice, once the keyring tried after the start has
 * answered, and the new try the window offers: stores that stayed shut for
 * want of their key open when the keyring gives it. Each try asks the keyring
 * again: an earlier look-up may hang on a prompt long gone while a new one
 * answers at once. Whichever look-up gives the key first opens the stores,
 * once; a look-up given up late says nothing about the keyring now.
 */
export function keyStoreStatus(
  log: LogLine,
  dataDir: string | undefined,
  outcome: KeyOutcome,
  reopen: (key: string, announce: () => boolean) => void,
): KeyStoreStatus {
  let notice = outcome.notice;
  const settle = async (run = outcome.settle!) => {
    const settled = await run();
    if (settled.logLine) log(settled.logLine);
    notice = settled.notice;
  };
  let settling = outcome.settle ? settle() : Promise.resolve();
  /** The key that opened the stores, once a look-up gave it. */
  let opened: string | undefined;
  let openedNow: (key: string) => void = () => undefined;
  const openedKey = new Promise<string>((resolve) => (openedNow = resolve));
  /** A try's answer told the page that the stores open: no event is needed. */
  let told = false;
  let latest: Promise<string | undefined> | undefined;
  const lookUp = (answer: Promise<KeyOutcome>): Promise<string | undefined> => {
    const found: Promise<string | undefined> = answer.then((again) => {
      if (opened) return opened;
      if (!again.key) {
        if (found === latest) notice = again.notice;
        return undefined;
      }
      opened = again.key;
      notice = again.notice;
      outcome = again;
      if (again.settle) settling = settle();
      // Holds the input before a try's answer is written (this runs first),
      // so that nothing the page sends after that answer reaches the shut stores.
      reopen(again.key, () => !told);
      openedNow(again.key);
      return again.key;
    });
    latest = found;
    return found;
  };
  if (outcome.later) void lookUp(outcome.later);
  return {
    current: async () => {
      await settling;
      return notice ?? null;
    },
    retry: async () => {
      await settling;
      if (opened) return { notice: notice ?? null, reopened: false };
      const again = outcome.settle ?? outcome.retry;
      if (notice?.kind === 'fichier' && again) {
        settling = settle(again);
        await settling;
        return { notice: notice ?? null, reopened: false };
      }
      if (notice?.kind !== 'memoire' || !dataDir)
        return { notice: notice ?? null, reopened: false };
      const key = await Promise.race([lookUp(agentKey(log, dataDir)), openedKey]);
      if (key) told = true;
      return { notice: notice ?? null, reopened: key !== undefined };
    },
  };
}

function startTraceWatch(log: LogLine): void {
  let previous = performance.now();
  const timer = setInterval(() => {
    const now = performance.now();
    const gap = now - previous;
    previous = now;
    if (gap > 300) log(`${traceStamp()} boucle bloquee ${Math.round(gap - TRACE_WATCH_MS)}ms`);
  }, TRACE_WATCH_MS);
  timer.unref();
}

/** The agent's start-up as the shell's child: key, stores, methods, then serving until the input ends. */
export async function runAgent(): Promise<void> {
  const log = logToStderr;
  const trace = process.env.VOLDRANE_AGENT_TRACE === '1';
  // Nothing is read before the key line and the stores are ready.
  process.stdin.pause();
  // The shell reads both outputs. Once it has gone first (killed, its display
  // lost), a line it can no longer read is dropped: the agent still stops as
  // the end of its input asks, ending what it started (PRAVELON), instead of
  // falling at its next line and leaving that running.
  for (const output of [process.stdout, process.stderr]) output.on('error', () => undefined);
  surviveUnhandledRejections(log);
  if (trace) startTraceWatch(log);
  checkImapLibrary();

  const dataDir = process.env.VOLDRANE_AGENT_DATA_DIR || undefined;
  if (dataDir) keepDataPrivate(dataDir, log);
  const keyStarted = performance.now();
  const outcome: KeyOutcome = dataDir ? await obtainKey(log, dataDir) : { source: 'aucune' };
  const { key, source } = outcome;
  const keyMs = Math.round(performance.now() - keyStarted);

  const diagnosticLog = process.env.VOLDRANE_DIAGNOSTIC_LOG;
  const appVersion = process.env.VOLDRANE_APP_VERSION;
  let agent: AgentRpcServer | undefined;
  const stopOnShutStores = (error: unknown) => {
    // Without its stores the agent could only leave every call unanswered:
    // it stops, and the shell answers each call that the agent has stopped.
    const message = error instanceof Error ? error.message : String(error);
    // A full disk is no sign of a wrong key or a damaged file: the log says which it was.
    const cause =
      dataDir && noRoomFor(error, dataDir)
        ? "disque plein, les magasins chiffrés n'ont pas pu être ouverts"
        : 'magasins chiffrés illisibles (clé erronée ou fichier endommagé)';
    log(`${PREFIX} ${cause}, arrêt de l'agent : ${message}`);
    process.exitCode = 1;
    process.stdin.destroy();
  };
  // Damaged secrets are left as they are: the agent runs on memory and the
  // window names their file.
  const openServer = async (storesKey: string | undefined): Promise<AgentRpcServer> => {
    try {
      return await createAgentRpcServer(process.stdin, process.stdout, serverOptions(storesKey));
    } catch (error) {
      if (!(error instanceof SecretsStoreDamagedError)) throw error;
      log(`${PREFIX} ${error.message} ; poursuite sans persistance (magasins en mémoire)`);
      return createAgentRpcServer(process.stdin, process.stdout, {
        ...serverOptions(undefined),
        damagedSecrets: error.path,
        shut: 'damaged-secrets',
      });
    }
  };
  // The start's look-up may answer before the first server is open.
  let served = (): void => undefined;
  const serving = new Promise<void>((resolve) => (served = resolve));
  // Input is held from the moment the key is found: lines that come meanwhile
  // wait for the new server. The old one closes once the answers waiting for
  // the key are written; the page then reloads over the stores opened.
  let held = false;
  const reopen = (storesKey: string, announce: () => boolean) => {
    held = true;
    process.stdin.pause();
    setImmediate(() => void reopenOver(storesKey, announce()));
  };
  const reopenOver = async (storesKey: string, announce: boolean) => {
    await serving;
    if (!dataDir || !agent) return;
    await agent.close();
    try {
      agent = await openServer(storesKey);
    } catch (error) {
      agent = undefined;
      stopOnShutStores(error);
      return;
    }
    log(`${PREFIX} trousseau déverrouillé : magasins chiffrés ouverts`);
    if (announce) agent.events.storesOpened();
    held = false;
    process.stdin.resume();
  };
  const keyStore = keyStoreStatus(log, dataDir, outcome, reopen);
  const serverOptions = (storesKey: string | undefined): AgentRpcServerOptions => ({
    persistence: dataDir && storesKey ? { dataDir, encryptionKey: storesKey } : undefined,
    // Stores there whose key is not to be had: writes are refused, never kept
    // in memory only to be dropped at the unlock or at exit.
    ...(dataDir && !storesKey ? { shut: 'keyring' as const } : {}),
    hub: {
      descriptorFile: hubDescriptorPath(process.env, process.platform, homedir()),
      version: appVersion || '0',
    },
    keyStore,
    // Another installation file than the system's (a packaged or test installation).
    ...(process.env.VOLDRANE_INSTALLATION_FILE
      ? { installation: { file: process.env.VOLDRANE_INSTALLATION_FILE } }
      : {}),
    betaDiagnosticsLoop:
      diagnosticLog && appVersion
        ? {
            readLog: () => readLogTail(diagnosticLog),
            appVersion,
          }
        : undefined,
    log,
    trace,
    agentScript: ownScript(),
  });
  try {
    agent = await openServer(key);
  } catch (error) {
    stopOnShutStores(error);
    return;
  }
  served();

  let stopping = false;
  const stop = async () => {
    if (stopping) return;
    stopping = true;
    const current = agent;
    if (current) {
      await Promise.race([
        current.closeAccounts().catch(() => undefined),
        new Promise((resolve) => setTimeout(resolve, CLOSE_ACCOUNTS_WAIT_MS).unref()),
      ]);
      await current.close();
    }
    if (trace) log(`${traceStamp()} arret propre`);
    process.exit(0);
  };
  process.once('SIGTERM', () => void stop());
  process.stdin.once('end', () => void stop());
  if (!held) process.stdin.resume();
  if (process.stdin.readableEnded) void stop();

  const sourceText =
    source === 'coque'
      ? 'donnée par la coque'
      : source === 'agent'
        ? `dérivée par l'agent${process.platform === 'win32' ? ' (PowerShell)' : ''}`
        : 'aucune (magasins en mémoire)';
  log(
    `${PREFIX} démarrage : clé maîtresse ${sourceText} en ${keyMs} ms ; prêt à servir à ${Math.round(performance.now())} ms du lancement du processus`,
  );
}

/** The real path of this script, when it can be known. */
function ownScript(): string | undefined {
  try {
    return realpathSync(fileURLToPath(import.meta.url));
  } catch {
    return undefined;
  }
}

function isEntry(): boolean {
  if (!isMainThread || !process.argv[1]) return false;
  try {
    return pathToFileURL(realpathSync(process.argv[1])).href === import.meta.url;
  } catch {
    return false;
  }
}

const role = (workerData as { role?: unknown; folder?: unknown } | null)?.role;
if (!isMainThread && role === EMBEDDER_ROLE) {
  // Started by the search embedder as its model's thread.
  void runEmbedderWorker(String((workerData as { folder: string }).folder), logToStderr);
} else if (isEntry()) {
  runAgent().catch((error: unknown) => {
    // A start that fails leaves nothing to serve: it says why and ends as a
    // failure, not as a clean stop.
    const message = error instanceof Error ? error.message : String(error);
    logToStderr(`${PREFIX} démarrage impossible, arrêt de l'agent : ${message}`);
    process.exitCode = 1;
    process.stdin.destroy();
  });
}
