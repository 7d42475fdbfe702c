import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { fileURLToPath } from 'node:url';
import { tempDir } from '@voldrane/testkit';
import type { OfflineCache } from './cache/offline-cache.ts';
import { AccountOpenings } from './catalogue/accounts-opening.ts';
import { BackgroundWork } from './catalogue/background.ts';
import type { AgentContext, AgentHooks, Handler, MethodModule } from './catalogue/context.ts';
import { agentEvents } from './catalogue/events.ts';
import { folderRecord, readNamespaces, type FolderRecord } from './folders/folder-tree.ts';
import type { Envelope } from './mail/mailbox-records.ts';
import type { CustomTag } from '@voldrane/contract/tag-keywords';
import { Chain } from './sessions/session-options.ts';
import { MailSession } from './sessions/mail-session.ts';
import { MailSessionManager } from './sessions/manager.ts';
import {
  accountStoreFiles,
  createMemoryStoresFactory,
  createSqlCipherStoresFactory,
  type AccountStores,
  type AccountStoresFactory,
} from './stores/account-files.ts';
import { memoryStores, type AgentStores } from './stores/index.ts';
import { MemorySecretStore } from './stores/secrets.ts';

/** The carried runtime that runs the agent (the tests run on it too). */
export const NODE = process.execPath;
export const AGENT_ENTRY = fileURLToPath(new URL('./main.ts', import.meta.url));
/** The runtime flag the workstation starts the agent with (shell/agent.h): a small young generation. */
export const AGENT_YOUNG_GENERATION = '--max-semi-space-size=8';
/** The runtime flag the workstation starts the agent with (shell/agent.h): a heap that grows little past what is alive. */
export const AGENT_HEAP_GROWTH = '--heap-growing-percent=25';
/** The C allocator's arenas the workstation lets the agent use (shell/agent.h). */
export const AGENT_MALLOC_ARENAS = '2';

export interface AgentProcess {
  child: ChildProcessWithoutNullStreams;
  /** Writes raw text (or bytes) to the agent's input. */
  write(text: string | Uint8Array): void;
  request(id: unknown, method: string, params?: unknown): void;
  /** The reply or event lines written so far, parsed. */
  messages(): Record<string, unknown>[];
  stderr(): string;
  /** Waits for a reply with this id. */
  reply(id: unknown, timeoutMs?: number): Promise<Record<string, unknown>>;
  /** Waits until standard error holds a line matching the pattern. */
  logLine(pattern: RegExp, timeoutMs?: number): Promise<string>;
  exited(): Promise<{ code: number | null; signal: NodeJS.Signals | null }>;
  endInput(): void;
  kill(): void;
  /** SIGKILL to the agent's whole process group, and waits for its end. */
  crash(): Promise<void>;
}

