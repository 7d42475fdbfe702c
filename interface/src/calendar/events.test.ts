import assert from 'node:assert/strict';
import { test } from 'node:test';
import { crosscheck } from '@voldrane/contract/ical/testing/crosscheck';
import {
  cancelOccurrence,
  createEvent,
  detachOccurrence,
  expandAll,
  expandOccurrences,
  InvalidCalendarEventError,
  readEvents,
  seriesWithOverrides,
  unfoldLines,
  updateEvent,
  type CalDateTime,
} from './icalendar.ts';

const NOW = new Date('2025-02-01T10:00:00Z');
const paris = (y: number, m: number, d: number, h: number, min = 0): CalDateTime => ({
  year: y,
  month: m,
  day: d,
  hour: h,
  minute: min,
  second: 0,
  dateOnly: false,
  utc: false,
  tzid: 'Europe/Paris',
});

// An event written by another application: its own properties, a zone and an
// e-mail alarm must survive our edits.
const FOREIGN = [
  'BEGIN:VCALENDAR',
  'PRODID:-//Other//Agenda//EN',
  'VERSION:2.0',
  'BEGIN:VTIMEZONE',
  'TZID:Europe/Paris',
  'BEGIN:STANDARD',
  'DTSTART:19701025T030000',
  'TZOFFSETFROM:+0200',
  'TZOFFSETTO:+0100',
  'END:STANDARD',
  'END:VTIMEZONE',
  'BEGIN:VEVENT',
  'UID:foreign-1',
  'DTSTAMP:20250101T000000Z',
  'DTSTART;TZID=Europe/Paris:20250106T090000',
  'DURATION:PT1H',
  'SUMMARY:Staff',
  'X-OTHER-COLOR:#ff0000',
  'CLASS:PRIVATE',
  'SEQUENCE:3',
  'ATTENDEE;ROLE=CHAIR;PARTSTAT=ACCEPTED:mailto:a@example.fr',
  'RRULE:FREQ=WEEKLY;COUNT=6',
  'BEGIN:VALARM',
  'ACTION:EMAIL',
  'TRIGGER:-PT1H',
  'SUMMARY:mail',
  'END:VALARM',
  'BEGIN:VALARM',
  'ACTION:DISPLAY',
  'TRIGGER:-PT10M',
  'END:VALARM',
  'END:VEVENT',
  'END:VCALENDAR',
  '',
].join('\r\n');

const foreign = () =>
  readEvents(FOREIGN, { calendarId: 'cal', caldavHref: '/c/f.ics', caldavEtag: '"1"' })[0]!;

test('editing a foreign event replaces only what changed', () => {
  const updated = updateEvent(
    foreign(),
    {
      summary: 'Staff médical élargi, salle B',
      end: paris(2025, 1, 6, 10, 30),
      classification: 'PUBLIC',
      reminders: [30],
    },
    NOW,
  );
  const lines = unfoldLines(updated.icalendar);
  for (const kept of [
    'X-OTHER-COLOR:#ff0000',
    'TZID:Europe/Paris',
    'ACTION:EMAIL',
    'PRODID:-//Other//Agenda//EN',
  ]) {
    assert.ok(lines.includes(kept), kept);
  }
  assert.ok(!lines.includes('TRIGGER:-PT10M'), 'the understood alarm is rewritten');
  assert.ok(!lines.some((l) => l.startsWith('DURATION') || l.startsWith('CLASS')));
  assert.equal(
    lines[lines.indexOf('DTSTART;TZID=Europe/Paris:20250106T090000') + 1],
    'SUMMARY:Staff médical élargi\\, salle B',
  );
  assert.deepEqual(
    lines.filter((l) => /^(SEQUENCE|DTSTAMP|LAST-MODIFIED|DTEND)/.test(l)),
    [
      'DTSTAMP:20250201T100000Z',
      'SEQUENCE:4',
      'DTEND;TZID=Europe/Paris:20250106T103000',
      'LAST-MODIFIED:20250201T100000Z',
    ],
  );
  assert.deepEqual(updated.reminders, [30]);
  assert.equal(updated.caldavEtag, '"1"');
  // Folding keeps every physical line within 75 octets.
  for (const l of updated.icalendar.split('\r\n'))
    assert.ok(new TextEncoder().encode(l).length <= 75);
});

test('edits are refused with the messages the views show', () => {
  const e = foreign();
  const cases: [() => unknown, string][] = [
    [() => updateEvent(e, { summary: ' ' }, NOW), "Intitulé requis pour un évènement d'agenda."],
    [
      () => updateEvent(e, { end: paris(2025, 1, 6, 8) }, NOW),
      "La fin d'un évènement doit être postérieure à son début.",
    ],
    [
      () => updateEvent(e, { url: 'javascript:x' }, NOW),
      'Lien de rendez-vous invalide : seule une adresse http(s) est acceptée.',
    ],
    [
      () => updateEvent({ ...e, uid: 'other' }, { summary: 'x' }, NOW),
      "L'objet iCalendar de ce rendez-vous ne porte pas son propre UID — modification refusée.",
    ],
    [
      () =>
        updateEvent(
          e,
          { start: { ...e.start, year: 10000 }, end: { ...e.start, year: 10001 } },
          NOW,
        ),
      "L'objet iCalendar modifié est illisible — le rendez-vous n'a pas été touché.",
    ],
    [
      () =>
        cancelOccurrence(
          createEvent(
            { calendarId: 'c', uid: 'u', summary: 's', start: paris(2025, 1, 1, 9) },
            NOW,
          ),
          paris(2025, 1, 1, 9),
          NOW,
        ),
      "Ce rendez-vous n'est pas une série : il n'a pas d'occurrence à retirer.",
    ],
    [
      () =>
        detachOccurrence(
          createEvent(
            { calendarId: 'c', uid: 'u', summary: 's', start: paris(2025, 1, 1, 9) },
            NOW,
          ),
          paris(2025, 1, 1, 9),
        ),
      "Ce rendez-vous n'est pas une série : il n'a pas d'occurrence à détacher.",
    ],
  ];
  for (const [run, message] of cases) {
    assert.throws(
      run,
      (err: unknown) => err instanceof InvalidCalendarEventError && err.message === message,
      message,
    );
  }
});

