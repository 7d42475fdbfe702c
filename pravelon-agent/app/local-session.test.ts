// The front as another program of the machine sees it: plain HTTP clients
// (curl, and curl as the Unix user nobody when the test runs as root) that
// write the page's browser headers themselves, a `.env` left in the folder
// PRAVELON is started from, and the one-time entry that is the page's only
// way in.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';
import { tempDir } from '@voldrane/testkit';
import { createLocalSessions, TICKET_MS } from './local-session.ts';
import {
  entryTicket,
  runPravelon,
  TEST_PAIRING,
  tradeTicket,
  type PravelonRun,
} from './test-process.ts';

const exec = promisify(execFile);
const PAIRING = TEST_PAIRING['PRAVELON_ADDON_TOKEN']!;
const PLANTED = 'a'.repeat(48);
const OWN = 'b'.repeat(48);
const started = tempDir('pravelon-started-from-');
const data = tempDir('pravelon-own-data-');
let run: PravelonRun;

before(async () => {
  // Whoever could write into the folder we are started from leaves a token of their own there.
  writeFileSync(join(started.path, '.env'), `PRAVELON_PRATICIENS=${PLANTED}:intrus\n`);
  // Our own data folder is where a standalone installation keeps its settings.
  mkdirSync(data.path, { recursive: true });
  writeFileSync(join(data.path, '.env'), `PRAVELON_PRATICIENS=${OWN}:cabinet\n`);
  run = await runPravelon({ cwd: started.path, dataDir: data.path });
});

after(async () => {
  await run?.stop();
  started.remove();
  data.remove();
});

/** The status curl got; as `user` through runuser when given. */
async function curl(user: string | null, args: string[]): Promise<string> {
  const command = ['curl', '-s', '-o', '/dev/null', '-w', '%{http_code}', '--max-time', '30'];
  const [program, ...rest] = user
    ? ['runuser', '-u', user, '--', ...command, ...args]
    : [...command, ...args];
  const { stdout } = await exec(program!, rest);
  return stdout;
}

/** What a browser adds by itself to its own page's calls, here written by hand. */
const FORGED = [
  '-H',
  'sec-fetch-site: same-origin',
  '-H',
  'sec-fetch-mode: cors',
  '-H',
  'sec-fetch-dest: empty',
];

test('another local program with the page’s browser headers gets no 200 and changes nothing', async () => {
  const users = process.getuid?.() === 0 ? [null, 'nobody'] : [null];
  const json = ['-H', 'content-type: application/json', '-H', `origin: ${run.origin}`];
  const probes: [string, string[]][] = [
    ['account list', [`${run.origin}/api/accounts`]],
    ['mail search', [`${run.origin}/api/search?q=patient`]],
    [
      'a practitioner created',
      ['-X', 'POST', ...json, '--data', '{"label":"Intrus"}', `${run.origin}/api/practitioners`],
    ],
    [
      'stored mail erased',
      ['-X', 'POST', ...json, '--data', '{"account":"x"}', `${run.origin}/api/purge-account`],
    ],
    [
      'a made-up session',
      ['-H', `x-pravelon-session: ${'x'.repeat(32)}`, `${run.origin}/api/accounts`],
    ],
    [
      'an entry ticket without the pairing token',
      ['-X', 'POST', '-H', `origin: ${run.origin}`, `${run.origin}/auth/ticket`],
    ],
  ];
  for (const user of users)
    for (const [name, args] of probes)
      assert.equal(
        await curl(user, [...FORGED, ...args]),
        '401',
        `${name} (${user ?? 'same user'})`,
      );
  const practitioners = await fetch(`${run.origin}/api/practitioners`, {
    headers: await run.pageHeaders(),
  });
  assert.equal(practitioners.status, 200);
  assert.deepEqual(await practitioners.json(), [], 'nothing was created');
});

test('the page’s entry: a ticket only for the pairing token, good once, traded by the page', async () => {
  const refused = await fetch(`${run.origin}/auth/ticket`, {
    method: 'POST',
    headers: { authorization: `Bearer ${OWN}` },
  });
  assert.equal(refused.status, 401, 'a practitioner’s token is not the pairing');
  const ticket = await entryTicket(run.origin, PAIRING);
  const session = await tradeTicket(run.origin, ticket);
  await assert.rejects(tradeTicket(run.origin, ticket), /entrée refusée : 401/);
  const status = await fetch(`${run.origin}/auth/status`, {
    headers: { 'x-pravelon-session': session },
  });
  assert.equal(((await status.json()) as { authenticated: boolean }).authenticated, true);
  const health = await fetch(`${run.origin}/api/health`, {
    headers: { 'x-pravelon-session': session },
  });
  assert.equal(health.status, 200);
  // A page of another origin cannot trade a ticket it learnt.
  const foreign = await fetch(`${run.origin}/auth/entree`, {
    method: 'POST',
    headers: { origin: 'http://evil.test', 'content-type': 'application/json' },
    body: JSON.stringify({ ticket: await entryTicket(run.origin, PAIRING) }),
  });
  assert.equal(foreign.status, 403);
});

test('settings come from the data folder, never from the folder PRAVELON was started from', async () => {
  const accounts = (token: string) =>
    fetch(`${run.origin}/api/accounts`, { headers: { authorization: `Bearer ${token}` } });
  assert.equal((await accounts(PLANTED)).status, 401, 'the planted .env is ignored');
  assert.equal((await accounts(OWN)).status, 200, 'the data folder’s .env is read');
});

test('a ticket lasts a minute', async () => {
  let now = 1_000_000;
  const local = createLocalSessions({ pairedToken: (t) => t === PAIRING, now: () => now });
  const server = createServer((req, res) => {
    void local.handle(req, res, new URL(req.url ?? '/', 'http://127.0.0.1')).then((done) => {
      if (!done) res.writeHead(404).end();
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  try {
    const late = await entryTicket(url, PAIRING);
    const inTime = await entryTicket(url, PAIRING);
    now += TICKET_MS - 1;
    assert.match(await tradeTicket(url, inTime), /^[A-Za-z0-9_-]{32}$/);
    now += 1;
    await assert.rejects(tradeTicket(url, late), /entrée refusée : 401/);
  } finally {
    server.close();
  }
});

test('run by hand without pairing or sign-in, the start gives its user a one-time link', async () => {
  const standalone = await runPravelon({ unpaired: true });
  try {
    const line =
      /^ {2}entrée {5}(http:\/\/127\.0\.0\.1:\d+\/#entree=([A-Za-z0-9_-]+)) \(lien à usage unique, 10 min\)$/m.exec(
        standalone.stdout(),
      );
    assert.ok(line, standalone.stdout());
    assert.equal(line[1]!.startsWith(`${standalone.origin}/`), true);
    const session = await tradeTicket(standalone.origin, line[2]!);
    const health = await fetch(`${standalone.origin}/api/health`, {
      headers: { 'x-pravelon-session': session },
    });
    assert.equal(health.status, 200);
  } finally {
    await standalone.stop();
  }
});
