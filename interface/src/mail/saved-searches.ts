// Saved searches (settings `search.saved`), search folders, the merge of a
// unified search over several accounts, and the local search used when the
// transport cannot search.

import {
  isEmptyCriteria,
  normalizeCriteria,
  withThreadLists,
  type SearchCriteria,
} from '@voldrane/contract/search-criteria';

export const MAX_SAVED_SEARCHES = 100;
export const MAX_SEARCH_NAME = 64;
export const SEARCH_LIMIT = 250;

export interface SavedSearch {
  id: string;
  name: string;
  criteria: SearchCriteria;
  createdAt: string;
  pinned?: true;
}

const nameKey = (name: string) => name.trim().toLowerCase();

export function normalizeSavedSearches(stored: unknown): SavedSearch[] {
  if (!Array.isArray(stored)) return [];
  const out: SavedSearch[] = [];
  for (const entry of stored as unknown[]) {
    if (out.length >= MAX_SAVED_SEARCHES) break;
    if (!entry || typeof entry !== 'object') continue;
    const e = entry as Record<string, unknown>;
    if (typeof e['id'] !== 'string' || !/^search_\S+$/.test(e['id'])) continue;
    if (typeof e['name'] !== 'string') continue;
    const name = e['name'].trim();
    if (!name || name.length > MAX_SEARCH_NAME) continue;
    const criteria = normalizeCriteria(e['criteria']);
    if (isEmptyCriteria(criteria)) continue;
    if (typeof e['createdAt'] !== 'string' || Number.isNaN(Date.parse(e['createdAt']))) continue;
    if (out.some((s) => s.id === e['id'] || nameKey(s.name) === nameKey(name))) continue;
    const saved: SavedSearch = { id: e['id'], name, criteria, createdAt: e['createdAt'] };
    if (e['pinned'] === true) saved.pinned = true;
    out.push(saved);
  }
  return out;
}

export type SaveOutcome =
  | { status: 'saved'; list: SavedSearch[]; id: string }
  | { status: 'nothing' }
  | { status: 'refused' };

/** Adds a search, or replaces the one with the same name (keeping its pin unless the new one states it). */
export function saveSearch(
  list: readonly SavedSearch[],
  request: { name: string; criteria: SearchCriteria; pinned?: boolean },
  fresh: { id: string; now: Date },
): SaveOutcome {
  const name = request.name.trim();
  const criteria = normalizeCriteria(request.criteria);
  if (!name || isEmptyCriteria(criteria)) return { status: 'nothing' };
  if (name.length > MAX_SEARCH_NAME) return { status: 'refused' };
  const at = list.findIndex((s) => nameKey(s.name) === nameKey(name));
  const entry: SavedSearch = {
    id: at >= 0 ? list[at]!.id : fresh.id,
    name,
    criteria,
    createdAt: fresh.now.toISOString(),
  };
  const pinned = request.pinned ?? (at >= 0 ? list[at]!.pinned === true : false);
  if (pinned) entry.pinned = true;
  if (at >= 0) {
    const next = [...list];
    next[at] = entry;
    return { status: 'saved', list: next, id: entry.id };
  }
  if (list.length >= MAX_SAVED_SEARCHES) return { status: 'refused' };
  return { status: 'saved', list: [...list, entry], id: entry.id };
}

export function togglePinned(list: readonly SavedSearch[], id: string): SavedSearch[] {
  return list.map((s) => {
    if (s.id !== id) return s;
    const { pinned: _p, ...rest } = s;
    return s.pinned ? rest : { ...rest, pinned: true as const };
  });
}

export function removeSavedSearch(list: readonly SavedSearch[], id: string): SavedSearch[] {
  return list.filter((s) => s.id !== id);
}

/** The requests for `searchFolderUnreadCounts`: the pinned searches with their resolved criteria. */
export function searchFolderRequests(
  list: readonly SavedSearch[],
  resolve: (criteria: SearchCriteria) => SearchCriteria = (c) => c,
): { id: string; criteria: SearchCriteria }[] {
  return list.filter((s) => s.pinned).map((s) => ({ id: s.id, criteria: resolve(s.criteria) }));
}

// ------------------------------------------------------- unified search

