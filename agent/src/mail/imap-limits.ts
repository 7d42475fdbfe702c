// What the agent's IMAP connections take from a server and how long they
// wait for it: one set of limits for the library's connections and the bulk
// reader alike, so that no connection is left to take whatever a broken or
// hostile server sends.

/** Longest line accepted without its end. */
export const MAX_LINE_BYTES = 16 * 2 ** 20;
/**
 * Largest literal accepted. A message larger than this is read in pieces
 * (`BODY_PIECE_BYTES`), so it still opens.
 */
export const MAX_LITERAL_BYTES = 64 * 2 ** 20;
/** Largest answer accepted, literals included. */
export const MAX_ANSWER_BYTES = 128 * 2 ** 20;
/** A message's source is asked for in pieces of this size, each well within the literal limit. */
export const BODY_PIECE_BYTES = 16 * 2 ** 20;
/** Largest message source read: a server that goes on giving pieces past it is not followed. */
export const MAX_SOURCE_BYTES = 256 * 2 ** 20;

/** Silence allowed on a library connection while one of its calls awaits the server. */
export const SILENCE_MS = 45_000;
/**
 * Silence allowed on the bulk reader's connection while an answer is awaited:
 * a large folder's first opening takes the server a while.
 */
export const BULK_SILENCE_MS = 120_000;

/** Time allowed to connect, greet, secure the connection and log in. */
export const OPEN_DEADLINE_MS = 45_000;
/** Time allowed to any call, before what it moves adds to it. */
export const CALL_DEADLINE_MS = 30_000;
/**
 * The slowest a server may send or take the bytes of a call: a call may last
 * its base time plus its bytes at this rate (a 50 MiB message, some 13
 * minutes), never more. A server that trickles fails its calls within their
 * time, whatever it sends.
 */
export const RATE_FLOOR_BYTES_PER_S = 64 * 1024;
/**
 * More time for the calls that open a folder first (its snapshot, its newest
 * messages): a large folder's first opening takes the server a while.
 */
export const FOLDER_OPEN_MS = 60_000;
/** What one message of a call adds to its time, for commands on many messages (moves, flags). */
export const PER_MESSAGE_MS = 5;

/** The time a call may take: its base, and its bytes at the slowest rate allowed. */
export function callDeadline(bytes = 0, messages = 0): number {
  return (
    CALL_DEADLINE_MS +
    Math.ceil((Math.max(0, bytes) * 1000) / RATE_FLOOR_BYTES_PER_S) +
    Math.max(0, messages) * PER_MESSAGE_MS
  );
}
