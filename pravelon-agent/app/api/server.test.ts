import assert from 'node:assert/strict';
import { request } from 'node:http';
import { connect } from 'node:net';
import { after, before, test } from 'node:test';
import { Accounts } from '@voldrane/pravelon-store';
import { AgentService } from '@voldrane/pravelon-service';
import { openTestStore, type TestStore } from '@voldrane/pravelon-service/test-store';
import { COMMAND_CATALOG, SENDING_ROUTES } from './commands.ts';
import { createAgentServer, type RunningServer } from './server.ts';
import type { AddonManifest } from './tokens.ts';

const ADDON = 'a'.repeat(64);
const FRONT = 'http://127.0.0.1:7845';
const manifest: AddonManifest = {
  id: 'voldrane.pravelon',
  host: 'voldrane',
  capabilities: ['digest:read', 'review:read', 'account:provision'],
  sandboxed: true,
  commit: null,
  version: '0.1.0',
  minHostVersion: '0.1.0',
};

let db: TestStore;
let api: RunningServer;
let lines: string[];
let mine: string;
let theirs: string;
let provisioned: { address: string; pass: string; mailbox: string; domains?: readonly string[] }[];

before(async () => {
  db = openTestStore({ plaintext: true });
  const accounts = new Accounts(db.store);
  accounts.upsertPractitioner({ id: 'p1', label: 'Dr P1' });
  accounts.upsertPractitioner({ id: 'p2', label: 'Dr P2' });
  mine = accounts.upsertAccount({
    address: 'p1@cabinet.test',
    label: 'P1',
    protocol: 'imap',
    channel: 'mail',
    ownerId: 'p1',
  }).id;
  theirs = accounts.upsertAccount({
    address: 'p2@cabinet.test',
    label: 'P2',
    protocol: 'imap',
    channel: 'mail',
    ownerId: 'p2',
  }).id;
  lines = [];
  provisioned = [];
  api = await createAgentServer({
    service: new AgentService(db.store, { journal: () => {} }),
    token: 'admin-token',
    allowedOrigins: [FRONT],
    praticiens: [
      { token: 'tok-p1', ownerId: 'p1' },
      { token: 'tok-sec', ownerId: 'p2', role: 'secretariat' },
      { token: '', ownerId: 'empty' },
    ],
    addons: [{ token: ADDON, manifest }],
    onAccountProvisioned: (account) => {
      provisioned.push(account);
      return { accountId: 'provisioned-1' };
    },
    journal: (line) => lines.push(line),
  });
});

after(async () => {
  await api.close();
  db.close();
});

interface Call {
  method?: string;
  path: string;
  token?: string;
  origin?: string;
  type?: string;
  body?: string;
}

async function call(c: Call): Promise<{ status: number; json: Record<string, unknown> | null }> {
  const headers: Record<string, string> = {};
  if (c.token !== undefined) headers['authorization'] = `Bearer ${c.token}`;
  if (c.origin) headers['origin'] = c.origin;
  const method = c.method ?? (c.body !== undefined ? 'POST' : 'GET');
  if (method === 'POST') headers['content-type'] = c.type ?? 'application/json';
  const res = await fetch(`${api.url}${c.path}`, {
    method,
    headers,
    ...(c.body !== undefined ? { body: c.body } : {}),
  });
  const text = await res.text();
  return { status: res.status, json: text ? (JSON.parse(text) as Record<string, unknown>) : null };
}

const post = (path: string, body: unknown, token = 'admin-token'): Call => ({
  path,
  token,
  body: JSON.stringify(body),
});