export function unifiedMessageId(accountId: string, messageId: string): string {
  return `${encodeURIComponent(accountId)}|${messageId}`;
}

export function smartRoleCriteria(role: string): SearchCriteria {
  if (role === 'flagged') return { flagged: true };
  if (role.startsWith('tag:')) return normalizeCriteria({ tag: role.slice(4) });
  return {};
}

export type AccountAnswer<T> =
  { accountId: string; results: readonly T[] } | { accountId: string; error: string };

/** Merges the accounts' answers, newest first, cut to 250; an error only when every account failed. */
export function mergeSearchAnswers<T extends { id: string; date: string }>(
  answers: readonly AccountAnswer<T>[],
  limit = SEARCH_LIMIT,
): { results: (T & { accountId: string; unifiedId: string })[]; error: string | null } {
  const ok = answers.filter(
    (a): a is { accountId: string; results: readonly T[] } => 'results' in a,
  );
  if (answers.length > 0 && ok.length === 0) {
    const first = answers[0] as { error: string };
    return { results: [], error: first.error };
  }
  const results = ok.flatMap((a) =>
    a.results.map((r) => ({
      ...r,
      accountId: a.accountId,
      unifiedId: unifiedMessageId(a.accountId, r.id),
    })),
  );
  results.sort((a, b) => Date.parse(b.date) - Date.parse(a.date));
  return { results: results.slice(0, limit), error: null };
}

/** Hands out tickets; only the latest one is current, so older answers can be dropped. */
export function latestOnly(): { next: () => number; isCurrent: (ticket: number) => boolean } {
  let current = 0;
  return { next: () => ++current, isCurrent: (ticket) => ticket === current };
}

// ---------------------------------------------------------- local search

export interface LocalSummary {
  id: string;
  folder?: string;
  from: string;
  to: readonly string[];
  subject: string;
  date: string;
  hasAttachments: boolean;
  size: number;
  seen: boolean;
  flagged: boolean;
  answered: boolean;
  forwarded?: boolean;
  priority?: 'high' | 'normal' | 'low';
  tags?: readonly string[];
  messageId?: string | null;
  inReplyTo?: string | null;
  references?: readonly string[] | string | null;
}

function localMidnight(date: string): number {
  const [y, m, d] = date.split('-').map(Number) as [number, number, number];
  return new Date(y, m - 1, d).getTime();
}

/** now minus an age "N" + d/w/m/y; months keep the day of the month, clipped to the month's end. */
export function ageStart(age: string, now: Date): number | null {
  const m = /^([1-9][0-9]{0,4})([dwmy])$/.exec(age);
  if (!m) return null;
  const n = Number(m[1]);
  const unit = m[2]!;
  if (unit === 'd' || unit === 'w') {
    const d = new Date(now);
    d.setDate(d.getDate() - n * (unit === 'w' ? 7 : 1));
    return d.getTime();
  }
  const months = n * (unit === 'y' ? 12 : 1);
  const target = new Date(
    now.getFullYear(),
    now.getMonth() - months,
    1,
    now.getHours(),
    now.getMinutes(),
    now.getSeconds(),
    now.getMilliseconds(),
  );
  const last = new Date(target.getFullYear(), target.getMonth() + 1, 0).getDate();
  target.setDate(Math.min(now.getDate(), last));
  return target.getTime();
}

/** The local calendar span of a relative keyword; weeks start on Monday. */
export function receivedSpan(keyword: string, now: Date): { from: number; to: number } | null {
  const y = now.getFullYear();
  const mo = now.getMonth();
  const d = now.getDate();
  const day = (offset: number) => new Date(y, mo, d + offset).getTime();
  const monday = d - ((now.getDay() + 6) % 7);
  switch (keyword) {
    case 'today':
      return { from: day(0), to: day(1) };
    case 'yesterday':
      return { from: day(-1), to: day(0) };
    case 'this week':
      return { from: new Date(y, mo, monday).getTime(), to: new Date(y, mo, monday + 7).getTime() };
    case 'last week':
      return { from: new Date(y, mo, monday - 7).getTime(), to: new Date(y, mo, monday).getTime() };
    case 'this month':
      return { from: new Date(y, mo, 1).getTime(), to: new Date(y, mo + 1, 1).getTime() };
    case 'last month':
      return { from: new Date(y, mo - 1, 1).getTime(), to: new Date(y, mo, 1).getTime() };
    case 'this year':
      return { from: new Date(y, 0, 1).getTime(), to: new Date(y + 1, 0, 1).getTime() };
    case 'last year':
      return { from: new Date(y - 1, 0, 1).getTime(), to: new Date(y, 0, 1).getTime() };
    default:
      return null;
  }
}

