import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  compareTasks,
  createNote,
  createTask,
  InvalidCalendarJournalError,
  InvalidCalendarTaskError,
  isOverdueTask,
  setTaskCompleted,
  unfoldLines,
  updateNote,
  updateTask,
  type CalDateTime,
  type CalendarTask,
} from './icalendar.ts';

const NOW = new Date('2025-03-01T09:00:00Z');
const day = (y: number, m: number, d: number): CalDateTime => ({
  year: y,
  month: m,
  day: d,
  hour: 0,
  minute: 0,
  second: 0,
  dateOnly: true,
  utc: false,
  tzid: null,
});
const utc = (iso: string): CalDateTime => {
  const d = new Date(iso);
  return {
    year: d.getUTCFullYear(),
    month: d.getUTCMonth() + 1,
    day: d.getUTCDate(),
    hour: d.getUTCHours(),
    minute: d.getUTCMinutes(),
    second: d.getUTCSeconds(),
    dateOnly: false,
    utc: true,
    tzid: null,
  };
};

test('a new task is written in a fixed order with end-related alarms', () => {
  const task = createTask(
    {
      calendarId: 't',
      uid: 'task-1',
      summary: 'Renouveler ordonnance',
      start: day(2025, 3, 1),
      due: day(2025, 3, 3),
      status: 'COMPLETED',
      priority: 3,
      flagged: true,
      categories: ['Patients'],
      parentUid: 'p-1',
      rrule: 'FREQ=WEEKLY',
      reminders: [60],
    },
    NOW,
  );
  assert.deepEqual(unfoldLines(task.icalendar).slice(4), [
    'BEGIN:VTODO',
    'UID:task-1',
    'DTSTAMP:20250301T090000Z',
    'CREATED:20250301T090000Z',
    'DTSTART;VALUE=DATE:20250301',
    'DUE;VALUE=DATE:20250303',
    'SUMMARY:Renouveler ordonnance',
    'STATUS:COMPLETED',
    'PERCENT-COMPLETE:100',
    'COMPLETED:20250301T090000Z',
    'PRIORITY:3',
    'X-VOLDRANE-FLAGGED:TRUE',
    'CATEGORIES:Patients',
    'RELATED-TO;RELTYPE=PARENT:p-1',
    'RRULE:FREQ=WEEKLY',
    'LAST-MODIFIED:20250301T090000Z',
    'BEGIN:VALARM',
    'ACTION:DISPLAY',
    'DESCRIPTION:Renouveler ordonnance',
    'TRIGGER;RELATED=END:-PT60M',
    'END:VALARM',
    'END:VTODO',
    'END:VCALENDAR',
  ]);
  assert.deepEqual(task.reminders, [60]);
  const undated = createTask({ calendarId: 't', uid: 'u2', summary: 'x', reminders: [10] }, NOW);
  assert.ok(!undated.icalendar.includes('VALARM'));
});

test('tasks and notes refuse bad fields with their messages', () => {
  const cases: [() => unknown, Function, string][] = [
    [
      () => createTask({ calendarId: 't', uid: '', summary: 'x' }, NOW),
      InvalidCalendarTaskError,
      'Identifiant (UID) requis pour une tâche.',
    ],
    [
      () => createTask({ calendarId: 't', uid: 'u', summary: ' ' }, NOW),
      InvalidCalendarTaskError,
      'Intitulé requis pour une tâche.',
    ],
    [
      () =>
        createTask(
          { calendarId: 't', uid: 'u', summary: 'x', start: day(2025, 3, 2), due: day(2025, 3, 1) },
          NOW,
        ),
      InvalidCalendarTaskError,
      "L'échéance d'une tâche ne peut précéder son début.",
    ],
    [
      () => createNote({ calendarId: 'n', uid: ' ', summary: 'x' }, NOW),
      InvalidCalendarJournalError,
      'Identifiant (UID) requis pour une note.',
    ],
    [
      () => createNote({ calendarId: 'n', uid: 'n1', summary: ' ', description: '' }, NOW),
      InvalidCalendarJournalError,
      'Une note vide (ni titre ni corps) ne peut être créée.',
    ],
    [
      () =>
        updateNote(
          createNote({ calendarId: 'n', uid: 'n1', summary: 'Titre' }, NOW),
          { summary: '' },
          NOW,
        ),
      InvalidCalendarJournalError,
      'Une note ne peut avoir ni titre ni corps.',
    ],
  ];
  for (const [run, kind, message] of cases) {
    assert.throws(
      run,
      (e: unknown) => e instanceof kind && (e as Error).message === message,
      message,
    );
  }
});

