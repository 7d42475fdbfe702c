// Content-Transfer-Encoding: base64 and quoted-printable read leniently, as
// senders write them.

const B64 = new Uint8Array(256).fill(255);
'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/'
  .split('')
  .forEach((c, i) => (B64[c.charCodeAt(0)] = i));

/** Base64 that ignores anything outside its alphabet and stops at "=". */
export function decodeBase64Loose(input: Uint8Array): Uint8Array {
  const out = new Uint8Array(Math.floor((input.length * 3) / 4) + 3);
  let bits = 0;
  let value = 0;
  let n = 0;
  for (const c of input) {
    if (c === 0x3d) break;
    const v = B64[c]!;
    if (v === 255) continue;
    value = (value << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out[n++] = (value >> bits) & 0xff;
    }
  }
  return out.subarray(0, n);
}

export function hexDigit(c: number): number {
  if (c >= 0x30 && c <= 0x39) return c - 0x30;
  if (c >= 0x41 && c <= 0x46) return c - 0x37;
  if (c >= 0x61 && c <= 0x66) return c - 0x57;
  return -1;
}

/** Where a soft line break ("=", trailing blanks, the line's end) that starts at `at` ends, or -1. */
function softBreakEnd(input: Uint8Array, at: number): number {
  let i = at + 1;
  while (input[i] === 0x20 || input[i] === 0x09) i++;
  if (input[i] === 0x0d && input[i + 1] === 0x0a) return i + 2;
  if (input[i] === 0x0a) return i + 1;
  return -1;
}

/**
 * Quoted-printable: soft line breaks removed (blanks a sender left after the
 * "=" too), "=XX" decoded, anything else kept. `underscoreIsBlank` reads the
 * "Q" form of encoded words.
 */
export function decodeQuotedPrintable(input: Uint8Array, underscoreIsBlank = false): Uint8Array {
  const out = new Uint8Array(input.length);
  let n = 0;
  for (let i = 0; i < input.length; i++) {
    const c = input[i]!;
    if (c === 0x3d) {
      const hi = hexDigit(input[i + 1] ?? 0);
      const lo = hexDigit(input[i + 2] ?? 0);
      if (hi >= 0 && lo >= 0) {
        out[n++] = (hi << 4) | lo;
        i += 2;
        continue;
      }
      const soft = softBreakEnd(input, i);
      if (soft >= 0) {
        i = soft - 1;
        continue;
      }
    }
    out[n++] = underscoreIsBlank && c === 0x5f ? 0x20 : c;
  }
  return out.subarray(0, n);
}

export function decodeTransfer(body: Uint8Array, encoding: string | null | undefined): Uint8Array {
  switch ((encoding ?? '').trim().toLowerCase()) {
    case 'base64':
      return decodeBase64Loose(body);
    case 'quoted-printable':
      return decodeQuotedPrintable(body);
    default:
      return body;
  }
}
