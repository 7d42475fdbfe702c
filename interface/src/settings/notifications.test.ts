import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createNewMailNotifier, isPaused, newMailNotice, pauseUntil } from './notifications.ts';

test('pausing: one or two hours, or until 08:00 tomorrow local time', () => {
  const now = new Date(2026, 4, 12, 22, 30);
  assert.equal(Date.parse(pauseUntil('oneHour', now)) - now.getTime(), 3_600_000);
  assert.equal(Date.parse(pauseUntil('twoHours', now)) - now.getTime(), 7_200_000);
  const tomorrow = new Date(pauseUntil('tomorrow', now));
  assert.deepEqual([tomorrow.getDate(), tomorrow.getHours(), tomorrow.getMinutes()], [13, 8, 0]);
  assert.equal(isPaused(pauseUntil('oneHour', now), now), true);
  assert.equal(isPaused('2000-01-01T00:00:00Z', now), false);
  assert.equal(isPaused('jamais', now), false);
});

test('new mail: VIPs only when asked, a preview for exactly one message, silence without sound', () => {
  const folder = { id: 'acc|INBOX', name: 'Boîte de réception' };
  const messages = [
    { from: 'Dr Vip <vip@hopital.test>', subject: 'Résultats' },
    { from: 'autre@x.test', subject: 'Lettre' },
  ];
  assert.deepEqual(
    newMailNotice(folder, messages, { vipOnly: true, playSound: false }, ['VIP@hopital.test']),
    {
      folderId: 'acc|INBOX',
      folderName: 'Boîte de réception',
      count: 1,
      preview: { from: 'Dr Vip <vip@hopital.test>', subject: 'Résultats' },
      silent: true,
    },
  );
  assert.deepEqual(newMailNotice(folder, messages, {}), {
    folderId: 'acc|INBOX',
    folderName: 'Boîte de réception',
    count: 2,
    silent: false,
  });
  // The one message announced is what a click opens, its preview shown or not.
  assert.deepEqual(
    newMailNotice(folder, [{ from: 'ana@x.test', subject: 'Bilan', id: 'm7' }], {
      showPreview: false,
    }),
    {
      folderId: 'acc|INBOX',
      folderName: 'Boîte de réception',
      count: 1,
      messageId: 'm7',
      silent: false,
    },
  );
  assert.equal(newMailNotice(folder, messages, { enabled: false }), null);
  assert.equal(newMailNotice(folder, messages, { vipOnly: true }, ['nobody@x.test']), null);
  const now = new Date('2026-05-12T10:00:00Z');
  assert.equal(
    newMailNotice(folder, messages, { pausedUntil: '2026-05-12T11:00:00Z' }, [], now),
    null,
  );
});

test('the notifier hands a notice to the platform, and survives a platform that fails', async () => {
  const shown: unknown[] = [];
  const notifier = createNewMailNotifier({ notifyNewMail: (n) => void shown.push(n) });
  const folder = { id: 'f', name: 'Boîte' };
  assert.equal(await notifier.notify(folder, [{ from: 'a@x.test', subject: 'S' }], {}), true);
  assert.equal(await notifier.notify(folder, [], {}), false);
  assert.equal(shown.length, 1);
  const broken = createNewMailNotifier({
    notifyNewMail: () => {
      throw new Error('permission refusée');
    },
  });
  assert.equal(await broken.notify(folder, [{ from: 'a@x.test', subject: 'S' }], {}), false);
});
