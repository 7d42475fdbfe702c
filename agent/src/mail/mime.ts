// Kept apart from the page's MIME module: the agent reads raw messages from servers as bytes for its cache and search; the page builds read receipts and reads message files (.eml, .mbox).
import { canonicalBase64Size } from '@voldrane/contract/base64';
import { decodeCharset, decodeHeaderBytes } from './charsets.ts';

/**
 * The agent's own MIME reader. It works on the message's bytes: a raw
 * message is never decoded as a whole, only its header lines and text parts,
 * each with its own charset.
 */

export type Headers = Map<string, string>;

export interface MimeAttachment {
  filename: string;
  mimeType: string;
  size: number;
  /** Encoded from the message's bytes at each reading: read it once. */
  contentBase64: string;
  contentId?: string;
}

export interface ParsedMessage {
  text: string | null;
  html: string | null;
  attachments: MimeAttachment[];
  /** Parts past the reading limit: counted, not read. */
  partsNotRead?: number;
}

export interface HeaderValue {
  value: string;
  params: Record<string, string>;
}

const MAX_DEPTH = 64;

function asBytes(source: Uint8Array | string): Buffer {
  return typeof source === 'string'
    ? Buffer.from(source, 'utf8')
    : Buffer.from(source.buffer, source.byteOffset, source.byteLength);
}

/** A header field's first line: a name of printable characters, blanks, then a colon. */
function isFieldLine(line: Uint8Array): boolean {
  let i = 0;
  while (i < line.length && line[i]! > 0x20 && line[i]! < 0x7f && line[i] !== 0x3a) i++;
  if (i === 0) return false;
  while (i < line.length && (line[i] === 0x20 || line[i] === 0x09)) i++;
  return line[i] === 0x3a;
}

/**
 * Splits a message or part into its header block and its body. The block
 * ends at the first empty line, or at the first line that is neither a field
 * nor a field's continuation: that line is the body's first, as mature readers
 * take it (a message with no header at all is all body).
 */
export function splitHeaderBlock(source: Uint8Array | string): { header: Buffer; body: Buffer } {
  const bytes = asBytes(source);
  let lineStart = 0;
  while (lineStart < bytes.length) {
    const newline = bytes.indexOf(0x0a, lineStart);
    const end = newline < 0 ? bytes.length : newline;
    const line = bytes.subarray(
      lineStart,
      end > lineStart && bytes[end - 1] === 0x0d ? end - 1 : end,
    );
    if (line.length === 0) {
      return {
        header: bytes.subarray(0, lineStart),
        body: bytes.subarray(Math.min(end + 1, bytes.length)),
      };
    }
    const continues = lineStart > 0 && (line[0] === 0x20 || line[0] === 0x09);
    if (!continues && !isFieldLine(line)) {
      return { header: bytes.subarray(0, lineStart), body: bytes.subarray(lineStart) };
    }
    if (newline < 0) break;
    lineStart = newline + 1;
  }
  return { header: bytes, body: Buffer.alloc(0) };
}

/** The charset the header block declares for the message, read without decoding the block. */
function declaredCharset(header: Uint8Array): string | undefined {
  const text = Buffer.from(header.buffer, header.byteOffset, header.byteLength).toString('latin1');
  const type = /^content-type:[ \t]*((?:.*)(?:\r?\n[ \t].*)*)/im.exec(text)?.[1];
  return type ? parseHeaderValue(type.replace(/\r?\n/g, '')).params.charset : undefined;
}

/** Header bytes as text, line by line, so that one raw 8-bit field does not change the others. */
function headerText(header: Uint8Array): string {
  const bytes = Buffer.from(header.buffer, header.byteOffset, header.byteLength);
  if (!bytes.some((b) => b >= 0x80)) return bytes.toString('latin1');
  const charset = declaredCharset(bytes);
  const lines: string[] = [];
  let start = 0;
  for (let i = 0; i <= bytes.length; i++) {
    if (i < bytes.length && bytes[i] !== 0x0a) continue;
    lines.push(decodeHeaderBytes(bytes.subarray(start, i), charset));
    start = i + 1;
  }
  return lines.join('\n');
}

