// ZIP archives: reading (stored and deflated entries, with size limits
// enforced while inflating) and writing (stored entries, UTF-8 names).

import { safeArchivePath, safeFileName, uniqueName } from './attachment-safety.ts';
import { utf8Bytes } from '@voldrane/contract/mime/bytes';

export const ZIP_MAX_ENTRIES_READ = 64;
export const ZIP_MAX_ENTRY_BYTES = 8_388_608;
export const ZIP_MAX_TOTAL_BYTES = 33_554_432;
const INFLATE_INPUT_SLICE = 16_384;

export interface ZipEntryRead {
  /** The entry's name made safe as a relative path (never "..", never absolute). */
  path: string;
  content: Uint8Array;
}

export interface ZipEntryToWrite {
  name: Uint8Array;
  content: Uint8Array;
}

export class InvalidZipArchiveError extends Error {
  override name = 'InvalidZipArchiveError';
  constructor(cause: string) {
    super(`Archive ZIP illisible : ${cause}.`);
  }
}

export class ZipTooLargeError extends Error {
  override name = 'ZipTooLargeError';
  constructor() {
    super(
      'Archive ZIP trop volumineuse (plus de 65 535 entrées ou de 4 Gio) : ZIP64 non pris en charge.',
    );
  }
}

const SIG_END = 0x06054b50;
const SIG_CENTRAL = 0x02014b50;
const SIG_LOCAL = 0x04034b50;

type InflateOutcome = { ok: true; bytes: Uint8Array } | { ok: false; reason: 'limit' | 'corrupt' };

/**
 * Inflates raw deflate data, stopping as soon as the output passes `limit`:
 * the stream is cancelled there, so a hostile entry never lands in memory whole.
 */
export async function inflateLimited(data: Uint8Array, limit: number): Promise<InflateOutcome> {
  const stream = new DecompressionStream('deflate-raw');
  const writer = stream.writable.getWriter();
  const reader = stream.readable.getReader();
  const feeding = (async () => {
    for (let at = 0; at < data.length; at += INFLATE_INPUT_SLICE) {
      await writer.write(data.slice(at, at + INFLATE_INPUT_SLICE) as Uint8Array<ArrayBuffer>);
    }
    await writer.close();
  })();
  feeding.catch(() => undefined);
  const chunks: Uint8Array[] = [];
  let total = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.length;
      if (total > limit) {
        await reader.cancel().catch(() => undefined);
        await writer.abort().catch(() => undefined);
        return { ok: false, reason: 'limit' };
      }
      chunks.push(value);
    }
    await feeding;
  } catch {
    await writer.abort().catch(() => undefined);
    return { ok: false, reason: 'corrupt' };
  }
  const bytes = new Uint8Array(total);
  let at = 0;
  for (const c of chunks) {
    bytes.set(c, at);
    at += c.length;
  }
  return { ok: true, bytes };
}

function findEnd(view: DataView): number {
  const last = view.byteLength - 22;
  const first = Math.max(0, last - 65_535);
  for (let p = last; p >= first; p--) if (view.getUint32(p, true) === SIG_END) return p;
  return -1;
}

const utf8 = new TextDecoder('utf-8');

/**
 * Reads at most 64 entries. Entry names become safe relative paths before
 * anything else sees them; entries whose name leaves nothing usable are skipped.
 */
