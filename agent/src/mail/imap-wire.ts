import type { FetchMessageObject, MessageEnvelopeObject, MessageStructureObject } from 'imapflow';
import { imapLibraryTools } from './imap-library-tools.ts';
import { readPlainEnvelope } from './wire-envelope.ts';
import { readPlainStructure } from './wire-structure.ts';
import { MAX_ANSWER_BYTES, MAX_LINE_BYTES, MAX_LITERAL_BYTES } from './imap-limits.ts';
import type { WireAtom, WireLiteral, WireString, WireValue } from './wire-values.ts';

// The server's answers read straight from the bytes, for the bulk reads of a
// first synchronisation: the IMAP library spends most of its time per answer
// on work a bulk read has no use for. Values keep the library's node shape so
// that its own envelope and structure readers decode them exactly as it does.

/** An answer this reader does not understand: the caller reads it again another way. */
export class WireFormatError extends Error {
  override name = 'WireFormatError';
}

const CR = 13;
const LF = 10;
const SP = 32;
const QUOTE = 34;
const BACKSLASH = 92;
const OPEN = 40;
const CLOSE = 41;
const BRACE = 123;
const CLOSE_BRACE = 125;
const TILDE = 126;
const BRACKET = 91;
const CLOSE_BRACKET = 93;
const ANGLE = 60;
const CLOSE_ANGLE = 62;

/*
 * Text of a byte range through the buffer's own slicing, as `toString` does
 * once it has looked up the encoding by name: that look-up and its checks
 * cost more than the slicing of the short strings an answer is made of.
 */
type Slicing = {
  latin1Slice(start: number, end: number): string;
  utf8Slice(start: number, end: number): string;
};
const latin1 = (buf: Buffer, start: number, end: number): string =>
  (buf as unknown as Slicing).latin1Slice(start, end);
const utf8 = (buf: Buffer, start: number, end: number): string =>
  (buf as unknown as Slicing).utf8Slice(start, end);

/** Bytes that end an atom: always (1), or inside a section only (2). */
const ATOM_END = new Uint8Array(256);
for (let c = 0; c < 256; c++) if (c < SP || c > TILDE) ATOM_END[c] = 1;
for (const c of [SP, OPEN, CLOSE, BRACKET, CR, LF, QUOTE, BRACE]) ATOM_END[c] = 1;
ATOM_END[CLOSE_BRACKET] = 2;

/** The size of the literal announced at the end of a line (`{n}`, `{n+}`, `~{n}`), or -1. */
function literalAtEnd(buf: Buffer, lineEnd: number): number {
  let i = lineEnd - 1;
  if (buf[i] !== CLOSE_BRACE) return -1;
  i--;
  if (buf[i] === 43 /* + */) i--;
  let size = 0;
  let digits = 0;
  for (; i >= 0 && buf[i]! >= 48 && buf[i]! <= 57; i--, digits++) {
    size += (buf[i]! - 48) * 10 ** digits;
  }
  if (!digits || buf[i] !== BRACE) return -1;
  if (size > MAX_LITERAL_BYTES || digits > 12) throw new WireFormatError('literal too large');
  return size;
}

function literalOf(tail: Buffer): number {
  return literalAtEnd(tail, tail.length);
}

/**
 * Cuts the server's byte stream into whole answers, each with its literals
 * inline. Pieces are kept as they come and each byte is looked at once: an
 * answer is joined only when it is complete, so its cost grows with its size
 * alone, whatever the number of pieces or literals.
 */
export class ResponseFramer {
  /** Pieces received and not yet handed out, the first one from `#offset` on. */
  #parts: Buffer[] = [];
  #offset = 0;
  #length = 0;
  /** Bytes of the current answer known to hold no line end of its own (lines before literals, literals). */
  #scanned = 0;
  /** Where the search for a line end goes on: the piece and the answer's byte it starts at. */
  #part = 0;
  #partStart = 0;

  /** Bytes received that do not yet make a whole answer. */
  get held(): number {
    return this.#length;
  }

