import type { ImapFlow } from 'imapflow';
import { UidNotFoundError } from './imap-errors.ts';
import {
  BODY_PIECE_BYTES,
  CALL_DEADLINE_MS,
  MAX_SOURCE_BYTES,
  callDeadline,
} from './imap-limits.ts';
import { ServerAnswerTooLargeError, type CallTime } from './server-calls.ts';

/**
 * A message's whole source, asked for in pieces that each stay well within
 * the literal limit, so that a message larger than it (a 50 MiB attachment)
 * still opens. Most messages come whole in the first piece. `expected` is
 * the size the call's time was given for (the size the server listed).
 * Run with the folder selected.
 */
export async function fetchSource(
  client: ImapFlow,
  path: string,
  uid: number,
  time: CallTime,
  expected = 0,
): Promise<Buffer> {
  const pieces: Buffer[] = [];
  let read = 0;
  let allowedFor = Math.max(expected, 0);
  for (;;) {
    // The first piece has the time the expected size was given; a message
    // larger than expected is given time for each piece more.
    if (read && read + BODY_PIECE_BYTES > allowedFor) {
      time.extend(callDeadline(read + BODY_PIECE_BYTES - allowedFor) - CALL_DEADLINE_MS);
      allowedFor = read + BODY_PIECE_BYTES;
    }
    const m = await client.fetchOne(
      String(uid),
      { uid: true, source: { start: read, maxLength: BODY_PIECE_BYTES } },
      { uid: true },
    );
    if (!m) throw new UidNotFoundError(uid, path);
    const piece = m.source;
    // Past the end a server answers an empty piece (or none).
    if (!piece?.length) {
      if (!read && !piece) throw new UidNotFoundError(uid, path);
      break;
    }
    pieces.push(piece);
    read += piece.length;
    if (piece.length < BODY_PIECE_BYTES) break;
    if (read >= MAX_SOURCE_BYTES)
      throw new ServerAnswerTooLargeError(`source de plus de ${MAX_SOURCE_BYTES} octets`);
  }
  return pieces.length === 1 ? pieces[0]! : Buffer.concat(pieces, read);
}
