// The page's side of the shared MIME reader: message files arrive as text
// that stands for bytes (see `bytesOfText`), and the page reads header
// fields as a record, with repeated address fields joined.

import { bytesOfText } from '@voldrane/contract/mime/bytes';
import { headerBlockBounds, headerFields } from '@voldrane/contract/mime/header-block';
import * as mime from '@voldrane/contract/mime/message';
import { parameterText, parseHeaderValue } from '@voldrane/contract/mime/parameters';
import * as transfer from '@voldrane/contract/mime/transfer';

export { decodeCharset as decodeBytes } from '@voldrane/contract/mime/charsets';
export { decodeEncodedWords as decodeHeaderWords } from '@voldrane/contract/mime/encoded-words';
export { resolveInlineImages as inlineCidImages } from '@voldrane/contract/mime/inline-images';
export type {
  MimeAttachment as ParsedAttachment,
  ParsedMessage,
} from '@voldrane/contract/mime/message';

export interface ContentType {
  type: string;
  parameters: Record<string, string>;
}

/** The header block (without its last line break) and the body of a message. */
export function splitHeaderBody(raw: string): { header: string; body: string } {
  const { headerEnd, bodyStart } = headerBlockBounds(raw);
  const header = raw.slice(0, headerEnd).replace(/\r?\n$/, '');
  return { header, body: raw.slice(bodyStart) };
}

/** Address fields a sender may repeat: every occurrence counts. */
const ADDRESS_FIELDS = new Set(['from', 'to', 'cc', 'bcc', 'reply-to']);

/**
 * Header record of fields read in order: repeated address fields are joined
 * into one list; any other field counts where it first occurs, as mature
 * readers take it (a stray second Content-Type must not turn a multipart
 * into text).
 */
export function headerRecord(
  fields: readonly (readonly [name: string, value: string])[],
): Record<string, string> {
  const map: Record<string, string> = {};
  for (const [name, value] of fields) {
    const earlier = Object.hasOwn(map, name) ? map[name]! : undefined;
    if (earlier === undefined) map[name] = value;
    else if (ADDRESS_FIELDS.has(name) && value !== '')
      map[name] = earlier === '' ? value : `${earlier}, ${value}`;
  }
  return map;
}

/** The header record (see `headerRecord`) of a raw header block. */
export function parseHeaders(block: string): Record<string, string> {
  return headerRecord(headerFields(block));
}

/** Every value of a header in a raw header block, in order. */
export function headerValues(block: string, name: string): string[] {
  const wanted = name.toLowerCase();
  return headerFields(block).flatMap(([n, value]) => (n === wanted ? [value] : []));
}

/** A Content-Type (or -Disposition) value; a missing one is plain ASCII text. */
export function parseContentType(value: string | undefined | null): ContentType {
  const read = parseHeaderValue(value && value.trim() ? value : 'text/plain; charset=us-ascii');
  return { type: read.value, parameters: read.params };
}

export const decodeTransfer = (body: string, encoding: string | undefined | null): Uint8Array =>
  transfer.decodeTransfer(bytesOfText(body), encoding);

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
  return parameterText(cd.parameters, 'filename') ?? parameterText(ct.parameters, 'name') ?? null;
}

export const parseMessage = (raw: string): mime.ParsedMessage =>
  mime.parseMessage(bytesOfText(raw));
