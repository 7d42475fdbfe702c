import { readLogTail } from './diagnostics/beta-diagnostics.ts';
import { realpathSync } from 'node:fs';
import { homedir } from 'node:os';
import { hubDescriptorPath } from './ai/hub-descriptor.ts';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { isMainThread, workerData } from 'node:worker_threads';
import { createAgentRpcServer, type AgentRpcServer } from './catalogue/server.ts';
import { logToStderr, traceStamp, type LogLine } from './rpc/line-server.ts';
import { readKeyLine } from './startup/key-line.ts';
import { agentMasterKey, type KeyStoreNotice } from './startup/key-file.ts';
import { surviveUnhandledRejections } from './startup/unhandled.ts';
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

type KeySource = 'coque' | 'agent' | 'aucune';

async function obtainKey(
  log: LogLine,
): Promise<{ key?: string; source: KeySource; notice?: KeyStoreNotice }> {
  if (process.env.VOLDRANE_AGENT_KEY_STDIN === '1') {
    const line = await readKeyLine(process.stdin);
    if (line.kind === 'key') return { key: line.key, source: 'coque' };
    if (line.kind === 'not-a-key') {
      log(
        `${PREFIX} première ligne sans clé de la coque (rendue au JSON-RPC) : dérivation par l'agent`,
      );
    } else {
      log(`${PREFIX} clé de la coque absente : dérivation par l'agent (${line.message})`);
    }
  }
  try {
    const found = await agentMasterKey({ dataDir: process.env.VOLDRANE_AGENT_DATA_DIR! });
    if (found.logLine) log(found.logLine);
    return { key: found.key, source: 'agent', notice: found.notice };
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    log(
      `${PREFIX} magasin de clés natif indisponible, poursuite sans persistance (magasins en mémoire) : ${message}`,
    );
    return { source: 'aucune', notice: { kind: 'memoire', cause: message } };
  }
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
  surviveUnhandledRejections(log);
  if (trace) startTraceWatch(log);

  const dataDir = process.env.VOLDRANE_AGENT_DATA_DIR || undefined;
  const keyStarted = performance.now();
  const { key, source, notice } = dataDir
    ? await obtainKey(log)
    : { source: 'aucune' as const, notice: undefined };
  const keyMs = Math.round(performance.now() - keyStarted);

  const diagnosticLog = process.env.VOLDRANE_DIAGNOSTIC_LOG;
  const appVersion = process.env.VOLDRANE_APP_VERSION;
  let agent: AgentRpcServer;
  try {
    agent = await createAgentRpcServer(process.stdin, process.stdout, {
      persistence: dataDir && key ? { dataDir, encryptionKey: key } : undefined,
      hub: {
        descriptorFile: hubDescriptorPath(process.env, process.platform, homedir()),
        version: appVersion || '0',
      },
      keyStore: notice,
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
  } catch (error) {
    // Without its stores the agent could only leave every call unanswered:
    // it stops, and the shell answers each call that the agent has stopped.
    const message = error instanceof Error ? error.message : String(error);
    log(
      `${PREFIX} magasins chiffrés illisibles (clé erronée ou fichier endommagé), arrêt de l'agent : ${message}`,
    );
    process.exitCode = 1;
    process.stdin.destroy();
    return;
  }

  let stopping = false;
  const stop = async () => {
    if (stopping) return;
    stopping = true;
    await Promise.race([
      agent.closeAccounts().catch(() => undefined),
      new Promise((resolve) => setTimeout(resolve, CLOSE_ACCOUNTS_WAIT_MS).unref()),
    ]);
    await agent.close();
    if (trace) log(`${traceStamp()} arret propre`);
    process.exit(0);
  };
  process.once('SIGTERM', () => void stop());
  process.stdin.once('end', () => void stop());
  process.stdin.resume();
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
} else if (isEntry()) void runAgent();
