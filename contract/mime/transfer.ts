// Content-Transfer-Encoding: base64, quoted-printable and uuencode read
// leniently, as senders write them.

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

/** The line from `start` (its end, without CR, and where the next one starts). */
function lineAt(input: Uint8Array, start: number): { end: number; next: number } {
  let next = input.indexOf(0x0a, start);
  next = next < 0 ? input.length : next + 1;
  let end = next;
  if (end > start && input[end - 1] === 0x0a) end--;
  if (end > start && input[end - 1] === 0x0d) end--;
  return { end, next };
}

const ASCII = new TextDecoder();

/** "begin", a blank, an octal file mode, then the file's name. */
const UU_BEGIN = /^begin [0-7]+(?: |$)/;

/**
 * uuencode (old mailers write it as a transfer encoding): the lines between
 * "begin <mode> <name>" and "end", each led by its byte count. A short line
 * reads as if its missing characters were zeros; an empty line ends the data
 * (a mailer that strips trailing blanks leaves one for the final count line).
 * A body with no "begin" line was never uuencoded and stays as it is.
 */
export function decodeUuencode(input: Uint8Array): Uint8Array {
  let at = 0;
  let found = false;
  while (at < input.length) {
    const { end, next } = lineAt(input, at);
    const line = input.subarray(at, Math.min(end, at + 16));
    at = next;
    if (line[0] === 0x62 && UU_BEGIN.test(ASCII.decode(line))) {
      found = true;
      break;
    }
  }
  if (!found) return input;
  const sixBits = (c: number | undefined) => ((c ?? 0x20) - 0x20) & 0x3f;
  // The data lines first: the bytes they announce size the output.
  const lines: number[] = [];
  let total = 0;
  while (at < input.length) {
    const { end, next } = lineAt(input, at);
    if (end === at) break;
    let last = end;
    while (last > at && (input[last - 1] === 0x20 || input[last - 1] === 0x09)) last--;
    if (last - at === 3 && input[at] === 0x65 && input[at + 1] === 0x6e && input[at + 2] === 0x64)
      break;
    lines.push(at, end);
    total += sixBits(input[at]);
    at = next;
  }
  const out = new Uint8Array(total);
  let n = 0;
  for (let l = 0; l < lines.length; l += 2) {
    const start = lines[l]!;
    const end = lines[l + 1]!;
    const count = sixBits(input[start]);
    // Each group of four characters holds three bytes; the line holds `count` of them.
    const stop = n + count;
    for (let i = start + 1; n < stop; i += 4) {
      const a = sixBits(i < end ? input[i] : undefined);
      const b = sixBits(i + 1 < end ? input[i + 1] : undefined);
      const c = sixBits(i + 2 < end ? input[i + 2] : undefined);
      const d = sixBits(i + 3 < end ? input[i + 3] : undefined);
      out[n++] = (a << 2) | (b >> 4);
      if (n < stop) out[n++] = ((b & 0x0f) << 4) | (c >> 2);
      if (n < stop) out[n++] = ((c & 0x03) << 6) | d;
    }
  }
  return out;
}

/** The names old mailers give uuencode as a transfer encoding. */
const UUENCODE = new Set(['x-uuencode', 'uuencode', 'x-uue', 'uue']);

export function decodeTransfer(body: Uint8Array, encoding: string | null | undefined): Uint8Array {
  const name = (encoding ?? '').trim().toLowerCase();
  switch (name) {
    case 'base64':
      return decodeBase64Loose(body);
    case 'quoted-printable':
      return decodeQuotedPrintable(body);
    default:
      return UUENCODE.has(name) ? decodeUuencode(body) : body;
  }
}
