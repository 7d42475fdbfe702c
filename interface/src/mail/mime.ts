// Kept apart from the agent's MIME reader: the page builds read receipts and reads message files (.eml, .mbox) it holds as text; the agent reads raw messages from servers as bytes for its cache.
// Reading and writing MIME messages: header maps, content types, transfer
// encodings, character sets, RFC 2047 words and RFC 2231 parameters.

import { base64ToBytesLenient, bytesToBase64, wrapBase64 } from '@voldrane/contract/base64';
import { bytesOfText, concatBytes, latin1FromBytes, utf8Bytes } from './bytes.ts';

export interface ParsedAttachment {
  filename: string | null;
  mimeType: string;
  size: number;
  contentBase64: string;
  contentId?: string;
}

export interface ParsedMessage {
  text: string | null;
  html: string | null;
  attachments: ParsedAttachment[];
}

export interface ContentType {
  type: string;
  parameters: Record<string, string>;
}

const MAX_MULTIPART_DEPTH = 64;

// ---------------------------------------------------------------- headers

const FIELD_LINE = /^[\x21-\x39\x3b-\x7e]+[ \t]*:/;

/**
 * Splits at the first empty line, or before the first line that is neither
 * a field nor a field's continuation, which starts the body as mature
 * readers take it (a message with no header at all is all body).
 */
export function splitHeaderBody(raw: string): { header: string; body: string } {
  let start = 0;
  while (start < raw.length) {
    const newline = raw.indexOf('\n', start);
    const end = newline < 0 ? raw.length : newline;
    const line = raw.slice(start, raw[end - 1] === '\r' && end > start ? end - 1 : end);
    if (line === '') {
      return {
        header: raw.slice(0, Math.max(0, start - (raw[start - 2] === '\r' ? 2 : 1))),
        body: raw.slice(Math.min(end + 1, raw.length)),
      };
    }
    const continues = start > 0 && (line[0] === ' ' || line[0] === '\t');
    if (!continues && !FIELD_LINE.test(line)) {
      return {
        header: raw.slice(0, Math.max(0, start - (raw[start - 2] === '\r' ? 2 : 1))),
        body: raw.slice(start),
      };
    }
    if (newline < 0) break;
    start = newline + 1;
  }
  return { header: raw, body: '' };
}

export function unfoldHeaders(block: string): string {
  return block.replace(/\r?\n[ \t]+/g, ' ');
}

/** Address fields a sender may repeat: every occurrence counts. */
const ADDRESS_FIELDS = new Set(['from', 'to', 'cc', 'bcc', 'reply-to']);

/**
 * Header map: lower-cased names, unfolded and trimmed values; repeated
 * address fields are joined into one list, any other field's later
 * occurrence wins.
 */
export function parseHeaders(block: string): Record<string, string> {
  const map: Record<string, string> = {};
  for (const line of unfoldHeaders(block).split(/\r?\n/)) {
    const colon = line.indexOf(':');
    if (colon <= 0) continue;
    const name = line.slice(0, colon).trim().toLowerCase();
    if (!name) continue;
    const value = line.slice(colon + 1).trim();
    const earlier = map[name];
    map[name] =
      ADDRESS_FIELDS.has(name) && earlier !== undefined && value !== ''
        ? earlier === ''
          ? value
          : `${earlier}, ${value}`
        : value;
  }
  return map;
}

/** Every value of a header in a raw header block, in order. */
export function headerValues(block: string, name: string): string[] {
  const wanted = name.toLowerCase();
  const out: string[] = [];
  for (const line of unfoldHeaders(block).split(/\r?\n/)) {
    const colon = line.indexOf(':');
    if (colon <= 0) continue;
    if (line.slice(0, colon).trim().toLowerCase() === wanted)
      out.push(line.slice(colon + 1).trim());
  }
  return out;
}

