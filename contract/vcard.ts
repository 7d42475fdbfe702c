// The one reader of vCard text (2.1, 3.0 and 4.0 habits: item groups, bare
// parameter words, quoted-printable with soft breaks and charsets) for the
// agent and the page. It reads cards into their lines; what a contact is made
// of stays with each side, but for the parameters both sides write alike.
import { paramValue } from './ical/content.ts';

export interface VCardLine {
  /** Item group such as "item1", lower-cased; null without one. */
  group: string | null;
  /** Upper-case property name. */
  name: string;
  /** Upper-case keys; values as written, quotes kept; a bare word has an empty value. */
  params: [string, string][];
  /** The value after quoted-printable decoding, escapes still in place. */
  value: string;
  /** The unfolded line as the card holds it. */
  raw: string;
}

export interface VCard {
  version: string;
  lines: VCardLine[];
  /** The unfolded lines from BEGIN to END (END included when present). */
  rawLines: string[];
  ended: boolean;
}

/** Bytes in a named charset to text; each side brings the decoder it reads mail with. */
export type CharsetDecoder = (bytes: Uint8Array, charset: string) => string;

const utf8 = new TextEncoder();

const isQuotedPrintable = (params: [string, string][]) =>
  params.some(
    ([k, v]) =>
      (k === 'ENCODING' && v.replace(/"/g, '').toUpperCase() === 'QUOTED-PRINTABLE') ||
      (v === '' && k === 'QUOTED-PRINTABLE'),
  );

/**
 * The text's physical lines put back together: folded and soft-broken lines
 * joined. Each logical line gathers its pieces and is joined once, and its
 * name is looked at once its colon shows, so a line folded a thousand times
 * costs no more than its length.
 */
export function logicalLines(text: string): string[] {
  const out: string[] = [];
  let pieces: string[] = [];
  let before = '';
  let colonSeen = false;
  let inQuotes = false;
  let quotedPrintable = false;
  // Only pieces with text are kept, so the last character is always at hand.
  const lastChar = (): string => pieces.at(-1)?.at(-1) ?? '';
  const dropLastChar = () => {
    const shorter = pieces.at(-1)?.slice(0, -1);
    if (shorter) pieces[pieces.length - 1] = shorter;
    else pieces.pop();
  };
  const add = (piece: string) => {
    if (piece) pieces.push(piece);
    if (colonSeen) return;
    // The value begins at the first colon outside a quoted parameter value.
    let colon = -1;
    for (let i = 0; i < piece.length && colon < 0; i++) {
      const c = piece.charCodeAt(i);
      if (c === 34) inQuotes = !inQuotes;
      else if (c === 58 && !inQuotes) colon = i;
    }
    if (colon < 0) before += piece;
    else {
      before += piece.slice(0, colon);
      colonSeen = true;
      quotedPrintable = /quoted-printable/i.test(before);
    }
  };
  let softBreak = false;
  let open = false;
  for (const line of text.replace(/^\uFEFF/, '').split(/\r\n|\r|\n/)) {
    if (open && softBreak) {
      dropLastChar();
      add(line);
    } else if (open && (line.startsWith(' ') || line.startsWith('\t'))) {
      add(line.slice(1));
    } else {
      if (open) out.push(pieces.join(''));
      pieces = [];
      before = '';
      colonSeen = false;
      inQuotes = false;
      quotedPrintable = false;
      open = true;
      add(line);
    }
    softBreak = quotedPrintable && lastChar() === '=';
  }
  if (open) out.push(pieces.join(''));
  return out;
}

/** Splits at a separator outside double quotes. */
export function splitOutsideQuotes(text: string, separator: string): string[] {
  const parts: string[] = [];
  let current = '';
  let quoted = false;
  for (const c of text) {
    if (c === '"') quoted = !quoted;
    if (c === separator && !quoted) {
      parts.push(current);
      current = '';
    } else current += c;
  }
  parts.push(current);
  return parts;
}

/** The value of a hexadecimal digit's character code, or -1. */
function hexDigit(code: number): number {
  if (code >= 48 && code <= 57) return code - 48;
  if (code >= 65 && code <= 70) return code - 55;
  if (code >= 97 && code <= 102) return code - 87;
  return -1;
}

/**
 * Quoted-printable undone in one pass: each run of plain text goes to the
 * byte buffer whole (as UTF-8), each "=XX" as its byte, then the bytes are
 * decoded in the value's charset once.
 */
function decodeQuotedPrintable(value: string, charset: string, decode: CharsetDecoder): string {
  const bytes = new Uint8Array(value.length * 3);
  let length = 0;
  let plain = 0;
  for (let i = value.indexOf('='); i >= 0 && i < value.length; i = value.indexOf('=', i + 1)) {
    const high = hexDigit(value.charCodeAt(i + 1));
    const low = high < 0 ? -1 : hexDigit(value.charCodeAt(i + 2));
    if (low < 0) continue;
    length += utf8.encodeInto(value.slice(plain, i), bytes.subarray(length)).written;
    bytes[length++] = high * 16 + low;
    i += 2;
    plain = i + 1;
  }
  length += utf8.encodeInto(value.slice(plain), bytes.subarray(length)).written;
  return decode(bytes.subarray(0, length), charset);
}

/** One logical line read; null when it has no name before its colon. */
export function readVCardLine(raw: string, decode: CharsetDecoder): VCardLine | null {
  let quoted = false;
  let colon = -1;
  for (let i = 0; i < raw.length; i++) {
    if (raw[i] === '"') quoted = !quoted;
    else if (raw[i] === ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon <= 0) return null;
  const [qualified = '', ...rawParams] = splitOutsideQuotes(raw.slice(0, colon), ';');
  const dot = qualified.lastIndexOf('.');
  const params: [string, string][] = [];
  for (const part of rawParams) {
    if (!part) continue;
    const eq = part.indexOf('=');
    if (eq < 0) params.push([part.trim().toUpperCase(), '']);
    else params.push([part.slice(0, eq).trim().toUpperCase(), part.slice(eq + 1)]);
  }
  let value = raw.slice(colon + 1);
  if (isQuotedPrintable(params)) {
    const charset = params.find(([k]) => k === 'CHARSET')?.[1].replace(/"/g, '');
    value = decodeQuotedPrintable(value, charset || 'utf-8', decode);
  }
  return {
    group: dot < 0 ? null : qualified.slice(0, dot).trim().toLowerCase(),
    name: qualified
      .slice(dot + 1)
      .trim()
      .toUpperCase(),
    params,
    value,
    raw,
  };
}

const isBoundary = (line: VCardLine, name: string) =>
  line.name === name && line.value.trim().toUpperCase() === 'VCARD';

/** The cards of a text, each with its lines; lines outside a card are left out. */
export function readVCardText(text: string, decode: CharsetDecoder): VCard[] {
  const cards: VCard[] = [];
  let current: VCard | null = null;
  for (const raw of logicalLines(text)) {
    const line = readVCardLine(raw, decode);
    if (line && isBoundary(line, 'BEGIN')) {
      current = { version: '', lines: [], rawLines: [raw], ended: false };
      cards.push(current);
      continue;
    }
    if (!current) continue;
    current.rawLines.push(raw);
    if (!line) continue;
    if (isBoundary(line, 'END')) {
      current.ended = true;
      current = null;
      continue;
    }
    if (line.name === 'VERSION') current.version = line.value.trim();
    current.lines.push(line);
  }
  return cards;
}

/** Escapes decoded: \n to a line break, \\ \, \; to the character, other escapes kept. */
export function unescapeVCardText(text: string): string {
  return text.replace(/\\([nN\\,;])/g, (_, c: string) => (c === 'n' || c === 'N' ? '\n' : c));
}

/** Splits at a separator not escaped by a backslash, each part unescaped. */
export function splitEscaped(text: string, separator: string): string[] {
  const parts: string[] = [];
  let current = '';
  for (let i = 0; i < text.length; i++) {
    const c = text[i]!;
    if (c === '\\' && i + 1 < text.length) {
      current += c + text[i + 1];
      i++;
    } else if (c === separator) {
      parts.push(current);
      current = '';
    } else current += c;
  }
  parts.push(current);
  return parts.map(unescapeVCardText);
}

/**
 * The TYPE parameter of an EMAIL or TEL line for a label: upper case, quoted
 * when it holds what would end it (a label read from another card may be
 * "cell:+33 6 …;x"), OTHER for a blank one.
 */
export function typeParameter(label: string): string {
  const word = label
    .replace(/["\r\n]/g, '')
    .trim()
    .toUpperCase();
  return `;TYPE=${word === '' ? 'OTHER' : paramValue(word)}`;
}
