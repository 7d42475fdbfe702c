// One open channel to the hub: a JSON object per line each way, one request
// in flight at a time, and the hub's pushes answered as they come.

import { createConnection, type Socket } from 'node:net';

export const REQUEST_TIMEOUT_MS = 2_000;
export const LINE_MAX_CHARS = 1_048_576;

export type HubAnswer =
  { ok: true; answer: Record<string, unknown> } | { ok: false; erreur: string };

export type Exchanged = { line: unknown } | { erreur: string };

/** A line the hub sends on its own: answered with {re, ok} once handled. */
export type PushHandler = (push: Record<string, unknown>) => Promise<boolean>;

interface InFlight {
  resolve: (line: unknown) => void;
  fail: (erreur: string) => void;
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const isPush = (value: unknown): value is Record<string, unknown> & { id: number } =>
  isObject(value) && typeof value.op === 'string' && Number.isSafeInteger(value.id);

/** What every operation's answer must be: an object with a boolean `ok`, true. */
export function hubAnswer(line: unknown): HubAnswer {
  if (!isObject(line) || typeof line.ok !== 'boolean')
    return { ok: false, erreur: 'réponse du hub illisible' };
  if (!line.ok)
    return {
      ok: false,
      erreur:
        typeof line.erreur === 'string' && line.erreur ? line.erreur : 'refus du hub sans raison',
    };
  return { ok: true, answer: line };
}

export class HubChannel {
  readonly #socket: Socket;
  readonly #onPush: PushHandler;
  readonly #onClose: (why: string) => void;
  #pending = '';
  #inFlight: InFlight | undefined;
  #queue: Promise<unknown> = Promise.resolve();
  #closed = false;

  private constructor(socket: Socket, onPush: PushHandler, onClose: (why: string) => void) {
    this.#socket = socket;
    this.#onPush = onPush;
    this.#onClose = onClose;
    socket.setEncoding('utf8');
    socket.on('data', (text: string) => this.#receive(text));
    socket.on('error', () => this.close('canal du hub injoignable'));
    socket.on('close', () => this.close('canal du hub fermé'));
  }

  /** Opens the channel; undefined when it cannot be reached. */
  static open(
    canal: string,
    onPush: PushHandler,
    onClose: (why: string) => void,
  ): Promise<HubChannel | undefined> {
    return new Promise((resolve) => {
      const socket = createConnection(canal);
      const failed = () => {
        socket.destroy();
        resolve(undefined);
      };
      socket.once('error', failed);
      socket.once('connect', () => {
        socket.off('error', failed);
        resolve(new HubChannel(socket, onPush, onClose));
      });
    });
  }

  get closed(): boolean {
    return this.#closed;
  }

  /**
   * Sends one operation after those before it have their answer, and waits for
   * the next line that is not a push. A hub that stays silent closes the channel.
   */
  async request(message: object, timeoutMs = REQUEST_TIMEOUT_MS): Promise<HubAnswer> {
    const reply = await this.exchange(message, timeoutMs);
    return 'erreur' in reply ? { ok: false, erreur: reply.erreur } : hubAnswer(reply.line);
  }

  /** The hub's next line as it came, or why none came. */
  exchange(message: object, timeoutMs = REQUEST_TIMEOUT_MS): Promise<Exchanged> {
    const run = () => this.#send(message, timeoutMs);
    const reply = this.#queue.then(run, run);
    this.#queue = reply;
    return reply;
  }

  #send(message: object, timeoutMs: number): Promise<Exchanged> {
    if (this.#closed) return Promise.resolve({ erreur: 'canal du hub fermé' });
    return new Promise((resolve) => {
      const timer = setTimeout(() => this.close('le hub ne répond pas'), timeoutMs);
      this.#inFlight = {
        resolve: (line) => {
          clearTimeout(timer);
          resolve({ line });
        },
        fail: (erreur) => {
          clearTimeout(timer);
          resolve({ erreur });
        },
      };
      this.#socket.write(`${JSON.stringify(message)}\n`);
    });
  }

  #receive(text: string): void {
    this.#pending += text;
    let end: number;
    while (!this.#closed && (end = this.#pending.indexOf('\n')) >= 0) {
      const line = this.#pending.slice(0, end);
      this.#pending = this.#pending.slice(end + 1);
      if (line.trim()) this.#line(line);
    }
    if (this.#pending.length > LINE_MAX_CHARS) this.close('réponse du hub démesurée');
  }

  #line(line: string): void {
    let value: unknown;
    try {
      value = JSON.parse(line);
    } catch {
      value = undefined;
    }
    if (isPush(value)) {
      const re = value.id;
      this.#onPush(value).then(
        (ok) => this.#write({ re, ok }),
        () => this.#write({ re, ok: false }),
      );
      return;
    }
    const inFlight = this.#inFlight;
    this.#inFlight = undefined;
    inFlight?.resolve(value);
  }

  #write(message: object): void {
    if (!this.#closed) this.#socket.write(`${JSON.stringify(message)}\n`);
  }

  /** Closes the channel once, failing the request in flight with the reason. */
  close(why = 'canal du hub fermé'): void {
    if (this.#closed) return;
    this.#closed = true;
    this.#pending = '';
    this.#socket.destroy();
    const inFlight = this.#inFlight;
    this.#inFlight = undefined;
    inFlight?.fail(why);
    this.#onClose(why);
  }
}
