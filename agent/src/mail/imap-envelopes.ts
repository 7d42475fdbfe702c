import type { FetchMessageObject, ImapFlow, MessageStructureObject } from 'imapflow';
import { displayAddress } from './addresses.ts';
import { decodeCharset } from '@voldrane/contract/mime/charsets';
import type { BulkReader } from './bulk-reader.ts';
import {
  expiryFromHeaders,
  flagRequestFromHeaders,
  headerSignals,
  priorityFromHeaders,
  readReceiptAddress,
} from './message-headers.ts';
import { decodeBase64Loose, decodeQuotedPrintable, MAX_PARTS, readHeaders } from './mime.ts';
import { envelopeAddresses, envelopeDate, envelopeSubject } from './envelope-text.ts';
import { previewFromHtml, previewFromText } from './preview.ts';
import type { Envelope } from './mailbox-records.ts';

/*
 * Envelopes read over IMAP: the header fields and structure asked with each
 * message, the attachment list the structure gives, and the preview read
 * from the first bytes of the preview part, through the library or the bulk
 * reader alike.
 */

const ENVELOPE_HEADERS = [
  // A row's text and date are read from these lines, not from the server's envelope (see envelope-text.ts).
  'Subject',
  'From',
  'To',
  'Cc',
  'Date',
  'Content-Type',
  'References',
  'Disposition-Notification-To',
  'X-Priority',
  'Importance',
  'Priority',
  'Expires',
  'Expiry-Date',
  'X-Message-Flag',
  'Reply-By',
  'List-Id',
  'List-Unsubscribe',
  'Precedence',
  'Auto-Submitted',
  'Feedback-ID',
];

/** Bytes of the preview part read when its first bytes did not fill a preview. */
const PREVIEW_BYTES = 2_048;
/**
 * Bytes of part 1 read with the envelope, before the structure says which
 * part the preview comes from: enough for a line of text in most messages.
 */
const FIRST_PREVIEW_BYTES = 512;
const ROW_ITEMS =
  `UID FLAGS RFC822.SIZE ENVELOPE INTERNALDATE BODYSTRUCTURE ` +
  `BODY.PEEK[HEADER.FIELDS (${ENVELOPE_HEADERS.join(' ')})]`;
/** What a row needs, as the bulk reader asks for it. */
export const BULK_ENVELOPE_ITEMS = `(${ROW_ITEMS} BODY.PEEK[1]<0.${FIRST_PREVIEW_BYTES}>)`;
/**
 * A row without its preview: the server reads no body for it, which makes
 * the answer several times quicker, so that a folder's first rows come first.
 */
export const BULK_ROW_ITEMS = `(${ROW_ITEMS})`;
/** What a preview is read from, for rows listed without one. */
export const BULK_PREVIEW_ITEMS = `(UID BODYSTRUCTURE BODY.PEEK[1]<0.${FIRST_PREVIEW_BYTES}>)`;

/** UIDs as a compact IMAP set (`1:4,7,9:12`). */
export function uidSet(uids: number[]): string {
  const sorted = [...new Set(uids)].sort((a, b) => a - b);
  const ranges: string[] = [];
  for (let i = 0; i < sorted.length;) {
    let j = i;
    while (j + 1 < sorted.length && sorted[j + 1] === sorted[j]! + 1) j++;
    ranges.push(i === j ? String(sorted[i]) : `${sorted[i]}:${sorted[j]}`);
    i = j + 1;
  }
  return ranges.join(',');
}

/** The bulk reader's follow-up reads of previews lying in another part, for the messages asked. */
export const bulkPreviewReads =
  (reader: BulkReader, asked: ReadonlySet<number>) => (uids: number[], part: string) =>
    reader.fetch(uidSet(uids), `(UID BODY.PEEK[${part}]<0.${PREVIEW_BYTES}>)`, true, (uid) =>
      asked.has(uid),
    );

function addressList(list: { name?: string; address?: string }[] | undefined): string[] {
  return (list ?? []).map((a) => displayAddress(a.name, a.address)).filter(Boolean);
}

function isAttachment(node: MessageStructureObject): boolean {
  return (
    node.disposition === 'attachment' ||
    // Calendar programs send an invitation as the text's alternative, unnamed: it is still a part to read.
    node.type === 'text/calendar' ||
    Boolean(node.dispositionParameters?.filename) ||
    Boolean(node.parameters?.name)
  );
}

function leafNodes(
  node: MessageStructureObject,
  out: MessageStructureObject[],
  insideMessage = false,
): void {
  if (node.childNodes?.length) {
    const inner = insideMessage || node.type === 'message/rfc822';
    for (const child of node.childNodes) leafNodes(child, out, inner);
    return;
  }
  out.push(insideMessage ? { ...node, disposition: node.disposition ?? 'attachment' } : node);
}

