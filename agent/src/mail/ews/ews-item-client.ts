// The Exchange Web Services item client the Exchange mailbox adapter drives.
import { randomUUID } from 'node:crypto';
import {
  childElements,
  childrenNamed,
  decodeEntities,
  descendants,
  firstDescendant,
  parseXml,
  textOf,
  type XmlElement,
} from '../../dav/xml.ts';
import { readVerbStream, writeVerbStream } from '../voting.ts';
import type {
  DeltaSnapshot,
  ExchangeItemClient,
  ItemFlagChange,
  ItemFolder,
  ItemMessage,
  MeetingAnswer,
  MeetingResponse,
  TransferProgress,
} from '../exchange/item-client.ts';
import { ExchangeTransferInterruptedError } from '../exchange/item-client.ts';
import { EwsApiError } from './ews-errors.ts';
import {
  checkedMessages,
  escapeXmlText as esc,
  type EwsSoapClient,
  type ResponseMessage,
} from './ews-soap.ts';
import {
  DELIVERY_TIME,
  EWS_PREFIX as PREFIX,
  FULL_PROPERTIES,
  LIGHT_PROPERTIES,
  MESSAGE_FLAGS,
  VOTING_ANSWER,
  VOTING_VERBS,
  child,
  childText,
  extended,
  field,
  itemElement,
  itemIdsXml,
  itemState,
  mailboxText,
} from './ews-item-properties.ts';
import { flagUpdates, setExtended, setField } from './ews-flag-updates.ts';
import { transferItems, type TransferPort } from './ews-item-transfer.ts';

const SYNC_MAX = 512;
const FOLDER_PAGE = 500;
const SIZE_BATCH = 50;
const MAX_CONFLICT_ROUNDS = 3;

const DISTINGUISHED = ['inbox', 'drafts', 'sentitems', 'deleteditems', 'junkemail'];
const ARCHIVE_ABSENT = new Set([
  'ErrorFolderNotFound',
  'ErrorArchiveMailboxNotEnabled',
  'ErrorArchiveFolderPathCreation',
  'ErrorMailboxMoveInProgress',
  'ErrorAccessDenied',
  'ErrorCannotOpenFileAttachment',
]);

export interface EwsItemClientOptions {
  soap: EwsSoapClient;
  /** A shared mailbox addressed in every distinguished folder id. */
  sharedMailbox?: string;
}

export class EwsItemClient implements ExchangeItemClient {
  readonly #soap: EwsSoapClient;
  readonly #shared: string | undefined;
  /** The master category list as last read; null until read; undefined once completion is off. */
  #master: string | null | undefined = null;
  #completions: Promise<unknown> = Promise.resolve();

  constructor(options: EwsItemClientOptions) {
    this.#soap = options.soap;
    this.#shared = options.sharedMailbox;
    // Archiving, unblocking and transfers between the mailbox and its archive
    // came with later server versions.
    const version = this.#soap.serverVersion;
    if (!version.startsWith('Exchange2007') && !version.startsWith('Exchange2010')) {
      this.archiveMessages = (ids, source) => this.#archive(ids, source);
      this.unblockSenders = (ids) => this.#unblock(ids);
    }
    if (!version.startsWith('Exchange2007') && version !== 'Exchange2010') {
      this.messageSizes = (ids) => this.#sizes(ids);
      this.transferMessages = (ids, folderId, progress, sizes) =>
        transferItems(this.#transferPort, ids, folderId, progress, sizes);
    }
  }

  #distinguished(id: string): string {
    const mailbox = this.#shared
      ? `<t:Mailbox><t:EmailAddress>${esc(this.#shared)}</t:EmailAddress></t:Mailbox>`
      : '';
    return mailbox
      ? `<t:DistinguishedFolderId Id="${id}">${mailbox}</t:DistinguishedFolderId>`
      : `<t:DistinguishedFolderId Id="${id}"/>`;
  }

