import { SqlCipherDatabase, type LogLine } from './database.ts';

export interface Feed {
  id: string;
  url: string;
  [member: string]: unknown;
}

export interface FeedEntry {
  id: string;
  unread?: boolean;
  [member: string]: unknown;
}

export const FEED_JSON_MAX = 65_536;
export const ENTRY_JSON_MAX = 1_048_576;

export class InvalidFeedError extends Error {
  override name = 'InvalidFeedError';
  constructor() {
    super('Abonnement de veille invalide (identifiant, adresse ou taille) : non enregistré.');
  }
}

export interface FeedStore {
  listFeeds(): Feed[];
  saveFeed(feed: Feed): void;
  deleteFeed(id: string): void;
  listEntries(feedId: string): FeedEntry[];
  replaceEntries(feedId: string, entries: FeedEntry[]): void;
  saveEntry(feedId: string, entry: FeedEntry): void;
  countUnread(): Record<string, number>;
  close(): void;
}

function validFeedText(text: string): Feed | null {
  if (text.length > FEED_JSON_MAX) return null;
  try {
    const feed = JSON.parse(text);
    if (typeof feed?.id === 'string' && typeof feed.url === 'string') return feed as Feed;
  } catch {
    // invalid JSON: not a feed
  }
  return null;
}

function checkedFeedText(feed: Feed): string {
  const text = JSON.stringify(feed);
  if (typeof feed?.id !== 'string' || typeof feed.url !== 'string' || text.length > FEED_JSON_MAX) {
    throw new InvalidFeedError();
  }
  return text;
}

export class SqlCipherFeedStore implements FeedStore {
  readonly #db: SqlCipherDatabase;

