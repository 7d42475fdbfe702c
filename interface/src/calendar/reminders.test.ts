import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  createEvent,
  createTask,
  dueEventReminders,
  dueTaskReminders,
  type CalDateTime,
} from './icalendar.ts';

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
const T0 = new Date('2025-01-01T00:00:00Z');

test('event reminders fall due once, in the window since the last check', () => {
  const series = createEvent(
    {
      calendarId: 'c',
      uid: 's',
      summary: 'Garde',
      start: at('2025-01-01T08:00:00Z'),
      rrule: 'FREQ=DAILY',
      reminders: [15, 60],
      classification: 'PRIVATE',
    },
    T0,
  );
  const cancelled = createEvent(
    {
      calendarId: 'c',
      uid: 'x',
      summary: 'Annulé',
      start: at('2025-01-03T08:00:00Z'),
      status: 'CANCELLED',
      reminders: [15],
    },
    T0,
  );
  const now = new Date('2025-01-03T07:50:00Z');
  const due = dueEventReminders([series, cancelled], {
    now,
    after: new Date('2025-01-03T06:30:00Z'),
  });
  assert.deepEqual(
    due.map((r) => [
      r.uid,
      r.minutesBefore,
      r.dueAt.toISOString(),
      r.start.toISOString(),
      r.private,
    ]),
    [
      ['s', 60, '2025-01-03T07:00:00.000Z', '2025-01-03T08:00:00.000Z', true],
      ['s', 15, '2025-01-03T07:45:00.000Z', '2025-01-03T08:00:00.000Z', true],
    ],
  );
  // Already shown at the previous check, and never older than an hour.
  assert.equal(
    dueEventReminders([series], { now, after: new Date('2025-01-03T07:45:00Z') }).length,
    0,
  );
  assert.deepEqual(
    dueEventReminders([series], { now, after: null }).map((r) => r.minutesBefore),
    [60, 15],
  );
  assert.deepEqual(dueEventReminders([series], { now: new Date('2025-01-03T09:00:00Z') }), []);
});

test('all-day events and date tasks count from local midnight', () => {
  const allDay: CalDateTime = {
    year: 2025,
    month: 1,
    day: 5,
    hour: 0,
    minute: 0,
    second: 0,
    dateOnly: true,
    utc: false,
    tzid: null,
  };
  const event = createEvent(
    { calendarId: 'c', uid: 'a', summary: 'Congrès', start: allDay, reminders: [30] },
    T0,
  );
  const midnight = new Date(2025, 0, 5).getTime();
  const [r] = dueEventReminders([event], { now: new Date(midnight - 20 * 60_000) });
  assert.equal(r?.dueAt.getTime(), midnight - 30 * 60_000);
  assert.equal(r?.allDay, true);

  const task = createTask(
    { calendarId: 't', uid: 't', summary: 'Dossier', due: allDay, reminders: [30] },
    T0,
  );
  const done = createTask(
    {
      calendarId: 't',
      uid: 'd',
      summary: 'Fait',
      due: allDay,
      reminders: [30],
      status: 'COMPLETED',
    },
    T0,
  );
  const tr = dueTaskReminders([task, done], { now: new Date(midnight - 20 * 60_000) });
  assert.deepEqual(
    tr.map((x) => [x.uid, x.minutesBefore, x.due.getTime()]),
    [['t', 30, midnight]],
  );
});
