import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { getCACertificates, setDefaultCACertificates } from 'node:tls';
import { makeTestCA, startRadicale, type RunningRadicale, type TestCA } from '@voldrane/testkit';
import { readEvents } from '@voldrane/contract/ical/records';
import { EVENT_KIND, syncCollection } from '../dav/caldav-sync.ts';
import { FullListingMemory } from '../dav/caldav.ts';
import { basicAuthorization, CALDAV, CARDDAV, DavSession } from '../dav/dav-client.ts';
import { MemoryCollectionStore } from '../stores/calendars.ts';
import { MemoryAddressBookStore, type Contact } from '../stores/contacts.ts';
import { MemoryKeyValueStore, type CampaignStore } from '../stores/records.ts';
import { runPass } from './campaign-pass.ts';
import { readCampaignState } from './campaign-state.ts';
import { calDavCalendarSource, cardDavContactSource } from './dav-sources.ts';

const USER = { user: 'anne', password: 'source-secret' };
const secret = JSON.stringify({ username: USER.user, password: USER.password });

let ca: TestCA;
let radicale: RunningRadicale;

before(async () => {
  ca = makeTestCA('Voldrane Migration Test CA');
  setDefaultCACertificates([...getCACertificates('default'), ca.cert]);
  radicale = await startRadicale({ ca, users: [USER] });
  await radicale.makeCalendar(USER, '/anne/agenda/', 'Agenda du cabinet', ['VEVENT']);
  await radicale.makeCalendar(USER, '/anne/copie/', 'Vue extérieure', ['VEVENT']);
  await radicale.makeAddressBook(USER, '/anne/carnet/', 'Carnet');
  await radicale.makeAddressBook(USER, '/anne/confreres/', 'Confrères');
});

after(async () => {
  await radicale?.stop();
  ca?.remove();
});

/** The campaign store's contract over memory: what one campaign id holds. */
function campaignStore(): CampaignStore {
  const values = new MemoryKeyValueStore();
  return { load: (id) => values.get(id), save: (id, state) => values.put(id, state), close() {} };
}

const event = (uid: string, lines: string[]) =>
  [
    'BEGIN:VCALENDAR',
    'VERSION:2.0',
    'PRODID:-//Cabinet//Agenda//FR',
    'BEGIN:VEVENT',
    `UID:${uid}`,
    'DTSTAMP:20260301T080000Z',
    'DTSTART:20260310T090000Z',
    'DTEND:20260310T093000Z',
    ...lines,
    'END:VEVENT',
    'END:VCALENDAR',
    '',
  ].join('\r\n');

const putEvent = (name: string, text: string) =>
  radicale.raw(USER, 'PUT', `/anne/agenda/${name}.ics`, text, {
    'content-type': 'text/calendar; charset=utf-8',
  });

const card = (...lines: string[]) =>
  ['BEGIN:VCARD', 'VERSION:3.0', ...lines, 'END:VCARD', ''].join('\r\n');
const putCard = (book: string, name: string, text: string) =>
  radicale.raw(USER, 'PUT', `/anne/${book}/${name}.vcf`, text, { 'content-type': 'text/vcard' });

const session = (flavour: typeof CALDAV, path: string) =>
  new DavSession(flavour, new URL(radicale.origin + path), () =>
    basicAuthorization(secret, flavour === CALDAV ? 'CalDAV' : 'CardDAV'),
  );

/** Rewrites one property of a stored event's text, as an edit in the agenda would. */
function editTarget(
  store: MemoryCollectionStore,
  calendarId: string,
  id: string,
  from: RegExp,
  to: string,
) {
  const held = store.getItem(calendarId, id)!;
  const text = String(held.icalendar).replace(from, to);
  assert.notEqual(text, held.icalendar);
  const [edited] = readEvents(text, { calendarId });
  store.saveItem(calendarId, edited as unknown as typeof held);
}

