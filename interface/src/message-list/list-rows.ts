// The rows a list shows, made from its messages in steps (see slices.ts):
// built into rows, sorted, narrowed by the quick filter, tag, category and
// focus tab, and counted for the filter bar.

import {
  categoryGroups,
  effectiveFilter,
  filterRowsSliced,
  listTalliesSliced,
  type FilterContext,
  type ListTallies,
  type Narrowing,
  type QuickFilter,
} from './filters.ts';
import { buildRowsSliced, type MessageListItem, type RowCache, type RowContext } from './rows.ts';
import { filterSliced, type Sliced } from './slices.ts';
import { sortRowsSliced, type ListSort } from './sorting.ts';
import type { MessageSummary } from './summary.ts';

export interface ListRowsInput {
  messages: readonly MessageSummary[];
  /** Rows taken out while an operation runs. */
  hidden: ReadonlySet<string>;
  ctx: RowContext;
  cache: RowCache;
  sort: ListSort;
  locale: string;
  fctx: FilterContext;
  narrowing: Narrowing;
  /** The inbox split by sender category, with no category chosen: rows in category groups. */
  grouped: boolean;
}

export interface ListRows {
  /** How many messages the rows were made from. */
  visible: number;
  /** Every row, sorted, before any narrowing. */
  rows: MessageListItem[];
  /** The quick filter in force (one that no longer applies falls back). */
  filter: QuickFilter;
  filtered: MessageListItem[];
  tallies: ListTallies;
}

export function* listRowsSliced(input: ListRowsInput): Sliced<ListRows> {
  const { hidden, fctx } = input;
  const visible = hidden.size
    ? yield* filterSliced(input.messages, (m) => !hidden.has(m.id))
    : input.messages;
  const built = yield* buildRowsSliced(visible, input.ctx, input.cache);
  const rows = yield* sortRowsSliced(built, input.sort, input.locale);
  const filter = effectiveFilter(input.narrowing.filter, rows, fctx);
  let filtered = yield* filterRowsSliced(rows, { ...input.narrowing, filter }, fctx);
  if (input.grouped) filtered = categoryGroups(filtered).flatMap((g) => g.rows);
  const tallies = yield* listTalliesSliced(rows, fctx);
  return { visible: visible.length, rows, filter, filtered, tallies };
}
