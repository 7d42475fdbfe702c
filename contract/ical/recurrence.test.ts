import assert from 'node:assert/strict';
import { test } from 'node:test';
import { crosscheck } from './testing/crosscheck.ts';
import { readEvents, type CalendarEvent } from './records.ts';
import { expandOccurrences, parseRrule } from './recurrence.ts';

type Case = {
  name: string;
  start: string;
  end?: string;
  lines?: string[];
  rrule: string;
  from: string;
  to: string;
  // Where recurring_ical_events reads the rule otherwise, only dateutil is asked.
  dateutilOnly?: string;
};

const iso = (d: Date) => d.toISOString().replace('.000Z', 'Z');

function ics(c: Case): string {
  return [
    'BEGIN:VCALENDAR',
    'VERSION:2.0',
    'PRODID:-//t//EN',
    'BEGIN:VEVENT',
    'UID:r',
    'DTSTAMP:20250101T000000Z',
    c.start,
    ...(c.end ? [c.end] : []),
    `RRULE:${c.rrule}`,
    ...(c.lines ?? []),
    'END:VEVENT',
    'END:VCALENDAR',
    '',
  ].join('\r\n');
}

function event(c: Case): CalendarEvent {
  const [e] = readEvents(ics(c), { calendarId: 'c' });
  assert.ok(e, c.name);
  return e;
}

const paris = (t: string) => `DTSTART;TZID=Europe/Paris:${t}`;
const parisEnd = (t: string) => `DTEND;TZID=Europe/Paris:${t}`;

