import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { parseICalendar } from './content.ts';
import { parseUtcOffset, zoneFromDefinition } from './calendar-zones.ts';
import { readEvents, type CalendarEvent } from './records.ts';
import { crosscheck } from './testing/crosscheck.ts';
import { toInstant } from './zones.ts';

type Mature = { uid: string | null; summary: string; start: string | null };

const matureEvents = (text: string, multiple = false) =>
  crosscheck<Mature[]>({ kind: 'events', text, multiple });

const calendar = (...lines: string[]) =>
  ['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//test//EN', ...lines, 'END:VCALENDAR'].join('\r\n') +
  '\r\n';

const event = (uid: string | null, start: string, summary: string) => [
  'BEGIN:VEVENT',
  ...(uid === null ? [] : [`UID:${uid}`]),
  start,
  `SUMMARY:${summary}`,
  'END:VEVENT',
];

const startOf = (e: CalendarEvent) =>
  toInstant(e.start).instant.toISOString().replace('.000Z', 'Z');

// A zone of its own under a name no time-zone database has: +2 in winter, +3
// from the last Sunday of March to the last Sunday of October.
const harbour = [
  'BEGIN:VTIMEZONE',
  'TZID:custom_Atlantis/Harbour',
  'BEGIN:STANDARD',
  'DTSTART:19701025T030000',
  'TZOFFSETFROM:+0300',
  'TZOFFSETTO:+0200',
  'RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU',
  'END:STANDARD',
  'BEGIN:DAYLIGHT',
  'DTSTART:19700329T020000',
  'TZOFFSETFROM:+0200',
  'TZOFFSETTO:+0300',
  'RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU',
  'END:DAYLIGHT',
  'END:VTIMEZONE',
];

// Changes given one by one (RDATE), and a rule that ended (COUNT) before a new one.
const island = [
  'BEGIN:VTIMEZONE',
  'TZID:posix/Ocean/Island',
  'BEGIN:STANDARD',
  'DTSTART:19150101T000000',
  'TZOFFSETFROM:+113000',
  'TZOFFSETTO:+1200',
  'RDATE:19150101T000000',
  'END:STANDARD',
  'BEGIN:DAYLIGHT',
  'DTSTART:20001105T020000',
  'TZOFFSETFROM:+1200',
  'TZOFFSETTO:+1300',
  'RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU;COUNT=11',
  'END:DAYLIGHT',
  'BEGIN:STANDARD',
  'DTSTART:20010225T030000',
  'TZOFFSETFROM:+1300',
  'TZOFFSETTO:+1200',
  'RDATE:20010225T030000,20020224T030000,20030223T030000',
  'END:STANDARD',
  'END:VTIMEZONE',
];

test("a zone the platform does not know is read by the calendar's own definition, as a mature reader does", () => {
  const text = calendar(
    ...harbour,
    ...island,
    ...event('winter', 'DTSTART;TZID=custom_Atlantis/Harbour:20250115T093000', 'winter'),
    ...event('summer', 'DTSTART;TZID=custom_Atlantis/Harbour:20250715T093000', 'summer'),
    ...event('after-change', 'DTSTART;TZID=custom_Atlantis/Harbour:20250330T040000', 'spring'),
    ...event('before-rules', 'DTSTART;TZID=posix/Ocean/Island:19100601T120000', 'early'),
    ...event('old-rule', 'DTSTART;TZID=posix/Ocean/Island:20011201T120000', 'summer 2001'),
    ...event('by-rdate', 'DTSTART;TZID=posix/Ocean/Island:20020301T120000', 'autumn 2002'),
    ...event('rule-ended', 'DTSTART;TZID=posix/Ocean/Island:20121201T120000', 'after the rule'),
  );
  const ours = readEvents(text, { calendarId: 'c' });
  const mature = matureEvents(text);
  assert.equal(ours.length, mature.length);
  for (const m of mature) {
    const e = ours.find((o) => o.uid === m.uid);
    assert.ok(e, `${m.uid} read`);
    assert.equal(startOf(e), m.start, `${m.uid} (${m.summary})`);
    assert.equal(toInstant(e.start).exact, true, `${m.uid} is exact`);
  }
  // The item's own text carries the zone, so a later read converts it the same way.
  const again = readEvents(ours[0]!.icalendar, { calendarId: 'c' });
  assert.equal(startOf(again[0]!), '2025-01-15T07:30:00Z');
});

