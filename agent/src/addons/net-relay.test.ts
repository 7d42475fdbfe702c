// The relay against a real https server (the test CA trusted as the agent
// trusts NODE_EXTRA_CA_CERTS) reached under a host name that the test's
// resolver maps to 127.0.0.1, and a plain loopback service that counts what
// reaches it and must see nothing it was not declared for.

import assert from 'node:assert/strict';
import { createServer, type Server } from 'node:http';
import { after, before, test } from 'node:test';
import { getCACertificates, setDefaultCACertificates } from 'node:tls';
import { startHttpsServer, type RunningHttpsServer } from '@voldrane/testkit';
import { addonSigner, testManifest } from '@voldrane/contract/testing/addon-signer';
import { createAddonsMethods } from '../methods/addons.ts';
import { methodGroups } from '../testing.ts';
import { isPublicAddress, type ResolveHost } from './net-relay.ts';

const HOST = 'api.exemple.test';
const signer = addonSigner();
let https: RunningHttpsServer;
let local: Server;
let localPort = 0;
let localHits = 0;
let lookups: string[] = [];
let agent: ReturnType<typeof methodGroups>;

const toLoopback: ResolveHost = async (host) => {
  lookups.push(host);
  return [{ address: '127.0.0.1', family: 4 }];
};

before(async () => {
  https = await startHttpsServer({ names: [HOST] });
  setDefaultCACertificates([...getCACertificates('default'), https.ca.cert]);
  https.route('/patients', {
    body: '{"patients":2}',
    headers: { 'content-type': 'application/json' },
  });
  https.route('/echo', { body: '{"recu":true}', method: 'POST' });
  https.route('/texte', { body: 'pas du JSON' });
  https.route('/ailleurs', {
    status: 302,
    body: '',
    headers: { location: `https://${HOST}/patients` },
  });
  https.route('/absent', { status: 404, body: '{"erreur":"absent"}' });
  local = createServer((_request, response) => {
    localHits++;
    response.end('{"local":true}');
  });
  await new Promise<void>((resolve) => local.listen(0, '127.0.0.1', resolve));
  localPort = (local.address() as { port: number }).port;
  agent = methodGroups([
    createAddonsMethods({
      trust: signer.trust,
      resolveHost: toLoopback,
      publicAddressesOnly: false,
      mcpPort: 1,
    }),
  ]);
  await agent.call('saveAddonPermissions', {
    grants: { 'fr.exemple.rappels': ['ui.panel', 'net.fetch'] },
  });
});

after(async () => {
  await agent.close();
  await https.close();
  await new Promise<void>((resolve) => local.close(() => resolve()));
  signer.remove();
});

const manifest = (domains: string[], extra: Record<string, unknown> = {}) =>
  signer.sign(testManifest({ netFetchDomains: domains, ...extra }));
const at = (path: string) => `https://${HOST}:${https.port}${path}`;

test('the declared host answers GET and POST, with the agent connecting to the address it checked', async () => {
  lookups = [];
  const signed = manifest([HOST]);
  assert.deepEqual(await agent.call('netFetchJson', { url: at('/patients'), manifest: signed }), {
    status: 200,
    ok: true,
    json: { patients: 2 },
  });
  assert.deepEqual(
    await agent.call('netFetchJson', {
      url: at('/echo'),
      method: 'POST',
      headers: { 'x-essai': 'oui' },
      body: { nom: 'Durand' },
      manifest: signed,
    }),
    { status: 200, ok: true, json: { recu: true } },
  );
  const seen = https.requests.at(-1)!;
  assert.equal(seen.method, 'POST');
  assert.equal(seen.body.toString('utf8'), '{"nom":"Durand"}');
  assert.equal(seen.headers['content-type'], 'application/json');
  assert.equal(seen.headers['x-essai'], 'oui');
  assert.equal(seen.headers.host, `${HOST}:${https.port}`);
  // One look-up per request: the name is unknown to the system, so the connection used the checked address.
  assert.deepEqual(lookups, [HOST, HOST]);
  assert.deepEqual(await agent.call('netFetchJson', { url: at('/texte'), manifest: signed }), {
    status: 200,
    ok: true,
  });
  assert.deepEqual(await agent.call('netFetchJson', { url: at('/absent'), manifest: signed }), {
    status: 404,
    ok: false,
    json: { erreur: 'absent' },
  });
});

