import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer, type Server } from 'node:https';
import { getCACertificates, setDefaultCACertificates } from 'node:tls';
import { makeTestCA, type TestCA } from '@voldrane/testkit';
import { googleCalendarList, googleCardDavPrincipal } from './dav-sources.ts';

let ca: TestCA;
let server: Server;
let origin: string;
/** Answers a calendar-list page by its page token ("" for the first). */
let page: (token: string) => { status: number; body: string } = () => ({ status: 404, body: '' });
const seen: URL[] = [];

before(async () => {
  ca = makeTestCA('Voldrane Google Test CA');
  setDefaultCACertificates([...getCACertificates('default'), ca.cert]);
  const issued = ca.issue('127.0.0.1', ['IP:127.0.0.1']);
  server = createServer({ key: issued.key, cert: issued.cert }, (req, res) => {
    const url = new URL(req.url ?? '/', 'https://x');
    seen.push(url);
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
