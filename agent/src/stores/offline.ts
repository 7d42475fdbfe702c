import { SqlCipherDatabase, type LogLine } from './database.ts';
import { storeFileSize } from './files.ts';
import type { SendJournal } from './send-journal.ts';

/** Columns read when a folder is listed. */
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

/**
 * What the list index holds after its keys: the short columns a whole-folder
 * walk reads (synchronisation, ordering). A page of the list reads the others
 * (subject, sender, recipients, references, previews) from the row itself,
 * cheap since the body sits last; copying them into the index doubled the
 * cache for the same answers.
 */
const LIST_INDEX_COLUMNS = ['id', 'uid', 'pending', 'flags_json', 'labels_json'];

/**
 * Whether a row has its message's body: stored apart, or still in the row
 * where an earlier build kept it (until it is moved out at rest).
 */
export const HAS_BODY = '(body_id IS NOT NULL OR body IS NOT NULL)';

/** The conditions of the partial indexes, for queries that want to use them. */
export const UNSEEN_CONDITION = `json_extract(flags_json, '$.seen') IS NOT 1`;
export const AWAITING_DERIVATION_CONDITION = `${HAS_BODY} AND (priority IS NULL OR cc_json IS NULL OR header_signals IS NULL)`;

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

/**
 * The messages table. A row names its body (`body_id`), stored apart: the
 * database writes a row whole whatever column changes, so a flag set on a
 * message with a scan attached would otherwise write the scan again. `body`
 * holds what earlier builds kept in the row, moved out at rest; it comes
 * last, so that until then reading a row's other columns never walks its
 * overflow pages.
 */
const MESSAGES_TABLE = `CREATE TABLE IF NOT EXISTS messages (
    id TEXT PRIMARY KEY, folder_id TEXT NOT NULL, uid INTEGER, message_id TEXT, in_reply_to TEXT,
    references_json TEXT NOT NULL DEFAULT '[]', subject TEXT NOT NULL, from_json TEXT NOT NULL,
    to_json TEXT NOT NULL, date TEXT NOT NULL, flags_json TEXT NOT NULL, size INTEGER NOT NULL,
    pending INTEGER NOT NULL, has_attachments INTEGER NOT NULL DEFAULT 0,
    attachments_json TEXT NOT NULL DEFAULT '[]', labels_json TEXT NOT NULL DEFAULT '[]',
    preview TEXT, disposition_notification_to TEXT, priority TEXT, header_signals TEXT,
    health_documents_json TEXT, cc_json TEXT, expiry TEXT, flag_request_json TEXT,
    voting_json TEXT, voting_reply TEXT, bcc_json TEXT, body_id INTEGER, body TEXT
  );`;

/**
 * Bodies apart from their rows, each in parts of a bounded size, so that
 * storing or reading a large one lets other work run between parts. A body
 * is written once and never changed; rows that share it (a moved message's
 * waiting copy) name the same one, and it goes with the last of them.
 */
const BODY_TABLES = `
  CREATE TABLE IF NOT EXISTS message_bodies (id INTEGER PRIMARY KEY, size INTEGER NOT NULL);
  CREATE TABLE IF NOT EXISTS message_body_parts (
    body_id INTEGER NOT NULL, part INTEGER NOT NULL, bytes BLOB NOT NULL, PRIMARY KEY (body_id, part)
  );
  CREATE INDEX IF NOT EXISTS messages_body ON messages (body_id) WHERE body_id IS NOT NULL;
  CREATE TRIGGER IF NOT EXISTS message_body_left AFTER DELETE ON messages
    WHEN old.body_id IS NOT NULL
      AND NOT EXISTS (SELECT 1 FROM messages WHERE body_id = old.body_id)
    BEGIN DELETE FROM message_bodies WHERE id = old.body_id; END;
  CREATE TRIGGER IF NOT EXISTS message_body_replaced AFTER UPDATE OF body_id ON messages
    WHEN old.body_id IS NOT NULL AND old.body_id IS NOT new.body_id
      AND NOT EXISTS (SELECT 1 FROM messages WHERE body_id = old.body_id)
    BEGIN DELETE FROM message_bodies WHERE id = old.body_id; END;
  CREATE TRIGGER IF NOT EXISTS message_body_parts_left AFTER DELETE ON message_bodies
    BEGIN DELETE FROM message_body_parts WHERE body_id = old.id; END;`;

