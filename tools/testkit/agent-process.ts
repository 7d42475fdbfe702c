// The real agent started as the shell starts it, its line protocol spoken
// over its standard streams: for the agent's own tests, the interface's tests
// that need a real agent, and the installer's test of an installed copy.

import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { join } from 'node:path';
import { tempDir } from './temp.ts';

/** The carried runtime that runs the agent (the tests run on it too). */
const NODE = process.execPath;
/** The local agent's entry: run by a test on this Node, or by the window's shell on the repository's Node. */
export const AGENT_ENTRY = join(import.meta.dirname, '..', '..', 'agent', 'src', 'main.ts');
/** The runtime flag the workstation starts the agent with (shell/agent.h): a small young generation. */
const AGENT_YOUNG_GENERATION = '--max-semi-space-size=8';
/** The runtime flag the workstation starts the agent with (shell/agent.h): a heap that grows little past what is alive. */
const AGENT_HEAP_GROWTH = '--heap-growing-percent=25';
/** The C allocator's arenas the workstation lets the agent use (shell/agent.h). */
const AGENT_MALLOC_ARENAS = '2';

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
  /** Waits for an event with this name. */
  event(name: string, timeoutMs?: number): Promise<Record<string, unknown>>;
  /** Waits until standard error holds a line matching the pattern. */
  logLine(pattern: RegExp, timeoutMs?: number): Promise<string>;
  exited(): Promise<{ code: number | null; signal: NodeJS.Signals | null }>;
  endInput(): void;
  kill(): void;
  /** SIGKILL to the agent's whole process group, and waits for its end. */
  crash(): Promise<void>;
}

/** How many of the agent's last log lines a failed wait shows. */
const LAST_LINES = 30;

/**
 * Waits until `probe` finds what it looks for; fails at once when the agent
 * has ended (its streams closed, so all it wrote has been read) and at the
 * limit otherwise, either way with the agent's last lines.
 */
async function until<T>(
  probe: () => T | undefined,
  timeoutMs: number,
  what: string,
  agent: { ended: () => string | undefined; stderr: () => string },
): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const found = probe();
    if (found !== undefined) return found;
    const ended = agent.ended();
    if (ended !== undefined || Date.now() > deadline) {
      const last = agent.stderr().trimEnd().split('\n').slice(-LAST_LINES).join('\n') || '(aucune)';
      const why = ended ?? 'délai dépassé';
      throw new Error(`${why} en attendant ${what} ; dernières lignes de l'agent :\n${last}`);
    }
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
  let err = '';
  const parsed: Record<string, unknown>[] = [];
  // The pieces of a line not yet ended: only each new piece is searched, so a
  // reply of tens of MiB (an attachment) is read in one pass.
  let partial: string[] = [];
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
  let ended: string | undefined;
  child.once('close', (code, signal) => {
    ended = `l'agent s'est arrêté (${signal ? `signal ${signal}` : `code ${code}`})`;
  });
  const waits = { ended: () => ended, stderr: () => err };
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
        waits,
      ),
    event: (name, timeoutMs = WAIT_MS) =>
      until(() => parsed.find((m) => m.event === name), timeoutMs, `l'événement ${name}`, waits),
    logLine: (pattern, timeoutMs = WAIT_MS) =>
      until(
        () => err.split('\n').find((line) => pattern.test(line)),
        timeoutMs,
        `une ligne ${pattern}`,
        waits,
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

/** An error reply of the agent, thrown with its kind and details as the page receives them. */
export class AgentReplyError extends Error {
  override name = 'AgentReplyError';
  readonly kind: string;
  readonly details: Record<string, unknown> | undefined;
  constructor(error: unknown) {
    const e = (typeof error === 'object' && error !== null ? error : {}) as Record<string, unknown>;
    super(String(e.message));
    this.kind = typeof e.kind === 'string' ? e.kind : 'internal';
    this.details =
      typeof e.details === 'object' && e.details !== null
        ? (e.details as Record<string, unknown>)
        : undefined;
  }
}

/** One call to the agent, its result or its error thrown. */
export type AgentCaller = (method: string, params?: Record<string, unknown>) => Promise<any>;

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
  call: AgentCaller;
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
  const call: AgentCaller = async (method, params = {}) => {
    const id = nextId++;
    agent.request(id, method, params);
    const reply = await agent.reply(id);
    if (reply.error) throw new AgentReplyError(reply.error);
    return reply.result;
  };
  return { agent, data, call };
}
