import { randomBytes } from 'node:crypto';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseJson, type SqlCipherDatabase } from '../stores/database.ts';
import { SqlCipherOfflineStore, type OfflineStore } from '../stores/offline.ts';
import type { SendJournal } from '../stores/send-journal.ts';
import type { FolderRecord } from '../folders/folder-tree.ts';
import type { Envelope } from '../mail/mailbox-records.ts';
import type { CustomTag } from '@voldrane/contract/tag-keywords';
import { flagsFromKeywords, type MessageFlags } from '../mail/keywords.ts';
import { isValidVoting, type Voting } from '../mail/voting.ts';
import { tagLabels, type CachedFlags } from './flag-merge.ts';
import { KNOWN_NORMAL_PRIORITY } from './derived-fields.ts';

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

/**
 * The light row the synchronisation reads of every cached message of a
 * folder (all in the list index; subject and sender only where the date
 * says the envelope may be missing); flags are parsed only for messages the
 * server says something of, votes read only when the server sends some.
 */
export interface SyncRow {
  date: string;
  id: string;
  uid: number | null;
  pending: number;
  flags_json: string;
  labels_json: string;
  subject: string | null;
  from_json: string | null;
}

/** A row whose envelope never came: no sender, no subject, dated at the epoch. */
export function lacksEnvelope(row: Pick<SyncRow, 'date' | 'subject' | 'from_json'>): boolean {
  const noSender = !row.from_json || row.from_json === '[]';
  return noSender && !row.subject && Date.parse(row.date) === 0;
}

/** What a synchronisation row says of flags and tags, with its votes when read. */
export function cachedFlagsOf(
  row: SyncRow,
  votes: { voting_json: string | null; voting_reply: string | null } | null,
): CachedFlags {
  return {
    flags: parseJson<MessageFlags>(row.flags_json, flagsFromKeywords([])),
    labels: parseJson<string[]>(row.labels_json, []),
    voting: storedVoting(votes?.voting_json ?? null),
    votingReply: votes?.voting_reply ?? null,
  };
}

/** A stored voting record, or null when there is none or it is not valid. */
export function storedVoting(text: string | null): Voting | null {
  const value = parseJson<unknown>(text, null);
  return isValidVoting(value) ? value : null;
}

export function messageRowId(folderId: string, uid: number): string {
  return `${folderId}:${uid}`;
}

/** SQLite's own spacing of log checkpoints, in pages. */
const DEFAULT_CHECKPOINT_PAGES = 1_000;
/** The spacing while a large folder is first stored (40 MB of log at most). */
const SPACED_CHECKPOINT_PAGES = 10_000;

/** The cache operations of one account over its offline store. */
export class OfflineCache {
  readonly db: SqlCipherDatabase;
  /** Folders looked at for archives to read since opening, with none left waiting. */
  readonly healthLooked = new Set<string>();
  readonly #store: OfflineStore;
  #spacedDepth = 0;

  constructor(store: OfflineStore) {
    this.#store = store;
    this.db = databaseOf(store);
  }

  /** The copy of the waiting sends kept outside the cache (none for a cache in memory). */
  get sends(): SendJournal | null {
    return this.#store instanceof SqlCipherOfflineStore ? this.#store.sends : null;
  }

  /** Gives the pages of deleted rows back to the disk; answers the bytes freed. */
  reclaimSpace(): number {
    return this.#store.reclaimSpace();
  }

