// A message's or part's header block: where it ends, and its fields.

import { codeUnits, type CodeUnits } from './bytes.ts';
import { decodeHeaderBytes } from './charsets.ts';
import { parseHeaderValue } from './parameters.ts';

export type Headers = Map<string, string>;

/** A header field's first line: a name of printable characters, blanks, then a colon. */
function isFieldLine(units: CodeUnits, start: number, end: number): boolean {
  let i = start;
  while (i < end) {
    const c = units.at(i);
    if (c <= 0x20 || c >= 0x7f || c === 0x3a) break;
    i++;
  }
  if (i === start) return false;
  while (i < end && (units.at(i) === 0x20 || units.at(i) === 0x09)) i++;
  return i < end && units.at(i) === 0x3a;
}

/**
 * An mbox postmark ("From sender date"): tools that keep the mailbox
 * separator leave it on the message. It is no field, and is passed over.
 */
function isPostmark(units: CodeUnits, start: number, end: number): boolean {
  return (
    end - start >= 5 &&
    units.at(start) === 0x46 &&
    units.at(start + 1) === 0x72 &&
    units.at(start + 2) === 0x6f &&
    units.at(start + 3) === 0x6d &&
    units.at(start + 4) === 0x20
  );
}

/**
 * Where a header block ends: `headerEnd` after its last line's break,
 * `bodyStart` where the body begins. The block ends at the first empty line,
 * or at the first line that is neither a field nor a field's continuation:
 * that line is the body's first, as mature readers take it (a message with no
 * header at all is all body). A postmark line, and blank-led lines before
 * the first field (a continuation of nothing), stay in the block, where
 * `headerFields` passes over them.
 */
export function headerBlockBounds(source: Uint8Array | string): {
  headerEnd: number;
  bodyStart: number;
} {
  const units = codeUnits(source);
  let lineStart = 0;
  while (lineStart < units.length) {
    const newline = units.newline(lineStart);
    const end = newline < 0 ? units.length : newline;
    const lineEnd = end > lineStart && units.at(end - 1) === 0x0d ? end - 1 : end;
    if (lineEnd === lineStart) {
      return { headerEnd: lineStart, bodyStart: Math.min(end + 1, units.length) };
    }
    const first = units.at(lineStart);
    const continues = first === 0x20 || first === 0x09;
    if (
      !continues &&
      !isFieldLine(units, lineStart, lineEnd) &&
      !isPostmark(units, lineStart, lineEnd)
    ) {
      return { headerEnd: lineStart, bodyStart: lineStart };
    }
    if (newline < 0) break;
    lineStart = newline + 1;
  }
  return { headerEnd: units.length, bodyStart: units.length };
}

/** Splits a message or part into its header block (with its last line break) and its body. */
export function splitHeaderBlock(source: Uint8Array | string): {
  header: Uint8Array;
  body: Uint8Array;
} {
  const bytes = typeof source === 'string' ? new TextEncoder().encode(source) : source;
  const { headerEnd, bodyStart } = headerBlockBounds(bytes);
  return { header: bytes.subarray(0, headerEnd), body: bytes.subarray(bodyStart) };
}

/** The charset the header block declares for the message, read without decoding the block. */
function declaredCharset(text: string): string | undefined {
  const type = /^content-type:[ \t]*((?:.*)(?:\r?\n[ \t].*)*)/im.exec(text)?.[1];
  return type ? parseHeaderValue(type.replace(/\r?\n/g, '')).params.charset : undefined;
}

const ASCII = new TextDecoder();
// Reads ASCII as it is and every other byte as one character: enough to find the declared charset.
const BYTEWISE = new TextDecoder('windows-1252');

/** Header bytes as text, line by line, so that one raw 8-bit field does not change the others. */
function headerText(header: Uint8Array): string {
  if (!header.some((b) => b >= 0x80)) return ASCII.decode(header);
  const charset = declaredCharset(BYTEWISE.decode(header));
  const lines: string[] = [];
  let start = 0;
  for (let i = 0; i <= header.length; i++) {
    if (i < header.length && header[i] !== 0x0a) continue;
    lines.push(decodeHeaderBytes(header.subarray(start, i), charset));
    start = i + 1;
  }
  return lines.join('\n');
}

// A field's name, blanks a sender may leave, then the colon.
const FIELD_NAME = /^([\x21-\x39\x3b-\x7e]+)[ \t]*:/;

/**
 * Header fields in order, unfolded, names in lower case. Lines that are no
 * field (a postmark, a blank-led line with no field before it) are passed over.
 */
export function headerFields(header: Uint8Array | string): [name: string, value: string][] {
  const text = typeof header === 'string' ? header : headerText(header);
  const unfolded = text.replace(/\r?\n(?=[ \t])/g, '');
  const fields: [string, string][] = [];
  for (const line of unfolded.split(/\r?\n/)) {
    const name = FIELD_NAME.exec(line);
    if (name) fields.push([name[1]!.toLowerCase(), line.slice(name[0].length).trim()]);
  }
  return fields;
}

/**
 * Fields by name. A field a message should have once (Content-Type,
 * Subject, …) counts where it first occurs, as mature readers take it: a
 * stray second Content-Type must not turn a multipart into text.
 */
export function headerMap(fields: readonly [name: string, value: string][]): Headers {
  const map: Headers = new Map();
  for (const [name, value] of fields) if (!map.has(name)) map.set(name, value);
  return map;
}

/** A field's value with its RFC 5322 comments, nested ones included, each made a space. */
export function withoutComments(value: string): string {
  let text = value;
  let previous: string;
  do {
    previous = text;
    text = text.replace(/\([^()]*\)/g, ' ');
  } while (text !== previous);
  return text;
}

export interface HeaderBlock {
  fields: [name: string, value: string][];
  headers: Headers;
  body: Uint8Array;
}

/**
 * A message's header block read once: its fields in order, their map (see
 * `headerMap`) and the body after the block. Every reading of one message
 * shares it rather than splitting and decoding the block again.
 */
export function readHeaderBlock(source: Uint8Array | string): HeaderBlock {
  const { header, body } = splitHeaderBlock(source);
  const fields = headerFields(header);
  return { fields, headers: headerMap(fields), body };
}
