/**
 * A counter of the writes that can change a review. The review of a large
 * mailbox costs seconds to build, and most writes never touch what it reads:
 * the visit time the page posts after each render, read and flag marks, the
 * fetch cursors, the send queue, verdicts and journals. Counting every write
 * would throw the review away after each of them.
 *
 * The counter lives in the connection's temporary schema (triggers and a one
 * row table that are never written to the file) and counts every table except
 * those known not to feed the review, so a table added later counts until it
 * is named here. Writes by another connection show in `data_version`.
 */

import type { Store } from '@voldrane/pravelon-store';

/** Tables the review never reads. */
export const OUTSIDE_REVIEW: readonly string[] = [
  'visits',
  'sync_state',
  'outbox',
  'validations',
  'practitioners',
  'segur_auto_delivered',
  'account_credentials',
  'quarnel_verdicts',
  'ai_actions',
  'purged_messages',
  'meta',
];

/** Columns of a message whose change leaves the review as it was (the deleted mark does not). */
const MARKS = ['seen', 'flagged', 'answered', 'draft'];

const quoted = (name: string) => `"${name.replaceAll('"', '""')}"`;

export interface ChangesMark {
  readonly seq: number;
  readonly version: string;
}

export class ReviewWatch {
  readonly #store: Store;
  readonly #reader: number;

  constructor(store: Store) {
    this.#store = store;
    const db = store.db;
    db.exec(
      'CREATE TEMP TABLE IF NOT EXISTS review_writes (what TEXT PRIMARY KEY, n INTEGER NOT NULL)',
    );
    db.exec(
      "INSERT OR IGNORE INTO temp.review_writes (what, n) VALUES ('content', 0), ('messages', 0), ('decisions', 0)",
    );
    // Which messages changed, so that a review rebuilds those alone: their own
    // columns but the marks, or their attachments.
    db.exec(
      'CREATE TEMP TABLE IF NOT EXISTS review_changed (seq INTEGER PRIMARY KEY, id TEXT NOT NULL)',
    );
    // Each watch on this connection, with how far back it still reads the journal.
    db.exec(
      'CREATE TEMP TABLE IF NOT EXISTS review_readers (reader INTEGER PRIMARY KEY, seq INTEGER NOT NULL)',
    );
    this.#reader = Number(
      db
        .prepare(
          'INSERT INTO temp.review_readers (seq) SELECT coalesce(max(seq), 0) FROM temp.review_changed',
        )
        .run().lastInsertRowid,
    );
    const tables = db
      .prepare("SELECT name, sql FROM main.sqlite_master WHERE type = 'table'")
      .all()
      .map((r) => ({ name: String(r['name']), sql: String(r['sql'] ?? '') }));
    // Full-text tables take no trigger, nor do their shadow tables.
    const virtual = tables.filter((t) => /^CREATE VIRTUAL/i.test(t.sql)).map((t) => t.name);
    // The user's decisions only sort and settle entries: the digests stay.
    const counter = (name: string) =>
      name === 'acknowledgements'
        ? 'decisions'
        : name === 'messages' || name === 'attachments'
          ? 'messages'
          : 'content';
    const bump = (name: string) =>
      `BEGIN UPDATE temp.review_writes SET n = n + 1 WHERE what = '${counter(name)}'; END`;
    for (const { name } of tables) {
      if (name.startsWith('sqlite_') || OUTSIDE_REVIEW.includes(name)) continue;
      if (virtual.some((v) => name === v || name.startsWith(`${v}_`))) continue;
      let update = '';
      if (name === 'messages') {
        const columns = db
          .prepare(`PRAGMA main.table_info(${quoted(name)})`)
          .all()
          .map((c) => String(c['name']))
          .filter((c) => !MARKS.includes(c));
        update = ` OF ${columns.map(quoted).join(', ')}`;
      }
      for (const [op, on] of [
        ['ins', 'INSERT'],
        ['upd', `UPDATE${update}`],
        ['del', 'DELETE'],
      ] as const)
        db.exec(
          `CREATE TEMP TRIGGER IF NOT EXISTS ${quoted(`review_writes_${name}_${op}`)} AFTER ${on} ON main.${quoted(name)} ${bump(name)}`,
        );
      const key = name === 'messages' ? 'id' : name === 'attachments' ? 'message_id' : undefined;
      if (key === undefined) continue;
      const note = (row: string) => `INSERT INTO temp.review_changed (id) VALUES (${row}.${key});`;
      for (const [op, on, body] of [
        ['ins', 'INSERT', note('NEW')],
        ['upd', `UPDATE${update}`, `${note('OLD')} ${note('NEW')}`],
        ['del', 'DELETE', note('OLD')],
      ] as const)
        db.exec(
          `CREATE TEMP TRIGGER IF NOT EXISTS ${quoted(`review_changed_${name}_${op}`)} AFTER ${on} ON main.${quoted(name)} BEGIN ${body} END`,
        );
    }
  }

  /** Where the journal of changed messages stands, and whether another connection wrote since (`version`). */
  changesMark(): ChangesMark {
    const db = this.#store.db;
    const seq = db.prepare('SELECT max(seq) AS seq FROM temp.review_changed').get()?.['seq'];
    const version = db.prepare('PRAGMA main.data_version').get()?.['data_version'];
    return { seq: Number(seq ?? 0), version: String(version) };
  }

  /** The store keys of the messages changed after `seq`, by this connection. */
  changedSince(seq: number): Set<string> {
    return new Set(
      this.#store.db
        .prepare('SELECT id FROM temp.review_changed WHERE seq > ?')
        .all(seq)
        .map((r) => String(r['id'])),
    );
  }

  /**
   * Lets the journal go before `seq`, which every reader has reached, at most
   * `limit` lines at a time (after a large fetch it holds one line a message);
   * says whether lines remain to let go. The last line stays, so that a
   * number is never given twice.
   */
  forgetChanges(seq: number, limit = Infinity): boolean {
    const db = this.#store.db;
    db.prepare('UPDATE temp.review_readers SET seq = ? WHERE reader = ?').run(seq, this.#reader);
    const below = '(SELECT min(seq) FROM temp.review_readers)';
    if (limit === Infinity) {
      db.prepare(`DELETE FROM temp.review_changed WHERE seq < ${below}`).run();
      return false;
    }
    const { changes } = db
      .prepare(
        `DELETE FROM temp.review_changed WHERE seq IN
           (SELECT seq FROM temp.review_changed WHERE seq < ${below} ORDER BY seq LIMIT ?)`,
      )
      .run(limit);
    return Number(changes) === limit;
  }

  /** Changes whenever the digests may have changed: everything the review reads but the decisions. */
  contentStamp(): string {
    return this.#stamp(['content', 'messages']);
  }

  /** Changes whenever anything the review reads may have changed. */
  stamp(): string {
    return this.#stamp(['content', 'messages', 'decisions']);
  }

  /**
   * Changes whenever anything the review reads may have changed but the
   * messages, their attachments and the decisions: what an entry's
   * decorations rest on besides its own messages.
   */
  besidesMessagesStamp(): string {
    return this.#stamp(['content']);
  }

  #stamp(what: readonly string[]): string {
    const db = this.#store.db;
    const version = db.prepare('PRAGMA main.data_version').get()?.['data_version'];
    const counts = new Map(
      db
        .prepare('SELECT what, n FROM temp.review_writes')
        .all()
        .map((r) => [String(r['what']), String(r['n'])]),
    );
    return [String(version), ...what.map((w) => counts.get(w) ?? '')].join(':');
  }
}