function splitParameters(value: string): string[] {
  const parts: string[] = [];
  let current = '';
  let quoted = false;
  for (let i = 0; i < value.length; i++) {
    const c = value[i]!;
    if (quoted && c === '\\' && i + 1 < value.length) {
      current += c + value[++i];
      continue;
    }
    if (c === '"') quoted = !quoted;
    if (c === ';' && !quoted) {
      parts.push(current);
      current = '';
    } else current += c;
  }
  parts.push(current);
  return parts;
}

function unquote(value: string): string {
  const v = value.trim();
  if (v.length >= 2 && v.startsWith('"') && v.endsWith('"')) {
    return v.slice(1, -1).replace(/\\(.)/g, '$1');
  }
  return v;
}

export function parseContentType(value: string | undefined | null): ContentType {
  const source = value && value.trim() ? value : 'text/plain; charset=us-ascii';
  const [first = '', ...rest] = splitParameters(source);
  const parameters: Record<string, string> = {};
  for (const piece of rest) {
    const eq = piece.indexOf('=');
    if (eq <= 0) continue;
    const name = piece.slice(0, eq).trim().toLowerCase();
    if (name) parameters[name] = unquote(piece.slice(eq + 1));
  }
  return { type: first.trim().toLowerCase(), parameters };
}

// ------------------------------------------------------------- decoding

export function decodeTransfer(body: string, encoding: string | undefined | null): Uint8Array {
  const enc = (encoding ?? '').trim().toLowerCase();
  if (enc === 'base64') return base64ToBytesLenient(body);
  if (enc === 'quoted-printable') return decodeQuotedPrintable(body, false);
  return bytesOfText(body);
}

function hexValue(c: number): number {
  if (c >= 0x30 && c <= 0x39) return c - 0x30;
  if (c >= 0x41 && c <= 0x46) return c - 0x37;
  if (c >= 0x61 && c <= 0x66) return c - 0x57;
  return -1;
}

