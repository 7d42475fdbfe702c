// An in-memory Exchange item client for the adapter's tests: folders and
// items in maps, every call recorded.
import type {
  DeltaSnapshot,
  ExchangeItemClient,
  ItemFlagChange,
  ItemFolder,
  ItemMessage,
  TransferProgress,
} from './item-client.ts';

export interface MemoryItem {
  id: string;
  folderId: string;
  mime: string;
  read: boolean;
  flagged: boolean;
  categories: string[];
}

export class MemoryItemClient implements ExchangeItemClient {
  folders: ItemFolder[] = [];
  items = new Map<string, MemoryItem>();
  calls: string[] = [];
  #next = 1;
  archiveMessages?: ExchangeItemClient['archiveMessages'];
  transferMessages?: ExchangeItemClient['transferMessages'];
  updateCategories?: ExchangeItemClient['updateCategories'];

  constructor(options: { archive?: boolean; transfer?: boolean; categories?: boolean } = {}) {
    if (options.archive)
      this.archiveMessages = async (ids, source) => {
        this.calls.push(`archive ${ids.join(',')} from ${source}`);
        for (const id of ids) this.items.delete(id);
      };
    if (options.transfer)
      this.transferMessages = async (ids, folderId, progress) => {
        this.calls.push(`transfer ${ids.length} to ${folderId}`);
        const done: TransferProgress = { transferred: [], gone: [] };
        for (const id of ids) {
          const item = this.items.get(id);
          if (!item) {
            done.gone.push(id);
            continue;
          }
          this.add(folderId, item.mime);
          done.transferred.push(id);
        }
        progress?.(done);
        return done;
      };
    if (options.categories)
      this.updateCategories = async (ids, change) => {
        this.calls.push(`categories +${change.add.join(',')} -${change.remove.join(',')}`);
        for (const id of ids) {
          const item = this.items.get(id)!;
          item.categories = [
            ...item.categories.filter(
              (c) => !change.remove.some((r) => r.toLowerCase() === c.toLowerCase()),
            ),
            ...change.add,
          ];
        }
      };
  }

  folder(id: string, name: string, parentId: string | null, extra: Partial<ItemFolder> = {}): void {
    this.folders.push({ id, name, parentId, ...extra });
  }

  add(folderId: string, mime = 'Subject: x\r\n\r\nbody', id = `item-${this.#next++}`): string {
    this.items.set(id, { id, folderId, mime, read: false, flagged: false, categories: [] });
    return id;
  }

  async listFolders() {
    return this.folders.map((f) => ({ ...f }));
  }
  async createFolder(name: string, parentId: string | null) {
    const id = `folder-${this.#next++}`;
    this.calls.push(`create ${name} under ${parentId}`);
    this.folder(
      id,
      name,
      parentId,
      this.folders.find((f) => f.id === parentId)?.mailbox === 'archive'
        ? { mailbox: 'archive' }
        : {},
    );
    return id;
  }
  async moveFolder(id: string, parentId: string) {
    this.calls.push(`moveFolder ${id} to ${parentId}`);
    this.folders.find((f) => f.id === id)!.parentId = parentId;
  }
  async renameFolder(id: string, name: string) {
    this.calls.push(`rename ${id} to ${name}`);
    this.folders.find((f) => f.id === id)!.name = name;
  }
  async deleteFolder(id: string) {
    this.calls.push(`deleteFolder ${id}`);
    this.folders = this.folders.filter((f) => f.id !== id);
  }
  async fetchDeltaSnapshot(folderId: string): Promise<DeltaSnapshot> {
    const ids = [...this.items.values()].filter((i) => i.folderId === folderId).map((i) => i.id);
    return {
      itemIds: ids,
      removedItemIds: [],
      complete: true,
      receivedAt: {},
      states: {},
      deltaLink: 'x',
    };
  }
  async fetchMessages(ids: string[]): Promise<ItemMessage[]> {
    return ids
      .map((id) => this.items.get(id))
      .filter((i): i is MemoryItem => !!i)
      .map((i) => ({
        id: i.id,
        subject: 'x',
        from: '',
        to: [],
        cc: [],
        bcc: [],
        sentAt: null,
        receivedAt: null,
        size: i.mime.length,
        hasAttachments: false,
        preview: null,
        importance: null,
        headers: null,
        messageId: null,
        inReplyTo: null,
        references: [],
        read: i.read,
        draft: false,
        flag: { status: i.flagged ? 'flagged' : 'notFlagged' },
        categories: i.categories,
      }));
  }
  async fetchMimeBody(id: string) {
    return Buffer.from(this.items.get(id)!.mime, 'latin1');
  }
  async moveMessages(ids: string[], folderId: string) {
    this.calls.push(`move ${ids.join(',')} to ${folderId}`);
    for (const id of ids) this.items.get(id)!.folderId = folderId;
  }
  async copyMessages(ids: string[], folderId: string) {
    this.calls.push(`copy ${ids.join(',')} to ${folderId}`);
    for (const id of ids) this.add(folderId, this.items.get(id)!.mime);
  }
  async deleteMessages(ids: string[]) {
    this.calls.push(`delete ${ids.length}`);
    for (const id of ids) this.items.delete(id);
  }
  async setFlags(ids: string[], change: ItemFlagChange) {
    this.calls.push(`flags ${JSON.stringify(change)}`);
    for (const id of ids) {
      const item = this.items.get(id)!;
      if (change.seen !== undefined) item.read = change.seen;
      if (change.flagged !== undefined) item.flagged = change.flagged;
    }
  }
}
