// A Microsoft Graph stand-in for the tests: an https server on loopback
// (certificate from a test CA) that speaks the JSON shapes of the mail,
// settings, calendar and contact resources the agent uses, with paging,
// delta links, JSON batches, ETags, upload sessions and throttling answers
// on demand. Bearer tokens are checked by a function the test gives (the
// OpenID provider's introspection in the end-to-end tests). It imports
// nothing from the agent: it shows only that the agent speaks what the
// resources ask, not that the real service would agree.
import { randomUUID } from 'node:crypto';
import type { IncomingMessage, ServerResponse } from 'node:http';
import { createServer, type Server } from 'node:https';
import type { AddressInfo } from 'node:net';
import { makeTestCA, type TestCA } from './tls.ts';

export interface GraphTestMessage {
  id: string;
  folderId: string;
  mime: Buffer;
  subject: string;
  from: string;
  to: string[];
  cc: string[];
  bcc: string[];
  receivedDateTime: string;
  isRead: boolean;
  isDraft: boolean;
  isReadReceiptRequested: boolean;
  flag: Record<string, unknown>;
  categories: string[];
  inferenceClassification: 'focused' | 'other';
  /** Extended properties by lower-case id. */
  props: Map<string, { id: string; value: string }>;
  etag: number;
  changedAt: number;
  attachments: {
    name: string;
    contentType: string;
    bytes: Buffer;
    contentId?: string;
    isInline?: boolean;
  }[];
  /** The event of a meeting invitation. */
  eventId?: string;
}

export interface GraphTestFolder {
  id: string;
  displayName: string;
  parentFolderId: string;
  wellKnown?: string;
}

export interface GraphFault {
  method?: string;
  /** Matched against the path after the version ("/me/messages/..."). */
  path: RegExp;
  status: number;
  headers?: Record<string, string>;
  body?: unknown;
  /** How many answers it replaces (1 by default). */
  times?: number;
}

export interface GraphRequestSeen {
  method: string;
  path: string;
  headers: Record<string, string | string[] | undefined>;
  body: Buffer;
  /** True for an entry of a $batch. */
  batched: boolean;
}

export interface GraphServerOptions {
  /** Whether a bearer token is accepted (checked on every request but uploads). */
  checkToken: (token: string) => Promise<boolean>;
  /** The host name upload addresses use ("localhost" by default). */
  uploadHost?: string;
  /** Entries per page of listings and delta answers. */
  pageSize?: number;
  ca?: TestCA;
}

export interface RunningGraphServer {
  /** "https://127.0.0.1:<port>/v1.0" */
  baseUrl: string;
  port: number;
  ca: TestCA;
  folders: Map<string, GraphTestFolder>;
  messages: Map<string, GraphTestMessage>;
  requests: GraphRequestSeen[];
  /** Requests answered 401 (no token, or one the check refused). */
  unauthorized: number;
  /** Messages handed over for sending: the MIME and the attachments uploaded after. */
  sent: { mime: Buffer; attachments: GraphTestMessage['attachments']; recipients: string[] }[];
  /** Read receipts sent (a message deleted while its receipt was pending). */
  receiptsSent: string[];
  /** Upload sessions: the ranges received, in order. */
  uploads: { ranges: string[]; authorization: boolean }[];
  mailboxSettings: Record<string, unknown>;
  masterCategories: { id: string; displayName: string; color: string }[];
  overrides: {
    id: string;
    classifyAs: string;
    senderEmailAddress: { name?: string; address: string };
  }[];
  messageRules: Record<string, unknown>[];
  mailTips: Map<string, Record<string, unknown>>;
  meetingAnswers: { eventId: string; verb: string }[];
  calendars: Record<string, unknown>[];
  events: Map<string, Record<string, unknown>[]>;
  /** Occurrences of series by series id. */
  instances: Map<string, Record<string, unknown>[]>;
  contactFolders: Record<string, unknown>[];
  contacts: Map<string, Record<string, unknown>[]>;
  photos: Map<string, { type: string; bytes: Buffer }>;
  addMessage(
    folderId: string,
    mime: string | Buffer,
    extra?: Partial<GraphTestMessage>,
  ): GraphTestMessage;
  /** Changes a message as another client would (new ETag, seen by the next delta). */
  touch(id: string, change: Partial<GraphTestMessage>): void;
  fail(fault: GraphFault): void;
  /** Every delta link given so far answers 410. */
  expireDeltaLinks(): void;
  close(): Promise<void>;
}

