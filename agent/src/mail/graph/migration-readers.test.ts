import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { getCACertificates, setDefaultCACertificates } from 'node:tls';
import { after, before, test } from 'node:test';
import { startGraphServer, type RunningGraphServer } from '@voldrane/testkit';
import { GraphRequester, RequestGate } from './graph-request.ts';
import { graphMigrationReaders } from './migration-readers.ts';

let server: RunningGraphServer;
before(async () => {
  server = await startGraphServer({ checkToken: async (t) => t === 'jeton', pageSize: 2 });
  setDefaultCACertificates([...getCACertificates('default'), server.ca.cert]);
});
after(() => server?.close());

const graph = () =>
  new GraphRequester({
    baseUrl: server.baseUrl,
    token: async () => 'jeton',
    expireToken: () => {},
    gate: new RequestGate(4),
  });
const readers = () =>
  graphMigrationReaders(graph(), {
    window: { from: new Date('2026-01-01T00:00:00Z'), to: new Date('2026-12-31T00:00:00Z') },
    now: () => new Date('2026-02-01T00:00:00Z'),
  });

const utc = (t: string) => ({ dateTime: `${t}.0000000`, timeZone: 'UTC' });
const person = (address: string, name = address) => ({ emailAddress: { address, name } });
const weekly = (n: number) =>
  new Date(Date.UTC(2026, 0, 5 + 7 * n, 7, 30)).toISOString().slice(0, 19);

/** A weekly series of ten Mondays; Graph no longer has the third, and the fourth moved to 10:00. */
function fixtures() {
  server.calendars.push(
    {
      id: 'cal-1',
      name: 'Calendrier',
      hexColor: '#3A87AD',
      owner: { address: 'dr.martin@exemple.test' },
      isDefaultCalendar: true,
    },
    {
      id: 'cal-partage',
      name: 'Agenda du service',
      hexColor: '',
      owner: { address: 'service@exemple.test' },
      isDefaultCalendar: false,
    },
  );
  const series = {
    id: 'ev-staff',
    iCalUId: 'staff-uid',
    type: 'seriesMaster',
    subject: 'Staff',
    start: utc(weekly(0)),
    end: utc(weekly(0).replace('07:30', '08:30')),
    originalStartTimeZone: 'UTC',
    showAs: 'busy',
    organizer: person('Chef@CHU.example', 'Dr Chef'),
    attendees: [
      { ...person('dr.martin@exemple.test'), status: { response: 'accepted' } },
      { ...person('interne@chu.example'), status: { response: 'tentativelyAccepted' } },
      { ...person('pas une adresse'), status: { response: 'none' } },
    ],
    isReminderOn: true,
    reminderMinutesBeforeStart: 10,
    recurrence: {
      pattern: { type: 'weekly', interval: 1, daysOfWeek: ['monday'], firstDayOfWeek: 'monday' },
      range: { type: 'numbered', startDate: '2026-01-05', numberOfOccurrences: 10 },
    },
  };
  server.events.set('cal-1', [
    {
      id: 'ev-1',
      iCalUId: 'consult-uid',
      type: 'singleInstance',
      subject: 'Consultation',
      body: { contentType: 'text', content: 'Bilan annuel' },
      location: { displayName: 'Cabinet' },
      onlineMeeting: { joinUrl: 'https://visio.example/salle' },
      start: utc('2026-03-02T08:00:00'),
      end: utc('2026-03-02T08:30:00'),
      originalStartTimeZone: 'Romance Standard Time',
      showAs: 'tentative',
      sensitivity: 'private',
      categories: ['Patients', ''],
    },
    {
      id: 'ev-conges',
      iCalUId: 'conges-uid',
      type: 'singleInstance',
      subject: '',
      start: utc('2026-03-09T23:00:00'),
      end: utc('2026-03-10T23:00:00'),
      originalStartTimeZone: 'Romance Standard Time',
      isAllDay: true,
      showAs: 'free',
    },
    series,
    {
      id: 'ev-bizarre',
      type: 'seriesMaster',
      subject: 'Motif inconnu',
      start: utc('2026-01-05T07:30:00'),
      end: utc('2026-01-05T08:30:00'),
      recurrence: { pattern: { type: 'hourly' }, range: { type: 'noEnd' } },
    },
  ]);
  // An all-day series on the first Friday of six months, in Paris: every occurrence is there.
  const garde = {
    id: 'ev-garde',
    iCalUId: 'garde-uid',
    type: 'seriesMaster',
    subject: 'Garde',
    isAllDay: true,
    start: utc('2026-01-01T23:00:00'),
    end: utc('2026-01-02T23:00:00'),
    originalStartTimeZone: 'Romance Standard Time',
    recurrence: {
      pattern: { type: 'relativeMonthly', interval: 1, daysOfWeek: ['friday'], index: 'first' },
      range: { type: 'numbered', startDate: '2026-01-02', numberOfOccurrences: 6 },
    },
  };
  server.events.get('cal-1')!.push(garde);
  server.instances.set(
    'ev-garde',
    ['2026-01-02', '2026-02-06', '2026-03-06', '2026-04-03', '2026-05-01', '2026-06-05'].map(
      (day, n) => {
        const midnight = new Date(`${day}T00:00:00+01:00`);
        if (n >= 3) midnight.setUTCHours(midnight.getUTCHours() - 1); // summer time
        const start = midnight.toISOString().slice(0, 19);
        const end = new Date(midnight.getTime() + 86_400_000).toISOString().slice(0, 19);
        return {
          ...garde,
          id: `ev-garde-${n}`,
          type: 'occurrence',
          recurrence: null,
          originalStart: `${start}Z`,
          start: utc(start),
          end: utc(end),
          day,
        };
      },
    ),
  );
  const instances = [];
  for (let n = 0; n < 10; n++) {
    if (n === 2) continue;
    const start = n === 3 ? weekly(n).replace('07:30', '10:00') : weekly(n);
    instances.push({
      ...series,
      id: `ev-staff-${n}`,
      type: n === 3 ? 'exception' : 'occurrence',
      subject: n === 3 ? 'Staff (décalé)' : 'Staff',
      recurrence: null,
      originalStart: `${weekly(n)}Z`,
      start: utc(start),
      end: utc(
        start.replace(/T(\d\d)/, (_, h: string) => `T${String(Number(h) + 1).padStart(2, '0')}`),
      ),
    });
  }
  server.instances.set('ev-staff', instances);
}

