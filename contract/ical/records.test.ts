import assert from 'node:assert/strict';
import { test } from 'node:test';
import { costGrowth } from '@voldrane/testkit';
import { buildEvent, InvalidCalendarEventError, type EventFields } from './builder.ts';
import { unfoldLines } from './content.ts';
import { crosscheck } from './testing/crosscheck.ts';
import { isPlainAddress, normaliseUrl, readEvents, readNotes, readTasks } from './records.ts';
import { parseDateValue } from './values.ts';

const wrap = (...lines: string[]) =>
  ['BEGIN:VCALENDAR', 'VERSION:2.0', ...lines, 'END:VCALENDAR'].join('\r\n');

test('events read every field, exceptions included', () => {
  const text = wrap(
    'BEGIN:VEVENT',
    'UID:ev-1',
    'DTSTART;TZID=Romance Standard Time:20250115T093000',
    'DURATION:PT45M',
    'SUMMARY:Réunion\\, équipe',
    'DESCRIPTION:  ',
    'LOCATION:Salle 2',
    'URL:visio.example.org/r/42',
    'STATUS:tentative',
    'CLASS:x-secret',
    'CATEGORIES:Travail,Travail',
    'ORGANIZER;CN=Dr Martin:MAILTO:Martin@Example.FR',
    'ATTENDEE;PARTSTAT=accepted:mailto:a@example.fr',
    'ATTENDEE:mailto:not an address',
    'RRULE:FREQ=WEEKLY;COUNT=3',
    'EXDATE;TZID=Europe/Paris:20250122T093000,20250129T093000',
    'SEQUENCE:-4',
    'BEGIN:VALARM',
    'ACTION:DISPLAY',
    'TRIGGER:-PT15M',
    'END:VALARM',
    'END:VEVENT',
    'BEGIN:VEVENT',
    'UID:ev-1',
    'RECURRENCE-ID;TZID=Europe/Paris:20250122T093000',
    'DTSTART;TZID=Europe/Paris:20250122T100000',
    'SEQUENCE:2',
    'END:VEVENT',
    'BEGIN:VEVENT',
    'UID:no-start',
    'END:VEVENT',
    'BEGIN:VEVENT',
    'DTSTART:20250101',
    'END:VEVENT',
  );
  const [master, exception, ...rest] = readEvents(text, {
    calendarId: 'cal',
    caldavHref: '/c/1.ics',
  });
  // Without a start there is no event; without a UID it is kept under a derived one.
  assert.deepEqual(
    rest.map((e) => [e.start.day, e.uid === e.id && e.uid.length > 0 && e.uid !== 'no-start']),
    [[1, true]],
  );
  assert.ok(master && exception);
  assert.equal(master.id, 'ev-1');
  assert.equal(master.summary, 'Réunion, équipe');
  assert.equal(master.description, null);
  assert.equal(master.url, 'https://visio.example.org/r/42');
  assert.deepEqual(master.end, { ...master.start, minute: 15, hour: 10 });
  assert.equal(master.status, 'TENTATIVE');
  assert.equal(master.transparency, 'OPAQUE');
  assert.equal(master.classification, 'PRIVATE');
  assert.deepEqual(master.categories, ['Travail']);
  assert.deepEqual(master.organizer, {
    email: 'martin@example.fr',
    name: 'Dr Martin',
    partstat: null,
  });
  assert.deepEqual(master.attendees, [{ email: 'a@example.fr', name: null, partstat: 'ACCEPTED' }]);
  assert.equal(master.exdates.length, 2);
  assert.deepEqual(master.reminders, [15]);
  assert.equal(master.sequence, 0);
  assert.equal(master.caldavHref, '/c/1.ics');
  assert.equal(master.caldavEtag, null);
  assert.equal(exception.id, 'ev-1#20250122T093000');
  assert.equal(exception.sequence, 2);
  assert.ok(!exception.icalendar.includes('RRULE'));
});

