import type { Quota } from '../mail/mailbox-records.ts';
import { isConnectionLost } from '../mail/server-calls.ts';
import { QUOTA_KEEP_MS, type SessionConnection } from './session-options.ts';

// The calls a person waits on, made on the account's connection: a call made
// while the connection is being made waits for it, and a connection lost
// under a call is made again at once and the call made once more, so that a
// single drop is never seen.

/** Where a call finds the account's connection. */
export interface CallConnections {
  /**
   * The current connection, else the one being made; null when none is to
   * be had. `lost`: the one a call just lost, never given again.
   */
  connectionForCall(lost?: SessionConnection): Promise<SessionConnection | null>;
}

/**
 * Runs a call on the account's connection, made once more on a new
 * connection when the first was lost under it. Only calls that are safe to
 * make twice come here: reads, and writes that leave the same state however
 * often they are made. Null when no connection is to be had; a second loss,
 * or any other failure, is the call's.
 */
export async function callOnServer<T>(
  session: CallConnections,
  work: (connection: SessionConnection) => Promise<T>,
): Promise<{ answer: T } | null> {
  const first = await session.connectionForCall();
  if (!first) return null;
  try {
    return { answer: await work(first) };
  } catch (error) {
    if (!isConnectionLost(error)) throw error;
    const again = await session.connectionForCall(first);
    if (!again) throw error;
    return { answer: await work(again) };
  }
}

/** Calls waiting for the connection a reconnection makes. */
export class AttachWaits {
  readonly #waiting = new Set<(connection: SessionConnection | null) => void>();

  /** A connection was just attached: every call waiting has it. */
  attached(connection: SessionConnection): void {
    for (const settle of [...this.#waiting]) settle(connection);
  }

  /**
   * The connection `reconnect` attaches, as soon as it is attached (not
   * through what follows it); else, once `reconnect` ended, `current()`.
   */
  wait(
    reconnect: () => Promise<unknown>,
    current: () => SessionConnection | null,
  ): Promise<SessionConnection | null> {
    return new Promise((resolve) => {
      const settle = (connection: SessionConnection | null) => {
        this.#waiting.delete(settle);
        resolve(connection);
      };
      this.#waiting.add(settle);
      void reconnect()
        .catch(() => undefined)
        .then(() => settle(current()));
    });
  }
}

/** The inbox's quota as a session keeps it: ten minutes, unless it was none or failed. */
export class KeptQuota {
  #kept: { at: number; answer: Promise<Quota | null> } | null = null;

  /** The kept answer, or `read`'s (a failure reads as none). */
  read(read: () => Promise<Quota | null>): Promise<Quota | null> {
    const kept = this.#kept;
    if (kept && Date.now() - kept.at < QUOTA_KEEP_MS) return kept.answer;
    const fresh = { at: Date.now(), answer: read().catch(() => null) };
    this.#kept = fresh;
    void fresh.answer.then((answer) => {
      if (answer === null && this.#kept === fresh) this.#kept = null;
    });
    return fresh.answer;
  }
}
