// Flag reminders over a stub of an Exchange account's flagged messages (no
// Exchange server runs here): IMAP accounts are never asked.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  createFlagReminderWatcher,
  dismissReminderFlags,
  snoozeReminderFlags,
  type FlaggedMessage,
  type FlagReminder,
} from './flag-reminders.ts';
import { WALL_LOOK_MS, type Clock } from '../host/wall-timer.ts';

test('reached reminders go to the panel; each new one is announced once, at most an hour late', async () => {
  let now = Date.parse('2026-12-14T10:00:00Z');
  const clock: Clock = {
    now: () => now,
    setTimeout: () => 0,
    clearTimeout: () => undefined,
  };
  const flagged: Record<string, FlaggedMessage[]> = {
    ews: [
      { id: 'late', subject: 'Vieux', flagged: true, flagReminder: '2026-12-14T08:30:00Z' },
      {
        id: 'soon',
        subject: 'Bientôt',
        flagged: true,
        flagReminder: '2026-12-14T10:05:00Z',
        flagDue: '2026-12-15T00:00:00Z',
      },
      { id: 'done', subject: 'Sans drapeau', flagged: false, flagReminder: '2026-12-14T09:59:00Z' },
    ],
  };
  const asked: string[] = [];
  const notified: Record<string, string> = {};
  const announced: string[][] = [];
  const panels: string[][] = [];
  const watcher = createFlagReminderWatcher({
    exchangeAccounts: () => ['ews'],
    listFlaggedMessages: async (accountId) => {
      asked.push(accountId);
      return flagged[accountId] ?? [];
    },
    getNotifiedUntil: (id) => notified[id] ?? null,
    setNotifiedUntil: async (id, iso) => void (notified[id] = iso),
    onDue: (r) => announced.push(r.map((x) => x.messageId)),
    onPending: (r) => panels.push(r.map((x) => x.messageId)),
    clock,
  });
  await watcher.runDue();
  assert.deepEqual(panels, [['late']]);
  assert.deepEqual(announced, [], 'the first run announces nothing already past');
  now = Date.parse('2026-12-14T10:06:00Z');
  await watcher.runDue();
  await watcher.runDue();
  assert.deepEqual(announced, [['soon']]);
  assert.deepEqual(panels, [['late'], ['late', 'soon']]);
  assert.deepEqual(asked, ['ews', 'ews', 'ews']);

  const soon: FlagReminder = {
    accountId: 'ews',
    messageId: 'soon',
    subject: '',
    dueAt: '',
    reminder: '',
    flagDue: '2026-12-15T00:00:00Z',
  };
  assert.deepEqual(dismissReminderFlags(soon), {
    flagDue: '2026-12-15T00:00:00Z',
    flagReminder: null,
  });
  assert.deepEqual(snoozeReminderFlags(soon, 15, new Date('2026-12-14T10:06:30Z')), {
    flagDue: '2026-12-15T00:00:00Z',
    flagReminder: '2026-12-14T10:22Z',
    flagReminderSnooze: true,
  });
  assert.equal(snoozeReminderFlags(soon, 7, new Date()), null);
});

test('a reminder reached while the workstation ran is announced however late the clock or a resume made it', async () => {
  let now = Date.parse('2026-12-14T10:00:00Z');
  const clock: Clock = { now: () => now, setTimeout: () => 0, clearTimeout: () => undefined };
  const notified: Record<string, string> = { ews: '2026-12-14T07:00:00Z' };
  const announced: string[] = [];
  const watcher = createFlagReminderWatcher({
    exchangeAccounts: () => ['ews'],
    listFlaggedMessages: async () => [
      { id: 'old', subject: 'Avant', flagged: true, flagReminder: '2026-12-14T08:30:00Z' },
      { id: 'rdv', subject: 'Rappel', flagged: true, flagReminder: '2026-12-14T10:30:00Z' },
    ],
    getNotifiedUntil: (id) => notified[id] ?? null,
    setNotifiedUntil: async (id, iso) => void (notified[id] = iso),
    onDue: (r) => announced.push(...r.map((x) => x.messageId)),
    clock,
  });
  await watcher.runDue();
  assert.deepEqual(announced, [], 'at start, older than an hour is no news');
  now = Date.parse('2026-12-14T12:30:00Z');
  await watcher.runDue();
  assert.deepEqual(announced, ['rdv']);
});

test('the watcher wakes at the next reminder and on a mail change, and arms nothing without one', async () => {
  let now = Date.parse('2026-12-14T10:00:00Z');
  const timers = new Map<number, { at: number; fn: () => void }>();
  let nextId = 1;
  const clock: Clock = {
    now: () => now,
    setTimeout: (fn, ms) => {
      timers.set(nextId, { at: now + ms, fn });
      return nextId++;
    },
    clearTimeout: (id) => void timers.delete(id as number),
  };
  const settle = async () => {
    for (let i = 0; i < 20; i++) await new Promise((r) => setImmediate(r));
  };
  const pending = () => [...timers.values()].map((t) => t.at - now);
  const fire = async (ms: number) => {
    now += ms;
    for (const [id, t] of timers)
      if (t.at <= now) {
        timers.delete(id);
        t.fn();
      }
    await settle();
  };
  let flagged: FlaggedMessage[] = [];
  let mailChanged = () => undefined as void;
  const announced: string[] = [];
  let notified: string | null = null;
  const watcher = createFlagReminderWatcher({
    exchangeAccounts: () => ['ews'],
    listFlaggedMessages: async () => flagged,
    getNotifiedUntil: () => notified,
    setNotifiedUntil: async (_, iso) => void (notified = iso),
    onDue: (r) => announced.push(...r.map((x) => x.messageId)),
    watchMail: (changed) => {
      mailChanged = changed;
      return () => (mailChanged = () => undefined);
    },
    clock,
  });
  const stop = watcher.start();
  await settle();
  assert.deepEqual(pending(), [], 'no reminder, nothing armed');
  flagged = [{ id: 'm1', subject: 'Rappel', flagged: true, flagReminder: '2026-12-14T10:20:00Z' }];
  mailChanged();
  await settle();
  // Looked at every half minute on the wall clock, until the reminder's time.
  assert.deepEqual(pending(), [WALL_LOOK_MS]);
  for (let look = 1; look < (20 * 60_000) / WALL_LOOK_MS; look++) await fire(WALL_LOOK_MS);
  assert.deepEqual(announced, []);
  await fire(WALL_LOOK_MS);
  assert.deepEqual(announced, ['m1']);
  assert.deepEqual(pending(), [], 'the reminder reached, nothing armed');
  stop();
});