test('each refusal names its reason, and nothing reaches the other local service', async () => {
  const id = 'fr.exemple.rappels';
  const signed = manifest([`${HOST}:${https.port}`, '127.0.0.1:7847']);
  const cases: [Record<string, unknown>, string][] = [
    [
      { url: 'pas une adresse', manifest: signed },
      "[relais:adresse-illisible] Adresse illisible : rien n'est relayé.",
    ],
    [
      { url: 'ftp://api.exemple.test/x', manifest: signed },
      '[relais:schema] Relais refusé vers "ftp:" : http(s) seul.',
    ],
    [
      { url: at('/patients') },
      "[relais:manifeste-absent] Hors boucle locale, l'agent ne relaie que l'hôte d'un manifeste signé : aucun manifeste joint.",
    ],
    [
      { url: `http://127.0.0.1:${localPort}/` },
      "[relais:manifeste-absent] Hors boucle locale, l'agent ne relaie que l'hôte d'un manifeste signé : aucun manifeste joint.",
    ],
    [
      { url: at('/patients'), manifest: testManifest() },
      "[relais:manifeste-non-signe] Manifeste non signé, ou signature first-party invalide : aucun hôte Internet n'est ouvert.",
    ],
    [
      { url: at('/patients'), manifest: { ...signed, netFetchDomains: ['autre.exemple.test'] } },
      "[relais:manifeste-non-signe] Manifeste non signé, ou signature first-party invalide : aucun hôte Internet n'est ouvert.",
    ],
    [
      { url: at('/patients'), manifest: manifest([HOST, 'autre.exemple.test']) },
      '[relais:manifeste-invalide] Manifeste refusé : "netFetchDomains" déclare 2 hôtes Internet (api.exemple.test, autre.exemple.test) : un seul est permis, la boucle locale à part.',
    ],
    [
      { url: at('/patients'), manifest: manifest(['127.0.0.1:7847']) },
      `[relais:aucun-hote-internet] Le manifeste signé de "${id}" ne déclare aucun hôte Internet.`,
    ],
    [
      { url: `http://${HOST}:${https.port}/patients`, manifest: signed },
      `[relais:schema] Relais refusé vers "http://${HOST}:${https.port}" : hors boucle locale, https seul.`,
    ],
    [
      { url: 'https://autre.exemple.test/', manifest: signed },
      `[relais:hote-non-declare] Relais refusé vers "autre.exemple.test" : le manifeste signé de "${id}" n'ouvre que "${HOST}:${https.port}".`,
    ],
    [
      { url: `https://${HOST}/patients`, manifest: signed },
      `[relais:hote-non-declare] Relais refusé vers "${HOST}" : le manifeste signé de "${id}" n'ouvre que "${HOST}:${https.port}".`,
    ],
    [
      { url: `http://127.0.0.1:${localPort}/`, manifest: signed },
      `[relais:hote-non-declare] Relais refusé vers "127.0.0.1:${localPort}" : le manifeste signé de "${id}" n'ouvre que "${HOST}:${https.port}, 127.0.0.1:7847".`,
    ],
    [
      { url: `http://[::1]:${localPort}/`, manifest: signed },
      `[relais:hote-non-declare] Relais refusé vers "[::1]:${localPort}" : le manifeste signé de "${id}" n'ouvre que "${HOST}:${https.port}, 127.0.0.1:7847".`,
    ],
    [
      {
        url: `https://x.localhost:${localPort}/`,
        manifest: manifest([HOST, `x.localhost:${localPort}`]),
      },
      `[relais:hote-non-declare] Relais refusé vers "x.localhost:${localPort}" : le manifeste signé de "${id}" n'ouvre que "${HOST}".`,
    ],
    [
      { url: at('/ailleurs'), manifest: signed },
      `[relais:redirection] Redirection 302 depuis "${HOST}:${https.port}" non suivie : l'agent ne relaie que l'adresse demandée.`,
    ],
    [
      { url: at('/patients'), method: 'PUT', manifest: signed },
      'Méthode HTTP refusée : "PUT" (GET ou POST).',
    ],
    [
      { url: at('/patients'), headers: ['a'], manifest: signed },
      'En-têtes illisibles : un objet de chaînes est attendu.',
    ],
    [
      { url: at('/patients'), headers: { 'x-n': 1 }, manifest: signed },
      'En-tête "x-n" refusée : sa valeur doit être une chaîne.',
    ],
    [
      {
        url: at('/patients'),
        manifest: signer.sign(testManifest({ id: 'fr.autre', netFetchDomains: [HOST] })),
      },
      'L\'addon "fr.autre" n\'a pas la permission "net.fetch".',
    ],
  ];
  for (const [params, message] of cases) {
    await assert.rejects(agent.call('netFetchJson', params), { message }, message);
  }
  assert.equal(localHits, 0);
  // Declared with its port, the same loopback service is reached over http.
  assert.deepEqual(
    await agent.call('netFetchJson', {
      url: `http://127.0.0.1:${localPort}/`,
      manifest: manifest([HOST, `127.0.0.1:${localPort}`]),
    }),
    { status: 200, ok: true, json: { local: true } },
  );
  assert.equal(localHits, 1);
});