  #folderId(id: string): string {
    return `<t:FolderId Id="${esc(id)}"/>`;
  }

  async #call(
    operation: string,
    body: string,
    tolerate: string[] = [],
  ): Promise<(ResponseMessage | null)[]> {
    return checkedMessages(await this.#soap.call(operation, body), tolerate);
  }

  readonly #transferPort: TransferPort = {
    call: (operation, body, tolerate) => this.#call(operation, body, tolerate),
    sizes: (itemIds) => this.#sizes(itemIds),
  };

  // Folders

  async #distinguishedId(name: string, tolerate: string[]): Promise<string | null> {
    try {
      const [m] = await this.#call(
        'GetFolder',
        `<m:GetFolder><m:FolderShape><t:BaseShape>IdOnly</t:BaseShape></m:FolderShape><m:FolderIds>${this.#distinguished(name)}</m:FolderIds></m:GetFolder>`,
        tolerate,
      );
      return m ? (firstDescendant(m.element, 'FolderId')?.attrs.Id ?? null) : null;
    } catch (error) {
      if (error instanceof EwsApiError && error.code && tolerate.includes(error.code)) return null;
      throw error;
    }
  }

  async #findFolders(
    root: string,
  ): Promise<{ id: string; name: string; parentId: string | null }[]> {
    const out: { id: string; name: string; parentId: string | null }[] = [];
    for (let offset = 0; ;) {
      const [m] = await this.#call(
        'FindFolder',
        `<m:FindFolder Traversal="Deep"><m:FolderShape><t:BaseShape>IdOnly</t:BaseShape><t:AdditionalProperties>${field('folder:DisplayName')}${field('folder:ParentFolderId')}</t:AdditionalProperties></m:FolderShape><m:IndexedPageFolderView MaxEntriesReturned="${FOLDER_PAGE}" Offset="${offset}" BasePoint="Beginning"/><m:ParentFolderIds>${root}</m:ParentFolderIds></m:FindFolder>`,
      );
      const rootFolder = firstDescendant(m!.element, 'RootFolder');
      const folders = descendants(rootFolder ?? m!.element, 'Folder');
      for (const f of folders)
        out.push({
          id: firstDescendant(f, 'FolderId')?.attrs.Id ?? '',
          name: childText(f, 'DisplayName'),
          parentId: firstDescendant(f, 'ParentFolderId')?.attrs.Id ?? null,
        });
      const next = Number(rootFolder?.attrs.IndexedPagingOffset);
      if (!folders.length || rootFolder?.attrs.IncludesLastItemInRange !== 'false') return out;
      offset = Number.isFinite(next) && next > offset ? next : offset + FOLDER_PAGE;
    }
  }

  async listFolders(): Promise<ItemFolder[]> {
    const tolerated = ['ErrorFolderNotFound', 'ErrorAccessDenied', 'ErrorItemNotFound'];
    const [wellKnown, archiveRoot] = await Promise.all([
      Promise.all(
        DISTINGUISHED.map(
          async (name) => [name, await this.#distinguishedId(name, tolerated)] as const,
        ),
      ),
      this.#distinguishedId('archivemsgfolderroot', [...ARCHIVE_ABSENT]),
    ]);
    const names = new Map<string, string>();
    for (const [name, id] of wellKnown) if (id) names.set(id, name);
    const folders: ItemFolder[] = (
      await this.#findFolders(this.#distinguished('msgfolderroot'))
    ).map((f) => ({
      ...f,
      ...(names.has(f.id) ? { wellKnown: names.get(f.id)! } : {}),
    }));
    if (archiveRoot) {
      const version = this.#soap.serverVersion;
      const twins = new Map<string, string>();
      if (!version.startsWith('Exchange2007') && !version.startsWith('Exchange2010'))
        for (const [twin, of] of [
          ['archiveinbox', 'inbox'],
          ['archivedeleteditems', 'deleteditems'],
        ] as const) {
          const id = await this.#distinguishedId(twin, [
            'ErrorSchemaValidation',
            'ErrorFolderNotFound',
            'ErrorInvalidRequest',
          ]);
          if (id) twins.set(id, of);
        }
      folders.push({ id: archiveRoot, name: '', parentId: null, mailbox: 'archive' });
      for (const f of await this.#findFolders(this.#folderId(archiveRoot)))
        folders.push({
          ...f,
          mailbox: 'archive',
          ...(twins.has(f.id)
            ? { wellKnown: `archive${twins.get(f.id)}`, archiveTwinOf: twins.get(f.id)! }
            : {}),
        });
    }
    return folders;
  }

  async createFolder(name: string, parentId: string | null): Promise<string> {
    const parent = parentId ? this.#folderId(parentId) : this.#distinguished('msgfolderroot');
    const [m] = await this.#call(
      'CreateFolder',
      `<m:CreateFolder><m:ParentFolderId>${parent}</m:ParentFolderId><m:Folders><t:Folder><t:DisplayName>${esc(name)}</t:DisplayName></t:Folder></m:Folders></m:CreateFolder>`,
    );
    const id = firstDescendant(m!.element, 'FolderId')?.attrs.Id;
    if (!id) throw new Error(`${PREFIX} CreateFolder n'a rendu aucun identifiant pour "${name}".`);
    return id;
  }

  async renameFolder(id: string, name: string): Promise<void> {
    await this.#call(
      'UpdateFolder',
      `<m:UpdateFolder><m:FolderChanges><t:FolderChange>${this.#folderId(id)}<t:Updates><t:SetFolderField>${field('folder:DisplayName')}<t:Folder><t:DisplayName>${esc(name)}</t:DisplayName></t:Folder></t:SetFolderField></t:Updates></t:FolderChange></m:FolderChanges></m:UpdateFolder>`,
    );
  }

  async moveFolder(id: string, parentId: string): Promise<void> {
    const to =
      parentId === 'msgfolderroot'
        ? this.#distinguished('msgfolderroot')
        : this.#folderId(parentId);
    await this.#call(
      'MoveFolder',
      `<m:MoveFolder><m:ToFolderId>${to}</m:ToFolderId><m:FolderIds>${this.#folderId(id)}</m:FolderIds></m:MoveFolder>`,
    );
  }

  async deleteFolder(id: string): Promise<void> {
    await this.#call(
      'DeleteFolder',
      `<m:DeleteFolder DeleteType="MoveToDeletedItems"><m:FolderIds>${this.#folderId(id)}</m:FolderIds></m:DeleteFolder>`,
    );
  }

  // Synchronisation

  async fetchDeltaSnapshot(folderId: string, deltaLink: string | null): Promise<DeltaSnapshot> {
    try {
      return await this.#delta(folderId, deltaLink);
    } catch (error) {
      if (deltaLink && error instanceof EwsApiError && error.code === 'ErrorInvalidSyncStateData')
        return this.#delta(folderId, null);
      throw error;
    }
  }

  async #delta(folderId: string, deltaLink: string | null): Promise<DeltaSnapshot> {
    const snapshot: DeltaSnapshot = {
      itemIds: [],
      removedItemIds: [],
      complete: deltaLink === null,
      receivedAt: {},
      states: {},
      deltaLink: deltaLink ?? '',
    };
    const changed = new Set<string>();
    const removed = new Set<string>();
    let state = deltaLink;
    for (;;) {
      const [m] = await this.#call(
        'SyncFolderItems',
        `<m:SyncFolderItems><m:ItemShape><t:BaseShape>IdOnly</t:BaseShape><t:AdditionalProperties>${LIGHT_PROPERTIES}</t:AdditionalProperties></m:ItemShape><m:SyncFolderId>${this.#folderId(folderId)}</m:SyncFolderId>${state ? `<m:SyncState>${esc(state)}</m:SyncState>` : ''}<m:MaxChangesReturned>${SYNC_MAX}</m:MaxChangesReturned></m:SyncFolderItems>`,
      );
      if (!m)
        throw new Error(
          `${PREFIX} SyncFolderItems sans réponse exploitable pour le dossier "${folderId}".`,
        );
      const next = textOf(firstDescendant(m.element, 'SyncState'));
      if (!next)
        throw new Error(
          `${PREFIX} Réponse SyncFolderItems sans "SyncState" pour le dossier "${folderId}".`,
        );
      for (const change of childElements(firstDescendant(m.element, 'Changes') ?? undefined)) {
        const id = firstDescendant(change, 'ItemId')?.attrs.Id;
        if (!id) continue;
        if (change.local === 'Delete') {
          changed.delete(id);
          removed.add(id);
          continue;
        }
        removed.delete(id);
        changed.add(id);
        const item = childElements(change).find((c) => c.local !== 'ItemId') ?? null;
        if (!item) continue;
        const received = childText(item, 'DateTimeReceived');
        if (received) snapshot.receivedAt[id] = received;
        const light = itemState(item);
        if (light) snapshot.states[id] = light;
      }
      const more = textOf(firstDescendant(m.element, 'IncludesLastItemInRange')) === 'false';
      if (!more) {
        snapshot.deltaLink = next;
        break;
      }
      if (next === state)
        throw new Error(
          `${PREFIX} SyncFolderItems annonce une suite mais le "SyncState" n'avance plus pour le dossier "${folderId}".`,
        );
      state = next;
    }
    snapshot.itemIds = [...changed];
    snapshot.removedItemIds = [...removed];
    return snapshot;
  }

  // Messages

  async #getItems(ids: string[], properties: string, extra = ''): Promise<(XmlElement | null)[]> {
    if (!ids.length) return [];
    const messages = await this.#call(
      'GetItem',
      `<m:GetItem><m:ItemShape><t:BaseShape>IdOnly</t:BaseShape>${extra}<t:AdditionalProperties>${properties}</t:AdditionalProperties></m:ItemShape><m:ItemIds>${itemIdsXml(ids)}</m:ItemIds></m:GetItem>`,
      ['ErrorItemNotFound'],
    );
    if (messages.length !== ids.length)
      throw new Error(
        `${PREFIX} GetItem a rendu ${messages.length} réponses pour ${ids.length} messages.`,
      );
    return messages.map((m) => (m ? itemElement(m) : null));
  }

  async fetchMessages(itemIds: string[]): Promise<ItemMessage[]> {
    const out: ItemMessage[] = [];
    for (const e of await this.#getItems(itemIds, FULL_PROPERTIES)) {
      if (!e) continue;
      const state = itemState(e) ?? {
        read: false,
        draft: false,
        flag: { status: 'notFlagged' as const },
        categories: [],
      };
      const headers = descendants(child(e, 'InternetMessageHeaders') ?? e, 'InternetMessageHeader')
        .filter(() => child(e, 'InternetMessageHeaders'))
        .map((h) => `${h.attrs.HeaderName}: ${textOf(h)}`)
        .join('\r\n');
      const importance = childText(e, 'Importance').toLowerCase();
      const verbs = extended(e, '34080');
      const voting = verbs ? readVerbStream(Buffer.from(verbs, 'base64')) : null;
      const answer = extended(e, '34084');
      const size = Number(childText(e, 'Size'));
      out.push({
        ...state,
        id: firstDescendant(e, 'ItemId')?.attrs.Id ?? '',
        subject: childText(e, 'Subject'),
        from: mailboxText(child(e, 'From') ?? child(e, 'Sender')),
        to: childrenNamed(child(e, 'ToRecipients') ?? e, 'Mailbox').map(mailboxText),
        cc: childrenNamed(child(e, 'CcRecipients') ?? e, 'Mailbox').map(mailboxText),
        bcc: childrenNamed(child(e, 'BccRecipients') ?? e, 'Mailbox').map(mailboxText),
        sentAt: childText(e, 'DateTimeSent') || null,
        receivedAt: childText(e, 'DateTimeReceived') || null,
        size: Number.isFinite(size) && childText(e, 'Size') ? size : null,
        hasAttachments: childText(e, 'HasAttachments') === 'true',
        preview: childText(e, 'Preview') || null,
        importance:
          importance === 'high' || importance === 'low' || importance === 'normal'
            ? importance
            : null,
        headers: headers || null,
        messageId: childText(e, 'InternetMessageId') || null,
        inReplyTo: childText(e, 'InReplyTo') || null,
        references: childText(e, 'References').match(/<[^<>\s]+>/g) ?? [],
        voting,
        votingReply: answer || null,
      });
    }
    return out;
  }

  /** The MIME source as bytes: 8-bit mail stays as it came. */
  async fetchMimeBody(itemId: string): Promise<Buffer> {
    const [e] = await this.#getItems(
      [itemId],
      '',
      '<t:IncludeMimeContent>true</t:IncludeMimeContent>',
    );
    const mime = e ? firstDescendant(e, 'MimeContent') : null;
    if (!mime)
      throw new Error(
        `${PREFIX} GetItem n'a rendu aucun "MimeContent" pour le message "${itemId}".`,
      );
    return Buffer.from(textOf(mime), 'base64');
  }

  async moveMessages(itemIds: string[], folderId: string): Promise<void> {
    await this.#call(
      'MoveItem',
      `<m:MoveItem><m:ToFolderId>${this.#folderId(folderId)}</m:ToFolderId><m:ItemIds>${itemIdsXml(itemIds)}</m:ItemIds></m:MoveItem>`,
      ['ErrorItemNotFound'],
    );
  }

  async copyMessages(itemIds: string[], folderId: string): Promise<void> {
    const messages = await this.#call(
      'CopyItem',
      `<m:CopyItem><m:ToFolderId>${this.#folderId(folderId)}</m:ToFolderId><m:ItemIds>${itemIdsXml(itemIds)}</m:ItemIds></m:CopyItem>`,
      ['ErrorItemNotFound'],
    );
    const failed = messages.filter((m) => m === null).length;
    if (failed && failed < itemIds.length) {
      const done: TransferProgress = {
        transferred: itemIds.filter((_, i) => messages[i] !== null),
        gone: [],
      };
      throw new ExchangeTransferInterruptedError(done, new Error(`${failed} copie(s) refusée(s).`));
    }
  }

  async deleteMessages(itemIds: string[]): Promise<void> {
    await this.#call(
      'DeleteItem',
      `<m:DeleteItem DeleteType="SoftDelete" SuppressReadReceipts="true"><m:ItemIds>${itemIdsXml(itemIds)}</m:ItemIds></m:DeleteItem>`,
      ['ErrorItemNotFound'],
    );
  }

  async #unblock(itemIds: string[]): Promise<void> {
    await this.#call(
      'MarkAsJunk',
      `<m:MarkAsJunk IsJunk="false" MoveItem="false"><m:ItemIds>${itemIdsXml(itemIds)}</m:ItemIds></m:MarkAsJunk>`,
      ['ErrorItemNotFound'],
    );
  }

  async #archive(itemIds: string[], sourceFolderId: string): Promise<void> {
    await this.#call(
      'ArchiveItem',
      `<m:ArchiveItem><m:ArchiveSourceFolderId>${this.#folderId(sourceFolderId)}</m:ArchiveSourceFolderId><m:ItemIds>${itemIdsXml(itemIds)}</m:ItemIds></m:ArchiveItem>`,
      ['ErrorItemNotFound'],
    );
  }

  async #sizes(itemIds: string[]): Promise<Map<string, number>> {
    const sizes = new Map<string, number>();
    for (let at = 0; at < itemIds.length; at += SIZE_BATCH) {
      const batch = itemIds.slice(at, at + SIZE_BATCH);
      const items = await this.#getItems(batch, field('item:Size'));
      items.forEach((e, i) => {
        const size = e ? Number(childText(e, 'Size')) : NaN;
        if (Number.isFinite(size)) sizes.set(batch[i]!, size);
      });
    }
    return sizes;
  }

  // Flags

  async setFlags(itemIds: string[], change: ItemFlagChange): Promise<void> {
    if (!itemIds.length) return;
    if (!change.due || change.start) {
      const updates = flagUpdates(change, change.start);
      if (!updates) return;
      const body = itemIds
        .map(
          (id) =>
            `<t:ItemChange><t:ItemId Id="${esc(id)}"/><t:Updates>${updates}</t:Updates></t:ItemChange>`,
        )
        .join('');
      await this.#update(body, 'AlwaysOverwrite', ['ErrorItemNotFound']);
      return;
    }
    // A due date without a start keeps the item's own start when it still fits.
    let pending = itemIds;
    for (let round = 0; round < MAX_CONFLICT_ROUNDS && pending.length; round++) {
      const current = await this.#getItems(pending, field('item:Flag'));
      const changes: { id: string; xml: string }[] = [];
      current.forEach((e, i) => {
        if (!e) return;
        const item = firstDescendant(e, 'ItemId')!;
        const flag = child(e, 'Flag');
        const existing =
          flag && childText(flag, 'FlagStatus') === 'Flagged'
            ? childText(flag, 'StartDate').slice(0, 10)
            : '';
        const start = existing && existing <= change.due! ? existing : change.due!;
        changes.push({
          id: pending[i]!,
          xml: `<t:ItemChange><t:ItemId Id="${esc(item.attrs.Id ?? pending[i]!)}" ChangeKey="${esc(item.attrs.ChangeKey ?? '')}"/><t:Updates>${flagUpdates(change, start)}</t:Updates></t:ItemChange>`,
        });
      });
      if (!changes.length) return;
      const answers = await this.#update(changes.map((c) => c.xml).join(''), 'NeverOverwrite', [
        'ErrorItemNotFound',
        'ErrorIrresolvableConflict',
      ]);
      pending = changes
        .filter((_, i) => answers[i]?.code === 'ErrorIrresolvableConflict')
        .map((c) => c.id);
    }
    if (pending.length)
      throw new EwsApiError(
        200,
        "Exchange Web Services a refusé l'échéance (ErrorIrresolvableConflict).",
        'ErrorIrresolvableConflict',
      );
  }

  /** UpdateItem; tolerated refusals are answered with their code, the others fail. */
  async #update(
    changes: string,
    resolution: string,
    tolerate: string[],
  ): Promise<{ code: string }[]> {
    const text = await this.#soap.call(
      'UpdateItem',
      `<m:UpdateItem ConflictResolution="${resolution}" MessageDisposition="SaveOnly" SuppressReadReceipts="true"><m:ItemChanges>${changes}</m:ItemChanges></m:UpdateItem>`,
    );
    const messages = checkedMessages(text, tolerate);
    const raw = descendants(parseXml(text), 'UpdateItemResponseMessage');
    return messages.map((m, i) => ({
      code: m ? 'NoError' : textOf(firstDescendant(raw[i]!, 'ResponseCode')),
    }));
  }

  /** Adds the missing tags, with their colours, to the master category list (one completion at a time). */
  #completeMaster(colors: Record<string, string>): Promise<unknown> {
    const next = this.#completions.then(async () => {
      if (this.#master === undefined) return;
      const folder = this.#distinguished('calendar');
      if (this.#master === null) {
        try {
          const text = await this.#soap.call(
            'GetUserConfiguration',
            `<m:GetUserConfiguration><m:UserConfigurationName Name="CategoryList">${folder}</m:UserConfigurationName><m:UserConfigurationProperties>XmlData</m:UserConfigurationProperties></m:GetUserConfiguration>`,
          );
          const [m] = checkedMessages(text, ['ErrorItemNotFound']);
          const data = m ? firstDescendant(m.element, 'XmlData') : null;
          if (!data) throw new Error('liste illisible');
          this.#master = Buffer.from(textOf(data), 'base64')
            .toString('utf8')
            .replace(/^\uFEFF/, '');
        } catch {
          this.#master = undefined;
          return;
        }
      }
      let document: string = this.#master;
      const present = new Set(
        [...document.matchAll(/<category\b[^>]*\bname="([^"]*)"/g)].map((m) =>
          decodeEntities(m[1]!).toLowerCase(),
        ),
      );
      const added = Object.entries(colors).filter(([name]) => !present.has(name.toLowerCase()));
      if (!added.length) return;
      const elements = added
        .map(
          ([name, preset]) =>
            `<category name="${esc(name)}" color="${preset.replace('preset', '')}" keyboardShortcut="0" guid="{${randomUUID().toUpperCase()}}" renameOnFirstUse="0"/>`,
        )
        .join('');
      if (/<\/categories>/.test(document))
        document = document.replace(/<\/categories>/, `${elements}</categories>`);
      else if (/<categories\b[^>]*\/>/.test(document))
        document = document.replace(
          /<categories\b([^>]*?)\s*\/>/,
          `<categories$1>${elements}</categories>`,
        );
      else {
        this.#master = undefined;
        return;
      }
      await this.#call(
        'UpdateUserConfiguration',
        `<m:UpdateUserConfiguration><m:UserConfiguration><t:UserConfigurationName Name="CategoryList">${folder}</t:UserConfigurationName><t:XmlData>${Buffer.from(`\uFEFF${document}`, 'utf8').toString('base64')}</t:XmlData></m:UserConfiguration></m:UpdateUserConfiguration>`,
      );
      this.#master = document;
    });
    this.#completions = next.catch(() => undefined);
    return next;
  }

  async updateCategories(
    itemIds: string[],
    change: { add: string[]; remove: string[]; colors: Record<string, string> },
  ): Promise<void> {
    if (Object.keys(change.colors).length) await this.#completeMaster(change.colors);
    let pending = itemIds;
    for (let round = 0; round < MAX_CONFLICT_ROUNDS && pending.length; round++) {
      const current = await this.#getItems(pending, field('item:Categories'));
      const changes: { id: string; xml: string }[] = [];
      current.forEach((e, i) => {
        if (!e) return;
        const item = firstDescendant(e, 'ItemId');
        if (!item?.attrs.ChangeKey)
          throw new Error(
            `Catégories du message "${pending[i]}" illisibles : étiquette non posée.`,
          );
        const old = descendants(child(e, 'Categories'), 'String').map(textOf);
        const removed = new Set(change.remove.map((r) => r.toLowerCase()));
        const next = old.filter((c) => !removed.has(c.toLowerCase()));
        for (const a of change.add)
          if (!next.some((c) => c.toLowerCase() === a.toLowerCase())) next.push(a);
        if (next.join('\n') === old.join('\n')) return;
        const update = next.length
          ? setField(
              'item:Categories',
              `<t:Categories>${next.map((c) => `<t:String>${esc(c)}</t:String>`).join('')}</t:Categories>`,
            )
          : `<t:DeleteItemField>${field('item:Categories')}</t:DeleteItemField>`;
        changes.push({
          id: pending[i]!,
          xml: `<t:ItemChange><t:ItemId Id="${esc(item.attrs.Id ?? '')}" ChangeKey="${esc(item.attrs.ChangeKey)}"/><t:Updates>${update}</t:Updates></t:ItemChange>`,
        });
      });
      if (!changes.length) return;
      let answers: { code: string }[];
      try {
        answers = await this.#update(changes.map((c) => c.xml).join(''), 'NeverOverwrite', [
          'ErrorItemNotFound',
          'ErrorIrresolvableConflict',
        ]);
      } catch (error) {
        if (error instanceof EwsApiError && error.status === 200)
          throw new EwsApiError(
            200,
            `Exchange Web Services a refusé les catégories (${error.code ?? 'sans code'}).`,
            error.code,
          );
        throw error;
      }
      pending = changes
        .filter((_, i) => answers[i]?.code === 'ErrorIrresolvableConflict')
        .map((c) => c.id);
    }
  }

  // Creating and answering

  async #create(
    folderXml: string,
    raw: Buffer,
    extra: string,
    disposition = 'SaveOnly',
  ): Promise<{ id: string; changeKey: string }> {
    const [m] = await this.#call(
      'CreateItem',
      `<m:CreateItem MessageDisposition="${disposition}"><m:SavedItemFolderId>${folderXml}</m:SavedItemFolderId><m:Items><t:Message><t:MimeContent>${raw.toString('base64')}</t:MimeContent>${extra}</t:Message></m:Items></m:CreateItem>`,
    );
    const item = m ? firstDescendant(m.element, 'ItemId') : null;
    if (!item?.attrs.Id)
      throw new Error(
        `${PREFIX} CreateItem n'a rendu aucun identifiant pour le message déposé dans le dossier ${folderXml.replace(/<[^>]*Id="([^"]*)"[\s\S]*/, '$1')}.`,
      );
    return { id: item.attrs.Id, changeKey: item.attrs.ChangeKey ?? '' };
  }

  async createDraftFromMime(folderId: string, raw: Buffer): Promise<string> {
    return (await this.#create(this.#folderId(folderId), raw, '')).id;
  }

  async createDraftIn(
    distinguished: string,
    raw: Buffer,
  ): Promise<{ id: string; changeKey: string }> {
    return this.#create(this.#distinguished(distinguished), raw, '');
  }

  async createMessageFromMime(
    folderId: string,
    raw: Buffer,
    options: { seen: boolean; receivedAt?: string },
  ): Promise<string> {
    const received =
      options.receivedAt && !Number.isNaN(Date.parse(options.receivedAt))
        ? new Date(options.receivedAt).toISOString()
        : null;
    const extra =
      `<t:ExtendedProperty>${MESSAGE_FLAGS}<t:Value>${options.seen ? 1 : 0}</t:Value></t:ExtendedProperty>` +
      (received
        ? `<t:ExtendedProperty>${DELIVERY_TIME}<t:Value>${received}</t:Value></t:ExtendedProperty>`
        : '');
    return (await this.#create(this.#folderId(folderId), raw, extra)).id;
  }

  async respondToMeeting(itemId: string, response: MeetingResponse): Promise<MeetingAnswer> {
    const element =
      response === 'accept'
        ? 'AcceptItem'
        : response === 'tentative'
          ? 'TentativelyAcceptItem'
          : 'DeclineItem';
    const text = await this.#soap.call(
      'CreateItem',
      `<m:CreateItem MessageDisposition="SendAndSaveCopy"><m:SavedItemFolderId>${this.#distinguished('sentitems')}</m:SavedItemFolderId><m:Items><t:${element}><t:ReferenceItemId Id="${esc(itemId)}"/></t:${element}></m:Items></m:CreateItem>`,
    );
    const tolerated = ['ErrorItemNotFound', 'ErrorInvalidReferenceItem', 'ErrorAccessDenied'];
    const [m] = checkedMessages(text, tolerated);
    if (m) return 'answered';
    return /<(?:\w+:)?ResponseCode>ErrorAccessDenied</.test(text) ? 'denied' : 'not-handled';
  }

  // Sending through a draft

  async updateRecipients(
    id: string,
    recipients: { to: string[]; cc: string[]; bcc: string[] },
    voting: { options?: string[]; answer?: string },
  ): Promise<string> {
    const mailbox = (address: string) => {
      const m = /^(.*?)\s*<([^>]+)>$/.exec(address.trim());
      const [name, email] = m ? [m[1]!.replace(/^"|"$/g, ''), m[2]!] : ['', address.trim()];
      return `<t:Mailbox>${name ? `<t:Name>${esc(name)}</t:Name>` : ''}<t:EmailAddress>${esc(email)}</t:EmailAddress><t:RoutingType>SMTP</t:RoutingType></t:Mailbox>`;
    };
    const updates = (
      [
        ['message:ToRecipients', 'ToRecipients', recipients.to],
        ['message:CcRecipients', 'CcRecipients', recipients.cc],
        ['message:BccRecipients', 'BccRecipients', recipients.bcc],
      ] as const
    )
      .map(([uri, element, list]) =>
        list.length
          ? setField(uri, `<t:${element}>${list.map(mailbox).join('')}</t:${element}>`)
          : `<t:DeleteItemField>${field(uri)}</t:DeleteItemField>`,
      )
      .join('');
    const votes =
      (voting.answer ? setExtended(VOTING_ANSWER, voting.answer) : '') +
      (voting.options?.length
        ? setExtended(VOTING_VERBS, writeVerbStream(voting.options).toString('base64'))
        : '');
    const [m] = await this.#call(
      'UpdateItem',
      `<m:UpdateItem ConflictResolution="AlwaysOverwrite" MessageDisposition="SaveOnly"><m:ItemChanges><t:ItemChange><t:ItemId Id="${esc(id)}"/><t:Updates>${updates}${votes}</t:Updates></t:ItemChange></m:ItemChanges></m:UpdateItem>`,
    );
    const key = m ? firstDescendant(m.element, 'ItemId')?.attrs.ChangeKey : undefined;
    if (!key)
      throw new Error(
        "[EwsMailSender] UpdateItem n'a rendu aucune ChangeKey : le brouillon ne peut pas être envoyé.",
      );
    return key;
  }

  async sendItem(id: string, changeKey: string): Promise<void> {
    await this.#call(
      'SendItem',
      `<m:SendItem SaveItemToFolder="true"><m:ItemIds><t:ItemId Id="${esc(id)}" ChangeKey="${esc(changeKey)}"/></m:ItemIds><m:SavedItemFolderId>${this.#distinguished('sentitems')}</m:SavedItemFolderId></m:SendItem>`,
    );
  }

  async hardDelete(id: string): Promise<void> {
    await this.#call(
      'DeleteItem',
      `<m:DeleteItem DeleteType="HardDelete"><m:ItemIds>${itemIdsXml([id])}</m:ItemIds></m:DeleteItem>`,
      ['ErrorItemNotFound'],
    );
  }

  close(): void {
    this.#soap.close();
  }

  archiveMessages?: ExchangeItemClient['archiveMessages'];
  unblockSenders?: ExchangeItemClient['unblockSenders'];
  messageSizes?: ExchangeItemClient['messageSizes'];
  transferMessages?: ExchangeItemClient['transferMessages'];
}
