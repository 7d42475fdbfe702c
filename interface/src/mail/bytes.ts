// Byte and text conversions used by the message codecs. They avoid Node's
// Buffer so that the same code runs in the page.

const LATIN1_SLICE = 8192;
const BASE64_SLICE = 196_608; // a multiple of 3, so slices concatenate cleanly

export function latin1FromBytes(bytes: Uint8Array): string {
  let out = '';
  for (let i = 0; i < bytes.length; i += LATIN1_SLICE) {
    out += String.fromCharCode(...bytes.subarray(i, i + LATIN1_SLICE));
  }
  return out;
}

export function bytesFromLatin1(text: string): Uint8Array {
  const out = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) out[i] = text.charCodeAt(i) & 0xff;
  return out;
}

const encoder = new TextEncoder();

export function utf8Bytes(text: string): Uint8Array {
  return encoder.encode(text);
}

/** Bytes of a text that stands for bytes: UTF-8 when it holds a character above 255, else one byte per character. */
export function bytesOfText(text: string): Uint8Array {
  for (let i = 0; i < text.length; i++) {
    if (text.charCodeAt(i) > 255) return utf8Bytes(text);
  }
  return bytesFromLatin1(text);
}

export function concatBytes(parts: readonly Uint8Array[]): Uint8Array {
  let total = 0;
  for (const p of parts) total += p.length;
  const out = new Uint8Array(total);
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

export function bytesToBase64(bytes: Uint8Array): string {
  let out = '';
  for (let i = 0; i < bytes.length; i += BASE64_SLICE) {
    out += btoa(latin1FromBytes(bytes.subarray(i, i + BASE64_SLICE)));
  }
  return out;
}

/** Same as bytesToBase64, but gives the event loop a turn between slices. */
export async function bytesToBase64Yielding(bytes: Uint8Array): Promise<string> {
  let out = '';
  for (let i = 0; i < bytes.length; i += BASE64_SLICE) {
    if (i > 0) await new Promise((r) => setTimeout(r, 0));
    out += btoa(latin1FromBytes(bytes.subarray(i, i + BASE64_SLICE)));
  }
  return out;
}

const B64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const B64_INDEX = new Int16Array(256).fill(-1);
for (let i = 0; i < B64.length; i++) B64_INDEX[B64.charCodeAt(i)] = i;

/** Lenient base64: characters outside the alphabet are skipped, the first "=" ends the data. */
export function base64ToBytes(text: string): Uint8Array {
  const out = new Uint8Array(Math.floor((text.length * 3) / 4) + 3);
  let n = 0;
  let acc = 0;
  let bits = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 0x3d) break;
    const v = c < 256 ? (B64_INDEX[c] ?? -1) : -1;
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
