/**
 * Text from bytes the way mail needs it: never failing, and never losing a
 * byte that does not decode (it shows as its Latin-1 character).
 */

const CP1252_HIGH = [
  0x20ac, 0x81, 0x201a, 0x192, 0x201e, 0x2026, 0x2020, 0x2021, 0x2c6, 0x2030, 0x160, 0x2039, 0x152,
  0x8d, 0x17d, 0x8f, 0x90, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x2dc, 0x2122,
  0x161, 0x203a, 0x153, 0x9d, 0x17e, 0x178,
];

// Valid UTF-8 (nearly all mail) goes through the native decoder; a byte order
// mark stays, as the byte-by-byte reading below keeps it.
const STRICT_UTF8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });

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
      // Runs of ASCII go through in one piece, decoded without spreading
      // them into arguments: a long run would overflow the call stack.
      let j = i + 1;
      while (j < n && bytes[j]! < 0x80) j++;
      out += decodeLatin1(bytes.subarray(i, j));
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

export function decodeLatin1(bytes: Uint8Array): string {
  return Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength).toString('latin1');
}

export function decodeWindows1252(bytes: Uint8Array): string {
  let out = '';
  for (const b of bytes) {
    out += String.fromCharCode(b >= 0x80 && b <= 0x9f ? CP1252_HIGH[b - 0x80]! : b);
  }
  return out;
}

/** Decodes with a charset label; unknown labels fall back to tolerant UTF-8. */
export function decodeCharset(bytes: Uint8Array, charset: string | undefined): string {
  const label = (charset ?? '').trim().toLowerCase();
  switch (label) {
    case '':
    case 'us-ascii':
    case 'ascii':
    case 'utf-8':
    case 'utf8':
      return decodeUtf8Tolerant(bytes);
    case 'iso-8859-1':
    case 'iso8859-1':
    case 'latin1':
    case 'latin-1':
      return decodeLatin1(bytes);
    case 'windows-1252':
    case 'cp1252':
      return decodeWindows1252(bytes);
  }
  try {
    return new TextDecoder(label).decode(bytes);
  } catch {
    return decodeUtf8Tolerant(bytes);
  }
}

const UTF8_LABELS = new Set(['', 'us-ascii', 'ascii', 'utf-8', 'utf8']);

/**
 * Raw 8-bit header text (older mailers send it without encoded words): UTF-8
 * when it is valid UTF-8, else the message's declared charset, else
 * Windows-1252, which those mailers nearly always meant.
 */
export function decodeHeaderBytes(bytes: Uint8Array, declaredCharset?: string): string {
  try {
    return STRICT_UTF8.decode(bytes);
  } catch {
    const label = (declaredCharset ?? '').trim().toLowerCase();
    if (!UTF8_LABELS.has(label)) return decodeCharset(bytes, label);
    return utf8AroundNulStandIns(bytes) ?? decodeCharset(bytes, 'windows-1252');
  }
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
