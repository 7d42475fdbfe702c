import {
  isXdmCandidateAttachment,
  readXdmDocuments,
  XDM_MAX_ATTACHMENT_BYTES,
  type CdaHeaderMetadata,
} from '@voldrane/xdm';
import type { MimeAttachment } from '../mail/mime.ts';

/**
 * The header data of one clinical document found in a message's archive:
 * title, type, dates, patient and received identity, author, version, acts.
 * The document itself is not kept.
 */
export type HealthDocument = CdaHeaderMetadata;

/**
 * SQL condition on a `messages` row: not examined yet, a server message, and
 * an attachment listed that may be an archive (the archive rule of the
 * reader, written in SQL so that finding them reads no body).
 */
export const AWAITING_HEALTH_DOCUMENTS = `health_documents_json IS NULL AND pending = 0
  AND uid IS NOT NULL AND has_attachments = 1
  AND EXISTS (SELECT 1 FROM json_each(attachments_json) AS a
    WHERE (lower(json_extract(a.value, '$.filename')) LIKE '%.zip'
           OR lower(json_extract(a.value, '$.mimeType')) LIKE '%zip%')
      AND coalesce(json_extract(a.value, '$.size'), 0) <= ${XDM_MAX_ATTACHMENT_BYTES})`;

/**
 * The clinical documents of every archive attached to a parsed message, in
 * attachment order. An archive that cannot be read yields nothing and never
 * stops the others.
 */
export async function readHealthDocuments(
  attachments: MimeAttachment[],
): Promise<HealthDocument[]> {
  const found: HealthDocument[] = [];
  for (const attachment of attachments) {
    if (!isXdmCandidateAttachment(attachment)) continue;
    try {
      const bytes = Buffer.from(attachment.contentBase64, 'base64');
      for (const document of await readXdmDocuments(bytes)) found.push(document.metadata);
    } catch {
      // an unreadable or oversized archive gives no document
    }
  }
  return found;
}
