// An Exchange Web Services stand-in for the tests: an https server on
// loopback (certificate from a test CA) that answers the SOAP operations the
// agent's EWS client sends and runs the server side of NTLMv2, checking the
// client's messages with its own code. It imports nothing from the agent, and
// it proves only that the agent speaks what the protocol asks, not that a
// real Exchange server would agree.
import { createHash, createHmac, randomBytes, randomUUID, X509Certificate } from 'node:crypto';
import { createServer, type Server } from 'node:https';
import type { Socket } from 'node:net';
import { makeTestCA, type TestCA } from './tls.ts';

export interface EwsTestUser {
  /** The name as the client sends it, "DOMAIN\\user" or "user". */
  login: string;
  password: string;
  /** The NT hash (MD4 of the UTF-16LE password) as a known fact, hex. */
  ntHash: string;
}

export interface EwsTestItem {
  id: string;
  changeKey: string;
  folderId: string;
  mime: Buffer;
  subject: string;
  from: string;
  receivedAt: string;
  read: boolean;
  draft: boolean;
  flag: { status: 'NotFlagged' | 'Flagged' | 'Complete'; start?: string; due?: string };
  categories: string[];
  lastVerb?: number;
}

export interface EwsTestFolder {
  id: string;
  name: string;
  parentId: string | null;
  wellKnown?: string;
  archive?: boolean;
}

export interface NtlmCheck {
  user: string;
  domain: string;
  ntProofOk: boolean;
  micOk: boolean;
  bindingOk: boolean;
  targetName: string;
}

export interface RunningEwsServer {
  url: string;
  port: number;
  ca: TestCA;
  folders: Map<string, EwsTestFolder>;
  items: Map<string, EwsTestItem>;
  /** Operations received, in order. */
  operations: string[];
  /** Request headers of the SOAP requests, in order. */
  headers: Record<string, string | string[] | undefined>[];
  /** Each NTLM authenticate message as the server judged it. */
  ntlm: NtlmCheck[];
  /** Messages handed over by SendItem: their MIME and recipients. */
  sent: { mime: Buffer; to: string[] }[];
  /** The automatic replies as the server holds them. */
  oof: {
    state: string;
    audience: string;
    start: string;
    end: string;
    internal: string;
    external: string;
  };
  /** MailTips by lower-case address. */
  mailTips: Map<string, { mailboxFull: boolean; outOfOffice?: string; maxMessageSize?: number }>;
  /** The XML of the master category list; null: none stored. */
  categoryList: string | null;
  /** The inbox rules: id and the rule's XML (without its id). */
  inboxRules: { id: string; xml: string }[];
  /** Meeting answers sent: the invitation's id and the answer element. */
  meetingAnswers: { itemId: string; answer: string }[];
  addItem(folderId: string, mime: string, options?: Partial<EwsTestItem>): EwsTestItem;
  /** The next `count` answers to this operation are ErrorServerBusy (with this back-off when given). */
  busy(operation: string, count: number, backOffMs?: number): void;
  /** The next `count` answers to this operation are a bare 503. */
  unavailable(operation: string, count: number): void;
  /** Every SyncState given so far stops being accepted. */
  expireSyncStates(): void;
  /** The next flag update of this item meets a change made elsewhere first. */
  conflictOnce(itemId: string): void;
  close(): Promise<void>;
}

export interface EwsServerOptions {
  user: EwsTestUser;
  /** "ntlm" answers 401 offering Negotiate and NTLM; "basic" accepts Basic. */
  auth?: 'ntlm' | 'basic';
  /** The digest the test CA signs the server certificate with. */
  digest?: 'sha256' | 'sha384';
  /** The version the server claims; Exchange2010 refuses archive operations. */
  version?: string;
  archive?: boolean;
}

const TYPES = 'http://schemas.microsoft.com/exchange/services/2006/types';
const MESSAGES = 'http://schemas.microsoft.com/exchange/services/2006/messages';

const esc = (t: string) =>
  t.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
const unesc = (t: string) =>
  t
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'")
    .replace(/&amp;/g, '&');
const hmac = (key: Buffer, ...parts: Buffer[]) => {
  const m = createHmac('md5', key);
  for (const p of parts) m.update(p);
  return m.digest();
};

function envelope(body: string): string {
  return `<?xml version="1.0" encoding="utf-8"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Header><h:ServerVersionInfo xmlns:h="${TYPES}" MajorVersion="15"/></s:Header><s:Body xmlns:m="${MESSAGES}" xmlns:t="${TYPES}">${body}</s:Body></s:Envelope>`;
}

const ok = (op: string, inner = '') =>
  `<m:${op}ResponseMessage ResponseClass="Success"><m:ResponseCode>NoError</m:ResponseCode>${inner}</m:${op}ResponseMessage>`;
const refused = (op: string, code: string, text = code) =>
  `<m:${op}ResponseMessage ResponseClass="Error"><m:MessageText>${esc(text)}</m:MessageText><m:ResponseCode>${code}</m:ResponseCode></m:${op}ResponseMessage>`;