/** The date window of the criteria (latest start, earliest end), or null when it can match nothing. */
export function dateWindow(c: SearchCriteria, now: Date): { from: number; to: number } | null {
  let from = -Infinity;
  let to = Infinity;
  if (c.dateFrom) from = Math.max(from, localMidnight(c.dateFrom));
  if (c.dateTo) to = Math.min(to, localMidnight(c.dateTo));
  if (c.newerThan !== undefined) {
    const start = ageStart(c.newerThan, now);
    if (start === null) return null;
    from = Math.max(from, start);
  }
  if (c.olderThan !== undefined) {
    const end = ageStart(c.olderThan, now);
    if (end === null) return null;
    to = Math.min(to, end);
  }
  if (c.receivedWithin !== undefined) {
    const span = receivedSpan(c.receivedWithin, now);
    if (!span) return null;
    from = Math.max(from, span.from);
    to = Math.min(to, span.to);
  }
  return { from, to };
}

const NEEDS_MESSAGE_BODY: readonly (keyof SearchCriteria)[] = [
  'body',
  'excludeBody',
  'cc',
  'bcc',
  'excludeCc',
  'excludeBcc',
  'list',
  'excludeList',
  'deliveredTo',
  'excludeDeliveredTo',
  'filename',
  'excludeFilename',
  'messageId',
];

const has = (haystack: string, needle: string) =>
  haystack.toLowerCase().includes(needle.trim().toLowerCase());

function threadIds(m: LocalSummary): string[] {
  const refs = typeof m.references === 'string' ? m.references.split(/\s+/) : (m.references ?? []);
  return [m.messageId, m.inReplyTo, ...refs].filter((v): v is string => !!v);
}

function matchesFlat(m: LocalSummary, c: SearchCriteria, now: Date): boolean {
  if (NEEDS_MESSAGE_BODY.some((k) => c[k] !== undefined)) return false;
  const window = dateWindow(c, now);
  if (!window) return false;
  const time = Date.parse(m.date);
  if (!(time >= window.from && time < window.to)) return false;
  if (c.folderId !== undefined && m.folder !== c.folderId) return false;
  if (c.excludeFolderIds?.includes(m.folder ?? '')) return false;
  if (c.hasAttachments !== undefined && m.hasAttachments !== c.hasAttachments) return false;
  if (c.flagged !== undefined && m.flagged !== c.flagged) return false;
  if (c.answered !== undefined && m.answered !== c.answered) return false;
  if (c.forwarded !== undefined && (m.forwarded === true) !== c.forwarded) return false;
  if (c.unseenOnly && m.seen) return false;
  if (c.seenOnly && !m.seen) return false;
  if (c.largerThan !== undefined && !(m.size > c.largerThan)) return false;
  if (c.smallerThan !== undefined && !(m.size < c.smallerThan)) return false;
  const priority = m.priority ?? 'normal';
  if (c.priority !== undefined && priority !== c.priority) return false;
  if (c.excludePriority?.includes(priority)) return false;
  if (c.muted !== undefined) {
    const muted = threadIds(m).some((id) => c.mutedMessageIds?.includes(id));
    if (muted !== c.muted) return false;
  }
  if (c.pinned !== undefined) {
    const pinned = !!m.messageId && !!c.pinnedMessageIds?.includes(m.messageId);
    if (pinned !== c.pinned) return false;
  }
  const tags = (m.tags ?? []).map((t) => t.toLowerCase());
  if (c.tag !== undefined && !tags.includes(c.tag.toLowerCase())) return false;
  if (c.tagged !== undefined && tags.length > 0 !== c.tagged) return false;
  if (c.excludeTag?.some((t) => tags.includes(t.toLowerCase()))) return false;
  if (c.from !== undefined && !has(m.from, c.from)) return false;
  if (c.to !== undefined && !m.to.some((t) => has(t, c.to!))) return false;
  if (c.subject !== undefined && !has(m.subject, c.subject)) return false;
  if (c.excludeFrom?.some((v) => has(m.from, v))) return false;
  if (c.excludeTo?.some((v) => m.to.some((t) => has(t, v)))) return false;
  if (c.excludeSubject?.some((v) => has(m.subject, v))) return false;
  const all = [m.subject, m.from, ...m.to].join('\n');
  if (c.text !== undefined && !has(all, c.text)) return false;
  if (c.excludeText?.some((v) => has(all, v))) return false;
  return true;
}

