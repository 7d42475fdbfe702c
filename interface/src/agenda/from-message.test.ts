import assert from 'node:assert/strict';
import { test } from 'node:test';
import { detectDateTime, detectInMessage, eventFromMessage, meetingLink } from './from-message.ts';

// Wednesday 4 March 2026.
const REF = '2026-03-04';
const hm = (m: number | null) =>
  m === null
    ? null
    : `${String(Math.floor(m / 60)).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`;

test('days and times written in French and English', () => {
  const cases: [string, string, string | null, string | null, string | null][] = [
    ['fr', 'Réunion le 2026-03-12 à 14:30', '2026-03-12', '14:30', '15:00'],
    ['fr', 'RDV 12/03/26 de 9h à 10h30', '2026-03-12', '09:00', '10:30'],
    ['fr', 'Staff le 12 mars 2026, 14h-15h', '2026-03-12', '14:00', '15:00'],
    ['fr', 'Staff le 12 mars de 14 à 16h', '2026-03-12', '14:00', '16:00'],
    ['fr', 'Formation 1er février', '2027-02-01', null, null],
    ['fr', 'Visite demain à midi', '2026-03-05', '12:00', '12:30'],
    ['fr', 'Appel après-demain 8h15', '2026-03-06', '08:15', '08:45'],
    ['fr', 'Point vendredi 17h', '2026-03-06', '17:00', '17:30'],
    ['fr', "Rappel aujourd'hui", '2026-03-04', null, null],
    ['fr', 'Garde 23h30', null, '23:30', '23:59'],
    ['fr', 'Le 31/02/2026', null, null, null],
    ['fr', 'Rendez-vous le 5.4. à 10:00 et 11:00', '2026-04-05', '10:00', '10:30'],
    ['en', 'Meeting on March 12th, 2026 at 2:30 pm', '2026-03-12', '14:30', '15:00'],
    ['en', 'Call tomorrow 9am - 10am', '2026-03-05', '09:00', '10:00'],
    ['en', 'Lunch on Monday at noon', '2026-03-09', '12:00', '12:30'],
    ['en', 'Review 3 Feb', '2027-02-03', null, null],
    ['en', 'Clinic 10 to 11:30', null, '10:00', '11:30'],
  ];
  for (const [lang, text, day, start, end] of cases) {
    const found = detectDateTime(text, lang, REF);
    assert.deepEqual(
      [found.day, hm(found.start), hm(found.end)],
      [day, start, end],
      `${lang}: ${text}`,
    );
  }
});

test('an end past midnight moves to the next day', () => {
  const found = detectDateTime('Garde le 12/03/2026 de 22h à 1h', 'fr', REF);
  // The lone "22" with "h" is a time; "de 22h à 1h" ends before it starts, so 30 minutes.
  assert.equal(found.day, '2026-03-12');
  const late = detectDateTime('Garde le 12/03/2026 23:50', 'fr', REF);
  assert.deepEqual([late.endDay, hm(late.end)], ['2026-03-13', '00:20']);
});

test('the subject first, then unquoted body lines; a line keeps the subject times', () => {
  const found = detectInMessage(
    'Réunion à 15h',
    '> le 20 mars\nBon\nRendez-vous le 18 mars, merci',
    'fr',
    REF,
  );
  assert.deepEqual([found.day, hm(found.start)], ['2026-03-18', '15:00']);
});

test('a known video-meeting link gives the address and the service', () => {
  const text = 'Lien : https://example.org/x puis https://meet.jit.si/cabinet-martin. Merci';
  assert.deepEqual(meetingLink(text), {
    url: 'https://meet.jit.si/cabinet-martin',
    service: 'Jitsi',
  });
  assert.equal(meetingLink('http://meet.jit.si/clair'), null);
});

test('an event from a message', () => {
  const values = eventFromMessage(
    {
      subject: 'Staff du 12 mars à 13h',
      from: 'Dr Roux <roux@cabinet.test>',
      date: new Date('2026-03-04T08:00:00Z'),
      text: 'Bonjour,\nlien https://zoom.us/j/123\n',
      tags: ['Cabinet', 'Urgent'],
    },
    'fr',
    (key, p) => `${key}|${p?.from}`,
    new Date('2026-03-04T09:00:00Z'),
  );
  assert.equal(values.startDay, '2026-03-12');
  assert.equal(values.startTime, '13:00');
  assert.equal(values.endTime, '13:30');
  assert.equal(values.categories, 'Cabinet, Urgent');
  assert.deepEqual([values.url, values.location], ['https://zoom.us/j/123', 'Zoom']);
  assert.match(
    values.description,
    /^tasks\.fromMessage\.description\|Dr Roux <roux@cabinet\.test>\n\nBonjour,/,
  );
});
