// Base64 (RFC 4648) for the agent's replies, MIME bodies and stored records,
// written over btoa/atob so that the page and Node run the same code.

// A multiple of 3, so encoded slices concatenate without padding between them.
const ENCODE_SLICE = 196_608;
// Few enough arguments for String.fromCharCode on any engine.
const CHAR_SLICE = 8192;

/** One character per byte: the binary text btoa takes, and Latin-1 read as such. */
export function latin1FromBytes(bytes: Uint8Array): string {
  const slices: string[] = [];
  for (let i = 0; i < bytes.length; i += CHAR_SLICE) {
    // `apply` takes the typed array as it is; spreading it would walk its iterator.
    slices.push(String.fromCharCode.apply(null, bytes.subarray(i, i + CHAR_SLICE) as never));
  }
  return slices.join('');
}

export function bytesToBase64(bytes: Uint8Array): string {
  let out = '';
  for (let i = 0; i < bytes.length; i += ENCODE_SLICE) {
    out += btoa(latin1FromBytes(bytes.subarray(i, i + ENCODE_SLICE)));
  }
  return out;
}

/** The base64 of a text's UTF-8 bytes. */
export function textToBase64(text: string): string {
  return bytesToBase64(new TextEncoder().encode(text));
}

/**
 * Strict decoding, for data this system wrote (agent replies, backups, stored
 * keys): blanks are ignored, anything else outside the alphabet throws.
 */
export function base64ToBytes(text: string): Uint8Array<ArrayBuffer> {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const ALPHABET_INDEX = new Int16Array(256).fill(-1);
for (let i = 0; i < ALPHABET.length; i++) ALPHABET_INDEX[ALPHABET.charCodeAt(i)] = i;

const DATA = 0;
const PAD = 1;
const BLANK = 2;
const OTHER = 3;
/** What each byte is to the canonical check, without blanks and with them. */
const KIND = new Uint8Array(256).fill(OTHER);
for (let i = 0; i < ALPHABET.length; i++) KIND[ALPHABET.charCodeAt(i)] = DATA;
KIND[0x3d] = PAD;
const KIND_WITH_BLANKS = KIND.slice();
for (const c of [0x0d, 0x0a, 0x09, 0x20]) KIND_WITH_BLANKS[c] = BLANK;

/**
 * The number of bytes a base64 text decodes to when it is written as an
 * encoder writes it: whole groups of four, "=" padding only at the end; null
 * when it is not. With `blanks`, the CR, LF, tab and space a MIME body wraps
 * its lines with are passed over. One pass, whatever the length: a pattern
 * repeated once per group exhausts the engine's stack on a few MiB.
 */
export function canonicalBase64Size(input: string | Uint8Array, blanks = false): number | null {
  const kinds = blanks ? KIND_WITH_BLANKS : KIND;
  let data = 0;
  let pad = 0;
  // Two loops of one type each: the engine keeps both fast.
  if (typeof input === 'string') {
    for (let i = 0; i < input.length; i++) {
      const c = input.charCodeAt(i);
      const kind = c < 256 ? kinds[c]! : OTHER;
      if (kind === DATA && pad === 0) data++;
      else if (kind === PAD && pad < 2) pad++;
      else if (kind !== BLANK) return null;
    }
  } else {
    for (let i = 0; i < input.length; i++) {
      const kind = kinds[input[i]!]!;
      if (kind === DATA && pad === 0) data++;
      else if (kind === PAD && pad < 2) pad++;
      else if (kind !== BLANK) return null;
    }
  }
  if ((data + pad) % 4 !== 0) return null;
  return Math.floor((data * 3) / 4);
}

/** Whether a text is canonical base64 without blanks (see `canonicalBase64Size`). */
export function isCanonicalBase64(text: string): boolean {
  return canonicalBase64Size(text) !== null;
}

/**
 * Lenient decoding, for MIME bodies as mailers send them: characters outside
 * the alphabet are skipped and the first "=" ends the data.
 */
export function base64ToBytesLenient(text: string): Uint8Array<ArrayBuffer> {
  const out = new Uint8Array(Math.floor((text.length * 3) / 4) + 3);
  let n = 0;
  let acc = 0;
  let bits = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 0x3d) break;
    const v = c < 256 ? (ALPHABET_INDEX[c] ?? -1) : -1;
    if (v < 0) continue;
    acc = ((acc << 6) | v) & 0xffffff;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out[n++] = (acc >> bits) & 0xff;
    }
  }
  return out.slice(0, n);
}

/** Base64 text split into lines of 76 characters joined by CR LF. */
export function wrapBase64(b64: string): string {
  const lines: string[] = [];
  for (let i = 0; i < b64.length; i += 76) lines.push(b64.slice(i, i + 76));
  return lines.join('\r\n');
}
