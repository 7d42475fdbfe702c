import { SqlCipherDatabase, type LogLine } from './database.ts';
import { storeFileSize } from './files.ts';

/** Columns read when a folder is listed; the covering index holds them all. */
export const MESSAGE_LIST_COLUMNS = [
  'id',
  'uid',
  'message_id',
  'in_reply_to',
  'references_json',
  'subject',
  'from_json',
  'to_json',
  'flags_json',
  'size',
  'pending',
  'has_attachments',
  'attachments_json',
  'labels_json',
  'preview',
  'disposition_notification_to',
  'priority',
  'header_signals',
  'cc_json',
  'health_documents_json',
  'expiry',
  'flag_request_json',
];

/** The conditions of the partial indexes, for queries that want to use them. */
export const UNSEEN_CONDITION = `json_extract(flags_json, '$.seen') IS NOT 1`;
export const FLAGGED_CONDITION = `json_extract(flags_json, '$.flagged') = 1`;
export const AWAITING_DERIVATION_CONDITION =
  'body IS NOT NULL AND (priority IS NULL OR cc_json IS NULL OR header_signals IS NULL)';

/** Columns that arrived after the first release; adding one of them rebuilds the list index. */
const LIST_COLUMNS_ADDED = [
  'preview',
  'disposition_notification_to',
  'priority',
  'header_signals',
  'cc_json',
  'health_documents_json',
  'expiry',
  'flag_request_json',
];

const SCHEMA = `
  CREATE TABLE IF NOT EXISTS folders (path TEXT PRIMARY KEY, folder_json TEXT NOT NULL);
  CREATE TABLE IF NOT EXISTS folder_state (
    folder_id TEXT PRIMARY KEY, uid_validity INTEGER NOT NULL, uid_next INTEGER NOT NULL,
    last_synced_at TEXT NOT NULL, highest_modseq TEXT
  );
  CREATE TABLE IF NOT EXISTS messages (
    id TEXT PRIMARY KEY, folder_id TEXT NOT NULL, uid INTEGER, message_id TEXT, in_reply_to TEXT,
    references_json TEXT NOT NULL DEFAULT '[]', subject TEXT NOT NULL, from_json TEXT NOT NULL,
    to_json TEXT NOT NULL, date TEXT NOT NULL, flags_json TEXT NOT NULL, size INTEGER NOT NULL,
    body TEXT, pending INTEGER NOT NULL, has_attachments INTEGER NOT NULL DEFAULT 0,
    attachments_json TEXT NOT NULL DEFAULT '[]', labels_json TEXT NOT NULL DEFAULT '[]',
    preview TEXT, disposition_notification_to TEXT, priority TEXT, header_signals TEXT,
    health_documents_json TEXT, cc_json TEXT, expiry TEXT, flag_request_json TEXT,
    voting_json TEXT, voting_reply TEXT, bcc_json TEXT
  );
  CREATE TABLE IF NOT EXISTS deferred_actions (
    id TEXT PRIMARY KEY, type TEXT NOT NULL, created_at TEXT NOT NULL, attempts INTEGER NOT NULL,
    payload_json TEXT NOT NULL
  );
  CREATE TABLE IF NOT EXISTS uncertain_sends (action_id TEXT PRIMARY KEY);
  CREATE TABLE IF NOT EXISTS saved_searches (
    id TEXT PRIMARY KEY, name TEXT NOT NULL, criteria_json TEXT NOT NULL, created_at TEXT NOT NULL
  );
  CREATE TABLE IF NOT EXISTS mail_rules (
    id TEXT PRIMARY KEY, name TEXT NOT NULL, enabled INTEGER NOT NULL, order_index INTEGER NOT NULL,
    match TEXT NOT NULL, conditions_json TEXT NOT NULL, actions_json TEXT NOT NULL,
    stop_processing INTEGER NOT NULL
  );
  CREATE INDEX IF NOT EXISTS idx_messages_folder ON messages (folder_id);
  CREATE INDEX IF NOT EXISTS idx_messages_folder_uid ON messages (folder_id, uid);
  CREATE INDEX IF NOT EXISTS idx_messages_folder_message_id ON messages (folder_id, message_id);
  CREATE INDEX IF NOT EXISTS idx_messages_date ON messages (date);
  CREATE INDEX IF NOT EXISTS messages_voting_replies ON messages (in_reply_to)
    WHERE voting_reply IS NOT NULL;
  CREATE INDEX IF NOT EXISTS messages_unseen ON messages (folder_id) WHERE ${UNSEEN_CONDITION};
  CREATE INDEX IF NOT EXISTS messages_flagged ON messages (folder_id) WHERE ${FLAGGED_CONDITION};`;

