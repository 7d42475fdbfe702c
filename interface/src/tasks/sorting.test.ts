import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createTask, setTaskCompleted } from '../calendar/icalendar.ts';
import type { CalDateTime } from '@voldrane/contract/ical/values';
import { filterTasks, priorityBucket, sortTasks } from './sorting.ts';
import { taskTimes, emptyTask } from './tasks-controller.ts';

const NOW = new Date('2026-03-04T10:00:00');
const day = (d: string): CalDateTime => {
  const [year, month, dd] = d.split('-').map(Number) as [number, number, number];
  return {
    year,
    month,
    day: dd,
    hour: 0,
    minute: 0,
    second: 0,
    dateOnly: true,
    utc: false,
    tzid: null,
  };
};
const task = (
  summary: string,
  extra: { due?: string; start?: string; priority?: number; done?: boolean } = {},
) =>
  createTask(
    {
      calendarId: 'l',
      uid: `${summary}@t`,
      summary,
      due: extra.due ? day(extra.due) : null,
      start: extra.start ? day(extra.start) : null,
      priority: extra.priority ?? 0,
      status: extra.done ? 'COMPLETED' : 'NEEDS-ACTION',
    },
    NOW,
  );

const ALL = [
  task('item 10', { due: '2026-03-10', priority: 5 }),
  task('Item 9', { due: '2026-03-10', priority: 1 }),
  task('Élan', { priority: 9 }),
  task('done', { due: '2026-03-01', done: true }),
  task('alpha', { due: '2026-03-02' }),
  task('later', { start: '2026-04-01', due: '2026-04-02', priority: 1 }),
];

test('the three orders, open tasks first', () => {
  const cases: ['due' | 'priority' | 'title', string[]][] = [
    ['due', ['alpha', 'Item 9', 'item 10', 'later', 'Élan', 'done']],
    ['priority', ['Item 9', 'later', 'item 10', 'Élan', 'alpha', 'done']],
    ['title', ['alpha', 'Élan', 'Item 9', 'item 10', 'later', 'done']],
  ];
  for (const [sort, order] of cases)
    assert.deepEqual(
      sortTasks(ALL, sort).map((t) => t.summary),
      order,
      sort,
    );
});

test('filters and search', () => {
  const names = (f: 'open' | 'current' | 'all', q = '') =>
    filterTasks(ALL, f, q, NOW)
      .map((t) => t.summary)
      .sort();
  assert.deepEqual(names('all').length, 6);
  assert.deepEqual(names('open'), ['Item 9', 'alpha', 'item 10', 'later', 'Élan'].sort());
  assert.deepEqual(names('current'), ['Item 9', 'alpha', 'item 10', 'Élan'].sort());
  assert.deepEqual(names('all', 'ELAN'), ['Élan']);
});

test('priority buckets', () => {
  const cases: [number, string][] = [
    [0, 'none'],
    [1, 'high'],
    [4, 'high'],
    [5, 'medium'],
    [6, 'low'],
    [9, 'low'],
  ];
  for (const [p, bucket] of cases) assert.equal(priorityBucket(p), bucket);
});

test('completing a weekly task moves its due date a week on and keeps it open', () => {
  const weekly = createTask(
    { calendarId: 'l', uid: 'w@t', summary: 'Stock', due: day('2026-03-06'), rrule: 'FREQ=WEEKLY' },
    NOW,
  );
  const next = setTaskCompleted(weekly, true, NOW);
  assert.deepEqual([next.due?.day, next.status], [13, 'NEEDS-ACTION']);
});

test('a due day with an optional time; the start keeps the due form', () => {
  const dated = taskTimes(
    { ...emptyTask('l'), dueDay: '2026-03-06', startDay: '2026-03-02' },
    'Europe/Paris',
  );
  assert.deepEqual([dated.due?.dateOnly, dated.start?.dateOnly], [true, true]);
  const timed = taskTimes(
    { ...emptyTask('l'), dueDay: '2026-03-06', dueTime: '17:30', startDay: '2026-03-02' },
    'Europe/Paris',
  );
  assert.deepEqual(
    [timed.due?.hour, timed.due?.minute, timed.due?.tzid, timed.start?.dateOnly],
    [17, 30, 'Europe/Paris', false],
  );
  assert.equal(taskTimes({ ...emptyTask('l'), dueTime: '17:30' }, 'UTC').due, null);
});