function decodeQuotedPrintable(text: string, underscoreIsBlank: boolean): Uint8Array {
  const source = underscoreIsBlank ? text : text.replace(/=[ \t]*\r?\n/g, '');
  const wide = /[^\u0000-\u00ff]/.test(source);
  const out: number[] = [];
  for (let i = 0; i < source.length; i++) {
    const c = source.charCodeAt(i);
    if (c === 0x3d && i + 2 < source.length) {
      const hi = hexValue(source.charCodeAt(i + 1));
      const lo = hexValue(source.charCodeAt(i + 2));
      if (hi >= 0 && lo >= 0) {
        out.push(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    if (underscoreIsBlank && c === 0x5f) {
      out.push(0x20);
      continue;
    }
    if (c > 255 || (wide && c > 127)) {
      for (const b of utf8Bytes(source[i]!)) out.push(b);
      if (c >= 0xd800 && c <= 0xdbff) i++;
    } else out.push(c);
  }
  return Uint8Array.from(out);
}

/** UTF-8 where each malformed sequence gives its first byte as a Latin-1 character. */
export function decodeUtf8Lenient(bytes: Uint8Array): string {
  let out = '';
  let i = 0;
  const n = bytes.length;
  while (i < n) {
    const b = bytes[i]!;
    if (b < 0x80) {
      out += String.fromCharCode(b);
      i++;
      continue;
    }
    let need = 0;
    let cp = 0;
    let min = 0;
    if (b >= 0xc2 && b <= 0xdf) {
      need = 1;
      cp = b & 0x1f;
      min = 0x80;
    } else if (b >= 0xe0 && b <= 0xef) {
      need = 2;
      cp = b & 0x0f;
      min = 0x800;
    } else if (b >= 0xf0 && b <= 0xf4) {
      need = 3;
      cp = b & 0x07;
      min = 0x10000;
    }
    let ok = need > 0 && i + need < n;
    if (ok) {
      for (let k = 1; k <= need; k++) {
        const c = bytes[i + k];
        if (c === undefined || (c & 0xc0) !== 0x80) {
          ok = false;
          break;
        }
        cp = (cp << 6) | (c & 0x3f);
      }
    }
    if (ok && (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))) ok = false;
    if (!ok) {
      out += String.fromCharCode(b);
      i++;
      continue;
    }
    out += String.fromCodePoint(cp);
    i += need + 1;
  }
  return out;
}

export function decodeBytes(bytes: Uint8Array, charset: string | undefined | null): string {
  const label = (charset ?? '').trim().toLowerCase();
  if (
    !label ||
    label === 'us-ascii' ||
    label === 'ascii' ||
    label === 'utf-8' ||
    label === 'utf8'
  ) {
    return decodeUtf8Lenient(bytes);
  }
  // The Encoding Standard reads "iso-8859-1" as windows-1252; mail means the real Latin-1.
  if (label === 'iso-8859-1' || label === 'latin1') return latin1FromBytes(bytes);
  try {
    const decoder = new TextDecoder(label);
    if (decoder.encoding === 'replacement') return decodeUtf8Lenient(bytes);
    return decoder.decode(bytes);
  } catch {
    return decodeUtf8Lenient(bytes);
  }
}

// ------------------------------------------------------ encoded words

const ENCODED_WORD = /=\?([^?\s]+)\?([bBqQ])\?([^?]*)\?=/g;

export function decodeHeaderWords(text: string): string {
  if (!text.includes('=?')) return text;
  let out = '';
  let last = 0;
  let pending: { charset: string; bytes: Uint8Array[] } | null = null;
  const flush = () => {
    if (pending) out += decodeBytes(concatBytes(pending.bytes), pending.charset);
    pending = null;
  };
  for (const m of text.matchAll(ENCODED_WORD)) {
    const between = text.slice(last, m.index);
    const charset = (m[1] ?? '').split('*')[0]!.toLowerCase();
    const bytes =
      m[2]!.toLowerCase() === 'b'
        ? base64ToBytesLenient(m[3] ?? '')
        : decodeQuotedPrintable(m[3] ?? '', true);
    const adjacent = pending !== null && /^[ \t\r\n]*$/.test(between);
    if (adjacent && pending!.charset === charset) {
      pending!.bytes.push(bytes);
    } else {
      flush();
      if (!adjacent) out += between;
      pending = { charset, bytes: [bytes] };
    }
    last = m.index + m[0].length;
  }
  flush();
  return out + text.slice(last);
}

// ------------------------------------------------------------- writing

function cleanHeaderValue(text: string): string {
  return text
    .replace(/\r\n|\r|\n/g, ' ')
    .replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f]/g, '')
    .trim();
}

export function encodeHeaderWords(text: string): string {
  const value = cleanHeaderValue(text);
  const words = value.split(' ');
  if (/^[\t\x20-\x7e]*$/.test(value) && words.every((w) => w.length <= 76)) {
    const lines: string[] = [];
    let line = '';
    for (const [i, word] of words.entries()) {
      if (i === 0) line = word;
      else if (line.length + 1 + word.length <= 76) line += ' ' + word;
      else {
        lines.push(line);
        line = word;
      }
    }
    lines.push(line);
    return lines.join('\r\n ');
  }
  const encoded: string[] = [];
  let chunk: Uint8Array[] = [];
  let size = 0;
  for (const ch of value) {
    const b = utf8Bytes(ch);
    if (size + b.length > 45 && size > 0) {
      encoded.push(`=?UTF-8?B?${bytesToBase64(concatBytes(chunk))}?=`);
      chunk = [];
      size = 0;
    }
    chunk.push(b);
    size += b.length;
  }
  if (size > 0) encoded.push(`=?UTF-8?B?${bytesToBase64(concatBytes(chunk))}?=`);
  return encoded.join('\r\n ');
}

