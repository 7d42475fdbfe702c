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
 * when it is valid UTF-8, else the declared charset; else UTF-8 with each
 * byte that does not decode replaced, when the text is UTF-8 with a stray
 * byte (as mature readers read it); else Windows-1252, which the mailers
 * that write raw Latin-1 nearly always meant.
 */
export function decodeHeaderBytes(bytes: Uint8Array, declaredCharset?: string): string {
  const strict = decodeStrict(bytes);
  if (strict !== null) return strict;
  const label = (declaredCharset ?? '').trim().toLowerCase();
  if (!UTF8_LABELS.has(label)) return decodeCharset(bytes, label);
  return looksLikeUtf8(bytes) ? REPLACING_UTF8.decode(bytes) : WINDOWS_1252.decode(bytes);
}

const REPLACING_UTF8 = new TextDecoder('utf-8', { ignoreBOM: true });

/**
 * Whether text that is not valid UTF-8 was still written in it: it holds a
 * well-formed multibyte sequence, or its only faults are lone 0x80 bytes
 * (some servers hand a NUL of a header over as 0x80).
 */
function looksLikeUtf8(bytes: Uint8Array): boolean {
  let onlyNulStandIns = true;
  let i = 0;
  while (i < bytes.length) {
    const b = bytes[i]!;
    if (b < 0x80) {
      i++;
      continue;
    }
    const need =
      b >= 0xc2 && b <= 0xdf ? 1 : b >= 0xe0 && b <= 0xef ? 2 : b >= 0xf0 && b <= 0xf4 ? 3 : 0;
    let k = 1;
    while (k <= need && ((bytes[i + k] ?? 0) & 0xc0) === 0x80) k++;
    if (need > 0 && k > need && decodeStrict(bytes.subarray(i, i + k)) !== null) return true;
    if (b !== 0x80) onlyNulStandIns = false;
    i++;
  }
  return onlyNulStandIns;
}

function decodeStrict(bytes: Uint8Array): string | null {
  try {
    return STRICT_UTF8.decode(bytes);
  } catch {
    return null;
  }
}
