import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readEvents } from './records.ts';
import { expandAll } from './series.ts';
import { crosscheck } from './testing/crosscheck.ts';

type Seen = { uid: string; summary: string; start: string; end: string };

const calendar = (...lines: string[]) =>
  ['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//test//EN', ...lines, 'END:VCALENDAR'].join('\r\n') +
  '\r\n';

const vevent = (...lines: string[]) => ['BEGIN:VEVENT', ...lines, 'END:VEVENT'];

const stamp = (d: Date) => d.toISOString().replace('.000Z', 'Z');

function ours(text: string, from: string, to: string): Seen[] {
  return expandAll(readEvents(text, { calendarId: 'c' }), {
    from: new Date(from),
    to: new Date(to),
  })
    .map((o) => ({
      uid: o.event.uid,
      summary: o.event.summary,
      start: stamp(o.start),
      end: stamp(o.end),
    }))
    .sort(
      (a, b) =>
        a.start.localeCompare(b.start) ||
        a.uid.localeCompare(b.uid) ||
        a.summary.localeCompare(b.summary),
    );
}

const seen = (uid: string, summary: string, start: string, end = start): Seen => ({
  uid,
  summary,
  start,
  end,
});

// One shape per way other applications write a series, each read as the mature
// reader reads it, in the window [from, to) (by default January and February
// 2025). Where the installed reader predates the shape, `expected` gives what
// its later versions and RFC 5545 give, and `why` says so.
type Shape = {
  name: string;
  lines: string[];
  from?: string;
  to?: string;
  expected?: Seen[];
  why?: string;
};

const paris = 'Romance Standard Time';