const SCHEMA = `
  CREATE TABLE IF NOT EXISTS folders (path TEXT PRIMARY KEY, folder_json TEXT NOT NULL);
  CREATE TABLE IF NOT EXISTS folder_state (
    folder_id TEXT PRIMARY KEY, uid_validity INTEGER NOT NULL, uid_next INTEGER NOT NULL,
    last_synced_at TEXT NOT NULL, highest_modseq TEXT
  );
  ${MESSAGES_TABLE}
  ${BODY_TABLES}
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
  CREATE INDEX IF NOT EXISTS idx_messages_folder_uid ON messages (folder_id, uid);
  CREATE INDEX IF NOT EXISTS idx_messages_date ON messages (date);
  CREATE INDEX IF NOT EXISTS messages_voting_replies ON messages (in_reply_to)
    WHERE voting_reply IS NOT NULL;
  CREATE INDEX IF NOT EXISTS messages_unseen ON messages (folder_id) WHERE ${UNSEEN_CONDITION};`;

/**
 * Indexes no query reads any more, dropped from existing caches: each cost
 * its pages on every stored envelope (the sender's and the Message-ID's in
 * random order across the file). The folder and Message-ID pair gave way to
 * the Message-ID alone, which also serves look-ups across folders. The
 * folder alone is the first column of the folder and UID pair, which serves
 * every look-up by folder.
 */
const RETIRED_INDEXES = [
  'messages_from',
  'messages_flagged',
  'idx_messages_folder_message_id',
  'idx_messages_folder',
];

/** Message-ID look-ups (replies, reconciliation of local copies, a message opened by its ID). */
export const MESSAGE_ID_INDEX = 'messages_message_id';

/** What every offline store offers; the cache operations are added beside the tables they use. */
export interface OfflineStore {
  reclaimSpace(): number;
  close(): void;
}

/**
 * Decrypted pages kept by the cache's connection, in KiB. The library's own
 * default (16 MiB) fills up during a large first synchronisation and stays in
 * the agent's memory; with a quarter of it the synchronisation, the list and
 * the searches of a 100,000-message cache keep their speed.
 */
const PAGE_CACHE_KIB = 4_000;

/**
 * The cache of one account's folders and messages. This layer owns the file,
 * its tables and their migrations; the cache operations sit on `database`.
 */
export class SqlCipherOfflineStore implements OfflineStore {
  readonly database: SqlCipherDatabase;
  /** The copy of the waiting sends kept outside the file, when the account keeps one. */
  sends: SendJournal | null = null;
  readonly #path: string;