  push(chunk: Buffer): Buffer[] {
    if (!chunk.length) return [];
    this.#parts.push(chunk);
    this.#length += chunk.length;
    const out: Buffer[] = [];
    for (;;) {
      if (this.#length <= this.#scanned) break;
      const lf = this.#lineEnd();
      if (lf < 0) {
        if (this.#length - this.#scanned > MAX_LINE_BYTES)
          throw new WireFormatError('line too long');
        break;
      }
      const size = lf > 0 && this.#byte(lf - 1) === CR ? literalOf(this.#tail(lf - 1)) : -1;
      if (size >= 0) {
        this.#scanned = lf + 1 + size;
        if (this.#scanned > MAX_ANSWER_BYTES) throw new WireFormatError('answer too large');
        continue;
      }
      out.push(this.#take(lf + 1));
    }
    return out;
  }

  /** The first line end at or after `#scanned`, as a byte of the answer; -1 when none came yet. */
  #lineEnd(): number {
    while (this.#part < this.#parts.length) {
      const part = this.#parts[this.#part]!;
      const base = this.#part === 0 ? this.#offset : 0;
      const end = this.#partStart + part.length - base;
      if (this.#scanned < end) {
        const at = part.indexOf(LF, base + this.#scanned - this.#partStart);
        if (at >= 0) return this.#partStart + at - base;
        this.#scanned = end;
      }
      this.#partStart = end;
      this.#part++;
    }
    return -1;
  }

  /** The byte at `at` of the answer, at or before where the search for a line end stands. */
  #byte(at: number): number {
    let i = this.#part;
    let start = this.#partStart;
    while (at < start) {
      i--;
      start -= this.#parts[i]!.length - (i === 0 ? this.#offset : 0);
    }
    return this.#parts[i]![(i === 0 ? this.#offset : 0) + at - start]!;
  }

  /** The last bytes before `end`: enough for a literal's announcement (`~{n+}`, n of up to twelve digits) and more. */
  #tail(end: number): Buffer {
    const from = Math.max(0, end - 20);
    const bytes = Buffer.alloc(end - from);
    for (let i = from; i < end; i++) bytes[i - from] = this.#byte(i);
    return bytes;
  }

  /** Hands out the answer's first `size` bytes, joined once, and starts the next answer after them. */
  #take(size: number): Buffer {
    const pieces: Buffer[] = [];
    let left = size;
    let used = 0;
    let offset = this.#offset;
    while (left > 0) {
      const part = this.#parts[used]!;
      const available = part.length - offset;
      if (available > left) {
        pieces.push(part.subarray(offset, offset + left));
        offset += left;
        break;
      }
      pieces.push(offset ? part.subarray(offset) : part);
      left -= available;
      offset = 0;
      used++;
    }
    // One cut of the list, however many pieces the answer spanned.
    this.#parts.splice(0, used);
    this.#offset = offset;
    this.#length -= size;
    this.#scanned = 0;
    this.#part = 0;
    this.#partStart = 0;
    return pieces.length === 1 ? pieces[0]! : Buffer.concat(pieces, size);
  }
}

/** One answer read as a value list; throws `WireFormatError` on anything malformed. */
class ValueReader {
  readonly buf: Buffer;
  pos: number;
  constructor(buf: Buffer, pos: number) {
    this.buf = buf;
    this.pos = pos;
  }

  fail(what: string): never {
    throw new WireFormatError(`${what} at ${this.pos}`);
  }

  value(inSection: boolean): WireValue {
    const c = this.buf[this.pos];
    if (c === OPEN) return this.list(CLOSE, false);
    if (c === QUOTE) return this.quoted();
    if (c === BRACE || (c === TILDE && this.buf[this.pos + 1] === BRACE)) return this.literal();
    return this.atom(inSection);
  }

  /** Values up to the closing byte; one space between them (none between two lists). */
  list(close: number, inSection: boolean): WireValue[] {
    this.pos++;
    const items: WireValue[] = [];
    const buf = this.buf;
    if (buf[this.pos] === close) {
      this.pos++;
      return items;
    }
    for (;;) {
      if (this.pos >= buf.length) this.fail('unclosed list');
      const item = this.value(inSection);
      items.push(item);
      const c = buf[this.pos];
      if (c === close) {
        this.pos++;
        return items;
      }
      // The parts of a multipart structure follow one another with no space.
      if (c === OPEN && Array.isArray(item)) continue;
      if (c !== SP) this.fail('expected a space');
      this.pos++;
    }
  }

  quoted(): WireString {
    const buf = this.buf;
    const start = ++this.pos;
    let escaped = false;
    let i = start;
    for (; i < buf.length; i++) {
      const c = buf[i];
      if (c === QUOTE) break;
      if (c === BACKSLASH) {
        escaped = true;
        i++;
      } else if (c === CR || c === LF) {
        this.fail('line end in a quoted string');
      }
    }
    if (i >= buf.length) this.fail('unclosed quoted string');
    this.pos = i + 1;
    if (!escaped) return { type: 'STRING', value: utf8(buf, start, i) };
    const bytes: number[] = [];
    for (let j = start; j < i; j++) {
      const c = buf[j]!;
      if (c === BACKSLASH) {
        const next = buf[++j]!;
        // Only a quote or a backslash may be escaped.
        if (next !== QUOTE && next !== BACKSLASH) this.fail('bad escape');
        bytes.push(next);
      } else {
        bytes.push(c);
      }
    }
    return { type: 'STRING', value: Buffer.from(bytes).toString('utf8') };
  }

  literal(): WireLiteral {
    const buf = this.buf;
    if (buf[this.pos] === TILDE) this.pos++;
    const close = buf.indexOf(CLOSE_BRACE, this.pos);
    if (close < 0) this.fail('unclosed literal size');
    const digits = buf.toString('latin1', this.pos + 1, close).replace(/\+$/, '');
    if (!/^\d{1,12}$/.test(digits)) this.fail('bad literal size');
    const size = Number(digits);
    if (buf[close + 1] !== CR || buf[close + 2] !== LF) this.fail('no line end after literal size');
    const start = close + 3;
    if (start + size > buf.length) this.fail('literal past the end');
    this.pos = start + size;
    return { type: 'LITERAL', value: buf.subarray(start, start + size) };
  }

