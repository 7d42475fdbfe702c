import assert from 'node:assert/strict';
import { test } from 'node:test';
import { crosscheck } from '@voldrane/contract/ical/testing/crosscheck';
import {
  applyInvitationReply,
  buildInvitation,
  buildInvitationReply,
  canRespond,
  InvalidCalendarEventError,
  myResponse,
  readEvents,
  readInvitation,
  unfoldLines,
  type CalendarEvent,
  type Invitation,
} from './icalendar.ts';

const NOW = new Date('2025-01-10T12:00:00Z');

const request = (method: string, ...extra: string[]) =>
  [
    'BEGIN:VCALENDAR',
    'PRODID:-//Other//EN',
    'VERSION:2.0',
    `METHOD:${method}`,
    'BEGIN:VTIMEZONE',
    'TZID:Europe/Paris',
    'END:VTIMEZONE',
    'BEGIN:VEVENT',
    'UID:meet-1',
    'SEQUENCE:2',
    'DTSTART;TZID=Europe/Paris:20250120T140000',
    'DURATION:PT30M',
    'SUMMARY:RCP oncologie',
    'ORGANIZER;CN="Dr Org":mailto:org@hopital.fr',
    'ATTENDEE;CN=Moi;PARTSTAT=NEEDS-ACTION:mailto:moi@cabinet.fr',
    'ATTENDEE;PARTSTAT=ACCEPTED:mailto:autre@cabinet.fr',
    'RRULE:FREQ=WEEKLY;COUNT=4',
    ...extra,
    'END:VEVENT',
    'END:VCALENDAR',
  ].join('\r\n');

test('a received invitation is read with its reply context', () => {
  const inv = readInvitation(request('request'))!;
  assert.equal(inv.method, 'REQUEST');
  assert.equal(inv.uid, 'meet-1');
  assert.equal(inv.sequence, 2);
  assert.equal(inv.recurring, true);
  assert.equal(inv.end?.minute, 30);
  assert.equal(inv.replyContext.organizerLine, 'ORGANIZER;CN="Dr Org":mailto:org@hopital.fr');
  assert.deepEqual(Object.keys(inv.replyContext.timezones), ['Europe/Paris']);
  assert.equal(myResponse(inv, 'MOI@cabinet.fr'), 'NEEDS-ACTION');
  assert.equal(
    readInvitation('BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:x\r\nEND:VEVENT\r\nEND:VCALENDAR'),
    null,
  );
  const cases: [string, string, boolean][] = [
    ['REQUEST', 'moi@cabinet.fr', true],
    ['REQUEST', 'org@hopital.fr', false],
    ['REQUEST', 'élodie@cabinet.fr', false],
    ['PUBLISH', 'moi@cabinet.fr', false],
  ];
  for (const [method, me, ok] of cases) {
    assert.equal(canRespond(readInvitation(request(method))!, me), ok, `${method} ${me}`);
  }
});

test('a reply message carries the answer as Python email and icalendar read it', () => {
  const inv = readInvitation(
    request('REQUEST', 'RECURRENCE-ID;TZID=Europe/Paris:20250127T140000'),
  )!;
  const reply = buildInvitationReply({
    invitation: inv,
    from: 'Moi@Cabinet.fr',
    fromName: 'Dr Élise "Moi"',
    response: 'TENTATIVE',
    subject: 'Provisoire : RCP oncologie',
    humanReadableText: 'Je participerai peut-être.',
    messageId: 'abc@cabinet.fr',
    boundaryToken: 'b1',
    inReplyTo: '<req@hopital.fr>',
    now: NOW,
  });
  assert.deepEqual(reply.to, ['org@hopital.fr']);
  const mail = crosscheck<{
    headers: Record<string, string>;
    type: string;
    parts: { type: string; params: Record<string, string>; text: string }[];
  }>({ kind: 'mime', raw: reply.raw });
  assert.equal(mail.type, 'multipart/alternative');
  assert.equal(mail.headers['Subject'], 'Provisoire : RCP oncologie');
  assert.equal(mail.headers['From'], 'Dr Élise Moi <moi@cabinet.fr>');
  assert.equal(mail.headers['To'], 'org@hopital.fr');
  assert.equal(mail.headers['Message-ID'], '<abc@cabinet.fr>');
  assert.equal(mail.headers['In-Reply-To'], '<req@hopital.fr>');
  assert.equal(mail.parts[0]?.text, 'Je participerai peut-être.');
  assert.equal(mail.parts[1]?.params['method'], 'REPLY');
  const calendar = unfoldLines(mail.parts[1]!.text);
  assert.deepEqual(calendar.slice(4, 13), [
    'METHOD:REPLY',
    'BEGIN:VTIMEZONE',
    'TZID:Europe/Paris',
    'END:VTIMEZONE',
    'BEGIN:VEVENT',
    'UID:meet-1',
    'SEQUENCE:2',
    'DTSTAMP:20250110T120000Z',
    'RECURRENCE-ID;TZID=Europe/Paris:20250127T140000',
  ]);
  assert.ok(calendar.includes('ORGANIZER;CN="Dr Org":mailto:org@hopital.fr'));
  assert.ok(
    calendar.includes('ATTENDEE;PARTSTAT=TENTATIVE;CN="Dr Élise Moi":mailto:moi@cabinet.fr'),
  );
  const parsed = crosscheck<{ name: string; properties: [string, string][] }[]>({
    kind: 'parse',
    text: mail.parts[1]!.text,
  });
  assert.ok(parsed.some((c) => c.name === 'VEVENT'));
});

