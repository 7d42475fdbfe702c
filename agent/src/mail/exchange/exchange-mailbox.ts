// An Exchange item client seen as an IMAP-like connection: paths for folders,
// synthetic UIDs for items, keywords for flags and categories, and the online
// archive as a namespace of its own.
import { BUILT_IN_TAGS, tagKeyword, type CustomTag } from '@voldrane/contract/tag-keywords';
import type {
  Envelope,
  FlagChanges,
  ImapCapabilities,
  MailboxInfo,
  UidSnapshot,
} from '../mailbox-records.ts';
import { keywordDate, keywordTime, CATEGORY_PRESET, type AppendOptions } from '../keywords.ts';
import type { Voting } from '../voting.ts';
import {
  ExchangeTransferInterruptedError,
  type ExchangeItemClient,
  type ItemFlagChange,
  type ItemFolder,
  type MeetingAnswer,
  type MeetingResponse,
  type TransferProgress,
} from './item-client.ts';
import { syntheticUids } from './synthetic-uids.ts';
import {
  ExchangeCapabilityError,
  ExchangeFolderTransferRefusedError,
  ExchangeFolderTransferStoppedError,
  ExchangeMessageNotFoundError,
} from './exchange-errors.ts';
import { categoryTags, itemEnvelope, itemKeywords } from './item-envelope.ts';

export const DELIMITER = '/';
const SLASH_IN_NAME = '\u2215';
const READ_BATCH = 50;
const FOLDER_TRANSFER_BATCH = 100;

const ROLES: Record<string, string> = {
  sentitems: '\\Sent',
  drafts: '\\Drafts',
  deleteditems: '\\Trash',
  junkemail: '\\Junk',
  archive: '\\Archive',
};

export interface FolderTransferProgress {
  fromPath: string;
  toPath: string;
  done: number;
  total: number;
  bytesDone?: number;
  bytesTotal?: number;
}

export interface ExchangeMailboxOptions {
  customTags?: () => CustomTag[];
  onFolderTransfer?: (progress: FolderTransferProgress) => void;
  /** True when the user asked to stop the transfer of the folder at this path. */
  stopRequested?: (path: string) => boolean;
}

interface FolderEntry extends ItemFolder {
  path: string;
  deltaLink: string | null;
  uidValidity: number;
  uidOf: Map<string, number>;
  itemOf: Map<number, string>;
  receivedAt: Map<string, string>;
  tags: Map<string, { categories: string[]; tags: string[] }>;
  refresh: Set<string>;
}

export type ExchangeFlagChanges = FlagChanges & {
  flagReminder?: string | null;
  flagReminderSnooze?: boolean;
  votingReply?: string;
};

const pathName = (name: string) => name.replaceAll('/', SLASH_IN_NAME);
const serverName = (name: string) => name.replaceAll(SLASH_IN_NAME, '/');

export class ExchangeMailbox {
  readonly accountId: string;
  readonly client: ExchangeItemClient;
  readonly #options: ExchangeMailboxOptions;
  #folders = new Map<string, FolderEntry>();
  #listed = false;
  #archiveRoot: FolderEntry | null = null;
  readonly #closeCallbacks: (() => void)[] = [];
  /** Items a failed move left deposited in the destination: source id → destination folder. */
  readonly #deposited = new Map<string, string>();
  /** Items a failed cross copy already copied: source id → destination folder. */
  readonly #copied = new Map<string, string>();

  constructor(accountId: string, client: ExchangeItemClient, options: ExchangeMailboxOptions = {}) {
    this.accountId = accountId;
    this.client = client;
    this.#options = options;
  }

  get capabilities(): ImapCapabilities {
    return { idle: false, uidMove: true, specialUse: true, acl: false };
  }

  get namespaces(): unknown {
    const archive = this.#archiveRoot
      ? [
          {
            prefix: `${this.#archiveRoot.path}${DELIMITER}`,
            delimiter: DELIMITER,
            ...(this.client.transferMessages ? {} : { bankTransfer: false }),
          },
        ]
      : [];
    return { personal: [{ prefix: '', delimiter: DELIMITER }], archive };
  }