function percentEncode(value: string): string {
  return encodeURIComponent(value).replace(
    /[!'()*~]/g,
    (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase(),
  );
}

/** RFC 2231 parameter, split into continuations when one line of 76 characters cannot hold it. */
export function encodeParameter(name: string, value: string): string {
  const encoded = percentEncode(value);
  const single = `${name}*=utf-8''${encoded}`;
  if (single.length <= 76) return single;
  const lines: string[] = [];
  let at = 0;
  let index = 0;
  while (at < encoded.length) {
    const prefix = `${name}*${index}*=` + (index === 0 ? "utf-8''" : '');
    // one leading blank and the closing ";" share the line
    const room = Math.max(3, 76 - 2 - prefix.length);
    let end = Math.min(encoded.length, at + room);
    // never cut a %XX triplet
    const pct = encoded.lastIndexOf('%', end - 1);
    if (pct >= at && pct + 3 > end && end < encoded.length) end = pct;
    if (end - at < 3) end = Math.min(encoded.length, at + 3);
    lines.push(prefix + encoded.slice(at, end));
    at = end;
    index++;
  }
  return lines.join(';\r\n ');
}

export function base64Lines(text: string): string {
  return wrapBase64(bytesToBase64(utf8Bytes(text)));
}

export function boundaryFor(token: string): string {
  return '=_voldrane_' + token.replace(/[^A-Za-z0-9]/g, '').slice(0, 32);
}

/** A multipart entity: its Content-Type line, then each part between delimiters. */
export function multipartBody(
  contentType: string,
  boundary: string,
  parts: readonly string[],
): string {
  let out = `Content-Type: ${contentType};\r\n boundary="${boundary}"\r\n\r\n`;
  for (const part of parts) out += `--${boundary}\r\n${part}\r\n`;
  return out + `--${boundary}--\r\n`;
}

// ---------------------------------------------------------- file names

function decodePercentBytes(text: string): Uint8Array {
  const out: number[] = [];
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 0x25 && i + 2 < text.length) {
      const hi = hexValue(text.charCodeAt(i + 1));
      const lo = hexValue(text.charCodeAt(i + 2));
      if (hi >= 0 && lo >= 0) {
        out.push(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    for (const b of bytesOfText(text[i]!)) out.push(b);
  }
  return Uint8Array.from(out);
}

function readParameter(params: Record<string, string>, name: string): string | null {
  const pieces: { n: number; encoded: boolean; value: string }[] = [];
  const pattern = new RegExp(`^${name}\\*(\\d+)(\\*?)$`);
  for (const [key, value] of Object.entries(params)) {
    const m = pattern.exec(key);
    if (m) pieces.push({ n: Number(m[1]), encoded: m[2] === '*', value });
  }
  if (pieces.length > 0) {
    pieces.sort((a, b) => a.n - b.n);
    let charset = 'utf-8';
    const bytes: Uint8Array[] = [];
    for (const [i, piece] of pieces.entries()) {
      let value = piece.value;
      if (piece.encoded) {
        if (i === 0) {
          const m = /^([^']*)'[^']*'(.*)$/s.exec(value);
          if (m) {
            charset = m[1] || 'utf-8';
            value = m[2]!;
          }
        }
        bytes.push(decodePercentBytes(value));
      } else bytes.push(utf8Bytes(value));
    }
    return decodeBytes(concatBytes(bytes), charset);
  }
  const extended = params[`${name}*`];
  if (extended !== undefined) {
    const m = /^([^']*)'[^']*'(.*)$/s.exec(extended);
    if (m) return decodeBytes(decodePercentBytes(m[2]!), m[1] || 'utf-8');
    return decodeBytes(decodePercentBytes(extended), 'utf-8');
  }
  const plain = params[name];
  if (plain !== undefined) return decodeHeaderWords(plain);
  return null;
}

export function attachmentName(
  contentType: ContentType | string | null | undefined,
  disposition: ContentType | string | null | undefined,
): string | null {
  const ct =
    typeof contentType === 'string' || !contentType ? parseContentType(contentType) : contentType;
  const cd =
    typeof disposition === 'string'
      ? parseContentType(disposition)
      : (disposition ?? { type: '', parameters: {} });
  return readParameter(cd.parameters, 'filename') ?? readParameter(ct.parameters, 'name');
}

// ------------------------------------------------------------- parsing

/**
 * The longest boundary read: 70 characters are allowed, senders overstep a
 * little; a boundary of thousands would only build a pattern too large.
 */
const MAX_BOUNDARY = 200;

/**
 * The parts of a multipart body, preamble and epilogue dropped; none past an
 * overlong boundary. Delimiter lines are found line by line, so delimiters
 * one after the other are each one.
 */
export function splitMultipart(body: string, boundary: string): string[] {
  if (boundary.length > MAX_BOUNDARY) return [];
  const delimiter = `--${boundary}`;
  const parts: string[] = [];
  let start = -1;
  let lineStart = 0;
  while (lineStart <= body.length) {
    const newline = body.indexOf('\n', lineStart);
    const lineEnd = newline < 0 ? body.length : newline;
    if (body.startsWith(delimiter, lineStart)) {
      const rest = body.slice(lineStart + delimiter.length, lineEnd);
      const closing = rest.startsWith('--');
      if (closing || rest.trim() === '') {
        if (start >= 0) {
          // The line break before a delimiter belongs to the delimiter.
          let end = lineStart;
          if (end > start && body[end - 1] === '\n') end--;
          if (end > start && body[end - 1] === '\r') end--;
          parts.push(body.slice(start, Math.max(start, end)));
        }
        if (closing) return parts;
        start = Math.min(lineEnd + 1, body.length);
      }
    }
    if (newline < 0) break;
    lineStart = newline + 1;
  }
  if (start >= 0 && start < body.length) parts.push(body.slice(start));
  return parts;
}

function unflow(text: string, delsp: boolean): string {
  const lines = text.split(/\r?\n/);
  const out: { depth: number; text: string }[] = [];
  let joining = false;
  for (const raw of lines) {
    const m = /^(>*)/.exec(raw)!;
    const depth = m[1]!.length;
    let content = raw.slice(depth);
    if (depth > 0 && content.startsWith(' ')) content = content.slice(1);
    const previous = out[out.length - 1];
    if (joining && previous && previous.depth === depth) {
      previous.text += content;
    } else out.push({ depth, text: content });
    const current = out[out.length - 1]!;
    const soft = content.endsWith(' ') && content !== '-- ';
    joining = soft;
    if (soft && delsp) current.text = current.text.slice(0, -1);
  }
  return out.map((l) => (l.depth > 0 ? '>'.repeat(l.depth) + ' ' + l.text : l.text)).join('\n');
}

function wellFormedBase64(body: string): string | null {
  const compact = body.replace(/\s+/g, '');
  if (compact.length % 4 !== 0) return null;
  if (!/^[A-Za-z0-9+/]*={0,2}$/.test(compact)) return null;
  const pad = compact.endsWith('==') ? 2 : compact.endsWith('=') ? 1 : 0;
  if (pad > 0) {
    const last = compact.charCodeAt(compact.length - pad - 1);
    const B = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
    const v = B.indexOf(String.fromCharCode(last));
    const unused = pad === 2 ? 0x0f : 0x03;
    if ((v & unused) !== 0) return null;
  }
  return compact;
}

interface ParseState {
  message: ParsedMessage;
}

/**
 * A part's content type with the defaults of RFC 2045 and 2046: text/plain,
 * or message/rfc822 inside a digest, when the field is missing or names no
 * subtype ("text" alone reads as text/plain); its parameters are kept.
 */
function contentTypeOf(field: string | undefined, fallback: string): ContentType {
  const ct = parseContentType(field ?? fallback);
  if (/^[^\s/]+\/[^\s/]+$/.test(ct.type)) return ct;
  return { type: ct.type === 'text' ? 'text/plain' : fallback, parameters: ct.parameters };
}

function parsePart(raw: string, depth: number, state: ParseState, fallback = 'text/plain'): void {
  const { header, body } = splitHeaderBody(raw);
  const headers = parseHeaders(header);
  const ct = contentTypeOf(headers['content-type'], fallback);
  const type = ct.type;
  if (type.startsWith('multipart/')) {
    if (depth + 1 > MAX_MULTIPART_DEPTH) return;
    const boundary = readParameter(ct.parameters, 'boundary');
    const parts = boundary ? splitMultipart(body, boundary) : [];
    if (parts.length > 0) {
      const inner = type === 'multipart/digest' ? 'message/rfc822' : 'text/plain';
      for (const part of parts) {
        // Delimiters one after the other enclose nothing to show.
        if (part.trim() === '') continue;
        parsePart(part, depth + 1, state, inner);
      }
      return;
    }
    // A boundary missing or never met: what the part holds is read as its text.
    if (body.trim() === '') return;
    ct.type = 'text/plain';
    return keepLeaf(headers, ct, body, state);
  }
  if (type === 'message/rfc822' && headers['content-type'] === undefined && header !== '') {
    // A digest entry written as a message, with no header of its own, is that whole message.
    return keepLeaf({}, ct, raw, state);
  }
  keepLeaf(headers, ct, body, state);
}

/** The first plain and HTML texts are the message's; every other part is kept as an attachment. */
function keepLeaf(
  headers: Record<string, string>,
  ct: ContentType,
  body: string,
  state: ParseState,
): void {
  const type = ct.type;
  const disposition = parseContentType(headers['content-disposition'] ?? 'inline');
  const isAttachment = disposition.type === 'attachment';
  const encoding = headers['content-transfer-encoding'];
  const key = type === 'text/plain' ? 'text' : type === 'text/html' ? 'html' : null;
  if (key !== null && !isAttachment && state.message[key] === null) {
    let text = decodeBytes(decodeTransfer(body, encoding), ct.parameters['charset']);
    if (type === 'text/plain' && (ct.parameters['format'] ?? '').toLowerCase() === 'flowed') {
      text = unflow(text, (ct.parameters['delsp'] ?? '').toLowerCase() === 'yes');
    }
    state.message[key] = text;
    return;
  }
  const filename = attachmentName(ct, disposition);
  // A part with neither content nor name is no file a user could want.
  if (body === '' && filename === null) return;
  const attachment: ParsedAttachment = {
    filename,
    mimeType: type,
    size: 0,
    contentBase64: '',
  };
  const compact =
    (encoding ?? '').trim().toLowerCase() === 'base64' ? wellFormedBase64(body) : null;
  if (compact !== null) {
    const pad = compact.endsWith('==') ? 2 : compact.endsWith('=') ? 1 : 0;
    attachment.contentBase64 = compact;
    attachment.size = (compact.length / 4) * 3 - pad;
  } else {
    const bytes = decodeTransfer(body, encoding);
    attachment.contentBase64 = bytesToBase64(bytes);
    attachment.size = bytes.length;
  }
  const cid = headers['content-id'];
  if (cid) attachment.contentId = cid.trim().replace(/^<|>$/g, '');
  state.message.attachments.push(attachment);
}

export function parseMessage(raw: string): ParsedMessage {
  const state: ParseState = { message: { text: null, html: null, attachments: [] } };
  parsePart(raw, 0, state);
  return state.message;
}

// --------------------------------------------------------- inline images

const INLINE_TYPES = new Set(['image/png', 'image/jpeg', 'image/gif', 'image/webp']);
export const INLINE_IMAGE_BUDGET = 10_485_760;

export function inlineCidImages(html: string, attachments: readonly ParsedAttachment[]): string {
  const byId = new Map<string, ParsedAttachment>();
  for (const a of attachments) {
    if (a.contentId && INLINE_TYPES.has(a.mimeType) && !byId.has(a.contentId))
      byId.set(a.contentId, a);
  }
  if (byId.size === 0) return html;
  let budget = INLINE_IMAGE_BUDGET;
  const spent = new Set<string>();
  return html.replace(/src\s*=\s*(["'])cid:([^"']*)\1/gi, (whole, quote: string, rawId: string) => {
    let id = rawId;
    try {
      id = decodeURIComponent(rawId);
    } catch {
      // keep the id as written
    }
    const a = byId.get(id);
    if (!a) return whole;
    if (!spent.has(id)) {
      if (a.size > budget) return whole;
      budget -= a.size;
      spent.add(id);
    }
    return `src=${quote}data:${a.mimeType};base64,${a.contentBase64}${quote}`;
  });
}
