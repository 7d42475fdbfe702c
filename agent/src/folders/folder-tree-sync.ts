import type { ImapCapabilities } from '../mail/mailbox-records.ts';
import type { ImapConnection } from '../mail/imap-transport.ts';
import {
  FolderTree,
  InboxSubscriptionRequiredError,
  SpecialFolderProtectedError,
  folderRecord,
  namespaceOf,
  parseRights,
  readNamespaces,
  type FolderRecord,
  type Namespaces,
} from './folder-tree.ts';

/** What the folder operations need of a connection; every protocol's connection offers it. */
export type FolderConnection = Pick<
  ImapConnection,
  | 'listMailboxes'
  | 'getMyRights'
  | 'createMailbox'
  | 'renameMailbox'
  | 'deleteMailbox'
  | 'moveMessages'
  | 'copyMessages'
  | 'fetchUidSnapshot'
> & {
  readonly capabilities: ImapCapabilities;
  readonly namespaces: unknown;
  setMailboxSubscription?: ImapConnection['setMailboxSubscription'];
  expungeMailbox?: ImapConnection['expungeMailbox'];
  appendMessage?: ImapConnection['appendMessage'];
  idle?: ImapConnection['idle'];
};

export class ImapCapabilityError extends Error {
  override name = 'ImapCapabilityError';
}

export class FolderMoveIntoItselfError extends Error {
  override name = 'FolderMoveIntoItselfError';
  constructor() {
    super('Un dossier ne peut pas être déplacé dans lui-même ou dans un de ses sous-dossiers.');
  }
}

/** Reads the MYRIGHTS answers of several folders (null where none came). */
export type RightsReader = (paths: string[]) => Promise<Map<string, string | null>>;

/** Rights are read for at most this many folders outside the personal namespace. */
export const MAX_RIGHTS_READS = 200;
/** A server without IDLE is asked for a watched folder's changes once a minute, no oftener. */
export const WATCH_POLL_MS = 60_000;

export function isSpecial(folder: FolderRecord): boolean {
  return folder.specialUse !== null;
}

/** The folder operations over one connection, shared by every protocol. */
export class FolderSynchronizer {
  readonly accountId: string;
  readonly connection: FolderConnection;

  readonly #readRights: RightsReader | undefined;

  constructor(accountId: string, connection: FolderConnection, readRights?: RightsReader) {
    this.accountId = accountId;
    this.connection = connection;
    this.#readRights = readRights;
  }

  get namespaces(): Namespaces {
    return readNamespaces(this.connection.namespaces);
  }

  /** Lists the server's folders into a fresh tree, with rights on shared ones. */
  async syncFolderTree(): Promise<FolderTree> {
    const namespaces = this.namespaces;
    const listed = await this.connection.listMailboxes();
    const tree = new FolderTree(
      this.accountId,
      listed.map((m) => folderRecord(this.accountId, m, namespaces)),
    );
    if (this.connection.capabilities.acl) {
      const outside = tree
        .list()
        .filter((f) => f.namespace !== 'personal' && f.selectable !== false)
        .slice(0, MAX_RIGHTS_READS);
      let read: Map<string, string | null>;
      try {
        read = this.#readRights
          ? await this.#readRights(outside.map((f) => f.path))
          : new Map(
              await Promise.all(
                outside.map(
                  async (f) =>
                    [f.path, await this.connection.getMyRights(f.path).catch(() => null)] as const,
                ),
              ),
            );
      } catch {
        read = new Map();
      }
      for (const folder of outside) {
        const raw = read.get(folder.path) ?? null;
        tree.setRights(folder.path, raw === null ? null : parseRights(raw));
      }
    }
    return tree;
  }

  async createFolder(
    tree: FolderTree,
    parentPath: string | null,
    name: string,
  ): Promise<FolderRecord> {
    const namespaces = this.namespaces;
    let path: string;
    let delimiter: string;
    if (parentPath === null) {
      delimiter = tree.list().find((f) => f.delimiter)?.delimiter ?? '/';
      path = name;
    } else {
      const parent = tree.get(parentPath);
      const archive = namespaces.archive.find(
        (e) => e.delimiter && e.prefix === parentPath + e.delimiter,
      );
      delimiter = parent?.delimiter || archive?.delimiter || '/';
      path = `${parentPath}${delimiter}${name}`;
    }
    const created = await this.connection.createMailbox(path);
    const record = folderRecord(
      this.accountId,
      { path: created || path, delimiter, flags: [], subscribed: true },
      namespaces,
    );
    record.specialUse = null;
    tree.upsert(record);
    return record;
  }

