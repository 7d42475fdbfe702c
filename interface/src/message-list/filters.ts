// Quick filters, tag filter, category and focus tabs, the rows shown
// (200 first, then 500 more each time) and the date headings.

import { SENDER_CATEGORIES, type SenderCategory } from '../mail/sorting-lists.ts';
import type { MessageListItem } from './rows.ts';
import { filterSliced, runAtOnce, SLICE_ITEMS, type Sliced } from './slices.ts';
import type { ListSort } from './sorting.ts';

export const QUICK_FILTERS = [
  'all',
  'unread',
  'read',
  'flagged',
  'unflagged',
  'flagComplete',
  'flagOverdue',
  'flagDueToday',
  'flagDueThisWeek',
  'flagStarted',
  'attachments',
  'noAttachments',
  'important',
  'notImportant',
  'lowImportance',
  'notLowImportance',
  'normalImportance',
  'vip',
  'notVip',
  'contacts',
  'notContacts',
  'toMe',
  'notToMe',
  'onlyMe',
  'notOnlyMe',
  'ccMe',
  'notCcMe',
  'fromMe',
  'notFromMe',
  'today',
  'notToday',
  'yesterday',
  'thisWeek',
  'notThisWeek',
  'lastWeek',
  'last7Days',
  'olderThan7Days',
  'last30Days',
  'olderThan30Days',
  'last12Months',
  'olderThanYear',
  'thisMonth',
  'notThisMonth',
  'lastMonth',
  'thisYear',
  'notThisYear',
  'lastYear',
  'tagged',
  'untagged',
  'unanswered',
  'answered',
  'awaitingReply',
  'notAwaitingReply',
  'forwarded',
  'notForwarded',
  'large',
  'notLarge',
  'muted',
  'notMuted',
  'pinned',
  'notPinned',
  'junk',
  'notJunk',
  'focused',
  'other',
  'screener',
] as const;
export type QuickFilter = (typeof QUICK_FILTERS)[number];

export type WeekStart = 0 | 1 | 6;

export interface FilterContext {
  now: Date;
  weekStart: WeekStart;
  /** The open row, kept whatever the filters. */
  selectedId: string | null;
  /** Screener setting on, no search, inbox shown. */
  screenerApplies: boolean;
  /** Adaptive junk on and the shown folder is not the junk folder. */
  junkApplies: boolean;
  /** The address book could be read. */
  contactsAvailable: boolean;
}

const DAY = 86_400_000;
const pad = (n: number) => String(n).padStart(2, '0');

