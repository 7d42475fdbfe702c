import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer, type Server } from 'node:https';
import { getCACertificates, setDefaultCACertificates } from 'node:tls';
import { makeTestCA, type TestCA } from '@voldrane/testkit';
import {
  MAX_BODY_BYTES,
  RequestTimeoutError,
  ResponseTooLargeError,
  strictHttpsRequest,
} from '../net/strict-https.ts';
import { MemoryCollectionStore } from '../stores/calendars.ts';
import { CALDAV, CARDDAV, DavSession, resolveHref } from './dav-client.ts';
import { FullListingMemory } from './caldav.ts';
import { askFreeBusy, freeBusyAsk } from './free-busy.ts';
import { subscriptionAddress } from './published-calendar.ts';
import { crosscheck } from '@voldrane/contract/ical/testing/crosscheck';
import { EVENT_KIND, putOne, syncCollection, type SyncTarget } from './caldav-sync.ts';
import { firstDescendant, parseXml, readMultistatus, textOf, propNamed } from './xml.ts';

type Answer = { status: number; headers?: Record<string, string>; body?: string | Buffer };
type Script = (method: string, path: string, body: string) => Answer | null;

let ca: TestCA;
let server: Server;
let origin: string;
let script: Script = () => ({ status: 404 });
const seen: string[] = [];

