import { tagKeyword } from '@voldrane/contract/tag-keywords';
import type { MessageFlags } from '../mail/keywords.ts';
import { yieldToLoop } from '../stores/database.ts';
import { HAS_BODY } from '../stores/offline.ts';
import { cachedBody } from '../cache/body-store.ts';
import { inForeground } from '../search/foreground.ts';
import type { MailSession } from '../sessions/mail-session.ts';
import { optionalLimit, requireObject } from '../methods/params.ts';
import {
  isEmptyCriteria,
  isValidMessageId,
  normalizeCriteria,
  type SearchCriteria,
} from '@voldrane/contract/search-criteria';
import {
  criterionWords,
  foldText,
  foldedBody,
  foldedHead,
  readCachedBody,
  SearchTextCache,
  type CachedBody,
  type SearchTexts,
  type TextEntry,
} from './search-text.ts';
import { messageSummary, SUMMARY_COLUMNS, type MessageRow } from './summaries.ts';

interface SearchRow extends MessageRow {
  attachments_json: string;
  bcc_json: string | null;
  has_body: number;
}

/** Candidates are read 200 at a time, newest first: a search with a limit stops early, and other work runs between pages. */
const PAGE = 200;

const json = <T>(text: string | null, fallback: T): T => {
  if (text === null) return fallback;
  try {
    return JSON.parse(text) as T;
  } catch {
    return fallback;
  }
};

/** A candidate with what the tests read, computed once. */
class Candidate {
  readonly row: SearchRow;
  readonly flags: Partial<MessageFlags>;
  readonly #readBody: () => unknown;
  #body: CachedBody | null | undefined;
  #texts: SearchTexts | undefined;

  /** `texts` are the row's folded texts when they are known already. */
  constructor(row: SearchRow, readBody: () => unknown, texts?: SearchTexts) {
    this.row = row;
    this.#readBody = readBody;
    this.#texts = texts;
    this.flags = json<Partial<MessageFlags>>(row.flags_json, {});
  }

  get from(): string[] {
    const from = json<unknown>(this.row.from_json, []);
    if (typeof from === 'string') return from ? [from] : [];
    return Array.isArray(from) ? from.filter((f): f is string => typeof f === 'string') : [];
  }
  get to(): string[] {
    return json<string[]>(this.row.to_json, []);
  }
  get cc(): string[] {
    return json<string[]>(this.row.cc_json, []);
  }
  get bcc(): string[] {
    return json<string[]>(this.row.bcc_json, []);
  }
  get labels(): string[] {
    return json<string[]>(this.row.labels_json, []);
  }
  get filenames(): string[] {
    return json<{ filename?: string }[]>(this.row.attachments_json, []).map(
      (a) => a.filename ?? '',
    );
  }

  /** The body's text and headers; null without a body. */
  get parsed(): CachedBody | null {
    if (this.#body === undefined)
      this.#body = this.row.has_body ? readCachedBody(this.#readBody()) : null;
    return this.#body;
  }

  /** Folded texts for the word tests. */
  get texts(): SearchTexts {
    if (!this.#texts) {
      let body: string | undefined;
      this.#texts = {
        head: foldedHead(this.row),
        body: () => (body ??= foldedBody(this.parsed?.text ?? null, this.row.preview)),
      };
    }
    return this.#texts;
  }
}

/** A text criterion holds when one value contains it, case and accents folded as words are. */
const contains = (values: string[], needle: string) => {
  const n = foldText(needle.trim());
  return values.some((v) => foldText(v).includes(n));
};

function localMidnight(date: string): number {
  const [y, m, d] = date.split('-').map(Number);
  return new Date(y!, m! - 1, d!).getTime();
}

function dayOf(text: string): number | null {
  if (/^\d{4}-\d{2}-\d{2}$/.test(text)) return localMidnight(text);
  const t = Date.parse(text);
  return Number.isNaN(t) ? null : t;
}

function addMonths(now: Date, months: number): Date {
  const target = new Date(
    now.getFullYear(),
    now.getMonth() + months,
    1,
    now.getHours(),
    now.getMinutes(),
  );
  const last = new Date(target.getFullYear(), target.getMonth() + 1, 0).getDate();
  target.setDate(Math.min(now.getDate(), last));
  return target;
}