  async renameFolder(
    tree: FolderTree,
    path: string,
    name: string,
    parentPath: string | null,
  ): Promise<string> {
    const folder = tree.require(path);
    if (isSpecial(folder)) throw new SpecialFolderProtectedError(path);
    if (
      parentPath !== null &&
      (parentPath === path || (folder.delimiter && parentPath.startsWith(path + folder.delimiter)))
    ) {
      throw new FolderMoveIntoItselfError();
    }
    const delimiter = folder.delimiter || '/';
    const target = parentPath === null ? name : `${parentPath}${delimiter}${name}`;
    const newPath = (await this.connection.renameMailbox(path, target)) || target;
    tree.renamePath(path, newPath, this.namespaces);
    return newPath;
  }

  async deleteFolder(tree: FolderTree, path: string): Promise<void> {
    const folder = tree.require(path);
    if (isSpecial(folder)) throw new SpecialFolderProtectedError(path);
    await this.connection.deleteMailbox(path);
    tree.removeByPath(path);
  }

  async setFolderSubscription(
    tree: FolderTree,
    path: string,
    subscribed: boolean,
  ): Promise<boolean> {
    const folder = tree.require(path);
    if (!subscribed && folder.specialUse === 'inbox')
      throw new InboxSubscriptionRequiredError(path);
    if (folder.subscribed === subscribed) return false;
    if (!this.connection.setMailboxSubscription) {
      throw new ImapCapabilityError(
        "La connexion IMAP n'expose pas SUBSCRIBE/UNSUBSCRIBE : l'abonnement aux dossiers ne peut pas être changé.",
      );
    }
    await this.connection.setMailboxSubscription(path, subscribed);
    tree.upsert({ ...folder, subscribed });
    return true;
  }

  async compactFolder(path: string): Promise<number> {
    if (!this.connection.expungeMailbox) {
      throw new ImapCapabilityError(
        "La connexion IMAP n'expose pas EXPUNGE : les dossiers ne peuvent pas être compactés.",
      );
    }
    return this.connection.expungeMailbox(path);
  }

  async appendMessage(
    path: string,
    raw: Uint8Array,
    options: { seen?: boolean; flagged?: boolean; tags?: string[]; draft?: boolean },
  ): Promise<number | null> {
    if (!this.connection.appendMessage) {
      throw new ImapCapabilityError(
        "La connexion IMAP n'expose pas APPEND : dépôt de message impossible.",
      );
    }
    return this.connection.appendMessage(path, raw, options);
  }

  async moveMessages(path: string, uids: number[], destination: string): Promise<void> {
    if (!uids.length) return;
    await this.connection.moveMessages(
      path,
      [...uids].sort((a, b) => a - b),
      destination,
    );
  }

  async copyMessages(path: string, uids: number[], destination: string): Promise<void> {
    if (!uids.length) return;
    await this.connection.copyMessages(
      path,
      [...uids].sort((a, b) => a - b),
      destination,
    );
  }

  /**
   * Reports the folder's UIDs after each change: through IDLE when the
   * connection has it, else by a snapshot each minute. Answers the stop function.
   */
  watchFolder(path: string, onChange: (uids: number[]) => void): () => void {
    const report = () => {
      this.connection
        .fetchUidSnapshot(path)
        .then((snapshot) => onChange(snapshot.uids))
        .catch(() => {});
    };
    if (this.connection.capabilities.idle) {
      if (!this.connection.idle) {
        throw new ImapCapabilityError(
          'Le client annonce IDLE mais ne fournit pas de méthode idle() — adaptateur mal configuré.',
        );
      }
      return this.connection.idle(path, report);
    }
    const timer = setInterval(report, WATCH_POLL_MS);
    timer.unref();
    return () => clearInterval(timer);
  }
}

export { namespaceOf };
