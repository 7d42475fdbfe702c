// Due follow-ups and flag reminders as desktop notifications.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { reminderNotice } from './reminder-notices.ts';

const t = (key: string, params: Record<string, string | number> = {}) =>
  `${key}${Object.keys(params).length ? ' ' + JSON.stringify(params) : ''}`;
const now = new Date('2026-12-14T10:00:00Z');

test('a notice follows the notification settings', () => {
  const cases: [string, Parameters<typeof reminderNotice>[2], string[], unknown][] = [
    [
      'one due: its subject',
      {},
      ['Résultats de M. Durand'],
      {
        title: 'productivity.followUp.bannerTitle',
        body: 'Résultats de M. Durand',
        tag: 'voldrane-follow-up',
        silent: false,
      },
    ],
    [
      'several: the count',
      {},
      ['A', 'B'],
      {
        title: 'productivity.followUp.bannerTitle',
        body: 'productivity.followUp.notificationBody {"count":2}',
        tag: 'voldrane-follow-up',
        silent: false,
      },
    ],
    [
      'previews off: the count, never the subject',
      { showPreview: false, playSound: false },
      ['Résultats'],
      {
        title: 'productivity.followUp.bannerTitle',
        body: 'productivity.followUp.notificationBody {"count":1}',
        tag: 'voldrane-follow-up',
        silent: true,
      },
    ],
    [
      'one without a subject: the count',
      {},
      [''],
      {
        title: 'productivity.followUp.bannerTitle',
        body: 'productivity.followUp.notificationBody {"count":1}',
        tag: 'voldrane-follow-up',
        silent: false,
      },
    ],
    ['notifications off', { enabled: false }, ['A'], null],
    ['paused', { pausedUntil: '2026-12-14T11:00:00Z' }, ['A'], null],
    [
      'a pause that ended',
      { pausedUntil: '2026-12-14T09:00:00Z' },
      ['A'],
      {
        title: 'productivity.followUp.bannerTitle',
        body: 'A',
        tag: 'voldrane-follow-up',
        silent: false,
      },
    ],
    ['nothing due', {}, [], null],
  ];
  for (const [name, settings, subjects, expected] of cases)
    assert.deepEqual(reminderNotice('followUp', subjects, settings, t, now), expected, name);
});

test('flag reminders carry their own title, text and tag', () => {
  assert.deepEqual(reminderNotice('flagReminder', ['A', 'B', 'C'], {}, t, now), {
    title: 'productivity.flagReminder.title',
    body: 'productivity.flagReminder.notificationBody {"count":3}',
    tag: 'voldrane-flag-reminder',
    silent: false,
  });
});
