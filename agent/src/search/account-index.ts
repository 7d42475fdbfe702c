// The search index of one open mail account, kept in step with its offline
// cache: every write to a cached message names the message, and the named
// messages enter or leave the index before the session tells anyone of them.

import { cachedBodyText } from '../messages/search-text.ts';
import { cachedBody } from '../cache/body-store.ts';
import { HAS_BODY } from '../stores/offline.ts';
import type { LogLine } from '../rpc/line-server.ts';
import type { SqlCipherDatabase } from '../stores/database.ts';
import { backgroundPause } from './foreground.ts';
import type { SearchIndexStore } from '../stores/search-index.ts';
import type { Embedder } from './embedder.ts';
import type { IndexedMessage } from './lexical-index.ts';
import { SearchEngine, type MessageSource } from './search-engine.ts';
import { releaseWhenQuiet } from '../runtime/memory-at-rest.ts';

export const INDEX_START_MS = 5_000;
export const INDEX_FLUSH_MS = 10_000;
const BACKLOG_PAGE = 500;
const BACKLOG_YIELD = 50;
const BACKLOG_WRITE_EVERY = 2_000;
/** New vectors wait this long for more company (and for bodies being fetched). */
const EMBED_AFTER_MS = 2_000;

interface IndexRow {
  rowid: number;
  id: string;
  folder_id: string;
  subject: string;
  from_json: string;
  to_json: string;
  has_body: number;
}

const ROW_COLUMNS = `rowid, id, folder_id, subject, from_json, to_json, ${HAS_BODY} AS has_body`;

function textList(json: string): string[] {
  try {
    const value = JSON.parse(json) as unknown;
    if (Array.isArray(value)) return value.filter((v): v is string => typeof v === 'string');
    return typeof value === 'string' && value ? [value] : [];
  } catch {
    return [];
  }
}

/**
 * What the indexes read of a cached message: the body's decoded text, never
 * its encoded source. The body is read and decoded when first asked for, so
 * that a scan can pause between messages rather than after a whole page of them.
 */
function indexedMessage(db: SqlCipherDatabase, row: Omit<IndexRow, 'rowid'>): IndexedMessage {
  let body: string | undefined;
  return {
    id: row.id,
    folderId: row.folder_id,
    subject: row.subject,
    from: textList(row.from_json),
    to: textList(row.to_json),
    get body() {
      return (body ??= row.has_body ? (cachedBodyText(cachedBody(db, row.id)) ?? '') : '');
    },
  };
}

/** The cached messages of an account, as the engine reads them. */
export function cacheSource(db: SqlCipherDatabase): MessageSource {
  return {
    page(folderId, after, limit) {
      const rows = db.all<IndexRow>(
        `SELECT ${ROW_COLUMNS} FROM messages WHERE folder_id = ? AND rowid > ? ORDER BY rowid LIMIT ?`,
        folderId,
        after,
        limit,
      );
      return {
        messages: rows.map((row) => indexedMessage(db, row)),
        next: rows.at(-1)?.rowid ?? after,
      };
    },
    // In the list index's own order, from where the last page ended: in
    // rowid order, every page walked and sorted the whole folder again.
    ids(folderId, after, limit) {
      const [date, id] = after ? (JSON.parse(after) as [string, string]) : ['', ''];
      const rows = db.all<{ date: string; id: string }>(
        'SELECT date, id FROM messages WHERE folder_id = ? AND (date, id) > (?, ?) ORDER BY date, id LIMIT ?',
        folderId,
        date,
        id,
        limit,
      );
      const last = rows.at(-1);
      return {
        ids: rows.map((r) => r.id),
        next: last ? JSON.stringify([last.date, last.id]) : after,
      };
    },
  };
}

interface FunctionRegistrar {
  function(
    name: string,
    options: { deterministic: boolean; varargs: boolean },
    fn: (id: unknown) => null,
  ): unknown;
}

export interface AccountIndexOptions {
  db: SqlCipherDatabase;
  store: SearchIndexStore;
  /** The configured embedder; without one the semantic half is only read, never filled. */
  embedder: Embedder | null;
  /** The ids of the account's known folders, as they stand now. */
  folderIds: () => string[];
  workOffline: () => boolean;
  log: LogLine;
  trace?: boolean;
}

const ms = (since: number) => Math.round(performance.now() - since);

export class AccountIndex {
  readonly engine: SearchEngine;
  readonly #options: AccountIndexOptions;
  readonly #source: MessageSource;
  readonly #changed = new Set<string>();
  readonly #toEmbed = new Set<string>();
  #loading: Promise<void> | null = null;
  #loaded = false;
  #closed = false;
  #startTimer: NodeJS.Timeout | null = null;
  #holdUntil: Promise<unknown> | null = null;
  #flushTimer: NodeJS.Timeout | null = null;
  #embedTimer: NodeJS.Timeout | null = null;
  #reconcileTimer: NodeJS.Timeout | null = null;
  #embedding: Promise<void> = Promise.resolve();
  #dirty = false;