const answer = (op: string, messages: string[]) =>
  envelope(
    `<m:${op}Response><m:ResponseMessages>${messages.join('')}</m:ResponseMessages></m:${op}Response>`,
  );

/** Attributes Id of every element of that local name. */
function ids(xml: string, element: string): string[] {
  return [...xml.matchAll(new RegExp(`<(?:\\w+:)?${element}\\b[^>]*\\bId="([^"]*)"`, 'g'))].map(
    (m) => unesc(m[1]!),
  );
}
function inner(xml: string, element: string): string | null {
  const m = new RegExp(`<(?:\\w+:)?${element}\\b[^>]*>([\\s\\S]*?)</(?:\\w+:)?${element}>`).exec(
    xml,
  );
  return m ? m[1]! : null;
}
function attr(xml: string, element: string, name: string): string | null {
  const m = new RegExp(`<(?:\\w+:)?${element}\\b[^>]*\\b${name}="([^"]*)"`).exec(xml);
  return m ? unesc(m[1]!) : null;
}

function header(mime: string, name: string): string {
  const m = new RegExp(`^${name}:[ \\t]*(.*)$`, 'mi').exec(mime.split(/\r?\n\r?\n/)[0] ?? '');
  return m ? m[1]!.trim() : '';
}

export async function startEwsServer(options: EwsServerOptions): Promise<RunningEwsServer> {
  const ca = makeTestCA('Voldrane EWS Test CA');
  const digest = options.digest ?? 'sha256';
  const issued = ca.issue(
    '127.0.0.1',
    ['IP:127.0.0.1', 'DNS:localhost'],
    digest === 'sha256' ? {} : { digest },
  );
  const certificate = new X509Certificate(issued.cert).raw;
  const version = options.version ?? 'Exchange2013_SP1';
  const folders = new Map<string, EwsTestFolder>();
  const items = new Map<string, EwsTestItem>();
  const operations: string[] = [];
  const headers: RunningEwsServer['headers'] = [];
  const ntlm: NtlmCheck[] = [];
  const sent: RunningEwsServer['sent'] = [];
  const busy = new Map<string, { count: number; backOff?: number }>();
  const unavailable = new Map<string, number>();
  const conflicts = new Set<string>();
  const log: {
    seq: number;
    folderId: string;
    itemId: string;
    kind: 'Create' | 'Update' | 'Delete';
  }[] = [];
  const oof = {
    state: 'Disabled',
    audience: 'All',
    start: '',
    end: '',
    internal: '',
    external: '',
  };
  const mailTips: RunningEwsServer['mailTips'] = new Map();
  const meetingAnswers: RunningEwsServer['meetingAnswers'] = [];
  let categoryList: string | null = null;
  const inboxRules: RunningEwsServer['inboxRules'] = [];
  let seq = 0;
  let epoch = 1;
  let nextId = 1;
  const addFolder = (f: EwsTestFolder) => folders.set(f.id, f);
  addFolder({ id: 'root', name: '', parentId: null, wellKnown: 'msgfolderroot' });
  for (const [id, name, wk] of [
    ['f-inbox', 'Boîte de réception', 'inbox'],
    ['f-drafts', 'Brouillons', 'drafts'],
    ['f-sent', 'Éléments envoyés', 'sentitems'],
    ['f-deleted', 'Éléments supprimés', 'deleteditems'],
    ['f-junk', 'Courrier indésirable', 'junkemail'],
  ] as const)
    addFolder({ id, name, parentId: 'root', wellKnown: wk });
  if (options.archive) {
    addFolder({
      id: 'a-root',
      name: 'Archive en ligne',
      parentId: null,
      wellKnown: 'archivemsgfolderroot',
      archive: true,
    });
    addFolder({
      id: 'a-inbox',
      name: 'Inbox',
      parentId: 'a-root',
      wellKnown: 'archiveinbox',
      archive: true,
    });
    addFolder({
      id: 'a-deleted',
      name: 'Deleted Items',
      parentId: 'a-root',
      wellKnown: 'archivedeleteditems',
      archive: true,
    });
  }
  const record = (folderId: string, itemId: string, kind: 'Create' | 'Update' | 'Delete') =>
    log.push({ seq: ++seq, folderId, itemId, kind });
  const touch = (item: EwsTestItem) => {
    item.changeKey = `ck-${randomUUID().slice(0, 8)}`;
    record(item.folderId, item.id, 'Update');
  };
  const addItem = (
    folderId: string,
    mime: string,
    extra: Partial<EwsTestItem> = {},
  ): EwsTestItem => {
    const item: EwsTestItem = {
      id: `item-${nextId++}`,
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
    items.set(item.id, item);
    record(folderId, item.id, 'Create');
    return item;
  };
  /** The item's properties without its id and change key, for a copy elsewhere. */
  const properties = (item: EwsTestItem): Partial<EwsTestItem> => {
    const { id: _id, changeKey: _key, ...rest } = item;
    return rest;
  };
  const moveItem = (item: EwsTestItem, folderId: string) => {
    record(item.folderId, item.id, 'Delete');
    items.delete(item.id);
    return addItem(folderId, item.mime.toString('latin1'), { ...properties(item), folderId });
  };
  const folderOf = (xml: string): EwsTestFolder | undefined => {
    const distinguished = attr(xml, 'DistinguishedFolderId', 'Id');
    if (distinguished) return [...folders.values()].find((f) => f.wellKnown === distinguished);
    const id = attr(xml, 'FolderId', 'Id');
    return id ? folders.get(id) : undefined;
  };
  const itemXml = (item: EwsTestItem, mime: boolean) => {
    const flag = `<t:Flag><t:FlagStatus>${item.flag.status}</t:FlagStatus>${item.flag.start ? `<t:StartDate>${item.flag.start}</t:StartDate>` : ''}${item.flag.due ? `<t:DueDate>${item.flag.due}</t:DueDate>` : ''}</t:Flag>`;
    const verb =
      item.lastVerb === undefined
        ? ''
        : `<t:ExtendedProperty><t:ExtendedFieldURI PropertyTag="0x1081" PropertyType="Integer"/><t:Value>${item.lastVerb}</t:Value></t:ExtendedProperty>`;
    const [name, address] = /^(.*?)\s*<([^>]+)>$/.exec(item.from)?.slice(1) ?? ['', item.from];
    return (
      `<t:Message><t:ItemId Id="${esc(item.id)}" ChangeKey="${item.changeKey}"/>` +
      (mime
        ? `<t:MimeContent CharacterSet="UTF-8">${item.mime.toString('base64')}</t:MimeContent>`
        : '') +
      `<t:Subject>${esc(item.subject)}</t:Subject><t:DateTimeReceived>${item.receivedAt}</t:DateTimeReceived>` +
      `<t:Size>${item.mime.length}</t:Size><t:Importance>Normal</t:Importance><t:IsDraft>${item.draft}</t:IsDraft>` +
      `<t:HasAttachments>false</t:HasAttachments><t:DateTimeSent>${item.receivedAt}</t:DateTimeSent>` +
      (item.categories.length
        ? `<t:Categories>${item.categories.map((c) => `<t:String>${esc(c)}</t:String>`).join('')}</t:Categories>`
        : '') +
      `<t:From><t:Mailbox><t:Name>${esc(name ?? '')}</t:Name><t:EmailAddress>${esc(address ?? '')}</t:EmailAddress></t:Mailbox></t:From>` +
      `<t:IsRead>${item.read}</t:IsRead><t:InternetMessageId>${esc(header(item.mime.toString('latin1'), 'Message-ID'))}</t:InternetMessageId>` +
      `${flag}${verb}</t:Message>`
    );
  };

  const handle = (op: string, body: string): string => {
    switch (op) {
      case 'GetFolder': {
        const wanted = [...body.matchAll(/<t:DistinguishedFolderId\b[^>]*Id="([^"]*)"/g)].map(
          (m) => m[1]!,
        );
        return answer(
          op,
          wanted.map((wk) => {
            const f = [...folders.values()].find((x) => x.wellKnown === wk);
            if (!f)
              return refused(
                op,
                wk.startsWith('archive') ? 'ErrorArchiveMailboxNotEnabled' : 'ErrorFolderNotFound',
              );
            if (
              version.startsWith('Exchange2010') &&
              (wk === 'archiveinbox' || wk === 'archivedeleteditems')
            )
              return refused(op, 'ErrorSchemaValidation');
            return ok(
              op,
              `<m:Folders><t:Folder><t:FolderId Id="${f.id}" ChangeKey="x"/><t:DisplayName>${esc(f.name)}</t:DisplayName></t:Folder></m:Folders>`,
            );
          }),
        );
      }
      case 'FindFolder': {
        const root = folderOf(body);
        if (!root) return answer(op, [refused(op, 'ErrorFolderNotFound')]);
        const under = (id: string): EwsTestFolder[] =>
          [...folders.values()]
            .filter((f) => f.parentId === id)
            .flatMap((f) => [f, ...under(f.id)]);
        const all = under(root.id);
        const offset = Number(attr(body, 'IndexedPageFolderView', 'Offset') ?? 0);
        const size = Number(attr(body, 'IndexedPageFolderView', 'MaxEntriesReturned') ?? 500);
        const page = all.slice(offset, offset + size);
        const last = offset + size >= all.length;
        return answer(op, [
          ok(
            op,
            `<m:RootFolder IndexedPagingOffset="${offset + page.length}" TotalItemsInView="${all.length}" IncludesLastItemInRange="${last}"><t:Folders>${page
              .map(
                (f) =>
                  `<t:Folder><t:FolderId Id="${f.id}" ChangeKey="x"/><t:ParentFolderId Id="${f.parentId}" ChangeKey="x"/><t:DisplayName>${esc(f.name)}</t:DisplayName></t:Folder>`,
              )
              .join('')}</t:Folders></m:RootFolder>`,
          ),
        ]);
      }
      case 'CreateFolder': {
        const parent = folderOf(inner(body, 'ParentFolderId') ?? '');
        const name = unesc(inner(body, 'DisplayName') ?? '');
        if (!parent) return answer(op, [refused(op, 'ErrorFolderNotFound')]);
        const id = `f-${nextId++}`;
        addFolder({ id, name, parentId: parent.id, ...(parent.archive ? { archive: true } : {}) });
        return answer(op, [
          ok(
            op,
            `<m:Folders><t:Folder><t:FolderId Id="${id}" ChangeKey="x"/></t:Folder></m:Folders>`,
          ),
        ]);
      }
      case 'UpdateFolder': {
        const f = folders.get(attr(body, 'FolderId', 'Id') ?? '');
        if (!f) return answer(op, [refused(op, 'ErrorFolderNotFound')]);
        f.name = unesc(inner(inner(body, 'Folder') ?? '', 'DisplayName') ?? f.name);
        return answer(op, [ok(op)]);
      }
      case 'MoveFolder': {
        const to = folderOf(inner(body, 'ToFolderId') ?? '');
        const f = folders.get(attr(inner(body, 'FolderIds') ?? '', 'FolderId', 'Id') ?? '');
        if (!f || !to) return answer(op, [refused(op, 'ErrorFolderNotFound')]);
        f.parentId = to.id;
        return answer(op, [ok(op)]);
      }
      case 'DeleteFolder': {
        const f = folderOf(body);
        if (!f) return answer(op, [refused(op, 'ErrorFolderNotFound')]);
        folders.delete(f.id);
        return answer(op, [ok(op)]);
      }
      case 'SyncFolderItems': {
        const folder = folderOf(inner(body, 'SyncFolderId') ?? '');
        if (!folder) return answer(op, [refused(op, 'ErrorFolderNotFound')]);
        const state = inner(body, 'SyncState');
        let since = 0;
        if (state) {
          const [e, s] = Buffer.from(state, 'base64').toString().split(':');
          if (Number(e) !== epoch) return answer(op, [refused(op, 'ErrorInvalidSyncStateData')]);
          since = Number(s);
        }
        const max = Number(inner(body, 'MaxChangesReturned') ?? 512);
        let changes: { kind: string; itemId: string; upTo: number }[];
        if (!state)
          changes = [...items.values()]
            .filter((i) => i.folderId === folder.id)
            .map((i) => ({ kind: 'Create', itemId: i.id, upTo: seq }));
        else
          changes = log
            .filter((l) => l.seq > since && l.folderId === folder.id)
            .map((l) => ({ kind: l.kind, itemId: l.itemId, upTo: l.seq }));
        const page = changes.slice(0, max);
        const last = page.length === changes.length;
        const reached = last ? seq : page[page.length - 1]!.upTo;
        const xml = page
          .map((c) => {
            if (c.kind === 'Delete')
              return `<t:Delete><t:ItemId Id="${esc(c.itemId)}"/></t:Delete>`;
            const item = items.get(c.itemId);
            if (!item || item.folderId !== folder.id)
              return `<t:Delete><t:ItemId Id="${esc(c.itemId)}"/></t:Delete>`;
            const flag = `<t:Flag><t:FlagStatus>${item.flag.status}</t:FlagStatus>${item.flag.due ? `<t:DueDate>${item.flag.due}</t:DueDate>` : ''}</t:Flag>`;
            return `<t:${c.kind}><t:Message><t:ItemId Id="${esc(item.id)}" ChangeKey="${item.changeKey}"/><t:DateTimeReceived>${item.receivedAt}</t:DateTimeReceived><t:IsRead>${item.read}</t:IsRead><t:IsDraft>${item.draft}</t:IsDraft>${flag}</t:Message></t:${c.kind}>`;
          })
          .join('');
        return answer(op, [
          ok(
            op,
            `<m:SyncState>${Buffer.from(`${epoch}:${reached}`).toString('base64')}</m:SyncState><m:IncludesLastItemInRange>${last}</m:IncludesLastItemInRange><m:Changes>${xml}</m:Changes>`,
          ),
        ]);
      }
      case 'GetItem': {
        const mime = /IncludeMimeContent>true</.test(body);
        return answer(
          op,
          ids(inner(body, 'ItemIds') ?? '', 'ItemId').map((id) => {
            const item = items.get(id);
            return item
              ? ok(op, `<m:Items>${itemXml(item, mime)}</m:Items>`)
              : refused(op, 'ErrorItemNotFound');
          }),
        );
      }
      case 'MoveItem':
      case 'CopyItem': {
        const to = folderOf(inner(body, 'ToFolderId') ?? '');
        return answer(
          op,
          ids(inner(body, 'ItemIds') ?? '', 'ItemId').map((id) => {
            const item = items.get(id);
            if (!item || !to) return refused(op, 'ErrorItemNotFound');
            const placed =
              op === 'MoveItem'
                ? moveItem(item, to.id)
                : addItem(to.id, item.mime.toString('latin1'), {
                    ...properties(item),
                    folderId: to.id,
                  });
            return ok(
              op,
              `<m:Items><t:Message><t:ItemId Id="${placed.id}" ChangeKey="${placed.changeKey}"/></t:Message></m:Items>`,
            );
          }),
        );
      }
      case 'ArchiveItem': {
        if (version.startsWith('Exchange2010') || !options.archive)
          return answer(op, [refused(op, 'ErrorInvalidOperation')]);
        return answer(
          op,
          ids(inner(body, 'ItemIds') ?? '', 'ItemId').map((id) => {
            const item = items.get(id);
            if (!item) return refused(op, 'ErrorItemNotFound');
            const twin = [...folders.values()].find(
              (f) => f.archive && f.wellKnown === `archive${folders.get(item.folderId)?.wellKnown}`,
            );
            const placed = moveItem(item, twin?.id ?? 'a-root');
            return ok(
              op,
              `<m:Items><t:Message><t:ItemId Id="${placed.id}"/></t:Message></m:Items>`,
            );
          }),
        );
      }
      case 'DeleteItem':
        return answer(
          op,
          ids(inner(body, 'ItemIds') ?? '', 'ItemId').map((id) => {
            const item = items.get(id);
            if (!item) return refused(op, 'ErrorItemNotFound');
            if (/DeleteType="HardDelete"/.test(body)) {
              items.delete(id);
              record(item.folderId, id, 'Delete');
            } else moveItem(item, 'f-deleted');
            return ok(op);
          }),
        );
      case 'UpdateItem': {
        const out: string[] = [];
        for (const change of body.match(/<t:ItemChange>[\s\S]*?<\/t:ItemChange>/g) ?? []) {
          const id = attr(change, 'ItemId', 'Id')!;
          const key = attr(change, 'ItemId', 'ChangeKey');
          const item = items.get(id);
          if (!item) {
            out.push(refused(op, 'ErrorItemNotFound'));
            continue;
          }
          if (conflicts.delete(id)) touch(item);
          if (/ConflictResolution="NeverOverwrite"/.test(body) && key && key !== item.changeKey) {
            out.push(refused(op, 'ErrorIrresolvableConflict'));
            continue;
          }
          const read = inner(change, 'IsRead');
          if (read !== null) item.read = read === 'true';
          const status = inner(change, 'FlagStatus');
          if (status) {
            item.flag = { status: status as EwsTestItem['flag']['status'] };
            const start = inner(change, 'StartDate');
            const due = inner(change, 'DueDate');
            if (start) item.flag.start = start;
            if (due) item.flag.due = due;
          }
          if (/<t:DeleteItemField>\s*<t:FieldURI FieldURI="item:Categories"/.test(change))
            item.categories = [];
          const categories = inner(change, 'Categories');
          if (categories !== null)
            item.categories = [...categories.matchAll(/<t:String>([^<]*)<\/t:String>/g)].map((m) =>
              unesc(m[1]!),
            );
          const verb =
            /PropertyTag="0x1081"[^>]*\/>\s*<t:Message>\s*<t:ExtendedProperty>[\s\S]*?<t:Value>(\d+)/.exec(
              change,
            );
          if (verb) item.lastVerb = Number(verb[1]);
          const to = inner(change, 'ToRecipients');
          if (to !== null)
            (item as EwsTestItem & { to?: string[] }).to = [
              ...to.matchAll(/<t:EmailAddress>([^<]*)</g),
            ].map((m) => unesc(m[1]!));
          touch(item);
          out.push(
            ok(
              op,
              `<m:Items><t:Message><t:ItemId Id="${item.id}" ChangeKey="${item.changeKey}"/></t:Message></m:Items>`,
            ),
          );
        }
        return answer(op, out);
      }
      case 'ExportItems':
        if (version.startsWith('Exchange2010'))
          return answer(op, [refused(op, 'ErrorInvalidRequest')]);
        return answer(
          op,
          ids(inner(body, 'ItemIds') ?? '', 'ItemId').map((id) => {
            const item = items.get(id);
            if (!item) return refused(op, 'ErrorItemNotFound');
            // The stand-in's export format: the item's properties and MIME as JSON.
            const data = Buffer.from(
              JSON.stringify({ ...properties(item), mime: item.mime.toString('base64') }),
            ).toString('base64');
            return ok(op, `<m:ItemId Id="${esc(id)}"/><m:Data>${data}</m:Data>`);
          }),
        );
      case 'UploadItems':
        return answer(
          op,
          (body.match(/<t:Item\b[\s\S]*?<\/t:Item>/g) ?? []).map((entry) => {
            const folder = folders.get(attr(entry, 'ParentFolderId', 'Id') ?? '');
            if (!folder) return refused(op, 'ErrorFolderNotFound');
            const exported = JSON.parse(
              Buffer.from(inner(entry, 'Data') ?? '', 'base64').toString(),
            ) as EwsTestItem & { mime: string };
            const mime = Buffer.from(exported.mime, 'base64').toString('latin1');
            const placed = addItem(folder.id, mime, {
              ...exported,
              mime: Buffer.from(mime, 'latin1'),
              folderId: folder.id,
            });
            return ok(op, `<m:ItemId Id="${placed.id}" ChangeKey="${placed.changeKey}"/>`);
          }),
        );
      case 'GetInboxRules':
        return envelope(
          `<m:GetInboxRulesResponse ResponseClass="Success"><m:ResponseCode>NoError</m:ResponseCode><m:OutlookRuleBlobExists>false</m:OutlookRuleBlobExists><m:InboxRules>${inboxRules
            .map((r) => `<t:Rule><t:RuleId>${r.id}</t:RuleId>${r.xml}</t:Rule>`)
            .join('')}</m:InboxRules></m:GetInboxRulesResponse>`,
        );
      case 'UpdateInboxRules': {
        for (const m of body.matchAll(
          /<t:CreateRuleOperation>\s*<t:Rule>([\s\S]*?)<\/t:Rule>\s*<\/t:CreateRuleOperation>/g,
        ))
          inboxRules.push({ id: `rule-${nextId++}`, xml: m[1]! });
        for (const m of body.matchAll(/<t:DeleteRuleOperation>\s*<t:RuleId>([^<]*)<\/t:RuleId>/g)) {
          const at = inboxRules.findIndex((r) => r.id === unesc(m[1]!));
          if (at >= 0) inboxRules.splice(at, 1);
        }
        return envelope(
          '<m:UpdateInboxRulesResponse ResponseClass="Success"><m:ResponseCode>NoError</m:ResponseCode></m:UpdateInboxRulesResponse>',
        );
      }
      case 'GetUserOofSettings':
        return envelope(
          `<m:GetUserOofSettingsResponse><m:ResponseMessage ResponseClass="Success"><m:ResponseCode>NoError</m:ResponseCode></m:ResponseMessage><t:OofSettings><t:OofState>${oof.state}</t:OofState><t:ExternalAudience>${oof.audience}</t:ExternalAudience><t:Duration><t:StartTime>${oof.start || '2026-01-01T00:00:00Z'}</t:StartTime><t:EndTime>${oof.end || '2026-01-02T00:00:00Z'}</t:EndTime></t:Duration><t:InternalReply><t:Message>${esc(oof.internal)}</t:Message></t:InternalReply><t:ExternalReply><t:Message>${esc(oof.external)}</t:Message></t:ExternalReply></t:OofSettings><m:AllowExternalOof>All</m:AllowExternalOof></m:GetUserOofSettingsResponse>`,
        );
      case 'SetUserOofSettings': {
        oof.state = inner(body, 'OofState') ?? oof.state;
        oof.audience = inner(body, 'ExternalAudience') ?? oof.audience;
        oof.start = inner(body, 'StartTime') ?? oof.start;
        oof.end = inner(body, 'EndTime') ?? oof.end;
        oof.internal = unesc(inner(inner(body, 'InternalReply') ?? '', 'Message') ?? oof.internal);
        oof.external = unesc(inner(inner(body, 'ExternalReply') ?? '', 'Message') ?? oof.external);
        return envelope(
          '<m:SetUserOofSettingsResponse><m:ResponseMessage ResponseClass="Success"><m:ResponseCode>NoError</m:ResponseCode></m:ResponseMessage></m:SetUserOofSettingsResponse>',
        );
      }
      case 'GetMailTips': {
        const asked = [
          ...(inner(body, 'Recipients') ?? '').matchAll(/<t:EmailAddress>([^<]*)</g),
        ].map((m) => unesc(m[1]!));
        const tips = asked.map((address) => {
          const tip = mailTips.get(address.toLowerCase());
          const detail = tip
            ? `<t:MailboxFull>${tip.mailboxFull}</t:MailboxFull>${tip.outOfOffice ? `<t:OutOfOffice><t:ReplyBody><t:Message>${esc(tip.outOfOffice)}</t:Message></t:ReplyBody></t:OutOfOffice>` : ''}${tip.maxMessageSize ? `<t:MaxMessageSize>${tip.maxMessageSize}</t:MaxMessageSize>` : ''}<t:DeliveryRestricted>false</t:DeliveryRestricted><t:IsModerated>false</t:IsModerated>`
            : '<t:InvalidRecipient>true</t:InvalidRecipient>';
          return `<m:MailTipsResponseMessageType ResponseClass="Success"><m:ResponseCode>NoError</m:ResponseCode><m:MailTips><t:RecipientAddress><t:EmailAddress>${esc(address)}</t:EmailAddress></t:RecipientAddress>${detail}</m:MailTips></m:MailTipsResponseMessageType>`;
        });
        return envelope(
          `<m:GetMailTipsResponse ResponseClass="Success"><m:ResponseCode>NoError</m:ResponseCode><m:ResponseMessages>${tips.join('')}</m:ResponseMessages></m:GetMailTipsResponse>`,
        );
      }
      case 'GetUserConfiguration':
        if (categoryList === null) return answer(op, [refused(op, 'ErrorItemNotFound')]);
        return answer(op, [
          ok(
            op,
            `<m:UserConfiguration><t:UserConfigurationName Name="CategoryList"/><t:XmlData>${Buffer.from(`\uFEFF${categoryList}`, 'utf8').toString('base64')}</t:XmlData></m:UserConfiguration>`,
          ),
        ]);
      case 'UpdateUserConfiguration':
        categoryList = Buffer.from(inner(body, 'XmlData') ?? '', 'base64')
          .toString('utf8')
          .replace(/^\uFEFF/, '');
        return answer(op, [ok(op)]);
      case 'CreateItem': {
        const meeting = /<t:(AcceptItem|TentativelyAcceptItem|DeclineItem)>/.exec(body);
        if (meeting) {
          const reference = attr(body, 'ReferenceItemId', 'Id') ?? '';
          if (!items.has(reference)) return answer(op, [refused(op, 'ErrorItemNotFound')]);
          meetingAnswers.push({ itemId: reference, answer: meeting[1]! });
          return answer(op, [ok(op, '<m:Items/>')]);
        }
        const folder = folderOf(inner(body, 'SavedItemFolderId') ?? '') ?? folders.get('f-drafts')!;
        const mime = inner(body, 'MimeContent');
        if (mime === null) return answer(op, [refused(op, 'ErrorInvalidRequest')]);
        const isDraft = !/PropertyTag="0x0E07"/i.test(body);
        const readFlag = /PropertyTag="0x0E07"[^>]*\/>\s*<t:Value>1</i.test(body);
        const item = addItem(folder.id, Buffer.from(mime, 'base64').toString('latin1'), {
          draft: isDraft,
          read: readFlag,
        });
        return answer(op, [
          ok(
            op,
            `<m:Items><t:Message><t:ItemId Id="${item.id}" ChangeKey="${item.changeKey}"/></t:Message></m:Items>`,
          ),
        ]);
      }
      case 'SendItem': {
        const id = attr(body, 'ItemId', 'Id')!;
        const item = items.get(id);
        if (!item) return answer(op, [refused(op, 'ErrorItemNotFound')]);
        if (attr(body, 'ItemId', 'ChangeKey') !== item.changeKey)
          return answer(op, [refused(op, 'ErrorStaleObject')]);
        sent.push({ mime: item.mime, to: (item as EwsTestItem & { to?: string[] }).to ?? [] });
        items.delete(id);
        record(item.folderId, id, 'Delete');
        addItem('f-sent', item.mime.toString('latin1'), { read: true });
        return answer(op, [ok(op)]);
      }
      default:
        return answer(op, [
          refused(op, 'ErrorInvalidRequest', `Opération ${op} inconnue du serveur de test.`),
        ]);
    }
  };

  // NTLM state per connection: the negotiate message and the challenge sent on it.
  const exchanges = new WeakMap<
    Socket,
    { negotiate: Buffer; challenge: Buffer; serverChallenge: Buffer }
  >();
  const checkAuthenticate = (
    message: Buffer,
    state: { negotiate: Buffer; challenge: Buffer; serverChallenge: Buffer },
  ): NtlmCheck => {
    const field = (i: number) =>
      message.subarray(
        message.readUInt32LE(16 + i * 8),
        message.readUInt32LE(16 + i * 8) + message.readUInt16LE(12 + i * 8),
      );
    const nt = field(1);
    const domain = field(2).toString('utf16le');
    const user = field(3).toString('utf16le');
    const expected = options.user.login.includes('\\')
      ? options.user.login.split('\\')
      : ['', options.user.login];
    const known = domain === expected[0] && user === expected[1];
    const v2 = hmac(
      Buffer.from(options.user.ntHash, 'hex'),
      Buffer.from(user.toUpperCase() + domain, 'utf16le'),
    );
    const proof = nt.subarray(0, 16);
    const blob = nt.subarray(16);
    const ntProofOk = known && hmac(v2, state.serverChallenge, blob).equals(proof);
    const key = hmac(v2, proof);
    const zeroed = Buffer.from(message);
    zeroed.fill(0, 72, 88);
    const micOk = hmac(key, state.negotiate, state.challenge, zeroed).equals(
      message.subarray(72, 88),
    );
    const pairs = new Map<number, Buffer>();
    for (let at = 28; at + 4 <= blob.length;) {
      const id = blob.readUInt16LE(at);
      const length = blob.readUInt16LE(at + 2);
      if (id === 0) break;
      pairs.set(id, blob.subarray(at + 4, at + 4 + length));
      at += 4 + length;
    }
    const app = Buffer.concat([
      Buffer.from('tls-server-end-point:'),
      createHash(digest).update(certificate).digest(),
    ]);
    const length = Buffer.alloc(4);
    length.writeUInt32LE(app.length);
    const binding = createHash('md5')
      .update(Buffer.concat([Buffer.alloc(16), length, app]))
      .digest();
    return {
      user,
      domain,
      ntProofOk,
      micOk: micOk && ((pairs.get(6)?.readUInt32LE(0) ?? 0) & 2) === 2,
      bindingOk: pairs.get(10)?.equals(binding) ?? false,
      targetName: pairs.get(9)?.toString('utf16le') ?? '',
    };
  };
  const challengeFor = (serverChallenge: Buffer): Buffer => {
    const av = (id: number, value: Buffer) => {
      const h = Buffer.alloc(4);
      h.writeUInt16LE(id);
      h.writeUInt16LE(value.length, 2);
      return Buffer.concat([h, value]);
    };
    const stamp = Buffer.alloc(8);
    stamp.writeBigUInt64LE((BigInt(Date.now()) + 11_644_473_600_000n) * 10_000n);
    const info = Buffer.concat([
      av(2, Buffer.from('CORP', 'utf16le')),
      av(1, Buffer.from('EXCH01', 'utf16le')),
      av(7, stamp),
      av(0, Buffer.alloc(0)),
    ]);
    const head = Buffer.alloc(56);
    head.write('NTLMSSP\0', 0, 'latin1');
    head.writeUInt32LE(2, 8);
    head.writeUInt32LE(0xa2898205, 20);
    serverChallenge.copy(head, 24);
    head.writeUInt16LE(info.length, 40);
    head.writeUInt16LE(info.length, 42);
    head.writeUInt32LE(56, 44);
    return Buffer.concat([head, info]);
  };

  const server: Server = createServer(
    { key: issued.key, cert: issued.cert },
    (request, response) => {
      const chunks: Buffer[] = [];
      request.on('data', (c: Buffer) => chunks.push(c));
      request.on('end', () => {
        const socket = request.socket;
        const auth = String(request.headers.authorization ?? '');
        const deny = (extra: Record<string, string> = {}) =>
          response
            .writeHead(401, {
              'www-authenticate': 'Negotiate, NTLM',
              'content-length': '0',
              ...extra,
            })
            .end();
        if ((options.auth ?? 'ntlm') === 'ntlm') {
          const [scheme, token] = auth.split(' ');
          if (scheme === 'NTLM' || scheme === 'Negotiate') {
            const message = Buffer.from(token ?? '', 'base64');
            const type = message.length >= 12 ? message.readUInt32LE(8) : 0;
            if (type === 1) {
              const serverChallenge = randomBytes(8);
              const challenge = challengeFor(serverChallenge);
              exchanges.set(socket, { negotiate: message, challenge, serverChallenge });
              response
                .writeHead(401, {
                  'www-authenticate': `${scheme} ${challenge.toString('base64')}`,
                  'content-length': '0',
                })
                .end();
              return;
            }
            const state = exchanges.get(socket);
            if (type === 3 && state) {
              exchanges.delete(socket);
              const check = checkAuthenticate(message, state);
              ntlm.push(check);
              if (!check.ntProofOk || !check.micOk || !check.bindingOk) return deny();
            } else return deny();
          } else return deny();
        } else {
          const expected = `Basic ${Buffer.from(`${options.user.login}:${options.user.password}`).toString('base64')}`;
          if (auth !== expected) return deny({ 'www-authenticate': 'Basic realm="ews"' });
        }
        const body = Buffer.concat(chunks).toString('utf8');
        const op = /soapaction/i.test(Object.keys(request.headers).join(' '))
          ? String(request.headers.soapaction).replace(/^"|"$/g, '').split('/').pop()!
          : '';
        operations.push(op);
        headers.push({ ...request.headers });
        const down = unavailable.get(op) ?? 0;
        if (down > 0) {
          unavailable.set(op, down - 1);
          response.writeHead(503, { 'content-length': '0' }).end();
          return;
        }
        const slow = busy.get(op);
        let text: string;
        if (slow && slow.count > 0) {
          slow.count--;
          const detail =
            slow.backOff === undefined
              ? ''
              : `<m:MessageXml><t:Value Name="BackOffMilliseconds">${slow.backOff}</t:Value></m:MessageXml>`;
          text = answer(op, [
            `<m:${op}ResponseMessage ResponseClass="Error"><m:MessageText>Le serveur est occupé.</m:MessageText><m:ResponseCode>ErrorServerBusy</m:ResponseCode>${detail}</m:${op}ResponseMessage>`,
          ]);
        } else text = handle(op, body);
        const out = Buffer.from(text, 'utf8');
        response
          .writeHead(200, {
            'content-type': 'text/xml; charset=utf-8',
            'content-length': String(out.length),
          })
          .end(out);
      });
    },
  );
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return {
    url: `https://127.0.0.1:${port}/EWS/Exchange.asmx`,
    port,
    ca,
    folders,
    items,
    operations,
    headers,
    ntlm,
    sent,
    oof,
    mailTips,
    get categoryList() {
      return categoryList;
    },
    set categoryList(xml: string | null) {
      categoryList = xml;
    },
    meetingAnswers,
    inboxRules,
    addItem,
    busy: (op, count, backOff) =>
      busy.set(op, backOff === undefined ? { count } : { count, backOff }),
    unavailable: (op, count) => unavailable.set(op, count),
    expireSyncStates: () => {
      epoch++;
    },
    conflictOnce: (id) => conflicts.add(id),
    close: async () => {
      server.closeAllConnections();
      await new Promise<void>((resolve) => server.close(() => resolve()));
      ca.remove();
    },
  };
}
