import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { NewMailNotice } from '../settings/notifications.ts';
import { createNewMailCollector } from './new-mail.ts';

const added = (subject: string, seen = false) => ({
  type: 'message-added',
  message: { subject, seen, from: { name: 'Dr Lemoine', address: 'lemoine@example.org' } },
});

test('new unread messages of an inbox are batched per account into one notice', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const shown: NewMailNotice[] = [];
  let notifications: Record<string, unknown> = {
    enabled: true,
    showPreview: true,
    playSound: false,
  };
  const collector = createNewMailCollector({
    show: (notice) => void shown.push(notice),
    settings: async () => ({ notifications, vips: [] }),
    accountName: (id) => (id === 'a1' ? 'Cabinet' : id),
  });
  const settle = async (ms: number) => {
    t.mock.timers.tick(ms);
    for (let i = 0; i < 5; i += 1) await Promise.resolve();
  };
  collector.add('a1', added('Résultats'));
  collector.add('a1', added('Déjà lu', true));
  collector.add('a1', { type: 'messages-changed' });
  await settle(1499);
  assert.equal(shown.length, 0, 'the batch waits 1,500 ms');
  await settle(1);
  assert.deepEqual(shown, [
    {
      folderId: 'a1|INBOX',
      folderName: 'Cabinet',
      count: 1,
      preview: { from: 'Dr Lemoine', subject: 'Résultats' },
      silent: true,
    },
  ]);
  collector.add('a1', added('Un'));
  collector.add('a1', added('Deux'));
  collector.add('a2', added('Trois'));
  await settle(1500);
  assert.deepEqual(
    shown.slice(1).map((n) => [n.folderId, n.count, n.preview ?? null]),
    [
      ['a1|INBOX', 2, null],
      ['a2|INBOX', 1, { from: 'Dr Lemoine', subject: 'Trois' }],
    ],
  );
  notifications = { enabled: true, pausedUntil: new Date(Date.now() + 3_600_000).toISOString() };
  collector.add('a1', added('Pendant la pause'));
  await settle(1500);
  assert.equal(shown.length, 3, 'nothing while paused');
});

test('a message of a muted conversation is marked read and left out of the notice', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const shown: NewMailNotice[] = [];
  const read: string[] = [];
  const collector = createNewMailCollector({
    show: (notice) => void shown.push(notice),
    settings: async () => ({
      notifications: { enabled: true, showPreview: true },
      vips: [],
      muted: ['<fil@cabinet>'],
    }),
    accountName: (id) => id,
    markRead: async (accountId, id) => void read.push(`${accountId}/${id}`),
  });
  const message = (id: string, subject: string, thread: Record<string, unknown>) => ({
    type: 'message-added',
    message: { id, subject, seen: false, from: 'x@example.org', ...thread },
  });
  collector.add('a1', message('m1', 'Re: fil', { inReplyTo: '<fil@cabinet>' }));
  collector.add('a1', message('m2', 'Re: Re: fil', { references: '<autre@x> <fil@cabinet>' }));
  collector.add('a1', message('m3', 'Nouveau', { messageId: '<neuf@x>' }));
  t.mock.timers.tick(1500);
  for (let i = 0; i < 5; i += 1) await Promise.resolve();
  assert.deepEqual(read, ['a1/m1', 'a1/m2']);
  assert.deepEqual(
    shown.map((n) => [n.count, n.preview?.subject]),
    [[1, 'Nouveau']],
  );
  collector.add('a1', message('m4', 'Re: fil', { inReplyTo: '<fil@cabinet>' }));
  t.mock.timers.tick(1500);
  for (let i = 0; i < 5; i += 1) await Promise.resolve();
  assert.equal(shown.length, 1, 'a batch of muted messages only raises no notice');
});