  constructor(options: AccountIndexOptions) {
    this.#options = options;
    this.engine = new SearchEngine(options.store, options.embedder ?? undefined);
    this.#source = cacheSource(options.db);
    const name = 'voldrane_search_index_changed';
    (options.db.db as unknown as FunctionRegistrar).function(
      name,
      { deterministic: false, varargs: false },
      (id) => {
        if (typeof id === 'string') this.#heard(id);
        return null;
      },
    );
    options.db.db.exec(`
      CREATE TEMP TRIGGER IF NOT EXISTS search_index_inserted AFTER INSERT ON main.messages
        BEGIN SELECT ${name}(new.id); END;
      CREATE TEMP TRIGGER IF NOT EXISTS search_index_deleted AFTER DELETE ON main.messages
        BEGIN SELECT ${name}(old.id); END;
      CREATE TEMP TRIGGER IF NOT EXISTS search_index_updated
        AFTER UPDATE OF id, folder_id, subject, from_json, to_json, body_id, body ON main.messages
        BEGIN SELECT ${name}(old.id), ${name}(new.id); END;`);
  }

  get loaded(): boolean {
    return this.#loaded;
  }

  #heard(id: string): void {
    if (!this.#loading) return; // the load reads the cache as it then is
    this.#changed.add(id);
    if (this.#reconcileTimer || !this.#loaded) return;
    this.#reconcileTimer = setTimeout(() => this.reconcile(), 0);
    this.#reconcileTimer.unref();
  }

  /** Starts the load after `delayMs`, and not before `hold` (a first synchronisation) settles. */
  scheduleStart(delayMs: number, hold?: Promise<unknown>): void {
    if (hold) this.#holdUntil = hold.catch(() => undefined).finally(() => (this.#holdUntil = null));
    this.#startTimer = setTimeout(() => {
      this.#startTimer = null;
      void (this.#holdUntil ?? Promise.resolve()).then(() => this.#start());
    }, delayMs);
    this.#startTimer.unref();
  }

  #start(): Promise<void> {
    if (this.#closed && !this.#loading) return Promise.resolve();
    if (this.#startTimer) clearTimeout(this.#startTimer);
    this.#startTimer = null;
    this.#loading ??= this.#load().catch((error: unknown) =>
      this.#options.log(`[index] chargement interrompu : ${(error as Error).name}`),
    );
    return this.#loading;
  }

  /** The engine once loaded; starts the load now unless a first synchronisation still runs. */
  async ready(): Promise<SearchEngine> {
    if (this.#holdUntil) await this.#holdUntil;
    await this.#start();
    this.reconcile();
    return this.engine;
  }

  #trace(step: string, took: number): void {
    if (this.#options.trace)
      this.#options.log(
        `[agent-trace +${process.uptime().toFixed(1)}s]   addAccount.${step} ${took}ms`,
      );
  }