test('replies and invitations are refused with their messages', () => {
  const inv = readInvitation(request('REQUEST'))!;
  const reply =
    (from: string, invitation: Invitation = inv, messageId = 'id@x.fr') =>
    () =>
      buildInvitationReply({
        invitation,
        from,
        response: 'ACCEPTED',
        subject: 's',
        humanReadableText: 't',
        messageId,
        boundaryToken: 'b',
        now: NOW,
      });
  const send =
    (from: string, to: string[], icalendar = request('REQUEST')) =>
    () =>
      buildInvitation({
        from,
        to,
        icalendar,
        method: 'REQUEST',
        subject: 's',
        humanReadableText: 't',
        messageId: 'm@x.fr',
        boundaryToken: 'b',
        now: NOW,
      });
  const cases: [() => unknown, string][] = [
    [
      reply('moi@cabinet.fr', readInvitation(request('PUBLISH'))!),
      'Cette invitation ne permet pas de réponse (méthode, organisateur absent ou invalide).',
    ],
    [
      reply('org@hopital.fr'),
      'Cette invitation ne permet pas de réponse (méthode, organisateur absent ou invalide).',
    ],
    [reply('pas une adresse'), 'Adresse d’expéditeur invalide pour la réponse à l’invitation.'],
    [
      reply('élise@cabinet.fr'),
      'L’adresse d’expéditeur n’est pas représentable en ASCII (adresse internationalisée, SMTPUTF8/RFC 6531 non pris en charge).',
    ],
    [
      reply('moi@cabinet.fr', inv, 'é@x.fr'),
      'L’identifiant de message n’est pas représentable en ASCII (adresse internationalisée, SMTPUTF8/RFC 6531 non pris en charge).',
    ],
    [send('nope', ['a@b.fr']), 'Adresse d’organisateur invalide pour l’invitation.'],
    [
      send('org@hopital.fr', ['org@hopital.fr', 'bad', 'ü@b.fr']),
      'Aucun participant valide : aucune invitation n’a été envoyée.',
    ],
    [
      send('org@hopital.fr', ['a@b.fr'], 'not a calendar'),
      'L’objet iCalendar du rendez-vous est illisible : aucune invitation n’a été envoyée.',
    ],
  ];
  for (const [run, message] of cases) {
    assert.throws(
      run,
      (e: unknown) => e instanceof InvalidCalendarEventError && e.message === message,
      message,
    );
  }
});

test('header texts from outside cannot add header lines', () => {
  const reply = buildInvitationReply({
    invitation: readInvitation(request('REQUEST'))!,
    from: 'moi@cabinet.fr',
    fromName: 'Moi\r\nBcc: espion@ailleurs.fr',
    response: 'ACCEPTED',
    subject: 'Accepté\r\nBcc: espion@ailleurs.fr',
    humanReadableText: 'ok',
    messageId: 'id@cabinet.fr',
    boundaryToken: 'b',
    inReplyTo: '<req@hopital.fr>\r\nBcc: espion@ailleurs.fr',
    now: NOW,
  });
  const mail = crosscheck<{ headers: Record<string, string> }>({ kind: 'mime', raw: reply.raw });
  assert.ok(!('Bcc' in mail.headers));
  assert.ok(!reply.raw.includes('\r\nBcc:'));
});

test('an invitation replaces the calendar METHOD and lists each participant once', () => {
  const out = buildInvitation({
    from: 'org@hopital.fr',
    to: ['A@b.fr', 'a@b.fr', 'org@hopital.fr', 'c@d.fr'],
    icalendar: request('PUBLISH') + '\r\n\r\n',
    method: 'CANCEL',
    subject: 'Annulé',
    humanReadableText: 'Annulé',
    messageId: '<m@x.fr>',
    boundaryToken: 'b',
    now: NOW,
  });
  assert.deepEqual(out.to, ['a@b.fr', 'c@d.fr']);
  const mail = crosscheck<{
    headers: Record<string, string>;
    parts: { params: Record<string, string>; text: string }[];
  }>({
    kind: 'mime',
    raw: out.raw,
  });
  assert.equal(mail.headers['To'], 'a@b.fr, c@d.fr');
  assert.equal(mail.parts[1]?.params['method'], 'CANCEL');
  const lines = unfoldLines(mail.parts[1]!.text);
  assert.deepEqual(lines.slice(0, 2), ['BEGIN:VCALENDAR', 'METHOD:CANCEL']);
  assert.equal(lines.filter((l) => l.startsWith('METHOD')).length, 1);
});

