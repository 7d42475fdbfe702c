import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { fileURLToPath } from 'node:url';

/** The carried runtime that runs the agent (the tests run on it too). */
export const NODE = process.execPath;
export const AGENT_ENTRY = fileURLToPath(new URL('./main.ts', import.meta.url));

export interface AgentProcess {
  child: ChildProcessWithoutNullStreams;
  /** Writes raw text to the agent's input. */
  write(text: string): void;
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

/** Starts the real agent as the shell does: its three streams piped. */
export function startAgent(env: NodeJS.ProcessEnv = {}): AgentProcess {
  const base = { ...process.env };
  for (const name of Object.keys(base)) if (name.startsWith('VOLDRANE_')) delete base[name];
  const child = spawn(NODE, [AGENT_ENTRY], { env: { ...base, ...env }, stdio: 'pipe' });
  let out = '';
  let err = '';
  const parsed: Record<string, unknown>[] = [];
  child.stdout.setEncoding('utf8').on('data', (d: string) => {
    out += d;
    let end: number;
    while ((end = out.indexOf('\n')) >= 0) {
      parsed.push(JSON.parse(out.slice(0, end)));
      out = out.slice(end + 1);
    }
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
    reply: (id, timeoutMs = 30_000) =>
      until(
        () => parsed.find((m) => 'id' in m && m.id === id),
        timeoutMs,
        `la réponse ${String(id)}`,
      ),
    logLine: (pattern, timeoutMs = 30_000) =>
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
  };
}