const shapes: Shape[] = [
  {
    name: 'an override that repeats its series rule replaces one occurrence',
    lines: [
      ...vevent(
        'UID:series',
        'DTSTART:20250106T090000Z',
        'DTEND:20250106T100000Z',
        'RRULE:FREQ=WEEKLY;COUNT=4',
        'SUMMARY:Staff',
      ),
      ...vevent(
        'UID:series',
        'RECURRENCE-ID:20250113T090000Z',
        'DTSTART:20250114T090000Z',
        'DTEND:20250114T100000Z',
        'RRULE:FREQ=WEEKLY;COUNT=4',
        'SUMMARY:Staff déplacé',
      ),
    ],
  },
  {
    name: 'of two copies of one event the higher SEQUENCE counts',
    lines: [
      ...vevent('UID:copy', 'SEQUENCE:2', 'DTSTART:20250107T100000Z', 'SUMMARY:Nouveau titre'),
      ...vevent('UID:copy', 'SEQUENCE:1', 'DTSTART:20250107T090000Z', 'SUMMARY:Ancien titre'),
    ],
  },
  {
    name: 'an all-day series matches an override written with a time by its day',
    lines: [
      ...vevent(
        'UID:days',
        'DTSTART;VALUE=DATE:20250106',
        'DTEND;VALUE=DATE:20250107',
        'RRULE:FREQ=DAILY;COUNT=3',
        'SUMMARY:Garde',
      ),
      ...vevent(
        'UID:days',
        `RECURRENCE-ID;TZID=${paris}:20250107T000000`,
        'DTSTART;VALUE=DATE:20250110',
        'DTEND;VALUE=DATE:20250111',
        'SUMMARY:Garde déplacée',
      ),
    ],
  },
  {
    name: 'globally unique TZIDs read as the zone they end with',
    lines: [
      ...vevent(
        'UID:berlin',
        'DTSTART;TZID=/freeassociation.sourceforge.net/Europe/Berlin:20250115T093000',
        'SUMMARY:Berlin',
      ),
      ...vevent(
        'UID:new-york',
        'DTSTART;TZID=/mozilla.org/20070129_1/America/New_York:20250115T093000',
        'SUMMARY:New York',
      ),
      ...vevent(
        'UID:buenos-aires',
        'DTSTART;TZID=/freeassociation.sourceforge.net/Tzfile/America/Argentina/Buenos_Aires:20250115T093000',
        'SUMMARY:Buenos Aires',
      ),
    ],
    expected: [
      seen('berlin', 'Berlin', '2025-01-15T08:30:00Z'),
      seen('buenos-aires', 'Buenos Aires', '2025-01-15T12:30:00Z'),
      seen('new-york', 'New York', '2025-01-15T14:30:00Z'),
    ],
    why: 'python-icalendar 4 reads a TZID it cannot find as floating time; later versions strip these prefixes',
  },
  {
    name: 'a zone whose observances begin on a date',
    lines: [
      'BEGIN:VTIMEZONE',
      'TZID:Sydney (cabinet)',
      'BEGIN:STANDARD',
      'DTSTART;VALUE=DATE:19700405',
      'TZOFFSETFROM:+1100',
      'TZOFFSETTO:+1000',
      'RRULE:FREQ=YEARLY;BYMONTH=4;BYDAY=1SU',
      'END:STANDARD',
      'BEGIN:DAYLIGHT',
      'DTSTART;VALUE=DATE:19701004',
      'TZOFFSETFROM:+1000',
      'TZOFFSETTO:+1100',
      'RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=1SU',
      'END:DAYLIGHT',
      'END:VTIMEZONE',
      ...vevent('UID:summer', 'DTSTART;TZID=Sydney (cabinet):20250115T093000', 'SUMMARY:Été'),
      ...vevent('UID:winter', 'DTSTART;TZID=Sydney (cabinet):20250715T093000', 'SUMMARY:Hiver'),
    ],
    from: '2025-01-01T00:00:00Z',
    to: '2026-01-01T00:00:00Z',
    expected: [
      seen('summer', 'Été', '2025-01-14T22:30:00Z'),
      seen('winter', 'Hiver', '2025-07-14T23:30:00Z'),
    ],
    why: 'python-icalendar 4 refuses a calendar whose observance begins on a date; later versions read its midnight',
  },
  {
    name: 'wall times the clocks pass twice or skip',
    lines: [
      ...vevent('UID:paris', 'DTSTART;TZID=Europe/Paris:20241027T023000', 'SUMMARY:Repeated hour'),
      ...vevent(
        'UID:new-york',
        'DTSTART;TZID=America/New_York:20240310T023000',
        'SUMMARY:Skipped hour',
      ),
    ],
    from: '2024-01-01T00:00:00Z',
    to: '2025-01-01T00:00:00Z',
  },
  {
    name: 'RDATE periods add occurrences with their own end',
    lines: vevent(
      'UID:periods',
      'DTSTART:20250106T090000Z',
      'DTEND:20250106T100000Z',
      'RDATE;VALUE=PERIOD:20250108T090000Z/20250108T120000Z,20250109T090000Z/PT30M',
      'SUMMARY:Vacation',
    ),
    expected: [
      seen('periods', 'Vacation', '2025-01-06T09:00:00Z', '2025-01-06T10:00:00Z'),
      seen('periods', 'Vacation', '2025-01-08T09:00:00Z', '2025-01-08T12:00:00Z'),
      seen('periods', 'Vacation', '2025-01-09T09:00:00Z', '2025-01-09T09:30:00Z'),
    ],
    why: 'recurring_ical_events 2.0.1 fails on a period; later versions read it',
  },
  {
    name: 'an override for this and future occurrences moves and renames the rest of the series',
    lines: [
      ...vevent(
        'UID:range',
        'DTSTART:20250106T090000Z',
        'DTEND:20250106T100000Z',
        'RRULE:FREQ=DAILY;COUNT=5',
        'SUMMARY:Avant',
      ),
      ...vevent(
        'UID:range',
        'RECURRENCE-ID;RANGE=THISANDFUTURE:20250108T090000Z',
        'DTSTART:20250108T140000Z',
        'DTEND:20250108T150000Z',
        'SUMMARY:Après',
      ),
    ],
    expected: [
      seen('range', 'Avant', '2025-01-06T09:00:00Z', '2025-01-06T10:00:00Z'),
      seen('range', 'Avant', '2025-01-07T09:00:00Z', '2025-01-07T10:00:00Z'),
      seen('range', 'Après', '2025-01-08T14:00:00Z', '2025-01-08T15:00:00Z'),
      seen('range', 'Après', '2025-01-09T14:00:00Z', '2025-01-09T15:00:00Z'),
      seen('range', 'Après', '2025-01-10T14:00:00Z', '2025-01-10T15:00:00Z'),
    ],
    why: 'recurring_ical_events 2.0.1 ignores RANGE; later versions apply it as RFC 5545 says',
  },
  {
    name: 'two RRULE lines make one series of both',
    lines: vevent(
      'UID:two-rules',
      'DTSTART:20250106T090000Z',
      'RRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=3',
      'RRULE:FREQ=WEEKLY;BYDAY=TH;COUNT=2',
      'SUMMARY:Kiné',
    ),
    expected: ['06', '09', '13', '16', '20'].map((d) =>
      seen('two-rules', 'Kiné', `2025-01-${d}T09:00:00Z`),
    ),
    why: 'recurring_ical_events 2.0.1 refuses two different RRULEs; later versions take their union',
  },
  {
    name: 'an RRULE whose separators are escaped',
    lines: vevent(
      'UID:escaped',
      'DTSTART:20250106T090000Z',
      'RRULE:FREQ=DAILY\\;COUNT=3',
      'SUMMARY:x',
    ),
  },
  {
    name: 'a rule in another calendar scale is declined, the event kept once',
    lines: vevent(
      'UID:lunar',
      'DTSTART;VALUE=DATE:20250129',
      'RRULE:RSCALE=CHINESE;FREQ=YEARLY',
      'SUMMARY:Nouvel an lunaire',
    ),
    from: '2025-01-01T00:00:00Z',
    to: '2030-01-01T00:00:00Z',
    expected: [seen('lunar', 'Nouvel an lunaire', '2025-01-29T00:00:00Z')],
    why: 'the installed reader fails on the whole calendar; we keep the event on its own day rather than a Gregorian guess',
  },
];