  constructor(path: string, key: string, log: LogLine) {
    this.#path = path;
    this.database = new SqlCipherDatabase(path, key, 'SqlCipherOfflineStore');
    const db = this.database;
    db.db.pragma(`cache_size = -${PAGE_CACHE_KIB}`);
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
      db.addColumn('messages', 'body_id', 'INTEGER');
    }
    const hadListIndex = db.hasIndex('messages_list');
    // A rewritten table's indexes are built again as part of the rewrite.
    const rewritten = existed && this.#putBodyLast(log);
    const built: LogLine = rewritten ? () => undefined : log;
    db.db.exec(SCHEMA);
    if (listColumnAdded && hadListIndex) {
      const started = performance.now();
      db.db.exec('DROP INDEX IF EXISTS messages_list');
      this.#createListIndex();
      log(
        `[magasin] index de liste reconstruit (nouvelle colonne) en ${Math.round(performance.now() - started)} ms — une seule fois`,
      );
    } else {
      this.#createListIndex();
    }
    for (const name of RETIRED_INDEXES) db.db.exec(`DROP INDEX IF EXISTS ${name}`);
    if (!db.hasIndex(MESSAGE_ID_INDEX)) {
      const started = performance.now();
      db.db.exec(
        `CREATE INDEX ${MESSAGE_ID_INDEX} ON messages (message_id) WHERE message_id IS NOT NULL`,
      );
      built(
        `[magasin] index des Message-ID construit en ${Math.round(performance.now() - started)} ms — une seule fois`,
      );
    }
    if (!awaitingDerivationCurrent(db)) {
      const started = performance.now();
      db.db.exec('DROP INDEX IF EXISTS messages_awaiting_derivation');
      db.db.exec(
        `CREATE INDEX messages_awaiting_derivation ON messages (folder_id, id) WHERE ${AWAITING_DERIVATION_CONDITION}`,
      );
      built(
        `[magasin] index des corps à exploiter construit en ${Math.round(performance.now() - started)} ms — une seule fois`,
      );
    }
    // A new file has none.
    if (existed) this.#removeUnattachedBodies(log);
  }

  /**
   * Removes the bodies no row names: a body whose storing the agent's end cut
   * short, or whose row was replaced whole. Stored bodies are only written
   * while the store is open, so none is under way here.
   */
  #removeUnattachedBodies(log: LogLine): void {
    const removed = this.database.run(
      `DELETE FROM message_bodies WHERE NOT EXISTS
         (SELECT 1 FROM messages INDEXED BY messages_body WHERE body_id = message_bodies.id)`,
    ).changes;
    if (removed > 0) log(`[magasin] ${removed} corps sans message retiré(s)`);
  }

  #createListIndex(): void {
    this.database.db.exec(
      `CREATE INDEX IF NOT EXISTS messages_list ON messages (folder_id, date, ${LIST_INDEX_COLUMNS.join(', ')})`,
    );
  }

  /**
   * Rewrites a messages table whose body is not its last column (caches
   * written before the body moved, or a column added since) row for row,
   * every column kept, in one transaction; then gives the old pages back.
   * Indexes go with the old table and are built again by the schema. The
   * body's reference, added after it, weighs nothing: it leaves the table
   * as it is.
   */
  #putBodyLast(log: LogLine): boolean {
    const db = this.database;
    const columns = db.columns('messages').filter((c) => c !== 'body_id');
    if (!columns.includes('body') || columns.at(-1) === 'body') return false;
    const started = performance.now();
    // The new table is declared from the old one's own columns, so a column
    // this build does not know is carried too.
    const declared = (
      db.db.pragma('table_info(messages)') as {
        name: string;
        type: string;
        notnull: number;
        dflt_value: string | null;
        pk: number;
      }[]
    ).map(
      (c) =>
        [
          c.name,
          `${c.name} ${c.type}${c.pk ? ' PRIMARY KEY' : ''}${c.notnull ? ' NOT NULL' : ''}${c.dflt_value === null ? '' : ` DEFAULT ${c.dflt_value}`}`,
        ] as const,
    );
    const ordered = declared
      .filter(([name]) => name !== 'body')
      .concat(declared.filter(([name]) => name === 'body'));
    const list = ordered.map(([name]) => name).join(', ');
    db.db.exec('DROP TABLE IF EXISTS messages_rewritten');
    db.transaction(() => {
      db.db.exec(`CREATE TABLE messages_rewritten (${ordered.map(([, d]) => d).join(', ')})`);
      db.db.exec(`INSERT INTO messages_rewritten (${list}) SELECT ${list} FROM messages`);
      db.db.exec('DROP TABLE messages');
      db.db.exec('ALTER TABLE messages_rewritten RENAME TO messages');
    });
    reclaimSpace(db, this.#path);
    log(
      `[magasin] table des messages réécrite (corps en dernier) en ${Math.round(performance.now() - started)} ms — une seule fois`,
    );
    return true;
  }

  /** Checkpoints, compacts and answers the bytes given back to the disk. */
  reclaimSpace(): number {
    return reclaimSpace(this.database, this.#path);
  }

  close(): void {
    this.database.close();
  }
}

/** Whether the partial index of rows owing derived fields has today's condition. */
function awaitingDerivationCurrent(db: SqlCipherDatabase): boolean {
  const row = db.get<{ sql: string }>(
    `SELECT sql FROM sqlite_master WHERE type = 'index' AND name = 'messages_awaiting_derivation'`,
  );
  return row !== undefined && row.sql.includes('body_id');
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