  #tags(): CustomTag[] {
    return this.#options.customTags?.() ?? [];
  }

  onClose(callback: () => void): void {
    this.#closeCallbacks.push(callback);
  }

  async close(): Promise<void> {
    this.client.close?.();
    for (const callback of this.#closeCallbacks.splice(0)) callback();
  }

  async getMyRights(): Promise<string | null> {
    return null;
  }

  async getQuota(): Promise<null> {
    return null;
  }

  // Folders

  async listMailboxes(): Promise<MailboxInfo[]> {
    const listed = await this.client.listFolders();
    const byId = new Map(listed.map((f) => [f.id, f]));
    const archiveRoot = listed.find((f) => f.mailbox === 'archive' && f.parentId === null);
    const topNames = new Set(
      listed
        .filter((f) => f.mailbox !== 'archive' && (f.parentId === null || !byId.has(f.parentId)))
        .map((f) => pathName(f.name)),
    );
    let rootName = '#Archive';
    for (let n = 2; topNames.has(rootName); n++) rootName = `#Archive ${n}`;
    const paths = new Map<string, string>();
    const pathOf = (f: ItemFolder, depth = 0): string => {
      const known = paths.get(f.id);
      if (known !== undefined) return known;
      let path: string;
      if (f === archiveRoot) path = rootName;
      else if (f.wellKnown === 'inbox' && f.mailbox !== 'archive') path = 'INBOX';
      else {
        const parent = f.parentId ? byId.get(f.parentId) : undefined;
        path =
          parent && depth < 64
            ? `${pathOf(parent, depth + 1)}${DELIMITER}${pathName(f.name)}`
            : pathName(f.name);
      }
      paths.set(f.id, path);
      return path;
    };
    const before = new Map([...this.#folders.values()].map((f) => [f.id, f]));
    const next = new Map<string, FolderEntry>();
    for (const f of listed) {
      const old = before.get(f.id);
      const entry: FolderEntry = {
        ...f,
        path: pathOf(f),
        deltaLink: old?.deltaLink ?? null,
        uidValidity: old?.uidValidity ?? 1,
        uidOf: old?.uidOf ?? new Map(),
        itemOf: old?.itemOf ?? new Map(),
        receivedAt: old?.receivedAt ?? new Map(),
        tags: old?.tags ?? new Map(),
        refresh: old?.refresh ?? new Set(),
      };
      next.set(entry.path, entry);
    }
    this.#folders = next;
    this.#archiveRoot = archiveRoot ? (next.get(rootName) ?? null) : null;
    this.#listed = true;
    return [...next.values()]
      .filter((f) => f !== this.#archiveRoot)
      .map((f) => {
        const role = f.mailbox === 'archive' ? undefined : ROLES[f.wellKnown ?? ''];
        return {
          path: f.path,
          name: f.name,
          delimiter: DELIMITER,
          flags: role ? [role] : [],
          specialUse: role ?? null,
          subscribed: true,
        };
      });
  }

  /** Path → item-client folder id of every listed folder. */
  folderIds(): Map<string, string> {
    return new Map([...this.#folders.values()].map((f) => [f.path, f.id]));
  }

  async #folder(path: string): Promise<FolderEntry> {
    if (!this.#listed) await this.listMailboxes();
    const entry =
      this.#folders.get(path) ??
      (path.toUpperCase() === 'INBOX' ? this.#folders.get('INBOX') : undefined);
    if (!entry) throw new ExchangeCapabilityError(`Dossier introuvable : "${path}".`);
    return entry;
  }

  #split(path: string): { parentPath: string | null; name: string } {
    const at = path.lastIndexOf(DELIMITER);
    return at < 0
      ? { parentPath: null, name: path }
      : { parentPath: path.slice(0, at), name: path.slice(at + 1) };
  }

  #isArchiveRoot(path: string): boolean {
    return this.#archiveRoot !== null && this.#archiveRoot.path === path;
  }

  async #parentId(parentPath: string | null): Promise<string | null> {
    if (parentPath === null) return null;
    if (this.#isArchiveRoot(parentPath)) return this.#archiveRoot!.id;
    return (await this.#folder(parentPath)).id;
  }

  async createMailbox(path: string): Promise<string> {
    if (!this.#listed) await this.listMailboxes();
    if (this.#isArchiveRoot(path))
      throw new ExchangeCapabilityError(
        `"${path}" est la racine de l'archive en ligne : elle existe déjà et n'est pas un dossier.`,
      );
    const { parentPath, name } = this.#split(path);
    await this.client.createFolder(serverName(name), await this.#parentId(parentPath));
    await this.listMailboxes();
    return path;
  }

  async deleteMailbox(path: string): Promise<void> {
    if (!this.#listed) await this.listMailboxes();
    if (this.#isArchiveRoot(path))
      throw new ExchangeCapabilityError(
        `"${path}" est la racine de l'archive en ligne : elle ne se renomme pas et ne se supprime pas.`,
      );
    await this.client.deleteFolder((await this.#folder(path)).id);
    await this.listMailboxes();
  }

  #inArchive(path: string): boolean {
    return this.#archiveRoot !== null && path.startsWith(`${this.#archiveRoot.path}${DELIMITER}`);
  }

  async renameMailbox(path: string, newPath: string): Promise<string> {
    if (!this.#listed) await this.listMailboxes();
    if (this.#isArchiveRoot(path) || this.#isArchiveRoot(newPath))
      throw new ExchangeCapabilityError(
        `"${this.#isArchiveRoot(path) ? path : newPath}" est la racine de l'archive en ligne : elle ne se renomme pas et ne se supprime pas.`,
      );
    const entry = await this.#folder(path);
    const to = this.#split(newPath);
    if (this.#inArchive(path) !== this.#inArchive(newPath)) {
      await this.#transferFolder(entry, newPath);
      await this.listMailboxes();
      return newPath;
    }
    const from = this.#split(path);
    if (from.parentPath !== to.parentPath) {
      const parentId = await this.#parentId(to.parentPath);
      await this.client.moveFolder(entry.id, parentId ?? (await this.#mailboxRootId()));
    }
    if (from.name !== to.name) await this.client.renameFolder(entry.id, serverName(to.name));
    await this.listMailboxes();
    return newPath;
  }

  async #mailboxRootId(): Promise<string> {
    const top = [...this.#folders.values()].find((f) => f.mailbox !== 'archive' && f.parentId);
    const byId = new Set([...this.#folders.values()].map((f) => f.id));
    return top && !byId.has(top.parentId!) ? top.parentId! : 'msgfolderroot';
  }

  async #transferFolder(entry: FolderEntry, newPath: string): Promise<void> {
    const fromPath = entry.path;
    if (!this.client.transferMessages)
      throw new ExchangeFolderTransferRefusedError(
        `Transfert de dossier refusé (unsupported) : cette connexion Exchange ne sait pas recopier "${fromPath}" entre la boîte et son archive en ligne (serveur antérieur à Exchange 2010 SP1).`,
      );
    const subtree = [...this.#folders.values()]
      .filter((f) => f.path === fromPath || f.path.startsWith(`${fromPath}${DELIMITER}`))
      .sort((a, b) => a.path.split(DELIMITER).length - b.path.split(DELIMITER).length);
    if (subtree.some((f) => f.wellKnown))
      throw new ExchangeFolderTransferRefusedError(
        `Transfert de dossier refusé (special-folder) : "${fromPath}" est ou contient un dossier spécial d'Exchange : il ne passe pas entre la boîte et son archive en ligne.`,
      );
    const items = new Map<string, string[]>();
    for (const f of subtree)
      items.set(f.id, (await this.client.fetchDeltaSnapshot(f.id, null)).itemIds);
    const all = [...items.values()].flat();
    const sizes = this.client.messageSizes ? await this.client.messageSizes(all) : null;
    const progress: FolderTransferProgress = {
      fromPath,
      toPath: newPath,
      done: 0,
      total: all.length,
    };
    if (sizes && sizes.size === all.length) {
      progress.bytesDone = 0;
      progress.bytesTotal = [...sizes.values()].reduce((a, b) => a + b, 0);
    }
    const report = () => this.#options.onFolderTransfer?.({ ...progress });
    const stop = () => {
      if (this.#options.stopRequested?.(fromPath))
        throw new ExchangeFolderTransferStoppedError(
          `Transfert de dossier arrêté : "${fromPath}" → "${newPath}", ${progress.done} message(s) passé(s) sur ${progress.total} ; le reste est toujours dans le dossier d'origine.`,
        );
    };
    report();
    const created = new Map<string, string>();
    for (const f of subtree) {
      stop();
      const relative = f.path.slice(fromPath.length);
      const target = `${newPath}${relative}`;
      const { parentPath, name } = this.#split(target);
      const existing = [...this.#folders.values()].find((x) => x.path === target);
      let targetId = existing?.id;
      if (!targetId) {
        const parentId =
          (parentPath !== null ? created.get(parentPath) : undefined) ??
          (await this.#parentId(parentPath));
        targetId = await this.client.createFolder(serverName(name), parentId);
      }
      created.set(target, targetId);
      const ids = items.get(f.id)!;
      for (let at = 0; at < ids.length; at += FOLDER_TRANSFER_BATCH) {
        stop();
        const batch = ids.slice(at, at + FOLDER_TRANSFER_BATCH);
        const done = await this.client.transferMessages(
          batch,
          targetId,
          undefined,
          sizes ?? undefined,
        );
        const moved = [...done.transferred, ...done.gone];
        if (done.transferred.length) await this.client.deleteMessages(done.transferred);
        progress.done += moved.length;
        if (progress.bytesDone !== undefined && sizes)
          progress.bytesDone += moved.reduce((sum, id) => sum + (sizes.get(id) ?? 0), 0);
        report();
      }
    }
    let left = 0;
    for (const f of subtree)
      left += (await this.client.fetchDeltaSnapshot(f.id, null)).itemIds.length;
    if (left > 0)
      throw new ExchangeCapabilityError(
        `"${fromPath}" est recopié vers "${newPath}", mais ${left} message(s) arrivé(s) pendant le transfert y restent : le dossier n'est pas supprimé. Recommencer les fera passer.`,
      );
    await this.client.deleteFolder(entry.id);
  }

  // Snapshots and envelopes

  async fetchUidSnapshot(path: string): Promise<UidSnapshot> {
    const entry = await this.#folder(path);
    const delta = await this.client.fetchDeltaSnapshot(entry.id, entry.deltaLink);
    const known = new Set(entry.uidOf.keys());
    for (const id of delta.removedItemIds) this.#forget(entry, id);
    if (delta.complete) {
      const present = new Set(delta.itemIds);
      for (const id of known) if (!present.has(id)) this.#forget(entry, id);
    }
    // Known items that changed are read in full; new ones are described by their envelopes.
    const reread = new Set([...delta.itemIds.filter((id) => known.has(id)), ...entry.refresh]);
    const ids = new Set([...entry.uidOf.keys(), ...delta.itemIds]);
    const { uidOf, uidValidity } = syntheticUids(ids);
    entry.uidOf = uidOf;
    entry.itemOf = new Map([...uidOf].map(([id, uid]) => [uid, id]));
    entry.uidValidity = uidValidity;
    for (const [id, at] of Object.entries(delta.receivedAt)) entry.receivedAt.set(id, at);
    const custom = this.#tags();
    const snapshot: UidSnapshot = { uidValidity, uidNext: 1, uids: [], flags: {} };
    const voting: Record<number, Voting> = {};
    const votingReply: Record<number, string> = {};
    const list = [...reread].filter((id) => uidOf.has(id));
    for (let at = 0; at < list.length; at += READ_BATCH) {
      for (const m of await this.client.fetchMessages(list.slice(at, at + READ_BATCH))) {
        const uid = uidOf.get(m.id);
        if (uid === undefined) continue;
        snapshot.flags[uid] = itemKeywords(m, custom);
        entry.tags.set(m.id, {
          categories: m.categories,
          tags: categoryTags(m.categories, custom),
        });
        if (m.voting) voting[uid] = m.voting;
        if (m.votingReply) votingReply[uid] = m.votingReply;
        if (m.receivedAt) entry.receivedAt.set(m.id, m.receivedAt);
      }
    }
    entry.refresh.clear();
    const partial: Record<number, string[]> = {};
    const reminderRead: number[] = [];
    for (const [id, state] of Object.entries(delta.states)) {
      const uid = uidOf.get(id);
      if (uid === undefined || snapshot.flags[uid]) continue;
      entry.tags.set(id, {
        categories: state.categories,
        tags: categoryTags(state.categories, custom),
      });
      if (state.lastVerb) snapshot.flags[uid] = itemKeywords(state, custom);
      else {
        partial[uid] = itemKeywords(state, custom, true);
        if (state.reminderRead) reminderRead.push(uid);
      }
    }
    entry.deltaLink = delta.deltaLink;
    snapshot.uids = [...uidOf.values()].sort((a, b) => a - b);
    snapshot.uidNext = (snapshot.uids.at(-1) ?? 0) + 1;
    if (Object.keys(partial).length) snapshot.partialFlags = partial;
    if (reminderRead.length) snapshot.reminderRead = reminderRead;
    const received: Record<number, string> = {};
    for (const [id, uid] of uidOf) {
      const at = entry.receivedAt.get(id);
      if (at) received[uid] = at;
    }
    if (Object.keys(received).length) snapshot.receivedAt = received;
    if (Object.keys(voting).length) snapshot.voting = voting;
    if (Object.keys(votingReply).length) snapshot.votingReply = votingReply;
    return snapshot;
  }

  #forget(entry: FolderEntry, id: string): void {
    entry.uidOf.delete(id);
    entry.receivedAt.delete(id);
    entry.tags.delete(id);
    entry.refresh.delete(id);
  }

  async fetchEnvelopes(path: string, uids: number[]): Promise<Envelope[]> {
    const entry = await this.#folder(path);
    const ids = uids.map((uid) => entry.itemOf.get(uid)).filter((id): id is string => !!id);
    const custom = this.#tags();
    const out: Envelope[] = [];
    for (let at = 0; at < ids.length; at += READ_BATCH)
      for (const m of await this.client.fetchMessages(ids.slice(at, at + READ_BATCH))) {
        const uid = entry.uidOf.get(m.id);
        if (uid !== undefined) out.push(itemEnvelope(uid, m, custom, entry.receivedAt.get(m.id)));
      }
    return out;
  }

  async #itemIds(path: string, uids: number[]): Promise<{ entry: FolderEntry; ids: string[] }> {
    const entry = await this.#folder(path);
    return {
      entry,
      ids: uids.map((uid) => entry.itemOf.get(uid)).filter((id): id is string => !!id),
    };
  }

  async fetchBody(path: string, uid: number): Promise<Buffer> {
    const entry = await this.#folder(path);
    const id = entry.itemOf.get(uid);
    if (!id) throw new ExchangeMessageNotFoundError(uid, path);
    return this.client.fetchMimeBody(id);
  }

  // Moves, copies, deletions

  /** Why messages cannot go from one folder to the other; null when they can. */
  moveRefusal(fromPath: string, toPath: string, copy = false): string | null {
    if (this.#inArchive(fromPath) === this.#inArchive(toPath)) return null;
    const from = this.#folders.get(fromPath);
    const to = this.#folders.get(toPath);
    if (from && to && this.client.archiveMessages && !copy && this.#archiveTwins(from, to))
      return null;
    if (this.client.transferMessages) return null;
    return `Impossible de ${copy ? 'copier' : 'déplacer'} ces messages entre la boîte et son archive en ligne : Exchange ne le permet pas d'un dossier à l'autre.`;
  }

  /** Walking up from both reaches the two roots together, each level matching. */
  #archiveTwins(from: FolderEntry, to: FolderEntry): boolean {
    if (from.mailbox === 'archive' || to.mailbox !== 'archive') return false;
    const byId = new Map([...this.#folders.values()].map((f) => [f.id, f]));
    let a: FolderEntry | undefined = from;
    let b: FolderEntry | undefined = to;
    while (a && b) {
      const matches = a.wellKnown
        ? b.archiveTwinOf === a.wellKnown || b.wellKnown === `archive${a.wellKnown}`
        : !b.wellKnown && a.name.toLowerCase() === b.name.toLowerCase();
      if (!matches) return false;
      a = a.parentId ? byId.get(a.parentId) : undefined;
      b = b.parentId ? byId.get(b.parentId) : undefined;
      if (!a && b === this.#archiveRoot) return true;
    }
    return false;
  }

  async moveMessages(path: string, uids: number[], destination: string): Promise<void> {
    const { entry, ids } = await this.#itemIds(path, uids);
    const target = await this.#folder(destination);
    if (!ids.length) return;
    if (this.#inArchive(path) !== this.#inArchive(destination)) {
      if (this.client.archiveMessages && this.#archiveTwins(entry, target)) {
        await this.client.archiveMessages(ids, entry.id);
      } else if (this.client.transferMessages) {
        await this.#transfer(ids, target.id, 'move');
      } else throw new ExchangeCapabilityError(this.moveRefusal(path, destination)!);
    } else {
      if (
        entry.wellKnown === 'junkemail' &&
        target.wellKnown === 'inbox' &&
        this.client.unblockSenders
      )
        await this.client.unblockSenders(ids);
      await this.client.moveMessages(ids, target.id);
    }
    for (const id of ids) this.#forget(entry, id);
  }

  async copyMessages(path: string, uids: number[], destination: string): Promise<void> {
    const { ids } = await this.#itemIds(path, uids);
    const target = await this.#folder(destination);
    if (!ids.length) return;
    if (this.#inArchive(path) === this.#inArchive(destination))
      return this.client.copyMessages(ids, target.id);
    if (!this.client.transferMessages)
      throw new ExchangeCapabilityError(this.moveRefusal(path, destination, true)!);
    await this.#transfer(ids, target.id, 'copy');
  }

  /** Copies across mailboxes (then deletes the sources for a move), remembering partial work for a retry. */
  async #transfer(ids: string[], folderId: string, kind: 'move' | 'copy'): Promise<void> {
    const remembered = kind === 'move' ? this.#deposited : this.#copied;
    const already = ids.filter((id) => remembered.get(id) === folderId);
    const todo = ids.filter((id) => remembered.get(id) !== folderId);
    let done: TransferProgress = { transferred: [], gone: [] };
    if (todo.length) {
      try {
        done = await this.client.transferMessages!(todo, folderId);
      } catch (error) {
        const partial = error instanceof ExchangeTransferInterruptedError ? error.done : null;
        if (partial) for (const id of partial.transferred) remembered.set(id, folderId);
        throw error;
      }
    }
    if (kind === 'copy') {
      for (const id of ids) remembered.delete(id);
      return;
    }
    const sources = [...already, ...done.transferred];
    for (const id of done.transferred) remembered.set(id, folderId);
    if (sources.length) await this.client.deleteMessages(sources);
    for (const id of sources) remembered.delete(id);
  }

  async deleteMessages(path: string, uids: number[]): Promise<void> {
    const { entry, ids } = await this.#itemIds(path, uids);
    if (!ids.length) return;
    await this.client.deleteMessages(ids);
    for (const id of ids) this.#forget(entry, id);
  }

  // Flags

  async setFlags(path: string, uids: number[], changes: ExchangeFlagChanges): Promise<void> {
    const refuse = (text: string) => {
      throw new ExchangeCapabilityError(text);
    };
    const complete = changes.flagComplete === true;
    if (complete && changes.flagged !== undefined)
      refuse(
        "« Marquer comme terminé » ne se combine pas avec un drapeau posé ou retiré : Exchange n'a qu'un état d'indicateur.",
      );
    const due = changes.flagDue === undefined ? undefined : keywordDate(String(changes.flagDue));
    if (changes.flagDue !== undefined && (!due || changes.flagged === false || complete))
      refuse(
        "L'échéance du suivi doit être un jour AAAA-MM-JJ, posé sur un message marqué (ni drapeau retiré, ni « Terminé »).",
      );
    const start =
      changes.flagStart === undefined ? undefined : keywordDate(String(changes.flagStart));
    if (changes.flagStart !== undefined && (!start || !due || start > due))
      refuse(
        'Le début du suivi doit être un jour AAAA-MM-JJ, posé avec une échéance et pas après elle.',
      );
    const reminder =
      changes.flagReminder === undefined || changes.flagReminder === null
        ? changes.flagReminder
        : keywordTime(changes.flagReminder);
    if (
      changes.flagReminder !== undefined &&
      ((reminder === null && changes.flagReminder !== null) ||
        (changes.flagReminder !== null && !due))
    )
      refuse(
        'Le rappel du suivi doit être un instant lisible (ou retiré), posé avec une échéance.',
      );
    if (changes.flagReminderSnooze && !reminder)
      refuse("Un rappel répété doit porter l'instant où il ressonne.");
    if (changes.inboxFocus !== undefined && !this.client.setInboxFocus)
      refuse(
        "« Prioritaire » / « Autres » n'est pas modifiable par cette connexion Exchange : seul Exchange Online (Microsoft Graph) expose ce classement.",
      );
    const tagChanges = Object.entries(changes.tags ?? {}).filter(([, v]) => typeof v === 'boolean');
    if (tagChanges.length && !this.client.updateCategories)
      refuse(
        'Les étiquettes ne sont pas portées par cette connexion Exchange : elle ne sait pas écrire les catégories Outlook.',
      );
    const custom = this.#tags();
    const add: string[] = [];
    const remove: string[] = [];
    const colors: Record<string, string> = {};
    for (const [keyword, value] of tagChanges) {
      const valid = tagKeyword(keyword);
      const tag = valid
        ? (BUILT_IN_TAGS.find((t) => t.keyword === valid) ??
          custom.find((t) => t.keyword.toLowerCase() === valid.toLowerCase()))
        : undefined;
      if (!tag)
        refuse(
          `L'étiquette « ${keyword} » n'a pas de catégorie Outlook correspondante : elle n'est plus dans le catalogue des étiquettes.`,
        );
      (value ? add : remove).push(tag!.name);
      if (value) colors[tag!.name] = CATEGORY_PRESET[tag!.color];
    }
    const { entry, ids } = await this.#itemIds(path, uids);
    if (!ids.length) return;
    const change: ItemFlagChange = {};
    if (changes.seen !== undefined) change.seen = changes.seen;
    if (changes.flagged !== undefined) change.flagged = changes.flagged;
    if (complete) change.complete = true;
    if (due) change.due = due;
    if (start) change.start = start;
    if (reminder !== undefined) change.reminder = reminder;
    if (changes.flagReminderSnooze && reminder) change.snooze = reminder;
    if (changes.forwarded) change.lastVerb = 'forward';
    if (changes.answered) {
      change.lastVerb = 'reply';
      if (changes.votingReply) change.votingReply = changes.votingReply;
    }
    if (Object.keys(change).length) await this.client.setFlags(ids, change);
    if (add.length || remove.length) {
      await this.client.updateCategories!(ids, { add, remove, colors });
      for (const id of ids) entry.refresh.add(id);
    }
    if (changes.inboxFocus === 'focused' || changes.inboxFocus === 'other')
      await this.client.setInboxFocus!(ids, changes.inboxFocus);
  }

  // Appending

  async appendMessage(
    path: string,
    source: Uint8Array,
    options: AppendOptions = {},
  ): Promise<number | null> {
    const entry = await this.#folder(path);
    const raw = Buffer.from(source);
    let id: string;
    if (options.draft) {
      if (!this.client.createDraftFromMime)
        throw new ExchangeCapabilityError(
          'Cette connexion Exchange ne sait pas déposer de message.',
        );
      id = await this.client.createDraftFromMime(entry.id, raw);
    } else {
      if (!this.client.createMessageFromMime)
        throw new ExchangeCapabilityError(
          "Microsoft Graph ne sait déposer un message qu'en brouillon : un message ordinaire importé dans une boîte Exchange s'ouvrirait dans Outlook comme un courrier à envoyer. Seuls les brouillons s'importent.",
        );
      id = await this.client.createMessageFromMime(entry.id, raw, {
        seen: options.seen === true,
        ...(options.date ? { receivedAt: options.date } : {}),
      });
    }
    try {
      const change: ItemFlagChange = {};
      if (options.seen !== undefined) change.seen = options.seen;
      if (options.flagged) change.flagged = true;
      if (!options.draft && options.answered) change.lastVerb = 'reply';
      if (!options.draft && options.forwarded) change.lastVerb = 'forward';
      if (Object.keys(change).length) await this.client.setFlags([id], change);
      const custom = this.#tags();
      const names = (options.tags ?? [])
        .map((k) => tagKeyword(k))
        .map(
          (k) => BUILT_IN_TAGS.find((t) => t.keyword === k) ?? custom.find((t) => t.keyword === k),
        )
        .filter((t): t is CustomTag => !!t);
      if (names.length && this.client.updateCategories)
        await this.client.updateCategories([id], {
          add: names.map((t) => t.name),
          remove: [],
          colors: Object.fromEntries(names.map((t) => [t.name, CATEGORY_PRESET[t.color]])),
        });
    } catch (error) {
      await this.client.deleteMessages([id]).catch(() => undefined);
      throw error;
    }
    return null;
  }

  // Categories and meetings

  /** Marks for re-reading the items whose remembered categories now give other tags. */
  refreshCategoryTags(): number {
    const custom = this.#tags();
    let count = 0;
    for (const entry of this.#folders.values())
      for (const [id, seen] of entry.tags) {
        const now = categoryTags(seen.categories, custom);
        if (now.join('\n') !== seen.tags.join('\n')) {
          entry.refresh.add(id);
          count++;
        }
      }
    return count;
  }

  async respondToMeeting(
    path: string,
    uid: number,
    response: MeetingResponse,
  ): Promise<MeetingAnswer> {
    if (!this.client.respondToMeeting) return 'not-handled';
    const entry = await this.#folder(path);
    const id = entry.itemOf.get(uid);
    if (!id) return 'not-handled';
    return this.client.respondToMeeting(id, response);
  }
}
