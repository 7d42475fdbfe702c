import assert from 'node:assert/strict';
import { test } from 'node:test';
import { isoWeek } from '../calendar/days.ts';
import { layoutDay, visibleHours } from './lanes.ts';
import {
  readWorkDays,
  readWorkHours,
  shiftAnchor,
  viewPeriod,
  type AgendaView,
} from './periods.ts';

test('the period of each view', () => {
  const MON_FRI = [1, 2, 3, 4, 5];
  const cases: [AgendaView, string, number, number[], string, string, number][] = [
    ['day', '2026-03-04', 1, MON_FRI, '2026-03-04', '2026-03-05', 1],
    ['week', '2026-03-04', 1, MON_FRI, '2026-03-02', '2026-03-09', 7],
    ['week', '2026-03-04', 0, MON_FRI, '2026-03-01', '2026-03-08', 7],
    ['week', '2026-03-04', 6, MON_FRI, '2026-02-28', '2026-03-07', 7],
    ['workWeek', '2026-03-04', 1, MON_FRI, '2026-03-02', '2026-03-07', 5],
    ['workWeek', '2026-03-04', 1, [1, 2, 3, 4], '2026-03-02', '2026-03-06', 4],
    ['list', '2026-03-04', 1, MON_FRI, '2026-03-04', '2026-04-03', 30],
    ['year', '2026-03-04', 1, MON_FRI, '2026-01-01', '2027-01-01', 365],
    ['month', '2026-03-04', 1, MON_FRI, '2026-02-23', '2026-04-06', 42],
    ['month', '2027-02-10', 1, MON_FRI, '2027-02-01', '2027-03-01', 28],
    ['month', '2026-02-10', 1, MON_FRI, '2026-01-26', '2026-03-02', 35],
  ];
  for (const [view, anchor, start, work, from, to, count] of cases) {
    const p = viewPeriod(view, anchor, start, work);
    assert.deepEqual(
      [p.from, p.to, p.days.length],
      [from, to, count],
      `${view} ${anchor} ${start}`,
    );
  }
});

test('previous and next', () => {
  const cases: [AgendaView, string, -1 | 1, string][] = [
    ['day', '2026-03-01', -1, '2026-02-28'],
    ['week', '2026-03-04', 1, '2026-03-11'],
    ['list', '2026-03-04', 1, '2026-04-03'],
    ['month', '2026-01-31', 1, '2026-02-01'],
    ['year', '2026-07-14', -1, '2025-01-01'],
  ];
  for (const [view, anchor, step, next] of cases)
    assert.equal(shiftAnchor(view, anchor, step), next);
});

test('ISO week numbers', () => {
  const cases: [string, number][] = [
    ['2026-01-01', 1],
    ['2027-01-01', 53],
    ['2021-01-03', 53],
    ['2024-12-30', 1],
    ['2026-03-04', 10],
  ];
  for (const [day, week] of cases) assert.equal(isoWeek(day), week, day);
});

test('settings with their fallbacks', () => {
  assert.deepEqual(readWorkDays([5, 1]), [1, 5]);
  assert.deepEqual(readWorkDays([1, 1]), [1, 2, 3, 4, 5]);
  assert.deepEqual(readWorkDays([7]), [1, 2, 3, 4, 5]);
  assert.deepEqual(readWorkHours({ start: 600, end: 540 }), { start: 480, end: 1140 });
  assert.deepEqual(readWorkHours({ start: 420, end: 1200 }), { start: 420, end: 1200 });
});

test('lanes, groups and indents of a day', () => {
  const placed = layoutDay([
    { id: 'a', start: 600, end: 660 },
    { id: 'b', start: 605, end: 645 },
    { id: 'c', start: 630, end: 700 },
    { id: 'd', start: 640, end: 650 },
    { id: 'e', start: 800, end: 805 },
    { id: 'f', start: 830, end: 900 },
    { id: 'g', start: 850, end: 890 },
    { id: 'h', start: 870, end: 880 },
    { id: 'i', start: 885, end: 888 },
    { id: 'j', start: 892, end: 899 },
  ]);
  const by = Object.fromEntries(placed.map((p) => [p.id, [p.lane, p.lanes, p.indent, p.height]]));
  assert.deepEqual(by, {
    a: [0, 2, 0, 60],
    b: [1, 2, 0, 40],
    c: [0, 2, 1, 70],
    d: [1, 2, 1, 25],
    e: [0, 1, 0, 25],
    // Each later start opens a group one step further in, three at most.
    f: [0, 1, 0, 70],
    g: [0, 1, 1, 40],
    h: [0, 1, 2, 25],
    i: [0, 2, 3, 25],
    j: [1, 2, 3, 25],
  });
});

test('the visible hours widen to the events, in whole hours', () => {
  const work = { start: 480, end: 1140 };
  assert.deepEqual(visibleHours(work, []), { start: 8, end: 19 });
  assert.deepEqual(
    visibleHours(work, [
      { id: 'x', start: 430, end: 440 },
      { id: 'y', start: 1150, end: 1160 },
    ]),
    { start: 7, end: 20 },
  );
  assert.deepEqual(visibleHours({ start: 600, end: 600 }, []), { start: 10, end: 11 });
});
