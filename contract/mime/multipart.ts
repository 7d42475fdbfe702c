// Where a multipart body's delimiters stand, found line by line.

import { codeUnits, type CodeUnits } from './bytes.ts';

/**
 * The longest boundary read: 70 characters are allowed, senders overstep a
 * little; a longer one reads as no parts at all.
 */
export const MAX_BOUNDARY = 200;

const isBlankUnit = (c: number) => c === 0x20 || c === 0x09 || c === 0x0d || c === 0x0a;

export function isBlank(bytes: Uint8Array): boolean {
  for (const b of bytes) if (!isBlankUnit(b)) return false;
  return true;
}

/** A multipart body's layout: where its preamble ends, its parts, its close delimiter. */
export interface MultipartLayout {
  preambleEnd: number;
  parts: { start: number; end: number }[];
  /** Where the close delimiter's line starts; -1 when the body has none. */
  closeAt: number;
}

/** What the line from `from` to `end` is after the delimiter: "--" and blanks closes, blanks alone opens. */
function delimiterKind(units: CodeUnits, from: number, end: number): 'open' | 'close' | null {
  let i = from;
  const closing = units.at(i) === 0x2d && units.at(i + 1) === 0x2d && i + 1 < end;
  if (closing) i += 2;
  for (; i < end; i++) if (!isBlankUnit(units.at(i))) return null;
  return closing ? 'close' : 'open';
}

/**
 * The layout of a multipart body; null when no delimiter occurs. A
 * delimiter is a line of "--", the boundary, then blanks ("--" before them
 * closes); the line break before it belongs to it.
 */
export function multipartLayout(
  body: Uint8Array | string,
  boundary: string,
): MultipartLayout | null {
  if (boundary.length > MAX_BOUNDARY) return null;
  const units = codeUnits(body);
  const delimiter = `--${boundary}`;
  const parts: MultipartLayout['parts'] = [];
  let preambleEnd = -1;
  let start = -1;
  let lineStart = 0;
  while (lineStart <= units.length) {
    // From line to line by the native search: a part of tens of MiB is crossed at memory speed.
    let lineEnd = units.newline(lineStart);
    if (lineEnd < 0) lineEnd = units.length;
    const kind = startsWith(units, delimiter, lineStart)
      ? delimiterKind(units, lineStart + delimiter.length, lineEnd)
      : null;
    if (kind) {
      let before = lineStart;
      if (before > 0 && units.at(before - 1) === 0x0a) before--;
      if (before > 0 && units.at(before - 1) === 0x0d) before--;
      if (start < 0) preambleEnd = before;
      else parts.push({ start, end: Math.max(start, before) });
      if (kind === 'close') return { preambleEnd, parts, closeAt: lineStart };
      start = Math.min(lineEnd + 1, units.length);
    }
    lineStart = lineEnd + 1;
  }
  if (preambleEnd < 0) return null;
  if (start < units.length) parts.push({ start, end: units.length });
  return { preambleEnd, parts, closeAt: -1 };
}

function startsWith(units: CodeUnits, text: string, at: number): boolean {
  if (at + text.length > units.length) return false;
  for (let i = 0; i < text.length; i++) if (units.at(at + i) !== text.charCodeAt(i)) return false;
  return true;
}

/** The parts between a multipart body's delimiters, preamble and epilogue dropped. */
export function splitMultipart(body: Uint8Array, boundary: string): Uint8Array[] {
  return (multipartLayout(body, boundary)?.parts ?? []).map(({ start, end }) =>
    body.subarray(start, end),
  );
}
