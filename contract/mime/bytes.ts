// Byte and text conversions of the mail codecs, without Node's Buffer so that
// the page runs the same code.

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

/** One code unit at a time, over bytes or over a text that stands for them. */
export interface CodeUnits {
  length: number;
  at(i: number): number;
  /** The next line feed from `from`, or -1. */
  newline(from: number): number;
}

export function codeUnits(source: Uint8Array | string): CodeUnits {
  return typeof source === 'string'
    ? {
        length: source.length,
        at: (i) => source.charCodeAt(i),
        newline: (from) => source.indexOf('\n', from),
      }
    : {
        length: source.length,
        at: (i) => source[i] ?? NaN,
        newline: (from) => source.indexOf(0x0a, from),
      };
}
