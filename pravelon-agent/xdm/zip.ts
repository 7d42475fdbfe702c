/** At most this many central-directory records are read. */
export const XDM_MAX_ENTRIES = 64;
/** Largest single entry once decompressed. */
export const XDM_MAX_ENTRY_BYTES = 8 * 1024 * 1024;
/** Largest sum of the decompressed entries of one archive. */
export const XDM_MAX_TOTAL_BYTES = 32 * 1024 * 1024;
/** Largest attachment examined as an archive at all. */
export const XDM_MAX_ATTACHMENT_BYTES = 10 * 1024 * 1024;

export class InvalidZipArchiveError extends Error {
  readonly reason: string;
  constructor(reason: string) {
    super(`Archive ZIP illisible : ${reason}.`);
    this.name = 'InvalidZipArchiveError';
    this.reason = reason;
  }
}

export interface ZipEntry {
  path: string;
  bytes: Uint8Array;
}

const EOCD_SIGNATURE = 0x06054b50;
const CENTRAL_SIGNATURE = 0x02014b50;
const LOCAL_SIGNATURE = 0x04034b50;
const EOCD_SIZE = 22;
const CENTRAL_SIZE = 46;
const LOCAL_SIZE = 30;
const MAX_COMMENT = 65_535;

const METHOD_STORED = 0;
const METHOD_DEFLATED = 8;
const FLAG_ENCRYPTED = 0x0001;
const FLAG_UTF8 = 0x0800;

const utf8 = new TextDecoder('utf-8', { fatal: true });
const latin1 = new TextDecoder('latin1');

function decodeName(raw: Uint8Array, flags: number): string {
  if (flags & FLAG_UTF8) return new TextDecoder('utf-8').decode(raw);
  // Older tools write names in a local code page without saying so; UTF-8 is
  // by far the most common today, so try it first.
  try {
    return utf8.decode(raw);
  } catch {
    return latin1.decode(raw);
  }
}

interface CentralRecord {
  path: string;
  flags: number;
  method: number;
  compressedSize: number;
  uncompressedSize: number;
  localOffset: number;
}

function findEndOfCentralDirectory(view: DataView): number {
  const start = view.byteLength - EOCD_SIZE;
  const stop = Math.max(0, start - MAX_COMMENT);
  for (let at = start; at >= stop; at--) {
    if (view.getUint32(at, true) === EOCD_SIGNATURE) return at;
  }
  throw new InvalidZipArchiveError('fin du répertoire central introuvable');
}

function readCentralDirectory(bytes: Uint8Array, view: DataView): CentralRecord[] {
  const eocd = findEndOfCentralDirectory(view);
  const count = view.getUint16(eocd + 10, true);
  let at = view.getUint32(eocd + 16, true);
  const records: CentralRecord[] = [];
  for (let n = 0; n < Math.min(count, XDM_MAX_ENTRIES); n++) {
    if (at + CENTRAL_SIZE > bytes.length || view.getUint32(at, true) !== CENTRAL_SIGNATURE) {
      throw new InvalidZipArchiveError('répertoire central abîmé');
    }
    const flags = view.getUint16(at + 8, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const nameEnd = at + CENTRAL_SIZE + nameLength;
    if (nameEnd > bytes.length) throw new InvalidZipArchiveError('répertoire central abîmé');
    records.push({
      path: decodeName(bytes.subarray(at + CENTRAL_SIZE, nameEnd), flags),
      flags,
      method: view.getUint16(at + 10, true),
      compressedSize: view.getUint32(at + 20, true),
      uncompressedSize: view.getUint32(at + 24, true),
      localOffset: view.getUint32(at + 42, true),
    });
    at = nameEnd + extraLength + commentLength;
  }
  return records;
}

type Inflated = { bytes: Uint8Array } | { overflow: true };

/**
 * Inflates raw deflate data and gives up as soon as the output passes
 * `limit`: a bomb is stopped after at most one chunk beyond the limit, never
 * inflated in full. The platform's decompression stream serves the agent
 * and the page alike.
 */
async function inflateWithin(data: Uint8Array, limit: number): Promise<Inflated> {
  let stream: DecompressionStream;
  try {
    stream = new DecompressionStream('deflate-raw');
  } catch {
    throw new InvalidZipArchiveError('décompression indisponible sur ce poste');
  }
  const writer = stream.writable.getWriter();
  // Failures surface on the reading side; these only must not go unhandled.
  writer.write(data as Uint8Array<ArrayBuffer>).catch(() => undefined);
  writer.close().catch(() => undefined);
  const reader = stream.readable.getReader();
  const chunks: Uint8Array[] = [];
  let size = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > limit) {
        await reader.cancel().catch(() => undefined);
        return { overflow: true };
      }
      chunks.push(value);
    }
  } catch {
    throw new InvalidZipArchiveError('données compressées illisibles');
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return { bytes };
}

/**
 * Reads the entries of a ZIP archive held in memory, without ever writing a
 * file. Only the first {@link XDM_MAX_ENTRIES} directory records are read;
 * folders and entries `wanted` refuses are skipped before any decompression;
 * entries stored with a method other than stored or deflated, or encrypted,
 * are skipped. Sizes are bounded per entry and in total while decompressing,
 * so a decompression bomb fails early with {@link InvalidZipArchiveError}.
 */
export async function readZipEntries(
  bytes: Uint8Array,
  wanted: (path: string) => boolean = () => true,
): Promise<ZipEntry[]> {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes.length < EOCD_SIZE)
    throw new InvalidZipArchiveError('fin du répertoire central introuvable');
  const records = readCentralDirectory(bytes, view);
  const entries: ZipEntry[] = [];
  let total = 0;
  for (const record of records) {
    if (record.path.endsWith('/') || record.path.endsWith('\\')) continue;
    if (!wanted(record.path)) continue;
    if (record.flags & FLAG_ENCRYPTED) continue;
    if (record.method !== METHOD_STORED && record.method !== METHOD_DEFLATED) continue;

    const local = record.localOffset;
    if (local + LOCAL_SIZE > bytes.length || view.getUint32(local, true) !== LOCAL_SIGNATURE) {
      throw new InvalidZipArchiveError('entrée locale abîmée');
    }
    const dataStart =
      local + LOCAL_SIZE + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    const dataEnd = dataStart + record.compressedSize;
    if (dataEnd > bytes.length) throw new InvalidZipArchiveError('entrée tronquée');
    const data = bytes.subarray(dataStart, dataEnd);

    if (record.uncompressedSize > XDM_MAX_ENTRY_BYTES) {
      throw new InvalidZipArchiveError('document trop volumineux');
    }
    let content: Uint8Array;
    if (record.method === METHOD_STORED) {
      if (data.length > XDM_MAX_ENTRY_BYTES)
        throw new InvalidZipArchiveError('document trop volumineux');
      content = data.slice();
    } else {
      // The declared size may lie: the bound holds on what actually comes out.
      const limit = Math.min(XDM_MAX_ENTRY_BYTES, XDM_MAX_TOTAL_BYTES - total);
      const inflated = await inflateWithin(data, limit);
      if ('overflow' in inflated) {
        throw new InvalidZipArchiveError(
          limit === XDM_MAX_ENTRY_BYTES
            ? 'document trop volumineux une fois décompressé'
            : 'archive trop volumineuse une fois décompressée',
        );
      }
      content = inflated.bytes;
    }
    total += content.length;
    if (total > XDM_MAX_TOTAL_BYTES) {
      throw new InvalidZipArchiveError('archive trop volumineuse une fois décompressée');
    }
    entries.push({ path: record.path, bytes: content });
  }
  return entries;
}