// The organiser's stored series, and the replies that come back to it.
const stored = (): CalendarEvent[] =>
  readEvents(request('REQUEST').replace('METHOD:REQUEST\r\n', ''), { calendarId: 'cal' });

const replyText = (from: string, partstat: string, sequence = 2, ...extra: string[]) =>
  [
    'BEGIN:VCALENDAR',
    'METHOD:REPLY',
    'BEGIN:VEVENT',
    'UID:meet-1',
    `SEQUENCE:${sequence}`,
    'DTSTART;TZID=Europe/Paris:20250120T140000',
    `ATTENDEE;CN=Quelqu'un;PARTSTAT=${partstat}:mailto:${from}`,
    ...extra,
    'END:VEVENT',
    'END:VCALENDAR',
  ].join('\r\n');

test('a reply changes an attendee only when everything checks out', () => {
  const pass = null;
  const failedDmarc = { server: 'mx.hopital.fr', method: 'dmarc' as const };
  const cases: [
    string,
    string,
    Parameters<typeof applyInvitationReply>[0]['senderVerdict'],
    string,
  ][] = [
    [request('REQUEST'), 'moi@cabinet.fr', pass, 'not-a-reply'],
    [replyText('moi@cabinet.fr', 'ACCEPTED'), 'moi@cabinet.fr', failedDmarc, 'unverified-sender'],
    [
      replyText('moi@cabinet.fr', 'ACCEPTED'),
      'moi@cabinet.fr',
      { server: 'mx', method: 'spf' },
      'unverified-sender',
    ],
    [replyText('moi@cabinet.fr', 'ACCEPTED'), 'intrus@ailleurs.fr', pass, 'sender-mismatch'],
    [replyText('moi@cabinet.fr', 'DELEGATED'), 'moi@cabinet.fr', pass, 'no-response'],
    [
      replyText('moi@cabinet.fr', 'ACCEPTED').replace('UID:meet-1', 'UID:other'),
      'moi@cabinet.fr',
      pass,
      'unknown-event',
    ],
    [replyText('moi@cabinet.fr', 'ACCEPTED', 1), 'moi@cabinet.fr', pass, 'outdated'],
    [replyText('tiers@cabinet.fr', 'ACCEPTED'), 'tiers@cabinet.fr', pass, 'unknown-attendee'],
    [replyText('autre@cabinet.fr', 'ACCEPTED'), 'autre@cabinet.fr', pass, 'already-applied'],
  ];
  for (const [text, sender, verdict, reason] of cases) {
    const out = applyInvitationReply({
      invitation: readInvitation(text)!,
      senderEmail: sender,
      senderVerdict: verdict,
      events: stored(),
      now: NOW,
    });
    assert.deepEqual(out, { applied: false, reason }, reason);
  }
  const ok = applyInvitationReply({
    invitation: readInvitation(replyText('moi@cabinet.fr', 'DECLINED', 3))!,
    senderEmail: 'Moi@Cabinet.fr',
    senderVerdict: pass,
    events: stored(),
    now: NOW,
  });
  assert.ok(ok.applied);
  assert.equal(ok.response, 'DECLINED');
  assert.deepEqual(ok.attendee, { email: 'moi@cabinet.fr', name: 'Moi', partstat: 'DECLINED' });
  assert.equal(ok.event.sequence, 2);
  assert.ok(
    unfoldLines(ok.event.icalendar).includes(
      'ATTENDEE;CN=Moi;PARTSTAT=DECLINED:mailto:moi@cabinet.fr',
    ),
  );
  assert.ok(
    unfoldLines(ok.event.icalendar).includes('ATTENDEE;PARTSTAT=ACCEPTED:mailto:autre@cabinet.fr'),
  );
});

test('a reply for one occurrence detaches it from the series', () => {
  const out = applyInvitationReply({
    invitation: readInvitation(
      replyText('moi@cabinet.fr', 'ACCEPTED', 2, 'RECURRENCE-ID;TZID=Europe/Paris:20250127T140000'),
    )!,
    senderEmail: 'moi@cabinet.fr',
    senderVerdict: null,
    events: stored(),
    now: NOW,
  });
  assert.ok(out.applied);
  assert.equal(out.event.id, 'meet-1#20250127T140000');
  assert.equal(out.event.rrule, null);
  assert.equal(out.master?.id, 'meet-1');
  assert.equal(out.event.attendees.find((a) => a.email === 'moi@cabinet.fr')?.partstat, 'ACCEPTED');
});