before(async () => {
  ca = makeTestCA('Voldrane DAV Test CA');
  // The requester trusts the system's anchors; the test adds its own CA to them.
  setDefaultCACertificates([...getCACertificates('default'), ca.cert]);
  const issued = ca.issue('127.0.0.1', ['IP:127.0.0.1']);
  server = createServer({ key: issued.key, cert: issued.cert }, (req, res) => {
    const chunks: Buffer[] = [];
    req.on('data', (c: Buffer) => chunks.push(c));
    req.on('end', () => {
      const body = Buffer.concat(chunks).toString('utf8');
      seen.push(`${req.method} ${req.url}`);
      const answer = script(req.method ?? '', req.url ?? '', body);
      if (!answer) return; // never answers
      res.writeHead(answer.status, answer.headers);
      res.end(answer.body);
    });
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  const address = server.address();
  origin = `https://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`;
});

after(async () => {
  server.closeAllConnections();
  await new Promise((r) => server.close(r));
  ca.remove();
});

test('the strict requester: https only, no credentials, redirects handed back, bounded size and time', async () => {
  for (const url of ['http://127.0.0.1/', `${origin.replace('https://', 'https://u:p@')}/`]) {
    await assert.rejects(strictHttpsRequest({ method: 'GET', url }), TypeError);
  }
  seen.length = 0;
  script = (_m, path): Answer | null =>
    path === '/ailleurs'
      ? { status: 301, headers: { location: 'https://autre.example/' } }
      : path === '/annonce'
        ? { status: 200, headers: { 'content-length': String(MAX_BODY_BYTES + 1) } }
        : path === '/flot'
          ? { status: 200, body: Buffer.alloc(MAX_BODY_BYTES + 1, 0x41) }
          : path === '/muet'
            ? null
            : { status: 200, body: 'ok' };
  const redirect = await strictHttpsRequest({ method: 'GET', url: `${origin}/ailleurs` });
  assert.deepEqual([redirect.status, redirect.location], [301, 'https://autre.example/']);
  assert.deepEqual(seen, ['GET /ailleurs']);
  await assert.rejects(
    strictHttpsRequest({ method: 'GET', url: `${origin}/annonce` }),
    (e) => e instanceof ResponseTooLargeError && e.announced === MAX_BODY_BYTES + 1,
  );
  await assert.rejects(
    strictHttpsRequest({ method: 'GET', url: `${origin}/flot` }),
    (e) => e instanceof ResponseTooLargeError && e.announced === null,
  );
  await assert.rejects(
    strictHttpsRequest({ method: 'GET', url: `${origin}/muet`, timeoutMs: 300 }),
    RequestTimeoutError,
  );
  const peek = await strictHttpsRequest({ method: 'GET', url: `${origin}/flot`, peekBytes: 10 });
  assert.equal(peek.body?.length, 10);
});

test('DAV XML is read by local names, with comments, CDATA and entities', () => {
  const text = `<?xml version="1.0"?><!-- note --><D:multistatus xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">
    <D:response><D:href>/cal/a%20b.ics</D:href><D:propstat><D:prop>
      <D:getetag>&quot;e1&quot;</D:getetag><C:calendar-data><![CDATA[BEGIN:VCALENDAR & <x>]]></C:calendar-data>
      <D:displayname>R&#233;union &amp; co &#xD800;</D:displayname>
    </D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>
    <D:propstat><D:prop><D:getcontenttype/></D:prop><D:status>HTTP/1.1 404 Not Found</D:status></D:propstat></D:response>
  </D:multistatus>`;
  const [response] = readMultistatus(text);
  assert.equal(response!.href, '/cal/a%20b.ics');
  assert.equal(textOf(propNamed(response!, 'getetag')), '"e1"');
  assert.equal(textOf(propNamed(response!, 'calendar-data')), 'BEGIN:VCALENDAR & <x>');
  assert.equal(textOf(propNamed(response!, 'displayname')), 'Réunion & co \uFFFD');
  assert.equal(propNamed(response!, 'getcontenttype'), null);
  assert.equal(textOf(firstDescendant(parseXml('<a><b>x</a>'), 'b')), 'x');
});

test('server hrefs resolve on the collection: same origin only, iCloud partitions for iCloud alone', () => {
  const collection = new URL('https://dav.example/cal/perso/');
  const cases: [string, string | RegExp][] = [
    ['evt.ics', 'https://dav.example/cal/perso/evt.ics'],
    ['/autre/evt.ics', 'https://dav.example/autre/evt.ics'],
    ['https://DAV.example/cal/x.ics', 'https://dav.example/cal/x.ics'],
    ['https://ailleurs.example/x.ics', /hors de son origine \(https:\/\/ailleurs\.example\)/],
    ['http://dav.example/x.ics', /autre schéma que https/],
    ['https://p12-caldav.icloud.com/1/calendars/', /hors de son origine/],
  ];
  for (const [href, expected] of cases) {
    if (typeof expected === 'string') assert.equal(resolveHref(CALDAV, collection, href), expected);
    else
      assert.throws(() => resolveHref(CALDAV, collection, href), {
        name: 'CalDavConfigError',
        message: expected,
      });
  }
  const icloud = new URL('https://caldav.icloud.com/');
  assert.equal(
    resolveHref(CALDAV, icloud, 'https://p12-caldav.icloud.com/1/calendars/', icloud),
    'https://p12-caldav.icloud.com/1/calendars/',
  );
  assert.throws(() => resolveHref(CARDDAV, icloud, 'https://p12-caldav.icloud.com/x', icloud), {
    name: 'CardDavConfigError',
  });
});

const event = (uid: string, summary: string) =>
  `BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:${uid}\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260105T090000Z\r\nSUMMARY:${summary}\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n`;
const multistatus = (items: { href: string; etag: string; data?: string }[]) =>
  `<?xml version="1.0"?><d:multistatus xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav">${items
    .map(
      (i) =>
        `<d:response><d:href>${i.href}</d:href><d:propstat><d:prop><d:getetag>${i.etag}</d:getetag>${i.data ? `<c:calendar-data>${i.data}</c:calendar-data>` : ''}</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>`,
    )
    .join('')}</d:multistatus>`;

function target(logs: string[]): SyncTarget {
  const collection = new URL(`${origin}/cal/`);
  return {
    session: new DavSession(CALDAV, collection, () => 'Basic dTpw'),
    collection,
    collectionId: 'c',
    store: new MemoryCollectionStore(),
    kind: EVENT_KIND,
    memory: new FullListingMemory(null),
    log: (l) => logs.push(l),
    lastSeen: new Map(),
  };
}

test('a multiget answered 501 falls back to the full listing in the same call, without full-listing mode', async () => {
  let etag = '"1"';
  let summary = 'Avant';
  script = (method, _path, body) => {
    if (method !== 'REPORT') return { status: 405 };
    if (body.includes('calendar-multiget')) return { status: 501 };
    const data = body.includes('calendar-data') ? event('u-12345678', summary) : undefined;
    return { status: 207, body: multistatus([{ href: '/cal/u.ics', etag, data }]) };
  };
  const logs: string[] = [];
  const t = target(logs);
  assert.equal((await syncCollection(t, false)).createdLocally, 1);
  etag = '"2"';
  summary = 'Après';
  seen.length = 0;
  const outcome = await syncCollection(t, false);
  assert.equal(outcome.updatedLocally, 1);
  assert.equal(outcome.fullListingOnly, undefined);
  assert.equal(seen.length, 3);
  assert.equal(t.store.listItems('c')[0]!.summary, 'Après');
  assert.deepEqual(logs, []);
});

test('a PUT answered without ETag asks for it once; none means nothing is stored', async () => {
  script = (method) =>
    method === 'PUT' ? { status: 201 } : { status: 207, body: multistatus([]) };
  const t = target([]);
  await assert.rejects(putOne(t, event('sans-etag-0001', 'x'), null, null), {
    message:
      "Le serveur CalDAV n'a pas renvoyé d'ETag pour le rendez-vous enregistré — pas de synchronisation fiable sans ETag.",
  });
  assert.deepEqual(t.store.listItems('c'), []);
  script = () => ({ status: 302, headers: { location: 'http://ailleurs/' } });
  await assert.rejects(syncCollection(t, false), {
    message: /^Le serveur CalDAV a répondu par une redirection — jamais suivie/,
  });
  script = () => ({ status: 207, headers: { 'content-length': String(MAX_BODY_BYTES + 5) } });
  await assert.rejects(syncCollection(t, false), {
    message: `Réponse du serveur CalDAV trop volumineuse (${MAX_BODY_BYTES + 5} octets) — refusée.`,
  });
});

test('free/busy through a scheduling outbox (served by this scripted server, as Radicale has none)', async () => {
  const posted: string[] = [];
  script = (method, path, body) => {
    if (method === 'PROPFIND' && body.includes('current-user-principal')) {
      return {
        status: 207,
        body: `<d:multistatus xmlns:d="DAV:"><d:response><d:href>${path}</d:href><d:propstat><d:prop><d:current-user-principal><d:href>/principals/martin/</d:href></d:current-user-principal></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>`,
      };
    }
    if (method === 'PROPFIND' && body.includes('schedule-outbox-URL')) {
      return {
        status: 207,
        body: `<d:multistatus xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav"><d:response><d:href>/principals/martin/</d:href><d:propstat><d:prop><c:schedule-outbox-URL><d:href>/outbox/</d:href></c:schedule-outbox-URL></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>`,
      };
    }
    if (method === 'POST' && path === '/outbox/') {
      posted.push(body);
      const fb = (who: string, lines: string[]) =>
        `BEGIN:VCALENDAR\r\nVERSION:2.0\r\nMETHOD:REPLY\r\nBEGIN:VFREEBUSY\r\nORGANIZER:mailto:martin@cabinet.fr\r\nATTENDEE:mailto:${who}\r\n${lines.join('\r\n')}\r\nEND:VFREEBUSY\r\nEND:VCALENDAR\r\n`;
      return {
        status: 200,
        body: `<c:schedule-response xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav">
          <c:response><c:recipient><d:href>mailto:Lea@cabinet.fr</d:href></c:recipient><c:request-status>2.0;Success</c:request-status><c:calendar-data>${fb(
            'lea@cabinet.fr',
            [
              'FREEBUSY;FBTYPE=BUSY-TENTATIVE:20260302T090000Z/PT1H',
              'FREEBUSY:20260302T093000Z/20260302T110000Z,20260302T110000Z/20260302T113000Z',
              'FREEBUSY;FBTYPE=FREE:20260302T140000Z/PT1H',
            ],
          )}</c:calendar-data></c:response>
          <c:response><c:recipient><d:href>mailto:inconnu@ailleurs.fr</d:href></c:recipient><c:request-status>3.7;Invalid calendar user</c:request-status></c:response>
        </c:schedule-response>`,
      };
    }
    return { status: 404 };
  };
  const session = new DavSession(CALDAV, new URL(`${origin}/`), () => 'Basic dTpw');
  const ask = freeBusyAsk(
    'mailto:Martin@cabinet.fr',
    ['lea@cabinet.fr', 'martin@cabinet.fr', 'LEA@cabinet.fr', 'inconnu@ailleurs.fr'],
    Date.UTC(2026, 2, 2),
    Date.UTC(2026, 2, 3),
  );
  assert.deepEqual(ask.attendees, ['lea@cabinet.fr', 'inconnu@ailleurs.fr']);
  assert.deepEqual(await askFreeBusy(session, ask), [
    {
      email: 'lea@cabinet.fr',
      status: 'ok',
      busy: [{ start: Date.UTC(2026, 2, 2, 9), end: Date.UTC(2026, 2, 2, 11, 30), type: 'BUSY' }],
    },
    { email: 'inconnu@ailleurs.fr', status: 'unknown', busy: [] },
  ]);
  const request = posted[0]!;
  assert.match(
    request,
    /^BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-\/\/VOLDRANE\/\/Agenda\/\/FR\r\nMETHOD:REQUEST\r\nBEGIN:VFREEBUSY\r\nUID:[0-9a-f-]{36}@voldrane\r\n/,
  );
  assert.match(
    request,
    /DTSTART:20260302T000000Z\r\nDTEND:20260303T000000Z\r\nORGANIZER:mailto:martin@cabinet.fr\r\nATTENDEE;CUTYPE=INDIVIDUAL;ROLE=REQ-PARTICIPANT:mailto:lea@cabinet.fr\r\n/,
  );
  const read = crosscheck<{ name: string; properties: [string, string][] }[]>({
    kind: 'parse',
    text: request,
  });
  assert.deepEqual(
    read.map((c) => c.name),
    ['VCALENDAR', 'VFREEBUSY'],
  );
  assert.deepEqual(
    read[1]!.properties.filter(([n]) => n === 'ATTENDEE').map(([, v]) => v),
    ['mailto:lea@cabinet.fr', 'mailto:inconnu@ailleurs.fr'],
  );
});

test('published calendar addresses: webcal read as https, host lower-cased, path "/" by default', () => {
  const cases: [string, string | RegExp][] = [
    ['webcal://Agenda.Example/feries.ics', 'https://agenda.example/feries.ics'],
    [' https://agenda.example ', 'https://agenda.example/'],
    ['https://agenda.example?calendrier=1', 'https://agenda.example/?calendrier=1'],
    ['http://agenda.example/x.ics', /^L'adresse d'un agenda publié doit être une URL https:\/\//],
    ['https://agenda example/x.ics', /^L'adresse d'un agenda publié doit être une URL https:\/\//],
    ['webcal://moi:secret@agenda.example/', /^L'adresse ne doit pas porter d'identifiants/],
  ];
  for (const [given, expected] of cases) {
    if (typeof expected === 'string') assert.equal(subscriptionAddress(given), expected, given);
    else assert.throws(() => subscriptionAddress(given), { message: expected }, given);
  }
});
