// Message bodies, kept apart from their rows in parts of a bounded size (the
// tables are made with the offline store). Each statement then costs about
// the same whatever the message: a flag written on a row never writes its
// body again, and a large body is stored or read a part at a time, other
// work running between parts.

import { yieldToLoop, type SqlCipherDatabase } from '../stores/database.ts';

/** Bytes per stored part: a part costs a millisecond or two to write or read. */
export const BODY_PART_BYTES = 256 * 1024;
/** Work done between two turns given back to the loop while a large body is written or read. */
const SLICE_MS = 8;
/**
 * Bytes written between two checkpoints of the log while a large body is
 * stored: the automatic one copies four times as much at once, holding the
 * agent that much longer.
 */
const CHECKPOINT_BYTES = 1024 * 1024;

/** A body as the cache holds it: the message's bytes, or the text of a local copy of a sent message. */
export type StoredBody = Buffer | string;

function asBytes(value: unknown): Buffer | null {
  if (Buffer.isBuffer(value)) return value;
  if (value instanceof Uint8Array) return Buffer.from(value.buffer, value.byteOffset, value.length);
  return null;
}

/** The body's record and where a row keeps it: apart (its id) or in the row (an earlier build's). */
interface BodyPlace {
  body_id: number | null;
  in_row: number;
}

function placeOf(db: SqlCipherDatabase, messageId: string): BodyPlace | undefined {
  return db.get<BodyPlace>(
    'SELECT body_id, body IS NOT NULL AS in_row FROM messages WHERE id = ?',
    messageId,
  );
}

/** Joins parts read in order; null when one is missing (the body left meanwhile). */
function joined(parts: unknown[], size: number): StoredBody | null {
  if (parts.length === 1 && typeof parts[0] === 'string') return parts[0];
  const buffers: Buffer[] = [];
  for (const part of parts) {
    const bytes = asBytes(part) ?? (typeof part === 'string' ? Buffer.from(part, 'utf8') : null);
    if (!bytes) return null;
    buffers.push(bytes);
  }
  const body = Buffer.concat(buffers);
  return body.length === size ? body : null;
}

function bodySize(db: SqlCipherDatabase, bodyId: number): number | undefined {
  return db.get<{ size: number }>('SELECT size FROM message_bodies WHERE id = ?', bodyId)?.size;
}

/** A body stored apart, read whole at once; null when it is gone or incomplete. */
function storedBody(db: SqlCipherDatabase, bodyId: number): StoredBody | null {
  const size = bodySize(db, bodyId);
  if (size === undefined) return null;
  const parts = db
    .all<{ bytes: unknown }>(
      'SELECT bytes FROM message_body_parts WHERE body_id = ? ORDER BY part',
      bodyId,
    )
    .map((r) => r.bytes);
  return joined(parts, size);
}

function inRow(db: SqlCipherDatabase, messageId: string): StoredBody | null {
  const value = db.get<{ body: unknown }>(
    'SELECT body FROM messages WHERE id = ?',
    messageId,
  )?.body;
  if (typeof value === 'string') return value;
  return asBytes(value);
}

/**
 * A cached message's body read at once: for the readers that take it whole
 * in one go (a search, a rule, the fields a list row still owes). Null
 * without a body.
 */
export function cachedBody(db: SqlCipherDatabase, messageId: string): StoredBody | null {
  const place = placeOf(db, messageId);
  if (!place) return null;
  if (place.body_id !== null) return storedBody(db, place.body_id);
  return place.in_row ? inRow(db, messageId) : null;
}

/**
 * A cached message's body read a part at a time, the loop given back
 * between parts: what opening or saving a large message waits for. Null
 * without a body, or when it left the cache meanwhile.
 */
export async function cachedBodyInSlices(
  db: SqlCipherDatabase,
  messageId: string,
): Promise<StoredBody | null> {
  const place = placeOf(db, messageId);
  if (!place) return null;
  if (place.body_id === null) return place.in_row ? inRow(db, messageId) : null;
  const bodyId = place.body_id;
  const size = bodySize(db, bodyId);
  if (size === undefined) return null;
  const parts: unknown[] = [];
  let sliceStart = performance.now();
  for (let part = 0; ; part++) {
    const row = db.get<{ bytes: unknown }>(
      'SELECT bytes FROM message_body_parts WHERE body_id = ? AND part = ?',
      bodyId,
      part,
    );
    if (!row) break;
    parts.push(row.bytes);
    if (performance.now() - sliceStart < SLICE_MS) continue;
    await yieldToLoop();
    sliceStart = performance.now();
  }
  return joined(parts, size);
}

function byteLength(body: StoredBody): number {
  return typeof body === 'string' ? Buffer.byteLength(body) : body.length;
}

function newBody(db: SqlCipherDatabase, body: StoredBody): number {
  return Number(
    db.run('INSERT INTO message_bodies (size) VALUES (?)', byteLength(body)).lastInsertRowid,
  );
}

function insertPart(db: SqlCipherDatabase, bodyId: number, part: number, bytes: unknown): void {
  db.run(
    'INSERT INTO message_body_parts (body_id, part, bytes) VALUES (?, ?, ?)',
    bodyId,
    part,
    bytes,
  );
}

