import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  conversationIds,
  customFlagDates,
  flagDueDay,
  flagReminderAt,
  PINNED_FULL,
  screenerDecide,
  sweepTargets,
  toggleMuted,
  togglePinned,
} from './organise.ts';

const conversation = [
  { id: '1', messageId: '<a@x>', references: [] },
  { id: '2', messageId: '<b@x>', inReplyTo: '<a@x>', references: '<root@x> <a@x>' },
  { id: '3', messageId: 'not-an-id' },
];

test('a conversation is pinned by its Message-IDs and muted with the messages it answers', () => {
  assert.deepEqual(conversationIds(conversation, false), ['<a@x>', '<b@x>']);
  assert.deepEqual(conversationIds(conversation, true), ['<a@x>', '<b@x>', '<root@x>']);
});

test('pin and mute toggle on the whole conversation', () => {
  const cases = [
    // [list, ids, expected list, on]
    [[], ['<a@x>', '<b@x>'], ['<a@x>', '<b@x>'], true],
    [['<z@x>', '<a@x>'], ['<a@x>', '<b@x>'], ['<z@x>', '<a@x>', '<b@x>'], true],
    [['<a@x>', '<z@x>', '<b@x>'], ['<a@x>', '<b@x>'], ['<z@x>'], false],
  ] as const;
  for (const [list, ids, expected, on] of cases) {
    assert.deepEqual(togglePinned(list, ids), { list: expected, on });
    assert.deepEqual(toggleMuted(list, ids), { list: expected, on });
  }
  assert.throws(() => togglePinned([], []), /Message-ID/);
});

test('the pinned list refuses a 201st id; the muted list keeps the newest 5,000', () => {
  const many = Array.from({ length: 200 }, (_, i) => `<p${i}@x>`);
  assert.throws(() => togglePinned(many, ['<new@x>']), { message: PINNED_FULL });
  const muted = Array.from({ length: 5000 }, (_, i) => `<m${i}@x>`);
  const next = toggleMuted(muted, ['<new@x>']);
  assert.equal(next.list.length, 5000);
  assert.equal(next.list[0], '<m1@x>');
  assert.equal(next.list.at(-1), '<new@x>');
});

test('follow-up presets fall on local days; this week is the last work day, or today once past', () => {
  // Wednesday 10 June 2026, then Saturday 13 June.
  const wednesday = new Date(2026, 5, 10, 9);
  const saturday = new Date(2026, 5, 13, 9);
  const cases = [
    ['today', wednesday, {}, '2026-06-10'],
    ['tomorrow', wednesday, {}, '2026-06-11'],
    ['thisWeek', wednesday, {}, '2026-06-12'],
    ['nextWeek', wednesday, {}, '2026-06-19'],
    ['thisWeek', saturday, {}, '2026-06-13'],
    ['nextWeek', saturday, {}, '2026-06-20'],
    ['thisWeek', wednesday, { workDays: [1, 2, 3, 4] }, '2026-06-11'],
    ['thisWeek', wednesday, { workDays: [0, 1, 2], weekStart: 0 }, '2026-06-10'],
  ] as const;
  for (const [preset, now, calendar, day] of cases)
    assert.equal(flagDueDay(preset, now, calendar), day, `${preset} ${now.toDateString()}`);
});

test('a reminder is the due day at the configured minutes after midnight, only when still ahead', () => {
  const now = new Date(2026, 5, 10, 9);
  assert.equal(flagReminderAt('2026-06-11', 8 * 60, now), new Date(2026, 5, 11, 8).toISOString());
  assert.equal(flagReminderAt('2026-06-10', 8 * 60, now), null);
  assert.equal(flagReminderAt('2026-06-11', undefined, now), null);
  assert.equal(flagReminderAt('2026-06-11', 1440, now), null);
});

test('a custom due date: a start after the due day moves the due day; a bad day is refused', () => {
  const now = new Date(2026, 5, 10, 9);
  assert.deepEqual(customFlagDates({ due: '2026-06-12', start: '', reminder: '' }, now), {
    flagDue: '2026-06-12',
  });
  assert.deepEqual(
    customFlagDates({ due: '2026-06-12', start: '2026-06-15', reminder: '07:30' }, now),
    {
      flagDue: '2026-06-15',
      flagStart: '2026-06-15',
      flagReminder: new Date(2026, 5, 15, 7, 30).toISOString(),
    },
  );
  assert.equal(customFlagDates({ due: '12/06/2026', start: '', reminder: '' }, now), null);
});

test('the screener files a feed under newsletters and a paper trail under transactions', () => {
  const feed = screenerDecide({}, {}, 'Lettre <Info@Reseau.example>', 'feed');
  assert.deepEqual(feed, {
    decisions: { 'info@reseau.example': 'feed' },
    categories: { 'info@reseau.example': 'newsletters' },
  });
  assert.equal(screenerDecide({}, {}, 'a@b.example', 'imbox').categories, null);
  assert.equal(
    screenerDecide({}, {}, 'a@b.example', 'paperTrail').categories?.['a@b.example'],
    'transactions',
  );
  assert.throws(() => screenerDecide({}, {}, 'a@b.example', 'elsewhere'), /Destination inconnue/);
});

test('a sweep takes the sender’s messages of the same folder and account only', () => {
  const at = (accountId: string, messageId: string, from: string, folder = 'INBOX') => ({
    place: { accountId, messageId },
    summary: { id: messageId, from, folder },
  });
  const listed = [
    at('a1', '1', 'Lettre <info@reseau.example>'),
    at('a1', '2', 'INFO@reseau.example'),
    at('a1', '3', 'info@reseau.example', 'Archives'),
    at('a2', '4', 'info@reseau.example'),
    at('a1', '5', 'autre@reseau.example'),
  ];
  const open = {
    place: { accountId: 'a1', messageId: '1' },
    folder: 'INBOX',
    from: 'info@reseau.example',
  };
  assert.deepEqual(
    sweepTargets(listed, open).map((m) => m.place.messageId),
    ['1', '2'],
  );
  assert.deepEqual(sweepTargets(listed, { ...open, from: 'Sans adresse' }), []);
});