test('series written by other applications expand as the mature reader expands them', () => {
  for (const shape of shapes) {
    const text = calendar(...shape.lines);
    const { from = '2025-01-01T00:00:00Z', to = '2025-03-01T00:00:00Z' } = shape;
    const expected = shape.expected ?? crosscheck<Seen[]>({ kind: 'occurrences', text, from, to });
    assert.ok(expected.length > 0, `${shape.name}: nothing to compare`);
    assert.deepEqual(ours(text, from, to), expected, shape.name);
  }
});

test('of two copies of a series the newer counts, whether they come in one text or two', () => {
  const older = vevent(
    'UID:staff',
    'SEQUENCE:1',
    'DTSTART:20250106T090000Z',
    'RRULE:FREQ=WEEKLY;COUNT=3',
    'SUMMARY:Ancien titre',
  );
  const newer = vevent(
    'UID:staff',
    'SEQUENCE:2',
    'DTSTART:20250106T090000Z',
    'RRULE:FREQ=WEEKLY;COUNT=3',
    'EXDATE:20250113T090000Z',
    'SUMMARY:Nouveau titre',
  );
  const window = { from: new Date('2025-01-01T00:00:00Z'), to: new Date('2025-03-01T00:00:00Z') };
  const shown = (events: ReturnType<typeof readEvents>) =>
    expandAll(events, window).map((o) => [stamp(o.start), o.event.summary]);
  const expected = [
    ['2025-01-06T09:00:00Z', 'Nouveau titre'],
    ['2025-01-20T09:00:00Z', 'Nouveau titre'],
  ];
  const read = (...lines: string[]) => readEvents(calendar(...lines), { calendarId: 'c' });
  assert.deepEqual(shown(read(...older, ...newer)), expected);
  assert.deepEqual(shown(read(...newer, ...older)), expected);
  // Two resources of one collection, read one by one as the agenda reads them.
  assert.deepEqual(shown([...read(...newer), ...read(...older)]), expected);
  // The same event in two calendars is two events.
  const elsewhere = readEvents(calendar(...older), { calendarId: 'other' });
  assert.equal(expandAll([...read(...newer), ...elsewhere], window).length, 5);
});
