import { test } from 'node:test';
import assert from 'node:assert/strict';
import { OfflineCache } from '../cache/offline-cache.ts';
import { MemoryOfflineStore } from '../stores/offline.ts';
import { testEnvelope, testFolder } from '../testing.ts';
import { DeferredQueue } from './deferred-actions.ts';

const folder = testFolder('a', 'INBOX');

function withMessage(keywords: string[]) {
  const cache = new OfflineCache(new MemoryOfflineStore());
  cache.storeEnvelopes(folder.id, [testEnvelope(7, { flags: keywords })]);
  const queue = new DeferredQueue(cache);
  const flags = () =>
    JSON.parse(
      cache.db.get<{ flags_json: string }>('SELECT flags_json FROM messages')!.flags_json,
    ) as Record<string, unknown>;
  return { queue, flags };
}

test('flag changes that cannot be applied are refused with their reason', () => {
  const where = 'Message UID 7 de "INBOX"';
  const cases: [Record<string, unknown>, string][] = [
    [
      { inboxFocus: 'other' },
      `${where} sans classement « Prioritaire » / « Autres » : rien à reclasser.`,
    ],
    [
      { flagComplete: true, flagged: false },
      `${where} : « Marquer comme terminé » ne se combine pas avec un drapeau posé ou retiré.`,
    ],
    [
      { flagDue: '2026-02-30' },
      `${where} : échéance de suivi illisible, ou combinée à un drapeau retiré ou à « Terminé ».`,
    ],
    [
      { flagDue: '2026-03-01', flagged: false },
      `${where} : échéance de suivi illisible, ou combinée à un drapeau retiré ou à « Terminé ».`,
    ],
    [
      { flagStart: '2026-03-01' },
      `${where} : début de suivi illisible, sans échéance, ou après elle.`,
    ],
    [
      { flagDue: '2026-03-01', flagStart: '2026-03-02' },
      `${where} : début de suivi illisible, sans échéance, ou après elle.`,
    ],
    [
      { flagReminder: '2026-03-01T08:00:00Z' },
      `${where} : rappel de suivi illisible, ou posé sans échéance.`,
    ],
    [
      { flagDue: '2026-03-01', flagReminder: 'demain' },
      `${where} : rappel de suivi illisible, ou posé sans échéance.`,
    ],
    [{ flagReminderSnooze: true }, `${where} : rappel répété sans instant où ressonner.`],
  ];
  for (const [change, text] of cases) {
    const { queue } = withMessage([]);
    assert.throws(
      () => queue.setFlagsOffline(folder, 7, change),
      { message: text },
      JSON.stringify(change),
    );
    assert.deepEqual(queue.list(), []);
  }
});

test('due dates flag, completion unflags and stamps the day, a snoozed reminder keeps the earlier time', () => {
  const { queue, flags } = withMessage(['\\Seen']);
  queue.setFlagsOffline(folder, 7, {
    flagDue: '2026-03-10',
    flagStart: '2026-03-01',
    flagReminder: '2026-03-09T08:00:30.5+01:00',
  });
  assert.deepEqual(
    [flags().flagged, flags().flagDue, flags().flagStart, flags().flagReminder],
    [true, '2026-03-10', '2026-03-01', '2026-03-09T07:00Z'],
  );
  queue.setFlagsOffline(folder, 7, { flagReminder: '2026-03-09T09:00Z', flagReminderSnooze: true });
  assert.equal(flags().flagReminderTime, '2026-03-09T07:00Z');
  queue.setFlagsOffline(folder, 7, { flagComplete: true });
  const done = flags();
  assert.deepEqual([done.flagged, done.flagComplete, done.flagDue], [false, true, undefined]);
  assert.match(String(done.flagCompleteDate), /^\d{4}-\d{2}-\d{2}$/);
  const last = queue.list().at(-1)!.payload;
  assert.deepEqual(
    Object.keys(last).filter(
      (k) => !['kind', 'folderId', 'uid', 'localMessageId', 'uidValidity'].includes(k),
    ),
    ['flagComplete'],
  );
});
