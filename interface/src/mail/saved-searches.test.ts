import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  ageStart,
  dateWindow,
  latestOnly,
  mergeSearchAnswers,
  normalizeSavedSearches,
  removeSavedSearch,
  saveSearch,
  searchFolderRequests,
  searchLocally,
  togglePinned,
  type LocalSummary,
  type SavedSearch,
} from './saved-searches.ts';

const NOW = new Date(2026, 2, 31, 15, 0); // 31 March 2026, local time

test('saving: replace by name without case, refuse the 101st, nothing for empty input', () => {
  const list: SavedSearch[] = Array.from({ length: 100 }, (_v, i) => ({
    id: `search_${i}`,
    name: `Recherche ${i}`,
    criteria: { from: `p${i}@x.fr` },
    createdAt: '2026-01-01T00:00:00.000Z',
    ...(i === 3 ? { pinned: true as const } : {}),
  }));
  assert.deepEqual(
    saveSearch(
      list,
      { name: 'Nouvelle', criteria: { flagged: true } },
      { id: 'search_new', now: NOW },
    ),
    { status: 'refused' },
  );
  const replaced = saveSearch(
    list,
    { name: '  recherche 3 ', criteria: { flagged: true } },
    { id: 'search_new', now: NOW },
  );
  assert.equal(replaced.status, 'saved');
  if (replaced.status !== 'saved') return;
  assert.equal(replaced.list.length, 100);
  assert.deepEqual(replaced.list[3], {
    id: 'search_3',
    name: 'recherche 3',
    criteria: { flagged: true },
    createdAt: NOW.toISOString(),
    pinned: true,
  });
  assert.deepEqual(
    saveSearch(list, { name: ' ', criteria: { flagged: true } }, { id: 'x', now: NOW }),
    { status: 'nothing' },
  );
  assert.deepEqual(
    saveSearch([], { name: 'x', criteria: { mutedMessageIds: ['<a@b>'] } }, { id: 'x', now: NOW }),
    { status: 'nothing' },
  );
  const pinned = togglePinned(list, 'search_5');
  assert.equal(pinned[5]!.pinned, true);
  assert.deepEqual(
    searchFolderRequests(pinned).map((s) => s.id),
    ['search_3', 'search_5'],
  );
  assert.equal(removeSavedSearch(list, 'search_0').length, 99);
});

test('reading the stored list keeps the first valid, distinct entries', () => {
  const stored = [
    {
      id: 'search_a',
      name: 'A',
      criteria: { from: 'a' },
      createdAt: '2026-01-01T00:00:00Z',
      pinned: true,
    },
    { id: 'search_b', name: ' a ', criteria: { from: 'b' }, createdAt: '2026-01-01T00:00:00Z' },
    { id: 'search_c', name: 'C', criteria: {}, createdAt: '2026-01-01T00:00:00Z' },
    { id: 'other', name: 'D', criteria: { from: 'd' }, createdAt: '2026-01-01T00:00:00Z' },
    { id: 'search_e', name: 'E', criteria: { from: 'e' }, createdAt: 'yesterday' },
    {
      id: 'search_f',
      name: 'F'.repeat(65),
      criteria: { from: 'f' },
      createdAt: '2026-01-01T00:00:00Z',
    },
    {
      id: 'search_g',
      name: 'G',
      criteria: { from: 'g', junk: 1 },
      createdAt: '2026-01-01T00:00:00Z',
      pinned: 'yes',
    },
  ];
  assert.deepEqual(normalizeSavedSearches(stored), [
    {
      id: 'search_a',
      name: 'A',
      criteria: { from: 'a' },
      createdAt: '2026-01-01T00:00:00Z',
      pinned: true,
    },
    { id: 'search_g', name: 'G', criteria: { from: 'g' }, createdAt: '2026-01-01T00:00:00Z' },
  ]);
});

test('relative ages and periods', () => {
  const start = new Date(ageStart('1m', NOW)!);
  assert.deepEqual([start.getMonth(), start.getDate()], [1, 28]);
  assert.equal(new Date(ageStart('2w', NOW)!).getDate(), 17);
  assert.equal(new Date(ageStart('1y', new Date(2028, 1, 29))!).getDate(), 28);
  const week = dateWindow({ receivedWithin: 'this week' }, NOW)!;
  assert.deepEqual([new Date(week.from).getDate(), new Date(week.to).getDate()], [30, 6]);
  const narrowed = dateWindow(
    { receivedWithin: 'this month', dateFrom: '2026-03-10', newerThan: '5d' },
    NOW,
  )!;
  assert.equal(new Date(narrowed.from).getDate(), 26);
  assert.equal(dateWindow({ newerThan: '0d' }, NOW), null);
});