test('tasks clamp their numbers and read completion', () => {
  const text = wrap(
    'BEGIN:VTODO',
    'UID:t1',
    'SUMMARY:Rappeler',
    'STATUS:COMPLETED',
    'PERCENT-COMPLETE:40',
    'PRIORITY:12',
    'X-VOLDRANE-FLAGGED:true',
    'COMPLETED:20250110T100000Z',
    'RELATED-TO;RELTYPE=SIBLING:x',
    'RELATED-TO:parent-1',
    'DTSTART;VALUE=DATE:20250101',
    'DURATION:P2D',
    'BEGIN:VALARM',
    'ACTION:AUDIO',
    'TRIGGER;RELATED=END:-PT1H',
    'END:VALARM',
    'BEGIN:VALARM',
    'ACTION:DISPLAY',
    'TRIGGER:-PT5M',
    'END:VALARM',
    'END:VTODO',
    'BEGIN:VTODO',
    'UID:t2',
    'STATUS:waiting',
    'PERCENT-COMPLETE:abc',
    'SEQUENCE:7',
    'END:VTODO',
  );
  const [done, open] = readTasks(text, { calendarId: 'tasks' });
  assert.equal(done?.percentComplete, 100);
  assert.equal(done?.priority, 9);
  assert.equal(done?.flagged, true);
  assert.equal(done?.parentUid, 'parent-1');
  assert.deepEqual(done?.due, parseDateValue('20250103'));
  assert.equal(done?.allDay, true);
  assert.deepEqual(done?.reminders, [60]);
  assert.equal(done?.completed?.day, 10);
  assert.equal(open?.status, 'NEEDS-ACTION');
  assert.equal(open?.percentComplete, 0);
  assert.equal(open?.sequence, 7);
  assert.equal(open?.allDay, false);
});

test('notes need only a UID', () => {
  const notes = readNotes(
    wrap(
      'BEGIN:VJOURNAL',
      'UID:n1',
      'DTSTART;VALUE=DATE:20250101',
      'END:VJOURNAL',
      'BEGIN:VJOURNAL',
      'END:VJOURNAL',
    ),
    { calendarId: 'notes' },
  );
  assert.deepEqual(
    notes.map((n) => [n.id, n.allDay, n.summary]),
    [['n1', true, '']],
  );
});

test('only the alarms the editor understands become reminders', () => {
  const alarm = (...lines: string[]) => ['BEGIN:VALARM', ...lines, 'END:VALARM'];
  const text = wrap(
    'BEGIN:VEVENT',
    'UID:a',
    'DTSTART:20250115T093000Z',
    ...alarm('ACTION:DISPLAY', 'TRIGGER:-P29D'),
    ...alarm('ACTION:DISPLAY', 'TRIGGER:-P28D'),
    ...alarm('ACTION:DISPLAY', 'TRIGGER:PT0S'),
    ...alarm('ACTION:DISPLAY', 'TRIGGER:PT5M'),
    ...alarm('ACTION:DISPLAY', 'TRIGGER:-PT90S'),
    ...alarm('ACTION:EMAIL', 'TRIGGER:-PT10M'),
    ...alarm('ACTION:DISPLAY', 'TRIGGER:-PT10M', 'REPEAT:2', 'DURATION:PT5M'),
    ...alarm('ACTION:DISPLAY', 'TRIGGER;RELATED=END:-PT20M'),
    ...alarm('ACTION:AUDIO', 'TRIGGER:-PT30M'),
    ...alarm('ACTION:DISPLAY', 'TRIGGER:-PT30M'),
    ...alarm('ACTION:DISPLAY', 'TRIGGER;VALUE=DATE-TIME:20250115T080000Z'),
    ...alarm('ACTION:DISPLAY', 'TRIGGER;VALUE=DATE-TIME:20250115T070000Z'),
    ...alarm('ACTION:DISPLAY', 'TRIGGER;VALUE=DATE-TIME:20250115T080000Z'),
    ...alarm('ACTION:DISPLAY', 'TRIGGER;VALUE=DATE-TIME:20250115'),
    'END:VEVENT',
  );
  const [event] = readEvents(text, { calendarId: 'c' });
  assert.deepEqual(event?.reminders, [40_320, 30, 0]);
  assert.deepEqual(
    event?.reminderTimes.map((d) => d.toISOString()),
    ['2025-01-15T07:00:00.000Z', '2025-01-15T08:00:00.000Z'],
  );
});

