import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createEvent } from '../calendar/icalendar.ts';
import {
  changesFromForm,
  EventFormError,
  eventTimes,
  followStart,
  fieldsFromForm,
  formFromEvent,
  newEventValues,
  readAttendees,
  slotTimes,
} from './event-form.ts';
import { reminderOf, repeatOf } from '../calendar/editor-choices.ts';

test('repeat and reminder choices, "keep" for what the form cannot show', () => {
  const repeats: [string | null, string][] = [
    [null, 'none'],
    ['FREQ=WEEKLY', 'weekly'],
    ['FREQ=YEARLY', 'yearly'],
    ['FREQ=WEEKLY;BYDAY=MO,TH', 'keep'],
    ['FREQ=DAILY;COUNT=3', 'keep'],
  ];
  for (const [rule, choice] of repeats) assert.equal(repeatOf(rule), choice);
  const reminders: [number[], string][] = [
    [[], 'none'],
    [[0], 'atTime'],
    [[15], 'm15'],
    [[1440], 'd1'],
    [[10], 'keep'],
    [[5, 15], 'keep'],
  ];
  for (const [minutes, choice] of reminders) assert.equal(reminderOf(minutes), choice);
});

test('an all-day event from 3 to 5 March ends on 6 March', () => {
  const values = {
    ...newEventValues('2026-03-03', { calendarId: 'c', timeZone: 'Europe/Paris' }),
    allDay: true,
    endDay: '2026-03-05',
  };
  const { start, end } = eventTimes(values);
  assert.deepEqual([start.day, end.day, end.dateOnly], [3, 6, true]);
  // An end day before the start keeps the start.
  assert.equal(eventTimes({ ...values, endDay: '2026-03-01' }).end.day, 4);
});

test('a timed event ending before its start is refused as such', () => {
  const values = newEventValues('2026-03-04', { calendarId: 'c', timeZone: 'UTC' });
  const cases: [Partial<typeof values>, string | null][] = [
    [{ startTime: '10:00', endTime: '09:30' }, 'endBeforeStart'],
    [{ startDay: '2026-03-05', endDay: '2026-03-04' }, 'endBeforeStart'],
    [{ startTime: '10:00', endTime: '10:00' }, null],
    [{ startDay: '2026-03-04', endDay: '2026-03-05', startTime: '23:00', endTime: '01:00' }, null],
  ];
  for (const [change, code] of cases) {
    const run = () => eventTimes({ ...values, ...change });
    if (code) assert.throws(run, (e) => e instanceof EventFormError && e.code === code);
    else assert.doesNotThrow(run, JSON.stringify(change));
  }
});

test('a moved start takes the end along, keeping the length; an end the user moved stays', () => {
  const v = {
    ...newEventValues('2026-03-04', { calendarId: 'c', timeZone: 'UTC' }),
    startTime: '09:00',
    endTime: '10:30',
  };
  const cases: [string, Partial<typeof v>, Partial<typeof v>][] = [
    ['later the same day', { startTime: '14:00' }, { endDay: '2026-03-04', endTime: '15:30' }],
    ['another day', { startDay: '2026-03-10' }, { endDay: '2026-03-10', endTime: '10:30' }],
    ['past midnight', { startTime: '23:00' }, { endDay: '2026-03-05', endTime: '00:30' }],
    ['end moved too', { startTime: '14:00', endTime: '16:00' }, { endTime: '16:00' }],
    ['all day', { allDay: true, startDay: '2026-03-06' }, { endDay: '2026-03-06' }],
  ];
  for (const [name, change, want] of cases) {
    const after = followStart(v, { ...v, ...change });
    assert.deepEqual(
      Object.fromEntries(Object.keys(want).map((k) => [k, after[k as keyof typeof v]])),
      want,
      name,
    );
  }
});

test('slots and new events', () => {
  assert.deepEqual(slotTimes(14 * 60), { start: 840, end: 900 });
  assert.deepEqual(slotTimes(23 * 60), { start: 1380, end: 1439 });
  const v = newEventValues('2026-03-04', { calendarId: 'c', timeZone: 'UTC' });
  assert.deepEqual(
    [v.startTime, v.endTime, v.repeat, v.reminder, v.showAs, v.privacy],
    ['09:00', '09:30', 'none', 'none', 'busy', 'public'],
  );
});

test('attendees: split, lower-cased, without the organiser and duplicates', () => {
  const known = [{ email: 'b@x.test', name: 'B', partstat: 'ACCEPTED' }];
  assert.deepEqual(readAttendees('A@X.test; b@x.test\nme@x.test, a@x.test', 'me@x.test', known), [
    { email: 'a@x.test', name: null, partstat: 'NEEDS-ACTION' },
    known[0],
  ]);
  assert.throws(
    () => readAttendees('pas une adresse', 'me@x.test', []),
    (e) => e instanceof EventFormError && e.code === 'attendeesInvalid',
  );
});

test('an edit changes only what the form changed', () => {
  const values = {
    ...newEventValues('2026-03-04', { calendarId: 'c', timeZone: 'Europe/Paris' }),
    summary: 'Staff',
    repeat: 'weekly' as const,
    categories: 'A',
  };
  const event = createEvent(
    fieldsFromForm(values, 'event1@voldrane', null, []),
    new Date('2026-03-01T00:00:00Z'),
  );
  const same = formFromEvent(event, 'Europe/Paris');
  assert.deepEqual(changesFromForm(event, same, 'series', null), {});
  const changed = changesFromForm(
    event,
    { ...same, summary: 'Staff B', repeat: 'daily' },
    'occurrence',
    null,
  );
  assert.deepEqual(Object.keys(changed), ['summary']);
  const series = changesFromForm(
    event,
    { ...same, repeat: 'daily', startTime: '10:00', endTime: '10:30' },
    'series',
    null,
  );
  assert.deepEqual(Object.keys(series).sort(), ['end', 'rrule', 'start']);
});