test('calendar passes from a CalDAV server keep what the user edited on the target', async () => {
  await putEvent(
    'e1',
    event('e1@cabinet', [
      'SUMMARY:Consultation',
      'LOCATION:Salle 1',
      'ATTENDEE;CN=Anne:mailto:anne@cabinet.fr',
      'BEGIN:VALARM',
      'ACTION:DISPLAY',
      'TRIGGER:-PT15M',
      'END:VALARM',
    ]),
  );
  await putEvent('e2', event('e2@cabinet', ['SUMMARY:Réunion', 'CATEGORIES:Staff,Interne']));

  const store = campaignStore();
  const calendars = new MemoryCollectionStore();
  const source = calDavCalendarSource({ session: session(CALDAV, '/anne/') });
  const pass = () =>
    runPass({ campaignId: 'c1', store, facets: { calendar: { source, target: calendars } } });

  const first = await pass();
  assert.deepEqual(
    first.volets.map((v) => [v.volet, v.status, v.copied, v.notCopied]),
    [
      ['mail', 'skipped', 0, 0],
      ['calendar', 'ok', 2, 0],
      ['contacts', 'skipped', 0, 0],
    ],
  );
  const targetId = 'lomerand:' + `${radicale.origin}/anne/agenda/`;
  const made = calendars.listCollections().find((c) => c.id === targetId);
  assert.deepEqual(made && [made.displayName, made.caldavUrl, made.readOnly, made.visible], [
    'Agenda du cabinet',
    null,
    false,
    true,
  ]);

  // The user moves the consultation on the target; the source is unchanged.
  editTarget(calendars, targetId, 'e1@cabinet', /LOCATION:Salle 1/, 'LOCATION:Salle 3');
  const second = await pass();
  assert.deepEqual(second.volets[1], {
    volet: 'calendar',
    status: 'ok',
    copied: 0,
    updated: 0,
    failed: 0,
    notCopied: 0,
  });
  assert.equal(calendars.getItem(targetId, 'e1@cabinet')!.location, 'Salle 3');

  // The source renames it and drops a category of the other event: both arrive, the room stays.
  await putEvent(
    'e1',
    event('e1@cabinet', [
      'SUMMARY:Consultation annulée',
      'LOCATION:Salle 1',
      'ATTENDEE;CN=Anne:mailto:anne@cabinet.fr',
      'BEGIN:VALARM',
      'ACTION:DISPLAY',
      'TRIGGER:-PT15M',
      'END:VALARM',
    ]),
  );
  await putEvent('e2', event('e2@cabinet', ['SUMMARY:Réunion', 'CATEGORIES:Staff']));
  const third = await pass();
  assert.equal(third.volets[1]!.updated, 2);
  const e1 = calendars.getItem(targetId, 'e1@cabinet')!;
  assert.deepEqual(
    [e1.summary, e1.location, e1.reminders],
    ['Consultation annulée', 'Salle 3', [15]],
  );
  assert.deepEqual(calendars.getItem(targetId, 'e2@cabinet')!.categories, ['Staff']);

  // A lost state: the next pass fills only what the target lacks.
  store.save('c1', 'illisible');
  await putEvent(
    'e1',
    event('e1@cabinet', [
      'SUMMARY:Consultation reportée',
      'LOCATION:Salle 1',
      'DESCRIPTION:Apporter les résultats',
    ]),
  );
  const lines: string[] = [];
  const fourth = await runPass({
    campaignId: 'c1',
    store,
    facets: { calendar: { source, target: calendars } },
    log: (line) => lines.push(line),
  });
  assert.equal(fourth.volets[1]!.status, 'ok');
  const kept = calendars.getItem(targetId, 'e1@cabinet')!;
  assert.deepEqual(
    [kept.summary, kept.location, kept.description],
    ['Consultation annulée', 'Salle 3', 'Apporter les résultats'],
  );
  assert.deepEqual(lines, ['[lomerand] état de campagne illisible : repris à vide']);
  assert.equal(readCampaignState(store.load('c1')).state.history.length, 1);

  // Another client reads the copy: pushed to a second collection and read by python-icalendar.
  const copy = new URL(`${radicale.origin}/anne/copie/`);
  await syncCollection(
    {
      session: session(CALDAV, '/anne/copie/'),
      collection: copy,
      collectionId: targetId,
      store: calendars,
      kind: EVENT_KIND,
      memory: new FullListingMemory(null),
      log: () => undefined,
      lastSeen: new Map(),
    },
    false,
  );
  const listing = await radicale.raw(USER, 'GET', '/anne/copie/');
  const read = execFileSync(
    '/usr/bin/python3',
    [
      '-c',
      'import sys, icalendar, json\n' +
        'cal = icalendar.Calendar.from_ical(sys.stdin.read())\n' +
        'print(json.dumps(sorted([str(e.get("uid")), str(e.get("summary")), str(e.get("location"))] for e in cal.walk("VEVENT"))))',
    ],
    { input: listing.body },
  );
  assert.deepEqual(JSON.parse(read.toString()), [
    ['e1@cabinet', 'Consultation annulée', 'Salle 3'],
    ['e2@cabinet', 'Réunion', 'None'],
  ]);
});

