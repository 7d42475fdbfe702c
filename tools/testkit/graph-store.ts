// The Graph stand-in's mailbox: the record a test holds (messages, folders,
// settings, calendars, contacts and what the agent sent), and what only the
// server keeps (deleted ids for delta answers, faults to answer, upload
// sessions, the change counter).
import { randomUUID } from 'node:crypto';
import {
  addresses,
  mimeHeader,
  type GraphFault,
  type GraphServerOptions,
  type GraphTestFolder,
  type GraphTestMessage,
  type RunningGraphServer,
} from './graph-records.ts';
import type { TestCA } from './tls.ts';

const WELL_KNOWN = ['inbox', 'drafts', 'sentitems', 'deleteditems', 'junkemail', 'archive'];

export interface UploadSession {
  messageId: string;
  item: Record<string, unknown>;
  parts: Buffer[];
  next: number;
  seen: { ranges: string[]; authorization: boolean };
}

export interface GraphStore {
  running: RunningGraphServer;
  options: GraphServerOptions;
  pageSize: number;
  /** "https://127.0.0.1:<port>/v1.0", once listening. */
  base: string;
  tombstones: { id: string; folderId: string; at: number }[];
  faults: (GraphFault & { left: number })[];
  sessions: Map<string, UploadSession>;
  /** Every change takes the next number; delta links carry it. */
  version: number;
  /** Delta links given before this number answer 410. */
  expiredBefore: number;
  newId(kind: string): string;
  changed(m: GraphTestMessage): void;
  remove(m: GraphTestMessage): void;
  /** A folder by id or by well-known name. */
  folderOf(key: string): GraphTestFolder | undefined;
}

export function createGraphStore(options: GraphServerOptions, ca: TestCA): GraphStore {
  const folders = new Map<string, GraphTestFolder>();
  const messages = new Map<string, GraphTestMessage>();
  let nextId = 1;
  for (const name of WELL_KNOWN)
    folders.set(`f-${name}`, {
      id: `f-${name}`,
      displayName: name,
      parentFolderId: 'f-root',
      wellKnown: name,
    });

  const running: RunningGraphServer = {
    baseUrl: '',
    port: 0,
    ca,
    folders,
    messages,
    requests: [],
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
        id: store.newId('m'),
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
        changedAt: store.version++,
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
      m.changedAt = store.version++;
    },
    fail(fault) {
      store.faults.push({ ...fault, left: fault.times ?? 1 });
    },
    expireDeltaLinks() {
      store.expiredBefore = store.version++;
    },
    // Set once the server listens.
    close: async () => undefined,
  };

  const store: GraphStore = {
    running,
    options,
    pageSize: options.pageSize ?? 250,
    base: '',
    tombstones: [],
    faults: [],
    sessions: new Map(),
    version: 1,
    expiredBefore: 0,
    newId: (kind) => `${kind}-${nextId++}-${randomUUID().slice(0, 8)}`,
    changed(m) {
      m.etag++;
      m.changedAt = store.version++;
    },
    remove(m) {
      messages.delete(m.id);
      store.tombstones.push({ id: m.id, folderId: m.folderId, at: store.version++ });
    },
    folderOf: (key) =>
      folders.get(key) ?? [...folders.values()].find((f) => f.wellKnown === key.toLowerCase()),
  };
  return store;
}
