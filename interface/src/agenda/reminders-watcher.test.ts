import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createEvent, createTask } from '../calendar/icalendar.ts';
import type { CalDateTime } from '@voldrane/contract/ical/values';
import {
  createReminderWatcher,
  EVENT_TAG,
  TASK_TAG,
  type ReminderNotice,
} from './reminders-watcher.ts';

const at = (iso: string): CalDateTime => {
  const d = new Date(iso);
  return {
    year: d.getUTCFullYear(),
    month: d.getUTCMonth() + 1,
    day: d.getUTCDate(),
    hour: d.getUTCHours(),
    minute: d.getUTCMinutes(),
    second: 0,
    dateOnly: false,
    utc: true,
    tzid: null,
  };
};
const T0 = new Date('2026-03-04T08:00:00Z');
const event = (uid: string, summary: string, start: string, extra: Record<string, unknown> = {}) =>
  createEvent(
    {
      calendarId: 'c',
      uid,
      summary,
      start: at(start),
      end: at(new Date(Date.parse(start) + 3_600_000).toISOString()),
      reminders: [15],
      ...extra,
    },
    T0,
  );

function watcher(options: {
  events: ReturnType<typeof event>[];
  stored?: string | null;
  settings?: Record<string, unknown>;
}) {
  let now = T0;
  const shown = [] as ReminderNotice[];
  const loads = { events: 0, tasks: 0 };
  let revision = '1';
  let until = options.stored ?? null;
  const w = createReminderWatcher({
    revisions: async () => ({ events: revision, tasks: 'a' }),
    loadEvents: async () => {
      loads.events++;
      return options.events;
    },
    loadTasks: async () => {
      loads.tasks++;
      return [
        createTask(
          {
            calendarId: 't',
            uid: 'k@t',
            summary: 'Ordonnance',
            due: at('2026-03-04T08:20:00Z'),
            reminders: [10],
          },
          T0,
        ),
      ];
    },
    notifiedUntil: async () => until,
    storeNotifiedUntil: async (iso) => void (until = iso),
    notificationSettings: async () => options.settings ?? {},
    notify: (n) => shown.push(n),
    t: (key, p) => `${key}${p ? JSON.stringify(p) : ''}`,
    formatTime: (d) => d.toISOString().slice(11, 16),
    now: () => now,
  });
  return {
    w,
    shown,
    loads,
    until: () => until,
    at: (iso: string) => (now = new Date(iso)),
    bump: () => (revision = String(Number(revision) + 1)),
  };
}

test('alarms that fell due since the last check, private summaries hidden, reloads only on a new revision', async () => {
  const h = watcher({
    events: [
      event('a@t', 'Staff', '2026-03-04T08:20:00Z'),
      event('b@t', 'Consultation Mme Durand', '2026-03-04T08:40:00Z', {
        classification: 'PRIVATE',
      }),
    ],
  });
  await h.w.check();
  assert.equal(h.shown.length, 0);
  h.at('2026-03-04T08:10:00Z');
  await h.w.check();
  assert.deepEqual(
    h.shown.map((n) => [n.tag, n.body]),
    [
      [EVENT_TAG, 'agenda.reminder.notification.body{"summary":"Staff","time":"08:20"}'],
      [TASK_TAG, 'tasks.reminder.notification.body{"summary":"Ordonnance","time":"08:20"}'],
    ],
  );
  h.at('2026-03-04T08:26:00Z');
  await h.w.check();
  assert.equal(
    h.shown[2]!.body,
    'agenda.reminder.notification.body{"summary":"agenda.event.private","time":"08:40"}',
  );
  assert.deepEqual(h.loads, { events: 1, tasks: 1 });
  h.bump();
  await h.w.check();
  assert.deepEqual(h.loads, { events: 2, tasks: 1 });
  // Kept when something was announced.
  assert.equal(h.until(), '2026-03-04T08:26:00.000Z');
});

test('several at once are counted; paused notifications stay quiet; a stored time in the future is clamped to now', async () => {
  const h = watcher({
    events: [event('a@t', 'A', '2026-03-04T08:20:00Z'), event('b@t', 'B', '2026-03-04T08:21:00Z')],
    stored: '2026-03-04T07:59:00Z',
  });
  h.at('2026-03-04T08:07:00Z');
  await h.w.check();
  assert.equal(h.shown[0]!.body, 'agenda.reminder.notification.count{"count":2}');

  const paused = watcher({
    events: [event('a@t', 'A', '2026-03-04T08:20:00Z')],
    stored: '2026-03-04T07:59:00Z',
    settings: { pausedUntil: '2026-03-04T12:00:00Z' },
  });
  paused.at('2026-03-04T08:06:00Z');
  await paused.w.check();
  assert.equal(paused.shown.length, 0);

  const ahead = watcher({
    events: [event('a@t', 'A', '2026-03-04T08:20:00Z')],
    stored: '2030-01-01T00:00:00Z',
  });
  ahead.at('2026-03-04T08:04:00Z');
  await ahead.w.check();
  ahead.at('2026-03-04T08:06:00Z');
  await ahead.w.check();
  assert.equal(ahead.shown.length, 1);
});

test('the started watcher wakes at each alarm, at most an hour apart, and arms nothing without alarms', async () => {
  const h = watcher({ events: [event('a@t', 'Staff', '2026-03-04T08:20:00Z')] });
  const armed: { at: number; fn: () => void }[] = [];
  let now = T0.getTime();
  const settle = async () => {
    for (let i = 0; i < 20; i++) await new Promise((r) => setImmediate(r));
  };
  const stop = h.w.start({
    setTimeout: (fn, ms) => armed.push({ at: now + ms, fn }),
    clearTimeout: () => undefined,
  });
  await settle();
  const fire = async () => {
    const next = armed.shift()!;
    now = next.at;
    h.at(new Date(now).toISOString());
    next.fn();
    await settle();
  };
  // The event's alarm at 08:05, then the task's at 08:10, then an hour on.
  assert.deepEqual(
    armed.map((t) => new Date(t.at).toISOString()),
    ['2026-03-04T08:05:00.000Z'],
  );
  await fire();
  assert.match(h.shown[0]!.body, /Staff/);
  assert.deepEqual(
    armed.map((t) => new Date(t.at).toISOString()),
    ['2026-03-04T08:10:00.000Z'],
  );
  await fire();
  assert.match(h.shown[1]!.body, /Ordonnance/);
  assert.deepEqual(
    armed.map((t) => new Date(t.at).toISOString()),
    ['2026-03-04T09:10:00.000Z'],
  );
  stop();

  const none = createReminderWatcher({
    revisions: async () => ({ events: '1', tasks: '1' }),
    loadEvents: async () => [],
    loadTasks: async () => [],
    notifiedUntil: async () => null,
    storeNotifiedUntil: async () => undefined,
    notificationSettings: async () => ({}),
    notify: () => undefined,
    t: (key) => key,
    formatTime: () => '',
  });
  const idle: unknown[] = [];
  none.start({ setTimeout: (fn) => idle.push(fn), clearTimeout: () => undefined });
  await settle();
  assert.deepEqual(idle, []);
});
