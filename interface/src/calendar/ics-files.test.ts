import assert from 'node:assert/strict';
import { test } from 'node:test';
import { crosscheck } from '@voldrane/contract/ical/testing/crosscheck';
import {
  exportCalendar,
  importCalendar,
  InvalidIcsFileError,
  InvalidIcsSubscriptionError,
  readEvents,
  subscriptionUrl,
  unfoldLines,
} from './icalendar.ts';

const vevent = (uid: string, ...extra: string[]) => [
  'BEGIN:VEVENT',
  `UID:${uid}`,
  'DTSTART;TZID=Europe/Paris:20250120T140000',
  ...extra,
  'END:VEVENT',
];
const zone = ['BEGIN:VTIMEZONE', 'TZID:Europe/Paris', 'END:VTIMEZONE'];
const calendar = (...lines: string[]) =>
  ['BEGIN:VCALENDAR', 'VERSION:2.0', 'METHOD:PUBLISH', ...lines, 'END:VCALENDAR', ''].join('\r\n');

test('export writes each zone and each event once', () => {
  const series = readEvents(
    calendar(
      ...zone,
      ...vevent('s', 'RRULE:FREQ=DAILY'),
      ...vevent('s', 'RECURRENCE-ID;TZID=Europe/Paris:20250121T140000'),
    ),
    { calendarId: 'c' },
  );
  const single = readEvents(calendar(...zone, ...vevent('one')), { calendarId: 'c' });
  const text = exportCalendar([...series, ...single, ...series], { name: 'Cabinet, Lyon' });
  const lines = unfoldLines(text);
  assert.deepEqual(lines.slice(0, 5), [
    'BEGIN:VCALENDAR',
    'PRODID:-//CALWEND//VOLDRANE//EN',
    'VERSION:2.0',
    'CALSCALE:GREGORIAN',
    'X-WR-CALNAME:Cabinet\\, Lyon',
  ]);
  assert.equal(lines.filter((l) => l === 'BEGIN:VTIMEZONE').length, 1);
  assert.equal(lines.filter((l) => l === 'BEGIN:VEVENT').length, 3);
  const parsed = crosscheck<{ name: string }[]>({ kind: 'parse', text });
  assert.equal(parsed.filter((c) => c.name === 'VEVENT').length, 3);
});

test('import groups series, skips known UIDs and keeps only the zones used', () => {
  const text = calendar(
    ...zone,
    'BEGIN:VTIMEZONE',
    'TZID:America/New_York',
    'END:VTIMEZONE',
    ...vevent('s', 'RRULE:FREQ=DAILY'),
    ...vevent('known'),
    ...vevent('s', 'RECURRENCE-ID;TZID=Europe/Paris:20250121T140000'),
    ...vevent('orphan', 'RECURRENCE-ID;TZID=Europe/Paris:20250122T140000'),
    ...vevent('orphan', 'RECURRENCE-ID;TZID=Europe/Paris:20250123T140000'),
    'BEGIN:VEVENT',
    'UID:no-start',
    'END:VEVENT',
  );
  const result = importCalendar(text, { calendarId: 'cal', existingUids: ['known'] });
  assert.equal(result.imported, 4);
  assert.equal(result.skipped, 2);
  assert.deepEqual(
    result.resources.map((r) => [r.uid, readEvents(r.icalendar, { calendarId: 'cal' }).length]),
    [
      ['s', 2],
      ['orphan', 1],
      ['orphan', 1],
    ],
  );
  const first = unfoldLines(result.resources[0]!.icalendar);
  assert.ok(first.includes('TZID:Europe/Paris'));
  assert.ok(!first.includes('TZID:America/New_York'));
  assert.ok(!first.some((l) => l.startsWith('METHOD')));
  assert.throws(
    () => importCalendar('BEGIN:VCARD\r\nEND:VCARD\r\n', { calendarId: 'cal', existingUids: [] }),
    (e: unknown) =>
      e instanceof InvalidIcsFileError &&
      e.message === "Ce fichier n'est pas un document iCalendar (.ics) — rien n'a été importé.",
  );
});

test('an import gives events written without a UID one from their content, says so, and does not take them twice', () => {
  const noUid = (start: string, summary: string) => [
    'BEGIN:VEVENT',
    `DTSTART:${start}`,
    `SUMMARY:${summary}`,
    'END:VEVENT',
  ];
  const text = calendar(
    ...noUid('20250120T140000Z', 'Staff'),
    ...noUid('20250121T140000Z', 'Board'),
    ...vevent('kept'),
  );
  const first = importCalendar(text, { calendarId: 'cal', existingUids: [] });
  assert.deepEqual([first.imported, first.skipped, first.withoutUid], [3, 0, 2]);
  const read = first.resources.map((r) => readEvents(r.icalendar, { calendarId: 'cal' })[0]!);
  assert.deepEqual(
    read.map((e) => [e.uid === first.resources[read.indexOf(e)]!.uid, e.summary]),
    [
      [true, 'Staff'],
      [true, 'Board'],
      [true, ''],
    ],
  );
  // The same file again: its events are known by the identifiers they were given.
  const again = importCalendar(text, {
    calendarId: 'cal',
    existingUids: first.resources.map((r) => r.uid),
  });
  assert.deepEqual([again.imported, again.skipped, again.withoutUid], [0, 3, 0]);
});

test('an import stops at 5,000 events without splitting a series', () => {
  const lines: string[] = [];
  for (let i = 0; i < 4_999; i++) lines.push(...vevent(`e${i}`));
  lines.push(
    ...vevent('pair', 'RRULE:FREQ=DAILY'),
    ...vevent('pair', 'RECURRENCE-ID;TZID=Europe/Paris:20250121T140000'),
  );
  lines.push(...vevent('last'));
  const result = importCalendar(calendar(...lines), { calendarId: 'cal', existingUids: [] });
  assert.equal(result.imported, 5_000);
  assert.equal(result.skipped, 2);
  assert.equal(result.resources.at(-1)?.uid, 'last');
});

test('published calendar addresses must be https without credentials', () => {
  const scheme =
    "L'adresse d'un agenda publié doit être une URL https:// ou webcal:// (aucun transport en clair pour un agenda).";
  const credentials =
    "L'adresse ne doit pas porter d'identifiants (ils fuiraient dans les journaux et les redirections).";
  const cases: [string, string][] = [
    ['webcal://Agenda.Example.org', 'https://agenda.example.org/'],
    ['  WEBCAL://example.org/cal.ics?x=1 ', 'https://example.org/cal.ics?x=1'],
    ['https://example.org/a.ics', 'https://example.org/a.ics'],
    ['http://example.org/a.ics', scheme],
    ['example.org/a.ics', scheme],
    ['file:///etc/passwd', scheme],
    ['https://user:pw@example.org/a.ics', credentials],
    ['webcal://user@example.org/', credentials],
  ];
  for (const [text, expected] of cases) {
    let got: string;
    try {
      got = subscriptionUrl(text);
    } catch (e) {
      assert.ok(e instanceof InvalidIcsSubscriptionError);
      got = e.message;
    }
    assert.equal(got, expected, text);
  }
});
