import assert from 'node:assert/strict';
import { execFile, execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';
import { freePort, tempDir } from '@voldrane/testkit';
import { pairPosteInFile, revokePosteInFile } from './site-postes.ts';
import { runPravelon, type PravelonRun } from './test-process.ts';

const exec = promisify(execFile);
const dir = tempDir('pravelon-site-run-');
const registry = join(dir.path, 'postes.json');
const PRACTITIONER = 'p'.repeat(48);
let run: PravelonRun;
let sitePort: number;

function certificate(name: string): { key: string; cert: string } {
  const key = join(dir.path, `${name}.key`);
  const cert = join(dir.path, `${name}.crt`);
  execFileSync(
    'openssl',
    [
      'req',
      '-x509',
      '-newkey',
      'rsa:2048',
      '-nodes',
      '-keyout',
      key,
      '-out',
      cert,
      '-days',
      '30',
      '-subj',
      `/CN=${name}`,
    ],
    { stdio: 'pipe' },
  );
  return { key, cert };
}

const listener = certificate('localhost');
const poste = certificate('poste-accueil');
const stranger = certificate('inconnu');

/** curl as a workstation over the site listener: status and body. */
async function site(
  cert: { key: string; cert: string },
  path: string,
  headers: Record<string, string> = {},
): Promise<{ status: string; body: string }> {
  const args = [
    '-sk',
    '--max-time',
    '20',
    '--cert',
    cert.cert,
    '--key',
    cert.key,
    '-w',
    '\n%{http_code}',
  ];
  for (const [name, value] of Object.entries(headers)) args.push('-H', `${name}: ${value}`);
  const out = (await exec('curl', [...args, `https://127.0.0.1:${sitePort}${path}`])).stdout;
  const cut = out.lastIndexOf('\n');
  return { status: out.slice(cut + 1), body: out.slice(0, cut) };
}

before(async () => {
  pairPosteInFile(registry, 'accueil', readFileSync(poste.cert, 'utf8'), { days: 30 });
  sitePort = await freePort();
  run = await runPravelon({
    env: {
      PRAVELON_SITE_PORT: String(sitePort),
      PRAVELON_SITE_KEY: listener.key,
      PRAVELON_SITE_CERT: listener.cert,
      PRAVELON_SITE_POSTES: registry,
      PRAVELON_PRATICIENS: `${PRACTITIONER}:dr-martin|martin@cabinet.example`,
    },
  });
});

after(async () => {
  await run?.stop();
  dir.remove();
});

test('the start report names the site listener and its paired workstations', () => {
  assert.match(
    run.stdout(),
    new RegExp(
      `^  site       mTLS par poste sur 127\\.0\\.0\\.1:${sitePort} \\(1 poste\\(s\\) appairé\\(s\\)\\)$`,
      'm',
    ),
  );
});

test('a paired workstation reaches the API with its own token only', async () => {
  const cases: [string, { key: string; cert: string }, Record<string, string>, string][] = [
    ['own token', poste, { authorization: `Bearer ${PRACTITIONER}` }, '200'],
    // Never the front's administration token, whatever the request claims to be.
    ['no token, posing as the own page', poste, { 'sec-fetch-site': 'same-origin' }, '401'],
    ['unpaired certificate', stranger, { authorization: `Bearer ${PRACTITIONER}` }, '403'],
    ['another Host', poste, { authorization: `Bearer ${PRACTITIONER}`, host: 'evil.test' }, '421'],
  ];
  for (const [name, cert, headers, status] of cases) {
    assert.equal((await site(cert, '/api/health', headers)).status, status, name);
  }
  const listed = await site(poste, '/api/site/postes', { authorization: `Bearer ${PRACTITIONER}` });
  assert.deepEqual(
    [listed.status, JSON.parse(listed.body)],
    ['403', { error: 'réservé à la boucle locale' }],
  );
});

test('the loopback page lists paired workstations; a revocation in the file cuts the next request', async () => {
  // Another local program, even with the page's browser headers, neither lists nor revokes.
  const forged = { 'sec-fetch-site': 'same-origin', origin: run.origin };
  const listing = await fetch(`${run.origin}/api/site/postes`, { headers: forged });
  assert.equal(listing.status, 401, await listing.text());
  const revoking = await fetch(`${run.origin}/api/site/postes/accueil`, {
    method: 'DELETE',
    headers: forged,
  });
  assert.equal(revoking.status, 401, await revoking.text());
  assert.deepEqual(
    JSON.parse(readFileSync(registry, 'utf8')).map((p: { name: string }) => p.name),
    ['accueil'],
    'nothing revoked',
  );
  const res = await fetch(`${run.origin}/api/site/postes`, {
    headers: { 'sec-fetch-site': 'same-origin', 'x-pravelon-session': await run.session() },
  });
  const body = (await res.json()) as { postes: { name: string }[] };
  assert.deepEqual(
    body.postes.map((p) => p.name),
    ['accueil'],
  );
  assert.equal(revokePosteInFile(registry, 'accueil'), true);
  const after = await site(poste, '/api/health', { authorization: `Bearer ${PRACTITIONER}` });
  assert.deepEqual(after, { status: '403', body: 'poste non appairé ou révoqué' });
});

test('a half-set site listener stops the start', async () => {
  const stopped = await runPravelon({ env: { PRAVELON_SITE_PORT: '8443' }, noWait: true });
  assert.equal(await stopped.exited, 1);
  assert.match(
    stopped.stdout(),
    /^Agent : service de site : PRAVELON_SITE_KEY et PRAVELON_SITE_CERT sont requis avec PRAVELON_SITE_PORT$/m,
  );
  await stopped.stop();
});