const JANUARY = { from: new Date('2025-01-01T00:00:00Z'), to: new Date('2025-03-01T00:00:00Z') };
const startsOf = (occ: { start: Date }[]) => occ.map((o) => o.start.toISOString().slice(0, 16));

test('cancelling an occurrence adds it to the exclusions once', () => {
  const once = cancelOccurrence(foreign(), paris(2025, 1, 13, 9), NOW);
  const twice = cancelOccurrence(once, paris(2025, 1, 13, 9), NOW);
  assert.equal(twice.sequence, 5);
  assert.deepEqual(
    unfoldLines(twice.icalendar).filter((l) => l.startsWith('EXDATE')),
    ['EXDATE;TZID=Europe/Paris:20250113T090000'],
  );
  assert.deepEqual(startsOf(expandOccurrences(twice, JANUARY)), [
    '2025-01-06T08:00',
    '2025-01-20T08:00',
    '2025-01-27T08:00',
    '2025-02-03T08:00',
    '2025-02-10T08:00',
  ]);
});

test('a detached occurrence becomes an override that replaces it in the agenda', () => {
  const master = foreign();
  const detached = detachOccurrence(master, paris(2025, 1, 20, 9));
  assert.equal(detached.id, 'foreign-1#20250120T090000');
  assert.equal(detached.rrule, null);
  assert.deepEqual(detached.end, paris(2025, 1, 20, 10));
  const moved = updateEvent(
    detached,
    { start: paris(2025, 1, 21, 14), end: paris(2025, 1, 21, 15) },
    NOW,
  );
  const text = seriesWithOverrides(master, [detached, moved]);
  const records = readEvents(text, { calendarId: 'cal' });
  assert.deepEqual(
    records.map((r) => r.id),
    ['foreign-1', 'foreign-1#20250120T090000'],
  );
  assert.equal(unfoldLines(text).filter((l) => l === 'BEGIN:VTIMEZONE').length, 1);
  assert.deepEqual(startsOf(expandAll(records, JANUARY)), [
    '2025-01-06T08:00',
    '2025-01-13T08:00',
    '2025-01-21T13:00',
    '2025-01-27T08:00',
    '2025-02-03T08:00',
    '2025-02-10T08:00',
  ]);
  const parsed = crosscheck<{ name: string; properties: [string, string][] }[]>({
    kind: 'parse',
    text,
  });
  assert.equal(parsed.filter((c) => c.name === 'VEVENT').length, 2);
});

test('a daily COUNT=10 rule seen from day 8 gives days 8 to 10', () => {
  const e = createEvent(
    {
      calendarId: 'c',
      uid: 'd',
      summary: 'Soins',
      start: paris(2025, 1, 1, 9),
      rrule: 'FREQ=DAILY;COUNT=10',
    },
    NOW,
  );
  const occ = expandOccurrences(e, {
    from: new Date('2025-01-08T00:00:00Z'),
    to: new Date('2025-02-01T00:00:00Z'),
  });
  assert.deepEqual(
    occ.map((o) => o.start.toISOString().slice(0, 10)),
    ['2025-01-08', '2025-01-09', '2025-01-10'],
  );
});

test('the week with one event lasting beyond year 9999 shows the others', () => {
  const calendar = (uid: string, duration: string) =>
    [
      'BEGIN:VCALENDAR',
      'VERSION:2.0',
      'BEGIN:VEVENT',
      `UID:${uid}`,
      'DTSTART;TZID=Europe/Paris:20250106T090000',
      `DURATION:${duration}`,
      `SUMMARY:${uid}`,
      'END:VEVENT',
      'END:VCALENDAR',
    ].join('\r\n');
  const [endless] = readEvents(calendar('sans-fin', 'P99999999W'), { calendarId: 'cal' });
  const [good] = readEvents(calendar('staff', 'PT1H'), { calendarId: 'cal' });
  assert.equal(endless!.end, null);
  // A record stored by the older reader, through the store's JSON: its end has null fields.
  const stored = JSON.parse(
    JSON.stringify({ ...endless!, end: { ...paris(2025, 1, 6, 9), year: NaN, month: NaN } }),
  );
  const week = { from: new Date('2025-01-06T00:00:00Z'), to: new Date('2025-01-13T00:00:00Z') };
  for (const bad of [endless!, stored]) {
    assert.deepEqual(
      expandAll([bad, good!], week).map((o) => o.event.summary),
      ['sans-fin', 'staff'],
    );
  }
});