/** The time `age` ("3d", "2w", "1m", "1y") before now. */
export function ageLimit(age: string, now = new Date()): number | null {
  const m = /^(\d{1,5})([dwmy])$/.exec(age);
  if (!m) return null;
  const n = Number(m[1]);
  if (m[2] === 'd') return now.getTime() - n * 86_400_000;
  if (m[2] === 'w') return now.getTime() - n * 7 * 86_400_000;
  return addMonths(now, -(m[2] === 'm' ? n : n * 12)).getTime();
}

function period(name: string, now = new Date()): [number, number] | null {
  const y = now.getFullYear();
  const mo = now.getMonth();
  const d = now.getDate();
  const monday = d - ((now.getDay() + 6) % 7);
  switch (name) {
    case 'today':
      return [new Date(y, mo, d).getTime(), new Date(y, mo, d + 1).getTime()];
    case 'yesterday':
      return [new Date(y, mo, d - 1).getTime(), new Date(y, mo, d).getTime()];
    case 'this week':
      return [new Date(y, mo, monday).getTime(), new Date(y, mo, monday + 7).getTime()];
    case 'last week':
      return [new Date(y, mo, monday - 7).getTime(), new Date(y, mo, monday).getTime()];
    case 'this month':
      return [new Date(y, mo, 1).getTime(), new Date(y, mo + 1, 1).getTime()];
    case 'last month':
      return [new Date(y, mo - 1, 1).getTime(), new Date(y, mo, 1).getTime()];
    case 'this year':
      return [new Date(y, 0, 1).getTime(), new Date(y + 1, 0, 1).getTime()];
    case 'last year':
      return [new Date(y - 1, 0, 1).getTime(), new Date(y, 0, 1).getTime()];
    default:
      return null;
  }
}

function messageIds(c: Candidate): string[] {
  const refs = json<string[]>(c.row.references_json, []);
  return [c.row.message_id, c.row.in_reply_to, ...refs].filter(isValidMessageId);
}