test('calendars of the owner, events with zones, participation, a series with one EXDATE and its exception', async () => {
  fixtures();
  const r = readers();
  assert.deepEqual(await r.listCalendars(), [
    { id: 'cal-1', displayName: 'Calendrier', color: '#3a87ad' },
  ]);
  const { events, unreadable } = await r.listEvents('cal-1');
  assert.equal(unreadable, 1, 'the hourly pattern is counted, not fatal');
  const byUid = (uid: string) => events.filter((e) => e.uid === uid);
  const consult = byUid('consult-uid')[0]!;
  assert.match(consult.icalendar, /DTSTART;TZID=Europe\/Paris:20260302T090000/);
  assert.equal(consult.status, 'TENTATIVE');
  assert.equal(consult.classification, 'PRIVATE');
  assert.equal(consult.url, 'https://visio.example/salle');
  assert.deepEqual(consult.categories, ['Patients']);
  const conges = byUid('conges-uid')[0]!;
  assert.match(conges.icalendar, /DTSTART;VALUE=DATE:20260310/);
  assert.equal(conges.summary, '—');
  assert.equal(conges.transparency, 'TRANSPARENT');
  const [staff, moved] = byUid('staff-uid');
  assert.equal(staff!.rrule, 'FREQ=WEEKLY;BYDAY=MO;WKST=MO;COUNT=10');
  assert.deepEqual(staff!.exdates.length, 1);
  assert.match(staff!.icalendar, /EXDATE:20260119T073000Z/);
  assert.deepEqual(
    staff!.attendees.map((a) => `${a.email}:${a.partstat}`),
    ['dr.martin@exemple.test:ACCEPTED', 'interne@chu.example:TENTATIVE'],
  );
  assert.equal(staff!.organizer?.email, 'chef@chu.example');
  assert.deepEqual(staff!.reminders, [10]);
  assert.match(moved!.icalendar, /RECURRENCE-ID:20260126T073000Z/);
  assert.match(moved!.icalendar, /DTSTART:20260126T100000Z/);
  const garde = byUid('garde-uid');
  assert.equal(garde.length, 1);
  assert.equal(garde[0]!.rrule, 'FREQ=MONTHLY;BYDAY=FR;BYSETPOS=1;COUNT=6');
  assert.deepEqual(garde[0]!.exdates, [], 'every all-day occurrence is found by its day');

  // Python's recurring_ical_events over the rebuilt events gives what Graph holds.
  const bodies = events
    .map((e) => /BEGIN:VEVENT\r\n[\s\S]*?END:VEVENT\r\n/.exec(e.icalendar)![0])
    .join('');
  const calendar = `BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n${bodies}END:VCALENDAR\r\n`;
  const script = [
    'import sys, datetime, icalendar, recurring_ical_events',
    'cal = icalendar.Calendar.from_ical(sys.stdin.read())',
    'for e in recurring_ical_events.of(cal).between(datetime.datetime(2026,1,1), datetime.datetime(2026,12,31)):',
    '    s = e["DTSTART"].dt',
    '    print(str(e["SUMMARY"]), s.isoformat() if isinstance(s, datetime.datetime) else s.isoformat())',
  ].join('\n');
  const python = execFileSync('/usr/bin/python3', ['-c', script], { input: calendar }).toString();
  const seen = python.trim().split('\n').sort();
  const expected = [
    'Consultation 2026-03-02T09:00:00+01:00',
    '— 2026-03-10',
    ...server.instances.get('ev-garde')!.map((i) => `Garde ${String(i.day)}`),
    ...server.instances.get('ev-staff')!.map((i) => {
      const start = (i.start as { dateTime: string }).dateTime.slice(0, 19);
      return `${String(i.subject)} ${start}+00:00`;
    }),
  ].sort();
  assert.deepEqual(seen, expected);
});

