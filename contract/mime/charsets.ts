/**
 * Text from bytes the way mail needs it: never failing, and never losing a
 * byte that does not decode (it shows as its Latin-1 character).
 */

import { latin1FromBytes } from '../base64.ts';

// Valid UTF-8 (nearly all mail) goes through the native decoder; a byte order
// mark stays, as the byte-by-byte reading below keeps it.
const STRICT_UTF8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
const WINDOWS_1252 = new TextDecoder('windows-1252');

/** UTF-8 where a byte that does not start a valid sequence stands for its Latin-1 character. */
export function decodeUtf8Tolerant(bytes: Uint8Array): string {
  try {
    return STRICT_UTF8.decode(bytes);
  } catch {
    return decodeUtf8ByteByByte(bytes);
  }
}

function decodeUtf8ByteByByte(bytes: Uint8Array): string {
  let out = '';
  let i = 0;
  const n = bytes.length;
  while (i < n) {
    const b = bytes[i]!;
    if (b < 0x80) {
      // Runs of ASCII go through in one piece.
      let j = i + 1;
      while (j < n && bytes[j]! < 0x80) j++;
      out += latin1FromBytes(bytes.subarray(i, j));
      i = j;
      continue;
    }
    let need = 0;
    let cp = 0;
    let min = 0;
    if (b >= 0xc2 && b <= 0xdf) [need, cp, min] = [1, b & 0x1f, 0x80];
    else if (b >= 0xe0 && b <= 0xef) [need, cp, min] = [2, b & 0x0f, 0x800];
    else if (b >= 0xf0 && b <= 0xf4) [need, cp, min] = [3, b & 0x07, 0x10000];
    let ok = need > 0 && i + need < n;
    if (ok) {
      for (let k = 1; k <= need; k++) {
        const c = bytes[i + k];
        if (c === undefined || (c & 0xc0) !== 0x80) {
          ok = false;
          break;
        }
        cp = (cp << 6) | (c & 0x3f);
      }
    }
    if (ok && (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))) ok = false;
    if (ok) {
      out += String.fromCodePoint(cp);
      i += need + 1;
    } else {
      out += String.fromCharCode(b);
      i += 1;
    }
  }
  return out;
}

const UTF8_LABELS = new Set(['', 'us-ascii', 'ascii', 'utf-8', 'utf8']);
// The Encoding Standard reads these as Windows-1252; mail means the real Latin-1.
const LATIN1_LABELS = new Set(['iso-8859-1', 'iso8859-1', 'latin1', 'latin-1']);

/** Decodes with a charset label; unknown labels fall back to tolerant UTF-8. */
export function decodeCharset(bytes: Uint8Array, charset: string | null | undefined): string {
  const label = (charset ?? '').trim().toLowerCase();
  if (UTF8_LABELS.has(label)) return decodeUtf8Tolerant(bytes);
  if (LATIN1_LABELS.has(label)) return latin1FromBytes(bytes);
  if (label === 'windows-1252' || label === 'cp1252') return WINDOWS_1252.decode(bytes);
  let decoder: TextDecoder;
  try {
    decoder = new TextDecoder(label);
  } catch {
    return decodeUtf8Tolerant(bytes);
  }
  // Labels the Encoding Standard refuses to read would give one U+FFFD for all.
  return decoder.encoding === 'replacement' ? decodeUtf8Tolerant(bytes) : decoder.decode(bytes);
}

/**
 * Raw 8-bit header text (older mailers send it without encoded words): UTF-8
 * when it is valid UTF-8, else the message's declared charset, else
 * Windows-1252, which those mailers nearly always meant.
 */
export function decodeHeaderBytes(bytes: Uint8Array, declaredCharset?: string): string {
  const strict = decodeStrict(bytes);
  if (strict !== null) return strict;
  const label = (declaredCharset ?? '').trim().toLowerCase();
  if (!UTF8_LABELS.has(label)) return decodeCharset(bytes, label);
  return utf8AroundNulStandIns(bytes) ?? WINDOWS_1252.decode(bytes);
}

/**
 * Some servers hand a NUL of a header over as a lone byte 0x80. UTF-8 text
 * whose only fault is such bytes is read as UTF-8 with a replacement
 * character for each, rather than as Windows-1252 where 0x80 is "€"; null
 * when the text has other faults.
 */
function utf8AroundNulStandIns(bytes: Uint8Array): string | null {
  const pieces: string[] = [];
  let start = 0;
  let i = 0;
  while (i < bytes.length) {
    const b = bytes[i]!;
    if (b < 0x80) {
      i++;
      continue;
    }
    if (b === 0x80) {
      const piece = decodeStrict(bytes.subarray(start, i));
      if (piece === null) return null;
      pieces.push(piece, '\uFFFD');
      start = ++i;
      continue;
    }
    const need =
      b >= 0xc2 && b <= 0xdf ? 1 : b >= 0xe0 && b <= 0xef ? 2 : b >= 0xf0 && b <= 0xf4 ? 3 : 0;
    if (!need) return null;
    for (let k = 1; k <= need; k++) if (((bytes[i + k] ?? 0) & 0xc0) !== 0x80) return null;
    i += need + 1;
  }
  const last = decodeStrict(bytes.subarray(start));
  return last === null ? null : pieces.join('') + last;
}

function decodeStrict(bytes: Uint8Array): string | null {
  try {
    return STRICT_UTF8.decode(bytes);
  } catch {
    return null;
  }
}
