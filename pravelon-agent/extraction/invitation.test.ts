import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildDigest, normalizeMessage } from '@voldrane/pravelon-core';
import { parseMail, toRawMessage } from '@voldrane/pravelon-ingestion/mime';
import { createDefaultAttachmentExtractor } from './extractor.ts';
import { invitationText } from './invitation.ts';

const calendar = (method: string | null, ...event: string[]) =>
  [
    'BEGIN:VCALENDAR',
    'VERSION:2.0',
    'PRODID:-//Clinique//Agenda//FR',
    ...(method ? [`METHOD:${method}`] : []),
    'BEGIN:VEVENT',
    'UID:reunion-1@clinique.test',
    'DTSTAMP:20261215T080000Z',
    ...event,
    'END:VEVENT',
    'END:VCALENDAR',
    '',
  ].join('\r\n');

const MEETING = [
  'DTSTART;TZID=Europe/Paris:20270112T140000',
  'DTEND;TZID=Europe/Paris:20270112T153000',
  'SUMMARY:Réunion de service',
  'LOCATION:Salle B12\\, 2e étage',
  'ORGANIZER;CN=Secrétariat:mailto:secretariat@clinique.test',
  'DESCRIPTION:Ordre du jour : gardes de février.',
];

test('an invitation reads as its event in words: what, when, where, who', () => {
  const cases: { name: string; text: string; expected: string | undefined }[] = [
    {
      name: 'timed request',
      text: calendar('REQUEST', ...MEETING),
      expected: [
        'Invitation : Réunion de service — mardi 12 janvier 2027 de 14:00 à 15:30 — lieu : Salle B12, 2e étage',
        'Organisateur : Secrétariat <secretariat@clinique.test>',
        'Ordre du jour : gardes de février.',
      ].join('\n'),
    },
    {
      name: 'cancellation over two days, in UTC',
      text: calendar(
        'CANCEL',
        'DTSTART:20270112T220000Z',
        'DTEND:20270113T060000Z',
        'SUMMARY:Garde de nuit',
      ),
      expected:
        'Annulation : Garde de nuit — du mardi 12 janvier 2027 à 23:00 au mercredi 13 janvier 2027 à 07:00',
    },
    {
      name: 'day-long, two days, weekly',
      text: calendar(
        null,
        'DTSTART;VALUE=DATE:20270301',
        'DTEND;VALUE=DATE:20270303',
        'RRULE:FREQ=WEEKLY',
        'SUMMARY:Congrès',
      ),
      expected: 'Invitation : Congrès — du lundi 1 mars 2027 au mardi 2 mars 2027, périodique',
    },
    {
      name: 'one day, no title',
      text: calendar('PUBLISH', 'DTSTART;VALUE=DATE:20270301'),
      expected: 'Invitation : Sans titre — lundi 1 mars 2027, toute la journée',
    },
    { name: 'no event', text: 'BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n', expected: undefined },
    { name: 'not a calendar', text: 'DTSTART:20270112T140000Z\nbonjour', expected: undefined },
  ];
  for (const c of cases) {
    assert.equal(invitationText(c.text, { timeZone: 'Europe/Paris' }), c.expected, c.name);
  }
});

test("a mail's invitation part reaches the digest as the event in words, never its calendar lines", async () => {
  const invitation = calendar(
    'REQUEST',
    // Midday in UTC: the same day whatever zone this machine is in.
    'DTSTART:20270112T120000Z',
    'DTEND:20270112T130000Z',
    'SUMMARY:Réunion de service',
    'LOCATION:Salle B12',
  );
  const source = [
    'From: "Secrétariat" <secretariat@clinique.test>',
    'To: dr.martin@exemple.test',
    'Subject: Invitation : Réunion de service',
    'Date: Tue, 15 Dec 2026 09:00:00 +0100',
    'Message-ID: <inv-1@clinique.test>',
    'MIME-Version: 1.0',
    'Content-Type: multipart/alternative; boundary="b"',
    '',
    '--b',
    'Content-Type: text/plain; charset=utf-8',
    '',
    'Vous êtes invité.',
    '--b',
    'Content-Type: text/calendar; charset=utf-8; method=REQUEST',
    '',
    invitation,
    '--b--',
    '',
  ].join('\r\n');
  const raw = await toRawMessage(await parseMail(source), 'inv-1', {
    extractAttachment: createDefaultAttachmentExtractor(),
  });
  const message = normalizeMessage(raw, { language: 'fr' });
  const digest = buildDigest({
    kind: 'sender',
    key: 'k',
    label: 'Secrétariat',
    messages: [message],
  });
  const texts = digest.points.map((p) => p.text);
  const event = texts.find((t) => t.includes('Réunion de service'));
  assert.ok(event, `a point names the event; points: ${JSON.stringify(texts)}`);
  assert.match(event, /mardi 12 janvier 2027 de \d\d:00 à \d\d:00/);
  assert.match(event, /lieu : Salle B12/);
  for (const text of texts) {
    assert.doesNotMatch(text, /BEGIN:|DTSTART|SUMMARY:|UID:|\[sans-nom\]/, text);
  }
  assert.deepEqual(
    raw.attachments.map((a) => a.filename),
    ['invitation.ics'],
  );
});
