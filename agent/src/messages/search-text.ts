import { cachedBodyBytes } from '../cache/bodies.ts';
import { cachedBody } from '../cache/body-store.ts';
import { HAS_BODY } from '../stores/offline.ts';
import { parseMessage, readHeaders, type Headers } from '../mail/mime.ts';
import { htmlToText } from '../mail/preview.ts';
import { yieldToLoop, type SqlCipherDatabase } from '../stores/database.ts';
import { TokenIndex, type Candidates } from './token-index.ts';

// Word searches compare folded texts (lower case, no accents). Reading and
// folding every cached row again for each search costs about a second on a
// large folder, most of it in decrypting pages and in Unicode normalisation.
// The folded heads (subject, senders, recipients) are therefore kept in
// memory per cache connection, in list order, and refreshed from the rows
// that changed since the last search. The tokens of the heads and previews
// are indexed, so that a search tests only the messages that may hold its
// words instead of every message; the previews themselves are read again,
// a page at a time, for the messages the index cannot set aside (kept, they
// would be a large mailbox's biggest share of the agent's memory).

const MAX_WORDS = 64;

function referenceFold(text: string): string {
  return text.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();
}

const ASCII = /^[\x00-\x7f]*$/;
const LATIN1 = /^[\x00-\xff]*$/;
const LATIN1_HIGH = /[\x80-\xff]/g;
// Latin-1 has no combining marks and no context-dependent lower case: its
// characters fold one by one, as a table.
const LATIN1_FOLDED = new Map<string, string>(
  Array.from({ length: 0x80 }, (_, i) => {
    const c = String.fromCharCode(0x80 + i);
    return [c, referenceFold(c)];
  }),
);

/** Lower case, without accents and other combining marks. */
export function foldText(text: string): string {
  if (ASCII.test(text)) return text.toLowerCase();
  if (LATIN1.test(text))
    return text.replace(LATIN1_HIGH, (c) => LATIN1_FOLDED.get(c)!).toLowerCase();
  return referenceFold(text);
}

/** The words of a criterion: folded, split at blanks, each once, at most 64. */
export function criterionWords(text: string): string[] {
  return [...new Set(foldText(text).split(/\s+/).filter(Boolean))].slice(0, MAX_WORDS);
}

/** A cached body's readable text (the text part, else the HTML without tags) and its headers. */
export interface CachedBody {
  text: string | null;
  headers: Headers;
}

function readableText(bytes: Buffer): string | null {
  const message = parseMessage(bytes);
  return message.text ?? (message.html !== null ? htmlToText(message.html) : null);
}

/** Null when the body cannot be read as a message. */
export function readCachedBody(body: unknown): CachedBody | null {
  const bytes = cachedBodyBytes(body);
  if (!bytes) return null;
  try {
    return { text: readableText(bytes), headers: readHeaders(bytes) };
  } catch {
    return null;
  }
}

/** A cached body's readable text alone; null when it has none or cannot be read. */
export function cachedBodyText(body: unknown): string | null {
  const bytes = cachedBodyBytes(body);
  if (!bytes) return null;
  try {
    return readableText(bytes);
  } catch {
    return null;
  }
}

