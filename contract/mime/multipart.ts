// The parts of a multipart body, found line by line.

import { startsWithAt, utf8Bytes } from './bytes.ts';

/**
 * The longest boundary read: 70 characters are allowed, senders overstep a
 * little; a longer one reads as no parts at all.
 */
export const MAX_BOUNDARY = 200;

const isBlankByte = (b: number) => b === 0x20 || b === 0x09 || b === 0x0d || b === 0x0a;

export function isBlank(bytes: Uint8Array, from = 0, to = bytes.length): boolean {
  for (let i = from; i < to; i++) if (!isBlankByte(bytes[i]!)) return false;
  return true;
}

/**
 * The parts between a multipart body's delimiters, preamble and epilogue
 * dropped; delimiters one after the other are each one.
 */
export function splitMultipart(body: Uint8Array, boundary: string): Uint8Array[] {
  if (boundary.length > MAX_BOUNDARY) return [];
  const parts: Uint8Array[] = [];
  const delimiter = utf8Bytes(`--${boundary}`);
  let start = -1;
  let lineStart = 0;
  for (let i = 0; i <= body.length; i++) {
    // From line to line by the native search: a part of tens of MiB is crossed at memory speed.
    i = body.indexOf(0x0a, i);
    if (i < 0) i = body.length;
    // Only a line that starts with the delimiter can be one.
    if (body[lineStart] !== 0x2d || !startsWithAt(body, delimiter, lineStart)) {
      lineStart = i + 1;
      continue;
    }
    const rest = lineStart + delimiter.length;
    const closing = body[rest] === 0x2d && body[rest + 1] === 0x2d && rest + 1 < i;
    if (closing || isBlank(body, rest, i)) {
      if (start >= 0) {
        // The line break before a delimiter belongs to the delimiter.
        let end = lineStart;
        if (end > start && body[end - 1] === 0x0a) end--;
        if (end > start && body[end - 1] === 0x0d) end--;
        parts.push(body.subarray(start, end));
      }
      if (closing) return parts;
      start = i + 1;
    }
    lineStart = i + 1;
  }
  if (start >= 0 && start < body.length) parts.push(body.subarray(start));
  return parts;
}