test('refusals carry their status, reason and code', async () => {
  const cases: { name: string; call: Call; status: number; code: string; error?: string }[] = [
    {
      name: 'a foreign origin, even with the administration token',
      call: { path: '/api/health', token: 'admin-token', origin: 'http://evil.test' },
      status: 403,
      code: 'acces-refuse',
      error: 'origine refusée',
    },
    { name: 'no token', call: { path: '/api/health' }, status: 401, code: 'acces-refuse' },
    {
      name: 'an empty configured practitioner token never matches an empty bearer',
      call: { path: '/api/health', token: '' },
      status: 401,
      code: 'acces-refuse',
    },
    {
      name: 'the add-on outside its contract',
      call: { path: '/api/health', token: ADDON },
      status: 403,
      code: 'acces-refuse',
      error: 'route hors contrat addon',
    },
    {
      name: 'the add-on route with another token',
      call: { path: '/api/addon', token: 'admin-token' },
      status: 400,
      code: 'acces-refuse',
      error: 'pas un jeton addon',
    },
    {
      name: 'a trailing slash is another key',
      call: { path: '/api/health/', token: 'admin-token' },
      status: 404,
      code: 'version',
      error: 'route inconnue : GET /api/health/',
    },
    {
      name: 'a body that is not JSON',
      call: { path: '/api/visit', token: 'admin-token', body: 'abc' },
      status: 400,
      code: 'version',
    },
    {
      name: 'a JSON body typed as text',
      call: { path: '/api/visit', token: 'admin-token', body: '{}', type: 'text/plain' },
      status: 415,
      code: 'version',
    },
    {
      name: 'a provisioned account without password',
      call: post(
        '/api/addon/account',
        { address: 'x@y.test', host: 'imap.y.test', user: 'x' },
        ADDON,
      ),
      status: 400,
      code: 'inconnu',
      error: 'compte provisionné incomplet (address/host/user/pass obligatoires)',
    },
    {
      name: 'the secretariat on a clinical route',
      call: { path: '/api/validations', token: 'tok-sec' },
      status: 403,
      code: 'acces-refuse',
    },
    {
      name: 'a practitioner writing an installation setting',
      call: post('/api/settings', { key: 'theme', value: 'dark' }, 'tok-p1'),
      status: 403,
      code: 'acces-refuse',
      error: 'réglage global (sans compte) réservé au jeton administrateur du site',
    },
    {
      name: "a practitioner on another's account",
      call: post(
        '/api/settings',
        { key: 'theme', value: 'dark', account: 'ACCOUNT_THEIRS' },
        'tok-p1',
      ),
      status: 403,
      code: 'acces-refuse',
      error: 'compte hors périmètre',
    },
    {
      name: 'an unknown setting',
      call: post('/api/settings', { key: 'nope', value: 1 }),
      status: 400,
      code: 'version',
      error: 'réglage inconnu : nope',
    },
    {
      name: 'a setting of an unknown account',
      call: post('/api/settings', { key: 'theme', value: 'dark', account: 'ghost' }),
      status: 400,
      code: 'compte-inconnu',
    },
    ...[0, -1, 2.5, 'abc'].map((limit) => ({
      name: `a scan limit of ${JSON.stringify(limit)}`,
      call: post('/api/validation-scan', { limit }),
      status: 400,
      code: 'version',
    })),
    {
      name: 'a decision on an unknown queue entry',
      call: post('/api/validate', { id: 'absente', by: 'Dr Test', decision: 'reject' }),
      status: 400,
      code: 'introuvable',
    },
    {
      name: 'an acknowledgement with an unknown decision',
      call: post('/api/acknowledge', { account: 'a', key: 'k', disposition: 'burn' }),
      status: 400,
      code: 'version',
    },
    {
      name: 'a purge without address',
      call: post('/api/purge-sender', { account: 'a' }),
      status: 400,
      code: 'saisie-incomplete',
    },
    {
      name: 'adding a mailbox on an agent without the add callback',
      call: post('/api/account/add', { address: 'x@y.test', pass: 'p' }),
      status: 400,
      code: 'non-supporte',
    },
    {
      name: 'forgetting a message without its id',
      call: post('/api/forget-message', {}),
      status: 400,
      code: 'saisie-incomplete',
      error: 'message requis',
    },
    {
      name: 'purging an account without naming it',
      call: post('/api/purge-account', {}),
      status: 400,
      code: 'saisie-incomplete',
    },
    {
      name: 'a practitioner without a name',
      call: post('/api/practitioners', { label: '  ' }),
      status: 400,
      code: 'saisie-incomplete',
    },
    {
      name: 'a translation without its target language',
      call: post('/api/translate-assist', { text: 'bonjour', target: '' }),
      status: 400,
      code: 'saisie-incomplete',
    },
    {
      name: 'an unsigned decision',
      call: post('/api/validate', { id: 'x', decision: 'confirm' }),
      status: 400,
      code: 'saisie-incomplete',
    },
    {
      name: 'an unknown queue state',
      call: { path: '/api/validations?status=lost', token: 'admin-token' },
      status: 400,
      code: 'version',
      error: 'état inconnu : lost',
    },
    {
      name: 'an unknown message kind',
      call: post('/api/correct-kind', { id: 'm', kind: 'poème' }),
      status: 400,
      code: 'version',
    },
    {
      name: 'reopening an unknown queue entry',
      call: post('/api/validation-reopen', { id: 'absente' }),
      status: 400,
      code: 'introuvable',
    },
    {
      name: 'editing an unknown draft',
      call: post('/api/draft', { id: 'absent', subject: 'x' }),
      status: 400,
      code: 'introuvable',
    },
  ];
  for (const c of cases) {
    const path = c.call.body?.includes('ACCOUNT_THEIRS')
      ? { ...c.call, body: c.call.body.replace('ACCOUNT_THEIRS', theirs) }
      : c.call;
    const { status, json } = await call(path);
    assert.equal(status, c.status, c.name);
    assert.equal(json?.['code'], c.code, c.name);
    if (c.error) assert.equal(json?.['error'], c.error, c.name);
  }
});