test('a zone name the platform knows keeps the platform zone, whatever the calendar defines', () => {
  const text = calendar(
    'BEGIN:VTIMEZONE',
    'TZID:Europe/Paris',
    'BEGIN:STANDARD',
    'DTSTART:19700101T000000',
    'TZOFFSETFROM:+0500',
    'TZOFFSETTO:+0500',
    'END:STANDARD',
    'END:VTIMEZONE',
    ...event('p', 'DTSTART;TZID=Europe/Paris:20250715T093000', 'Paris'),
  );
  assert.equal(startOf(readEvents(text, { calendarId: 'c' })[0]!), '2025-07-15T07:30:00Z');
});

test('UTC offsets read with and without seconds; anything else is refused', () => {
  const cases: [string, number | null][] = [
    ['+0100', 3_600_000],
    ['-0530', -19_800_000],
    ['+115544', (11 * 3600 + 55 * 60 + 44) * 1000],
    ['+01', null],
    ['0100', null],
    ['+0160', null],
  ];
  for (const [text, ms] of cases) assert.equal(parseUtcOffset(text), ms, text);
});

test('a definition without a readable observance defines nothing', () => {
  const [cal] = parseICalendar(
    calendar('BEGIN:VTIMEZONE', 'TZID:x', 'BEGIN:STANDARD', 'END:STANDARD', 'END:VTIMEZONE'),
  );
  assert.equal(zoneFromDefinition(cal!.components[0]!), null);
});

test('events without a UID are kept, each with an identifier stable across reads', () => {
  const text = calendar(
    ...event(null, 'DTSTART:20250115T093000Z', 'first'),
    ...event(null, 'DTSTART:20250116T093000Z', 'second'),
  );
  const mature = matureEvents(text);
  const ours = readEvents(text, { calendarId: 'c' });
  assert.deepEqual(
    ours.map((e) => [e.summary, startOf(e)]),
    mature.map((m) => [m.summary, m.start]),
  );
  assert.notEqual(ours[0]!.uid, ours[1]!.uid);
  assert.deepEqual(
    readEvents(text, { calendarId: 'c' }).map((e) => e.uid),
    ours.map((e) => e.uid),
  );
  // The record's own text holds the identifier, so it is found again once stored.
  for (const e of ours) assert.equal(readEvents(e.icalendar, { calendarId: 'c' })[0]!.uid, e.uid);
});

test('a property whose name and value an older exporter wrote apart, across an empty line, is joined', () => {
  const text = [
    'BEGIN:VCALENDAR',
    'VERSION',
    '',
    ' :2.0',
    'BEGIN:VEVENT',
    'UID',
    '',
    ' :956630271',
    'SUMMARY',
    '',
    ' :Christmas Day',
    'DTSTART',
    '',
    ' ;VALUE=DATE',
    ' :20031225',
    'END:VEVENT',
    'END:VCALENDAR',
    '',
  ].join('\r\n');
  const [e] = readEvents(text, { calendarId: 'c' });
  const [m] = matureEvents(text);
  assert.deepEqual([e?.uid, e?.summary, e && startOf(e)], [m?.uid, m?.summary, m?.start]);
});

// Real calendars written by other projects: the test calendars the mature
// reader's own package ships.
const CORPUS = '/usr/lib/python3/dist-packages/icalendar/tests';

// Differences judged harmless, by file: what differs and why a user sees nothing of it.
const HARMLESS: Record<string, string> = {
  // Two DTSTART lines in one event: the mature reader gives a list and no start;
  // we take the first, which is what a user expects to see.
  'pacific_fiji.ics': 'an event with two DTSTART lines: we show the first',
  // The mature reader refuses the whole file over a date UNTIL with a zoned
  // start (RFC 5545 asks for a UTC one); we read the events and the rule.
  'america_new_york.ics': 'refused by the mature reader over an UNTIL it finds too loose',
};

