import type { Readable, Writable } from 'node:stream';
import { loopLag, type LoopLagMonitor } from './loop-lag.ts';
import { errorName, failureReasons, loopVerdict, probeLine } from './probes.ts';
import { postponeCollection } from '../runtime/memory-at-rest.ts';
import { agentErrorValue } from './error-kind.ts';

export type MethodHandler = (params: unknown) => unknown;

export class UnknownAgentMethodError extends Error {
  override name = 'UnknownAgentMethodError';
  readonly errorKind = 'unknown-method';
  readonly errorDetails: { method: string };
  constructor(method: string) {
    super(`Méthode d'agent inconnue : "${method}".`);
    this.errorDetails = { method };
  }
}

/** Writes one line to the agent's standard error (the shell copies it into its log). */
export type LogLine = (line: string) => void;

export const logToStderr: LogLine = (line) => {
  process.stderr.write(`${line}\n`);
};

export class RequestLineTooLongError extends Error {
  override name = 'RequestLineTooLongError';
  readonly errorKind = 'request-too-long';
  readonly errorDetails: { limitBytes: number };
  constructor(limit: number) {
    super(
      `Requête trop volumineuse : une ligne de plus de ${limit >= 1_048_576 ? `${Math.round(limit / 1_048_576)} Mio` : `${limit} octets`} n'est pas lue (pièces jointes trop lourdes).`,
    );
    this.errorDetails = { limitBytes: limit };
  }
}

/**
 * The longest request line read: a message with 150 MiB of attachments, in
 * base64 inside its JSON request, with room to spare.
 */
export const MAX_LINE_BYTES = 256 * 1_048_576;

/** How much of an overlong line is kept to find its id and method. */
const HEAD_BYTES = 4_096;

export interface LineServerOptions {
  log?: LogLine;
  /** Longest request line read; longer ones get an error reply. */
  maxLineBytes?: number;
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
  readonly #pendingProbes = new Map<NodeJS.Timeout, () => void>();
  readonly #maxLineBytes: number;
  /** The bytes of the line being received, in the chunks they came in. */
  #pieces: Buffer[] = [];
  #pending = 0;
  /** Set while the rest of an overlong line is skipped: its first bytes. */
  #overlong: Buffer | null = null;
  #closed = false;
  /** Lines waiting for the output to drain, oldest first. */
  readonly #queue: string[] = [];
  /** The output said it was full: lines wait in the queue until it drains. */
  #full = false;
  /** Lines handed to the output whose write has not yet completed. */
  #unsent = 0;
  #onFlushed: (() => void)[] = [];
  readonly #onData = (chunk: Buffer | string) => this.#receive(chunk);