function attachmentsOf(structure: MessageStructureObject | undefined) {
  if (!structure) return [];
  const leaves: MessageStructureObject[] = [];
  leafNodes(structure, leaves);
  // As many as a reading of the body lists, however many the server describes.
  return leaves
    .filter(isAttachment)
    .slice(0, MAX_PARTS)
    .map((node) => {
      const part = node.part ?? '1';
      return {
        id: part,
        filename:
          node.dispositionParameters?.filename ?? node.parameters?.name ?? `piece-jointe-${part}`,
        mimeType: node.type,
        size: node.size ?? 0,
      };
    });
}

/** The part a preview is read from: the first plain text part that is not attached, else the first HTML one. */
export function previewPart(
  structure: MessageStructureObject | undefined,
): MessageStructureObject | null {
  if (!structure) return null;
  const candidates: MessageStructureObject[] = [];
  const walk = (node: MessageStructureObject) => {
    if (node.type === 'message/rfc822') return;
    if (node.childNodes?.length) {
      node.childNodes.forEach(walk);
      return;
    }
    if (!isAttachment(node) && (node.type === 'text/plain' || node.type === 'text/html'))
      candidates.push(node);
  };
  walk(structure);
  return (
    candidates.find((n) => n.type === 'text/plain') ??
    candidates.find((n) => n.type === 'text/html') ??
    null
  );
}

/** The bytes fetched of one body part (the library may key a partial fetch with its range). */
function partBytes(m: FetchMessageObject, part: string): Buffer | undefined {
  const parts = m.bodyParts;
  if (!parts) return undefined;
  const exact = parts.get(part);
  if (exact) return exact;
  for (const [key, bytes] of parts) if (key.replace(/<.*$/, '') === part) return bytes;
  return undefined;
}

function previewOfPart(node: MessageStructureObject, bytes: Buffer): string | null {
  const text = decodePartialPart(bytes, node.encoding, node.parameters?.charset);
  return node.type === 'text/html' ? previewFromHtml(text) : previewFromText(text);
}

const SINGLE_BYTE = new Set(['iso-8859-1', 'latin1', 'latin-1', 'windows-1252', 'cp1252']);

/** Decodes the first bytes of a part: cut encodings are trimmed to what can be read. */
export function decodePartialPart(
  bytes: Buffer,
  encoding: string | undefined,
  charset: string | undefined,
): string {
  const enc = (encoding ?? '').toLowerCase();
  let data: Buffer;
  if (enc === 'base64') {
    const text = bytes.toString('latin1').replace(/[^A-Za-z0-9+/=]/g, '');
    data = decodeBase64Loose(Buffer.from(text.slice(0, text.length - (text.length % 4)), 'latin1'));
  } else if (enc === 'quoted-printable') {
    data = decodeQuotedPrintable(
      Buffer.from(bytes.toString('latin1').replace(/=[0-9A-Fa-f]?$/, ''), 'latin1'),
    );
  } else {
    data = bytes;
  }
  const label = (charset ?? 'utf-8').toLowerCase();
  if (!SINGLE_BYTE.has(label)) {
    // Drop a UTF-8 sequence cut at the end.
    let end = data.length;
    let back = 0;
    while (back < 3 && end - back - 1 >= 0 && (data[end - back - 1]! & 0xc0) === 0x80) back++;
    const lead = data[end - back - 1];
    if (lead !== undefined && lead >= 0xc0) {
      const need = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
      if (back < need) end = end - back - 1;
    }
    data = data.subarray(0, end);
  }
  return decodeCharset(data, charset);
}

type PartReads = (uids: number[], part: string) => Promise<FetchMessageObject[]>;

/** The library's follow-up reads of previews lying in another part. */
const libraryPreviewReads =
  (client: ImapFlow): PartReads =>
  async (uids, part) => {
    const parts: FetchMessageObject[] = [];
    for await (const m of client.fetch(
      uids,
      { uid: true, bodyParts: [{ key: part, start: 0, maxLength: PREVIEW_BYTES }] },
      { uid: true },
    ))
      parts.push(m);
    return parts;
  };

/** Envelopes through the library; `withPreviews: false` leaves every preview to a later read. */
export async function envelopesOf(
  client: ImapFlow,
  range: number[] | string,
  byUid: boolean,
  wanted: (uid: number) => boolean,
  withPreviews = true,
): Promise<Envelope[]> {
  const fetched: FetchMessageObject[] = [];
  for await (const m of client.fetch(
    range,
    {
      uid: true,
      flags: true,
      size: true,
      envelope: true,
      internalDate: true,
      bodyStructure: true,
      headers: ENVELOPE_HEADERS,
      // Part 1 comes along: it is the preview part of most messages, which
      // then need no second request.
      ...(withPreviews
        ? { bodyParts: [{ key: '1', start: 0, maxLength: FIRST_PREVIEW_BYTES }] }
        : {}),
    },
    { uid: byUid },
  )) {
    if (wanted(m.uid) && m.envelope) fetched.push(m);
  }
  return envelopesFrom(fetched, withPreviews ? libraryPreviewReads(client) : null);
}