/** Header fields in order, unfolded, names in lower case. */
export function headerFields(header: Uint8Array | string): [name: string, value: string][] {
  const text = typeof header === 'string' ? header : headerText(header);
  const unfolded = text.replace(/\r?\n(?=[ \t])/g, '');
  const fields: [string, string][] = [];
  for (const line of unfolded.split(/\r?\n/)) {
    const colon = line.indexOf(':');
    if (colon <= 0) continue;
    fields.push([line.slice(0, colon).trim().toLowerCase(), line.slice(colon + 1).trim()]);
  }
  return fields;
}

/**
 * A message's header block read once: its fields in order, their map (the
 * last occurrence of a name wins) and the body after the block. Every reading
 * of one message shares it rather than splitting and decoding the block again.
 */
export interface HeaderBlock {
  fields: [name: string, value: string][];
  headers: Headers;
  body: Buffer;
}

export function readHeaderBlock(source: Uint8Array | string): HeaderBlock {
  const { header, body } = splitHeaderBlock(source);
  const fields = headerFields(header);
  return { fields, headers: new Map(fields), body };
}

/** The header map of a message; the last occurrence of a name wins. */
export function readHeaders(source: Uint8Array | string): Headers {
  return readHeaderBlock(source).headers;
}

/** "type; a=b; c="d"" → the type and its parameters (names lower-cased, quotes removed). */
export function parseHeaderValue(raw: string | undefined): HeaderValue {
  if (!raw) return { value: '', params: {} };
  const pieces: string[] = [];
  let current = '';
  let quoted = false;
  for (let i = 0; i < raw.length; i++) {
    const c = raw[i]!;
    if (c === '"') quoted = !quoted;
    if (c === '\\' && quoted && i + 1 < raw.length) {
      current += c + raw[++i];
      continue;
    }
    if (c === ';' && !quoted) {
      pieces.push(current);
      current = '';
    } else current += c;
  }
  pieces.push(current);
  const params: Record<string, string> = {};
  for (const piece of pieces.slice(1)) {
    const eq = piece.indexOf('=');
    if (eq <= 0) continue;
    const name = piece.slice(0, eq).trim().toLowerCase();
    let value = piece.slice(eq + 1).trim();
    if (value.length >= 2 && value.startsWith('"') && value.endsWith('"')) {
      value = value.slice(1, -1).replace(/\\(.)/g, '$1');
    }
    params[name] = value;
  }
  return { value: pieces[0]!.trim().toLowerCase(), params };
}

const B64 = new Uint8Array(256).fill(255);
'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/'
  .split('')
  .forEach((c, i) => (B64[c.charCodeAt(0)] = i));