test('calendars written by other projects read as the mature reader reads them', () => {
  const files = readdirSync(CORPUS)
    .filter((f) => f.endsWith('.ics'))
    .sort();
  assert.ok(files.length >= 10, `the corpus is installed in ${CORPUS}`);
  const differences: string[] = [];
  for (const file of files) {
    const text = readFileSync(join(CORPUS, file), 'utf8');
    let mature: Mature[] | null;
    try {
      mature = matureEvents(text, true);
    } catch {
      mature = null;
    }
    const ours = readEvents(text, { calendarId: 'c' }).map((e) => ({
      uid: e.uid,
      summary: e.summary,
      start: startOf(e),
    }));
    const theirs = (mature ?? []).map((m) => ({ ...m, uid: m.uid ?? null }));
    const same =
      mature !== null &&
      ours.length === theirs.length &&
      theirs.every((m, i) => {
        const o = ours[i]!;
        return (
          (m.uid === null || o.uid === m.uid) && o.summary === m.summary && o.start === m.start
        );
      });
    if (!same) differences.push(file);
  }
  assert.deepEqual(differences.sort(), Object.keys(HARMLESS).sort());
});

// One exporter calls any zone its user made "Customized Time Zone".
const customized = (offset: string) => [
  'BEGIN:VTIMEZONE',
  'TZID:Customized Time Zone',
  'BEGIN:STANDARD',
  'DTSTART:16010101T000000',
  `TZOFFSETFROM:${offset}`,
  `TZOFFSETTO:${offset}`,
  'END:STANDARD',
  'END:VTIMEZONE',
];

test('two calendars giving one zone name different definitions each keep their own', () => {
  const paris = calendar(
    ...customized('+0100'),
    ...event('paris', 'DTSTART;TZID=Customized Time Zone:20250115T090000', 'Paris'),
  );
  const tokyo = calendar(
    ...customized('+0900'),
    ...event('tokyo', 'DTSTART;TZID=Customized Time Zone:20250115T090000', 'Tokyo'),
  );
  // Both read before either is looked at, as the agenda reads every calendar first.
  const [fromParis] = readEvents(paris, { calendarId: 'p' });
  const [fromTokyo] = readEvents(tokyo, { calendarId: 't' });
  assert.equal(startOf(fromParis!), matureEvents(paris)[0]!.start);
  assert.equal(startOf(fromTokyo!), matureEvents(tokyo)[0]!.start);
  assert.deepEqual(
    [startOf(fromParis!), startOf(fromTokyo!)],
    ['2025-01-15T08:00:00Z', '2025-01-15T00:00:00Z'],
  );
  // A record kept as JSON (the agent's stores) still reads by its own calendar's zone.
  const stored = JSON.parse(JSON.stringify(fromParis)) as CalendarEvent;
  assert.equal(startOf(stored), '2025-01-15T08:00:00Z');
});

test('a calendar repeating its zone for every event gives each item one copy of it', () => {
  const zone = customized('+0100');
  const text = calendar(
    ...[1, 2, 3].flatMap((n) => [
      ...zone,
      ...event(`e${n}`, `DTSTART;TZID=Customized Time Zone:2025011${n}T090000`, `n${n}`),
    ]),
  );
  const events = readEvents(text, { calendarId: 'c' });
  assert.deepEqual(
    events.map((e) => [startOf(e), e.icalendar.split('BEGIN:VTIMEZONE').length - 1]),
    [
      ['2025-01-11T08:00:00Z', 1],
      ['2025-01-12T08:00:00Z', 1],
      ['2025-01-13T08:00:00Z', 1],
    ],
  );
});

test("a calendar's own zone reads times at its changes as RFC 5545 says", () => {
  // python-icalendar 4 localises its own zones as pytz does, taking the later
  // instant of a repeated hour; RFC 5545 and its later versions take the first.
  const text = calendar(
    ...harbour,
    ...event('repeated', 'DTSTART;TZID=custom_Atlantis/Harbour:20251026T023000', 'repeated'),
    ...event('skipped', 'DTSTART;TZID=custom_Atlantis/Harbour:20250330T023000', 'skipped'),
  );
  assert.deepEqual(
    readEvents(text, { calendarId: 'c' }).map((e) => [e.uid, startOf(e)]),
    [
      ['repeated', '2025-10-25T23:30:00Z'],
      ['skipped', '2025-03-30T00:30:00Z'],
    ],
  );
});
