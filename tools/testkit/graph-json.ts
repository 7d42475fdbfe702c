// The Graph stand-in's requests as its routes read them, and its answers as
// JSON: errors, folders, messages (with the asked extended properties and
// $select), and pages with their next link.
import type { GraphTestFolder, GraphTestMessage } from './graph-records.ts';
import { mimeHeader } from './graph-records.ts';
import type { GraphStore } from './graph-store.ts';

export interface GraphRequest {
  method: string;
  /** After the version: "/me/messages/..." */
  path: string;
  /** After the mailbox ("/me" or "/users/<id>"). */
  rest: string;
  query: URLSearchParams;
  body: Buffer;
  headers: Record<string, string | string[] | undefined>;
  /** The body read as a JSON object ({} when empty). */
  json(): Record<string, unknown>;
}

export type Answer = {
  status: number;
  body?: unknown;
  raw?: Buffer;
  headers?: Record<string, string>;
};

export const error = (status: number, code: string, message = code): Answer => ({
  status,
  body: { error: { code, message } },
});
export const notFound = () => error(404, 'ErrorItemNotFound', "L'objet n'existe pas.");

const recipient = (address: string) => ({ emailAddress: { name: address, address } });

export const folderJson = (store: GraphStore, f: GraphTestFolder) => ({
  id: f.id,
  displayName: f.displayName,
  parentFolderId: f.parentFolderId,
  childFolderCount: [...store.running.folders.values()].filter((c) => c.parentFolderId === f.id)
    .length,
});

export const messageJson = (m: GraphTestMessage, query: URLSearchParams) => {
  const json: Record<string, unknown> = {
    '@odata.etag': `W/"${m.etag}"`,
    id: m.id,
    subject: m.subject,
    from: recipient(m.from),
    sender: recipient(m.from),
    toRecipients: m.to.map(recipient),
    ccRecipients: m.cc.map(recipient),
    bccRecipients: m.bcc.map(recipient),
    receivedDateTime: m.receivedDateTime,
    sentDateTime: m.receivedDateTime,
    isRead: m.isRead,
    isDraft: m.isDraft,
    isReadReceiptRequested: m.isReadReceiptRequested,
    flag: m.flag,
    categories: m.categories,
    hasAttachments: m.attachments.length > 0,
    bodyPreview: m.subject,
    importance: 'normal',
    inferenceClassification: m.inferenceClassification,
    internetMessageId: mimeHeader(m.mime, 'Message-ID'),
    internetMessageHeaders: ['From', 'To', 'Subject', 'Message-ID', 'Date']
      .map((name) => ({ name, value: mimeHeader(m.mime, name) }))
      .filter((h) => h.value),
  };
  const expand = query.get('$expand') ?? '';
  if (expand.includes('singleValueExtendedProperties')) {
    const asked = [...expand.matchAll(/id eq '([^']*)'/g)].map((x) => x[1]!.toLowerCase());
    json.singleValueExtendedProperties = [...m.props.entries()]
      .filter(([key]) => asked.includes(key))
      .map(([, p]) => p);
  }
  if (expand.includes('eventMessage/event') && m.eventId) json.event = { id: m.eventId };
  const select = query.get('$select');
  if (select) {
    const keep = new Set([
      '@odata.etag',
      'id',
      ...select.split(','),
      'singleValueExtendedProperties',
      'event',
    ]);
    for (const key of Object.keys(json)) if (!keep.has(key)) delete json[key];
  }
  return json;
};

export function page(
  store: GraphStore,
  all: unknown[],
  path: string,
  query: URLSearchParams,
  limit = store.pageSize,
) {
  const skip = Number(query.get('$skip') ?? 0);
  const top = Math.min(limit, Number(query.get('$top') ?? limit) || limit);
  const value = all.slice(skip, skip + top);
  const next = new URLSearchParams(query);
  next.set('$skip', String(skip + top));
  return {
    value,
    ...(skip + top < all.length
      ? { '@odata.nextLink': `${store.base}${path}?${next.toString()}` }
      : {}),
  };
}
