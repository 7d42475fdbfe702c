import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  makeTestCA,
  startHttpsServer,
  type RunningHttpsServer,
  type TestCA,
  startKeyedAgent,
  type AgentCaller,
  type AgentProcess,
} from '@voldrane/testkit';

const fixture = (name: string) =>
  readFileSync(new URL(`../feeds/testdata/${name}`, import.meta.url), 'utf8');

let ca: TestCA;
let server: RunningHttpsServer;
let agent: AgentProcess;
let data: { path: string; remove: () => void };
let call: AgentCaller;

const addFeed = async (path: string) =>
  (await call('feedAdd', { url: `${server.origin}${path}` })).id as string;
const feed = async (id: string) =>
  ((await call('feedList')) as { id: string }[]).find((f) => f.id === id) as any;

before(async () => {
  ca = makeTestCA('Voldrane Feeds Test CA');
  server = await startHttpsServer({ ca });
  ({ agent, data, call } = startKeyedAgent(ca));
});

after(async () => {
  agent?.kill();
  await server?.close();
  data?.remove();
  ca?.remove();
});

test('a feed subscribes once, refreshes conditionally and keeps its read and flagged state', async () => {
  server.route('/rss', {
    body: fixture('rss2.xml'),
    headers: {
      'content-type': 'application/rss+xml',
      etag: ' "v1" ',
      'last-modified': 'Tue, 10 Mar 2026 08:00:00 GMT',
    },
  });
  const id = await addFeed('/rss');
  assert.match(id, /^feed_[0-9a-f-]{36}$/);
  assert.equal(await addFeed('/rss'), id);
  const first = await call('feedRefresh', { feedId: id });
  assert.deepEqual(first, { feedId: id, notModified: false, added: 4, updated: 0, purged: 0 });
  const sent = server.requests.at(-1)!.headers;
  assert.equal(
    sent.accept,
    'application/atom+xml, application/rss+xml, application/rdf+xml;q=0.9, application/xml;q=0.8, text/xml;q=0.8',
  );
  assert.equal(sent['if-none-match'], undefined);
  const stored = await feed(id);
  assert.equal(stored.title, 'Bulletin de la Société de cardiologie');
  assert.equal(stored.homeUrl, 'https://cardio.example.org/');
  assert.equal(stored.etag, '"v1"');
  const entries = await call('feedEntryList', { feedId: id });
  assert.equal(entries.length, 4);
  assert.deepEqual(await call('feedUnreadCounts'), { [id]: 4 });
  assert.doesNotMatch(JSON.stringify(entries), /javascript|onerror|<script/i);

  const hta = entries.find(
    (e: { link?: string }) => e.link === 'https://cardio.example.org/hta-2026',
  );
  await call('feedEntryMark', { feedId: id, entryId: hta.id, unread: false, flagged: true });
  await assert.rejects(call('feedEntryMark', { feedId: id, entryId: 'absente', unread: false }), {
    message: 'Entrée inconnue — elle a peut-être été purgée par la rétention depuis.',
  });

  // The stored validators come back; the server answers 304.
  server.route('/rss', { body: fixture('rss2.xml'), notModifiedFor: '"v1"' });
  const again = await call('feedRefresh', { feedId: id });
  assert.deepEqual(again, { feedId: id, notModified: true, added: 0, updated: 0, purged: 0 });
  const conditional = server.requests.at(-1)!.headers;
  assert.equal(conditional['if-none-match'], '"v1"');
  assert.equal(conditional['if-modified-since'], 'Tue, 10 Mar 2026 08:00:00 GMT');
  assert.ok((await feed(id)).lastRefreshAt > stored.lastRefreshAt);

  // A changed document: the marked entry keeps its state.
  server.route('/rss', { body: fixture('rss2.xml').replace('Congrès annuel', 'Congrès reporté') });
  const changed = await call('feedRefresh', { feedId: id });
  assert.deepEqual([changed.added, changed.updated], [0, 1]);
  const kept = (await call('feedEntryList', { feedId: id })).find(
    (e: { id: string }) => e.id === hta.id,
  );
  assert.deepEqual([kept.unread, kept.flagged, kept.markedHere], [false, true, true]);
  assert.deepEqual(await call('feedUnreadCounts'), { [id]: 3 });
});

test('failing fetches are refused with their reason and recorded on the feed', async () => {
  const big = `<rss><channel>${'x'.repeat(8 * 1024 * 1024)}</channel></rss>`;
  const cases: [string, Parameters<RunningHttpsServer['route']>[1], string][] = [
    [
      '/portail',
      { body: fixture('portal.html') },
      "La réponse n'est pas un flux RSS/Atom (page d'accueil, portail captif ou erreur déguisée en 200).",
    ],
    [
      '/deplace',
      { status: 301, body: '', headers: { location: 'https://ailleurs.example/' } },
      'Le flux répond par une redirection — jamais suivie. Corrigez son adresse.',
    ],
    ['/erreur', { status: 503, body: 'indisponible' }, 'Le serveur du flux a répondu 503.'],
    ['/enorme', { body: big }, `Flux trop volumineux (${Buffer.byteLength(big)} octets) — refusé.`],
    [
      '/profond',
      { body: `<feed>${'<div>'.repeat(80)}</feed>` },
      'Document XML trop imbriqué (plus de 64 niveaux) — refusé.',
    ],
  ];
  for (const [path, answer, message] of cases) {
    server.route(path, answer);
    const id = await addFeed(path);
    await assert.rejects(call('feedRefresh', { feedId: id }), { message }, path);
    const stored = await feed(id);
    assert.equal(stored.lastError, message, path);
    assert.equal(stored.lastRefreshAt, undefined, path);
  }
  await assert.rejects(call('feedRefresh', { feedId: 'feed_absent' }), {
    message: 'Flux inconnu — il a peut-être été retiré depuis.',
  });
  await assert.rejects(call('feedAdd', { url: 'http://cardio.example.org/rss' }), {
    message:
      "L'adresse d'un flux doit être une URL https:// (aucun transport en clair : le réseau traversé saurait ce que vous lisez).",
  });
});

test('refreshing all fetches only the due feeds, and a removed feed takes its entries along', async () => {
  server.route('/atom', { body: fixture('atom.xml') });
  server.route('/rdf', { body: fixture('rdf.xml') });
  for (const f of await call('feedList')) await call('feedRemove', { id: f.id });
  const atom = await addFeed('/atom');
  const rdf = await addFeed('/rdf');
  await call('feedRefresh', { feedId: atom });
  const results = await call('feedRefreshAll');
  assert.deepEqual(
    results.map((r: { feedId: string }) => r.feedId),
    [rdf],
  );
  assert.equal((await call('feedEntryList', { feedId: rdf })).length, 2);
  const atomEntries = await call('feedEntryList', { feedId: atom });
  assert.equal(atomEntries[0].title, 'Rappel de lot X-12');
  assert.deepEqual(atomEntries[0].enclosures, [
    { url: 'https://pv.example.net/x12.pdf', type: 'application/pdf' },
  ]);
  await call('feedRemove', { id: atom });
  assert.deepEqual(await call('feedEntryList', { feedId: atom }), []);
  const opml = await call('feedOpmlExport');
  assert.match(opml, new RegExp(`xmlUrl="${server.origin}/rdf/?"`));
});