test('the three kinds of token see what they may', async () => {
  const health = await call({ path: '/api/health', token: 'admin-token', origin: FRONT });
  assert.equal(health.status, 200);
  assert.equal(health.json?.['accounts'], 3);

  const own = await call({ path: '/api/accounts', token: 'tok-p1' });
  assert.deepEqual(
    (own.json as unknown as { id: string }[]).map((a) => a.id),
    [mine],
  );
  const setting = await call(
    post('/api/settings', { key: 'theme', value: 'dark', account: mine }, 'tok-p1'),
  );
  assert.equal(setting.status, 200);

  const review = await call({ path: `/api/review?account=${theirs}`, token: 'tok-sec' });
  assert.equal(review.status, 200, 'the secretariat sorts mail');

  const addon = await call({ path: '/api/addon', token: ADDON });
  assert.deepEqual(addon.json, {
    id: 'voldrane.pravelon',
    host: 'voldrane',
    version: '0.1.0',
    commit: null,
    minHostVersion: '0.1.0',
    capabilities: ['digest:read', 'review:read', 'account:provision'],
  });
  const digests = await call({ path: `/api/digests?account=${db.accountId}`, token: ADDON });
  assert.equal(digests.status, 200);
});

test('a provisioned mailbox reaches the callback with its defaults and known domains only', async () => {
  const { status, json } = await call(
    post(
      '/api/addon/account',
      {
        address: ' dr@cabinet.test ',
        host: 'imap.cabinet.test',
        user: 'dr',
        pass: ' secret ',
        domains: ['sante', 'sante', 'astrologie'],
        port: '993',
      },
      ADDON,
    ),
  );
  assert.equal(status, 200);
  assert.deepEqual(json, { ok: true, accountId: 'provisioned-1' });
  const last = provisioned.at(-1)!;
  assert.equal(last.address, 'dr@cabinet.test');
  assert.equal(last.pass, ' secret ', 'the password is taken untrimmed');
  assert.equal(last.mailbox, 'INBOX');
  assert.deepEqual(last.domains, ['sante']);
  assert.equal('port' in last, false, 'a port that is not a number is dropped');
});

test('OPTIONS answers before any token; an allowed origin gets its CORS headers', async () => {
  const res = await fetch(`${api.url}/api/anything`, {
    method: 'OPTIONS',
    headers: { origin: FRONT },
  });
  assert.equal(res.status, 204);
  assert.equal(res.headers.get('access-control-allow-origin'), FRONT);
});

test('another Host header gets 421 before any route', async () => {
  for (const host of ['rebound.test', `localhost:${api.port}`, `127.0.0.1:${api.port + 1}`]) {
    const status = await new Promise<number>((resolve, reject) => {
      request(
        `${api.url}/api/health`,
        { headers: { host, authorization: 'Bearer admin-token' } },
        (res) => {
          res.resume();
          resolve(res.statusCode ?? 0);
        },
      )
        .on('error', reject)
        .end();
    });
    assert.equal(status, 421, host);
  }
});

