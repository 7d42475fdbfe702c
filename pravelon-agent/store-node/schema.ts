/**
 * The schema of pravelon.db, as forward-only migrations. Nothing is erased
 * implicitly: deleting raises a flag, erasure is an explicit purge.
 */

import type { SqliteDatabase } from './driver.ts';

export const MIGRATIONS: readonly string[] = [
  // 1: the mail model
  `CREATE TABLE accounts (
     id TEXT PRIMARY KEY,
     address TEXT NOT NULL,
     label TEXT NOT NULL,
     protocol TEXT NOT NULL,
     channel TEXT NOT NULL
   );
   CREATE TABLE folders (
     id TEXT PRIMARY KEY,
     account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
     path TEXT NOT NULL,
     name TEXT NOT NULL,
     role TEXT NOT NULL,
     UNIQUE (account_id, path)
   );
   CREATE TABLE sync_state (
     folder_id TEXT PRIMARY KEY REFERENCES folders(id) ON DELETE CASCADE,
     uid_validity INTEGER,
     highest_uid INTEGER,
     last_sync TEXT
   );
   CREATE TABLE messages (
     id TEXT PRIMARY KEY,
     account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
     folder_id TEXT NOT NULL REFERENCES folders(id) ON DELETE CASCADE,
     channel TEXT NOT NULL,
     uid INTEGER,
     message_id TEXT,
     thread_id TEXT NOT NULL,
     date TEXT NOT NULL,
     subject TEXT,
     from_name TEXT,
     from_address TEXT NOT NULL,
     from_kind TEXT NOT NULL,
     recipients TEXT NOT NULL DEFAULT '[]',
     cc TEXT NOT NULL DEFAULT '[]',
     body_text TEXT NOT NULL DEFAULT '',
     language TEXT NOT NULL DEFAULT 'fr',
     size INTEGER NOT NULL DEFAULT 0,
     has_attachments INTEGER NOT NULL DEFAULT 0,
     in_reply_to TEXT,
     refs TEXT NOT NULL DEFAULT '[]',
     seen INTEGER NOT NULL DEFAULT 0,
     flagged INTEGER NOT NULL DEFAULT 0,
     answered INTEGER NOT NULL DEFAULT 0,
     draft INTEGER NOT NULL DEFAULT 0,
     deleted INTEGER NOT NULL DEFAULT 0
   );
   CREATE UNIQUE INDEX idx_messages_msgid ON messages(account_id, message_id) WHERE message_id IS NOT NULL;
   CREATE UNIQUE INDEX idx_messages_uid ON messages(folder_id, uid) WHERE uid IS NOT NULL;
   CREATE INDEX idx_messages_folder_date ON messages(folder_id, date DESC);
   CREATE INDEX idx_messages_thread ON messages(thread_id, date);
   CREATE INDEX idx_messages_from ON messages(account_id, from_address);
   CREATE TABLE attachments (
     id TEXT PRIMARY KEY,
     message_id TEXT NOT NULL REFERENCES messages(id) ON DELETE CASCADE,
     filename TEXT NOT NULL,
     content_type TEXT NOT NULL,
     size INTEGER NOT NULL DEFAULT 0,
     text TEXT,
     text_source TEXT
   );
   CREATE INDEX idx_attachments_message ON attachments(message_id);
   CREATE VIRTUAL TABLE messages_fts USING fts5(
     subject, body, sender, message_id UNINDEXED,
     tokenize = 'unicode61 remove_diacritics 2'
   );`,
  // 2: drafts and send queue
  `CREATE TABLE outbox (
     id TEXT PRIMARY KEY,
     account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
     to_json TEXT NOT NULL DEFAULT '[]',
     cc_json TEXT NOT NULL DEFAULT '[]',
     bcc_json TEXT NOT NULL DEFAULT '[]',
     subject TEXT NOT NULL DEFAULT '',
     body_text TEXT NOT NULL DEFAULT '',
     in_reply_to TEXT,
     refs TEXT NOT NULL DEFAULT '[]',
     thread_id TEXT,
     status TEXT NOT NULL DEFAULT 'draft',
     attempts INTEGER NOT NULL DEFAULT 0,
     last_error TEXT,
     created_at TEXT NOT NULL,
     updated_at TEXT NOT NULL,
     sent_at TEXT,
     sent_message_id TEXT
   );
   CREATE INDEX idx_outbox_status ON outbox(account_id, status, updated_at);`,
  // 3: sorting rules
  `CREATE TABLE kind_rules (
     id TEXT PRIMARY KEY,
     account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
     scope TEXT NOT NULL,
     key TEXT NOT NULL,
     kind TEXT NOT NULL,
     sender TEXT,
     source TEXT NOT NULL DEFAULT 'user',
     decided_at TEXT NOT NULL,
     UNIQUE (account_id, scope, key)
   );
   CREATE INDEX idx_kind_rules ON kind_rules(account_id, scope, key);`,
  // 4: review memory
  `CREATE TABLE acknowledgements (
     id TEXT PRIMARY KEY,
     account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
     group_key TEXT NOT NULL,
     disposition TEXT NOT NULL,
     acked_at TEXT NOT NULL,
     covered TEXT NOT NULL DEFAULT '',
     UNIQUE (account_id, group_key)
   );
   CREATE INDEX idx_acks ON acknowledgements(account_id, acked_at);
   CREATE TABLE visits (
     account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
     last_seen TEXT NOT NULL
   );`,
  // 5: settings
  `CREATE TABLE settings (
     id TEXT PRIMARY KEY,
     account_id TEXT REFERENCES accounts(id) ON DELETE CASCADE,
     key TEXT NOT NULL,
     value TEXT NOT NULL,
     nature TEXT NOT NULL DEFAULT 'preference',
     set_at TEXT NOT NULL
   );
   CREATE UNIQUE INDEX idx_settings ON settings(COALESCE(account_id, ''), key);`,
  // 6: clinical validation queue
  `CREATE TABLE validations (
     id TEXT PRIMARY KEY,
     account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
     item_id TEXT NOT NULL,
     row_id TEXT NOT NULL,
     status TEXT NOT NULL DEFAULT 'pending',
     item TEXT NOT NULL,
     created_at TEXT NOT NULL,
     decided_at TEXT,
     decided_by TEXT,
     note TEXT,
     document_id TEXT,
     UNIQUE (account_id, item_id)
   );
   CREATE INDEX idx_validations ON validations(account_id, status, created_at);`,
  // 7: confirmed entity links
  `CREATE TABLE entity_links (
     id TEXT PRIMARY KEY,
     account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
     message_id TEXT NOT NULL,
     entity_key TEXT NOT NULL,
     entity_label TEXT NOT NULL,
     decided_at TEXT NOT NULL,
     UNIQUE (account_id, message_id)
   );
   CREATE INDEX idx_entity_links ON entity_links(account_id, entity_key);`,
  // 8: document deposit state
  `ALTER TABLE attachments ADD COLUMN archive_ref TEXT;
   ALTER TABLE attachments ADD COLUMN archive_status TEXT NOT NULL DEFAULT 'none';
   ALTER TABLE attachments ADD COLUMN archive_note TEXT;`,
  // 9: practitioners owning accounts
  `CREATE TABLE practitioners (
     id TEXT PRIMARY KEY,
     label TEXT NOT NULL,
     created_at TEXT NOT NULL
   );
   ALTER TABLE accounts ADD COLUMN owner_id TEXT REFERENCES practitioners(id);`,
  // 10: reports delivered by the automatic route
  `CREATE TABLE segur_auto_delivered (
     account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
     item_id TEXT NOT NULL,
     document_id TEXT NOT NULL,
     delivered_at TEXT NOT NULL,
     PRIMARY KEY (account_id, item_id)
   );`,
  // 11: the Message-ID is a threading hint, never an identity
  `DROP INDEX idx_messages_msgid;
   CREATE INDEX idx_messages_msgid ON messages(account_id, message_id) WHERE message_id IS NOT NULL;`,
  // 12: message rules keyed by store key instead of Message-ID (ambiguous ones stay orphaned)
  `UPDATE OR IGNORE kind_rules SET key = (
     SELECT lower(m.id) FROM messages m
      WHERE m.account_id = kind_rules.account_id
        AND lower(coalesce(m.message_id, m.id)) = kind_rules.key)
   WHERE scope = 'message'
     AND (SELECT count(*) FROM messages m
           WHERE m.account_id = kind_rules.account_id
             AND lower(coalesce(m.message_id, m.id)) = kind_rules.key) = 1;`,
  // 13: erased messages a later fetch must not bring back
  `CREATE TABLE purged_messages (
     account_id TEXT NOT NULL,
     message_id TEXT NOT NULL,
     PRIMARY KEY (account_id, message_id)
   );`,
  // 14: credentials of accounts added by hand
  `CREATE TABLE account_credentials (
     account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
     json TEXT NOT NULL,
     updated_at TEXT NOT NULL
   );`,
  // 15: written summaries (a row means "processed", even with no kept point)
  `CREATE TABLE message_summaries (
     message_id TEXT PRIMARY KEY REFERENCES messages(id) ON DELETE CASCADE,
     account_id TEXT NOT NULL,
     engine TEXT NOT NULL,
     points TEXT NOT NULL DEFAULT '[]',
     rejected INTEGER NOT NULL DEFAULT 0,
     created_at TEXT NOT NULL
   );
   CREATE INDEX idx_message_summaries_account ON message_summaries(account_id);`,
  // 16: fingerprint of the summarised text (NULL means "redo")
  `ALTER TABLE message_summaries ADD COLUMN source TEXT;`,
  // 17: summaries of the last 30 days that kept nothing are made again
  `DELETE FROM message_summaries
    WHERE points = '[]' AND rejected = 0
      AND message_id IN (SELECT id FROM messages
                          WHERE date >= strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-30 days'));`,
  // 18: kept as a step so that numbering stays; a consent the user withdrew is never re-granted
  `SELECT 1;`,
  // 19: analysis verdicts (no row: never analysed, which is not "safe")
  `CREATE TABLE quarnel_verdicts (
     message_id TEXT PRIMARY KEY REFERENCES messages(id) ON DELETE CASCADE,
     account_id TEXT NOT NULL,
     analyzer TEXT NOT NULL,
     verdict TEXT NOT NULL,
     analysed_at TEXT NOT NULL
   );`,
  // 20: journal of AI suggestions applied or refused; never message content
  `CREATE TABLE ai_actions (
     id INTEGER PRIMARY KEY AUTOINCREMENT,
     account_id TEXT NOT NULL,
     action TEXT NOT NULL,
     message_id TEXT,
     proposed TEXT,
     author TEXT NOT NULL,
     outcome TEXT NOT NULL,
     at TEXT NOT NULL
   );
   CREATE INDEX idx_ai_actions_account ON ai_actions(account_id, id);`,
  // 21: no query seeks by the sender's address as stored (erasure compares it
  // lowered), yet every stored message paid for this index
  `DROP INDEX IF EXISTS idx_messages_from;`,
];

export const SCHEMA_VERSION = MIGRATIONS.length;

export function schemaVersion(db: SqliteDatabase): number {
  db.exec('CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)');
  const row = db.prepare("SELECT value FROM meta WHERE key = 'schema_version'").get();
  const version = row ? Number(row['value']) : 0;
  return Number.isInteger(version) && version >= 0 ? version : 0;
}

/** Forward only, all in one transaction; idempotent. `target` serves tests of older files. */
export function migrate(db: SqliteDatabase, target = SCHEMA_VERSION): number {
  const current = schemaVersion(db);
  if (current >= target) return current;
  db.exec('BEGIN IMMEDIATE');
  try {
    for (let v = current + 1; v <= target; v++) db.exec(MIGRATIONS[v - 1]!);
    db.prepare(
      "INSERT INTO meta (key, value) VALUES ('schema_version', ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
    ).run(String(target));
    db.exec('COMMIT');
  } catch (error) {
    db.exec('ROLLBACK');
    throw error;
  }
  return target;
}
