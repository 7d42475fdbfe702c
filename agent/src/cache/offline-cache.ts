import { randomBytes } from 'node:crypto';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { SqlCipherDatabase } from '../stores/database.ts';
import { SqlCipherOfflineStore, type OfflineStore } from '../stores/offline.ts';
import type { FolderRecord } from '../folders/folder-tree.ts';
import type { Envelope } from '../mail/imap-transport.ts';
import { flagsFromKeywords } from '../mail/keywords.ts';

export interface FolderState {
  uidValidity: number;
  uidNext: number;
  lastSyncedAt: string;
  highestModseq: string | null;
}

// Accounts opened without a data folder keep their cache for the life of the
// agent, so that a reopen finds it again. The encryption layer refuses
// in-memory databases: the cache is a scratch file under a key that never
// leaves the process, removed when the process ends.
const memoryCaches = new WeakMap<OfflineStore, SqlCipherOfflineStore>();
let scratch: string | null = null;

function scratchFolder(): string {
  if (!scratch) {
    const folder = mkdtempSync(join(tmpdir(), 'voldrane-cache-'));
    scratch = folder;
    process.once('exit', () => rmSync(folder, { recursive: true, force: true }));
  }
  return scratch;
}

function databaseOf(store: OfflineStore): SqlCipherDatabase {
  if (store instanceof SqlCipherOfflineStore) return store.database;
  let memory = memoryCaches.get(store);
  if (!memory) {
    const file = join(scratchFolder(), `${randomBytes(8).toString('hex')}.sqlite`);
    memory = new SqlCipherOfflineStore(file, randomBytes(32).toString('hex'), () => {});
    memoryCaches.set(store, memory);
  }
  return memory.database;
}

export function messageRowId(folderId: string, uid: number): string {
  return `${folderId}:${uid}`;
}

/** The cache operations of one account over its offline store. */
export class OfflineCache {
  readonly db: SqlCipherDatabase;
  readonly #store: OfflineStore;

  constructor(store: OfflineStore) {
    this.#store = store;
    this.db = databaseOf(store);
  }

  /** Gives the pages of deleted rows back to the disk; answers the bytes freed. */
  reclaimSpace(): number {
    return this.#store.reclaimSpace();
  }

  /** Empties the whole cache (the account is removed). */
  clear(): void {
    this.db.transaction(() => {
      for (const table of ['messages', 'folder_state', 'folders', 'deferred_actions'])
        this.db.run(`DELETE FROM ${table}`);
    });
  }

  cachedFolders(): FolderRecord[] {
    return this.db
      .all<{ folder_json: string }>('SELECT folder_json FROM folders')
      .map((r) => JSON.parse(r.folder_json) as FolderRecord);
  }

  replaceFolders(folders: FolderRecord[]): void {
    this.db.transaction(() => {
      this.db.run('DELETE FROM folders');
      for (const f of folders)
        this.db.run(
          'INSERT INTO folders (path, folder_json) VALUES (?, ?)',
          f.path,
          JSON.stringify(f),
        );
    });
  }

  folderState(folderId: string): FolderState | null {
    const row = this.db.get<{
      uid_validity: number;
      uid_next: number;
      last_synced_at: string;
      highest_modseq: string | null;
    }>('SELECT * FROM folder_state WHERE folder_id = ?', folderId);
    if (!row) return null;
    return {
      uidValidity: row.uid_validity,
      uidNext: row.uid_next,
      lastSyncedAt: row.last_synced_at,
      highestModseq: row.highest_modseq,
    };
  }

  setFolderState(folderId: string, state: FolderState): void {
    this.db.run(
      `INSERT INTO folder_state (folder_id, uid_validity, uid_next, last_synced_at, highest_modseq)
       VALUES (?, ?, ?, ?, ?)
       ON CONFLICT (folder_id) DO UPDATE SET uid_validity = excluded.uid_validity,
         uid_next = excluded.uid_next, last_synced_at = excluded.last_synced_at,
         highest_modseq = excluded.highest_modseq`,
      folderId,
      state.uidValidity,
      state.uidNext,
      state.lastSyncedAt,
      state.highestModseq,
    );
  }