test('a connection reused a moment after its announced keep-alive time is still answered', async () => {
  // What a client on a busy machine does: it reuses its idle connection a little
  // later than the time the server announced.
  const socket = connect(api.port, '127.0.0.1');
  socket.setEncoding('latin1');
  let received = '';
  let closed = false;
  const changed = new EventTarget();
  socket.on('data', (data: string) => {
    received += data;
    changed.dispatchEvent(new Event('change'));
  });
  socket.on('close', () => {
    closed = true;
    changed.dispatchEvent(new Event('change'));
  });
  const answers = () => received.split('HTTP/1.1 200 ').length - 1;
  const answered = (count: number) =>
    new Promise<void>((resolve, reject) => {
      const check = () => {
        if (answers() >= count) resolve();
        else if (closed) reject(new Error(`the server closed the connection after:\n${received}`));
        else return;
        changed.removeEventListener('change', check);
      };
      changed.addEventListener('change', check);
      check();
    });
  const ask = `GET /api/health HTTP/1.1\r\nHost: 127.0.0.1:${api.port}\r\nAuthorization: Bearer admin-token\r\n\r\n`;
  try {
    socket.write(ask);
    await answered(1);
    const announced = Number(/^keep-alive: timeout=(\d+)/im.exec(received)?.[1]);
    assert.ok(announced > 0, received);
    await new Promise((resolve) => setTimeout(resolve, announced * 1000 + 2000));
    socket.write(ask);
    await answered(2);
  } finally {
    socket.destroy();
  }
});

test('bodies are read up to 1,000,000 bytes, no further', async () => {
  const head = JSON.stringify({ account: mine });
  const fits = `${head}${' '.repeat(1_000_000 - head.length)}`;
  assert.equal(Buffer.byteLength(fits), 1_000_000);
  assert.equal((await call({ path: '/api/visit', token: 'admin-token', body: fits })).status, 200);
  const over = `${fits} `;
  const refused = await call({ path: '/api/visit', token: 'admin-token', body: over });
  assert.equal(refused.status, 400);
  assert.equal(refused.json?.['code'], 'trop-volumineux');
});

test('every catalogue command is named once and its route is in the table, and no sending route is in the catalogue', () => {
  const ids = COMMAND_CATALOG.map((command) => command.id);
  assert.deepEqual(
    ids.filter((id, i) => ids.indexOf(id) !== i),
    [],
    'named twice',
  );
  for (const command of COMMAND_CATALOG)
    assert.ok(api.routeKeys.includes(command.route), command.id);
  for (const route of SENDING_ROUTES) {
    assert.ok(api.routeKeys.includes(route));
    assert.ok(!COMMAND_CATALOG.some((c) => c.route === route));
  }
});

test('refusal lines mask addresses and keep only the kinds of later lines', async () => {
  lines.length = 0;
  await call(
    post('/api/settings', { key: 'theme', value: 'x', account: 'dr.martin@cabinet.test' }),
  );
  const line = lines.find((l) => l.startsWith('[pravelon] refus POST /api/settings → 400'));
  assert.ok(line, lines.join('\n'));
  assert.match(line, /compte inconnu : <adresse>/);
  assert.doesNotMatch(line, /dr\.martin/);
});

test('a manifest out of contract stops the server before it listens', async () => {
  const service = new AgentService(db.store, { journal: () => {} });
  await assert.rejects(
    createAgentServer({
      service,
      addons: [{ token: ADDON, manifest: { ...manifest, capabilities: ['send:mail'] } }],
    }),
    /capacité inconnue ou hors contrat « send:mail »/,
  );
});

test('the review answers a page when asked, in the order of the whole list', async () => {
  for (let i = 0; i < 5; i++)
    db.add({
      id: `<page-${i}@bio.test>`,
      from: { address: `labo${i}@bio.test`, kind: 'email' },
      bodyText: `Kaliémie : ${i},1 mmol/l, à vérifier.`.repeat(i + 1),
    });
  const path = `/api/review?account=${db.accountId}`;
  const whole = (await call({ path, token: 'admin-token' })).json!;
  const keys = (answer: Record<string, unknown>) =>
    (answer['items'] as { digest: { key: string } }[]).map((i) => i.digest.key);
  assert.equal(keys(whole).length, 5);
  assert.equal('total' in whole, false, 'without a page, the whole list as before');
  const paged: string[] = [];
  for (const offset of [0, 2, 4]) {
    const page = (await call({ path: `${path}&limit=2&offset=${offset}`, token: 'admin-token' }))
      .json!;
    assert.equal(page['total'], 5);
    assert.equal(page['lastVisit'], whole['lastVisit']);
    paged.push(...keys(page));
  }
  assert.deepEqual(paged, keys(whole));
  const beyond = (await call({ path: `${path}&limit=2&offset=9`, token: 'admin-token' })).json!;
  assert.deepEqual([beyond['items'], beyond['total']], [[], 5]);
});
