// The EWS stand-in's mailbox: folders (with the online archive when asked),
// items, the change log that synchronisation states count in, and the
// settings a test can read back (automatic replies, mail tips, categories,
// inbox rules, meeting answers, sent messages).
import { randomUUID } from 'node:crypto';
import type {
  EwsServerOptions,
  EwsTestFolder,
  EwsTestItem,
  RunningEwsServer,
} from './ews-records.ts';
import { attr, header } from './ews-soap.ts';

export interface EwsStore {
  /** The version the server claims; Exchange2010 refuses archive operations. */
  version: string;
  /** Whether the mailbox has an online archive. */
  archive: boolean;
  folders: Map<string, EwsTestFolder>;
  items: Map<string, EwsTestItem>;
  /** Every change, numbered; a synchronisation state names the last it saw. */
  log: { seq: number; folderId: string; itemId: string; kind: 'Create' | 'Update' | 'Delete' }[];
  seq: number;
  /** States of an earlier epoch are refused. */
  epoch: number;
  nextId: number;
  /** Items whose next flag update meets a change made elsewhere first. */
  conflicts: Set<string>;
  sent: RunningEwsServer['sent'];
  oof: RunningEwsServer['oof'];
  mailTips: RunningEwsServer['mailTips'];
  meetingAnswers: RunningEwsServer['meetingAnswers'];
  categoryList: string | null;
  inboxRules: RunningEwsServer['inboxRules'];
  addFolder(f: EwsTestFolder): void;
  record(folderId: string, itemId: string, kind: 'Create' | 'Update' | 'Delete'): void;
  /** A change made to the item: a new change key, logged. */
  touch(item: EwsTestItem): void;
  addItem(folderId: string, mime: string, extra?: Partial<EwsTestItem>): EwsTestItem;
  /** The item's properties without its id and change key, for a copy elsewhere. */
  properties(item: EwsTestItem): Partial<EwsTestItem>;
  moveItem(item: EwsTestItem, folderId: string): EwsTestItem;
  /** The folder a request's element names, by well-known name or by id. */
  folderOf(xml: string): EwsTestFolder | undefined;
}

export function createEwsStore(options: EwsServerOptions): EwsStore {
  const store: EwsStore = {
    version: options.version ?? 'Exchange2013_SP1',
    archive: Boolean(options.archive),
    folders: new Map(),
    items: new Map(),
    log: [],
    seq: 0,
    epoch: 1,
    nextId: 1,
    conflicts: new Set(),
    sent: [],
    oof: { state: 'Disabled', audience: 'All', start: '', end: '', internal: '', external: '' },
    mailTips: new Map(),
    meetingAnswers: [],
    categoryList: null,
    inboxRules: [],
    addFolder: (f) => void store.folders.set(f.id, f),
    record: (folderId, itemId, kind) =>
      void store.log.push({ seq: ++store.seq, folderId, itemId, kind }),
    touch(item) {
      item.changeKey = `ck-${randomUUID().slice(0, 8)}`;
      store.record(item.folderId, item.id, 'Update');
    },
    addItem(folderId, mime, extra = {}) {
      const item: EwsTestItem = {
        id: `item-${store.nextId++}`,
        changeKey: `ck-${randomUUID().slice(0, 8)}`,
        folderId,
        mime: Buffer.from(mime, 'latin1'),
        subject: header(mime, 'Subject'),
        from: header(mime, 'From'),
        receivedAt: new Date().toISOString().replace(/\.\d+Z$/, 'Z'),
        read: false,
        draft: false,
        flag: { status: 'NotFlagged' },
        categories: [],
        ...extra,
      };
      store.items.set(item.id, item);
      store.record(folderId, item.id, 'Create');
      return item;
    },
    properties(item) {
      const { id: _id, changeKey: _key, ...rest } = item;
      return rest;
    },
    moveItem(item, folderId) {
      store.record(item.folderId, item.id, 'Delete');
      store.items.delete(item.id);
      return store.addItem(folderId, item.mime.toString('latin1'), {
        ...store.properties(item),
        folderId,
      });
    },
    folderOf(xml) {
      const distinguished = attr(xml, 'DistinguishedFolderId', 'Id');
      if (distinguished)
        return [...store.folders.values()].find((f) => f.wellKnown === distinguished);
      const id = attr(xml, 'FolderId', 'Id');
      return id ? store.folders.get(id) : undefined;
    },
  };
  store.addFolder({ id: 'root', name: '', parentId: null, wellKnown: 'msgfolderroot' });
  for (const [id, name, wk] of [
    ['f-inbox', 'Boîte de réception', 'inbox'],
    ['f-drafts', 'Brouillons', 'drafts'],
    ['f-sent', 'Éléments envoyés', 'sentitems'],
    ['f-deleted', 'Éléments supprimés', 'deleteditems'],
    ['f-junk', 'Courrier indésirable', 'junkemail'],
  ] as const)
    store.addFolder({ id, name, parentId: 'root', wellKnown: wk });
  if (options.archive) {
    store.addFolder({
      id: 'a-root',
      name: 'Archive en ligne',
      parentId: null,
      wellKnown: 'archivemsgfolderroot',
      archive: true,
    });
    store.addFolder({
      id: 'a-inbox',
      name: 'Inbox',
      parentId: 'a-root',
      wellKnown: 'archiveinbox',
      archive: true,
    });
    store.addFolder({
      id: 'a-deleted',
      name: 'Deleted Items',
      parentId: 'a-root',
      wellKnown: 'archivedeleteditems',
      archive: true,
    });
  }
  return store;
}
