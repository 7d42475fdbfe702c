// Expansion cost for agenda windows: run with
//   node contract/ical/recurrence.bench.ts
// A rule started decades ago must cost about as much as one started last week.
import { readEvents } from './records.ts';
import { expandOccurrences } from './recurrence.ts';

const rules = [
  ['daily since 1990', 'DTSTART;TZID=Europe/Paris:19900101T080000', 'FREQ=DAILY'],
  [
    'weekly since last month',
    'DTSTART;TZID=Europe/Paris:20250101T080000',
    'FREQ=WEEKLY;BYDAY=MO,WE,FR',
  ],
  [
    'monthly last weekday since 2000',
    'DTSTART:20000131T090000Z',
    'FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1',
  ],
  [
    'yearly by week number since 1980',
    'DTSTART:19800107T090000Z',
    'FREQ=YEARLY;BYWEEKNO=2,20,40;BYDAY=MO',
  ],
] as const;

const week = { from: new Date('2025-02-03T00:00:00Z'), to: new Date('2025-02-10T00:00:00Z') };
const runs = 2_000;
for (const [name, start, rrule] of rules) {
  const [event] = readEvents(
    `BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:b\r\n${start}\r\nRRULE:${rrule}\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n`,
    { calendarId: 'bench' },
  );
  if (!event) throw new Error(name);
  const t0 = performance.now();
  for (let i = 0; i < runs; i++) expandOccurrences(event, week);
  const us = ((performance.now() - t0) * 1000) / runs;
  console.log(`${name}: ${us.toFixed(1)} µs per one-week window`);
}