test('unified search: one account failing still shows the others', () => {
  const merged = mergeSearchAnswers([
    { accountId: 'a/1', results: [{ id: 'm1', date: '2026-03-01T00:00:00Z' }] },
    { accountId: 'b', error: 'Compte indisponible' },
    { accountId: 'c', results: [{ id: 'm2', date: '2026-03-02T00:00:00Z' }] },
  ]);
  assert.equal(merged.error, null);
  assert.deepEqual(
    merged.results.map((r) => r.unifiedId),
    ['c|m2', 'a%2F1|m1'],
  );
  assert.deepEqual(mergeSearchAnswers([{ accountId: 'b', error: 'Compte indisponible' }]), {
    results: [],
    error: 'Compte indisponible',
  });
  const many = mergeSearchAnswers([
    {
      accountId: 'a',
      results: Array.from({ length: 300 }, (_v, i) => ({
        id: `m${i}`,
        date: new Date(i * 1000).toISOString(),
      })),
    },
  ]);
  assert.equal(many.results.length, 250);
  assert.equal(many.results[0]!.id, 'm299');
  const tickets = latestOnly();
  const first = tickets.next();
  const second = tickets.next();
  assert.deepEqual([tickets.isCurrent(first), tickets.isCurrent(second)], [false, true]);
});

test('local search over loaded messages', () => {
  const base: LocalSummary = {
    id: '1',
    folder: 'INBOX',
    from: 'Dr Léa <lea@chu.example>',
    to: ['me@x.fr'],
    subject: 'Bilan sanguin',
    date: new Date(2026, 2, 30, 9).toISOString(),
    hasAttachments: true,
    size: 20_000,
    seen: false,
    flagged: true,
    answered: false,
    priority: 'high',
    tags: ['$label1'],
    messageId: '<1@x>',
  };
  const other: LocalSummary = {
    ...base,
    id: '2',
    from: 'news@shop.example',
    subject: 'Promo',
    date: new Date(2026, 0, 5).toISOString(),
    hasAttachments: false,
    seen: true,
    flagged: false,
    priority: undefined,
    tags: [],
    messageId: '<2@x>',
    inReplyTo: '<muted@x>',
  };
  const cases: [Parameters<typeof searchLocally>[1], string[]][] = [
    [{ text: 'bilan' }, ['1']],
    [{ text: 'chu.example' }, ['1']],
    [{ from: 'SHOP' }, ['2']],
    [{ hasAttachments: false }, ['2']],
    [{ unseenOnly: true, flagged: true }, ['1']],
    [{ receivedWithin: 'this week' }, ['1']],
    [{ newerThan: '1m' }, ['1']],
    [{ largerThan: 19_999, smallerThan: 20_001 }, ['1', '2']],
    [{ priority: 'normal' }, ['2']],
    [{ excludePriority: ['high'] }, ['2']],
    [{ tag: '$LABEL1' }, ['1']],
    [{ tagged: false }, ['2']],
    [{ muted: true, mutedMessageIds: ['<muted@x>'] }, ['2']],
    [{ body: 'x' }, []],
    [{ cc: 'x' }, []],
    [{ filename: 'pdf' }, []],
    [{ excludeText: ['promo'] }, ['1']],
    [{ anyOf: [[{ from: 'lea' }, { subject: 'promo' }]] }, ['1', '2']],
    [{ anyOf: [[{ from: 'lea' }], [{ subject: 'promo' }]] }, []],
  ];
  for (const [criteria, ids] of cases) {
    assert.deepEqual(
      searchLocally([base, other], criteria, NOW).map((m) => m.id),
      ids,
      JSON.stringify(criteria),
    );
  }
});

test('saved-list changes run one at a time and a failed write changes nothing', async () => {
  const { savedSearchUpdater, searchMessagesParams, criteriaFromAssistant } =
    await import('./saved-searches.ts');
  let stored: unknown = [];
  let failNext = false;
  const updater = savedSearchUpdater({
    read: async () => stored,
    write: async (list) => {
      await new Promise((r) => setTimeout(r, 5));
      if (failNext) {
        failNext = false;
        throw new Error('disque');
      }
      stored = list;
    },
  });
  const results = await Promise.all([
    updater.save({ name: 'Un', criteria: { flagged: true } }, { id: 'search_1', now: NOW }),
    updater.save({ name: 'Deux', criteria: { from: 'a' } }, { id: 'search_2', now: NOW }),
    updater.togglePin('search_1'),
  ]);
  assert.deepEqual(results, ['saved', 'saved', 'saved']);
  assert.deepEqual(
    (stored as SavedSearch[]).map((s) => [s.id, s.pinned ?? false]),
    [
      ['search_1', true],
      ['search_2', false],
    ],
  );
  failNext = true;
  assert.equal(await updater.remove('search_1'), 'error');
  assert.equal((stored as SavedSearch[]).length, 2);
  assert.equal(await updater.save({ name: '', criteria: {} }, { id: 'x', now: NOW }), 'nothing');
  assert.deepEqual(searchMessagesParams('acc', { pinned: true }, ['<m@x>'], ['<p@x>']), {
    accountId: 'acc',
    criteria: { pinned: true, pinnedMessageIds: ['<p@x>'] },
    limit: 250,
  });
  assert.deepEqual(
    criteriaFromAssistant({
      text: 'bilan',
      since: '2026-03-01T10:00:00Z',
      before: null,
      unreadOnly: true,
      hasAttachments: false,
    }),
    {
      text: 'bilan',
      dateFrom: '2026-03-01',
      unseenOnly: true,
    },
  );
});
