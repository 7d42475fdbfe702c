import assert from 'node:assert/strict';
import { execFile, execFileSync } from 'node:child_process';
import { chmodSync, mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { createServer, type Server as HttpServer } from 'node:http';
import type { Server } from 'node:https';
import type { AddressInfo } from 'node:net';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';
import { freePort, tempDir } from '@voldrane/testkit';
import { createSiteListener, NOT_PAIRED, sitePostesSlot } from './site-listener.ts';
import {
  fileBackedPostes,
  pairPosteInFile,
  readPosteRegistry,
  revokePosteInFile,
  siteConfigFromEnv,
} from './site-postes.ts';

const run = promisify(execFile);
const dir = tempDir('pravelon-site-');
const registry = join(dir.path, 'postes.json');
let listener: Server;
let loopback: HttpServer;
let port: number;

/** A key and self-signed certificate made by openssl, valid `days` days. */
function certificate(name: string, days: number): { key: string; cert: string } {
  const key = join(dir.path, `${name}.key`);
  const cert = join(dir.path, `${name}.crt`);
  execFileSync(
    'openssl',
    [
      'req',
      '-x509',
      '-newkey',
      'ec',
      '-pkeyopt',
      'ec_paramgen_curve:prime256v1',
      '-nodes',
      '-keyout',
      key,
      '-out',
      cert,
      '-days',
      String(days),
      '-subj',
      `/CN=${name}`,
    ],
    { stdio: 'pipe' },
  );
  return { key, cert };
}

/** A certificate whose validity ended in February 2025, signed by openssl's own CA tool. */
function expiredCertificate(name: string): { key: string; cert: string } {
  const ca = join(dir.path, `${name}-ca`);
  mkdirSync(ca);
  writeFileSync(join(ca, 'index.txt'), '');
  writeFileSync(join(ca, 'serial'), '01\n');
  writeFileSync(
    join(ca, 'ca.cnf'),
    [
      '[ca]',
      'default_ca = here',
      '[here]',
      `dir = ${ca}`,
      `database = ${ca}/index.txt`,
      `serial = ${ca}/serial`,
      `new_certs_dir = ${ca}`,
      'default_md = sha256',
      'policy = anything',
      'unique_subject = no',
      '[anything]',
      'commonName = supplied',
      '',
    ].join('\n'),
  );
  const key = join(dir.path, `${name}.key`);
  const csr = join(ca, 'request.csr');
  const cert = join(dir.path, `${name}.crt`);
  const openssl = (args: string[]) => execFileSync('openssl', args, { stdio: 'pipe' });
  openssl([
    'req',
    '-new',
    '-newkey',
    'ec',
    '-pkeyopt',
    'ec_paramgen_curve:prime256v1',
    '-nodes',
    '-keyout',
    key,
    '-out',
    csr,
    '-subj',
    `/CN=${name}`,
  ]);
  openssl([
    'ca',
    '-batch',
    '-config',
    join(ca, 'ca.cnf'),
    '-selfsign',
    '-keyfile',
    key,
    '-in',
    csr,
    '-out',
    cert,
    '-startdate',
    '20250101000000Z',
    '-enddate',
    '20250201000000Z',
    '-notext',
  ]);
  return { key, cert };
}

const pem = (path: string) => readFileSync(path, 'utf8');
const server = certificate('localhost', 30);
const poste1 = certificate('poste-1', 365);
const poste2 = certificate('poste-2', 10);
const stranger = certificate('inconnu', 365);
const old = certificate('ancien', 365);
const expired = expiredCertificate('perime');

/** curl as a workstation: the status, or the failure when the connection is cut. */
async function curl(cert?: { key: string; cert: string }, path = '/x'): Promise<string> {
  const args = ['-sk', '--max-time', '20', '-o', '/dev/null', '-w', '%{http_code}'];
  if (cert) args.push('--cert', cert.cert, '--key', cert.key);
  try {
    return (await run('curl', [...args, `https://127.0.0.1:${port}${path}`])).stdout;
  } catch {
    return 'coupé';
  }
}

before(async () => {
  pairPosteInFile(registry, 'poste-1', pem(poste1.cert));
  pairPosteInFile(registry, 'poste-2', pem(poste2.cert), { days: 30 });
  // Paired three days ago for one day.
  pairPosteInFile(registry, 'ancien', pem(old.cert), {
    days: 1,
    now: new Date(Date.now() - 3 * 86_400_000),
  });
  const lookup = fileBackedPostes(registry);
  const slot = sitePostesSlot({
    origin: 'http://127.0.0.1:1',
    list: () => lookup.list(),
    revoke: (name) => revokePosteInFile(registry, name),
  });
  const handler = async (
    req: import('node:http').IncomingMessage,
    res: import('node:http').ServerResponse,
  ) => {
    const url = new URL(req.url ?? '/', 'http://127.0.0.1:1');
    if (slot(req, res, url)) return;
    req.resume();
    res.end('ok');
  };
  port = await freePort();
  listener = await createSiteListener({
    key: pem(server.key),
    cert: pem(server.cert),
    registry: lookup,
    handler,
    port,
    host: '127.0.0.1',
  });
  loopback = createServer((req, res) => void handler(req, res));
  await new Promise<void>((resolve) => loopback.listen(0, '127.0.0.1', resolve));
});

after(() => {
  listener.close();
  listener.closeAllConnections();
  loopback.close();
  dir.remove();
});

test('the registry file: 0600, one entry per name, the cap never beyond the certificate', () => {
  assert.equal(statSync(registry).mode & 0o777, 0o600);
  assert.match(readFileSync(registry, 'utf8'), /^\[\n  \{\n    "name": "poste-1",[\s\S]*\]\n$/);
  const listed = readPosteRegistry(registry).list();
  assert.deepEqual(
    listed.map((p) => p.name),
    ['poste-1', 'poste-2', 'ancien'],
  );
  const fingerprint = execFileSync('openssl', [
    'x509',
    '-in',
    poste1.cert,
    '-noout',
    '-fingerprint',
    '-sha256',
  ])
    .toString()
    .split('=')[1]!
    .trim();
  assert.equal(listed[0]!.fingerprint, fingerprint.replace(/:/g, '').toLowerCase());
  // Capped at 30 days, the ten-day certificate still ends first.
  const days = (Date.parse(listed[1]!.expiresAt!) - Date.now()) / 86_400_000;
  assert.ok(days > 9 && days <= 10, String(days));
});

test('only paired, unexpired workstations reach the handler', async () => {
  const cases: [string, { key: string; cert: string } | undefined, string][] = [
    ['paired', poste1, '200'],
    ['paired with a capped pairing', poste2, '200'],
    ['unknown certificate', stranger, '403'],
    ['pairing expired', old, '403'],
    ['certificate expired', expired, '403'],
    ['no certificate', undefined, 'coupé'],
  ];
  // Paired without a cap: the certificate's own end of validity, long past, is the expiry.
  pairPosteInFile(registry, 'perime', pem(expired.cert));
  try {
    for (const [name, cert, expected] of cases) assert.equal(await curl(cert), expected, name);
  } finally {
    revokePosteInFile(registry, 'perime');
  }
  const body = (
    await run('curl', [
      '-sk',
      '--cert',
      stranger.cert,
      '--key',
      stranger.key,
      `https://127.0.0.1:${port}/x`,
    ])
  ).stdout;
  assert.equal(body, NOT_PAIRED);
});

test('openssl s_client as a workstation, and a paired workstation cannot administer', async () => {
  const request = 'GET /api/site/postes HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n';
  const child = execFile('openssl', [
    's_client',
    '-quiet',
    '-connect',
    `127.0.0.1:${port}`,
    '-cert',
    poste1.cert,
    '-key',
    poste1.key,
  ]);
  let out = '';
  child.stdout!.on('data', (chunk: Buffer) => (out += chunk.toString()));
  child.stdin!.end(request);
  await new Promise((resolve) => child.on('exit', resolve));
  assert.match(out, /^HTTP\/1\.1 403/);
  assert.match(out, /réservé à la boucle locale/);
});

test('loopback administration lists and revokes; a revocation cuts the next request', async () => {
  const base = `http://127.0.0.1:${(loopback.address() as AddressInfo).port}/api/site/postes`;
  const listed = (await (await fetch(base)).json()) as { postes: { name: string }[] };
  assert.deepEqual(
    listed.postes.map((p) => p.name),
    ['poste-1', 'poste-2', 'ancien'],
  );
  const cases: [string, RequestInit, string, number, unknown][] = [
    ['unknown name', { method: 'DELETE' }, '/inconnu', 404, { error: 'poste inconnu' }],
    [
      'another origin',
      { headers: { origin: 'http://evil.test' } },
      '',
      403,
      { error: 'origine refusée' },
    ],
    ['another method', { method: 'POST' }, '', 405, { error: 'méthode non permise' }],
  ];
  for (const [name, init, suffix, status, body] of cases) {
    const res = await fetch(`${base}${suffix}`, init);
    assert.equal(res.status, status, name);
    assert.equal(res.headers.get('cache-control'), 'no-store');
    assert.deepEqual(await res.json(), body, name);
  }
  assert.equal(await curl(poste1), '200');
  const revoked = await fetch(`${base}/${encodeURIComponent('poste-1')}`, { method: 'DELETE' });
  assert.deepEqual(await revoked.json(), { revoked: true });
  assert.equal(await curl(poste1), '403');
  assert.equal(await curl(poste2), '200');
  // Widened by hand: everyone is refused, and the administration says so.
  chmodSync(registry, 0o644);
  assert.equal(await curl(poste2), '403');
  const unreadable = await fetch(base);
  assert.equal(unreadable.status, 500);
  chmodSync(registry, 0o600);
});

test('the site configuration: none without a port, a half-set one stops the start', () => {
  assert.equal(siteConfigFromEnv({}, '/var/p.db'), undefined);
  for (const value of ['0', '65536', '80a', '123456']) {
    assert.throws(() => siteConfigFromEnv({ PRAVELON_SITE_PORT: value }, '/var/p.db'), {
      message: `PRAVELON_SITE_PORT invalide : ${value}`,
    });
  }
  assert.throws(
    () => siteConfigFromEnv({ PRAVELON_SITE_PORT: '8443', PRAVELON_SITE_KEY: '/k' }, '/var/p.db'),
    {
      message:
        'service de site : PRAVELON_SITE_KEY et PRAVELON_SITE_CERT sont requis avec PRAVELON_SITE_PORT',
    },
  );
  assert.deepEqual(
    siteConfigFromEnv(
      { PRAVELON_SITE_PORT: '8443', PRAVELON_SITE_KEY: '/k', PRAVELON_SITE_CERT: '/c' },
      '/var/p.db',
    ),
    {
      port: 8443,
      host: '127.0.0.1',
      keyPath: '/k',
      certPath: '/c',
      postesPath: '/var/p.db.postes.json',
    },
  );
});