// Every rule here starts on an occurrence of itself, so that expanders that
// always count DTSTART and those that do not agree.
const table: Case[] = [
  {
    name: 'daily',
    start: paris('20250101T090000'),
    end: parisEnd('20250101T100000'),
    rrule: 'FREQ=DAILY',
    from: '2025-03-25T00:00:00Z',
    to: '2025-04-03T00:00:00Z',
  },
  {
    name: 'daily interval across DST',
    start: paris('20250320T083000'),
    rrule: 'FREQ=DAILY;INTERVAL=3',
    from: '2025-03-20T00:00:00Z',
    to: '2025-04-20T00:00:00Z',
  },
  {
    name: 'daily count, window late',
    start: 'DTSTART:20250101T090000Z',
    rrule: 'FREQ=DAILY;COUNT=10',
    from: '2025-01-08T00:00:00Z',
    to: '2025-02-01T00:00:00Z',
  },
  {
    name: 'daily with BYMONTH and BYDAY',
    start: 'DTSTART:20250106T120000Z',
    rrule: 'FREQ=DAILY;BYMONTH=1,3;BYDAY=MO,FR',
    from: '2025-01-01T00:00:00Z',
    to: '2025-04-01T00:00:00Z',
  },
  {
    name: 'weekly byday count',
    start: paris('20250101T090000'),
    rrule: 'FREQ=WEEKLY;BYDAY=MO,WE;COUNT=4',
    from: '2024-12-01T00:00:00Z',
    to: '2025-06-01T00:00:00Z',
  },
  {
    name: 'weekly interval wkst SU',
    start: 'DTSTART:19970805T090000Z',
    rrule: 'FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=SU',
    from: '1997-08-01T00:00:00Z',
    to: '1997-09-30T00:00:00Z',
  },
  {
    name: 'weekly interval wkst MO',
    start: 'DTSTART:19970805T090000Z',
    rrule: 'FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=MO',
    from: '1997-08-01T00:00:00Z',
    to: '1997-09-30T00:00:00Z',
  },
  {
    name: 'weekly until date on timed start',
    start: paris('20250106T180000'),
    rrule: 'FREQ=WEEKLY;UNTIL=20250203',
    dateutilOnly: 'it ends a date UNTIL at the first second of the day',
    from: '2025-01-01T00:00:00Z',
    to: '2025-03-01T00:00:00Z',
  },
  {
    name: 'weekly until utc',
    start: paris('20250106T180000'),
    rrule: 'FREQ=WEEKLY;UNTIL=20250203T165959Z',
    from: '2025-01-01T00:00:00Z',
    to: '2025-03-01T00:00:00Z',
  },
  {
    name: 'weekly all-day with exdate',
    start: 'DTSTART;VALUE=DATE:20250103',
    end: 'DTEND;VALUE=DATE:20250104',
    rrule: 'FREQ=WEEKLY',
    lines: ['EXDATE;VALUE=DATE:20250117'],
    from: '2025-01-01T00:00:00Z',
    to: '2025-02-01T00:00:00Z',
  },
  {
    name: 'weekly zoned exdate',
    start: paris('20250106T090000'),
    rrule: 'FREQ=WEEKLY;COUNT=5',
    lines: ['EXDATE;TZID=Europe/Paris:20250113T090000,20250127T090000'],
    from: '2025-01-01T00:00:00Z',
    to: '2025-03-01T00:00:00Z',
  },
  {
    name: 'weekly byhour byminute',
    start: 'DTSTART:20250106T080000Z',
    rrule: 'FREQ=WEEKLY;BYDAY=MO,TH;BYHOUR=8,14;BYMINUTE=0,30',
    from: '2025-01-06T00:00:00Z',
    to: '2025-01-17T00:00:00Z',
  },
  {
    name: 'monthly last friday',
    start: paris('20250131T100000'),
    rrule: 'FREQ=MONTHLY;BYDAY=-1FR',
    from: '2025-01-01T00:00:00Z',
    to: '2025-12-31T00:00:00Z',
  },
  {
    name: 'monthly second tuesday',
    start: 'DTSTART:20250114T070000Z',
    rrule: 'FREQ=MONTHLY;BYDAY=2TU;COUNT=6',
    from: '2025-01-01T00:00:00Z',
    to: '2026-01-01T00:00:00Z',
  },
  {
    name: 'monthly on the 31st skips short months',
    start: 'DTSTART:20250131T070000Z',
    rrule: 'FREQ=MONTHLY',
    from: '2025-01-01T00:00:00Z',
    to: '2026-01-01T00:00:00Z',
  },
  {
    name: 'monthly negative monthday',
    start: 'DTSTART:20250130T070000Z',
    rrule: 'FREQ=MONTHLY;BYMONTHDAY=-2,15',
    from: '2025-01-20T00:00:00Z',
    to: '2025-07-01T00:00:00Z',
  },
  {
    name: 'monthly last weekday by setpos',
    start: 'DTSTART:20250131T090000Z',
    rrule: 'FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1',
    from: '2025-01-01T00:00:00Z',
    to: '2025-12-31T00:00:00Z',
  },
  {
    name: 'monthly interval with first and third',
    start: 'DTSTART:20250102T090000Z',
    rrule: 'FREQ=MONTHLY;INTERVAL=2;BYDAY=1TH,3TH;COUNT=7',
    from: '2025-01-01T00:00:00Z',
    to: '2026-01-01T00:00:00Z',
  },
  {
    name: 'monthly friday 13th',
    start: 'DTSTART:20250613T090000Z',
    rrule: 'FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13',
    from: '2025-01-01T00:00:00Z',
    to: '2028-01-01T00:00:00Z',
  },
  {
    name: 'monthly setpos 2 and -1 of hours',
    start: 'DTSTART:20250101T170000Z',
    rrule: 'FREQ=MONTHLY;BYMONTHDAY=1,2;BYHOUR=9,17;BYSETPOS=2,-1;COUNT=8',
    from: '2025-01-01T00:00:00Z',
    to: '2026-01-01T00:00:00Z',
  },
  {
    name: 'yearly on its day',
    start: 'DTSTART;VALUE=DATE:20200229',
    rrule: 'FREQ=YEARLY',
    from: '2020-01-01T00:00:00Z',
    to: '2033-01-01T00:00:00Z',
  },
  {
    name: 'yearly leap day by month',
    start: 'DTSTART:20240229T100000Z',
    rrule: 'FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29',
    from: '2024-01-01T00:00:00Z',
    to: '2037-01-01T00:00:00Z',
  },
  {
    name: 'yearly byweekno',
    start: 'DTSTART:20250113T090000Z',
    rrule: 'FREQ=YEARLY;BYWEEKNO=3,-1;BYDAY=MO',
    from: '2025-01-01T00:00:00Z',
    to: '2030-01-01T00:00:00Z',
  },
  {
    name: 'yearly byweekno wkst SU',
    start: 'DTSTART:20250105T090000Z',
    rrule: 'FREQ=YEARLY;BYWEEKNO=2,53;BYDAY=SU;WKST=SU',
    from: '2025-01-01T00:00:00Z',
    to: '2035-01-01T00:00:00Z',
  },
  {
    name: 'yearly byyearday',
    start: 'DTSTART:20250101T090000Z',
    rrule: 'FREQ=YEARLY;BYYEARDAY=1,100,-1;COUNT=8',
    from: '2025-01-01T00:00:00Z',
    to: '2030-01-01T00:00:00Z',
  },
  {
    name: 'yearly 20th monday',
    start: 'DTSTART:20250519T090000Z',
    rrule: 'FREQ=YEARLY;BYDAY=20MO',
    dateutilOnly: 'python-icalendar drops an RRULE with a two-digit BYDAY ordinal',
    from: '2025-01-01T00:00:00Z',
    to: '2029-01-01T00:00:00Z',
  },
  {
    name: 'yearly last sunday of march and october',
    start: paris('20250330T030000'),
    rrule: 'FREQ=YEARLY;BYMONTH=3,10;BYDAY=-1SU',
    from: '2025-01-01T00:00:00Z',
    to: '2028-01-01T00:00:00Z',
  },
  {
    name: 'yearly thanksgiving by setpos',
    start: 'DTSTART:20251127T170000Z',
    rrule: 'FREQ=YEARLY;BYMONTH=11;BYDAY=TH;BYSETPOS=4',
    from: '2025-01-01T00:00:00Z',
    to: '2030-01-01T00:00:00Z',
  },
  {
    name: 'old daily rule near today',
    start: 'DTSTART:19900101T070000Z',
    end: 'DTEND:19900101T073000Z',
    rrule: 'FREQ=DAILY;INTERVAL=2',
    from: '2025-06-01T00:00:00Z',
    to: '2025-06-10T00:00:00Z',
  },
];