test('plain addresses and meeting links', () => {
  const addresses: [string, boolean][] = [
    ['a.b@example.fr', true],
    ['MAILTO:A@Example.fr', true],
    ['a@localhost', false],
    ['a b@example.fr', false],
    ['a@b@example.fr', false],
    ['<a@example.fr>', false],
    ['a@[1.2.3.4]', false],
    ['@example.fr', false],
  ];
  for (const [text, ok] of addresses) assert.equal(isPlainAddress(text), ok, text);
  const urls: [string, string][] = [
    ['', 'blank'],
    ['   ', 'blank'],
    ['visio.example.org/x', 'https://visio.example.org/x'],
    ['example.org:8080/room', 'https://example.org:8080/room'],
    ['HTTP://Example.org', 'http://example.org/'],
    ['javascript:alert(1)', 'invalid'],
    ['mailto:a@b.fr', 'invalid'],
    ['file:///etc/passwd', 'invalid'],
    ['https://', 'invalid'],
  ];
  for (const [text, expected] of urls) {
    const r = normaliseUrl(text);
    assert.equal(r.status === 'ok' ? r.url : r.status, expected, text);
  }
});

const fields: EventFields = {
  calendarId: 'cal',
  uid: 'uid-1',
  summary: 'Consultation; suivi',
  start: parseDateValue('20250115T093000', false, 'Europe/Paris')!,
  end: parseDateValue('20250115T100000', false, 'Europe/Paris')!,
  description: '  Dossier\nà revoir ',
  location: '',
  url: 'visio.example.org/r',
  classification: 'CONFIDENTIAL',
  categories: ['Patients', ' ', 'Patients', 'Urgent'],
  sequence: 2,
  rrule: 'FREQ=WEEKLY;COUNT=4',
  organizer: { email: 'Dr@Example.fr', name: 'Dr "Q"\nMartin', partstat: null },
  attendees: [{ email: 'p@example.fr', name: null, partstat: 'needs action!' }],
  reminders: [0, 15, 15, 50_000, 1.5],
};

test('the event builder writes its lines in a fixed order', () => {
  const event = buildEvent(fields, new Date('2025-01-10T08:00:00.5Z'));
  assert.deepEqual(unfoldLines(event.icalendar), [
    'BEGIN:VCALENDAR',
    'PRODID:-//CALWEND//VOLDRANE//EN',
    'VERSION:2.0',
    'CALSCALE:GREGORIAN',
    'BEGIN:VEVENT',
    'UID:uid-1',
    'DTSTAMP:20250110T080000Z',
    'DTSTART;TZID=Europe/Paris:20250115T093000',
    'DTEND;TZID=Europe/Paris:20250115T100000',
    'SUMMARY:Consultation\\; suivi',
    'DESCRIPTION:Dossier\\nà revoir',
    'URL:https://visio.example.org/r',
    'STATUS:CONFIRMED',
    'TRANSP:OPAQUE',
    'CLASS:CONFIDENTIAL',
    'CATEGORIES:Patients,Urgent',
    'SEQUENCE:2',
    'RRULE:FREQ=WEEKLY;COUNT=4',
    'ORGANIZER;CN="Dr QMartin":mailto:dr@example.fr',
    'ATTENDEE;PARTSTAT=NEEDSACTION:mailto:p@example.fr',
    'LAST-MODIFIED:20250110T080000Z',
    'BEGIN:VALARM',
    'ACTION:DISPLAY',
    'DESCRIPTION:Consultation\\; suivi',
    'TRIGGER:-PT15M',
    'END:VALARM',
    'BEGIN:VALARM',
    'ACTION:DISPLAY',
    'DESCRIPTION:Consultation\\; suivi',
    'TRIGGER:PT0S',
    'END:VALARM',
    'END:VEVENT',
    'END:VCALENDAR',
  ]);
  assert.equal(event.summary, fields.summary);
  assert.deepEqual(event.reminders, [15, 0]);
  assert.deepEqual(event.exdates, []);
  assert.equal(event.recurrenceId, null);
  assert.equal(event.caldavHref, null);
  const parsed = crosscheck<{ name: string; properties: [string, string][] }[]>({
    kind: 'parse',
    text: event.icalendar,
  });
  const vevent = parsed.find((c) => c.name === 'VEVENT')!;
  assert.ok(vevent.properties.some(([n, v]) => n === 'SUMMARY' && v === fields.summary));
  assert.equal(parsed.filter((c) => c.name === 'VALARM').length, 2);
});

