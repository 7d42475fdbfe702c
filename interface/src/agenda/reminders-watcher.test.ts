import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createEvent, createTask } from '../calendar/icalendar.ts';
import { manualClock, settle, type ManualClock } from '../host/testing-clock.ts';
import { WALL_LOOK_MS } from '../host/wall-timer.ts';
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

const ordonnance = () =>
  createTask(
    {
      calendarId: 't',
      uid: 'k@t',
      summary: 'Ordonnance',
      due: at('2026-03-04T08:20:00Z'),
      reminders: [10],
    },
    T0,
  );

function watcher(options: {
  events: ReturnType<typeof event>[];
  tasks?: ReturnType<typeof createTask>[];
  stored?: string | null;
  settings?: Record<string, unknown>;
  /** Runs the watcher on this clock instead of the moments the test sets. */
  clock?: ManualClock;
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
      return options.tasks ?? [ordonnance()];
    },
    notifiedUntil: async () => until,
    storeNotifiedUntil: async (iso) => void (until = iso),
    notificationSettings: async () => options.settings ?? {},
    notify: (n) => shown.push(n),
    t: (key, p) => `${key}${p ? JSON.stringify(p) : ''}`,
    formatTime: (d) => d.toISOString().slice(11, 16),
    now: () => (options.clock ? new Date(options.clock.now()) : now),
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

test('the started watcher wakes at each alarm on the wall clock, looking at it each minute, and arms nothing without alarms', async () => {
  const clock = manualClock(T0.getTime());
  const h = watcher({ events: [event('a@t', 'Staff', '2026-03-04T08:20:00Z')], clock });
  const stop = h.w.start(clock);
  await settle();
  // The event's alarm at 08:05, then the task's at 08:10: a look every half minute until then.
  assert.deepEqual(clock.pending(), [WALL_LOOK_MS]);
  await clock.advance(5 * 60_000 - 1);
  assert.equal(h.shown.length, 0);
  await clock.advance(1);
  assert.match(h.shown[0]!.body, /Staff/);
  assert.equal(h.shown[0]!.title, 'agenda.reminder.notification.title');
  await clock.advance(5 * 60_000);
  assert.match(h.shown[1]!.body, /Ordonnance/);
  assert.equal(h.loads.events, 1, 'the looks in between read nothing');
  stop();
  assert.deepEqual(clock.pending(), []);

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
    now: () => new Date(clock.now()),
  });
  none.start(clock);
  await settle();
  assert.deepEqual(clock.pending(), []);
});

test('a clock moved by 30, 60 or 90 minutes either way: each alarm shown once, a missed one within a minute and marked late', async () => {
  // A consultation at 11:00 with its alarm at 10:50; the watcher starts at 10:20
  // and the clock moves at 10:40.
  const start = Date.parse('2026-03-04T10:20:00Z');
  for (const minutes of [30, 60, 90, -30, -60, -90]) {
    const clock = manualClock(start);
    const h = watcher({
      events: [event('c@t', 'Consultation', '2026-03-04T11:00:00Z', { reminders: [10] })],
      clock,
      tasks: [],
    });
    const stop = h.w.start(clock);
    await clock.advance(20 * 60_000);
    clock.jump(minutes * 60_000);
    if (minutes > 0) {
      await clock.advance(60_000);
      assert.equal(h.shown.length, 1, `${minutes}: shown within a minute`);
      assert.equal(h.shown[0]!.title, 'agenda.reminder.notification.lateTitle', `${minutes}`);
    } else {
      // Back at 10:40 less the change: the alarm comes when the clock says 10:50.
      await clock.advance((10 - minutes) * 60_000 - 1);
      assert.equal(h.shown.length, 0, `${minutes}: not before its time`);
      await clock.advance(1);
      assert.equal(h.shown.length, 1, `${minutes}: at its time`);
      assert.equal(h.shown[0]!.title, 'agenda.reminder.notification.title', `${minutes}`);
    }
    assert.match(h.shown[0]!.body, /Consultation/);
    // Set back over it again, it is not shown a second time.
    clock.jump(-2 * 3_600_000);
    await clock.advance(3 * 3_600_000);
    assert.equal(h.shown.length, 1, `${minutes}: once`);
    stop();
  }
});

test('an alarm missed for hours while the workstation ran is still shown; at start, only the last hour is looked back on', async () => {
  const h = watcher({ events: [event('a@t', 'Staff', '2026-03-04T08:20:00Z')], tasks: [] });
  await h.w.check();
  // The machine slept from 08:00 to 11:00.
  h.at('2026-03-04T11:00:00Z');
  await h.w.check();
  assert.deepEqual(
    h.shown.map((n) => n.title),
    ['agenda.reminder.notification.lateTitle'],
  );

  const restarted = watcher({
    events: [event('a@t', 'Staff', '2026-03-04T08:20:00Z')],
    stored: '2026-03-04T07:00:00Z',
    tasks: [],
  });
  restarted.at('2026-03-04T11:00:00Z');
  await restarted.w.check();
  assert.equal(restarted.shown.length, 0);
});