const WELL_KNOWN = ['inbox', 'drafts', 'sentitems', 'deleteditems', 'junkemail', 'archive'];
const FOREIGN_UPLOAD = 'upload.attaquant.example';

function mimeHeader(mime: Buffer, name: string): string {
  const head = mime.toString('latin1').split(/\r?\n\r?\n/)[0] ?? '';
  const unfolded = head.replace(/\r?\n[ \t]+/g, ' ');
  const m = new RegExp(`^${name}:[ \\t]*(.*)$`, 'mi').exec(unfolded);
  return m ? m[1]!.trim() : '';
}
const addresses = (v: string) =>
  (v.match(/[^\s<>,;"]+@[^\s<>,;"]+/g) ?? []).map((a) => a.toLowerCase());
const recipient = (address: string) => ({ emailAddress: { name: address, address } });

export async function startGraphServer(options: GraphServerOptions): Promise<RunningGraphServer> {
  const ca = options.ca ?? makeTestCA('Voldrane Graph Test CA');
  const issued = ca.issue('127.0.0.1', ['IP:127.0.0.1', 'DNS:localhost']);
  const pageSize = options.pageSize ?? 250;
  const folders = new Map<string, GraphTestFolder>();
  const messages = new Map<string, GraphTestMessage>();
  const tombstones: { id: string; folderId: string; at: number }[] = [];
  const faults: (GraphFault & { left: number })[] = [];
  const requests: GraphRequestSeen[] = [];
  const sessions = new Map<
    string,
    {
      messageId: string;
      item: Record<string, unknown>;
      parts: Buffer[];
      next: number;
      seen: { ranges: string[]; authorization: boolean };
    }
  >();
  let version = 1;
  let expiredBefore = 0;
  let nextId = 1;
  const newId = (kind: string) => `${kind}-${nextId++}-${randomUUID().slice(0, 8)}`;
  for (const name of WELL_KNOWN)
    folders.set(`f-${name}`, {
      id: `f-${name}`,
      displayName: name,
      parentFolderId: 'f-root',
      wellKnown: name,
    });

  let base = '';
  const state: RunningGraphServer = {
    baseUrl: '',
    port: 0,
    ca,
    folders,
    messages,
    requests,
    unauthorized: 0,
    sent: [],
    receiptsSent: [],
    uploads: [],
    mailboxSettings: {
      timeZone: 'Romance Standard Time',
      automaticRepliesSetting: {
        status: 'disabled',
        externalAudience: 'all',
        internalReplyMessage: '',
        externalReplyMessage: '',
        scheduledStartDateTime: { dateTime: '2026-01-01T00:00:00.0000000', timeZone: 'UTC' },
        scheduledEndDateTime: { dateTime: '2026-01-02T00:00:00.0000000', timeZone: 'UTC' },
      },
    },
    masterCategories: [],
    overrides: [],
    messageRules: [],
    mailTips: new Map(),
    meetingAnswers: [],
    calendars: [],
    events: new Map(),
    instances: new Map(),
    contactFolders: [],
    contacts: new Map(),
    photos: new Map(),
    addMessage(folderId, mime, extra = {}) {
      const bytes = Buffer.isBuffer(mime) ? mime : Buffer.from(mime, 'latin1');
      const m: GraphTestMessage = {
        id: newId('m'),
        folderId,
        mime: bytes,
        subject: mimeHeader(bytes, 'Subject'),
        from: addresses(mimeHeader(bytes, 'From'))[0] ?? '',
        to: addresses(mimeHeader(bytes, 'To')),
        cc: addresses(mimeHeader(bytes, 'Cc')),
        bcc: addresses(mimeHeader(bytes, 'Bcc')),
        receivedDateTime: new Date().toISOString(),
        isRead: false,
        isDraft: false,
        isReadReceiptRequested: /^Disposition-Notification-To:/im.test(bytes.toString('latin1')),
        flag: { flagStatus: 'notFlagged' },
        categories: [],
        inferenceClassification: 'focused',
        props: new Map(),
        etag: 1,
        changedAt: version++,
        attachments: [],
        ...extra,
      };
      messages.set(m.id, m);
      return m;
    },
    touch(id, change) {
      const m = messages.get(id);
      if (!m) return;
      Object.assign(m, change);
      m.etag++;
      m.changedAt = version++;
    },
    fail(fault) {
      faults.push({ ...fault, left: fault.times ?? 1 });
    },
    expireDeltaLinks() {
      expiredBefore = version++;
    },
    close: async () => {
      server.closeAllConnections();
      await new Promise((r) => server.close(r));
      if (!options.ca) ca.remove();
    },
  };

  const changed = (m: GraphTestMessage) => {
    m.etag++;
    m.changedAt = version++;
  };
  const remove = (m: GraphTestMessage) => {
    messages.delete(m.id);
    tombstones.push({ id: m.id, folderId: m.folderId, at: version++ });
  };
  const folderOf = (key: string) =>
    folders.get(key) ?? [...folders.values()].find((f) => f.wellKnown === key.toLowerCase());
  const folderJson = (f: GraphTestFolder) => ({
    id: f.id,
    displayName: f.displayName,
    parentFolderId: f.parentFolderId,
    childFolderCount: [...folders.values()].filter((c) => c.parentFolderId === f.id).length,
  });
  const messageJson = (m: GraphTestMessage, query: URLSearchParams) => {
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
  const page = (all: unknown[], path: string, query: URLSearchParams, limit = pageSize) => {
    const skip = Number(query.get('$skip') ?? 0);
    const top = Math.min(limit, Number(query.get('$top') ?? limit) || limit);
    const value = all.slice(skip, skip + top);
    const next = new URLSearchParams(query);
    next.set('$skip', String(skip + top));
    return {
      value,
      ...(skip + top < all.length
        ? { '@odata.nextLink': `${base}${path}?${next.toString()}` }
        : {}),
    };
  };

  type Answer = { status: number; body?: unknown; raw?: Buffer; headers?: Record<string, string> };
  const error = (status: number, code: string, message = code): Answer => ({
    status,
    body: { error: { code, message } },
  });
  const notFound = () => error(404, 'ErrorItemNotFound', "L'objet n'existe pas.");

  function applyPatch(m: GraphTestMessage, body: Record<string, unknown>) {
    if (typeof body.isRead === 'boolean') {
      if (body.isRead && !m.isRead && m.isReadReceiptRequested && !m.isDraft)
        state.receiptsSent.push(m.id);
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
    changed(m);
  }

  function createFromMime(folderId: string, body: Buffer, draft: boolean): GraphTestMessage {
    const mime = Buffer.from(body.toString('latin1'), 'base64');
    return state.addMessage(folderId, mime, { isDraft: draft, isRead: true });
  }

  async function route(
    method: string,
    path: string,
    query: URLSearchParams,
    body: Buffer,
    headers: Record<string, string | string[] | undefined>,
  ): Promise<Answer> {
    const json = () =>
      body.length ? (JSON.parse(body.toString('utf8')) as Record<string, unknown>) : {};
    const mailbox = /^\/(me|users\/[^/]+)(\/.*)?$/.exec(path);
    if (!mailbox) return error(400, 'BadRequest', 'Adresse inconnue.');
    const rest = mailbox[2] ?? '';
    let m: RegExpExecArray | null;
    // Folders
    if (method === 'GET' && rest === '/mailFolders') {
      const top = [...folders.values()]
        .filter((f) => f.parentFolderId === 'f-root')
        .map(folderJson);
      return { status: 200, body: page(top, path, query) };
    }
    if ((m = /^\/mailFolders\/([^/]+)\/childFolders$/.exec(rest))) {
      const parent = folderOf(decodeURIComponent(m[1]!));
      if (!parent) return notFound();
      if (method === 'POST') {
        const f = {
          id: newId('f'),
          displayName: String(json().displayName),
          parentFolderId: parent.id,
        };
        folders.set(f.id, f);
        return { status: 201, body: folderJson(f) };
      }
      const children = [...folders.values()]
        .filter((f) => f.parentFolderId === parent.id)
        .map(folderJson);
      return { status: 200, body: page(children, path, query) };
    }
    if (method === 'POST' && rest === '/mailFolders') {
      const f = {
        id: newId('f'),
        displayName: String(json().displayName),
        parentFolderId: 'f-root',
      };
      folders.set(f.id, f);
      return { status: 201, body: folderJson(f) };
    }
    if ((m = /^\/mailFolders\/([^/]+)\/move$/.exec(rest)) && method === 'POST') {
      const f = folderOf(decodeURIComponent(m[1]!));
      if (!f) return notFound();
      const to = String(json().destinationId);
      f.parentFolderId = to === 'msgfolderroot' ? 'f-root' : (folderOf(to)?.id ?? 'f-root');
      return { status: 201, body: folderJson(f) };
    }
    if ((m = /^\/mailFolders\/([^/]+)\/messages\/delta$/.exec(rest)) && method === 'GET') {
      const f = folderOf(decodeURIComponent(m[1]!));
      if (!f) return notFound();
      const token = query.get('$deltatoken');
      const skip = query.get('$skiptoken');
      let since = 0;
      let offset = 0;
      let end = version;
      if (token !== null) {
        since = Number(token);
        if (since < expiredBefore)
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
          ? tombstones
              .filter((t) => t.folderId === f.id && t.at > since && t.at < end)
              .map((t) => ({ id: t.id, '@removed': { reason: 'deleted' } }))
          : []),
      ];
      const value = entries.slice(offset, offset + pageSize);
      const here = `${base}${path}`;
      return {
        status: 200,
        body:
          offset + pageSize < entries.length
            ? {
                value,
                '@odata.nextLink': `${here}?$skiptoken=${since}.${offset + pageSize}.${end}`,
              }
            : { value, '@odata.deltaLink': `${here}?$deltatoken=${end - 1}` },
      };
    }
    if ((m = /^\/mailFolders\/([^/]+)\/messages$/.exec(rest))) {
      const f = folderOf(decodeURIComponent(m[1]!));
      if (!f) return notFound();
      if (method === 'POST')
        return {
          status: 201,
          body: messageJson(createFromMime(f.id, body, true), new URLSearchParams()),
        };
      let list = [...messages.values()].filter((x) => x.folderId === f.id);
      if ((query.get('$filter') ?? '').includes("flag/flagStatus eq 'flagged'"))
        list = list.filter((x) => x.flag.flagStatus === 'flagged');
      return {
        status: 200,
        body: page(
          list.map((x) => messageJson(x, query)),
          path,
          query,
        ),
      };
    }
    if ((m = /^\/mailFolders\/([^/]+)$/.exec(rest))) {
      const f = folderOf(decodeURIComponent(m[1]!));
      if (!f) return notFound();
      if (method === 'PATCH') f.displayName = String(json().displayName);
      if (method === 'DELETE') {
        folders.delete(f.id);
        return { status: 204 };
      }
      return { status: 200, body: folderJson(f) };
    }
    // Messages
    if (method === 'POST' && rest === '/messages') {
      return {
        status: 201,
        body: messageJson(createFromMime('f-drafts', body, true), new URLSearchParams()),
      };
    }
    if (method === 'POST' && rest === '/sendMail') {
      const mime = Buffer.from(body.toString('latin1'), 'base64');
      const to = ['To', 'Cc', 'Bcc'].flatMap((h) => addresses(mimeHeader(mime, h)));
      state.sent.push({ mime, attachments: [], recipients: to });
      return { status: 202 };
    }
    if ((m = /^\/messages\/([^/]+)(?:\/(.*))?$/.exec(rest))) {
      const msg = messages.get(decodeURIComponent(m[1]!));
      const action = m[2] ?? '';
      if (!msg) return notFound();
      if (action === '$value')
        return { status: 200, raw: msg.mime, headers: { 'content-type': 'text/plain' } };
      if (action === 'move' || action === 'copy') {
        const to = folderOf(String(json().destinationId));
        if (!to) return notFound();
        if (action === 'move') {
          remove(msg);
          const moved = { ...msg, id: newId('m'), folderId: to.id, changedAt: version++ };
          messages.set(moved.id, moved);
          return { status: 201, body: messageJson(moved, new URLSearchParams()) };
        }
        const copy = {
          ...msg,
          id: newId('m'),
          folderId: to.id,
          props: new Map(msg.props),
          changedAt: version++,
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
        return { status: 201, body: { id: newId('a') } };
      }
      if (action === 'attachments/createUploadSession' && method === 'POST') {
        const item = (json().AttachmentItem ?? {}) as Record<string, unknown>;
        const id = newId('u');
        const seen = { ranges: [] as string[], authorization: false };
        state.uploads.push(seen);
        sessions.set(id, { messageId: msg.id, item, parts: [], next: 0, seen });
        const host = options.uploadHost ?? 'localhost';
        const foreign = host === FOREIGN_UPLOAD;
        return {
          status: 201,
          body: {
            uploadUrl: foreign
              ? `https://${host}/up/${id}`
              : `https://${host}:${state.port}/upload/${id}`,
            expirationDateTime: new Date(Date.now() + 3600_000).toISOString(),
          },
        };
      }
      if (action === 'send' && method === 'POST') {
        state.sent.push({
          mime: msg.mime,
          attachments: msg.attachments,
          recipients: [...msg.to, ...msg.cc, ...msg.bcc],
        });
        remove(msg);
        return { status: 202 };
      }
      if (action === '' && method === 'GET') return { status: 200, body: messageJson(msg, query) };
      if (action === '' && method === 'PATCH') {
        const match = headers['if-match'];
        if (typeof match === 'string' && match !== '*' && match !== `W/"${msg.etag}"`)
          return error(412, 'ErrorIrresolvableConflict', "L'élément a changé.");
        applyPatch(msg, json());
        return { status: 200, body: messageJson(msg, new URLSearchParams()) };
      }
      if (action === '' && method === 'DELETE') {
        if (msg.isReadReceiptRequested && !msg.isRead && !msg.isDraft)
          state.receiptsSent.push(msg.id);
        remove(msg);
        return { status: 204 };
      }
      return error(400, 'BadRequest');
    }
    if (
      (m = /^\/events\/([^/]+)\/(accept|tentativelyAccept|decline)$/.exec(rest)) &&
      method === 'POST'
    ) {
      const eventId = decodeURIComponent(m[1]!);
      if (eventId.startsWith('interdit')) return error(403, 'ErrorAccessDenied');
      state.meetingAnswers.push({ eventId, verb: m[2]! });
      return { status: 202 };
    }
    // Settings and extras
    if (rest === '/mailboxSettings') {
      if (method === 'PATCH') {
        const b = json();
        for (const [k, v] of Object.entries(b))
          state.mailboxSettings[k] =
            typeof v === 'object' && v && !Array.isArray(v)
              ? { ...(state.mailboxSettings[k] as object), ...v }
              : v;
      }
      return { status: 200, body: state.mailboxSettings };
    }
    if (rest === '/outlook/masterCategories') {
      if (method === 'POST') {
        const b = json();
        const name = String(b.displayName);
        if (state.masterCategories.some((c) => c.displayName.toLowerCase() === name.toLowerCase()))
          return error(409, 'ErrorDuplicate');
        const c = { id: newId('c'), displayName: name, color: String(b.color) };
        state.masterCategories.push(c);
        return { status: 201, body: c };
      }
      return { status: 200, body: page(state.masterCategories, path, query) };
    }
    if (rest === '/inferenceClassification/overrides') {
      if (method === 'POST') {
        const b = json() as { classifyAs: string; senderEmailAddress: { address: string } };
        const o = {
          id: newId('o'),
          classifyAs: b.classifyAs,
          senderEmailAddress: b.senderEmailAddress,
        };
        state.overrides.push(o);
        return { status: 201, body: o };
      }
      return { status: 200, body: page(state.overrides, path, query) };
    }
    if ((m = /^\/inferenceClassification\/overrides\/([^/]+)$/.exec(rest)) && method === 'DELETE') {
      const at = state.overrides.findIndex((o) => o.id === decodeURIComponent(m![1]!));
      if (at < 0) return notFound();
      state.overrides.splice(at, 1);
      return { status: 204 };
    }
    if (rest === '/mailFolders/inbox/messageRules') {
      if (method === 'POST') {
        const r = { ...json(), id: newId('r') };
        state.messageRules.push(r);
        return { status: 201, body: r };
      }
      return { status: 200, body: { value: state.messageRules } };
    }
    if ((m = /^\/mailFolders\/inbox\/messageRules\/([^/]+)$/.exec(rest)) && method === 'DELETE') {
      const at = state.messageRules.findIndex((r) => r.id === decodeURIComponent(m![1]!));
      if (at < 0) return notFound();
      state.messageRules.splice(at, 1);
      return { status: 204 };
    }
    if (rest === '/getMailTips' && method === 'POST') {
      const b = json() as { EmailAddresses: string[] };
      return {
        status: 200,
        body: {
          value: b.EmailAddresses.map((a) => ({
            emailAddress: { address: a },
            ...(state.mailTips.get(a.toLowerCase()) ?? { error: { code: 'UnknownError' } }),
          })),
        },
      };
    }
    // Calendars and contacts
    if (rest === '/calendars' && method === 'GET')
      return { status: 200, body: page(state.calendars, path, query, 100) };
    if ((m = /^\/calendars\/([^/]+)\/events$/.exec(rest)) && method === 'GET')
      return {
        status: 200,
        body: page(state.events.get(decodeURIComponent(m[1]!)) ?? [], path, query, 100),
      };
    if ((m = /^\/events\/([^/]+)\/instances$/.exec(rest)) && method === 'GET') {
      const start = Date.parse(`${query.get('startDateTime')}Z`.replace(/ZZ$/, 'Z'));
      const end = Date.parse(`${query.get('endDateTime')}Z`.replace(/ZZ$/, 'Z'));
      const all = (state.instances.get(decodeURIComponent(m[1]!)) ?? []).filter((i) => {
        const at = Date.parse(`${(i.start as { dateTime: string }).dateTime}Z`);
        return at >= start && at < end;
      });
      return { status: 200, body: page(all, path, query, 100) };
    }
    if (rest === '/contactFolders' && method === 'GET')
      return {
        status: 200,
        body: page(
          state.contactFolders.filter((f) => !f.parentFolderId),
          path,
          query,
          100,
        ),
      };
    if ((m = /^\/contactFolders\/([^/]+)\/childFolders$/.exec(rest)) && method === 'GET')
      return {
        status: 200,
        body: page(
          state.contactFolders.filter((f) => f.parentFolderId === decodeURIComponent(m![1]!)),
          path,
          query,
          100,
        ),
      };
    if ((m = /^\/contactFolders\/([^/]+)\/contacts$/.exec(rest)) && method === 'GET')
      return {
        status: 200,
        body: page(state.contacts.get(decodeURIComponent(m[1]!)) ?? [], path, query, 100),
      };
    if (rest === '/contacts' && method === 'GET')
      return { status: 200, body: page(state.contacts.get('default') ?? [], path, query, 100) };
    if ((m = /^\/contacts\/([^/]+)\/photo\/\$value$/.exec(rest)) && method === 'GET') {
      const photo = state.photos.get(decodeURIComponent(m[1]!));
      return photo
        ? { status: 200, raw: photo.bytes, headers: { 'content-type': photo.type } }
        : notFound();
    }
    return error(400, 'BadRequest', `Ressource inconnue : ${method} ${rest}`);
  }

  async function handle(
    method: string,
    target: string,
    body: Buffer,
    headers: Record<string, string | string[] | undefined>,
    batched: boolean,
  ): Promise<Answer> {
    const url = new URL(target, 'https://graph.test');
    const path = decodeURIComponent(url.pathname).replace(/^\/v1\.0/, '');
    requests.push({ method, path: `${path}${url.search}`, headers, body, batched });
    const fault = faults.find(
      (f) => f.left > 0 && (!f.method || f.method === method) && f.path.test(path),
    );
    if (fault) {
      fault.left--;
      return {
        status: fault.status,
        body: fault.body ?? {
          error: { code: `Status${fault.status}`, message: `Refus ${fault.status}` },
        },
        headers: fault.headers,
      };
    }
    if (path === '/$batch' && method === 'POST') {
      const { requests: entries } = JSON.parse(body.toString('utf8')) as {
        requests: {
          id: string;
          method: string;
          url: string;
          body?: unknown;
          headers?: Record<string, string>;
          dependsOn?: string[];
        }[];
      };
      const statuses = new Map<string, number>();
      const responses = [];
      for (const e of entries) {
        const failedBefore = (e.dependsOn ?? []).some((d) => {
          const s = statuses.get(d);
          return s === undefined || s < 200 || s >= 300;
        });
        let answer: Answer;
        if (failedBefore) answer = error(424, 'FailedDependency');
        else {
          const h = Object.fromEntries(
            Object.entries(e.headers ?? {}).map(([k, v]) => [k.toLowerCase(), v]),
          );
          const entryBody =
            e.body === undefined ? Buffer.alloc(0) : Buffer.from(JSON.stringify(e.body));
          answer = await handle(e.method, `/v1.0${e.url}`, entryBody, h, true);
        }
        statuses.set(e.id, answer.status);
        responses.push({
          id: e.id,
          status: answer.status,
          headers: answer.headers ?? {},
          body: answer.raw ? answer.raw.toString('base64') : answer.body,
        });
      }
      return { status: 200, body: { responses: responses.reverse() } };
    }
    return route(method, path, url.searchParams, body, headers);
  }

  function upload(request: IncomingMessage, response: ServerResponse, body: Buffer) {
    const id = /^\/upload\/([^/?]+)/.exec(request.url ?? '')?.[1] ?? '';
    const session = sessions.get(id);
    const range = /^bytes (\d+)-(\d+)\/(\d+)$/.exec(String(request.headers['content-range'] ?? ''));
    const reply = (status: number, json: unknown) => {
      response.writeHead(status, { 'content-type': 'application/json' });
      response.end(JSON.stringify(json));
    };
    if (!session || !range) return reply(400, { error: { code: 'InvalidRange' } });
    const [first, last, size] = [Number(range[1]), Number(range[2]), Number(range[3])];
    if (
      first !== session.next ||
      last - first + 1 !== body.length ||
      size !== Number(session.item.size)
    )
      return reply(416, { error: { code: 'InvalidRange' } });
    const seen = session.seen;
    seen.ranges.push(`${first}-${last}/${size}`);
    if (request.headers.authorization) seen.authorization = true;
    session.parts.push(body);
    session.next = last + 1;
    if (session.next < size) return reply(200, { nextExpectedRanges: [`${session.next}-`] });
    const msg = messages.get(session.messageId);
    msg?.attachments.push({
      name: String(session.item.name),
      contentType: String(session.item.contentType),
      bytes: Buffer.concat(session.parts),
      ...(session.item.contentId ? { contentId: String(session.item.contentId) } : {}),
      ...(session.item.isInline ? { isInline: true } : {}),
    });
    sessions.delete(id);
    return reply(201, {});
  }

  const server: Server = createServer(
    { key: issued.key, cert: issued.cert },
    (request, response) => {
      const chunks: Buffer[] = [];
      request.on('data', (c: Buffer) => chunks.push(c));
      request.on('end', () => {
        const body = Buffer.concat(chunks);
        if ((request.url ?? '').startsWith('/upload/')) return upload(request, response, body);
        void (async () => {
          const auth = String(request.headers.authorization ?? '');
          const token = /^Bearer (.+)$/.exec(auth)?.[1];
          if (!token || !(await options.checkToken(token))) {
            state.unauthorized++;
            requests.push({
              method: request.method ?? '',
              path: request.url ?? '',
              headers: request.headers,
              body,
              batched: false,
            });
            response.writeHead(401, { 'content-type': 'application/json' });
            response.end(
              JSON.stringify({
                error: { code: 'InvalidAuthenticationToken', message: 'Jeton refusé.' },
              }),
            );
            return;
          }
          const answer = await handle(
            request.method ?? 'GET',
            request.url ?? '/',
            body,
            request.headers,
            false,
          );
          response.writeHead(answer.status, {
            ...(answer.raw ? {} : { 'content-type': 'application/json' }),
            ...answer.headers,
          });
          response.end(
            answer.raw ?? (answer.body === undefined ? undefined : JSON.stringify(answer.body)),
          );
        })().catch((e: unknown) => {
          response.writeHead(500, { 'content-type': 'application/json' });
          response.end(
            JSON.stringify({ error: { code: 'InternalServerError', message: String(e) } }),
          );
        });
      });
    },
  );
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  state.port = (server.address() as AddressInfo).port;
  base = `https://127.0.0.1:${state.port}/v1.0`;
  state.baseUrl = base;
  return state;
}

/** The host name that makes upload addresses point outside the allowed hosts. */
export const FOREIGN_UPLOAD_HOST = FOREIGN_UPLOAD;

/**
 * Checks tokens at an OpenID provider's introspection endpoint: active, for
 * the given scope, and not expired by the server's clock (which a test may
 * set ahead, so that a token the agent still holds has expired for the
 * server while tokens issued after it have not).
 */
export function introspectionCheck(options: {
  introspectionUrl: string;
  client: { clientId: string; clientSecret: string };
  scope: string;
  now?: () => number;
}): (token: string) => Promise<boolean> {
  return async (token) => {
    const answer = await fetch(options.introspectionUrl, {
      method: 'POST',
      headers: {
        authorization: `Basic ${Buffer.from(`${options.client.clientId}:${options.client.clientSecret}`).toString('base64')}`,
        'content-type': 'application/x-www-form-urlencoded',
      },
      body: new URLSearchParams({ token }).toString(),
    });
    if (!answer.ok) return false;
    const info = (await answer.json()) as { active?: boolean; scope?: string; exp?: number };
    if (!info.active || typeof info.exp !== 'number') return false;
    if (!(info.scope ?? '').split(' ').includes(options.scope)) return false;
    return info.exp * 1000 > (options.now ?? Date.now)();
  };
}
