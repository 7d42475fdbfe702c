// Ordering of the rows: fourteen fields, pinned rows first, and rows
// without a due date last when sorting by due date.

import { normalizedSubject } from './threading.ts';
import type { MessageListItem } from './rows.ts';
import { runAtOnce, SLICE_ITEMS, sortSliced, type Sliced } from './slices.ts';

export const SORT_FIELDS = [
  'date',
  'sender',
  'subject',
  'size',
  'priority',
  'flagged',
  'attachments',
  'unread',
  'tags',
  'account',
  'junk',
  'status',
  'recipient',
  'flagDue',
] as const;
export type SortField = (typeof SORT_FIELDS)[number];

export interface ListSort {
  field: SortField;
  direction: 'asc' | 'desc';
}

export const DEFAULT_SORT: ListSort = { field: 'date', direction: 'desc' };

/** A stored sort; each unknown member falls back to its default. */
export function normalizeSort(stored: unknown): ListSort {
  const s = (stored && typeof stored === 'object' ? stored : {}) as Record<string, unknown>;
  return {
    field: SORT_FIELDS.includes(s.field as SortField) ? (s.field as SortField) : DEFAULT_SORT.field,
    direction:
      s.direction === 'asc' || s.direction === 'desc' ? s.direction : DEFAULT_SORT.direction,
  };
}

const textOrder = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);
const byDate = (a: MessageListItem, b: MessageListItem) => textOrder(a.date, b.date);
const bool = (v: boolean) => (v ? 1 : 0);
const PRIORITY = { low: 0, high: 2 } as const;

function tagRank(row: MessageListItem): number {
  const first = row.tags[0];
  if (first === undefined) return -1;
  const m = /^\$label([1-5])$/i.exec(first);
  return m ? 6 - Number(m[1]) : 0;
}

function comparator(field: SortField, collator: Intl.Collator) {
  const then =
    (primary: (a: MessageListItem, b: MessageListItem) => number) =>
    (a: MessageListItem, b: MessageListItem) =>
      primary(a, b) || byDate(a, b);
  switch (field) {
    case 'date':
      return byDate;
    case 'sender': {
      const who = (r: MessageListItem) => r.recipients ?? r.from;
      return (a: MessageListItem, b: MessageListItem) => collator.compare(who(a), who(b));
    }
    case 'subject':
      return then((a, b) => textOrder(normalizedSubject(a.subject), normalizedSubject(b.subject)));
    case 'size':
      return (a: MessageListItem, b: MessageListItem) => (a.size ?? -1) - (b.size ?? -1);
    case 'priority':
      return then(
        (a, b) => (a.priority ? PRIORITY[a.priority] : 1) - (b.priority ? PRIORITY[b.priority] : 1),
      );
    case 'flagged':
      return then((a, b) => bool(a.flagged) - bool(b.flagged));
    case 'attachments':
      return then((a, b) => bool(a.hasAttachments) - bool(b.hasAttachments));
    case 'unread':
      return then((a, b) => bool(a.unread) - bool(b.unread));
    case 'tags':
      return then(
        (a, b) => tagRank(a) - tagRank(b) || -collator.compare(a.tags[0] ?? '', b.tags[0] ?? ''),
      );
    case 'account':
      return then((a, b) => collator.compare(a.accountName ?? '', b.accountName ?? ''));
    case 'junk':
      return then((a, b) => bool(a.junkSuspected) - bool(b.junkSuspected));
    case 'status':
      return then(
        (a, b) =>
          bool(a.answered) * 2 + bool(a.forwarded) - (bool(b.answered) * 2 + bool(b.forwarded)),
      );
    case 'recipient':
      return then((a, b) => collator.compare(a.to, b.to));
    case 'flagDue':
      return then((a, b) => textOrder(a.flagDue ?? '', b.flagDue ?? ''));
  }
}

const collators = new Map<string, Intl.Collator>();
/** Collators are costly to make: one per language, kept. */
export function listCollator(locale: string): Intl.Collator {
  let collator = collators.get(locale);
  if (!collator) {
    collator = new Intl.Collator(locale, { sensitivity: 'base' });
    collators.set(locale, collator);
  }
  return collator;
}

/** Rows sorted ascending by the field, reversed for "desc"; pinned rows stay first. */
export function sortRows(
  rows: readonly MessageListItem[],
  sort: ListSort,
  locale = 'fr',
): MessageListItem[] {
  return runAtOnce(sortRowsSliced(rows, sort, locale));
}

/** `sortRows` in steps (see slices.ts). */
export function* sortRowsSliced(
  rows: readonly MessageListItem[],
  sort: ListSort,
  locale = 'fr',
): Sliced<MessageListItem[]> {
  const out = yield* sortSliced(rows, comparator(sort.field, listCollator(locale)));
  if (sort.direction === 'desc') out.reverse();
  // Pinned rows first, and with flagDue the rows without a due date after
  // the others: a stable split in four ranks.
  const ranks: MessageListItem[][] = [[], [], [], []];
  for (let i = 0; i < out.length; i += 1) {
    const r = out[i]!;
    ranks[(r.pinned ? 0 : 2) + (sort.field === 'flagDue' && !r.flagDue ? 1 : 0)]!.push(r);
    if (i % SLICE_ITEMS === SLICE_ITEMS - 1) yield;
  }
  return ranks[0]!.length + ranks[1]!.length + ranks[3]!.length === 0 ? out : ranks.flat();
}
