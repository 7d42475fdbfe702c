import type { ImapFlow } from 'imapflow';
import { SILENCE_MS } from './imap-limits.ts';

// The calls made on one of the IMAP library's connections: one at a time,
// each within its deadline, and each failure told by what happened to the
// connection under it (too slow, an answer past the limits, or gone).

/** A call the server did not see through in its time; the connection under it was ended. */
export class ServerTooSlowError extends Error {
  override name = 'ServerTooSlowError';
  /** A time-out to the session: the connection is made again later and the cache stays. */
  readonly code = 'ETIMEDOUT';
  readonly errorKind = 'server-slow';
  readonly errorDetails: { deadlineMs: number };
  constructor(deadlineMs: number) {
    super(
      `Serveur de messagerie trop lent : appel interrompu après ${Math.round(deadlineMs / 1000)} s (timeout).`,
    );
    this.errorDetails = { deadlineMs };
  }
}

/** The server sent a line, a literal or an answer past the limits; the connection was ended. */
export class ServerAnswerTooLargeError extends Error {
  override name = 'ServerAnswerTooLargeError';
  readonly errorKind = 'server-answer-too-large';
  constructor(cause: unknown) {
    super('Réponse du serveur de messagerie trop volumineuse : connexion fermée.', { cause });
  }
}

/** The connection closed under a call; nothing says whether the server saw it through. */
export class ConnectionLostError extends Error {
  override name = 'ConnectionLostError';
  readonly errorKind = 'connection-lost';
  constructor(cause: unknown) {
    super('Connexion au serveur de messagerie perdue pendant l’appel.', { cause });
  }
}

/** Whether a call failed because its connection went away (and may be made again on a new one). */
export function isConnectionLost(error: unknown): boolean {
  return error instanceof ConnectionLostError;
}

// The library's codes for answers past its limits.
const PAST_THE_LIMITS = new Set(['LineTooLarge', 'LiteralTooLarge', 'ResponseTooLarge']);

/** Time given to a call, which the call may extend once it knows how much it moves. */
export interface CallTime {
  extend(ms: number): void;
}

/** A call's deadline: tells `late` once, when the call's time is up before it stopped the clock. */
class CallClock implements CallTime {
  #end: number;
  #allowed: number;
  #timer: NodeJS.Timeout | undefined;
  #over = false;
  readonly #late: (allowedMs: number) => void;

  constructor(ms: number, late: (allowedMs: number) => void) {
    this.#end = Date.now() + ms;
    this.#allowed = ms;
    this.#late = late;
    this.#arm();
  }

  #arm(): void {
    clearTimeout(this.#timer);
    this.#timer = setTimeout(
      () => {
        if (this.#over) return;
        this.#over = true;
        this.#late(this.#allowed);
      },
      Math.max(0, this.#end - Date.now()),
    );
  }

  extend(ms: number): void {
    if (this.#over || ms <= 0) return;
    this.#end += ms;
    this.#allowed += ms;
    this.#arm();
  }

  /** Stops the clock; false when the time was already up (the call was answered as too slow). */
  stop(): boolean {
    clearTimeout(this.#timer);
    if (this.#over) return false;
    this.#over = true;
    return true;
  }
}

/**
 * Runs `work` within `ms` (which it may extend): past it, the call fails as
 * too slow and `late` ends whatever the work waits on.
 */
export function withinTime<T>(
  ms: number,
  late: () => void,
  work: (time: CallTime) => Promise<T>,
): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const clock = new CallClock(ms, (allowed) => {
      reject(new ServerTooSlowError(allowed));
      late();
    });
    let running: Promise<T>;
    try {
      running = work(clock);
    } catch (error) {
      running = Promise.reject(error);
    }
    running.then(
      (answer) => clock.stop() && resolve(answer),
      (error: unknown) => clock.stop() && reject(error),
    );
  });
}

/** The library's connection as these calls see it (members it has but does not declare). */
interface LibraryConnection {
  socket?: { setTimeout(ms: number): void } | null;
  socketTimeout?: number;
}

/**
 * The calls of one library connection, one after the other as the library
 * sends them. A call's time counts from its turn (each call before it is
 * bounded too): when it runs out, the connection is ended, the only way to
 * stop a command under way. While a call awaits the server the connection
 * allows seconds of silence; idle, the library's own limit.
 */
export class ServerCalls {
  readonly #client: ImapFlow;
  #queue: Promise<void> = Promise.resolve();
  /** Why the connection failed, as the library told it. */
  #failure: unknown = null;

  constructor(client: ImapFlow) {
    this.#client = client;
    client.on('error', (error: unknown) => {
      this.#failure ??= error;
    });
  }

  run<T>(deadlineMs: number, work: (time: CallTime) => Promise<T>): Promise<T> {
    const turn = this.#queue.then(() => {
      this.#silence(SILENCE_MS);
      return withinTime(deadlineMs, () => this.#client.close(), work)
        .catch((error: unknown) => {
          throw this.#explain(error);
        })
        .finally(() => this.#silence(null));
    });
    this.#queue = turn.then(
      () => undefined,
      () => undefined,
    );
    return turn;
  }

  /** Seconds of silence while a call awaits the server; the library's own limit between calls. */
  #silence(ms: number | null): void {
    const library = this.#client as unknown as LibraryConnection;
    const limit = ms ?? library.socketTimeout;
    if (limit) library.socket?.setTimeout(limit);
  }

  /** A failure as what happened to the connection: too slow, past the limits, or gone. */
  #explain(error: unknown): unknown {
    if (error instanceof ServerTooSlowError) return error;
    if (!this.#client.usable) {
      const failure = this.#failure as { code?: unknown } | null;
      const code = typeof failure?.code === 'string' ? failure.code : '';
      if (PAST_THE_LIMITS.has(code)) return new ServerAnswerTooLargeError(failure);
      if (code === 'ETIMEOUT') return new ServerTooSlowError(SILENCE_MS);
      // The server's own refusals come with its answer; anything else lost the connection.
      if (!(error as { responseStatus?: unknown } | null)?.responseStatus)
        return new ConnectionLostError(error);
    }
    return error;
  }
}

const callsOf = new WeakMap<ImapFlow, ServerCalls>();

/** The calls of a library connection (one queue per connection, made on first use). */
export function serverCalls(client: ImapFlow): ServerCalls {
  let calls = callsOf.get(client);
  if (!calls) {
    calls = new ServerCalls(client);
    callsOf.set(client, calls);
  }
  return calls;
}
