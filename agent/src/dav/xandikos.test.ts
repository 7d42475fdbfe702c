import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { getCACertificates, setDefaultCACertificates } from 'node:tls';
import { makeTestCA, startXandikos, type RunningXandikos, type TestCA } from '@voldrane/testkit';
import { MemoryCollectionStore } from '../stores/calendars.ts';
import { MemoryAddressBookStore } from '../stores/contacts.ts';
import { CALDAV, CARDDAV, DavSession } from './dav-client.ts';
import { discoverCollections, FullListingMemory } from './caldav.ts';
import { EVENT_KIND, syncCollection } from './caldav-sync.ts';
import { discoverAddressBooks } from './carddav.ts';
import { PushRefusals, syncAddressBook } from './carddav-sync.ts';

// A second server, to catch what one server's habits would hide: other hrefs,
// another principal layout, etags of its own.
let ca: TestCA;
let xandikos: RunningXandikos;
const auth = () => 'Basic dXNlcjpzZWNyZXQ=';

before(async () => {
  ca = makeTestCA('Voldrane Xandikos Test CA');
  setDefaultCACertificates([...getCACertificates('default'), ca.cert]);
  xandikos = await startXandikos({ ca });
});

after(async () => {
  await xandikos?.stop();
  ca?.remove();
});

test('Xandikos: discovery finds its default calendar and address book', async () => {
  const logs: string[] = [];
  const calendars = await discoverCollections(
    new DavSession(CALDAV, new URL(`${xandikos.origin}/`), auth),
    'VEVENT',
    (l) => logs.push(l),
  );
  assert.deepEqual(
    calendars.map((c) => c.url),
    [`${xandikos.origin}/user/calendars/calendar/`],
  );
  assert.match(
    logs[0]!,
    /^\[caldav\] découverte VEVENT : PROPFIND 207, \d+ réponse\(s\) ; types : calendar 1/,
  );
  const books = await discoverAddressBooks(
    new DavSession(CARDDAV, new URL(`${xandikos.origin}/`), auth),
  );
  assert.deepEqual(
    books.map((b) => b.url),
    [`${xandikos.origin}/user/contacts/addressbook/`],
  );
});

test('Xandikos: a calendar and an address book synchronise both ways, then incrementally', async () => {
  const collection = new URL(`${xandikos.origin}/user/calendars/calendar/`);
  const event = (summary: string) =>
    `BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//autre//FR\r\nBEGIN:VEVENT\r\nUID:xandikos-evt-01\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260410T090000Z\r\nDTEND:20260410T100000Z\r\nSUMMARY:${summary}\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n`;
  assert.equal(
    (
      await xandikos.raw('PUT', '/user/calendars/calendar/x.ics', event('Réunion'), {
        'content-type': 'text/calendar',
      })
    ).status,
    201,
  );
  const store = new MemoryCollectionStore();
  const target = {
    session: new DavSession(CALDAV, collection, auth),
    collection,
    collectionId: 'x',
    store,
    kind: EVENT_KIND,
    memory: new FullListingMemory(null),
    log: () => {},
    lastSeen: new Map<string, string>(),
  };
  assert.equal((await syncCollection(target, false)).createdLocally, 1);
  await xandikos.raw('PUT', '/user/calendars/calendar/x.ics', event('Réunion déplacée'), {
    'content-type': 'text/calendar',
  });
  const second = await syncCollection(target, false);
  assert.deepEqual(
    [second.updatedLocally, second.failed, second.fullListingOnly],
    [1, 0, undefined],
  );
  assert.equal(store.listItems('x')[0]!.summary, 'Réunion déplacée');

  const book = new URL(`${xandikos.origin}/user/contacts/addressbook/`);
  await xandikos.raw(
    'PUT',
    '/user/contacts/addressbook/a.vcf',
    'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Dr Lina Haddad\r\nEMAIL:l.haddad@exemple.fr\r\nUID:xandikos-card-01\r\nEND:VCARD\r\n',
    { 'content-type': 'text/vcard' },
  );
  const contacts = new MemoryAddressBookStore();
  contacts.saveContact({
    id: 'local-xandikos-01',
    displayName: 'Local',
    emails: [],
    phones: [],
    groupIds: [],
    source: 'local',
  });
  const cardTarget = {
    session: new DavSession(CARDDAV, book, auth),
    book,
    store: contacts,
    refusals: new PushRefusals(),
    log: () => {},
  };
  const first = await syncAddressBook(cardTarget);
  assert.deepEqual([first.createdLocally, first.pushedToServer, first.failed], [1, 1, 0]);
  const again = await syncAddressBook(cardTarget);
  assert.deepEqual(
    [again.createdLocally, again.updatedLocally, again.pushedToServer, again.failed],
    [0, 0, 0, 0],
  );
  assert.equal((await contacts.listContacts()).length, 2);
});