test('the event builder refuses bad fields with its messages', () => {
  const cases: [Partial<EventFields>, string][] = [
    [{ uid: ' ' }, "Identifiant (UID) requis pour un évènement d'agenda."],
    [{ summary: '' }, "Intitulé requis pour un évènement d'agenda."],
    [{ end: fields.start }, "La fin d'un évènement doit être postérieure à son début."],
    [
      { url: 'ftp://x.fr' },
      'Lien de rendez-vous invalide : seule une adresse http(s) est acceptée.',
    ],
    [
      { attendees: [{ email: 'nobody', name: null, partstat: null }] },
      'Adresse de participant invalide : nobody',
    ],
  ];
  for (const [change, message] of cases) {
    assert.throws(
      () => buildEvent({ ...fields, ...change }, new Date()),
      (e: unknown) => e instanceof InvalidCalendarEventError && e.message === message,
      message,
    );
  }
});

/** A calendar of `events` sibling events, each naming one of `zones` time zones in turn. */
function zonedCalendar(events: number, zones = 1): string {
  const zone = (z: number) =>
    `BEGIN:VTIMEZONE\r\nTZID:Zone ${z}\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n` +
    'TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE';
  const event = (i: number) =>
    `BEGIN:VEVENT\r\nUID:e${i}\r\nDTSTART;TZID="Zone ${i % zones}":20250101T100000\r\nEND:VEVENT`;
  return [
    'BEGIN:VCALENDAR',
    'VERSION:2.0',
    ...Array.from({ length: zones }, (_, z) => zone(z)),
    ...Array.from({ length: events }, (_, i) => event(i)),
    'END:VCALENDAR',
  ].join('\r\n');
}

test('each event stores the zones it names, not every zone of the calendar', () => {
  const text = zonedCalendar(500, 500);
  const events = readEvents(text, { calendarId: 'c' });
  assert.equal(events.length, 500);
  const stored = events.reduce((sum, e) => sum + e.icalendar.length, 0);
  assert.ok(stored < 2 * text.length, `${stored} characters stored for ${text.length} read`);
  assert.match(events[7]!.icalendar, /TZID:Zone 7\r\n/);
  assert.doesNotMatch(events[7]!.icalendar, /TZID:Zone 8\r\n/);
  // One small zone still goes with every event, named or not.
  const [plain] = readEvents(zonedCalendar(1).replace(';TZID="Zone 0"', ''), { calendarId: 'c' });
  assert.match(plain!.icalendar, /BEGIN:VTIMEZONE\r\nTZID:Zone 0/);
});

test('reading sibling events costs time linear in their number', () => {
  const read = (text: string) => readEvents(text, { calendarId: 'c' });
  const make = (n: number) => zonedCalendar(n);
  const growth = costGrowth(read, make, 1000);
  assert.ok(
    growth < 1.5 || costGrowth(read, make, 1000) < 1.5,
    `8000 events cost ×${growth.toFixed(2)} the time of 8 × 1000`,
  );
});