/** Every non-word criterion, on one message. */
export function criteriaTest(
  criteria: SearchCriteria,
  c: Candidate,
  folderIdOf: (path: string) => string | undefined,
  now = new Date(),
): boolean {
  const r = c.row;
  if (criteria.folderId !== undefined && r.folder_id !== criteria.folderId) return false;
  if (criteria.excludeFolderIds?.includes(r.folder_id)) return false;
  if (criteria.messageId !== undefined) {
    const strip = (s: string | null) => (s ?? '').replace(/[<>\s]/g, '').toLowerCase();
    if (strip(r.message_id) !== strip(criteria.messageId)) return false;
  }
  const time = Date.parse(r.date);
  const bounds: [number, number] = [-Infinity, Infinity];
  if (criteria.dateFrom !== undefined) {
    const t = dayOf(criteria.dateFrom);
    if (t === null) return false;
    bounds[0] = Math.max(bounds[0], t);
  }
  if (criteria.dateTo !== undefined) {
    const t = dayOf(criteria.dateTo);
    if (t === null) return false;
    bounds[1] = Math.min(
      bounds[1],
      /^\d{4}-\d{2}-\d{2}$/.test(criteria.dateTo) ? t + 86_400_000 : t,
    );
  }
  if (criteria.newerThan !== undefined) {
    const t = ageLimit(criteria.newerThan, now);
    if (t === null) return false;
    bounds[0] = Math.max(bounds[0], t);
  }
  if (criteria.olderThan !== undefined) {
    const t = ageLimit(criteria.olderThan, now);
    if (t === null) return false;
    bounds[1] = Math.min(bounds[1], t);
  }
  if (criteria.receivedWithin !== undefined) {
    const p = period(criteria.receivedWithin, now);
    if (!p) return false;
    bounds[0] = Math.max(bounds[0], p[0]);
    bounds[1] = Math.min(bounds[1], p[1]);
  }
  if (bounds[0] !== -Infinity || bounds[1] !== Infinity) {
    if (Number.isNaN(time) || time < bounds[0] || time >= bounds[1]) return false;
  }
  const f = c.flags;
  if (
    criteria.hasAttachments !== undefined &&
    (r.has_attachments === 1) !== criteria.hasAttachments
  )
    return false;
  if (criteria.flagged !== undefined && Boolean(f.flagged) !== criteria.flagged) return false;
  if (criteria.answered !== undefined && Boolean(f.answered) !== criteria.answered) return false;
  if (criteria.forwarded !== undefined && Boolean(f.forwarded) !== criteria.forwarded) return false;
  if (criteria.unseenOnly && f.seen) return false;
  if (criteria.seenOnly && !f.seen) return false;
  if (criteria.largerThan !== undefined && !(r.size > criteria.largerThan)) return false;
  if (criteria.smallerThan !== undefined && !(r.size < criteria.smallerThan)) return false;
  const priority = r.priority === 'high' || r.priority === 'low' ? r.priority : 'normal';
  if (criteria.priority !== undefined && priority !== criteria.priority) return false;
  if (criteria.excludePriority?.includes(priority)) return false;
  if (criteria.muted !== undefined) {
    const muted = new Set(criteria.mutedMessageIds ?? []);
    if (messageIds(c).some((id) => muted.has(id)) !== criteria.muted) return false;
  }
  if (criteria.pinned !== undefined) {
    const pinned = new Set(criteria.pinnedMessageIds ?? []);
    if ((r.message_id !== null && pinned.has(r.message_id)) !== criteria.pinned) return false;
  }
  const labels = c.labels.filter((l) => tagKeyword(l) !== null).map((l) => l.toLowerCase());
  if (criteria.tag !== undefined && !labels.includes(criteria.tag.toLowerCase())) return false;
  if (criteria.tagged !== undefined && labels.length > 0 !== criteria.tagged) return false;
  if (criteria.excludeTag?.some((t) => labels.includes(t.toLowerCase()))) return false;
  if (criteria.from !== undefined && !contains(c.from, criteria.from)) return false;
  if (criteria.to !== undefined && !contains(c.to, criteria.to)) return false;
  if (criteria.subject !== undefined && !contains([r.subject], criteria.subject)) return false;
  if (criteria.cc !== undefined && !contains(c.cc, criteria.cc)) return false;
  if (criteria.bcc !== undefined && !contains(c.bcc, criteria.bcc)) return false;
  if (criteria.excludeFrom?.some((x) => contains(c.from, x))) return false;
  if (criteria.excludeTo?.some((x) => contains(c.to, x))) return false;
  if (criteria.excludeCc?.some((x) => contains(c.cc, x))) return false;
  if (criteria.excludeBcc?.some((x) => contains(c.bcc, x))) return false;
  if (criteria.excludeSubject?.some((x) => contains([r.subject], x))) return false;
  if (criteria.filename !== undefined && !contains(c.filenames, criteria.filename)) return false;
  if (criteria.excludeFilename && r.has_attachments === 1) {
    const names = c.filenames;
    if (!names.length || criteria.excludeFilename.some((x) => contains(names, x))) return false;
  }
  const needsHeaders =
    criteria.list !== undefined ||
    criteria.deliveredTo !== undefined ||
    criteria.excludeList !== undefined ||
    criteria.excludeDeliveredTo !== undefined;
  if (needsHeaders) {
    const parsed = c.parsed;
    if (!parsed) return false;
    const listId = parsed.headers.get('list-id') ?? '';
    const lists = [listId, listId.replaceAll('@', '.')];
    const delivered = [
      parsed.headers.get('delivered-to') ?? '',
      parsed.headers.get('x-original-to') ?? '',
    ];
    if (criteria.list !== undefined && !contains(lists, criteria.list)) return false;
    if (criteria.deliveredTo !== undefined && !contains(delivered, criteria.deliveredTo))
      return false;
    if (criteria.excludeList?.some((x) => contains(lists, x))) return false;
    if (criteria.excludeDeliveredTo?.some((x) => contains(delivered, x))) return false;
  }
  void folderIdOf;
  return true;
}

/** Every word occurs in the head or in the body (a word holds no blank, so never spans both). */
function hasAllWords(texts: SearchTexts, words: string[]): boolean {
  return words.every((w) => texts.head.includes(w) || texts.body().includes(w));
}

function hasAllBodyWords(texts: SearchTexts, words: string[]): boolean {
  return words.every((w) => texts.body().includes(w));
}