  atom(inSection: boolean): WireValue {
    const buf = this.buf;
    const start = this.pos;
    let i = start;
    for (; i < buf.length; i++) {
      const end = ATOM_END[buf[i]!];
      if (end === 1 || (end === 2 && inSection)) break;
    }
    if (i === start) this.fail('empty atom');
    this.pos = i;
    // NIL in any case, told from its bytes: most atoms of an envelope are NIL.
    if (
      i - start === 3 &&
      (buf[start]! | 0x20) === 110 &&
      (buf[start + 1]! | 0x20) === 105 &&
      (buf[start + 2]! | 0x20) === 108 &&
      buf[i] !== BRACKET
    )
      return null;
    const value = latin1(buf, start, i);
    if (buf[i] === BRACKET) {
      const node: WireAtom = { type: 'ATOM', value, section: this.list(CLOSE_BRACKET, true) };
      if (buf[this.pos] === ANGLE) {
        const end = buf.indexOf(CLOSE_ANGLE, this.pos);
        const text = end < 0 ? '' : buf.toString('latin1', this.pos + 1, end);
        if (!/^\d{1,12}(\.\d{1,12})?$/.test(text)) this.fail('bad partial');
        node.partial = text.split('.').map(Number);
        this.pos = end + 1;
      }
      return node;
    }
    return { type: 'ATOM', value };
  }
}

/**
 * The data of an untagged FETCH answer (`* n FETCH (...)`): its sequence
 * number and item list; null when the answer is another one.
 */
export function readFetchAnswer(answer: Buffer): { seq: number; items: WireValue[] } | null {
  const head = /^\* (\d{1,10}) FETCH \(/i.exec(latin1(answer, 0, Math.min(24, answer.length)));
  if (!head) return null;
  const reader = new ValueReader(answer, head[0].length - 1);
  const items = reader.list(CLOSE, false);
  if (answer.length - reader.pos !== 2 || answer[reader.pos] !== CR)
    throw new WireFormatError('bytes after the item list');
  if (items.length % 2) throw new WireFormatError('odd item list');
  return { seq: Number(head[1]), items };
}

function text(value: WireValue): string | undefined {
  if (value === null || Array.isArray(value)) return undefined;
  return typeof value.value === 'string' ? value.value : value.value.toString();
}

function number(value: WireValue): number | undefined {
  const t = text(value);
  return t !== undefined && /^\d{1,15}$/.test(t) ? Number(t) : undefined;
}

function strings(value: WireValue): string[] {
  if (!Array.isArray(value)) return [];
  return value.map(text).filter((t): t is string => typeof t === 'string');
}

/**
 * A FETCH answer's items as the library's message record, for the items a
 * bulk read asks for: UID, FLAGS, RFC822.SIZE, INTERNALDATE, ENVELOPE,
 * BODYSTRUCTURE, header fields and partial body parts. Null without a UID.
 */
export function fetchRecord(seq: number, items: WireValue[]): FetchMessageObject | null {
  const m: Partial<FetchMessageObject> & { seq: number } = { seq };
  for (let i = 0; i < items.length; i += 2) {
    const item = items[i] ?? null;
    const value = items[i + 1] ?? null;
    if (item === null || Array.isArray(item) || item.type !== 'ATOM')
      throw new WireFormatError('item name expected');
    const key: WireAtom = item;
    const name = key.value.toUpperCase();
    if (key.section) {
      if (name !== 'BODY' && name !== 'BINARY') continue;
      const first = key.section[0];
      const part = (text(first ?? null) ?? '').toLowerCase().replace(/\.fields.*$/, '');
      const bytes =
        value !== null && !Array.isArray(value) && value.type === 'LITERAL'
          ? value.value
          : undefined;
      if (!key.section.length) m.source = bytes!;
      else if (part === 'header') m.headers = bytes!;
      else (m.bodyParts ??= new Map()).set(part, bytes!);
      continue;
    }
    switch (name) {
      case 'UID':
        m.uid = number(value)!;
        break;
      case 'FLAGS':
        m.flags = new Set(strings(value));
        break;
      case 'RFC822.SIZE':
        m.size = number(value) ?? 0;
        break;
      case 'INTERNALDATE': {
        const t = text(value);
        if (t === undefined) break;
        const date = new Date(t);
        m.internalDate = Number.isNaN(date.getTime()) ? t : date;
        break;
      }
      case 'ENVELOPE':
        if (Array.isArray(value))
          m.envelope = readPlainEnvelope(value) ?? imapLibraryTools.parseEnvelope(value);
        break;
      case 'BODYSTRUCTURE':
        if (Array.isArray(value))
          m.bodyStructure = readPlainStructure(value) ?? imapLibraryTools.parseBodystructure(value);
        break;
    }
  }
  // A flag change the server tells unasked may come without its UID.
  return m.uid ? (m as FetchMessageObject) : null;
}