export function localDay(d: Date): string {
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

function addDays(d: Date, n: number): Date {
  return new Date(d.getFullYear(), d.getMonth(), d.getDate() + n);
}

/** The first day of the week holding `d`, local midnight. */
export function weekStartOf(d: Date, weekStart: WeekStart): Date {
  return addDays(d, -((d.getDay() - weekStart + 7) % 7));
}

/** Local calendar days from `date` to `today` (positive in the past). */
export function dayDifference(today: Date, date: Date): number {
  const a = Date.UTC(today.getFullYear(), today.getMonth(), today.getDate());
  const b = Date.UTC(date.getFullYear(), date.getMonth(), date.getDate());
  return Math.round((a - b) / DAY);
}

const DUE_CONDITIONAL = new Set<QuickFilter>([
  'focused',
  'other',
  'flagComplete',
  'flagOverdue',
  'flagDueToday',
  'flagDueThisWeek',
  'flagStarted',
]);

type Test = (row: MessageListItem) => boolean;

function tests(ctx: FilterContext): Record<QuickFilter, Test> {
  const now = ctx.now;
  const today = localDay(now);
  const tomorrow = localDay(addDays(now, 1));
  const yesterday = localDay(addDays(now, -1));
  const weekStart = weekStartOf(now, ctx.weekStart);
  const weekEnd = localDay(addDays(weekStart, 6));
  const lastWeekStart = addDays(weekStart, -7);
  const yearAgo = new Date(now.getFullYear() - 1, now.getMonth(), now.getDate()).getTime();
  const time = (r: MessageListItem) => Date.parse(r.date);
  const dated = (r: MessageListItem, f: (d: Date, t: number) => boolean) => {
    const t = time(r);
    return !Number.isNaN(t) && f(new Date(t), t);
  };
  const age = (r: MessageListItem) => now.getTime() - time(r);
  const month = (d: Date) => d.getFullYear() * 12 + d.getMonth();
  const thisMonth = month(now);
  const overdue = (r: MessageListItem) => r.flagged && !!r.flagDue && r.flagDue < today;
  const inWeek = (d: Date, start: Date) => d >= start && d < addDays(start, 7);
  const known = (r: MessageListItem) => !Number.isNaN(time(r));
  return {
    all: () => true,
    unread: (r) => r.unread,
    read: (r) => !r.unread,
    flagged: (r) => r.flagged,
    unflagged: (r) => !r.flagged,
    flagComplete: (r) => r.flagComplete,
    flagOverdue: overdue,
    flagDueToday: (r) => r.flagged && r.flagDue === today,
    flagDueThisWeek: (r) =>
      r.flagged &&
      !!r.flagDue &&
      (r.flagDue === today ||
        (r.flagDue > today && r.flagDue <= weekEnd) ||
        (r.flagDue === tomorrow && today !== weekEnd)),
    flagStarted: (r) =>
      r.flagged &&
      !overdue(r) &&
      !!(r.flagStart ?? r.flagDue) &&
      (r.flagStart ?? r.flagDue)! <= today,
    attachments: (r) => r.hasAttachments,
    noAttachments: (r) => !r.hasAttachments,
    important: (r) => r.priority === 'high',
    notImportant: (r) => r.priority !== 'high',
    lowImportance: (r) => r.priority === 'low',
    notLowImportance: (r) => r.priority !== 'low',
    normalImportance: (r) => r.priority === undefined,
    vip: (r) => r.vip,
    notVip: (r) => !r.vip,
    contacts: (r) => r.fromContact,
    notContacts: (r) => !r.fromContact,
    toMe: (r) => r.toMe,
    notToMe: (r) => !r.toMe,
    onlyMe: (r) => r.onlyMe,
    notOnlyMe: (r) => !r.onlyMe,
    ccMe: (r) => r.ccMe,
    notCcMe: (r) => !r.ccMe,
    fromMe: (r) => r.fromMe,
    notFromMe: (r) => !r.fromMe,
    today: (r) => dated(r, (d) => localDay(d) === today),
    notToday: (r) => !dated(r, (d) => localDay(d) === today),
    yesterday: (r) => dated(r, (d) => localDay(d) === yesterday),
    thisWeek: (r) => dated(r, (d) => inWeek(d, weekStart)),
    notThisWeek: (r) => !dated(r, (d) => inWeek(d, weekStart)),
    lastWeek: (r) => dated(r, (d) => inWeek(d, lastWeekStart)),
    last7Days: (r) => known(r) && age(r) <= 7 * DAY,
    olderThan7Days: (r) => known(r) && age(r) > 7 * DAY,
    last30Days: (r) => known(r) && age(r) <= 30 * DAY,
    olderThan30Days: (r) => known(r) && age(r) > 30 * DAY,
    last12Months: (r) => known(r) && time(r) >= yearAgo,
    olderThanYear: (r) => known(r) && time(r) < yearAgo,
    thisMonth: (r) => dated(r, (d) => month(d) === thisMonth),
    notThisMonth: (r) => !dated(r, (d) => month(d) === thisMonth),
    lastMonth: (r) => dated(r, (d) => month(d) === thisMonth - 1),
    thisYear: (r) => dated(r, (d) => d.getFullYear() === now.getFullYear()),
    notThisYear: (r) => !dated(r, (d) => d.getFullYear() === now.getFullYear()),
    lastYear: (r) => dated(r, (d) => d.getFullYear() === now.getFullYear() - 1),
    tagged: (r) => r.tags.length > 0,
    untagged: (r) => r.tags.length === 0,
    unanswered: (r) => !r.answered && r.recipients === undefined,
    answered: (r) => r.answered,
    awaitingReply: (r) => r.awaitingReply,
    notAwaitingReply: (r) => !r.awaitingReply,
    forwarded: (r) => r.forwarded,
    notForwarded: (r) => !r.forwarded,
    large: (r) => (r.size ?? 0) >= 1_048_576,
    notLarge: (r) => (r.size ?? 0) < 1_048_576,
    muted: (r) => r.muted,
    notMuted: (r) => !r.muted,
    pinned: (r) => r.pinned,
    notPinned: (r) => !r.pinned,
    junk: (r) => r.junkSuspected,
    notJunk: (r) => !r.junkSuspected,
    focused: (r) => r.inboxFocus === 'focused',
    other: (r) => r.inboxFocus === 'other',
    screener: (r) => r.screened !== undefined,
  };
}

/** The filter in force: conditional filters that cannot apply fall back to "all". */
export function effectiveFilter(
  filter: string,
  rows: readonly MessageListItem[],
  ctx: FilterContext,
): QuickFilter {
  if (!QUICK_FILTERS.includes(filter as QuickFilter)) return 'all';
  const f = filter as QuickFilter;
  if (f === 'screener') return ctx.screenerApplies ? f : 'all';
  if (f === 'junk' || f === 'notJunk') return ctx.junkApplies ? f : 'all';
  if ((f === 'contacts' || f === 'notContacts') && !ctx.contactsAvailable) return 'all';
  if (DUE_CONDITIONAL.has(f)) {
    const test = tests(ctx)[f];
    if (!rows.some(test)) return 'all';
  }
  return f;
}

/** The conditional filters the menu offers: those at least one row meets. */
export function offeredFilters(
  rows: readonly MessageListItem[],
  ctx: FilterContext,
): QuickFilter[] {
  return QUICK_FILTERS.filter((f) => effectiveFilter(f, rows, ctx) === f);
}

/** What the menus and tabs count over all rows (before any narrowing). */
export interface ListTallies {
  /** The quick filters the menu offers. */
  offered: QuickFilter[];
  /** Unread rows of each category that has rows. */
  categoryUnread: Partial<Record<SenderCategory, number>>;
  /** Unread rows under the "primary" and "others" focus tabs. */
  focusUnread: { primary: number; others: number };
  /** Rows held by the screener. */
  screenerPending: number;
}

/** The tallies in one pass over the rows, in steps (see slices.ts). */
export function* listTalliesSliced(
  rows: readonly MessageListItem[],
  ctx: FilterContext,
): Sliced<ListTallies> {
  const test = tests(ctx);
  const conditional = [...DUE_CONDITIONAL];
  const met = new Set<QuickFilter>();
  const total = new Map<SenderCategory, number>();
  const unread = new Map<SenderCategory, number>();
  const focusUnread = { primary: 0, others: 0 };
  let screenerPending = 0;
  for (let i = 0; i < rows.length; i += 1) {
    const r = rows[i]!;
    for (const f of conditional) if (!met.has(f) && test[f](r)) met.add(f);
    const category = r.category ?? 'primary';
    total.set(category, (total.get(category) ?? 0) + 1);
    if (r.unread) {
      unread.set(category, (unread.get(category) ?? 0) + 1);
      if (isPrimary(r)) focusUnread.primary += 1;
      else focusUnread.others += 1;
    }
    if (r.screened === 'pending') screenerPending += 1;
    if (i % SLICE_ITEMS === SLICE_ITEMS - 1) yield;
  }
  const categoryUnread: Partial<Record<SenderCategory, number>> = {};
  for (const category of SENDER_CATEGORIES)
    if (total.has(category)) categoryUnread[category] = unread.get(category) ?? 0;
  const offered = QUICK_FILTERS.filter((f) =>
    DUE_CONDITIONAL.has(f) ? met.has(f) : effectiveFilter(f, rows, ctx) === f,
  );
  return { offered, categoryUnread, focusUnread, screenerPending };
}

export interface Narrowing {
  filter: string;
  tagFilter: string | null;
  category: SenderCategory | null;
  focus: 'all' | 'primary' | 'others' | null;
}

export const isPrimary = (r: MessageListItem) => !r.category || r.category === 'primary';

/** The rows left after the filter, the tag, the category tab and the focus tab. */
export function filterRows(
  rows: readonly MessageListItem[],
  narrowing: Narrowing,
  ctx: FilterContext,
): MessageListItem[] {
  return runAtOnce(filterRowsSliced(rows, narrowing, ctx));
}

/** `filterRows` in steps (see slices.ts). */
export function filterRowsSliced(
  rows: readonly MessageListItem[],
  narrowing: Narrowing,
  ctx: FilterContext,
): Sliced<MessageListItem[]> {
  const filter = effectiveFilter(narrowing.filter, rows, ctx);
  const test = tests(ctx)[filter];
  const tag = narrowing.tagFilter?.toLowerCase() ?? null;
  return filterSliced(rows, (r) => {
    if (r.id === ctx.selectedId) return true;
    if (ctx.screenerApplies && (filter === 'screener') !== (r.screened !== undefined)) return false;
    if (!test(r)) return false;
    if (tag && !r.tags.some((t) => t.toLowerCase() === tag)) return false;
    if (narrowing.category && (r.category ?? 'primary') !== narrowing.category) return false;
    if (narrowing.focus === 'primary' && !isPrimary(r)) return false;
    if (narrowing.focus === 'others' && isPrimary(r)) return false;
    return true;
  });
}

/** Rows grouped by category in their fixed order, empty groups left out, with unread counts. */
export function categoryGroups(
  rows: readonly MessageListItem[],
): { category: SenderCategory; rows: MessageListItem[]; unread: number }[] {
  return SENDER_CATEGORIES.map((category) => {
    const inside = rows.filter((r) => (r.category ?? 'primary') === category);
    return { category, rows: inside, unread: inside.filter((r) => r.unread).length };
  }).filter((g) => g.rows.length > 0);
}

export const FIRST_ROWS = 200;
export const MORE_ROWS = 500;

/** How many rows are drawn: the limit, or down to the open row when it lies further. */
export function shownRows(
  rows: readonly MessageListItem[],
  limit: number,
  selectedId: string | null,
): { rows: MessageListItem[]; moreCount: number } {
  let count = Math.min(limit, rows.length);
  if (selectedId) {
    const at = rows.findIndex((r) => r.id === selectedId);
    if (at >= count) count = at + 1;
  }
  return { rows: rows.slice(0, count), moreCount: rows.length - count };
}

export type DueBucket =
  'overdue' | 'today' | 'tomorrow' | 'thisWeek' | 'nextWeek' | 'later' | 'none';

export interface RowGroup {
  /** "pinned", a due bucket, "today", "yesterday", "lastWeek", "undated" or a month "YYYY-MM". */
  key: string;
  rows: MessageListItem[];
}

export function dueBucket(due: string | undefined, now: Date, weekStart: WeekStart): DueBucket {
  if (!due) return 'none';
  const today = localDay(now);
  if (due < today) return 'overdue';
  if (due === today) return 'today';
  if (due === localDay(addDays(now, 1))) return 'tomorrow';
  const end = addDays(weekStartOf(now, weekStart), 6);
  if (due <= localDay(end)) return 'thisWeek';
  if (due <= localDay(addDays(end, 7))) return 'nextWeek';
  return 'later';
}

export function dateBucket(date: string, now: Date): string {
  const t = Date.parse(date);
  if (Number.isNaN(t)) return 'undated';
  const d = new Date(t);
  const diff = dayDifference(now, d);
  if (diff <= 0) return 'today';
  if (diff === 1) return 'yesterday';
  if (diff < 7) return 'lastWeek';
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}`;
}

/** Consecutive rows under date (or due) headings; null when headings do not apply. */
export function dateGroups(
  rows: readonly MessageListItem[],
  sort: ListSort,
  now: Date,
  weekStart: WeekStart,
): RowGroup[] | null {
  if (sort.field !== 'date' && sort.field !== 'flagDue') return null;
  const groups: RowGroup[] = [];
  for (const row of rows) {
    const key = row.pinned
      ? 'pinned'
      : sort.field === 'flagDue'
        ? dueBucket(row.flagDue, now, weekStart)
        : dateBucket(row.date, now);
    const last = groups[groups.length - 1];
    if (last && last.key === key) last.rows.push(row);
    else groups.push({ key, rows: [row] });
  }
  return groups;
}
