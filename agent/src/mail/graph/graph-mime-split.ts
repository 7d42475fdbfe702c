// Separating the attachments of a MIME source too large for one Graph
// request: the tree is walked on its bytes, kept parts stay byte for byte,
// taken parts become attachments to upload after the shortened draft.
import {
  decodeEncodedWords,
  decodeTransfer,
  headerFields,
  headerMap,
  parameterText,
  parseHeaderValue,
  splitHeaderBlock,
} from '../mime.ts';
import { multipartLayout } from '@voldrane/contract/mime/multipart';
import type { GraphAttachment } from './graph-uploads.ts';

const PROTECTED = new Set([
  'multipart/signed',
  'multipart/encrypted',
  'application/pkcs7-mime',
  'application/x-pkcs7-mime',
]);
const MAX_DEPTH = 32;

export type Separation =
  { protected: true } | { protected: false; source: Buffer; attachments: GraphAttachment[] };

class ProtectedMessage extends Error {}

interface Part {
  header: Buffer;
  body: Buffer;
  type: string;
  params: Record<string, string>;
  disposition: string;
  dispositionParams: Record<string, string>;
  encoding: string;
  contentId: string;
}

function readPart(bytes: Buffer): Part {
  const { header, body } = splitHeaderBlock(bytes);
  const fields = headerMap(headerFields(header));
  const type = parseHeaderValue(fields.get('content-type') ?? 'text/plain');
  const disposition = parseHeaderValue(fields.get('content-disposition'));
  return {
    header,
    body,
    type: type.value || 'text/plain',
    params: type.params,
    disposition: disposition.value,
    dispositionParams: disposition.params,
    encoding: (fields.get('content-transfer-encoding') ?? '').trim().toLowerCase(),
    contentId: (fields.get('content-id') ?? '').trim(),
  };
}

function fileName(part: Part): string {
  const named =
    parameterText(part.dispositionParams, 'filename') ?? parameterText(part.params, 'name');
  if (named) return decodeEncodedWords(named);
  return part.type === 'message/rfc822' ? 'message.eml' : 'attachment';
}

function attachmentOf(part: Part): GraphAttachment {
  const content =
    part.encoding === 'base64'
      ? part.body.toString('latin1').replace(/[^A-Za-z0-9+/=]/g, '')
      : decodeTransfer(part.body, part.encoding).toString('base64');
  const contentId = part.contentId.replace(/^<|>$/g, '');
  return {
    filename: fileName(part),
    mimeType: part.type,
    contentBase64: content,
    size: Buffer.from(content, 'base64').length,
    ...(contentId ? { contentId } : {}),
    inline: part.disposition === 'inline' || contentId !== '',
  };
}

function keeps(part: Part, takeInlineImages: boolean): boolean {
  if (part.type === 'text/x-moz-deleted') return true;
  if (
    (part.type === 'text/plain' || part.type === 'text/html') &&
    part.disposition !== 'attachment'
  )
    return true;
  return part.disposition === 'inline' && part.contentId !== '' && !takeInlineImages;
}

/** The entity without its taken parts, or null when the whole entity is taken. */
function separate(
  bytes: Buffer,
  takeInlineImages: boolean,
  out: GraphAttachment[],
  depth: number,
): Buffer | null {
  const part = readPart(bytes);
  if (PROTECTED.has(part.type)) throw new ProtectedMessage();
  if (part.type.startsWith('multipart/') && part.params.boundary && depth < MAX_DEPTH) {
    const layout = multipartLayout(part.body, part.params.boundary);
    if (layout) {
      const kept: Buffer[] = [];
      for (const { start, end } of layout.parts) {
        const left = separate(part.body.subarray(start, end), takeInlineImages, out, depth + 1);
        if (left) kept.push(left);
      }
      if (!kept.length) kept.push(Buffer.from('Content-Type: text/plain; charset=utf-8\r\n\r\n'));
      const delimiter = `--${part.params.boundary}`;
      const pieces: Buffer[] = [part.header, Buffer.from('\r\n')];
      if (layout.preambleEnd > 0)
        pieces.push(part.body.subarray(0, layout.preambleEnd), Buffer.from('\r\n'));
      for (const child of kept)
        pieces.push(Buffer.from(`${delimiter}\r\n`), child, Buffer.from('\r\n'));
      pieces.push(Buffer.from(`${delimiter}--`));
      if (layout.closeAt >= 0) {
        const after = part.body.subarray(layout.closeAt + delimiter.length + 2);
        pieces.push(after);
      } else pieces.push(Buffer.from('\r\n'));
      return Buffer.concat(pieces);
    }
  }
  if (depth === 0 || keeps(part, takeInlineImages)) return bytes;
  out.push(attachmentOf(part));
  return null;
}

/** Takes the attachments (and, when asked, the inline images) out of a MIME source. */
export function separateAttachments(raw: Buffer, takeInlineImages: boolean): Separation {
  const attachments: GraphAttachment[] = [];
  try {
    const source = separate(raw, takeInlineImages, attachments, 0) ?? raw;
    return { protected: false, source, attachments };
  } catch (error) {
    if (error instanceof ProtectedMessage) return { protected: true };
    throw error;
  }
}
