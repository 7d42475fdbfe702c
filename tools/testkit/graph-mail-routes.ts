// The Graph stand-in's mail folders and messages: listings, delta answers
// with deleted ids, drafts from MIME, moves and copies, attachments,
// sending, changes under an ETag, and deletion (with a pending read receipt).
import { addresses, mimeHeader, type GraphTestMessage } from './graph-records.ts';
import {
  error,
  folderJson,
  messageJson,
  notFound,
  page,
  type Answer,
  type GraphRequest,
} from './graph-json.ts';
import type { GraphStore } from './graph-store.ts';
import { openUploadSession } from './graph-uploads.ts';

function applyPatch(store: GraphStore, m: GraphTestMessage, body: Record<string, unknown>) {
  const { running } = store;
  if (typeof body.isRead === 'boolean') {
    if (body.isRead && !m.isRead && m.isReadReceiptRequested && !m.isDraft)
      running.receiptsSent.push(m.id);
    m.isRead = body.isRead;
  }
  if (body.flag) m.flag = body.flag as Record<string, unknown>;
  if (Array.isArray(body.categories)) m.categories = body.categories as string[];
  if (body.inferenceClassification === 'focused' || body.inferenceClassification === 'other')
    m.inferenceClassification = body.inferenceClassification;
  if (typeof body.isReadReceiptRequested === 'boolean')
    m.isReadReceiptRequested = body.isReadReceiptRequested;
  for (const [key, field] of [
    ['toRecipients', 'to'],
    ['ccRecipients', 'cc'],
    ['bccRecipients', 'bcc'],
  ] as const)
    if (Array.isArray(body[key]))
      m[field] = (body[key] as { emailAddress: { address: string } }[]).map((r) =>
        r.emailAddress.address.toLowerCase(),
      );
  for (const p of (body.singleValueExtendedProperties ?? []) as { id: string; value: string }[])
    m.props.set(p.id.toLowerCase(), p);
  store.changed(m);
}

function createFromMime(
  store: GraphStore,
  folderId: string,
  body: Buffer,
  draft: boolean,
): GraphTestMessage {
  const mime = Buffer.from(body.toString('latin1'), 'base64');
  return store.running.addMessage(folderId, mime, { isDraft: draft, isRead: true });
}