test('contact folders and contacts: names, addresses, phones, birthday without year, photo as a data address', async () => {
  server.contactFolders.push(
    { id: 'cf-1', displayName: 'Confrères' },
    { id: 'cf-2', displayName: 'Cardiologues', parentFolderId: 'cf-1' },
  );
  const png = Buffer.from('89504e470d0a1a0a0000000d4948445200000001000000010806000000', 'hex');
  server.contacts.set('default', [
    {
      id: 'c-1',
      changeKey: 'ck-1',
      givenName: 'Anne',
      surname: 'Durand',
      title: 'Dr',
      emailAddresses: [
        { address: 'Anne.Durand@CHU.example' },
        { address: 'anne.durand@chu.example' },
        { address: 'illisible' },
      ],
      mobilePhone: '+33 6 00 00 00 01',
      businessPhones: ['+33 1 00 00 00 02'],
      homePhones: [],
      companyName: 'CHU',
      businessAddress: {},
      homeAddress: {
        street: '1 rue des Lilas',
        city: 'Lyon',
        postalCode: '69001',
        countryOrRegion: 'France',
      },
      birthday: '1604-05-12T00:00:00Z',
      categories: ['Réseau'],
    },
    {
      id: 'c-2',
      lastModifiedDateTime: '2026-01-02T10:00:00Z',
      emailAddresses: [{ address: 'secretariat@chu.example' }],
      birthday: '1980-02-29T00:00:00Z',
    },
    { id: 'c-3', emailAddresses: [] },
  ]);
  server.photos.set('c-1', { type: 'image/png', bytes: png });
  const r = readers();
  assert.deepEqual(
    (await r.listFolders()).map((f) => `${f.id}:${f.displayName}:${f.isDefault}`),
    ['default:Contacts:true', 'cf-1:Confrères:false', 'cf-2:Cardiologues:false'],
  );
  const { contacts, unreadable } = await r.listContacts('default');
  assert.equal(unreadable, 1);
  const [anne, secretariat] = contacts;
  assert.deepEqual(anne!.fields, {
    displayName: 'Anne Durand',
    givenName: 'Anne',
    familyName: 'Durand',
    namePrefix: 'Dr',
    emails: [{ address: 'anne.durand@chu.example' }],
    phones: [
      { number: '+33 6 00 00 00 01', label: 'cell' },
      { number: '+33 1 00 00 00 02', label: 'work' },
    ],
    organization: 'CHU',
    postalAddress: {
      street: '1 rue des Lilas',
      postalCode: '69001',
      locality: 'Lyon',
      region: '',
      country: 'France',
    },
    birthday: '--05-12',
  });
  assert.equal(anne!.version, 'ck-1');
  assert.deepEqual(anne!.categories, ['Réseau']);
  assert.equal(await anne!.loadPhoto(), `data:image/png;base64,${png.toString('base64')}`);
  assert.equal(secretariat!.fields.displayName, 'secretariat@chu.example');
  assert.equal(secretariat!.fields.birthday, '1980-02-29');
  assert.equal(secretariat!.version, '2026-01-02T10:00:00Z');
  assert.equal(await secretariat!.loadPhoto(), null);
});
