// The agent's side of the shared MIME reader: the same reading, handing its
// bytes on as Buffers (views of the message, never copies) for the agent's
// Node callers, and naming the files a sender left unnamed.
import * as mime from '@voldrane/contract/mime/message';
import {
  readHeaderBlock as readBlock,
  splitHeaderBlock as split,
} from '@voldrane/contract/mime/header-block';
import * as transfer from '@voldrane/contract/mime/transfer';

export type { Headers } from '@voldrane/contract/mime/header-block';
export { headerFields, headerMap } from '@voldrane/contract/mime/header-block';
export { decodeEncodedWords } from '@voldrane/contract/mime/encoded-words';
export { unwrapFlowed } from '@voldrane/contract/mime/flowed';
export {
  parameterText,
  parseHeaderValue,
  type HeaderValue,
} from '@voldrane/contract/mime/parameters';
export { resolveInlineImages } from '@voldrane/contract/mime/inline-images';
export { MAX_PARTS } from '@voldrane/contract/mime/message';

export interface MimeAttachment extends mime.MimeAttachment {
  filename: string;
}

export interface ParsedMessage extends mime.ParsedMessage {
  attachments: MimeAttachment[];
}

export interface HeaderBlock extends ReturnType<typeof readBlock> {
  body: Buffer;
}

const asBuffer = (bytes: Uint8Array): Buffer =>
  Buffer.isBuffer(bytes) ? bytes : Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength);

export function splitHeaderBlock(source: Uint8Array | string): { header: Buffer; body: Buffer } {
  const { header, body } = split(source);
  return { header: asBuffer(header), body: asBuffer(body) };
}

export function readHeaderBlock(source: Uint8Array | string): HeaderBlock {
  const block = readBlock(source);
  return { ...block, body: asBuffer(block.body) };
}

/** The header map of a message; a repeated field counts where it first occurs. */
export function readHeaders(source: Uint8Array | string): Map<string, string> {
  return readBlock(source).headers;
}

export const decodeBase64Loose = (input: Uint8Array): Buffer =>
  asBuffer(transfer.decodeBase64Loose(input));
export const decodeQuotedPrintable = (input: Uint8Array): Buffer =>
  asBuffer(transfer.decodeQuotedPrintable(input));
export const decodeTransfer = (body: Uint8Array, encoding: string | undefined): Buffer =>
  asBuffer(transfer.decodeTransfer(body, encoding));

/** An unnamed file is listed by its place among the attachments. */
function named(parsed: mime.ParsedMessage): ParsedMessage {
  parsed.attachments.forEach((a, i) => (a.filename ??= `piece-jointe-${i + 1}`));
  return parsed as ParsedMessage;
}

/** Text, HTML and attachments of a message, from its bytes. */
export const parseMessage = (source: Uint8Array | string): ParsedMessage =>
  named(mime.parseMessage(source));

/** Text, HTML and attachments of a message whose header block is already read. */
export const parseHeaderBlock = (block: HeaderBlock): ParsedMessage =>
  named(mime.parseHeaderBlock(block));