export function mailRoutes(store: GraphStore, request: GraphRequest): Answer | null {
  const { method, path, rest, query, body, headers, json } = request;
  const { running } = store;
  const { folders, messages } = running;
  let m: RegExpExecArray | null;
  // Folders
  if (method === 'GET' && rest === '/mailFolders') {
    const top = [...folders.values()]
      .filter((f) => f.parentFolderId === 'f-root')
      .map((f) => folderJson(store, f));
    return { status: 200, body: page(store, top, path, query) };
  }
  if ((m = /^\/mailFolders\/([^/]+)\/childFolders$/.exec(rest))) {
    const parent = store.folderOf(decodeURIComponent(m[1]!));
    if (!parent) return notFound();
    if (method === 'POST') {
      const f = {
        id: store.newId('f'),
        displayName: String(json().displayName),
        parentFolderId: parent.id,
      };
      folders.set(f.id, f);
      return { status: 201, body: folderJson(store, f) };
    }
    const children = [...folders.values()]
      .filter((f) => f.parentFolderId === parent.id)
      .map((f) => folderJson(store, f));
    return { status: 200, body: page(store, children, path, query) };
  }
  if (method === 'POST' && rest === '/mailFolders') {
    const f = {
      id: store.newId('f'),
      displayName: String(json().displayName),
      parentFolderId: 'f-root',
    };
    folders.set(f.id, f);
    return { status: 201, body: folderJson(store, f) };
  }
  if ((m = /^\/mailFolders\/([^/]+)\/move$/.exec(rest)) && method === 'POST') {
    const f = store.folderOf(decodeURIComponent(m[1]!));
    if (!f) return notFound();
    const to = String(json().destinationId);
    f.parentFolderId = to === 'msgfolderroot' ? 'f-root' : (store.folderOf(to)?.id ?? 'f-root');
    return { status: 201, body: folderJson(store, f) };
  }
  if ((m = /^\/mailFolders\/([^/]+)\/messages\/delta$/.exec(rest)) && method === 'GET') {
    const f = store.folderOf(decodeURIComponent(m[1]!));
    if (!f) return notFound();
    const token = query.get('$deltatoken');
    const skip = query.get('$skiptoken');
    let since = 0;
    let offset = 0;
    let end = store.version;
    if (token !== null) {
      since = Number(token);
      if (since < store.expiredBefore)
        return error(410, 'SyncStateNotFound', 'Jeton de synchronisation expiré.');
    }
    if (skip !== null)
      [since, offset, end] = skip.split('.').map(Number) as [number, number, number];
    const entries: Record<string, unknown>[] = [
      ...[...messages.values()]
        .filter((x) => x.folderId === f.id && x.changedAt > since && x.changedAt < end)
        .map((x) => ({
          id: x.id,
          isRead: x.isRead,
          isDraft: x.isDraft,
          flag: x.flag,
          categories: x.categories,
          inferenceClassification: x.inferenceClassification,
          receivedDateTime: x.receivedDateTime,
        })),
      ...(since
        ? store.tombstones
            .filter((t) => t.folderId === f.id && t.at > since && t.at < end)
            .map((t) => ({ id: t.id, '@removed': { reason: 'deleted' } }))
        : []),
    ];
    const value = entries.slice(offset, offset + store.pageSize);
    const here = `${store.base}${path}`;
    return {
      status: 200,
      body:
        offset + store.pageSize < entries.length
          ? {
              value,
              '@odata.nextLink': `${here}?$skiptoken=${since}.${offset + store.pageSize}.${end}`,
            }
          : { value, '@odata.deltaLink': `${here}?$deltatoken=${end - 1}` },
    };
  }
  if ((m = /^\/mailFolders\/([^/]+)\/messages$/.exec(rest))) {
    const f = store.folderOf(decodeURIComponent(m[1]!));
    if (!f) return notFound();
    if (method === 'POST')
      return {
        status: 201,
        body: messageJson(createFromMime(store, f.id, body, true), new URLSearchParams()),
      };
    let list = [...messages.values()].filter((x) => x.folderId === f.id);
    if ((query.get('$filter') ?? '').includes("flag/flagStatus eq 'flagged'"))
      list = list.filter((x) => x.flag.flagStatus === 'flagged');
    return {
      status: 200,
      body: page(
        store,
        list.map((x) => messageJson(x, query)),
        path,
        query,
      ),
    };
  }
  if ((m = /^\/mailFolders\/([^/]+)$/.exec(rest))) {
    const f = store.folderOf(decodeURIComponent(m[1]!));
    if (!f) return notFound();
    if (method === 'PATCH') f.displayName = String(json().displayName);
    if (method === 'DELETE') {
      folders.delete(f.id);
      return { status: 204 };
    }
    return { status: 200, body: folderJson(store, f) };
  }
  // Messages
  if (method === 'POST' && rest === '/messages') {
    return {
      status: 201,
      body: messageJson(createFromMime(store, 'f-drafts', body, true), new URLSearchParams()),
    };
  }
  if (method === 'POST' && rest === '/sendMail') {
    const mime = Buffer.from(body.toString('latin1'), 'base64');
    const to = ['To', 'Cc', 'Bcc'].flatMap((h) => addresses(mimeHeader(mime, h)));
    running.sent.push({ mime, attachments: [], recipients: to });
    return { status: 202 };
  }
  if ((m = /^\/messages\/([^/]+)(?:\/(.*))?$/.exec(rest))) {
    const msg = messages.get(decodeURIComponent(m[1]!));
    const action = m[2] ?? '';
    if (!msg) return notFound();
    if (action === '$value')
      return { status: 200, raw: msg.mime, headers: { 'content-type': 'text/plain' } };
    if (action === 'move' || action === 'copy') {
      const to = store.folderOf(String(json().destinationId));
      if (!to) return notFound();
      if (action === 'move') {
        store.remove(msg);
        const moved = { ...msg, id: store.newId('m'), folderId: to.id, changedAt: store.version++ };
        messages.set(moved.id, moved);
        return { status: 201, body: messageJson(moved, new URLSearchParams()) };
      }
      const copy = {
        ...msg,
        id: store.newId('m'),
        folderId: to.id,
        props: new Map(msg.props),
        changedAt: store.version++,
      };
      messages.set(copy.id, copy);
      return { status: 201, body: messageJson(copy, new URLSearchParams()) };
    }
    if (action === 'attachments' && method === 'POST') {
      const a = json();
      msg.attachments.push({
        name: String(a.name),
        contentType: String(a.contentType),
        bytes: Buffer.from(String(a.contentBytes), 'base64'),
        ...(a.contentId ? { contentId: String(a.contentId) } : {}),
        ...(a.isInline ? { isInline: true } : {}),
      });
      return { status: 201, body: { id: store.newId('a') } };
    }
    if (action === 'attachments/createUploadSession' && method === 'POST')
      return openUploadSession(
        store,
        msg.id,
        (json().AttachmentItem ?? {}) as Record<string, unknown>,
      );
    if (action === 'send' && method === 'POST') {
      running.sent.push({
        mime: msg.mime,
        attachments: msg.attachments,
        recipients: [...msg.to, ...msg.cc, ...msg.bcc],
      });
      store.remove(msg);
      return { status: 202 };
    }
    if (action === '' && method === 'GET') return { status: 200, body: messageJson(msg, query) };
    if (action === '' && method === 'PATCH') {
      const match = headers['if-match'];
      if (typeof match === 'string' && match !== '*' && match !== `W/"${msg.etag}"`)
        return error(412, 'ErrorIrresolvableConflict', "L'élément a changé.");
      applyPatch(store, msg, json());
      return { status: 200, body: messageJson(msg, new URLSearchParams()) };
    }
    if (action === '' && method === 'DELETE') {
      if (msg.isReadReceiptRequested && !msg.isRead && !msg.isDraft)
        running.receiptsSent.push(msg.id);
      store.remove(msg);
      return { status: 204 };
    }
    return error(400, 'BadRequest');
  }
  return null;
}
