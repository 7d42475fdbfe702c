import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer, type Server } from 'node:https';
import { getCACertificates, setDefaultCACertificates } from 'node:tls';
import { makeTestCA, type TestCA } from '@voldrane/testkit';
import { CALDAV, CARDDAV, DavSession } from '../dav/dav-client.ts';
import {
  calDavCalendarSource,
  cardDavContactSource,
  googleCalendarList,
  googleCardDavPrincipal,
} from './dav-sources.ts';

let ca: TestCA;
let server: Server;
let origin: string;
/** Answers a calendar-list page by its page token ("" for the first). */
let page: (token: string) => { status: number; body: string } = () => ({ status: 404, body: '' });
const seen: URL[] = [];
/** What a collection's REPORT answers: href → resource text. */
const collections = new Map<string, Record<string, string>>();

const multistatus = (resources: Record<string, string>, dataName: string, ns: string) =>
  `<?xml version="1.0"?><d:multistatus xmlns:d="DAV:" xmlns:x="${ns}">` +
  Object.entries(resources)
    .map(
      ([href, text]) =>
        `<d:response><d:href>${href}</d:href><d:propstat><d:prop><d:getetag>"${href.length}"</d:getetag>` +
        `<x:${dataName}>${text.replace(/&/g, '&amp;').replace(/</g, '&lt;')}</x:${dataName}></d:prop>` +
        '<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>',
    )
    .join('') +
  '</d:multistatus>';