  /** Empties the whole cache (the account is removed). */
  clear(): void {
    this.db.transaction(() => {
      for (const table of [
        'messages',
        'message_bodies',
        'message_body_parts',
        'folder_state',
        'folders',
        'deferred_actions',
        'uncertain_sends',
      ])
        this.db.run(`DELETE FROM ${table}`);
    });
    this.sends?.clear();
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

  idOf(folderId: string, uid: number): string {
    return messageRowId(folderId, uid);
  }

  /** A page of a folder's cached messages in (date, id) order, without body or envelope. */
  syncRowsPage(
    folderId: string,
    after: { date: string; id: string } | null,
    limit: number,
  ): SyncRow[] {
    return this.db.all<SyncRow>(
      // Subject and sender are read only for rows dated at the epoch (the
      // ones that may lack their envelope), so the walk stays in the index.
      `SELECT date, id, uid, pending, flags_json, labels_json,
         CASE WHEN date < '1970-01-02' THEN subject END AS subject,
         CASE WHEN date < '1970-01-02' THEN from_json END AS from_json
       FROM messages INDEXED BY messages_list
       WHERE folder_id = ? AND (date, id) > (?, ?) ORDER BY date, id LIMIT ?`,
      folderId,
      after?.date ?? '',
      after?.id ?? '',
      limit,
    );
  }

  votesOf(id: string): { voting_json: string | null; voting_reply: string | null } | null {
    return (
      this.db.get<{ voting_json: string | null; voting_reply: string | null }>(
        'SELECT voting_json, voting_reply FROM messages WHERE id = ?',
        id,
      ) ?? null
    );
  }

  /** Writes the flags, labels and votes of synchronised rows, in one transaction. */
  updateSyncRows(rows: (CachedFlags & { id: string })[]): void {
    this.db.transaction(() => {
      for (const row of rows)
        this.db.run(
          'UPDATE messages SET flags_json = ?, labels_json = ?, voting_json = ?, voting_reply = ? WHERE id = ?',
          JSON.stringify(row.flags),
          JSON.stringify(row.labels),
          row.voting ? JSON.stringify(row.voting) : null,
          row.votingReply,
          row.id,
        );
    });
  }

  /** Local copies of moved messages waiting in a folder. */
  placeholderIds(folderId: string): string[] {
    return this.db
      .all<{ id: string }>(
        // A range of the primary key; the folder term is kept off the list index on purpose.
        `SELECT id FROM messages WHERE id >= 'pending-move_' AND id < 'pending-move\`'
           AND +folder_id = ? AND pending = 1 AND uid IS NULL`,
        folderId,
      )
      .map((r) => r.id);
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

  /**
   * Runs a long series of stored batches with the log's checkpoints spaced
   * out: each checkpoint copies every page the batches touched since the last
   * one, and the indexes spread a batch over pages all across the file. The
   * log is emptied into the file once at the end.
   */
  async withSpacedCheckpoints<T>(work: () => Promise<T>): Promise<T> {
    if (this.#spacedDepth++ === 0)
      this.db.db.pragma(`wal_autocheckpoint = ${SPACED_CHECKPOINT_PAGES}`);
    try {
      return await work();
    } finally {
      if (--this.#spacedDepth === 0) {
        this.db.db.pragma(`wal_autocheckpoint = ${DEFAULT_CHECKPOINT_PAGES}`);
        try {
          this.db.db.pragma('wal_checkpoint(TRUNCATE)');
        } catch {
          // The next automatic checkpoint does it.
        }
      }
    }
  }

  /**
   * Runs one write whose commit is on the disk when it returns (the log is
   * flushed), its pages copied into the file by a later commit instead of
   * this one: a queued send of tens of MiB leaves a few hundred ms sooner,
   * and is as safe from a power cut as the copy takes no part in that.
   */
  withDurableCommit<T>(work: () => T): T {
    const db = this.db.db;
    if (db.inTransaction) return work();
    const synchronous = Number(db.pragma('synchronous', { simple: true }));
    db.pragma('synchronous = FULL');
    db.pragma('wal_autocheckpoint = 0');
    try {
      return work();
    } finally {
      db.pragma(
        `wal_autocheckpoint = ${this.#spacedDepth > 0 ? SPACED_CHECKPOINT_PAGES : DEFAULT_CHECKPOINT_PAGES}`,
      );
      db.pragma(`synchronous = ${synchronous}`);
    }
  }

  /**
   * Stores a batch of envelopes in one transaction. A local copy waiting with
   * the same Message-ID gives way to the server's message; answers the ids of
   * the messages that replaced one.
   */
  storeEnvelopes(folderId: string, envelopes: Envelope[], customTags?: CustomTag[]): string[] {
    const reconciled: string[] = [];
    this.db.transaction(() => {
      // The Message-IDs of the local copies waiting in the folder, read once:
      // a first synchronisation finds none, where a look-up per envelope costs
      // a probe of the index each.
      const waiting = new Set(
        this.db
          .all<{ message_id: string }>(
            'SELECT message_id FROM messages INDEXED BY idx_messages_folder_uid WHERE folder_id = ? AND uid IS NULL AND pending = 1 AND message_id IS NOT NULL',
            folderId,
          )
          .map((r) => r.message_id),
      );
      // A folder's messages share a few keyword lists: each list's flags and
      // tags are worked out once per batch.
      const byKeywords = new Map<string, { flags: string; labels: string }>();
      for (const e of envelopes) {
        const id = messageRowId(folderId, e.uid);
        const voting = isValidVoting(e.voting) ? (e.voting as Voting) : null;
        const keywords = JSON.stringify(e.flags);
        let flags = byKeywords.get(keywords);
        if (!flags) {
          flags = {
            flags: JSON.stringify(flagsFromKeywords(e.flags)),
            labels: JSON.stringify(tagLabels(e.flags, customTags)),
          };
          byKeywords.set(keywords, flags);
        }
        this.db.run(
          `INSERT OR REPLACE INTO messages (id, folder_id, uid, message_id, in_reply_to, references_json,
             subject, from_json, to_json, date, flags_json, size, body, pending, has_attachments,
             attachments_json, labels_json, preview, disposition_notification_to, priority,
             header_signals, cc_json, expiry, flag_request_json, bcc_json, voting_json, voting_reply)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
          id,
          folderId,
          e.uid,
          e.messageId,
          e.inReplyTo,
          JSON.stringify(e.references),
          e.subject,
          JSON.stringify(e.from ? [e.from] : []),
          JSON.stringify(e.to),
          e.date,
          flags.flags,
          e.size,
          e.hasAttachments ? 1 : 0,
          // Attachments are numbered in MIME order, as the opened message numbers them.
          JSON.stringify(e.attachments.map((a, i) => ({ ...a, id: String(i + 1) }))),
          flags.labels,
          e.preview,
          e.dispositionNotificationTo,
          // The headers were read: a normal priority is known, not missing.
          e.priority ?? KNOWN_NORMAL_PRIORITY,
          JSON.stringify(e.headerSignals),
          JSON.stringify(e.cc),
          e.expiry,
          e.flagRequest === null ? null : JSON.stringify(e.flagRequest),
          JSON.stringify(e.bcc),
          voting ? JSON.stringify(voting) : null,
          typeof e.votingReply === 'string' ? e.votingReply : null,
        );
        if (!e.messageId || !waiting.has(e.messageId)) continue;
        const replaced = this.db.run(
          // Without the hint the planner walks the folder through the list index,
          // once per envelope: a large first synchronisation became quadratic.
          'DELETE FROM messages INDEXED BY messages_message_id WHERE folder_id = ? AND pending = 1 AND uid IS NULL AND message_id = ?',
          folderId,
          e.messageId,
        );
        if (replaced.changes > 0) reconciled.push(id);
      }
    });
    return reconciled;
  }

  /** Previews read after their rows were listed; a preview a body already gave is kept. */
  storePreviews(folderId: string, previews: ReadonlyMap<number, string | null>): void {
    this.db.transaction(() => {
      for (const [uid, preview] of previews)
        if (preview !== null)
          this.db.run(
            'UPDATE messages SET preview = ? WHERE id = ? AND preview IS NULL',
            preview,
            messageRowId(folderId, uid),
          );
    });
  }

  removeUids(folderId: string, uids: number[]): void {
    this.db.transaction(() => {
      for (const uid of uids)
        this.db.run('DELETE FROM messages WHERE folder_id = ? AND uid = ?', folderId, uid);
    });
  }

  /** Removes messages of one folder by id, in one transaction; ids of other folders are left alone. */
  removeMessages(folderId: string, ids: string[]): void {
    this.db.transaction(() => {
      for (const id of ids)
        this.db.run('DELETE FROM messages WHERE folder_id = ? AND id = ?', folderId, id);
    });
  }
}