/** The word criteria (`text`, `body` and their exclusions) on one message's folded texts. */
export function wordTest(criteria: SearchCriteria, texts: SearchTexts): boolean {
  if (criteria.text !== undefined && !hasAllWords(texts, criterionWords(criteria.text)))
    return false;
  if (criteria.body !== undefined && !hasAllBodyWords(texts, criterionWords(criteria.body)))
    return false;
  for (const x of criteria.excludeText ?? []) {
    const words = criterionWords(x);
    if (words.length && hasAllWords(texts, words)) return false;
  }
  for (const x of criteria.excludeBody ?? []) {
    const words = criterionWords(x);
    if (words.length && hasAllBodyWords(texts, words)) return false;
  }
  return true;
}

const HEAD_KEYS = ['from', 'to', 'cc', 'bcc', 'subject'] as const;
const PRINTABLE_ASCII_RUN = /[\x20-\x7e]+/g;

/**
 * Sender, recipient and subject texts that the folded head must hold: the
 * runs of printable ASCII of each lower-case criterion. A display string
 * that holds the criterion without case holds each such run once folded
 * (folding keeps ASCII letters and drops only marks, character by
 * character), so "école 12" narrows by "cole 12" rather than by nothing.
 */
function headNeedles(criteria: SearchCriteria): string[] {
  const needles: string[] = [];
  for (const key of HEAD_KEYS) {
    const needle = criteria[key]?.trim().toLowerCase();
    if (!needle) continue;
    for (const run of needle.match(PRINTABLE_ASCII_RUN) ?? []) if (run.trim()) needles.push(run);
  }
  return needles;
}

/**
 * Texts every matching message's folded texts hold: the words of `text` and
 * `body`, and the sender, recipient and subject needles; `headOnly` when
 * there are no words. Alternatives are left to the full test.
 */
function requiredNeedles(criteria: SearchCriteria): { needles: string[]; headOnly: boolean } {
  const words = [
    ...(criteria.text !== undefined ? criterionWords(criteria.text) : []),
    ...(criteria.body !== undefined ? criterionWords(criteria.body) : []),
  ];
  // Sender, recipient and subject texts are looked for in the head alone;
  // a word may lie in a body not read yet.
  return { needles: [...words, ...headNeedles(criteria)], headOnly: words.length === 0 };
}

/** What the folded texts alone can tell: false sets the message aside. */
function textsMayMatch(criteria: SearchCriteria, texts: SearchTexts): boolean {
  return headNeedles(criteria).every((n) => texts.head.includes(n)) && wordTest(criteria, texts);
}

/** Criteria that most messages fail on their texts alone: words, or a sender, recipient or subject. */
function narrowsByText(criteria: SearchCriteria): boolean {
  return (
    (criteria.text !== undefined && criterionWords(criteria.text).length > 0) ||
    (criteria.body !== undefined && criterionWords(criteria.body).length > 0) ||
    headNeedles(criteria).length > 0
  );
}

function textsNarrow(criteria: SearchCriteria): boolean {
  return (
    narrowsByText(criteria) ||
    (criteria.anyOf ?? []).some((group) => group.length > 0 && group.every(narrowsByText))
  );
}

type Found = { row: SearchRow; path: string };

/** Candidates at most one in this many messages are sorted rather than met walking the list. */
const FEW_CANDIDATES = 8;

const SELECT_CANDIDATES = `SELECT ${SUMMARY_COLUMNS}, attachments_json, bcc_json, ${HAS_BODY} AS has_body
     FROM messages`;

/** The whole test of one candidate: criteria, words and alternatives. */
function matches(
  criteria: SearchCriteria,
  c: Candidate,
  folderIdOf: (path: string) => string | undefined,
  now: Date,
): boolean {
  if (!criteriaTest(criteria, c, folderIdOf, now) || !wordTest(criteria, c.texts)) return false;
  return (
    !criteria.anyOf ||
    criteria.anyOf.every((group) =>
      group.some((alt) => criteriaTest(alt, c, folderIdOf, now) && wordTest(alt, c.texts)),
    )
  );
}