test('expansion agrees with dateutil and recurring_ical_events on a table of rules', () => {
  const answers = crosscheck<{ dateutil: string[]; recurring: string[] }[]>({
    kind: 'rrule',
    cases: table.map((c) => ({ ics: ics(c), from: c.from, to: c.to })),
  });
  for (const [i, c] of table.entries()) {
    const ours = expandOccurrences(event(c), { from: new Date(c.from), to: new Date(c.to) }).map(
      (o) => iso(o.start),
    );
    assert.ok(ours.length > 0, `${c.name}: no occurrence`);
    assert.deepEqual(ours, answers[i]?.dateutil, `${c.name} (dateutil)`);
    if (!c.dateutilOnly)
      assert.deepEqual(ours, answers[i]?.recurring, `${c.name} (recurring_ical_events)`);
  }
});

const base = (start: string, rrule: string | null, ...lines: string[]) =>
  readEvents(
    [
      'BEGIN:VCALENDAR',
      'BEGIN:VEVENT',
      'UID:e',
      start,
      ...(rrule ? [`RRULE:${rrule}`] : []),
      ...lines,
      'END:VEVENT',
      'END:VCALENDAR',
    ].join('\n'),
    { calendarId: 'c' },
  )[0]!;

const days = (occ: { start: Date }[]) => occ.map((o) => o.start.toISOString().slice(0, 10));