test('contact passes from a CardDAV server apply only what the source changed', async () => {
  await putCard(
    'carnet',
    'jean',
    card(
      'UID:jean',
      'FN:Jean Dupont',
      'N:Dupont;Jean;;;',
      'EMAIL:jean@exemple.fr',
      'TEL:01 02 03 04 05',
      'CATEGORIES:Patients',
    ),
  );
  await putCard('carnet', 'vide', card('UID:vide', 'FN:', 'NOTE:rien'));
  await putCard('confreres', 'marc', card('UID:marc', 'FN:Dr Marc', 'ORG:Clinique'));

  const store = campaignStore();
  const book = new MemoryAddressBookStore();
  // An address gathered from mail, in a group of the user's.
  book.saveContact({
    id: 'vu',
    displayName: 'jean@exemple.fr',
    emails: [{ address: 'Jean@Exemple.fr' }],
    phones: [],
    groupIds: ['amis'],
    source: 'collected',
  });
  book.saveGroup({ id: 'amis', name: 'Amis', contactIds: ['vu'] });
  const source = cardDavContactSource({
    session: session(CARDDAV, '/anne/'),
    books: [
      { url: `${radicale.origin}/anne/carnet/` },
      { url: `${radicale.origin}/anne/confreres/`, displayName: 'Confrères' },
    ],
  });
  const pass = () =>
    runPass({ campaignId: 'c2', store, facets: { contacts: { source, target: book } } });

  const first = await pass();
  assert.deepEqual(first.volets[2], {
    volet: 'contacts',
    status: 'ok',
    copied: 2,
    updated: 0,
    failed: 0,
    notCopied: 1,
  });
  const jeanId = `lomerand:${radicale.origin}/anne/carnet/jean.vcf`;
  assert.equal(book.getContact('vu'), null);
  assert.deepEqual(book.getGroup('amis')!.contactIds, [jeanId]);
  assert.deepEqual(book.getGroup('lomerand-category:patients')!.contactIds, [jeanId]);
  assert.deepEqual(book.getGroup(`lomerand:${radicale.origin}/anne/confreres/`)!.contactIds, [
    `lomerand:${radicale.origin}/anne/confreres/marc.vcf`,
  ]);

  // Edits on the target, then a new phone at the source.
  const jean = book.getContact(jeanId)!;
  book.saveContact({ ...jean, notes: 'Allergie pénicilline', organization: 'Cabinet Dupont' });
  await putCard(
    'carnet',
    'jean',
    card(
      'UID:jean',
      'FN:Jean Dupont',
      'N:Dupont;Jean;;;',
      'EMAIL:jean@exemple.fr',
      'TEL:01 02 03 04 05',
      'TEL;TYPE=CELL:06 07 08 09 10',
      'CATEGORIES:Patients',
    ),
  );
  const second = await pass();
  assert.deepEqual([second.volets[2]!.copied, second.volets[2]!.updated], [0, 1]);
  const after = book.getContact(jeanId) as Contact;
  assert.deepEqual(
    [after.phones.map((p) => p.number), after.notes, after.organization],
    [['01 02 03 04 05', '06 07 08 09 10'], 'Allergie pénicilline', 'Cabinet Dupont'],
  );

  // A lost state: the next pass only fills what the target lacks.
  store.save('c2', { version: 7 });
  await putCard(
    'carnet',
    'jean',
    card('UID:jean', 'FN:Jean Dupont', 'EMAIL:jean@exemple.fr', 'ORG:Hôpital', 'TITLE:Pédiatre'),
  );
  await pass();
  const refilled = book.getContact(jeanId) as Contact;
  assert.deepEqual(
    [refilled.organization, refilled.jobTitle, refilled.phones.length],
    ['Cabinet Dupont', 'Pédiatre', 2],
  );
});

test('a facet that fails is recorded as an error and the others still run', async () => {
  const store = campaignStore();
  const book = new MemoryAddressBookStore();
  const record = await runPass({
    campaignId: 'c3',
    store,
    facets: {
      calendar: {
        source: calDavCalendarSource({ session: null }),
        target: new MemoryCollectionStore(),
      },
      contacts: {
        source: cardDavContactSource({
          session: session(CARDDAV, '/anne/'),
          books: [{ url: `${radicale.origin}/anne/carnet/` }],
        }),
        target: book,
      },
    },
  });
  assert.deepEqual(
    record.volets.map((v) => [v.volet, v.status, v.errorName]),
    [
      ['mail', 'skipped', undefined],
      ['calendar', 'error', 'CalDavConfigError'],
      ['contacts', 'ok', undefined],
    ],
  );
  assert.equal(readCampaignState(store.load('c3')).state.history.length, 1);
});