/** What every offline store offers; the cache operations are added beside the tables they use. */
export interface OfflineStore {
  reclaimSpace(): number;
  close(): void;
}

/**
 * The cache of one account's folders and messages. This layer owns the file,
 * its tables and their migrations; the cache operations sit on `database`.
 */
export class SqlCipherOfflineStore implements OfflineStore {
  readonly database: SqlCipherDatabase;
  readonly #path: string;

  constructor(path: string, key: string, log: LogLine) {
    this.#path = path;
    this.database = new SqlCipherDatabase(path, key, 'SqlCipherOfflineStore');
    const db = this.database;
    const existed = db.columns('messages').length > 0;
    let listColumnAdded = false;
    if (existed) {
      for (const column of LIST_COLUMNS_ADDED) {
        listColumnAdded = db.addColumn('messages', column, 'TEXT') || listColumnAdded;
      }
      for (const column of ['voting_json', 'voting_reply', 'bcc_json']) {
        db.addColumn('messages', column, 'TEXT');
      }
      db.addColumn('folder_state', 'highest_modseq', 'TEXT');
    }
    db.db.exec(SCHEMA);
    if (listColumnAdded && db.hasIndex('messages_list')) {
      const started = performance.now();
      db.db.exec('DROP INDEX messages_list');
      this.#createListIndex();
      log(
        `[magasin] index de liste reconstruit (nouvelle colonne) en ${Math.round(performance.now() - started)} ms — une seule fois`,
      );
    } else {
      this.#createListIndex();
    }
    if (!db.hasIndex('messages_from')) {
      const started = performance.now();
      db.db.exec('CREATE INDEX messages_from ON messages (from_json)');
      log(
        `[magasin] index de l'expéditeur construit en ${Math.round(performance.now() - started)} ms — une seule fois`,
      );
    }
    if (!db.hasIndex('messages_awaiting_derivation')) {
      const started = performance.now();
      db.db.exec(
        `CREATE INDEX messages_awaiting_derivation ON messages (folder_id, id) WHERE ${AWAITING_DERIVATION_CONDITION}`,
      );
      log(
        `[magasin] index des corps à exploiter construit en ${Math.round(performance.now() - started)} ms — une seule fois`,
      );
    }
  }

  #createListIndex(): void {
    this.database.db.exec(
      `CREATE INDEX IF NOT EXISTS messages_list ON messages (folder_id, date, ${MESSAGE_LIST_COLUMNS.join(', ')})`,
    );
  }

  /** Checkpoints, compacts and answers the bytes given back to the disk. */
  reclaimSpace(): number {
    return reclaimSpace(this.database, this.#path);
  }

  close(): void {
    this.database.close();
  }
}

export function reclaimSpace(database: SqlCipherDatabase, path: string): number {
  const before = storeFileSize(path);
  database.db.pragma('wal_checkpoint(TRUNCATE)');
  database.db.exec('VACUUM');
  database.db.pragma('wal_checkpoint(TRUNCATE)');
  return Math.max(0, before - storeFileSize(path));
}

/** The cache kept in memory when the agent runs without a data folder or key. */
export class MemoryOfflineStore implements OfflineStore {
  reclaimSpace(): number {
    return 0;
  }
  close(): void {}
}