async function until<T>(probe: () => T | undefined, timeoutMs: number, what: string): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const found = probe();
    if (found !== undefined) return found;
    if (Date.now() > deadline) throw new Error(`délai dépassé en attendant ${what}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

/**
 * How long a test waits for a reply or a log line before it fails. Only a test
 * that already failed reaches it, so it is wide: on a loaded machine a first
 * start (key store, stores opened) takes tens of seconds.
 */
const WAIT_MS = 120_000;

/**
 * Starts the real agent as the shell does: its three streams piped. Its
 * sources on this Node, or another program and script (an installed copy).
 */
export function startAgent(
  env: NodeJS.ProcessEnv = {},
  command: { program: string; script: string } = { program: NODE, script: AGENT_ENTRY },
): AgentProcess {
  const base = { ...process.env };
  for (const name of Object.keys(base)) if (name.startsWith('VOLDRANE_')) delete base[name];
  // A group of its own, so that a test can stop it with anything it started, as a crash would.
  const child = spawn(
    command.program,
    [AGENT_YOUNG_GENERATION, AGENT_HEAP_GROWTH, command.script],
    {
      env: { ...base, MALLOC_ARENA_MAX: AGENT_MALLOC_ARENAS, ...env },
      stdio: 'pipe',
      detached: true,
    },
  );
  // The pieces of a line not yet ended: only each new piece is searched, so a
  // reply of tens of MiB (an attachment) is read in one pass.
  let partial: string[] = [];
  let err = '';
  const parsed: Record<string, unknown>[] = [];
  child.stdout.setEncoding('utf8').on('data', (d: string) => {
    let start = 0;
    for (let end = d.indexOf('\n'); end >= 0; end = d.indexOf('\n', start)) {
      partial.push(d.slice(start, end));
      parsed.push(JSON.parse(partial.join('')));
      partial = [];
      start = end + 1;
    }
    if (start < d.length) partial.push(d.slice(start));
  });
  child.stderr.setEncoding('utf8').on('data', (d: string) => (err += d));
  const exit = new Promise<{ code: number | null; signal: NodeJS.Signals | null }>((resolve) =>
    child.once('exit', (code, signal) => resolve({ code, signal })),
  );
  child.stdin.on('error', () => {});
  return {
    child,
    write: (text) => child.stdin.write(text),
    request: (id, method, params) =>
      child.stdin.write(`${JSON.stringify({ id, method, params })}\n`),
    messages: () => parsed,
    stderr: () => err,
    reply: (id, timeoutMs = WAIT_MS) =>
      until(
        () => parsed.find((m) => 'id' in m && m.id === id),
        timeoutMs,
        `la réponse ${String(id)}`,
      ),
    logLine: (pattern, timeoutMs = WAIT_MS) =>
      until(
        () => err.split('\n').find((line) => pattern.test(line)),
        timeoutMs,
        `une ligne ${pattern}`,
      ),
    exited: () => exit,
    endInput: () => child.stdin.end(),
    kill: () => {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
    },
    crash: async () => {
      try {
        process.kill(-child.pid!, 'SIGKILL');
      } catch {
        // already gone
      }
      await exit;
    },
  };
}

/** Keeps a started agent away from the desktop keyring, so that it falls back to the key it is given. */
export const NO_KEYRING = { DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/voldrane-bus' };

/** One call through the agent's own line protocol: its result, or its error text thrown. */
export type AgentCall = (method: string, params?: Record<string, unknown>) => Promise<any>;

/**
 * The environment of an agent on this data folder that trusts the test CA, reads its store key
 * from standard input and finds no desktop keyring; the same again restarts it on the same data.
 */
export function keyedAgentEnv(dataDir: string, ca: { certFile: string }): NodeJS.ProcessEnv {
  return {
    VOLDRANE_AGENT_DATA_DIR: dataDir,
    VOLDRANE_AGENT_KEY_STDIN: '1',
    NODE_EXTRA_CA_CERTS: ca.certFile,
    ...NO_KEYRING,
  };
}

export interface KeyedAgent {
  agent: AgentProcess;
  /** Its data folder, removed by the test when done. */
  data: { path: string; remove: () => void };
  call: AgentCall;
}

/**
 * Starts the real agent on a fresh data folder, trusting the test CA, its store key given on
 * standard input and no desktop keyring.
 */
export function startKeyedAgent(ca: { certFile: string }, env: NodeJS.ProcessEnv = {}): KeyedAgent {
  const data = tempDir();
  const agent = startAgent({ ...keyedAgentEnv(data.path, ca), ...env });
  agent.write(`${randomBytes(32).toString('hex')}\n`);
  let nextId = 1;
  const call: AgentCall = async (method, params = {}) => {
    const id = nextId++;
    agent.request(id, method, params);
    const reply = await agent.reply(id);
    if (reply.error) throw new Error((reply.error as { message: string }).message);
    return reply.result;
  };
  return { agent, data, call };
}

/** A folder of a server with one personal namespace and '/' between levels. */
export function testFolder(accountId: string, path: string): FolderRecord {
  const namespaces = readNamespaces({ personal: [{ prefix: '', delimiter: '/' }] });
  return folderRecord(accountId, { path, delimiter: '/', flags: [] }, namespaces);
}

/**
 * A report as the server describes it: one of 500 doctors writes to
 * martin@example.org, ten minutes after the UID before; `extra` overrides.
 */
export function testEnvelope(uid: number, extra: Partial<Envelope> = {}): Envelope {
  const date = new Date(Date.UTC(2020, 0, 1) + uid * 600_000).toISOString();
  return {
    uid,
    messageId: `<m${uid}@example.org>`,
    inReplyTo: null,
    references: [],
    subject: `Compte rendu ${uid}`,
    from: `Dr ${uid % 500} <dr${uid % 500}@example.org>`,
    to: ['martin@example.org'],
    cc: [],
    bcc: [],
    date,
    receivedAt: date,
    flags: [],
    size: 2_000,
    hasAttachments: false,
    attachments: [],
    dispositionNotificationTo: null,
    priority: null,
    headerSignals: [],
    expiry: null,
    flagRequest: null,
    preview: 'Patient vu ce jour, examen sans particularité.',
    ...extra,
  };
}

/** Caches UIDs 1 to `count` in the folder, a thousand at a time as a synchronisation does. */
export function fillFolder(
  cache: OfflineCache,
  folderId: string,
  count: number,
  envelope: (uid: number) => Envelope = testEnvelope,
): void {
  for (let start = 1; start <= count; start += 1_000) {
    const batch: Envelope[] = [];
    for (let uid = start; uid < Math.min(start + 1_000, count + 1); uid++)
      batch.push(envelope(uid));
    cache.storeEnvelopes(folderId, batch);
  }
}

export interface DiskStores {
  stores: AccountStores;
  key: string;
  /** The offline cache's file, for a second connection to it. */
  offlineFile: string;
  /** Removes the folder; close the stores first. */
  remove: () => void;
}

/** An account's encrypted stores in a fresh folder, under a random key. */
export function diskStores(accountId: string, prefix = 'voldrane-stores-'): DiskStores {
  const dir = tempDir(prefix);
  const key = randomBytes(32).toString('hex');
  return {
    stores: createSqlCipherStoresFactory(dir.path, key, () => {})(accountId),
    key,
    offlineFile: accountStoreFiles(dir.path, accountId).offline,
    remove: dir.remove,
  };
}

/** A session that works offline over the stores: it never connects nor sends. */
export function offlineSession(accountId: string, stores: AccountStores): MailSession {
  return new MailSession({
    accountId,
    stores,
    workOffline: true,
    connect: () => Promise.reject(new Error('hors ligne')),
    createSender: () => {
      throw new Error('hors ligne');
    },
    hooks: { accountStatus: () => {}, firstSync: () => {}, messagesChanged: () => {} },
    firstSyncGate: new Chain(),
    log: () => {},
  });
}

export interface SyncedAccountOptions {
  accountId: string;
  fromAddress: string;
  username: string;
  password: string;
  /** The implicit-TLS port of the local IMAP server. */
  imapsPort: number;
  /** Nothing listens on the default: sending fails. */
  smtpPort?: number;
  /** The certificate (PEM) of the authority that issued the servers' certificates. */
  anchor: string;
  /** Hears every event of the agent. */
  onEvent?: (event: string, payload: unknown) => void;
  log?: (line: string) => void;
  /** The account's stores; in memory by default. */
  stores?: AccountStoresFactory;
  customTags?: () => CustomTag[];
}

/**
 * A session manager on memory stores with one account on local test servers,
 * once its first synchronisation is done.
 */
export async function openSyncedAccount(
  options: SyncedAccountOptions,
): Promise<MailSessionManager> {
  const secrets = new MemorySecretStore();
  let done!: () => void;
  const synced = new Promise<void>((resolve) => (done = resolve));
  const manager = new MailSessionManager({
    stores: options.stores ?? createMemoryStoresFactory(),
    events: agentEvents((event, payload) => {
      options.onEvent?.(event, payload);
      if (
        event === 'first-sync' &&
        (payload as { status: { state: string } }).status.state === 'done'
      )
        done();
    }),
    openings: new AccountOpenings(),
    log: options.log ?? (() => {}),
    imap: { secrets, anchors: { igcSante: [options.anchor] } },
    customTags: options.customTags,
  });
  await manager.addAccount({
    accountId: options.accountId,
    fromAddress: options.fromAddress,
    endpoints: {
      imapHost: '127.0.0.1',
      imapPort: options.imapsPort,
      smtpHost: '127.0.0.1',
      smtpPort: options.smtpPort ?? 1,
    },
    tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
    username: options.username,
    passwordSecretRef: secrets.set(options.password),
  });
  await synced;
  return manager;
}

export interface GroupsUnderTest {
  stores: AgentStores;
  /** The log lines written so far. */
  logs: string[];
  /** Answers as the agent would, without the line protocol. */
  call(name: string, params?: Record<string, unknown>): Promise<unknown>;
  /** Runs the groups' clean-ups. */
  close(): Promise<void>;
}

/**
 * Method groups registered over memory stores, with the hooks a test plugs in
 * (the others do nothing); timers never start.
 */
export function methodGroups(
  modules: readonly MethodModule[],
  hooks: object = {},
  options: AgentContext['options'] = {},
): GroupsUnderTest {
  const stores = memoryStores();
  const logs: string[] = [];
  const background = new BackgroundWork(() => {});
  const cleanups: (() => unknown)[] = [];
  const noHooks: AgentHooks = {
    pushDomains: () => {},
    fullSync: () => {},
    closeAccounts: () => {},
    forgetPravelonHandover: () => {},
    pravelonFirstStart: () => {},
    cacheDamaged: () => {},
  };
  const context: AgentContext = {
    options,
    embedder: null,
    stores,
    events: agentEvents(() => {}),
    log: (line) => logs.push(line),
    background,
    accounts: new AccountOpenings(),
    hooks: Object.assign(hooks, { ...noHooks, ...hooks }) as unknown as AgentHooks,
    scheduleFullSync: () => {},
    onClose: (_phase, work) => cleanups.push(work),
  };
  const handlers = new Map<string, Handler>();
  for (const module of modules) module(context, (name, handler) => handlers.set(name, handler));
  background.stop();
  return {
    stores,
    logs,
    call: async (name, params = {}) => {
      const handler = handlers.get(name);
      if (!handler) throw new Error(`méthode non enregistrée : ${name}`);
      return handler(params);
    },
    close: async () => {
      for (const work of cleanups) await work();
    },
  };
}