  constructor(input: Readable, output: Writable, options: LineServerOptions = {}) {
    this.#input = input;
    this.#output = output;
    this.#log = options.log ?? logToStderr;
    this.#trace = options.trace ?? false;
    this.#monitor = options.monitor ?? loopLag;
    this.#maxLineBytes = options.maxLineBytes ?? MAX_LINE_BYTES;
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

  /**
   * Resolves once every line written so far has left for the output (at
   * once when the output is gone): what an agent waits for before it exits.
   */
  flushed(): Promise<void> {
    const gone = this.#output.writableEnded || this.#output.destroyed;
    if (gone || (this.#queue.length === 0 && this.#unsent === 0)) return Promise.resolve();
    if (this.#onFlushed.length === 0) this.#output.once('close', this.#onClose);
    return new Promise((resolve) => this.#onFlushed.push(resolve));
  }

  #write(message: unknown): string {
    const text = JSON.stringify(message);
    this.#queue.push(`${text}\n`);
    this.#pump();
    return text;
  }

  /**
   * Hands queued lines to the output in order, one write per line so that
   * they never interleave, until the output says it is full; the rest wait
   * for it to drain, never piling up in the output's own buffer while the
   * reader is slow.
   */
  #pump(): void {
    while (this.#queue.length > 0 && !this.#full) {
      if (this.#output.writableEnded || this.#output.destroyed) {
        this.#queue.length = 0;
        break;
      }
      const line = this.#queue.shift()!;
      this.#unsent++;
      this.#full = !this.#output.write(line, () => {
        this.#unsent--;
        this.#settle();
      });
      if (this.#full) this.#output.once('drain', this.#onDrain);
    }
    this.#settle();
  }

  readonly #onClose = () => this.#settle();

  readonly #onDrain = () => {
    this.#full = false;
    this.#pump();
  };

  #settle(): void {
    const gone = this.#output.writableEnded || this.#output.destroyed;
    if (!gone && (this.#queue.length > 0 || this.#unsent > 0)) return;
    if (this.#onFlushed.length === 0) return;
    this.#output.off('close', this.#onClose);
    for (const resolve of this.#onFlushed.splice(0)) resolve();
  }

  /**
   * Only the new bytes are searched for the line end (a line feed is never
   * part of a longer UTF-8 character), and a line is joined once, when it
   * ends: the time is linear in its size however many chunks bring it.
   */
  #receive(chunk: Buffer | string): void {
    let bytes = typeof chunk === 'string' ? Buffer.from(chunk, 'utf8') : chunk;
    let end: number;
    while ((end = bytes.indexOf(0x0a)) >= 0) {
      this.#take(bytes.subarray(0, end));
      const line = this.#overlong ? null : Buffer.concat(this.#pieces, this.#pending);
      if (this.#overlong) this.#refuseOverlong(this.#overlong);
      this.#pieces = [];
      this.#pending = 0;
      this.#overlong = null;
      bytes = bytes.subarray(end + 1);
      if (line) {
        const text = line.toString('utf8').trim();
        if (text) void this.#handleLine(text);
      }
    }
    this.#take(bytes);
  }

  #take(bytes: Buffer): void {
    if (bytes.length === 0 || this.#overlong) return;
    if (this.#pending + bytes.length > this.#maxLineBytes) {
      const pieces = [...this.#pieces, bytes];
      this.#overlong = Buffer.concat(pieces, Math.min(HEAD_BYTES, this.#pending + bytes.length));
      this.#pieces = [];
      this.#pending = 0;
      return;
    }
    this.#pieces.push(bytes);
    this.#pending += bytes.length;
  }

  /** The line is not read; its id, found in its first bytes, gets the reason. */
  #refuseOverlong(head: Buffer): void {
    const text = head.toString('utf8');
    const id = /^\s*\{\s*"id"\s*:\s*("(?:[^"\\]|\\.)*"|-?\d+(?:\.\d+)?)/.exec(text)?.[1];
    const method = /"method"\s*:\s*"([A-Za-z0-9_.-]{1,80})"/.exec(text)?.[1] ?? 'inconnue';
    const error = new RequestLineTooLongError(this.#maxLineBytes);
    this.#log(`[sonde] ${method} ÉCHEC 0 ms (${errorName(error)}${failureReasons(error)})`);
    if (id === undefined) return;
    let parsed: unknown;
    try {
      parsed = JSON.parse(id);
    } catch {
      return;
    }
    this.#write({ id: parsed, error: agentErrorValue(error) });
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
    postponeCollection();
    // The loop is measured from the call's start until its verdict is written.
    const release = this.#monitor.hold();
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
      this.#write({ id, error: agentErrorValue(error) });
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
    if (probe === null) return release();
    // The verdict needs the monitor's samples from just after the call.
    const write = () => {
      this.#log(probe + loopVerdict(this.#monitor.worstLag(started, ended)));
      release();
    };
    if (this.#closed) return write();
    const timer = setTimeout(() => {
      this.#pendingProbes.delete(timer);
      write();
    }, PROBE_DELAY_MS);
    timer.unref();
    this.#pendingProbes.set(timer, write);
  }
}