test('a weekly MO,WE rule started on a Wednesday gives Wed, Mon, Wed, Mon', () => {
  const e = base('DTSTART:20250101T090000Z', 'FREQ=WEEKLY;BYDAY=MO,WE;COUNT=4');
  const occ = expandOccurrences(e, { from: new Date('2024-01-01'), to: new Date('2026-01-01') });
  assert.deepEqual(days(occ), ['2025-01-01', '2025-01-06', '2025-01-08', '2025-01-13']);
  assert.deepEqual(occ[1]?.recurrenceId, { ...e.start, day: 6 });
});

test('HOURLY and unknown rules read as a single event', () => {
  const e = base('DTSTART:20250101T090000Z', 'FREQ=HOURLY;COUNT=5', 'DTEND:20250101T100000Z');
  assert.equal(parseRrule('FREQ=HOURLY'), null);
  const occ = expandOccurrences(e, { from: new Date('2025-01-01'), to: new Date('2025-01-02') });
  assert.equal(occ.length, 1);
  assert.equal(occ[0]?.recurrenceId, null);
  assert.equal(occ[0]?.end.toISOString(), '2025-01-01T10:00:00.000Z');
});

test('a single event is found only when it overlaps the window', () => {
  const e = base('DTSTART:20250101T090000Z', null, 'DTEND:20250101T100000Z');
  const count = (from: string, to: string) =>
    expandOccurrences(e, { from: new Date(from), to: new Date(to) }).length;
  assert.equal(count('2025-01-01T09:30:00Z', '2025-01-01T09:31:00Z'), 1);
  assert.equal(count('2025-01-01T10:00:00Z', '2025-01-02T00:00:00Z'), 0);
  assert.equal(count('2024-12-01T00:00:00Z', '2025-01-01T09:00:00Z'), 0);
  assert.equal(count('2025-03-01T00:00:00Z', '2025-04-01T00:00:00Z'), 0);
});

test('RDATEs join the series, and the event itself then carries a recurrence id', () => {
  const e = base(
    'DTSTART;TZID=Europe/Paris:20250106T090000',
    null,
    'RDATE;TZID=Europe/Paris:20250110T140000,20250108T090000',
    'RDATE;VALUE=DATE:20250109',
    'EXDATE;TZID=Europe/Paris:20250108T090000',
  );
  const occ = expandOccurrences(e, { from: new Date('2025-01-01'), to: new Date('2025-02-01') });
  assert.deepEqual(
    occ.map((o) => o.start.toISOString()),
    ['2025-01-06T08:00:00.000Z', '2025-01-09T00:00:00.000Z', '2025-01-10T13:00:00.000Z'],
  );
  assert.deepEqual(occ[0]?.recurrenceId, e.start);
  // A rule occurrence on an RDATE replaces it rather than doubling it.
  const dup = base('DTSTART:20250106T090000Z', 'FREQ=DAILY;COUNT=3', 'RDATE:20250107T090000Z');
  assert.equal(
    expandOccurrences(dup, { from: new Date('2025-01-01'), to: new Date('2025-02-01') }).length,
    3,
  );
});

test('the limit cuts long expansions and old rules cost only a few periods', () => {
  const e = base('DTSTART:19700101T080000Z', 'FREQ=DAILY');
  const occ = expandOccurrences(
    e,
    { from: new Date('2025-01-01'), to: new Date('2026-01-01') },
    { maxOccurrences: 10 },
  );
  assert.equal(occ.length, 10);
  assert.equal(occ[0]?.start.toISOString(), '2025-01-01T08:00:00.000Z');
  const never = base('DTSTART:20250101T080000Z', 'FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30');
  assert.deepEqual(
    expandOccurrences(never, { from: new Date('2025-01-01'), to: new Date('2100-01-01') }),
    [],
  );
});

test('a floating start with an unknown zone gives inexact occurrences', () => {
  const e = base('DTSTART;TZID=Somewhere/Else:20250101T090000', 'FREQ=DAILY;COUNT=2');
  const occ = expandOccurrences(e, { from: new Date('2024-12-01'), to: new Date('2025-02-01') });
  assert.deepEqual(
    occ.map((o) => o.exact),
    [false, false],
  );
});