export async function readZip(
  bytes: Uint8Array,
  filter: (path: string) => boolean = () => true,
): Promise<ZipEntryRead[]> {
  if (typeof DecompressionStream === 'undefined') {
    throw new InvalidZipArchiveError('décompression indisponible sur ce poste');
  }
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const end = bytes.length >= 22 ? findEnd(view) : -1;
  if (end < 0) throw new InvalidZipArchiveError('fin du répertoire central introuvable');
  const count = view.getUint16(end + 10, true);
  let p = view.getUint32(end + 16, true);
  const entries: ZipEntryRead[] = [];
  const used = new Set<string>();
  let total = 0;
  for (let index = 0; index < Math.min(count, ZIP_MAX_ENTRIES_READ); index++) {
    if (p + 46 > bytes.length || view.getUint32(p, true) !== SIG_CENTRAL) {
      throw new InvalidZipArchiveError('répertoire central abîmé');
    }
    const method = view.getUint16(p + 10, true);
    const compressedSize = view.getUint32(p + 20, true);
    const declaredSize = view.getUint32(p + 24, true);
    const nameLength = view.getUint16(p + 28, true);
    const extraLength = view.getUint16(p + 30, true);
    const commentLength = view.getUint16(p + 32, true);
    const localOffset = view.getUint32(p + 42, true);
    if (p + 46 + nameLength > bytes.length)
      throw new InvalidZipArchiveError('répertoire central abîmé');
    const rawName = utf8.decode(bytes.subarray(p + 46, p + 46 + nameLength));
    p += 46 + nameLength + extraLength + commentLength;
    if (rawName.endsWith('/') || rawName.endsWith('\\')) continue;
    const path = safeArchivePath(rawName);
    if (!path || !filter(path)) continue;
    if (method !== 0 && method !== 8) continue;
    if (localOffset + 30 > bytes.length || view.getUint32(localOffset, true) !== SIG_LOCAL) {
      throw new InvalidZipArchiveError('entrée locale abîmée');
    }
    const dataStart =
      localOffset +
      30 +
      view.getUint16(localOffset + 26, true) +
      view.getUint16(localOffset + 28, true);
    if (dataStart + compressedSize > bytes.length)
      throw new InvalidZipArchiveError('entrée tronquée');
    const data = bytes.subarray(dataStart, dataStart + compressedSize);
    let content: Uint8Array;
    if (method === 0) {
      if (data.length > ZIP_MAX_ENTRY_BYTES)
        throw new InvalidZipArchiveError('document trop volumineux');
      if (total + data.length > ZIP_MAX_TOTAL_BYTES) {
        throw new InvalidZipArchiveError('archive trop volumineuse une fois décompressée');
      }
      content = data.slice();
    } else {
      if (declaredSize > ZIP_MAX_ENTRY_BYTES) {
        throw new InvalidZipArchiveError('document trop volumineux une fois décompressé');
      }
      const room = ZIP_MAX_TOTAL_BYTES - total;
      const limit = Math.min(ZIP_MAX_ENTRY_BYTES, room);
      const inflated = await inflateLimited(data, limit);
      if (!inflated.ok) {
        if (inflated.reason === 'corrupt')
          throw new InvalidZipArchiveError('données compressées illisibles');
        throw new InvalidZipArchiveError(
          limit < ZIP_MAX_ENTRY_BYTES
            ? 'archive trop volumineuse une fois décompressée'
            : 'document trop volumineux une fois décompressé',
        );
      }
      content = inflated.bytes;
    }
    total += content.length;
    entries.push({ path: uniqueName(path, used), content });
  }
  return entries;
}

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function crc32(bytes: Uint8Array): number {
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) c = CRC_TABLE[(c ^ bytes[i]!) & 0xff]! ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

export function writeZip(entries: readonly ZipEntryToWrite[]): Uint8Array {
  if (entries.length > 65_535) throw new ZipTooLargeError();
  let localSize = 0;
  let centralSize = 0;
  for (const e of entries) {
    localSize += 30 + e.name.length + e.content.length;
    centralSize += 46 + e.name.length;
  }
  if (localSize + centralSize + 22 > 4_294_967_295) throw new ZipTooLargeError();
  const out = new Uint8Array(localSize + centralSize + 22);
  const view = new DataView(out.buffer);
  const offsets: number[] = [];
  const crcs: number[] = [];
  let p = 0;
  for (const e of entries) {
    offsets.push(p);
    const crc = crc32(e.content);
    crcs.push(crc);
    view.setUint32(p, SIG_LOCAL, true);
    view.setUint16(p + 4, 20, true);
    view.setUint16(p + 6, 2048, true);
    view.setUint16(p + 8, 0, true);
    view.setUint16(p + 10, 0, true);
    view.setUint16(p + 12, 33, true);
    view.setUint32(p + 14, crc, true);
    view.setUint32(p + 18, e.content.length, true);
    view.setUint32(p + 22, e.content.length, true);
    view.setUint16(p + 26, e.name.length, true);
    view.setUint16(p + 28, 0, true);
    out.set(e.name, p + 30);
    out.set(e.content, p + 30 + e.name.length);
    p += 30 + e.name.length + e.content.length;
  }
  const centralStart = p;
  entries.forEach((e, i) => {
    view.setUint32(p, SIG_CENTRAL, true);
    view.setUint16(p + 4, 20, true);
    view.setUint16(p + 6, 20, true);
    view.setUint16(p + 8, 2048, true);
    view.setUint16(p + 10, 0, true);
    view.setUint16(p + 12, 0, true);
    view.setUint16(p + 14, 33, true);
    view.setUint32(p + 16, crcs[i]!, true);
    view.setUint32(p + 20, e.content.length, true);
    view.setUint32(p + 24, e.content.length, true);
    view.setUint16(p + 28, e.name.length, true);
    view.setUint32(p + 42, offsets[i]!, true);
    out.set(e.name, p + 46);
    p += 46 + e.name.length;
  });
  view.setUint32(p, SIG_END, true);
  view.setUint16(p + 8, entries.length, true);
  view.setUint16(p + 10, entries.length, true);
  view.setUint32(p + 12, p - centralStart, true);
  view.setUint32(p + 16, centralStart, true);
  return out;
}

/** The download of all attachments: safe, unique names (empty names become the position from 1). */
export function zipAttachments(
  attachments: readonly { filename: string | null; data: Uint8Array }[],
): Uint8Array {
  const used = new Set<string>();
  return writeZip(
    attachments.map((a, i) => ({
      name: utf8Bytes(uniqueName(safeFileName(a.filename ?? '') || String(i + 1), used)),
      content: a.data,
    })),
  );
}
