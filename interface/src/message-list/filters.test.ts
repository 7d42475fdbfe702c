import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  dateGroups,
  dueBucket,
  effectiveFilter,
  filterRows,
  listTalliesSliced,
  shownRows,
  type FilterContext,
  type Narrowing,
} from './filters.ts';
import { buildRows } from './rows.ts';
import { runAtOnce } from './slices.ts';
import { rowContext } from './scripted-agent.ts';
import type { MessageSummary } from './summary.ts';

// Sunday 8 March 2026, 15:00 local time; with weeks starting on Monday it is the last day.
const sunday = new Date(2026, 2, 8, 15, 0);
const local = (y: number, mo: number, d: number, h = 9) => new Date(y, mo - 1, d, h).toISOString();

function ctx(extra: Partial<FilterContext> = {}): FilterContext {
  return {
    now: sunday,
    weekStart: 1,
    selectedId: null,
    screenerApplies: false,
    junkApplies: false,
    contactsAvailable: true,
    ...extra,
  };
}
const narrowing = (filter: string, extra: Partial<Narrowing> = {}): Narrowing => ({
  filter,
  tagFilter: null,
  category: null,
  focus: null,
  ...extra,
});
const m = (id: string, extra: Partial<MessageSummary>): MessageSummary => ({
  id,
  date: local(2026, 3, 8),
  seen: true,
  ...extra,
});

test('due filters around the end of the week', () => {
  const messages = [
    m('today', { flagged: true, flagDue: '2026-03-08' }),
    m('tomorrow', { flagged: true, flagDue: '2026-03-09' }),
    m('overdue', { flagged: true, flagDue: '2026-03-01' }),
    m('started', { flagged: true, flagDue: '2026-03-20', flagStart: '2026-03-07' }),
    m('future', { flagged: true, flagDue: '2026-03-20', flagStart: '2026-03-15' }),
  ];
  const rows = buildRows(messages, rowContext());
  const ids = (filter: string, c = ctx()) =>
    filterRows(rows, narrowing(filter), c).map((r) => r.id);
  assert.deepEqual(
    ids('flagDueThisWeek'),
    ['today'],
    'Sunday is the last day: tomorrow is next week',
  );
  assert.deepEqual(ids('flagDueThisWeek', ctx({ weekStart: 0 })), ['today', 'tomorrow']);
  assert.deepEqual(ids('flagDueToday'), ['today']);
  assert.deepEqual(ids('flagOverdue'), ['overdue']);
  assert.deepEqual(ids('flagStarted'), ['today', 'started']);
});

test('the open row stays under a filter it does not match', () => {
  const rows = buildRows([m('read', {}), m('unread', { seen: false })], rowContext());
  const kept = filterRows(rows, narrowing('unread'), ctx({ selectedId: 'read' }));
  assert.deepEqual(
    kept.map((r) => r.id),
    ['read', 'unread'],
  );
});

test('conditional filters fall back to all when they cannot apply', () => {
  const rows = buildRows([m('a', { inboxFocus: 'focused' })], rowContext());
  const cases: [string, Partial<FilterContext>, string][] = [
    ['focused', {}, 'focused'],
    ['other', {}, 'all'],
    ['flagOverdue', {}, 'all'],
    ['screener', {}, 'all'],
    ['screener', { screenerApplies: true }, 'screener'],
    ['junk', {}, 'all'],
    ['notJunk', { junkApplies: true }, 'notJunk'],
    ['contacts', { contactsAvailable: false }, 'all'],
    ['bogus', {}, 'all'],
  ];
  for (const [filter, extra, expected] of cases)
    assert.equal(effectiveFilter(filter, rows, ctx(extra)), expected, filter);
});

test('date and size filters', () => {
  const rows = buildRows(
    [
      m('now', { date: local(2026, 3, 8, 14), size: 2_000_000 }),
      m('yesterday', { date: local(2026, 3, 7) }),
      m('lastweek', { date: local(2026, 3, 2) }),
      m('weekbefore', { date: local(2026, 2, 27) }),
      m('lastyear', { date: local(2025, 3, 9) }),
      m('older', { date: local(2025, 3, 7) }),
    ],
    rowContext(),
  );
  const ids = (filter: string) => filterRows(rows, narrowing(filter), ctx()).map((r) => r.id);
  assert.deepEqual(ids('today'), ['now']);
  assert.deepEqual(ids('yesterday'), ['yesterday']);
  assert.deepEqual(ids('thisWeek'), ['now', 'yesterday', 'lastweek']);
  assert.deepEqual(ids('lastWeek'), ['weekbefore']);
  assert.deepEqual(ids('last12Months'), ['now', 'yesterday', 'lastweek', 'weekbefore', 'lastyear']);
  assert.deepEqual(ids('olderThanYear'), ['older']);
  assert.deepEqual(ids('lastMonth'), ['weekbefore']);
  assert.deepEqual(ids('large'), ['now']);
});