  async #load(): Promise<void> {
    const started = performance.now();
    let mark = started;
    await this.engine.loadSemantic();
    const readMs = ms(mark);
    this.#trace('index.loadSemantic', readMs);
    mark = performance.now();
    const pruned = await this.engine.prune(this.#source, () => this.#options.folderIds());
    const pruneMs = ms(mark);
    this.#trace('index.prune', pruneMs);
    this.engine.discardLexicalSnapshot();
    mark = performance.now();
    if (pruned > 0) this.engine.flushSemantic();
    const writeMs = ms(mark);
    if (pruned > 0) this.#trace('index.flushSemantic', writeMs);
    const prune = this.engine.lastPrune;
    this.#options.log(
      `[index] ${ms(started)} ms — relecture des vecteurs ${readMs} ms, élagage ${pruneMs} ms` +
        (prune ? ` (dont ${Math.round(prune.busyMs)} ms de travail)` : '') +
        `, écriture ${writeMs} ms` +
        (prune ? ` (${prune.scanned} message(s) lu(s), ${pruned} élagué(s))` : ''),
    );
    this.#loaded = true;
    this.reconcile();
    if (this.#options.embedder && !this.#options.workOffline()) {
      mark = performance.now();
      const added = await this.#embedBacklog().catch(() => 0);
      this.#trace(`embedBacklog(${added})`, ms(mark));
      if (added) this.#changedOnDisk();
    }
    releaseWhenQuiet();
  }

  async #embedBacklog(): Promise<number> {
    let added = 0;
    let written = 0;
    for (const folderId of this.#options.folderIds()) {
      for (let after = 0; !this.#closed;) {
        const rows = this.#options.db.all<{ rowid: number; id: string }>(
          'SELECT rowid, id FROM messages WHERE folder_id = ? AND rowid > ? ORDER BY rowid LIMIT ?',
          folderId,
          after,
          BACKLOG_PAGE,
        );
        const missing = this.engine.idsNeedingEmbedding(rows.map((r) => r.id));
        for (let i = 0; i < missing.length && !this.#closed; i += BACKLOG_YIELD) {
          added += await this.#embedIds(missing.slice(i, i + BACKLOG_YIELD));
          // Written as it goes: one write of a whole mailbox's vectors is one
          // long transaction that would hold the agent up.
          if (added - written >= BACKLOG_WRITE_EVERY) {
            written = added;
            this.#dirty = true;
            this.#write();
          }
          await backgroundPause();
        }
        if (rows.length < BACKLOG_PAGE) break;
        after = rows.at(-1)!.rowid;
      }
    }
    return added;
  }

  async #embedIds(ids: string[]): Promise<number> {
    const messages: IndexedMessage[] = [];
    const known = new Set(this.#options.folderIds());
    for (const id of ids) {
      const row = this.#options.db.get<IndexRow>(
        `SELECT ${ROW_COLUMNS} FROM messages WHERE id = ?`,
        id,
      );
      if (row && known.has(row.folder_id)) messages.push(indexedMessage(this.#options.db, row));
    }
    return messages.length ? this.engine.embedMessages(messages) : 0;
  }

  /** Brings the index in step with the messages written since the last time. */
  reconcile(): void {
    if (this.#reconcileTimer) clearTimeout(this.#reconcileTimer);
    this.#reconcileTimer = null;
    if (!this.#loaded || !this.#changed.size) return;
    const known = new Set(this.#options.folderIds());
    const ids = [...this.#changed];
    this.#changed.clear();
    for (const id of ids) {
      const row = this.#options.db.get<IndexRow>(
        `SELECT ${ROW_COLUMNS} FROM messages WHERE id = ?`,
        id,
      );
      if (row && known.has(row.folder_id)) {
        this.engine.indexMessage(indexedMessage(this.#options.db, row));
        if (this.#options.embedder && !this.engine.semantic.has(id)) this.#toEmbed.add(id);
      } else {
        this.engine.removeMessage(id);
        this.#toEmbed.delete(id);
      }
    }
    this.#changedOnDisk();
    if (this.#toEmbed.size && !this.#embedTimer) {
      this.#embedTimer = setTimeout(() => void this.embedPending(), EMBED_AFTER_MS);
      this.#embedTimer.unref();
    }
  }

  /** Embeds the indexed messages still without a vector (failures leave them for the backlog). */
  embedPending(): Promise<void> {
    if (this.#embedTimer) clearTimeout(this.#embedTimer);
    this.#embedTimer = null;
    this.#embedding = this.#embedding.then(async () => {
      if (this.#closed || this.#options.workOffline() || !this.#toEmbed.size) return;
      const ids = [...this.#toEmbed];
      this.#toEmbed.clear();
      try {
        if (await this.#embedIds(this.engine.idsNeedingEmbedding(ids))) this.#changedOnDisk();
      } catch {
        // embedding is best effort
      }
    });
    return this.#embedding;
  }

  #changedOnDisk(): void {
    this.#dirty = true;
    if (this.#closed) return;
    if (this.#flushTimer) clearTimeout(this.#flushTimer);
    this.#flushTimer = setTimeout(() => {
      this.#flushTimer = null;
      this.#write();
    }, INDEX_FLUSH_MS);
    this.#flushTimer.unref();
  }

  // Only the vectors are written: the lexical index is rebuilt from the cache
  // at each run, and writing it would cost a large mailbox seconds each time.
  #write(): void {
    if (!this.#dirty) return;
    this.#dirty = false;
    try {
      this.engine.flushSemantic();
    } catch (error) {
      this.#options.log(`[index] écriture impossible : ${(error as Error).name}`);
    }
  }

  /** Cancels a pending start, waits for a running load and the embedding, then writes what changed. */
  async close(): Promise<void> {
    this.#closed = true;
    if (this.#startTimer) clearTimeout(this.#startTimer);
    this.#startTimer = null;
    for (const timer of [this.#embedTimer, this.#reconcileTimer, this.#flushTimer])
      if (timer) clearTimeout(timer);
    await this.#loading;
    await this.#embedding;
    if (!this.#loaded) return;
    this.reconcile();
    this.#write();
  }
}