/**
 * Searches by words, sender, recipient or subject: the folded texts kept in
 * memory set aside the messages that cannot match, and only the others are
 * read and tested in full.
 */
async function matchingByTexts(
  session: MailSession,
  criteria: SearchCriteria,
  limit: number | null,
  folders: Map<string, string>,
  test: (c: Candidate) => boolean,
  readBody: (id: string) => () => unknown,
): Promise<Found[]> {
  const db = session.cache.db;
  const texts = SearchTextCache.of(db);
  const order = await texts.entries();
  texts.hold(order);
  try {
    return await walkTexts(order);
  } finally {
    texts.release(order);
  }
  async function walkTexts(order: readonly TextEntry[]): Promise<Found[]> {
    // The token index names the messages that may hold the words; the others
    // are passed over without a look at their texts.
    const required = requiredNeedles(criteria);
    const candidates = texts.candidates(required.needles, required.headOnly);
    // A few candidates are put in list order themselves; many are met walking the list.
    const walked =
      candidates && candidates.count * FEW_CANDIDATES <= order.length
        ? texts.candidateEntries(candidates)
        : order;
    const found: Found[] = [];
    let waiting: TextEntry[] = [];
    const placeholders = Array.from({ length: PAGE }, () => '?').join(', ');
    // Reads the waiting candidates' rows (one statement for up to 200) and tests them in order.
    const settle = (): boolean => {
      const ids: (string | null)[] = waiting.map((e) => e.id);
      while (ids.length < PAGE) ids.push(null);
      const rows = new Map(
        db
          .all<SearchRow>(`${SELECT_CANDIDATES} WHERE id IN (${placeholders})`, ...ids)
          .map((r) => [r.id, r]),
      );
      for (const entry of waiting) {
        const row = rows.get(entry.id);
        if (!row) continue;
        const path = folders.get(row.folder_id);
        if (path === undefined) continue;
        // A row written since the texts were read is tested on its own texts.
        const current = texts.current(entry.id);
        const c = new Candidate(
          row,
          readBody(row.id),
          current && texts.texts(current, row.preview),
        );
        if (!test(c)) continue;
        found.push({ row, path });
        if (limit !== null && found.length >= limit) return true;
      }
      waiting = [];
      return false;
    };
    const alternatives = criteria.anyOf ?? [];
    // Tests a page of entries on their texts, whose previews are read together.
    const sift = (page: TextEntry[]): boolean => {
      const pageTexts = texts.pageTexts(page);
      for (const [i, entry] of page.entries()) {
        const t = pageTexts[i]!;
        if (!textsMayMatch(criteria, t)) continue;
        if (!alternatives.every((group) => group.some((alt) => textsMayMatch(alt, t)))) continue;
        waiting.push(entry);
        const wanted = limit === null ? PAGE : Math.min(PAGE, limit - found.length);
        if (waiting.length >= wanted && settle()) return true;
      }
      return false;
    };
    let page: TextEntry[] = [];
    let checked = 0;
    for (const entry of walked) {
      if (walked === order && candidates && !candidates.has(entry.serial)) continue;
      if (++checked % PAGE === 0) await yieldToLoop();
      if (!folders.has(entry.folderId)) continue;
      if (criteria.folderId !== undefined && entry.folderId !== criteria.folderId) continue;
      if (criteria.excludeFolderIds?.includes(entry.folderId)) continue;
      page.push(entry);
      if (page.length < PAGE) continue;
      if (sift(page)) return found;
      page = [];
    }
    if (page.length && sift(page)) return found;
    if (waiting.length) settle();
    return found;
  }
}

/** Pages read through the store before the folded texts are first read whole. */
const EARLY_PAGES = 5;