/** Filters already loaded messages when the transport cannot search. */
export function searchLocally<T extends LocalSummary>(
  messages: readonly T[],
  criteria: SearchCriteria,
  now: Date,
): T[] {
  return messages.filter(
    (m) =>
      matchesFlat(m, criteria, now) &&
      (criteria.anyOf ?? []).every((group) =>
        group.some((alt) =>
          matchesFlat(
            m,
            {
              ...alt,
              mutedMessageIds: criteria.mutedMessageIds,
              pinnedMessageIds: criteria.pinnedMessageIds,
            },
            now,
          ),
        ),
      ),
  );
}

// ------------------------------------------------------ settings writes

export type SavedChangeOutcome = 'saved' | 'nothing' | 'refused' | 'error';

export interface SavedSearchStore {
  /** Reads the stored `search.saved` value. */
  read: () => Promise<unknown>;
  /** Writes `search.saved`. */
  write: (list: SavedSearch[]) => Promise<void>;
}

/**
 * Applies changes to the saved list one at a time: each reads the current
 * settings, changes the normalised list and writes it back. A failed write
 * leaves the stored list as it was.
 */
export function savedSearchUpdater(store: SavedSearchStore) {
  let chain: Promise<unknown> = Promise.resolve();
  const run = (change: (list: SavedSearch[]) => SavedSearch[] | 'nothing' | 'refused') => {
    const next = chain.then(async (): Promise<SavedChangeOutcome> => {
      let list: SavedSearch[];
      try {
        list = normalizeSavedSearches(await store.read());
      } catch {
        return 'error';
      }
      const changed = change(list);
      if (changed === 'nothing' || changed === 'refused') return changed;
      try {
        await store.write(changed);
        return 'saved';
      } catch {
        return 'error';
      }
    });
    chain = next;
    return next;
  };
  return {
    save: (
      request: { name: string; criteria: SearchCriteria; pinned?: boolean },
      fresh: { id: string; now: Date },
    ) =>
      run((list) => {
        const outcome = saveSearch(list, request, fresh);
        return outcome.status === 'saved' ? outcome.list : outcome.status;
      }),
    togglePin: (id: string) => run((list) => togglePinned(list, id)),
    remove: (id: string) => run((list) => removeSavedSearch(list, id)),
  };
}

// --------------------------------------------------- requests and answers

/** The parameters of `searchMessages`: thread lists attached only when tested, 250 results. */
export function searchMessagesParams(
  accountId: string,
  criteria: SearchCriteria,
  mutedIds: readonly string[],
  pinnedIds: readonly string[],
): { accountId: string; criteria: SearchCriteria; limit: number } {
  return {
    accountId,
    criteria: withThreadLists(criteria, mutedIds, pinnedIds),
    limit: SEARCH_LIMIT,
  };
}

export interface AssistantSearch {
  text?: string | null;
  from?: string | null;
  subject?: string | null;
  since?: string | null;
  before?: string | null;
  hasAttachments?: boolean | null;
  unreadOnly?: boolean | null;
}

/** Criteria from the assistant's reading of a sentence (`parseSearch`). */
export function criteriaFromAssistant(answer: AssistantSearch): SearchCriteria {
  const day = (v: string | null | undefined) =>
    typeof v === 'string' ? v.slice(0, 10) : undefined;
  return normalizeCriteria({
    text: answer.text ?? undefined,
    from: answer.from ?? undefined,
    subject: answer.subject ?? undefined,
    dateFrom: day(answer.since),
    dateTo: day(answer.before),
    hasAttachments: answer.hasAttachments === true ? true : undefined,
    unseenOnly: answer.unreadOnly === true ? true : undefined,
  });
}