test('a declared Internet host that resolves to a non-public address is refused before any connection', async () => {
  const hits = https.hits.length;
  for (const address of ['127.0.0.1', '10.1.2.3', '192.168.0.4', 'fd00::1', 'fe80::1', '0.0.0.0']) {
    const strict = methodGroups([
      createAddonsMethods({
        trust: signer.trust,
        resolveHost: async () => [{ address, family: address.includes(':') ? 6 : 4 }],
        mcpPort: 1,
      }),
    ]);
    await strict.call('saveAddonPermissions', { grants: { 'fr.exemple.rappels': ['net.fetch'] } });
    await assert.rejects(
      strict.call('netFetchJson', { url: at('/patients'), manifest: manifest([HOST]) }),
      {
        message: `Relais refusé vers "${HOST}:${https.port}" : l'adresse ${address} n'est pas sur Internet.`,
      },
    );
    await strict.close();
  }
  assert.equal(https.hits.length, hits);
});

test('public and non-public addresses', () => {
  const cases: [string, boolean][] = [
    ['93.184.216.34', true],
    ['2001:db8::1', true],
    ['172.15.0.1', true],
    ['172.16.0.1', false],
    ['169.254.1.1', false],
    ['::', false],
    ['::1', false],
    ['::ffff:10.0.0.1', false],
    ['fc12::1', false],
    ['pas-une-adresse', false],
  ];
  for (const [address, expected] of cases)
    assert.equal(isPublicAddress(address), expected, address);
});

test('grants are stored whole and read back; a malformed save is refused', async () => {
  const grants = { 'fr.a': ['net.fetch', 'net.fetch.domains:["a.exemple.fr"]'], 'fr.b': [] };
  await agent.call('saveAddonPermissions', { grants });
  assert.deepEqual(await agent.call('loadAddonPermissions'), grants);
  await assert.rejects(agent.call('saveAddonPermissions', { grants: { 'fr.a': 'net.fetch' } }), {
    message: 'saveAddonPermissions : liste de permissions attendue pour "fr.a".',
  });
  await agent.call('saveAddonPermissions', {
    grants: { 'fr.exemple.rappels': ['ui.panel', 'net.fetch'] },
  });
});