/** The store's selection, page by page newest first; `pages` bounds how many pages are read. */
async function matchingByPages(
  session: MailSession,
  criteria: SearchCriteria,
  limit: number | null,
  folders: Map<string, string>,
  test: (c: Candidate) => boolean,
  readBody: (id: string) => () => unknown,
  pages = Infinity,
): Promise<{ found: Found[]; complete: boolean }> {
  const where: string[] = [];
  const args: unknown[] = [];
  if (criteria.folderId !== undefined) {
    where.push('folder_id = ?');
    args.push(criteria.folderId);
  }
  if (criteria.flagged === true) where.push(`json_extract(flags_json, '$.flagged') = 1`);
  if (criteria.unseenOnly) where.push(`json_extract(flags_json, '$.seen') IS NOT 1`);
  if (criteria.hasAttachments !== undefined) {
    where.push('has_attachments = ?');
    args.push(criteria.hasAttachments ? 1 : 0);
  }
  // Texts already folded for an earlier search serve exclusions here too.
  const known = SearchTextCache.existing(session.cache.db);
  const found: Found[] = [];
  let after: { date: string; id: string } | null = null;
  for (let page = 0; page < pages; page++) {
    const conditions = [...where];
    const pageArgs = [...args];
    if (after) {
      conditions.push('(date, id) < (?, ?)');
      pageArgs.push(after.date, after.id);
    }
    const rows = session.cache.db.all<SearchRow>(
      `${SELECT_CANDIDATES} ${conditions.length ? `WHERE ${conditions.join(' AND ')}` : ''}
       ORDER BY date DESC, id DESC LIMIT ${PAGE}`,
      ...pageArgs,
    );
    for (const row of rows) {
      const path = folders.get(row.folder_id);
      if (path === undefined) continue;
      const entry = known?.current(row.id);
      const c = new Candidate(row, readBody(row.id), entry && known!.texts(entry, row.preview));
      if (!test(c)) continue;
      found.push({ row, path });
      if (limit !== null && found.length >= limit) return { found, complete: true };
    }
    if (rows.length < PAGE) return { found, complete: true };
    after = { date: rows.at(-1)!.date, id: rows.at(-1)!.id };
    await yieldToLoop();
  }
  return { found, complete: false };
}

async function matching(
  session: MailSession,
  criteria: SearchCriteria,
  limit: number | null,
): Promise<Found[]> {
  const folders = new Map(session.tree.list().map((f) => [f.id, f.path]));
  if (criteria.folderId !== undefined && !folders.has(criteria.folderId)) return [];
  const now = new Date();
  const folderIdOf = (path: string) => session.tree.get(path)?.id;
  const test = (c: Candidate) => matches(criteria, c, folderIdOf, now);
  const readBody = (id: string) => () => cachedBody(session.cache.db, id);
  if (!textsNarrow(criteria))
    return (await matchingByPages(session, criteria, limit, folders, test, readBody)).found;
  // Before the folded texts are in memory, a search whose answers are among
  // the newest messages is answered from the store at once, and the texts
  // are read in the background for the next one.
  if (limit !== null && !SearchTextCache.existing(session.cache.db)) {
    const early = await matchingByPages(
      session,
      criteria,
      limit,
      folders,
      test,
      readBody,
      EARLY_PAGES,
    );
    if (early.complete) {
      SearchTextCache.of(session.cache.db).prepare();
      return early.found;
    }
  }
  return matchingByTexts(session, criteria, limit, folders, test, readBody);
}

/** The cached messages matching the criteria, newest first, at most `limit`. */
export async function searchMessages(
  session: MailSession,
  rawCriteria: unknown,
  limit: unknown,
): Promise<Record<string, unknown>[]> {
  const criteria = normalizeCriteria(requireObject(rawCriteria, 'criteria', 'searchMessages'));
  const max = optionalLimit(limit, 'limit', 'searchMessages') ?? null;
  const found = await inForeground(() => matching(session, criteria, max));
  return found.map(({ row, path }) => messageSummary(row, path));
}

/** Saved searches' unseen matches: search id → count, zero left out; at most 100 searches. */
export async function searchFolderUnreadCounts(
  session: MailSession,
  searches: unknown,
): Promise<Record<string, number>> {
  const out: Record<string, number> = {};
  if (!Array.isArray(searches)) return out;
  for (const entry of searches.slice(0, 100)) {
    const e = (typeof entry === 'object' && entry !== null ? entry : {}) as Record<string, unknown>;
    if (typeof e.id !== 'string' || !e.id) continue;
    const criteria = normalizeCriteria(e.criteria);
    if (isEmptyCriteria(criteria)) continue;
    const n = (await matching(session, { ...criteria, unseenOnly: true }, null)).length;
    if (n > 0) out[e.id] = n;
  }
  return out;
}
