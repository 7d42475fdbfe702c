// Attachments added to a Graph draft: small ones in one request, larger ones
// through an upload session whose address must be one of Outlook's own hosts;
// the session is pre-authorised, so no bearer token goes there.
import { GraphUploadUrlRefusedError } from './graph-errors.ts';
import { graphError, parseJson, type GraphRequester } from './graph-request.ts';

/** 12 × 320 KiB: the chunk size upload sessions take. */
export const UPLOAD_CHUNK_BYTES = 3_932_160;
/** The largest attachment posted in one request, as base64 text (3 MiB of content). */
export const SMALL_ATTACHMENT_BASE64 = 4 * 1024 * 1024;

export interface GraphAttachment {
  filename: string;
  mimeType: string;
  contentBase64: string;
  size?: number;
  contentId?: string;
  inline?: boolean;
}

/** Adds one attachment to the message at `messagePath` ("<root>/messages/<id>"). */
export async function uploadAttachment(
  graph: GraphRequester,
  messagePath: string,
  attachment: GraphAttachment,
): Promise<void> {
  const inline = attachment.inline ? { contentId: attachment.contentId, isInline: true } : {};
  if (attachment.contentBase64.length <= SMALL_ATTACHMENT_BASE64) {
    await graph.json(`${messagePath}/attachments`, {
      method: 'POST',
      json: {
        '@odata.type': '#microsoft.graph.fileAttachment',
        name: attachment.filename,
        contentType: attachment.mimeType,
        contentBytes: attachment.contentBase64,
        ...(attachment.contentId ? { contentId: attachment.contentId } : {}),
        ...inline,
      },
    });
    return;
  }
  const bytes = Buffer.from(attachment.contentBase64, 'base64');
  const session = await graph.json<{ uploadUrl?: unknown }>(
    `${messagePath}/attachments/createUploadSession`,
    {
      method: 'POST',
      json: {
        AttachmentItem: {
          attachmentType: 'file',
          name: attachment.filename,
          size: bytes.length,
          contentType: attachment.mimeType,
          ...(attachment.contentId ? { contentId: attachment.contentId } : {}),
          isInline: attachment.inline === true,
        },
      },
    },
  );
  const url = uploadUrl(graph, session?.uploadUrl);
  for (let first = 0; first < bytes.length; first += UPLOAD_CHUNK_BYTES) {
    const chunk = bytes.subarray(first, first + UPLOAD_CHUNK_BYTES);
    const last = first + chunk.length - 1;
    const answer = await graph.uploadChunk(url, chunk, `bytes ${first}-${last}/${bytes.length}`);
    if (answer.status < 200 || answer.status >= 300)
      throw graphError(answer.status, parseJson(answer.body));
  }
}

/** The upload address, only when it is https on one of the allowed hosts. */
function uploadUrl(graph: GraphRequester, value: unknown): URL {
  let url: URL;
  try {
    url = new URL(String(value));
  } catch {
    throw new GraphUploadUrlRefusedError();
  }
  const host = url.hostname.toLowerCase();
  if (
    url.protocol !== 'https:' ||
    url.username ||
    url.password ||
    !graph.uploadHosts.some((h) => h.toLowerCase() === host)
  )
    throw new GraphUploadUrlRefusedError();
  return url;
}
