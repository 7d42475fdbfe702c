import { readCdaBody, readCdaHeader, type CdaBody, type CdaHeaderMetadata } from './cda.ts';
import { readZipEntries, XDM_MAX_ATTACHMENT_BYTES } from './zip.ts';

export interface XdmReceivedDocument {
  path: string;
  metadata: CdaHeaderMetadata;
  body?: CdaBody;
}

export interface AttachmentInfo {
  filename?: string;
  mimeType?: string;
  size: number;
}

const XDM_DOCUMENT = /^IHE_XDM\/([^/\\]+)\/([^/\\]+)\.xml$/i;

/**
 * Whether an archive path is a document of an XDM submission set:
 * "IHE_XDM/<folder>/<file>.xml", the metadata file excepted. A folder named
 * "." or ".." is not a submission set.
 */
export function isXdmDocumentPath(path: string): boolean {
  const m = XDM_DOCUMENT.exec(path);
  if (!m) return false;
  const folder = m[1] as string;
  return folder !== '.' && folder !== '..' && (m[2] as string).toUpperCase() !== 'METADATA';
}

/** Whether an attachment may be an XDM archive worth opening. */
export function isXdmCandidateAttachment(attachment: AttachmentInfo): boolean {
  const zipLike =
    (attachment.filename ?? '').toLowerCase().endsWith('.zip') ||
    (attachment.mimeType ?? '').toLowerCase().includes('zip');
  return zipLike && attachment.size <= XDM_MAX_ATTACHMENT_BYTES;
}

const utf8 = new TextDecoder('utf-8');

/**
 * The CDA documents of an XDM archive, in archive order, each with its header
 * metadata and its body when readable. Entries that are not CDA documents are
 * left out; an unreadable archive raises InvalidZipArchiveError.
 */
export async function readXdmDocuments(bytes: Uint8Array): Promise<XdmReceivedDocument[]> {
  const entries = await readZipEntries(bytes, isXdmDocumentPath);
  const documents: XdmReceivedDocument[] = [];
  for (const entry of entries) {
    const text = utf8.decode(entry.bytes);
    const metadata = readCdaHeader(text);
    if (!metadata) continue;
    const body = readCdaBody(text);
    documents.push(body ? { path: entry.path, metadata, body } : { path: entry.path, metadata });
  }
  return documents;
}
