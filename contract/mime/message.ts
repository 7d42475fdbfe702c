// A message's text, HTML and attachments, read from its bytes: the message
// is never decoded as a whole, only its header lines and text parts, each
// with its own charset.

import { bytesToBase64, canonicalBase64Size } from '../base64.ts';
import { decodeCharset } from './charsets.ts';
import { unwrapFlowed } from './flowed.ts';
import {
  headerBlockBounds,
  headerFields,
  headerMap,
  readHeaderBlock,
  type HeaderBlock,
  type Headers,
} from './header-block.ts';
import { isBlank, splitMultipart } from './multipart.ts';
import {
  contentTypeOf,
  parameterText,
  parameterValue,
  parseHeaderValue,
  type HeaderValue,
} from './parameters.ts';
import { decodeTransfer } from './transfer.ts';

export interface MimeAttachment {
  /** As the sender named it; null when the part names no file. */
  filename: string | null;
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

const MAX_DEPTH = 64;

/*
 * How many leaf parts of one message are read. A message of a hundred
 * thousand tiny parts would otherwise cost seconds of reading and as many
 * attachment entries; past the limit, parts are only counted.
 */
export const MAX_PARTS = 2000;

interface Part {
  headers: Headers;
  body: Uint8Array;
  /** The content type read with its defaults (see `contentTypeOf`). */
  type: HeaderValue;
}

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
  const boundary = parameterValue(type.params, 'boundary')?.value;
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
    const { headerEnd, bodyStart } = headerBlockBounds(child);
    const headers = headerMap(headerFields(child.subarray(0, headerEnd)));
    const childType = contentTypeOf(headers.get('content-type'), fallback);
    // A digest entry written as a message, with no header of its own, is that whole message.
    const whole = !headers.has('content-type') && fallback === 'message/rfc822' && headerEnd > 0;
    const body = whole ? child : child.subarray(bodyStart);
    leafParts({ headers, body, type: childType }, depth + 1, out);
  }
}

const ASCII = new TextDecoder();

/** A base64 body without its line breaks: the bytes once, then the text. */
function unwrappedBase64(body: Uint8Array): string {
  const out = new Uint8Array(body.length);
  let n = 0;
  for (let i = 0; i < body.length; i++) {
    const c = body[i]!;
    if (c !== 0x0d && c !== 0x0a && c !== 0x09 && c !== 0x20) out[n++] = c;
  }
  // Canonical base64 is ASCII, which UTF-8 reads byte for byte.
  return ASCII.decode(out.subarray(0, n));
}

function fileName(part: Part, disposition: HeaderValue): string | null {
  return (
    parameterText(disposition.params, 'filename') ?? parameterText(part.type.params, 'name') ?? null
  );
}

function attachmentOf(part: Part, filename: string | null): MimeAttachment {
  const encoding = (part.headers.get('content-transfer-encoding') ?? '').trim().toLowerCase();
  // The content stays in the message's own bytes and is encoded when asked
  // for: opening a message lists its attachments, and holding each one again
  // as text would multiply a large message's memory for nothing.
  const body = part.body;
  const canonical = encoding === 'base64' ? canonicalBase64Size(body, true) : null;
  const attachment: MimeAttachment = {
    filename,
    mimeType: part.type.value,
    size: canonical ?? decodeTransfer(body, encoding).length,
    get contentBase64() {
      return canonical !== null
        ? unwrappedBase64(body)
        : bytesToBase64(decodeTransfer(body, encoding));
    },
  };
  const cid = part.headers.get('content-id')?.trim().replace(/^<|>$/g, '');
  if (cid) attachment.contentId = cid;
  return attachment;
}

/** Text, HTML and attachments of a message, from its bytes (a text is read as UTF-8). */
export function parseMessage(source: Uint8Array | string): ParsedMessage {
  return parseHeaderBlock(readHeaderBlock(source));
}

/**
 * Text, HTML and attachments of a message whose header block is already
 * read. The first plain and HTML texts not marked as attachments are the
 * message's; every other part with content or a name is an attachment.
 */
export function parseHeaderBlock(block: HeaderBlock): ParsedMessage {
  const read: Leaves = { parts: [], notRead: 0 };
  const type = contentTypeOf(block.headers.get('content-type'));
  leafParts({ headers: block.headers, body: block.body, type }, 0, read);
  let text: string | null = null;
  let html: string | null = null;
  const attachments: MimeAttachment[] = [];
  for (const part of read.parts) {
    const { type } = part;
    const disposition = parseHeaderValue(part.headers.get('content-disposition'));
    const isAttachment = disposition.value === 'attachment';
    const decode = () =>
      decodeCharset(
        decodeTransfer(part.body, part.headers.get('content-transfer-encoding')),
        type.params.charset,
      );
    if (!isAttachment && type.value === 'text/plain' && text === null) {
      text = decode();
      if ((type.params.format ?? '').toLowerCase() === 'flowed') {
        text = unwrapFlowed(text, (type.params.delsp ?? '').toLowerCase() === 'yes');
      }
    } else if (!isAttachment && type.value === 'text/html' && html === null) {
      html = decode();
    } else {
      const filename = fileName(part, disposition);
      // A part with neither content nor name is no file a user could want.
      if (part.body.length > 0 || filename !== null) attachments.push(attachmentOf(part, filename));
    }
  }
  return read.notRead
    ? { text, html, attachments, partsNotRead: read.notRead }
    : { text, html, attachments };
}