const NEEDS_PARSING = /["\\\x00-\x1f]/;

function textList(json: string | null): string[] {
  if (json === null || json === '[]') return [];
  // The cache writes these lists with JSON.stringify: texts without quotes,
  // escapes or control characters lie between the '","' separators as they are.
  if (json.length >= 4 && json.startsWith('["') && json.endsWith('"]')) {
    const texts = json.slice(2, -2).split('","');
    if (!texts.some((t) => NEEDS_PARSING.test(t))) return texts;
  }
  let value: unknown;
  try {
    value = JSON.parse(json);
  } catch {
    return [];
  }
  if (Array.isArray(value)) return value.filter((v): v is string => typeof v === 'string');
  return typeof value === 'string' && value ? [value] : [];
}

/** The columns a message's searched texts come from. */
export interface TextColumns {
  subject: string;
  from_json: string;
  to_json: string;
  cc_json: string | null;
  bcc_json: string | null;
  preview: string | null;
}

/** Folded subject, senders and recipients, joined by spaces. */
export function foldedHead(row: TextColumns): string {
  return foldText(
    [
      row.subject,
      ...textList(row.from_json),
      ...textList(row.to_json),
      ...textList(row.cc_json),
      ...textList(row.bcc_json),
    ].join(' '),
  );
}

/** Folded body text: the body's text when it has one, else the preview. */
export function foldedBody(bodyText: string | null, preview: string | null): string {
  return foldText(bodyText ?? preview ?? '');
}

/**
 * The searched texts of one message. A word never holds a blank, so "occurs
 * in the subject, senders, recipients or body" is tested on each part apart;
 * the body is only read when the head does not settle the test.
 */
export interface SearchTexts {
  readonly head: string;
  body(): string;
}

export interface TextEntry {
  readonly id: string;
  /** Its number in the token index; a replaced row gets a new one. */
  readonly serial: number;
  readonly folderId: string;
  readonly date: string;
  readonly head: string;
  readonly hasBody?: true;
  /** The body's folded text once read, while the budget lasts; without a body, the preview is read when needed. */
  body?: string;
}

interface EntryRow extends TextColumns {
  id: string;
  folder_id: string;
  date: string;
  has_body: number;
}

const ENTRY_COLUMNS = `id, folder_id, date, subject, from_json, to_json, cc_json, bcc_json, preview, ${HAS_BODY} AS has_body`;

/** SQLite compares texts by their UTF-8 bytes, that is by code point. */
function compareCodePoints(a: string, b: string): number {
  if (a === b) return 0;
  const n = Math.min(a.length, b.length);
  for (let i = 0; i < n; i++) {
    let x = a.charCodeAt(i);
    let y = b.charCodeAt(i);
    if (x === y) continue;
    // Surrogates (code points above U+FFFF) sort after U+E000..U+FFFF in UTF-8.
    if (x >= 0xd800) x += x < 0xe000 ? 0x2000 : -0x800;
    if (y >= 0xd800) y += y < 0xe000 ? 0x2000 : -0x800;
    return x - y;
  }
  return a.length - b.length;
}

/** Newest first: date then id, both descending, as the list reads them. */
export function newestFirst(
  a: { date: string; id: string },
  b: { date: string; id: string },
): number {
  return compareCodePoints(b.date, a.date) || compareCodePoints(b.id, a.id);
}

/** Runs sorted alone, before they are merged. */
const SORTED_RUN = 1_024;

/**
 * A stable sort that lets other work run every YIELD_AFTER_MS: sorting a
 * whole large mailbox at once holds the thread for a tenth of a second or more.
 */
export async function sortLettingWorkRun<T>(
  items: readonly T[],
  compare: (a: T, b: T) => number,
): Promise<T[]> {
  let from = items.slice();
  for (let lo = 0; lo < from.length; lo += SORTED_RUN) {
    const run = from.slice(lo, lo + SORTED_RUN).sort(compare);
    for (let i = 0; i < run.length; i++) from[lo + i] = run[i]!;
  }
  let to: T[] = new Array<T>(from.length);
  let lastYield = performance.now();
  for (let width = SORTED_RUN; width < from.length; width *= 2) {
    for (let lo = 0; lo < from.length; lo += 2 * width) {
      const mid = Math.min(lo + width, from.length);
      const hi = Math.min(lo + 2 * width, from.length);
      let i = lo;
      let j = mid;
      for (let k = lo; k < hi; k++) {
        // The left run's item first when both are equal: the order is stable.
        to[k] = j >= hi || (i < mid && compare(from[j]!, from[i]!) >= 0) ? from[i++]! : from[j++]!;
        if ((k & 1_023) !== 0 || performance.now() - lastYield < YIELD_AFTER_MS) continue;
        await yieldToLoop();
        lastYield = performance.now();
      }
    }
    [from, to] = [to, from];
  }
  return from;
}

/** Previews read in one statement. */
const PREVIEW_PAGE = 200;
const PREVIEW_PLACES = Array.from({ length: PREVIEW_PAGE }, () => '?').join(', ');
/** Rows read per page when the whole table is read; other work runs between pages. */
const BUILD_PAGE = 500;
/** Folded body texts kept, in characters; beyond, a body is read again when a search may find its words in it. */
const BODY_BUDGET = 32 * 1024 * 1024;
/** Reading the texts lets other work run this often. */
const YIELD_AFTER_MS = 8;
/** Above this many changed rows, the texts are read again whole rather than row by row. */
const REBUILD_AFTER = 20_000;
/** Above this many changed rows, the order is sorted again rather than patched. */
const RESORT_AFTER = 64;

interface FunctionRegistrar {
  function(
    name: string,
    options: { deterministic: boolean; varargs: boolean },
    fn: (id: unknown) => null,
  ): unknown;
}

const caches = new WeakMap<SqlCipherDatabase, SearchTextCache>();

/** The folded texts of the messages of one cache database. */
export class SearchTextCache {
  readonly #db: SqlCipherDatabase;
  readonly #entries = new Map<string, TextEntry>();
  readonly #changed = new Set<string>();
  /** Newest first; never changed in place while a running search holds it. */
  #order: TextEntry[] = [];
  /** Orders held by running searches, with how many hold each. */
  readonly #held = new Map<readonly TextEntry[], number>();
  #built = false;
  #building: Promise<void> | null = null;
  #dataVersion: unknown = null;
  #bodyChars = 0;
  readonly #folderIds = new Map<string, string>();
  readonly #index = new TokenIndex();
  /**
   * Entries by their number in the index, at that place (a replaced one's
   * place left empty): serials are given in turn from 0, and an array costs
   * a fraction of a map of a large mailbox's entries.
   */
  readonly #bySerial: (TextEntry | undefined)[] = [];
  #nextSerial = 0;
  /** Entries replaced or removed since the index was last made whole. */
  #stale = 0;

  /** The cache of a database, created (and its change triggers installed) on first use. */
  static of(db: SqlCipherDatabase): SearchTextCache {
    let cache = caches.get(db);
    if (!cache) {
      cache = new SearchTextCache(db);
      caches.set(db, cache);
    }
    return cache;
  }

  /** The cache when it exists and no other connection wrote since; never starts one. */
  static existing(db: SqlCipherDatabase): SearchTextCache | undefined {
    const cache = caches.get(db);
    if (!cache || !cache.#built) return undefined;
    return db.db.pragma('data_version', { simple: true }) === cache.#dataVersion
      ? cache
      : undefined;
  }

  private constructor(db: SqlCipherDatabase) {
    this.#db = db;
    // Every write to the messages table on this connection names its rows;
    // temporary triggers live with the connection and never reach the file.
    (db.db as unknown as FunctionRegistrar).function(
      'voldrane_search_text_changed',
      { deterministic: false, varargs: false },
      (id) => {
        if (typeof id === 'string') this.#changed.add(id);
        return null;
      },
    );
    const columns =
      'id, folder_id, date, subject, from_json, to_json, cc_json, bcc_json, preview, body_id, body';
    db.db.exec(`
      CREATE TEMP TRIGGER IF NOT EXISTS search_text_inserted AFTER INSERT ON main.messages
        BEGIN SELECT voldrane_search_text_changed(new.id); END;
      CREATE TEMP TRIGGER IF NOT EXISTS search_text_deleted AFTER DELETE ON main.messages
        BEGIN SELECT voldrane_search_text_changed(old.id); END;
      CREATE TEMP TRIGGER IF NOT EXISTS search_text_updated AFTER UPDATE OF ${columns} ON main.messages
        BEGIN SELECT voldrane_search_text_changed(old.id), voldrane_search_text_changed(new.id); END;`);
  }

  /** The entries in list order, brought up to date with the table. */
  async entries(): Promise<readonly TextEntry[]> {
    for (;;) {
      if (this.#building) {
        await this.#building;
        continue;
      }
      const version = this.#db.db.pragma('data_version', { simple: true });
      // Another connection wrote to the file: its rows were not named.
      const stale = !this.#built || version !== this.#dataVersion;
      if (stale || this.#changed.size > REBUILD_AFTER) {
        this.#building = this.#build().finally(() => (this.#building = null));
        continue;
      }
      // Many changed rows (a resynchronisation's) are read again in slices,
      // other calls answered between them, rather than in one go.
      if (this.#changed.size > RESORT_AFTER) {
        this.#building = this.#catchUp().finally(() => (this.#building = null));
        continue;
      }
      this.#applyChanges();
      return this.#order;
    }
  }

  /** A running search walks `order`: it stays as it is until released. */
  hold(order: readonly TextEntry[]): void {
    this.#held.set(order, (this.#held.get(order) ?? 0) + 1);
  }

  release(order: readonly TextEntry[]): void {
    const n = this.#held.get(order) ?? 0;
    if (n <= 1) this.#held.delete(order);
    else this.#held.set(order, n - 1);
  }

  /** Reads the texts in the background (failures wait for the next search). */
  prepare(): void {
    this.entries().catch(() => {});
  }

  /** The entry of a row when it is up to date (the rows changed since are read again). */
  current(id: string): TextEntry | undefined {
    if (!this.#built || this.#changed.has(id)) return undefined;
    return this.#entries.get(id);
  }

  /**
   * The entries that may hold every needle (folded words, or lower-case
   * ASCII sender, recipient and subject texts); nothing when the needles do
   * not narrow the search. `headOnly` when every needle is looked for in the
   * head alone, which is always indexed: bodies not read yet then add no
   * candidate. Good for the entries `entries()` last answered.
   */
  candidates(needles: readonly string[], headOnly = false): Candidates | undefined {
    if (needles.length === 0) return undefined;
    return this.#index.candidates(needles, headOnly);
  }

  /** The entries that may hold the needles, newest first (for a few candidates). */
  candidateEntries(candidates: Candidates): TextEntry[] {
    const entries: TextEntry[] = [];
    for (const serial of candidates.serials()) {
      const entry = this.#bySerial[serial];
      if (entry) entries.push(entry);
    }
    return entries.sort(newestFirst);
  }

  /**
   * An entry's searched texts; the body is read, parsed and kept on first
   * need. `preview` is the row's, when the caller has read it already.
   */
  texts(entry: TextEntry, preview?: string | null): SearchTexts {
    return this.#texts(entry, () =>
      preview !== undefined ? preview : this.#readPreviews([entry.id]).get(entry.id),
    );
  }

  /**
   * The searched texts of entries tested together: the previews they need
   * are read in one statement, when the first is needed.
   */
  pageTexts(page: readonly TextEntry[]): SearchTexts[] {
    let previews: Map<string, string | null> | undefined;
    const previewOf = (entry: TextEntry) =>
      (previews ??= this.#readPreviews(page.filter((e) => !e.hasBody).map((e) => e.id))).get(
        entry.id,
      );
    return page.map((entry) => this.#texts(entry, () => previewOf(entry)));
  }

  #texts(entry: TextEntry, preview: () => string | null | undefined): SearchTexts {
    let body: string | undefined;
    return {
      head: entry.head,
      body: () =>
        (body ??=
          entry.body ?? (entry.hasBody ? this.#readBody(entry) : foldText(preview() ?? ''))),
    };
  }

  /** The previews of rows, by id (a row gone since is left out). */
  #readPreviews(ids: readonly string[]): Map<string, string | null> {
    const previews = new Map<string, string | null>();
    for (let at = 0; at < ids.length; at += PREVIEW_PAGE) {
      // One statement for every page: missing ids are padded with nulls.
      const page: (string | null)[] = ids.slice(at, at + PREVIEW_PAGE);
      while (page.length < PREVIEW_PAGE) page.push(null);
      for (const row of this.#db.all<{ id: string; preview: string | null }>(
        `SELECT id, preview FROM messages WHERE id IN (${PREVIEW_PLACES})`,
        ...page,
      ))
        previews.set(row.id, row.preview);
    }
    return previews;
  }

  /** Reads, parses and folds a cached body; kept while the budget lasts. */
  #readBody(entry: TextEntry): string {
    const row = this.#db.get<{ preview: string | null }>(
      'SELECT preview FROM messages WHERE id = ?',
      entry.id,
    );
    const text = foldedBody(cachedBodyText(cachedBody(this.#db, entry.id)), row?.preview ?? null);
    if (this.#entries.get(entry.id) !== entry) return text;
    if (this.#bodyChars + text.length <= BODY_BUDGET) {
      this.#bodyChars += text.length;
      entry.body = text;
    }
    // Beyond the budget the text is read again when a search needs it, but
    // its tokens are kept: only the messages that may hold a word are read.
    this.#index.addRest(entry.serial, text);
    return text;
  }

  async #build(): Promise<void> {
    this.#changed.clear();
    this.#dataVersion = this.#db.db.pragma('data_version', { simple: true });
    this.#entries.clear();
    this.#clearIndex();
    this.#bodyChars = 0;
    this.#built = false;
    let after = 0;
    // Every row's texts are folded and indexed: even without bodies, a page of
    // a large mailbox would hold the thread long enough to delay a request.
    let lastYield = performance.now();
    for (;;) {
      const rows = this.#db.all<EntryRow & { rowid: number }>(
        `SELECT rowid, ${ENTRY_COLUMNS} FROM messages WHERE rowid > ? ORDER BY rowid LIMIT ${BUILD_PAGE}`,
        after,
      );
      for (const row of rows) {
        const entry = this.#entry(row);
        this.#entries.set(row.id, entry);
        // Bodies are read while their pages are fresh in the database's cache.
        if (entry.hasBody) this.#readBody(entry);
        if (performance.now() - lastYield < YIELD_AFTER_MS) continue;
        await yieldToLoop();
        lastYield = performance.now();
      }
      if (rows.length < BUILD_PAGE) break;
      after = rows.at(-1)!.rowid;
      await yieldToLoop();
      lastYield = performance.now();
    }
    // Rows written during the pages are named in `#changed`; a compaction
    // may have renumbered rows while the pages were read, which the count shows.
    await this.#readChangedInSlices();
    await this.#compactIndexInSlices();
    const count = this.#db.get<{ n: number }>('SELECT count(*) AS n FROM messages')?.n ?? 0;
    if (count !== this.#entries.size) {
      this.#entries.clear();
      this.#clearIndex();
      this.#bodyChars = 0;
      for (const row of this.#db.all<EntryRow>(`SELECT ${ENTRY_COLUMNS} FROM messages`))
        this.#entries.set(row.id, this.#entry(row));
      this.#changed.clear();
    }
    this.#order = await sortLettingWorkRun([...this.#entries.values()], newestFirst);
    this.#built = true;
  }

  #entry(row: EntryRow): TextEntry {
    let folderId = this.#folderIds.get(row.folder_id);
    if (folderId === undefined) this.#folderIds.set(row.folder_id, (folderId = row.folder_id));
    const head = foldedHead(row);
    const serial = this.#nextSerial++;
    const entry: TextEntry =
      row.has_body !== 1
        ? { id: row.id, serial, folderId, date: row.date, head }
        : { id: row.id, serial, folderId, date: row.date, head, hasBody: true };
    this.#indexEntry(entry, row.preview);
    this.#bySerial[serial] = entry;
    return entry;
  }

  /**
   * Adds an entry's known texts to the index: its head, and its preview
   * without a body; a body not read yet leaves it always a candidate.
   */
  #indexEntry(entry: TextEntry, preview: string | null | undefined): void {
    this.#index.add(entry.serial, entry.head);
    if (!entry.hasBody) this.#index.add(entry.serial, foldText(preview ?? ''));
    else if (entry.body !== undefined) this.#index.add(entry.serial, entry.body);
    else this.#index.addUnknown(entry.serial);
  }

  #clearIndex(): void {
    this.#index.clear();
    this.#bySerial.length = 0;
    this.#nextSerial = 0;
    this.#stale = 0;
  }

  /** Whether most of what the index lists has left, so that it is better made again. */
  #indexWorn(): boolean {
    return this.#stale > Math.max(1_000, this.#entries.size);
  }

  /** Makes the index again from the entries once most of what it lists has left. */
  #compactIndex(): void {
    if (!this.#indexWorn()) return;
    this.#index.clear();
    this.#stale = 0;
    // Every change is applied: the rows' previews are the entries' own.
    const previews = new Map<string, string | null>();
    for (const row of this.#db.all<{ id: string; preview: string | null }>(
      `SELECT id, preview FROM messages WHERE NOT ${HAS_BODY}`,
    ))
      previews.set(row.id, row.preview);
    for (const entry of this.#entries.values()) this.#indexEntry(entry, previews.get(entry.id));
  }

  /** As `#compactIndex`, a slice at a time; the entries do not change meanwhile. */
  async #compactIndexInSlices(): Promise<void> {
    if (!this.#indexWorn()) return;
    this.#index.clear();
    this.#stale = 0;
    const entries = [...this.#entries.values()];
    let lastYield = performance.now();
    for (let at = 0; at < entries.length; at += PREVIEW_PAGE) {
      const page = entries.slice(at, at + PREVIEW_PAGE);
      const previews = this.#readPreviews(page.filter((e) => !e.hasBody).map((e) => e.id));
      for (const entry of page) this.#indexEntry(entry, previews.get(entry.id));
      if (performance.now() - lastYield < YIELD_AFTER_MS) continue;
      await yieldToLoop();
      lastYield = performance.now();
    }
  }

  /** Reads the changed rows again; `ordered` keeps the list order in step. */
  #applyChanges(ordered = true): void {
    if (this.#changed.size === 0) return;
    const ids = [...this.#changed];
    this.#changed.clear();
    const patch = ordered && ids.length <= RESORT_AFTER;
    // Copying a large list costs more than the few changes: it is patched in
    // place unless a running search holds it.
    const order = patch && this.#held.has(this.#order) ? this.#order.slice() : this.#order;
    for (const id of ids) this.#readAgain(id, patch ? order : null);
    this.#compactIndex();
    if (!ordered) return;
    this.#order = patch ? order : [...this.#entries.values()].sort(newestFirst);
  }

  /**
   * Reads the changed rows again a slice at a time, then sorts the list
   * anew in slices too; rows changed meanwhile join the slices.
   */
  async #catchUp(): Promise<void> {
    await this.#readChangedInSlices();
    await this.#compactIndexInSlices();
    this.#order = await sortLettingWorkRun([...this.#entries.values()], newestFirst);
  }

  /** Reads the changed rows again, leaving the list's order to the caller. */
  async #readChangedInSlices(): Promise<void> {
    let lastYield = performance.now();
    while (this.#changed.size > 0) {
      for (const id of this.#changed) {
        this.#changed.delete(id);
        this.#readAgain(id, null);
        if (performance.now() - lastYield >= YIELD_AFTER_MS) break;
      }
      await yieldToLoop();
      lastYield = performance.now();
    }
  }

  /** One changed row read again; `order`, when given, is patched to follow. */
  #readAgain(id: string, order: TextEntry[] | null): void {
    const old = this.#entries.get(id);
    if (old) {
      this.#entries.delete(id);
      this.#bySerial[old.serial] = undefined;
      this.#stale++;
      if (old.body !== undefined && old.hasBody) this.#bodyChars -= old.body.length;
      if (order) {
        const at = position(order, old);
        if (order[at] === old) order.splice(at, 1);
      }
    }
    const row = this.#db.get<EntryRow>(`SELECT ${ENTRY_COLUMNS} FROM messages WHERE id = ?`, id);
    if (!row) return;
    const entry = this.#entry(row);
    this.#entries.set(id, entry);
    if (order) order.splice(position(order, entry), 0, entry);
  }
}

/** The first place in `order` whose entry does not come before `entry`. */
function position(order: readonly TextEntry[], entry: TextEntry): number {
  let low = 0;
  let high = order.length;
  while (low < high) {
    const mid = (low + high) >>> 1;
    if (newestFirst(order[mid]!, entry) < 0) low = mid + 1;
    else high = mid;
  }
  return low;
}