  /** Drops a folder's messages and state (a new UIDVALIDITY, a forgotten folder). */
  forgetFolder(folderId: string): void {
    this.db.transaction(() => {
      this.db.run('DELETE FROM messages WHERE folder_id = ?', folderId);
      this.db.run('DELETE FROM folder_state WHERE folder_id = ?', folderId);
    });
  }

  /** The folder's server messages emptied for a new UIDVALIDITY; local copies stay. */
  forgetServerMessages(folderId: string): void {
    this.db.run('DELETE FROM messages WHERE folder_id = ? AND pending = 0', folderId);
  }

  cachedUids(folderId: string): Map<number, string> {
    const rows = this.db.all<{ uid: number; flags_json: string }>(
      'SELECT uid, flags_json FROM messages WHERE folder_id = ? AND uid IS NOT NULL AND pending = 0',
      folderId,
    );
    return new Map(rows.map((r) => [r.uid, r.flags_json]));
  }

  /** Local copies of moved messages waiting in a folder. */
  placeholderIds(folderId: string): string[] {
    return this.db
      .all<{ id: string }>(
        `SELECT id FROM messages WHERE folder_id = ? AND pending = 1 AND uid IS NULL AND id LIKE 'pending-move\\_%' ESCAPE '\\'`,
        folderId,
      )
      .map((r) => r.id);
  }

  removePendingCopies(folderId: string, messageIds: string[]): void {
    for (const messageId of messageIds)
      this.db.run(
        'DELETE FROM messages WHERE folder_id = ? AND pending = 1 AND uid IS NULL AND message_id = ?',
        folderId,
        messageId,
      );
  }

  removeMessage(id: string): void {
    this.db.run('DELETE FROM messages WHERE id = ?', id);
  }

  messageCount(folderId: string): number {
    return (
      this.db.get<{ n: number }>('SELECT count(*) AS n FROM messages WHERE folder_id = ?', folderId)
        ?.n ?? 0
    );
  }

  storeEnvelopes(folderId: string, envelopes: Envelope[]): void {
    this.db.transaction(() => {
      for (const e of envelopes) {
        this.db.run(
          `INSERT OR REPLACE INTO messages (id, folder_id, uid, message_id, in_reply_to, references_json,
             subject, from_json, to_json, date, flags_json, size, body, pending, has_attachments,
             attachments_json, labels_json, preview, disposition_notification_to, priority,
             header_signals, cc_json, expiry, flag_request_json, bcc_json)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
          messageRowId(folderId, e.uid),
          folderId,
          e.uid,
          e.messageId,
          e.inReplyTo,
          JSON.stringify(e.references),
          e.subject,
          JSON.stringify(e.from ? [e.from] : []),
          JSON.stringify(e.to),
          e.date,
          JSON.stringify(flagsFromKeywords(e.flags)),
          e.size,
          e.hasAttachments ? 1 : 0,
          // Attachments are numbered in MIME order, as the opened message numbers them.
          JSON.stringify(e.attachments.map((a, i) => ({ ...a, id: String(i + 1) }))),
          JSON.stringify(e.flags.filter((f) => !f.startsWith('\\'))),
          e.preview,
          e.dispositionNotificationTo,
          e.priority,
          JSON.stringify(e.headerSignals),
          JSON.stringify(e.cc),
          e.expiry,
          e.flagRequest === null ? null : JSON.stringify(e.flagRequest),
          JSON.stringify(e.bcc),
        );
      }
    });
  }

  updateFlags(folderId: string, flags: Map<number, string[]>): void {
    this.db.transaction(() => {
      for (const [uid, keywords] of flags) {
        this.db.run(
          'UPDATE messages SET flags_json = ?, labels_json = ? WHERE folder_id = ? AND uid = ?',
          JSON.stringify(flagsFromKeywords(keywords)),
          JSON.stringify(keywords.filter((f) => !f.startsWith('\\'))),
          folderId,
          uid,
        );
      }
    });
  }

  removeUids(folderId: string, uids: number[]): void {
    this.db.transaction(() => {
      for (const uid of uids)
        this.db.run('DELETE FROM messages WHERE folder_id = ? AND uid = ?', folderId, uid);
    });
  }
}
