/** An account's folders, their unread counts and each folder's synchronisation cursor. */

import { randomUUID } from 'node:crypto';
import { num, optional, str } from '../mail-rows.ts';
import type { Store } from '../store.ts';

export type FolderRole = 'inbox' | 'sent' | 'drafts' | 'archive' | 'trash' | 'junk' | 'other';

export interface Folder {
  readonly id: string;
  readonly accountId: string;
  readonly path: string;
  readonly name: string;
  readonly role: FolderRole;
}

export interface SyncState {
  readonly folderId: string;
  readonly uidValidity?: number;
  readonly highestUid?: number;
  readonly lastSync?: string;
}

export class Folders {
  readonly store: Store;

  constructor(store: Store) {
    this.store = store;
  }

  private get db() {
    return this.store.db;
  }

  upsertFolder(folder: Omit<Folder, 'id'> & { readonly id?: string }): Folder {
    this.db
      .prepare(
        `INSERT INTO folders (id, account_id, path, name, role) VALUES (?, ?, ?, ?, ?)
         ON CONFLICT(account_id, path) DO UPDATE SET name = excluded.name, role = excluded.role`,
      )
      .run(folder.id ?? randomUUID(), folder.accountId, folder.path, folder.name, folder.role);
    const row = this.db
      .prepare('SELECT id FROM folders WHERE account_id = ? AND path = ?')
      .get(folder.accountId, folder.path)!;
    return { ...folder, id: String(row['id']) };
  }

  folderAccount(folderId: string): string | undefined {
    return str(
      this.db.prepare('SELECT account_id FROM folders WHERE id = ?').get(folderId)?.['account_id'],
    );
  }

  folders(accountId: string): Folder[] {
    return this.db
      .prepare('SELECT * FROM folders WHERE account_id = ? ORDER BY path')
      .all(accountId)
      .map((r) => ({
        id: String(r['id']),
        accountId: String(r['account_id']),
        path: String(r['path']),
        name: String(r['name']),
        role: String(r['role']) as FolderRole,
      }));
  }

  unreadCount(folderId: string): number {
    const row = this.db
      .prepare(
        'SELECT count(*) AS n FROM messages WHERE folder_id = ? AND seen = 0 AND deleted = 0',
      )
      .get(folderId);
    return Number(row?.['n'] ?? 0);
  }

  unreadCountsByAccount(accountId: string): Map<string, number> {
    const rows = this.db
      .prepare(
        `SELECT folder_id, count(*) AS n FROM messages
          WHERE account_id = ? AND seen = 0 AND deleted = 0 GROUP BY folder_id`,
      )
      .all(accountId);
    return new Map(rows.map((r) => [String(r['folder_id']), Number(r['n'])]));
  }

  syncState(folderId: string): SyncState | undefined {
    const r = this.db.prepare('SELECT * FROM sync_state WHERE folder_id = ?').get(folderId);
    if (!r) return undefined;
    return {
      folderId,
      ...optional('uidValidity', num(r['uid_validity'])),
      ...optional('highestUid', num(r['highest_uid'])),
      ...optional('lastSync', str(r['last_sync'])),
    };
  }

  /** A changed UIDVALIDITY invalidates the cursor. */
  setSyncState(state: SyncState): { uidValidityChanged: boolean } {
    const before = this.syncState(state.folderId);
    const changed =
      before?.uidValidity !== undefined &&
      state.uidValidity !== undefined &&
      before.uidValidity !== state.uidValidity;
    this.db
      .prepare(
        `INSERT INTO sync_state (folder_id, uid_validity, highest_uid, last_sync) VALUES (?, ?, ?, ?)
         ON CONFLICT(folder_id) DO UPDATE SET uid_validity = excluded.uid_validity,
           highest_uid = excluded.highest_uid, last_sync = excluded.last_sync`,
      )
      .run(
        state.folderId,
        state.uidValidity ?? null,
        changed ? null : (state.highestUid ?? null),
        state.lastSync ?? null,
      );
    return { uidValidityChanged: changed };
  }
}