/** Base64 that ignores anything outside its alphabet and stops at "=". */
export function decodeBase64Loose(input: Uint8Array): Buffer {
  const out = Buffer.alloc(Math.floor((input.length * 3) / 4) + 3);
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

function hex(c: number): number {
  if (c >= 0x30 && c <= 0x39) return c - 0x30;
  if (c >= 0x41 && c <= 0x46) return c - 0x37;
  if (c >= 0x61 && c <= 0x66) return c - 0x57;
  return -1;
}

/** Quoted-printable: soft line breaks removed, "=XX" decoded, anything else kept. */
export function decodeQuotedPrintable(input: Uint8Array): Buffer {
  const out = Buffer.alloc(input.length);
  let n = 0;
  for (let i = 0; i < input.length; i++) {
    const c = input[i]!;
    if (c === 0x3d) {
      if (input[i + 1] === 0x0a) {
        i += 1;
        continue;
      }
      if (input[i + 1] === 0x0d && input[i + 2] === 0x0a) {
        i += 2;
        continue;
      }
      const hi = hex(input[i + 1] ?? 0);
      const lo = hex(input[i + 2] ?? 0);
      if (hi >= 0 && lo >= 0) {
        out[n++] = (hi << 4) | lo;
        i += 2;
        continue;
      }
    }
    out[n++] = c;
  }
  return out.subarray(0, n);
}

export function decodeTransfer(body: Uint8Array, encoding: string | undefined): Buffer {
  switch ((encoding ?? '').trim().toLowerCase()) {
    case 'base64':
      return decodeBase64Loose(body);
    case 'quoted-printable':
      return decodeQuotedPrintable(body);
    default:
      return Buffer.from(body.buffer, body.byteOffset, body.byteLength);
  }
}

const ENCODED_WORD = /=\?([^?*\s]+)(?:\*[^?\s]*)?\?([bBqQ])\?([^?\s]*)\?=/g;

function encodedWordBytes(encoding: string, text: string): Buffer {
  if (encoding.toUpperCase() === 'B') return decodeBase64Loose(Buffer.from(text, 'latin1'));
  return decodeQuotedPrintable(Buffer.from(text.replace(/_/g, ' '), 'latin1'));
}

/** RFC 2047 words; neighbours of one charset separated only by blanks are decoded together. */
export function decodeEncodedWords(value: string): string {
  const matches = [...value.matchAll(ENCODED_WORD)];
  if (!matches.length) return value;
  let out = '';
  let last = 0;
  let pending: { charset: string; bytes: Buffer[] } | undefined;
  const flush = () => {
    if (pending) out += decodeCharset(Buffer.concat(pending.bytes), pending.charset);
    pending = undefined;
  };
  for (const m of matches) {
    const between = value.slice(last, m.index);
    // Blanks between two encoded words are not part of the text.
    const joins = last > 0 && /^[ \t\r\n]*$/.test(between);
    const charset = m[1]!.toLowerCase();
    const bytes = encodedWordBytes(m[2]!, m[3]!);
    if (joins && pending?.charset === charset) {
      pending.bytes.push(bytes);
    } else {
      flush();
      if (!joins) out += between;
      pending = { charset, bytes: [bytes] };
    }
    last = m.index + m[0].length;
  }
  flush();
  return out + value.slice(last);
}

/** A file name parameter: RFC 2231 continuations, then the extended form, then the plain one. */
export function parameterText(params: Record<string, string>, name: string): string | undefined {
  const parts: { index: number; encoded: boolean; value: string }[] = [];
  for (const [key, value] of Object.entries(params)) {
    const m = new RegExp(`^${name}\\*(\\d+)(\\*?)$`).exec(key);
    if (m) parts.push({ index: Number(m[1]), encoded: m[2] === '*', value });
  }
  if (parts.length) {
    parts.sort((a, b) => a.index - b.index);
    let charset = 'utf-8';
    const bytes: Buffer[] = [];
    for (const part of parts) {
      let value = part.value;
      if (part.encoded && part.index === 0) {
        const m = /^([^']*)'[^']*'(.*)$/.exec(value);
        if (m) {
          charset = m[1] || charset;
          value = m[2]!;
        }
      }
      bytes.push(part.encoded ? percentBytes(value) : Buffer.from(value, 'utf8'));
    }
    return decodeCharset(Buffer.concat(bytes), charset);
  }
  const extended = params[`${name}*`];
  if (extended !== undefined) {
    const m = /^([^']*)'[^']*'(.*)$/.exec(extended);
    if (m) return decodeCharset(percentBytes(m[2]!), m[1] || 'utf-8');
    return extended;
  }
  const plain = params[name];
  return plain === undefined ? undefined : decodeEncodedWords(plain);
}

function percentBytes(text: string): Buffer {
  const out: number[] = [];
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 0x25) {
      const hi = hex(text.charCodeAt(i + 1));
      const lo = hex(text.charCodeAt(i + 2));
      if (hi >= 0 && lo >= 0) {
        out.push((hi << 4) | lo);
        i += 2;
        continue;
      }
    }
    for (const b of Buffer.from(text[i]!, 'utf8')) out.push(b);
  }
  return Buffer.from(out);
}

/** format=flowed: soft-broken lines joined, quote markers rewritten. */
export function unwrapFlowed(text: string, delSp: boolean): string {
  const lines = text.split(/\r?\n/);
  const out: string[] = [];
  let current: { depth: number; text: string } | null = null;
  for (const raw of lines) {
    const m = /^(>*)/.exec(raw)!;
    const depth = m[1]!.length;
    let line = raw.slice(depth);
    if (depth > 0 && line.startsWith(' ')) line = line.slice(1);
    else if (depth === 0 && line.startsWith(' ')) line = line.slice(1);
    const soft = line.endsWith(' ') && line !== '-- ';
    if (current && current.depth === depth) {
      current.text += line;
    } else {
      if (current) out.push(render(current));
      current = { depth, text: line };
    }
    if (soft) {
      if (delSp) current.text = current.text.slice(0, -1);
    } else {
      out.push(render(current));
      current = null;
    }
  }
  if (current) out.push(render(current));
  return out.join('\n');

  function render(l: { depth: number; text: string }): string {
    return l.depth ? `${'>'.repeat(l.depth)} ${l.text}` : l.text;
  }
}

interface Part {
  headers: Headers;
  body: Buffer;
  /** The content type read with its defaults (see `contentTypeOf`). */
  type: HeaderValue;
}

/**
 * A part's content type with the defaults of RFC 2045 and 2046: text/plain,
 * or message/rfc822 inside a digest, when the field is missing or names no
 * subtype ("text" alone reads as text/plain); its parameters are kept.
 */
export function contentTypeOf(headers: Headers, fallback = 'text/plain'): HeaderValue {
  const type = parseHeaderValue(headers.get('content-type'));
  if (/^[^\s/]+\/[^\s/]+$/.test(type.value)) return type;
  return { value: type.value === 'text' ? 'text/plain' : fallback, params: type.params };
}

const isBlank = (bytes: Uint8Array) =>
  bytes.every((b) => b === 0x20 || b === 0x09 || b === 0x0d || b === 0x0a);

function splitMultipart(body: Buffer, boundary: string): Buffer[] {
  const parts: Buffer[] = [];
  const delimiter = Buffer.from(`--${boundary}`);
  let start = -1;
  let lineStart = 0;
  for (let i = 0; i <= body.length; i++) {
    // From line to line by the native search: a part of tens of MiB is crossed at memory speed.
    i = body.indexOf(0x0a, i);
    if (i < 0) i = body.length;
    // Only a line that starts with "--" can be a boundary.
    if (body[lineStart] !== 0x2d || body[lineStart + 1] !== 0x2d) {
      lineStart = i + 1;
      continue;
    }
    let line = body.subarray(lineStart, i);
    if (line.length && line[line.length - 1] === 0x0d) line = line.subarray(0, -1);
    if (line.subarray(0, delimiter.length).equals(delimiter)) {
      const rest = line.subarray(delimiter.length).toString('latin1');
      const closing = rest.startsWith('--');
      if (closing || rest.trim() === '') {
        if (start >= 0) {
          // The line break before a boundary belongs to the boundary.
          let end = lineStart;
          if (end > start && body[end - 1] === 0x0a) end--;
          if (end > start && body[end - 1] === 0x0d) end--;
          parts.push(body.subarray(start, end));
        }
        if (closing) return parts;
        start = i + 1;
      }
    }
    lineStart = i + 1;
  }
  if (start >= 0 && start < body.length) parts.push(body.subarray(start));
  return parts;
}

/*
 * How many leaf parts of one message are read. A message of a hundred
 * thousand tiny parts would otherwise cost seconds of reading and as many
 * attachment entries; past the limit, parts are only counted.
 */
export const MAX_PARTS = 2000;

interface Leaves {
  parts: Part[];
  notRead: number;
}

function leafParts(part: Part, depth: number, out: Leaves): void {
  const { type } = part;
  if (!type.value.startsWith('multipart/') || depth >= MAX_DEPTH) {
    if (out.parts.length >= MAX_PARTS) out.notRead++;
    else out.parts.push(part);
    return;
  }
  const boundary = parameterText(type.params, 'boundary');
  const children = boundary ? splitMultipart(part.body, boundary) : [];
  if (children.length === 0) {
    // A boundary missing or never met: what the part holds is read as its text.
    if (!isBlank(part.body))
      leafParts({ ...part, type: { value: 'text/plain', params: type.params } }, depth, out);
    return;
  }
  const fallback = type.value === 'multipart/digest' ? 'message/rfc822' : 'text/plain';
  for (const child of children) {
    // Delimiters one after the other enclose nothing to show.
    if (isBlank(child)) continue;
    if (out.parts.length >= MAX_PARTS) {
      out.notRead++;
      continue;
    }
    const { header, body } = splitHeaderBlock(child);
    const headers: Headers = new Map(headerFields(header));
    const childType = contentTypeOf(headers, fallback);
    // A digest entry written as a message, with no header of its own, is that whole message.
    const whole =
      !headers.has('content-type') && fallback === 'message/rfc822' && header.length > 0;
    leafParts({ headers, body: whole ? child : body, type: childType }, depth + 1, out);
  }
}

/** A base64 body without its line breaks: the bytes once, then the text. */
function unwrappedBase64(body: Uint8Array): string {
  const out = Buffer.allocUnsafe(body.length);
  let n = 0;
  for (let i = 0; i < body.length; i++) {
    const c = body[i]!;
    if (c !== 0x0d && c !== 0x0a && c !== 0x09 && c !== 0x20) out[n++] = c;
  }
  return out.toString('latin1', 0, n);
}

function hasName(part: Part): boolean {
  const disposition = parseHeaderValue(part.headers.get('content-disposition'));
  return (
    parameterText(disposition.params, 'filename') !== undefined ||
    parameterText(part.type.params, 'name') !== undefined
  );
}

function attachmentOf(part: Part, index: number): MimeAttachment {
  const { type } = part;
  const disposition = parseHeaderValue(part.headers.get('content-disposition'));
  const encoding = (part.headers.get('content-transfer-encoding') ?? '').trim().toLowerCase();
  const filename =
    parameterText(disposition.params, 'filename') ??
    parameterText(type.params, 'name') ??
    `piece-jointe-${index}`;
  // The content stays in the message's own bytes and is encoded when asked
  // for: opening a message lists its attachments, and holding each one again
  // as text would multiply a large message's memory for nothing.
  const body = part.body;
  const canonical = encoding === 'base64' ? canonicalBase64Size(body, true) : null;
  const attachment: MimeAttachment = {
    filename,
    mimeType: type.value,
    size: canonical ?? decodeTransfer(body, encoding).length,
    get contentBase64() {
      return canonical !== null
        ? unwrappedBase64(body)
        : decodeTransfer(body, encoding).toString('base64');
    },
  };
  const cid = part.headers.get('content-id')?.trim().replace(/^<|>$/g, '');
  if (cid) attachment.contentId = cid;
  return attachment;
}

/** Text, HTML and attachments of a message, from its bytes. */
export function parseMessage(source: Uint8Array | string): ParsedMessage {
  return parseHeaderBlock(readHeaderBlock(source));
}

/** Text, HTML and attachments of a message whose header block is already read. */
export function parseHeaderBlock(block: HeaderBlock): ParsedMessage {
  const read: Leaves = { parts: [], notRead: 0 };
  const type = contentTypeOf(block.headers);
  leafParts({ headers: block.headers, body: block.body, type }, 0, read);
  const leaves = read.parts;
  let text: string | null = null;
  let html: string | null = null;
  const attachments: MimeAttachment[] = [];
  for (const part of leaves) {
    const { type } = part;
    const mimeType = type.value;
    const disposition = parseHeaderValue(part.headers.get('content-disposition'));
    const isAttachment = disposition.value === 'attachment';
    const decode = () =>
      decodeCharset(
        decodeTransfer(part.body, part.headers.get('content-transfer-encoding')),
        type.params.charset,
      );
    if (!isAttachment && mimeType === 'text/plain' && text === null) {
      text = decode();
      if ((type.params.format ?? '').toLowerCase() === 'flowed') {
        text = unwrapFlowed(text, (type.params.delsp ?? '').toLowerCase() === 'yes');
      }
    } else if (!isAttachment && mimeType === 'text/html' && html === null) {
      html = decode();
    } else if (part.body.length > 0 || hasName(part)) {
      // A part with neither content nor name is no file a user could want.
      attachments.push(attachmentOf(part, attachments.length + 1));
    }
  }
  return read.notRead
    ? { text, html, attachments, partsNotRead: read.notRead }
    : { text, html, attachments };
}

const IMAGE_TYPES = new Set(['image/png', 'image/jpeg', 'image/gif', 'image/webp']);
const INLINE_BUDGET = 10 * 1024 * 1024;

/** Replaces "cid:" image sources with data addresses, within a 10 MiB budget of images. */
export function resolveInlineImages(html: string, attachments: MimeAttachment[]): string {
  const byId = new Map<string, MimeAttachment>();
  for (const a of attachments) {
    if (a.contentId && IMAGE_TYPES.has(a.mimeType) && !byId.has(a.contentId))
      byId.set(a.contentId, a);
  }
  const used = new Set<string>();
  let spent = 0;
  return html.replace(
    /(\bsrc\s*=\s*)(["']?)cid:([^"'\s>]+)\2/gi,
    (whole, attr: string, quote: string, ref: string) => {
      let id: string;
      try {
        id = decodeURIComponent(ref);
      } catch {
        id = ref;
      }
      const image = byId.get(id);
      if (!image) return whole;
      if (!used.has(id)) {
        if (spent + image.size > INLINE_BUDGET) return whole;
        spent += image.size;
        used.add(id);
      }
      const q = quote || '"';
      return `${attr}${q}data:${image.mimeType};base64,${image.contentBase64}${q}`;
    },
  );
}