test('screened rows appear only under the screener filter', () => {
  const rows = buildRows(
    [m('known', { from: 'ami@x.fr' }), m('new', { from: 'nouveau@x.fr' })],
    rowContext({ screenerDecisions: { 'ami@x.fr': 'imbox' } }),
  );
  const c = ctx({ screenerApplies: true });
  assert.deepEqual(
    filterRows(rows, narrowing('all'), c).map((r) => r.id),
    ['known'],
  );
  assert.deepEqual(
    filterRows(rows, narrowing('screener'), c).map((r) => r.id),
    ['new'],
  );
});

test('200 rows are shown, or down to the open row', () => {
  const rows = buildRows(
    Array.from({ length: 450 }, (_, i) => m(`r${i}`, {})),
    rowContext(),
  );
  assert.equal(shownRows(rows, 200, null).moreCount, 250);
  const down = shownRows(rows, 200, 'r300');
  assert.equal(down.rows.length, 301);
  assert.equal(down.moreCount, 149);
  assert.equal(shownRows(rows, 700, null).moreCount, 0);
});

test('date and due headings', () => {
  const rows = buildRows(
    [
      m('pin', { messageId: '<pin@x>', date: local(2025, 1, 1) }),
      m('t', { date: local(2026, 3, 8) }),
      m('y', { date: local(2026, 3, 7) }),
      m('w', { date: local(2026, 3, 3) }),
      m('feb', { date: local(2026, 2, 10) }),
      m('bad', { date: 'n/a' }),
    ],
    rowContext(),
  );
  const groups = dateGroups(rows, { field: 'date', direction: 'desc' }, sunday, 1);
  assert.deepEqual(
    groups?.map((g) => [g.key, g.rows.length]),
    [
      ['pinned', 1],
      ['today', 1],
      ['yesterday', 1],
      ['lastWeek', 1],
      ['2026-02', 1],
      ['undated', 1],
    ],
  );
  assert.equal(dateGroups(rows, { field: 'size', direction: 'desc' }, sunday, 1), null);
  const buckets: [string | undefined, string][] = [
    ['2026-03-07', 'overdue'],
    ['2026-03-08', 'today'],
    ['2026-03-09', 'tomorrow'],
    ['2026-03-15', 'nextWeek'],
    ['2026-03-16', 'later'],
    [undefined, 'none'],
  ];
  for (const [due, bucket] of buckets) assert.equal(dueBucket(due, sunday, 1), bucket, due);
  assert.equal(dueBucket('2026-03-11', new Date(2026, 2, 9), 1), 'thisWeek');
});

test('menus and tabs count over every row: offered filters, unread per category and focus tab, screener', () => {
  const rows = buildRows(
    [
      m('a', { from: 'ami@x.fr', seen: false, flagged: true, flagDue: '2026-03-08' }),
      m('b', { from: 'promo@shop.fr', seen: false }),
      m('c', { from: 'promo@shop.fr' }),
      m('d', { from: 'nouveau@x.fr', seen: false }),
    ],
    rowContext({
      screenerDecisions: { 'ami@x.fr': 'imbox', 'promo@shop.fr': 'feed' },
      senderCategories: { 'promo@shop.fr': 'promotions' },
    }),
  );
  const tallies = runAtOnce(listTalliesSliced(rows, ctx({ screenerApplies: true })));
  assert.deepEqual(tallies.categoryUnread, { primary: 2, promotions: 1 });
  assert.deepEqual(tallies.focusUnread, { primary: 2, others: 1 });
  assert.equal(tallies.screenerPending, 1);
  // Due today: offered; nothing overdue or completed: not offered.
  assert.ok(tallies.offered.includes('flagDueToday'));
  assert.ok(!tallies.offered.includes('flagOverdue'));
  assert.ok(!tallies.offered.includes('flagComplete'));
  assert.ok(tallies.offered.includes('screener'));
});