  constructor(path: string, key: string, log: LogLine) {
    this.#db = new SqlCipherDatabase(path, key, 'SqlCipherFeedStore');
    this.#db.db.exec(`
      CREATE TABLE IF NOT EXISTS feeds (id TEXT PRIMARY KEY, feed_json TEXT NOT NULL);
      CREATE TABLE IF NOT EXISTS feed_entries (
        id TEXT NOT NULL, feed_id TEXT NOT NULL, position INTEGER NOT NULL, entry_json TEXT NOT NULL,
        PRIMARY KEY (feed_id, id)
      );
      CREATE INDEX IF NOT EXISTS feed_entries_by_feed ON feed_entries (feed_id, position);`);
    this.#tidy(log);
  }

  /** Drops what an older build let in and gives free pages back to the disk. */
  #tidy(log: LogLine): void {
    const bad: string[] = [];
    for (const row of this.#db.all<{ id: string; feed_json: string }>(
      'SELECT id, feed_json FROM feeds',
    )) {
      if (!validFeedText(row.feed_json)) bad.push(row.id);
    }
    if (bad.length) {
      let orphans = 0;
      this.#db.transaction(() => {
        for (const id of bad) {
          orphans += this.#db.run('DELETE FROM feed_entries WHERE feed_id = ?', id).changes;
          this.#db.run('DELETE FROM feeds WHERE id = ?', id);
        }
      });
      log(
        `[veille] ${bad.length} ligne(s) d'abonnement invalide(s) retirée(s), ${orphans} entrée(s) orpheline(s)`,
      );
    }
    const oversized = this.#db.run(
      'DELETE FROM feed_entries WHERE length(entry_json) > ?',
      ENTRY_JSON_MAX,
    ).changes;
    if (oversized) {
      log(
        `[veille] ${oversized} entrée(s) démesurée(s) retirée(s) (entry_json au-delà de ${ENTRY_JSON_MAX} caractères)`,
      );
    }
    this.#db.db.pragma('wal_checkpoint(TRUNCATE)');
    const free = Number(this.#db.db.pragma('freelist_count', { simple: true }));
    const total = Number(this.#db.db.pragma('page_count', { simple: true }));
    if (free >= 1024 && free * 2 >= total) {
      this.#db.db.exec('VACUUM');
      log(`[veille] ${free} page(s) libre(s) sur ${total} rendue(s) au disque`);
    }
  }

  listFeeds(): Feed[] {
    const feeds: Feed[] = [];
    for (const row of this.#db.all<{ feed_json: string }>(
      'SELECT feed_json FROM feeds ORDER BY rowid',
    )) {
      const feed = validFeedText(row.feed_json);
      if (feed) feeds.push(feed);
    }
    return feeds;
  }

  saveFeed(feed: Feed): void {
    this.#db.run(
      'INSERT OR REPLACE INTO feeds (id, feed_json) VALUES (?, ?)',
      feed?.id,
      checkedFeedText(feed),
    );
  }

  deleteFeed(id: string): void {
    this.#db.transaction(() => {
      this.#db.run('DELETE FROM feed_entries WHERE feed_id = ?', id);
      this.#db.run('DELETE FROM feeds WHERE id = ?', id);
    });
  }

  listEntries(feedId: string): FeedEntry[] {
    return this.#db
      .all<{ entry_json: string }>(
        'SELECT entry_json FROM feed_entries WHERE feed_id = ? ORDER BY position',
        feedId,
      )
      .map((r) => JSON.parse(r.entry_json));
  }

  replaceEntries(feedId: string, entries: FeedEntry[]): void {
    this.#db.transaction(() => {
      this.#db.run('DELETE FROM feed_entries WHERE feed_id = ?', feedId);
      entries.forEach((entry, position) =>
        this.#db.run(
          'INSERT OR REPLACE INTO feed_entries (id, feed_id, position, entry_json) VALUES (?, ?, ?, ?)',
          entry.id,
          feedId,
          position,
          JSON.stringify(entry),
        ),
      );
    });
  }

  saveEntry(feedId: string, entry: FeedEntry): void {
    this.#db.run(
      `INSERT INTO feed_entries (id, feed_id, position, entry_json) VALUES (?, ?, 0, ?)
       ON CONFLICT(feed_id, id) DO UPDATE SET entry_json = excluded.entry_json`,
      entry.id,
      feedId,
      JSON.stringify(entry),
    );
  }

  countUnread(): Record<string, number> {
    const counts: Record<string, number> = {};
    for (const row of this.#db.all<{ feed_id: string; n: number }>(
      `SELECT feed_id, count(*) AS n FROM feed_entries
       WHERE json_extract(entry_json, '$.unread') = 1 GROUP BY feed_id`,
    )) {
      counts[row.feed_id] = row.n;
    }
    return counts;
  }

  close(): void {
    this.#db.close();
  }
}

export class MemoryFeedStore implements FeedStore {
  readonly #feeds = new Map<string, Feed>();
  readonly #entries = new Map<string, FeedEntry[]>();

  listFeeds(): Feed[] {
    return [...this.#feeds.values()].map((f) => structuredClone(f));
  }
  saveFeed(feed: Feed): void {
    checkedFeedText(feed);
    this.#feeds.set(feed.id, structuredClone(feed));
  }
  deleteFeed(id: string): void {
    this.#feeds.delete(id);
    this.#entries.delete(id);
  }
  listEntries(feedId: string): FeedEntry[] {
    return (this.#entries.get(feedId) ?? []).map((e) => structuredClone(e));
  }
  replaceEntries(feedId: string, entries: FeedEntry[]): void {
    this.#entries.set(
      feedId,
      entries.map((e) => structuredClone(e)),
    );
  }
  saveEntry(feedId: string, entry: FeedEntry): void {
    const list = this.#entries.get(feedId) ?? [];
    const at = list.findIndex((e) => e.id === entry.id);
    if (at >= 0) list[at] = structuredClone(entry);
    else list.unshift(structuredClone(entry));
    this.#entries.set(feedId, list);
  }
  countUnread(): Record<string, number> {
    const counts: Record<string, number> = {};
    for (const [feedId, list] of this.#entries) {
      const n = list.filter((e) => e.unread === true).length;
      if (n) counts[feedId] = n;
    }
    return counts;
  }
  close(): void {}
}