/** Previews through the library, for rows listed without them. */
export async function previewsOf(
  client: ImapFlow,
  uids: number[],
): Promise<Map<number, string | null>> {
  const wanted = new Set(uids);
  const fetched: FetchMessageObject[] = [];
  for await (const m of client.fetch(
    uids,
    {
      uid: true,
      bodyStructure: true,
      bodyParts: [{ key: '1', start: 0, maxLength: FIRST_PREVIEW_BYTES }],
    },
    { uid: true },
  ))
    if (wanted.has(m.uid)) fetched.push(m);
  return readPreviews(fetched, libraryPreviewReads(client));
}

/** Envelopes of what was fetched; without `readParts`, the part 1 bytes were not asked and previews stay null. */
export async function envelopesFrom(
  fetched: FetchMessageObject[],
  readParts: PartReads | null,
): Promise<Envelope[]> {
  const previews = readParts ? await readPreviews(fetched, readParts) : new Map();
  return fetched.map((m) => envelopeOf(m, previews.get(m.uid) ?? null));
}

/**
 * Previews from the part 1 bytes fetched with the envelopes; the messages
 * whose preview lies in another part, or whose first bytes were too few
 * for a whole preview line, get their preview part read in one request per
 * part number.
 */
export async function readPreviews(
  messages: FetchMessageObject[],
  readParts: PartReads,
): Promise<Map<number, string | null>> {
  const previews = new Map<number, string | null>();
  const byPart = new Map<string, { uid: number; node: MessageStructureObject }[]>();
  for (const m of messages) {
    const node = previewPart(m.bodyStructure);
    if (!node) continue;
    const part = node.part ?? '1';
    const first = part === '1' ? partBytes(m, part) : undefined;
    if (first) {
      const preview = previewOfPart(node, first);
      // Whole, or long enough to be cut: more bytes would not change it.
      const whole = first.length < FIRST_PREVIEW_BYTES || (node.size ?? 0) <= first.length;
      if (whole || preview?.endsWith('…')) {
        previews.set(m.uid, preview);
        continue;
      }
    }
    const list = byPart.get(part) ?? [];
    list.push({ uid: m.uid, node });
    byPart.set(part, list);
  }
  for (const [part, list] of byPart) {
    const nodes = new Map(list.map((e) => [e.uid, e.node]));
    try {
      for (const m of await readParts(
        list.map((e) => e.uid),
        part,
      )) {
        const node = nodes.get(m.uid);
        const bytes = partBytes(m, part);
        if (node && bytes) previews.set(m.uid, previewOfPart(node, bytes));
      }
    } catch {
      // A failed request only costs these messages their preview.
    }
  }
  return previews;
}

function envelopeOf(m: FetchMessageObject, preview: string | null): Envelope {
  const headers = readHeaders(m.headers ?? Buffer.alloc(0));
  const env = m.envelope!;
  const attachments = attachmentsOf(m.bodyStructure);
  const arrival = m.internalDate ? new Date(m.internalDate) : new Date(0);
  // A date that cannot be read: the message dates from its arrival, as one without a Date header does.
  const date = envelopeDate(headers, env.date as Date | string | undefined, arrival);
  return {
    uid: m.uid,
    messageId: env.messageId ?? null,
    inReplyTo: env.inReplyTo ?? null,
    references: (headers.get('references') ?? '').match(/<[^<>\s]+>/g) ?? [],
    subject: envelopeSubject(env.subject, headers),
    // Every author: a message may have several.
    from: envelopeAddresses(env.from, headers.get('from')).join(', '),
    to: envelopeAddresses(env.to, headers.get('to')),
    cc: envelopeAddresses(env.cc, headers.get('cc')),
    bcc: addressList(env.bcc),
    date: date.toISOString(),
    receivedAt: new Date(m.internalDate ?? date).toISOString(),
    flags: [...(m.flags ?? [])],
    size: m.size ?? 0,
    hasAttachments: attachments.length > 0,
    attachments,
    dispositionNotificationTo: readReceiptAddress(headers),
    priority: priorityFromHeaders(headers),
    headerSignals: headerSignals(headers),
    expiry: expiryFromHeaders(headers),
    flagRequest: flagRequestFromHeaders(headers),
    preview,
  };
}
