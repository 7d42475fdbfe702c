import assert from 'node:assert/strict';
import { test } from 'node:test';
import { buildRows } from './rows.ts';
import { rowContext } from './scripted-agent.ts';
import { normalizeSort, sortRows, type ListSort } from './sorting.ts';
import type { MessageSummary } from './summary.ts';

const m = (id: string, day: number, extra: Partial<MessageSummary> = {}): MessageSummary => ({
  id,
  date: `2026-03-${String(day).padStart(2, '0')}T10:00:00Z`,
  from: `${id} <${id}@x.fr>`,
  seen: true,
  ...extra,
});

const order = (messages: MessageSummary[], sort: ListSort) =>
  sortRows(buildRows(messages, rowContext()), sort).map((r) => r.id);

test('flagDue: rows without a due date last in both directions, pinned rows first', () => {
  const messages = [
    m('none', 5),
    m('late', 1, { flagged: true, flagDue: '2026-04-01' }),
    m('soon', 2, { flagged: true, flagDue: '2026-03-10' }),
    m('pin', 3, { messageId: '<pin@x>' }),
  ];
  assert.deepEqual(order(messages, { field: 'flagDue', direction: 'asc' }), [
    'pin',
    'soon',
    'late',
    'none',
  ]);
  assert.deepEqual(order(messages, { field: 'flagDue', direction: 'desc' }), [
    'pin',
    'late',
    'soon',
    'none',
  ]);
});

test('each field orders as the user expects', () => {
  type Case = [ListSort['field'], MessageSummary[], string[]];
  const cases: Case[] = [
    ['date', [m('a', 1), m('b', 3), m('c', 2)], ['b', 'c', 'a']],
    ['size', [m('a', 1, { size: 5 }), m('b', 2), m('c', 3, { size: 9 })], ['c', 'a', 'b']],
    [
      'priority',
      [m('a', 1, { priority: 'low' }), m('b', 2, { priority: 'high' }), m('c', 3)],
      ['b', 'c', 'a'],
    ],
    [
      'unread',
      [m('a', 1, { seen: false }), m('b', 2), m('c', 3, { seen: false })],
      ['c', 'a', 'b'],
    ],
    [
      'tags',
      [
        m('a', 1, { tags: ['$label5'] }),
        m('b', 2, { tags: ['$label1'] }),
        m('c', 3),
        m('d', 4, { tags: ['urgent'] }),
      ],
      ['b', 'a', 'd', 'c'],
    ],
    [
      'status',
      [m('a', 1, { forwarded: true }), m('b', 2, { answered: true }), m('c', 3)],
      ['b', 'a', 'c'],
    ],
    [
      'subject',
      [m('a', 1, { subject: 'Re: Zèbre' }), m('b', 2, { subject: 'abeille' })],
      ['a', 'b'],
    ],
    ['sender', [m('émile', 1), m('zoé', 2), m('alain', 3)], ['zoé', 'émile', 'alain']],
  ];
  for (const [field, messages, expected] of cases)
    assert.deepEqual(order(messages, { field, direction: 'desc' }), expected, field);
});

test('a stored sort falls back member by member', () => {
  assert.deepEqual(normalizeSort({ field: 'size', direction: 'sideways' }), {
    field: 'size',
    direction: 'desc',
  });
  assert.deepEqual(normalizeSort({ field: 'colour', direction: 'asc' }), {
    field: 'date',
    direction: 'asc',
  });
  assert.deepEqual(normalizeSort('nonsense'), { field: 'date', direction: 'desc' });
});