test('status changes set the percentage and completion time', () => {
  const task = createTask(
    { calendarId: 't', uid: 'u', summary: 'x', percentComplete: 40, status: 'IN-PROCESS' },
    NOW,
  );
  const later = new Date('2025-03-02T08:00:00Z');
  const done = setTaskCompleted(task, true, later);
  assert.equal(done.status, 'COMPLETED');
  assert.equal(done.percentComplete, 100);
  assert.equal(done.completed?.day, 2);
  const reopened = setTaskCompleted(done, false, later);
  assert.deepEqual(
    [reopened.status, reopened.percentComplete, reopened.completed],
    ['NEEDS-ACTION', 0, null],
  );
  const kept = updateTask(task, { status: 'IN-PROCESS', percentComplete: 70 }, later);
  assert.equal(kept.percentComplete, 70);
});

test('completing a recurring task moves it to its next occurrence', () => {
  const cases: [string, string, string][] = [
    ['FREQ=WEEKLY;COUNT=3', 'FREQ=WEEKLY;COUNT=2', '2025-03-10'],
    ['FREQ=WEEKLY;COUNT=1', 'FREQ=WEEKLY;COUNT=1', '2025-03-10'],
    ['FREQ=MONTHLY', 'FREQ=MONTHLY', '2025-04-03'],
  ];
  for (const [rule, expectedRule, due] of cases) {
    const task = createTask(
      {
        calendarId: 't',
        uid: 'r',
        summary: 'Relevé',
        start: day(2025, 3, 1),
        due: day(2025, 3, 3),
        rrule: rule,
        percentComplete: 50,
      },
      NOW,
    );
    const next = setTaskCompleted(task, true, NOW);
    assert.equal(next.rrule, expectedRule, rule);
    assert.equal(next.status, 'NEEDS-ACTION');
    assert.equal(next.percentComplete, 0);
    const d = next.due!;
    assert.equal(
      `${d.year}-${String(d.month).padStart(2, '0')}-${String(d.day).padStart(2, '0')}`,
      due,
      rule,
    );
  }
  const until = createTask(
    {
      calendarId: 't',
      uid: 'r',
      summary: 'x',
      due: day(2025, 3, 3),
      rrule: 'FREQ=WEEKLY;UNTIL=20250305',
    },
    NOW,
  );
  assert.equal(setTaskCompleted(until, true, NOW).status, 'COMPLETED');
});

test('tasks sort open first, then by due time, priority and summary', () => {
  const t = (uid: string, fields: Partial<Parameters<typeof createTask>[0]>): CalendarTask =>
    createTask({ calendarId: 't', uid, summary: uid, ...fields }, NOW);
  const tasks = [
    t('done', { status: 'COMPLETED', due: utc('2025-01-01T00:00:00Z') }),
    t('no-due', {}),
    t('late-p0', { due: utc('2025-03-05T00:00:00Z') }),
    t('late-p2', { due: utc('2025-03-05T00:00:00Z'), priority: 2 }),
    t('early', { due: utc('2025-03-02T00:00:00Z'), priority: 9 }),
    t('b-no-due', {}),
  ];
  assert.deepEqual(
    [...tasks].sort(compareTasks).map((x) => x.uid),
    ['early', 'late-p2', 'late-p0', 'b-no-due', 'no-due', 'done'],
  );
  assert.equal(isOverdueTask(t('x', { due: utc('2025-03-01T09:00:00Z') }), NOW), true);
  assert.equal(isOverdueTask(t('x', { due: utc('2025-03-01T09:00:01Z') }), NOW), false);
  assert.equal(isOverdueTask(t('x', { due: day(2025, 3, 1) }), NOW), false);
  assert.equal(isOverdueTask(t('x', { due: day(2025, 2, 28) }), NOW), true);
});

test('notes are written and edited in place', () => {
  const note = createNote({ calendarId: 'n', uid: 'n1', description: 'Corps' }, NOW);
  assert.deepEqual(unfoldLines(note.icalendar).slice(5, -2), [
    'UID:n1',
    'DTSTAMP:20250301T090000Z',
    'CREATED:20250301T090000Z',
    'SUMMARY:',
    'DESCRIPTION:Corps',
    'LAST-MODIFIED:20250301T090000Z',
  ]);
  const titled = updateNote(
    note,
    { summary: 'Titre', categories: ['A'] },
    new Date('2025-03-02T00:00:00Z'),
  );
  assert.deepEqual(
    [titled.summary, titled.description, titled.categories],
    ['Titre', 'Corps', ['A']],
  );
});
