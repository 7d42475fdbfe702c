import {
  AWAITING_HEALTH_DOCUMENTS,
  readHealthDocuments,
} from '../health-documents/health-documents.ts';
import type { ParsedMessage } from '../mail/mime.ts';
import {
  DERIVABLE_COLUMNS,
  deriveFields,
  needsDerivedFields,
  readBody,
  type BodyOwner,
  type BodyReading,
  type DerivableRow,
  type DerivedColumns,
  type ReadBody,
} from './derived-fields.ts';
import type { OfflineCache } from './offline-cache.ts';
import { HAS_BODY } from '../stores/offline.ts';
import { attachBody, cachedBody, storeBodyInSlices } from './body-store.ts';

/**
 * A cached body column as bytes: a blob, or text stored by an earlier build
 * (given back in UTF-8); null when there is none.
 */
export function cachedBodyBytes(body: unknown): Buffer | null {
  if (Buffer.isBuffer(body)) return body;
  if (body instanceof Uint8Array) return Buffer.from(body);
  if (typeof body === 'string') return Buffer.from(body, 'utf8');
  return null;
}

/** A cached body column read as a message; null when there is none or it cannot be read. */
export function parsedCachedBody(body: unknown, owner: BodyOwner): ParsedMessage | null {
  const bytes = cachedBodyBytes(body);
  return (bytes && readBody(bytes, owner).read?.parsed) ?? null;
}

function writeDerived(cache: OfflineCache, id: string, derived: DerivedColumns): void {
  cache.db.run(
    `UPDATE messages SET preview = ?, priority = ?, cc_json = ?, header_signals = ?, expiry = ?,
       flag_request_json = ?, attachments_json = ?, has_attachments = ? WHERE id = ?`,
    derived.preview,
    derived.priority,
    derived.cc_json,
    derived.header_signals,
    derived.expiry,
    derived.flag_request_json,
    derived.attachments_json,
    derived.has_attachments,
    id,
  );
}

/**
 * Stores a body fetched from the server with the fields it gives, and the
 * clinical documents of its archives when the message awaits that reading.
 * Nothing read from the body ever keeps the body from being stored. Answers
 * the reading of the body (null when the message is gone), so that a caller
 * about to show it need not read it again.
 */
export async function storeFetchedBody(
  cache: OfflineCache,
  id: string,
  body: Buffer,
): Promise<BodyReading | null> {
  const row = cache.db.get<DerivableRow & { awaits: number }>(
    `SELECT ${DERIVABLE_COLUMNS}, (${AWAITING_HEALTH_DOCUMENTS}) AS awaits FROM messages WHERE id = ?`,
    id,
  );
  if (!row) return null;
  const reading = readBody(body, row);
  let derived: DerivedColumns | null = null;
  try {
    if (reading.read) derived = deriveFields(row, reading.read);
  } catch {
    derived = null;
  }
  const bodyId = await storeBodyInSlices(cache.db, body);
  // The fields and the body become the row's together, if the row is still there.
  const kept = cache.db.transaction(() => {
    if (!attachBody(cache.db, id, bodyId)) return false;
    if (derived) writeDerived(cache, id, derived);
    return true;
  });
  if (!kept) return null;
  if (row.awaits === 1) await examineHealthDocuments(cache, id, reading.read?.parsed ?? null);
  return reading;
}

/** The newest messages of a folder without their bodies (20, up to 1 MiB each) that are prefetched. */
const PREFETCH_COUNT = 20;
const PREFETCH_MAX_BYTES = 1_048_576;

/**
 * Fetches and stores the bodies of a folder's newest messages that have
 * none yet, one after the other while `goOn` says so; a body that cannot
 * be had is read on demand later.
 */
export async function prefetchNewest(
  cache: OfflineCache,
  folder: { id: string; path: string },
  fetchBody: (path: string, uid: number, size: number) => Promise<Buffer>,
  goOn: () => boolean,
): Promise<void> {
  const rows = cache.db.all<{ id: string; uid: number; size: number }>(
    `SELECT id, uid, size FROM messages WHERE folder_id = ? AND uid IS NOT NULL AND NOT ${HAS_BODY} AND size <= ?
     ORDER BY date DESC, id DESC LIMIT ?`,
    folder.id,
    PREFETCH_MAX_BYTES,
    PREFETCH_COUNT,
  );
  for (const row of rows) {
    if (!goOn()) return;
    try {
      await storeFetchedBody(cache, row.id, await fetchBody(folder.path, row.uid, row.size));
    } catch {
      // read on demand later
    }
  }
}

/** Reads the archives of a parsed message and keeps what they hold; an empty list marks it examined. */
export async function examineHealthDocuments(
  cache: OfflineCache,
  id: string,
  parsed: ParsedMessage | null,
): Promise<void> {
  const documents = parsed ? await readHealthDocuments(parsed.attachments) : [];
  cache.db.run(
    'UPDATE messages SET health_documents_json = ? WHERE id = ?',
    JSON.stringify(documents),
    id,
  );
}

/**
 * Derives and stores the fields a cached message still lacks from a body
 * already read; answers whether it wrote any.
 */
export function deriveFromReadBody(cache: OfflineCache, id: string, read: ReadBody): boolean {
  const row = cache.db.get<DerivableRow>(
    `SELECT ${DERIVABLE_COLUMNS} FROM messages WHERE id = ? AND ${HAS_BODY}`,
    id,
  );
  if (!row || !needsDerivedFields(row)) return false;
  try {
    writeDerived(cache, id, deriveFields(row, read));
    return true;
  } catch {
    // a body the reader cannot take is listed with what the envelope gave
    return false;
  }
}

/**
 * Derives and stores the fields of cached messages whose body is at hand and
 * that still lack some; answers the ids it improved.
 */
export function deriveFromCachedBodies(
  cache: OfflineCache,
  ids: string[],
  force = false,
): Set<string> {
  const improved = new Set<string>();
  for (const id of ids) {
    const row = cache.db.get<DerivableRow>(
      `SELECT ${DERIVABLE_COLUMNS} FROM messages WHERE id = ? AND ${HAS_BODY}`,
      id,
    );
    if (!row || (!force && !needsDerivedFields(row))) continue;
    const body = cachedBody(cache.db, id);
    const read = body === null ? null : readBody(body, row).read;
    if (!read) continue;
    try {
      writeDerived(cache, id, deriveFields(row, read));
      improved.add(id);
    } catch {
      // a body the reader cannot take is listed with what the envelope gave
    }
  }
  return improved;
}