before(async () => {
  ca = makeTestCA('Voldrane Google Test CA');
  setDefaultCACertificates([...getCACertificates('default'), ca.cert]);
  const issued = ca.issue('127.0.0.1', ['IP:127.0.0.1']);
  server = createServer({ key: issued.key, cert: issued.cert }, (req, res) => {
    const url = new URL(req.url ?? '/', 'https://x');
    seen.push(url);
    const collection = collections.get(url.pathname);
    if (req.method === 'REPORT' && collection) {
      const card = url.pathname.startsWith('/carnet');
      res
        .writeHead(207, { 'content-type': 'application/xml' })
        .end(
          card
            ? multistatus(collection, 'address-data', 'urn:ietf:params:xml:ns:carddav')
            : multistatus(collection, 'calendar-data', 'urn:ietf:params:xml:ns:caldav'),
        );
      return;
    }
    const answer =
      url.pathname === '/calendar/v3/users/me/calendarList' &&
      req.headers.authorization === 'Bearer jeton'
        ? page(url.searchParams.get('pageToken') ?? '')
        : { status: 401, body: '' };
    res.writeHead(answer.status, { 'content-type': 'application/json' }).end(answer.body);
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

const list = () =>
  googleCalendarList({
    accessToken: async () => 'jeton',
    apiOrigin: origin,
    calDavOrigin: 'https://caldav.test',
  });

test('the Google calendar list is read page by page into CalDAV addresses', async () => {
  seen.length = 0;
  page = (token) => ({
    status: 200,
    body: JSON.stringify(
      token === ''
        ? {
            items: [
              {
                id: 'anne@cabinet.fr',
                summary: ' Agenda ',
                summaryOverride: '  ',
                backgroundColor: '#A1B2C3',
              },
              { id: ' ', summary: 'sans id' },
              { id: 'supprime', deleted: true },
            ],
            nextPageToken: 'p2',
          }
        : {
            items: [
              {
                id: 'fr.french#holiday@group',
                summaryOverride: 'Fériés',
                backgroundColor: 'rouge',
              },
            ],
          },
    ),
  });
  assert.deepEqual(await list(), [
    {
      url: 'https://caldav.test/caldav/v2/anne%40cabinet.fr/events',
      displayName: 'Agenda',
      color: '#a1b2c3',
    },
    {
      url: 'https://caldav.test/caldav/v2/fr.french%23holiday%40group/events',
      displayName: 'Fériés',
      color: null,
    },
  ]);
  assert.deepEqual(Object.fromEntries(seen[0]!.searchParams), {
    minAccessRole: 'owner',
    showHidden: 'true',
    maxResults: '250',
  });
  assert.equal(seen[1]!.searchParams.get('pageToken'), 'p2');
});

test('an endless, unreadable or refused calendar list fails with its text', async () => {
  type Page = (token: string) => { status: number; body: string };
  const endless: Page = (token) => ({
    status: 200,
    body: JSON.stringify({ items: [], nextPageToken: `${token}+` }),
  });
  const cases: [Page, string, number][] = [
    [endless, 'Liste des agendas Google trop longue — refusée.', 50],
    [() => ({ status: 200, body: '<html>' }), 'Liste des agendas Google illisible.', 1],
    [() => ({ status: 403, body: '{}' }), 'Liste des agendas Google : réponse 403.', 1],
  ];
  for (const [answer, message, requests] of cases) {
    seen.length = 0;
    page = answer;
    await assert.rejects(list(), { name: 'GoogleCalendarListError', message });
    assert.equal(seen.length, requests);
  }
});

test("an account address gives Google's CardDAV principal, and a malformed one is refused", () => {
  assert.equal(
    googleCardDavPrincipal('anne.dupont@gmail.com', 'https://carddav.test').href,
    'https://carddav.test/carddav/v1/principals/anne.dupont%40gmail.com/',
  );
  for (const bad of ['', 'anne', 'anne@', 'a/b@gmail.com', 'anne @gmail.com'])
    assert.throws(() => googleCardDavPrincipal(bad), {
      message: 'LOMERAND CardDAV : adresse de compte Google invalide.',
    });
});

test('resources that give no event or no named card are counted as unreadable', async () => {
  const calendar = (...events: string[][]) =>
    [
      'BEGIN:VCALENDAR',
      'VERSION:2.0',
      ...events.flatMap((e) => ['BEGIN:VEVENT', ...e, 'END:VEVENT']),
      'END:VCALENDAR',
      '',
    ].join('\r\n');
  collections.set('/agenda/', {
    '/agenda/a.ics': calendar(['UID:a', 'DTSTART:20260310T090000Z', 'SUMMARY:Visite']),
    '/agenda/b.ics': calendar(['SUMMARY:sans identifiant'], ['UID:c', 'DTSTART:pas une date']),
    '/agenda/d.ics': 'BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:d',
  });
  const card = (...lines: string[]) =>
    ['BEGIN:VCARD', 'VERSION:3.0', ...lines, 'END:VCARD', ''].join('\r\n');
  collections.set('/carnet/', {
    '/carnet/a.vcf': card('FN:Anne', 'EMAIL:anne@exemple.fr') + card('FN:Bis'),
    '/carnet/b.vcf': card('NOTE:personne'),
    '/carnet/c.vcf': card('N:Martin;Paul;;;', 'ORG:Clinique'),
  });
  const session = (flavour: typeof CALDAV) =>
    new DavSession(flavour, new URL(origin + '/'), () => 'Basic eDp5');
  const events = await calDavCalendarSource({
    session: session(CALDAV),
    calendars: [{ url: `${origin}/agenda/` }],
  }).listEvents(`${origin}/agenda/`);
  assert.deepEqual([events.events.map((e) => e.id), events.unreadable], [['a'], 3]);

  const books = cardDavContactSource({
    session: session(CARDDAV),
    books: [{ url: `${origin}/carnet/` }],
  });
  assert.deepEqual(await books.listFolders(), [
    { id: `${origin}/carnet/`, displayName: `${origin}/carnet/`, isDefault: true },
  ]);
  const contacts = await books.listContacts(`${origin}/carnet/`);
  assert.deepEqual(
    [contacts.contacts.map((c) => [c.sourceId, c.fields.displayName]), contacts.unreadable],
    [
      [
        [`${origin}/carnet/a.vcf`, 'Anne'],
        [`${origin}/carnet/c.vcf`, 'Paul Martin'],
      ],
      2,
    ],
  );
});

test('without a server or a list of collections the sources say so', async () => {
  await assert.rejects(calDavCalendarSource({ session: null }).listCalendars(), {
    message: 'LOMERAND CalDAV : ni adresse de serveur ni liste d’agendas.',
  });
  await assert.rejects(cardDavContactSource({ session: null }).listFolders(), {
    message: 'LOMERAND CardDAV : ni adresse de serveur ni liste de carnets.',
  });
});
