import type { Readable, Writable } from 'node:stream';
import { StringDecoder } from 'node:string_decoder';
import { loopLag, type LoopLagMonitor } from './loop-lag.ts';
import { errorName, loopVerdict, probeLine } from './probes.ts';

export type MethodHandler = (params: unknown) => unknown;

export class UnknownAgentMethodError extends Error {
  override name = 'UnknownAgentMethodError';
  constructor(method: string) {
    super(`Méthode d'agent inconnue : "${method}".`);
  }
}

/** Writes one line to the agent's standard error (the shell copies it into its log). */
export type LogLine = (line: string) => void;

export const logToStderr: LogLine = (line) => {
  process.stderr.write(`${line}\n`);
};

export interface LineServerOptions {
  log?: LogLine;
  /** Timing lines after every call ("[agent-trace …]"). */
  trace?: boolean;
  monitor?: LoopLagMonitor;
}

const PROBE_DELAY_MS = 150;

export function traceStamp(): string {
  return `[agent-trace +${process.uptime().toFixed(1)}s]`;
}

/**
 * Reads newline-ended JSON requests, hands each to its handler without waiting
 * for the previous one, and writes each reply or event as one whole line.
 */
export class AgentRpcLineServer {
  readonly #handlers = new Map<string, MethodHandler>();
  readonly #input: Readable;
  readonly #output: Writable;
  readonly #log: LogLine;
  readonly #trace: boolean;
  readonly #monitor: LoopLagMonitor;
  readonly #decoder = new StringDecoder('utf8');
  readonly #pendingProbes = new Map<NodeJS.Timeout, () => void>();
  #buffer = '';
  #closed = false;
  readonly #onData = (chunk: Buffer | string) => this.#receive(chunk);

  constructor(input: Readable, output: Writable, options: LineServerOptions = {}) {
    this.#input = input;
    this.#output = output;
    this.#log = options.log ?? logToStderr;
    this.#trace = options.trace ?? false;
    this.#monitor = options.monitor ?? loopLag;
    this.#monitor.start();
    input.on('data', this.#onData);
  }

  /** Registers or replaces the handler of a method. */
  method(name: string, handler: MethodHandler): void {
    this.#handlers.set(name, handler);
  }

  has(name: string): boolean {
    return this.#handlers.has(name);
  }

  /** Raises an agent event. */
  notify(event: string, payload: unknown): void {
    this.#write({ event, payload });
  }

  close(): void {
    if (this.#closed) return;
    this.#closed = true;
    this.#input.off('data', this.#onData);
    // Probe lines still waiting for their verdict are written now, not lost.
    for (const [timer, write] of this.#pendingProbes) {
      clearTimeout(timer);
      write();
    }
    this.#pendingProbes.clear();
  }

  #write(message: unknown): string {
    const text = JSON.stringify(message);
    // One write per line, so that concurrent replies never interleave.
    if (!this.#output.writableEnded && !this.#output.destroyed) this.#output.write(`${text}\n`);
    return text;
  }

  #receive(chunk: Buffer | string): void {
    this.#buffer += typeof chunk === 'string' ? chunk : this.#decoder.write(chunk);
    let end: number;
    while ((end = this.#buffer.indexOf('\n')) >= 0) {
      const line = this.#buffer.slice(0, end).trim();
      this.#buffer = this.#buffer.slice(end + 1);
      if (line) void this.#handleLine(line);
    }
  }

  async #handleLine(line: string): Promise<void> {
    let request: unknown;
    try {
      request = JSON.parse(line);
    } catch {
      return;
    }
    if (typeof request !== 'object' || request === null || Array.isArray(request)) return;
    const { id, method, params } = request as { id?: unknown; method?: unknown; params?: unknown };
    if (method === undefined) return;
    const name = String(method);
    const started = performance.now();
    let reply: string;
    let outcome: { ok: true; result: unknown; replyLength: number } | { ok: false; error: unknown };
    try {
      const handler = this.#handlers.get(name);
      if (!handler) throw new UnknownAgentMethodError(name);
      const result = await handler(params);
      reply = this.#write(result === undefined ? { id } : { id, result });
      outcome = { ok: true, result, replyLength: reply.length };
    } catch (error) {
      const message = error instanceof Error ? error.message : String(error);
      this.#write({ id, error: { message } });
      outcome = { ok: false, error };
    }
    const ended = performance.now();
    const duration = Math.round(ended - started);
    if (this.#trace) {
      this.#log(
        outcome.ok
          ? `${traceStamp()} ${name} ${duration}ms`
          : `${traceStamp()} ${name} ERR ${errorName(outcome.error)}`,
      );
    }
    const probe = probeLine(name, params, duration, outcome);
    if (probe === null) return;
    // The verdict needs the monitor's samples from just after the call.
    const write = () => this.#log(probe + loopVerdict(this.#monitor.worstLag(started, ended)));
    if (this.#closed) return write();
    const timer = setTimeout(() => {
      this.#pendingProbes.delete(timer);
      write();
    }, PROBE_DELAY_MS);
    timer.unref();
    this.#pendingProbes.set(timer, write);
  }
}
