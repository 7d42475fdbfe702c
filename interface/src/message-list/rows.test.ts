import assert from 'node:assert/strict';
import { test } from 'node:test';
import { buildRows, RowCache } from './rows.ts';
import { rowContext } from './scripted-agent.ts';
import type { MessageSummary } from './summary.ts';

const base = (extra: Partial<MessageSummary>): MessageSummary => ({
  id: 'a',
  folder: 'INBOX',
  from: 'Inconnu <x@y.fr>',
  date: '2026-03-02T10:00:00.000Z',
  seen: true,
  ...extra,
});

test('marks of a single message row', () => {
  type Case = [string, Partial<MessageSummary>, Record<string, unknown>];
  const cases: Case[] = [
    ['only me in To', { to: 'Moi <MOI@cabinet.fr>' }, { toMe: true, onlyMe: true, ccMe: false }],
    ['me with a Cc', { to: 'moi@cabinet.fr', cc: 'b@x.fr' }, { toMe: true, onlyMe: false }],
    [
      'alias in Cc',
      { to: 'a@x.fr, "Roy, Anne" <r@x.fr>', cc: 'alias@cabinet.fr' },
      { toMe: false, ccMe: true },
    ],
    [
      'sent by me',
      { from: 'Moi <moi@cabinet.fr>', folder: 'Sent', to: 'a@x.fr' },
      { fromMe: true, recipients: 'a@x.fr' },
    ],
    ['VIP and contact', { from: 'Chef <Chef@Hopital.fr>' }, { vip: true, fromContact: false }],
    ['contact', { from: 'ami@x.fr' }, { fromContact: true }],
    ['muted by References', { references: '<z@x> <muted@x>' }, { muted: true }],
    ['pinned', { messageId: '<pin@x>' }, { pinned: true }],
    ['normal priority hidden', { priority: 'normal' }, { priority: undefined }],
    [
      'start kept when before due',
      { flagged: true, flagDue: '2026-03-10', flagStart: '2026-03-05' },
      { flagDue: '2026-03-10', flagStart: '2026-03-05' },
    ],
    [
      'start dropped when after due',
      { flagged: true, flagDue: '2026-03-10', flagStart: '2026-03-12' },
      { flagDue: '2026-03-10', flagStart: undefined },
    ],
    ['due ignored when not flagged', { flagDue: '2026-03-10' }, { flagDue: undefined }],
    [
      'complete only when not flagged',
      { flagged: true, flagComplete: true },
      { flagComplete: false },
    ],
    [
      'known tags, labels first',
      { tags: ['urgent', '$label2', 'inconnu'] },
      { tags: ['$label2', 'urgent'] },
    ],
    ['unread', { seen: false }, { unread: true }],
  ];
  for (const [name, fields, expected] of cases) {
    const [row] = buildRows([base(fields)], rowContext());
    for (const [key, value] of Object.entries(expected))
      assert.deepEqual((row as unknown as Record<string, unknown>)[key], value, `${name}: ${key}`);
  }
});

test('awaiting reply: sent by me and no listed message refers to it', () => {
  const mine = base({ id: 'mine', from: 'moi@cabinet.fr', messageId: '<q@x>', folder: 'Sent' });
  const other = base({ id: 'mine2', from: 'moi@cabinet.fr', messageId: '<q2@x>', folder: 'Sent' });
  const answer = base({ id: 'ans', inReplyTo: '<q@x>' });
  const rows = buildRows([mine, other, answer], rowContext());
  assert.deepEqual(
    rows.map((r) => r.awaitingReply),
    [false, true, false],
  );
});

test('a conversation row takes the newest message and sums its members', () => {
  const messages = [
    base({
      id: 'n',
      date: '2026-03-03T10:00:00Z',
      from: 'Dernier <d@x.fr>',
      subject: 'Re: Bilan',
      size: 10,
      snippet: 'fin',
      inboxFocus: 'other',
      priority: 'low',
    }),
    base({
      id: 'o',
      date: '2026-03-01T10:00:00Z',
      subject: 'Bilan',
      seen: false,
      size: 5,
      flagged: true,
      flagDue: '2026-03-09',
      priority: 'high',
      tags: ['$label3'],
      inboxFocus: 'focused',
    }),
    base({
      id: 'p',
      date: '2026-03-02T10:00:00Z',
      subject: 'RE: bilan',
      flagged: true,
      flagDue: '2026-03-08',
      flagStart: '2026-03-01',
      tags: ['$label1'],
    }),
  ];
  const [row] = buildRows(messages, rowContext({ groupThreads: true }));
  assert.ok(row);
  assert.equal(row.kind, 'thread');
  assert.equal(row.id, 'o');
  assert.equal(row.subject, 'Bilan');
  assert.equal(row.from, 'Dernier <d@x.fr>');
  assert.equal(row.snippet, 'fin');
  assert.equal(row.date, '2026-03-03T10:00:00Z');
  assert.equal(row.unread, true);
  assert.equal(row.size, 15);
  assert.equal(row.flagDue, '2026-03-08');
  assert.equal(row.flagStart, '2026-03-01');
  assert.equal(row.priority, 'high');
  assert.equal(row.inboxFocus, 'focused');
  assert.deepEqual(row.tags, ['$label3', '$label1']);
  assert.deepEqual(row.messageIds, ['o', 'p', 'n']);
  assert.equal(row.count, 3);
});

test('completed flags of a conversation: the latest completion date when none is flagged', () => {
  const messages = [
    base({ id: 'a', subject: 'x', flagComplete: true, flagCompleteDate: '2026-02-01' }),
    base({
      id: 'b',
      subject: 'x',
      date: '2026-03-03T00:00:00Z',
      flagComplete: true,
      flagCompleteDate: '2026-02-05',
    }),
  ];
  const [row] = buildRows(messages, rowContext({ groupThreads: true }));
  assert.equal(row?.flagComplete, true);
  assert.equal(row?.flagCompleteDate, '2026-02-05');
});

test('cached rows are reused while message and context are unchanged; a full cache empties', () => {
  const cache = new RowCache(3);
  const ctx = rowContext();
  const list = [base({ id: 'a' }), base({ id: 'b' }), base({ id: 'c' })];
  const first = buildRows(list, ctx, cache);
  const again = buildRows(
    list.map((m) => ({ ...m })),
    ctx,
    cache,
  );
  assert.equal(again[0], first[0], 'an equal copy reuses the row');
  assert.equal(cache.built, 3);
  const changed = buildRows([{ ...list[0]!, seen: false }, list[1]!, list[2]!], ctx, cache);
  assert.notEqual(changed[0], first[0]);
  assert.equal(cache.built, 4);
  buildRows(list, rowContext(), cache);
  assert.equal(cache.built, 7, 'a new context rebuilds every row');
  buildRows([base({ id: 'd' })], ctx, cache);
  assert.equal(cache.messages.size, 1, 'a new key on a full cache empties it');
});