/**
 * Stores a body at once, in the caller's transaction when there is one (a
 * small one: a local copy's text). Answers its id, for `attachBody`.
 */
export function storeBodyNow(db: SqlCipherDatabase, body: StoredBody): number {
  return db.transaction(() => {
    const id = newBody(db, body);
    if (typeof body === 'string') insertPart(db, id, 0, body);
    else
      for (let at = 0, part = 0; at < body.length || part === 0; at += BODY_PART_BYTES, part++)
        insertPart(db, id, part, body.subarray(at, at + BODY_PART_BYTES));
    return id;
  });
}

/**
 * Stores a body a part at a time, each part its own write, the loop given
 * back between them; answers its id, for `attachBody`. A body no row names
 * yet (the agent stopped before it was attached) is removed at the next
 * opening.
 */
export async function storeBodyInSlices(db: SqlCipherDatabase, body: Buffer): Promise<number> {
  if (body.length <= BODY_PART_BYTES) return storeBodyNow(db, body);
  const id = newBody(db, body);
  try {
    let sliceStart = performance.now();
    let sinceCheckpoint = 0;
    for (let at = 0, part = 0; at < body.length; at += BODY_PART_BYTES, part++) {
      const bytes = body.subarray(at, at + BODY_PART_BYTES);
      insertPart(db, id, part, bytes);
      sinceCheckpoint += bytes.length;
      if (sinceCheckpoint >= CHECKPOINT_BYTES) {
        sinceCheckpoint = 0;
        checkpoint(db);
      }
      if (performance.now() - sliceStart < SLICE_MS) continue;
      await yieldToLoop();
      sliceStart = performance.now();
    }
  } catch (error) {
    dropUnattachedBody(db, id);
    throw error;
  }
  return id;
}

/** Copies the log into the file now, when no transaction is open; a busy log waits for the next one. */
function checkpoint(db: SqlCipherDatabase): void {
  if (db.db.inTransaction) return;
  try {
    db.db.pragma('wal_checkpoint(PASSIVE)');
  } catch {
    // the automatic checkpoint does it later
  }
}

/**
 * Makes a stored body the row's (in the caller's transaction when there is
 * one); the body the row had goes unless another row names it. False when
 * the row is gone: the body is then removed.
 */
export function attachBody(db: SqlCipherDatabase, messageId: string, bodyId: number): boolean {
  const changed = db.run(
    'UPDATE messages SET body_id = ?, body = NULL WHERE id = ?',
    bodyId,
    messageId,
  ).changes;
  if (changed === 0) dropUnattachedBody(db, bodyId);
  return changed > 0;
}

/** Removes a body no row names (one stored for a row that left meanwhile). */
export function dropUnattachedBody(db: SqlCipherDatabase, bodyId: number): void {
  db.run(
    'DELETE FROM message_bodies WHERE id = ? AND NOT EXISTS (SELECT 1 FROM messages WHERE body_id = ?)',
    bodyId,
    bodyId,
  );
}

/** The row no longer holds its body (the body goes unless another row names it). */
export function forgetBody(db: SqlCipherDatabase, messageId: string): void {
  db.run('UPDATE messages SET body_id = NULL, body = NULL WHERE id = ?', messageId);
}

/** The bytes a row's body takes, wherever it is kept; 0 without one. */
export const BODY_BYTES = `coalesce((SELECT size FROM message_bodies WHERE id = body_id), length(CAST(body AS BLOB)), 0)`;

/** Rows looked at per statement while bodies kept in rows are looked for. */
const ROW_RANGE = 2_000;

/**
 * Moves the bodies an earlier build kept in the rows out to their parts,
 * one body at a time, each made the row's in one short transaction once its
 * parts are stored: a stop at any point leaves every body readable, in the
 * row or apart, and the next run goes on from there. `pause` comes between
 * steps. Answers the bodies moved.
 */
export async function moveBodiesOutOfRows(
  db: SqlCipherDatabase,
  pause: () => Promise<void>,
  closed: () => boolean = () => false,
): Promise<number> {
  let moved = 0;
  const last = db.get<{ n: number | null }>('SELECT max(rowid) AS n FROM messages')?.n ?? 0;
  for (let from = 0; from <= last && !closed(); from += ROW_RANGE) {
    const rows = db.all<{ rowid: number; id: string }>(
      'SELECT rowid, id FROM messages WHERE rowid > ? AND rowid <= ? AND body IS NOT NULL',
      from,
      from + ROW_RANGE,
    );
    for (const row of rows) {
      if (closed()) return moved;
      const body = inRow(db, row.id);
      if (body === null) continue;
      await pause();
      const id =
        typeof body === 'string' ? storeBodyNow(db, body) : await storeBodyInSlices(db, body);
      // Nothing writes a body into a row any more: a row that still holds
      // one and names none holds the body read above.
      const attached =
        db.run(
          'UPDATE messages SET body_id = ?, body = NULL WHERE id = ? AND body_id IS NULL AND body IS NOT NULL',
          id,
          row.id,
        ).changes > 0;
      if (attached) moved++;
      else dropUnattachedBody(db, id);
    }
    await pause();
  }
  return moved;
}
