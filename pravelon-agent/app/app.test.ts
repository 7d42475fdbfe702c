import assert from 'node:assert/strict';
import { request } from 'node:http';
import { connect } from 'node:net';
import { networkInterfaces } from 'node:os';
import { after, before, test } from 'node:test';
import { startImapWithoutStartTls } from '@voldrane/testkit';
import { runPravelon, type PravelonRun } from './test-process.ts';

const ADDON = 'c'.repeat(64);
const WORKSTATION = 'voldrane-app://localhost';
let run: PravelonRun;
/** The page's session, as the workstation's frame gets it: a ticket asked by the agent, traded by the page. */
let session: string;

before(async () => {
  run = await runPravelon({
    env: {
      PRAVELON_ADDON_TOKEN: ADDON,
      PRAVELON_ADDON_ID: 'voldrane.pravelon',
      PRAVELON_ADDON_HOST: 'voldrane',
      PRAVELON_ADDON_CAPABILITIES: 'digest:read,review:read,account:provision',
      PRAVELON_ADDON_VERSION: '0.1.0',
      PRAVELON_ADDON_MIN_HOST_VERSION: '0.1.0',
      PRAVELON_FRAME_ANCESTOR: WORKSTATION,
    },
  });
  session = await run.session();
});

after(async () => {
  await run.stop();
});

interface Ask {
  method?: string;
  path: string;
  headers?: Record<string, string>;
  body?: string;
}

/** A raw HTTP request: fetch would not let a test name its own Host or Sec-Fetch-Site, as an attacker does. */
function ask(a: Ask): Promise<{ status: number; headers: Record<string, unknown>; text: string }> {
  return new Promise((resolve, reject) => {
    const req = request(
      `${run.origin}${a.path}`,
      { method: a.method ?? 'GET', headers: a.headers ?? {} },
      (res) => {
        let text = '';
        res.setEncoding('utf8');
        res.on('data', (chunk: string) => (text += chunk));
        res.on('end', () => resolve({ status: res.statusCode ?? 0, headers: res.headers, text }));
      },
    );
    req.on('error', reject);
    req.end(a.body);
  });
}

/** What a browser's own page sends by itself, and any program can forge. */
const forgedPage = { 'sec-fetch-site': 'same-origin' };
const ownPage = () => ({ ...forgedPage, 'x-pravelon-session': session });
const code = (text: string) => (JSON.parse(text) as { code?: string }).code;

test('the start report names the store, the interface and the paired add-on', () => {
  const out = run.stdout();
  assert.match(out, /^PRAVELON — agent$/m);
  assert.match(out, new RegExp(`^  interface  ${run.origin}$`, 'm'));
  assert.match(out, /^  comptes    0$/m);
  assert.match(
    out,
    /^  addon      voldrane\.pravelon \(voldrane\) — digest:read, review:read, account:provision$/m,
  );
  assert.doesNotMatch(out + run.stderr(), new RegExp(ADDON), 'the pairing token is never written');
});

test('the relay adds the administration token only for the front’s own pages', async () => {
  const cases: { name: string; ask: Ask; status: number; code?: string }[] = [
    { name: 'own page', ask: { path: '/api/health', headers: ownPage() }, status: 200 },
    {
      name: 'own page with its own origin',
      ask: { path: '/api/health', headers: { ...ownPage(), origin: run.origin } },
      status: 200,
    },
    { name: 'a local program', ask: { path: '/api/health' }, status: 401, code: 'acces-refuse' },
    {
      name: 'a local program forging the page’s browser headers',
      ask: { path: '/api/accounts', headers: { ...forgedPage, origin: run.origin } },
      status: 401,
      code: 'acces-refuse',
    },
    {
      name: 'a made-up session',
      ask: {
        path: '/api/health',
        headers: { ...forgedPage, 'x-pravelon-session': 'x'.repeat(32) },
      },
      status: 401,
      code: 'acces-refuse',
    },
    {
      name: 'a cross-site page',
      ask: { path: '/api/health', headers: { 'sec-fetch-site': 'cross-site' } },
      status: 401,
      code: 'acces-refuse',
    },
    {
      name: 'a same-origin claim from a foreign origin',
      ask: { path: '/api/health', headers: { ...forgedPage, origin: 'http://evil.test' } },
      status: 401,
      code: 'acces-refuse',
    },
    {
      name: 'a caller with its own token is relayed with it',
      ask: { path: '/api/addon', headers: { authorization: `Bearer ${ADDON}` } },
      status: 200,
    },
    {
      name: 'its own token does not open the rest',
      ask: { path: '/api/health', headers: { authorization: `Bearer ${ADDON}` } },
      status: 403,
      code: 'acces-refuse',
    },
    {
      name: 'a JSON post from our page',
      ask: {
        method: 'POST',
        path: '/api/practitioners',
        headers: { ...ownPage(), origin: run.origin, 'content-type': 'application/json' },
        body: '{"label":"Dr Test"}',
      },
      status: 200,
    },
    {
      name: 'a JSON body typed as text from our page',
      ask: {
        method: 'POST',
        path: '/api/practitioners',
        headers: { ...ownPage(), origin: run.origin, 'content-type': 'text/plain' },
        body: '{"label":"Dr Test"}',
      },
      status: 415,
      code: 'version',
    },
    {
      name: 'a cross-site post, even with a token',
      ask: {
        method: 'POST',
        path: '/api/addon/account',
        headers: {
          origin: 'http://evil.test',
          'sec-fetch-site': 'cross-site',
          authorization: `Bearer ${ADDON}`,
          'content-type': 'application/json',
        },
        body: '{}',
      },
      status: 403,
      code: 'acces-refuse',
    },
    {
      name: 'a rebound page naming another host',
      ask: { path: '/api/health', headers: { ...ownPage(), host: `rebound.test:${run.port}` } },
      status: 421,
    },
  ];
  for (const c of cases) {
    const { status, text } = await ask(c.ask);
    assert.equal(status, c.status, `${c.name}: ${text}`);
    if (c.code) assert.equal(code(text), c.code, c.name);
  }
});

test('static files, error pages and their headers', async () => {
  const page = await ask({
    path: '/absente.html',
    headers: { accept: 'text/html,*/*', 'accept-language': 'en-GB;q=0.9,fr' },
  });
  assert.equal(page.status, 404);
  assert.match(page.text, /<html lang="en">/);
  assert.equal(page.headers['content-security-policy'], `frame-ancestors 'self' ${WORKSTATION}`);
  assert.equal(page.headers['x-content-type-options'], 'nosniff');
  assert.equal(page.headers['cache-control'], 'no-store');

  const script = await ask({ path: '/absente.html' });
  assert.deepEqual([script.status, script.text], [404, 'introuvable']);

  const vendor = await ask({ path: '/vendor/ui-socle/error-page.js' });
  assert.equal(vendor.status, 200);
  assert.equal(vendor.headers['content-type'], 'text/javascript; charset=utf-8');

  const escape = await ask({ path: '/a/..%2F..%2Fpravelon-agent/dist/package.json' });
  assert.deepEqual([escape.status, escape.text], [400, 'chemin refusé']);
  assert.equal((await ask({ path: '/sonde' })).status, 404, 'GET /sonde is not a probe');
});

test('methods the front does not serve answer 405 with the ones it does', async () => {
  const index = await ask({ path: '/' });
  assert.equal(index.status, 200);
  const cases: [method: string, path: string, allow: string][] = [
    ['TRACE', '/', 'GET, HEAD'],
    ['PUT', '/index.html', 'GET, HEAD'],
    ['DELETE', '/vendor/ui-socle/error-page.js', 'GET, HEAD'],
    ['PATCH', '/absente.html', 'GET, HEAD'],
    ['OPTIONS', '/index.html', 'GET, HEAD'],
    ['PUT', '/auth/status', 'GET, HEAD'],
    ['DELETE', '/traduction/registry.json', 'GET, HEAD'],
    ['GET', '/auth/ticket', 'POST'],
  ];
  for (const [method, path, allow] of cases) {
    // A plain HTTP client: no browser header, as a program on the machine sends it.
    const answer = await ask({ method, path, ...(method === 'PUT' ? { body: 'remplacé' } : {}) });
    const name = `${method} ${path}`;
    assert.equal(answer.status, 405, name);
    assert.equal(answer.headers['allow'], allow, name);
    assert.doesNotMatch(answer.text, /<html|function|hostOrigin/, name);
  }
  for (const method of ['GET', 'HEAD'])
    assert.equal((await ask({ method, path: '/index.html' })).status, 200, method);
});

test('a mailbox on a server without STARTTLS gets no credential, handed over or added', async () => {
  const stripped = await startImapWithoutStartTls();
  const password = 'mot-de-passe-du-cabinet';
  const post = (path: string, body: Record<string, unknown>, headers: Record<string, string>) =>
    ask({
      method: 'POST',
      path,
      headers: { ...headers, 'content-type': 'application/json' },
      body: JSON.stringify(body),
    });
  const mailbox = { host: '127.0.0.1', port: stripped.port, secure: false };
  try {
    // The workstation's hand-over of a STARTTLS account, with the pairing token.
    const handed = await post(
      '/api/addon/account',
      { ...mailbox, address: 'remis@cabinet.test', user: 'remis', pass: password },
      { authorization: `Bearer ${ADDON}` },
    );
    assert.equal(handed.status, 200, handed.text);
    const { accountId } = JSON.parse(handed.text) as { accountId: string };
    const deadline = Date.now() + 180_000;
    let releve: { cause: string | null; error: string | null } = { cause: null, error: null };
    while (releve.cause === null) {
      assert.ok(Date.now() < deadline, `aucun état de relève : ${run.stdout()}${run.stderr()}`);
      assert.equal(stripped.carries(password), false, stripped.received());
      await new Promise((r) => setTimeout(r, 100));
      const health = await ask({ path: `/api/health?account=${accountId}`, headers: ownPage() });
      releve = JSON.parse(health.text).releve;
    }
    assert.equal(releve.cause, 'tls');
    assert.match(releve.error ?? '', /ne propose pas STARTTLS : connexion en clair refusée/);

    // The same server named on PRAVELON's own add screen: refused, with its reason.
    const added = await post(
      '/api/account/add',
      { ...mailbox, address: 'ajout@cabinet.test', pass: password },
      { ...ownPage(), origin: run.origin },
    );
    assert.equal(added.status, 400, added.text);
    const refusal = JSON.parse(added.text) as { cause: string; code: string; detail: string };
    assert.deepEqual([refusal.code, refusal.cause], ['connexion-boite', 'tls']);
    assert.match(refusal.detail, /ne propose pas STARTTLS/);

    assert.equal(stripped.carries(password), false, stripped.received());
  } finally {
    await stripped.close();
  }
});

test('page probes write a line only from our own page, and always answer 204', async () => {
  const probe = (origin: string, body: string) =>
    ask({
      method: 'POST',
      path: '/sonde',
      headers: { origin, 'sec-fetch-site': 'same-origin', 'content-type': 'text/plain' },
      body,
    });
  const ours = await probe(run.origin, '{"kind":"erreur","name":"TypeError","route":"revue"}');
  const theirs = await probe('http://evil.test', '{"kind":"erreur","name":"Injected"}');
  const large = await probe(run.origin, `{"kind":"lent","name":"Large","x":"${'x'.repeat(2100)}"}`);
  assert.deepEqual([ours.status, theirs.status, large.status], [204, 204, 204]);
  await new Promise((r) => setTimeout(r, 50));
  assert.match(run.stderr(), /\[sonde web\] erreur TypeError revue/);
  assert.doesNotMatch(run.stderr(), /Injected|Large/);
});

test('the sign-in slot answers at rest; the translation routes list only pinned models', async () => {
  const status = await ask({ path: '/auth/status', headers: ownPage() });
  // The status names the one workstation origin whose hello the page accepts.
  assert.deepEqual(JSON.parse(status.text), {
    configured: false,
    authenticated: true,
    hostOrigin: WORKSTATION,
  });
  // Without the workstation's session nobody counts as signed in.
  const stranger = await ask({ path: '/auth/status', headers: forgedPage });
  assert.equal(JSON.parse(stranger.text).authenticated, false);
  const login = await ask({ path: '/auth/login' });
  assert.deepEqual([login.status, login.headers['location']], [302, '/']);
  // No model of the shipped table carries its digest yet: nothing is offered or fetched.
  const registry = await ask({ path: '/traduction/registry.json' });
  assert.deepEqual([registry.status, JSON.parse(registry.text)], [200, {}]);
  const model = await ask({ path: '/traduction/enfr/vocab.enfr.spm' });
  assert.deepEqual([model.status, model.text], [404, 'introuvable']);
});

test('both servers listen on the loopback address only', async () => {
  const others = Object.values(networkInterfaces())
    .flat()
    .filter((a) => a && !a.internal && a.family === 'IPv4')
    .map((a) => a!.address);
  for (const address of others) {
    const reached = await new Promise<boolean>((resolve) => {
      const socket = connect({ host: address, port: run.port });
      socket.once('connect', () => {
        socket.destroy();
        resolve(true);
      });
      socket.once('error', () => resolve(false));
    });
    assert.equal(reached, false, address);
  }
});

test('fatal start failures print "Agent : <message>" and exit 1', async () => {
  const second = await runPravelon({ port: run.port, noWait: true });
  assert.equal(await second.exited, 1);
  assert.match(
    second.stdout(),
    new RegExp(
      `^Agent : le port ${run.port} est déjà pris sur 127\\.0\\.0\\.1 : une autre instance de PRAVELON tourne peut-être`,
      'm',
    ),
  );
  const days = await runPravelon({ args: ['--jours', '0'], noWait: true });
  assert.equal(await days.exited, 1);
  assert.equal(days.stdout(), 'Agent : --jours invalide (0) — un entier positif est obligatoire\n');
  const manifest = await runPravelon({
    env: { PRAVELON_ADDON_TOKEN: ADDON, PRAVELON_ADDON_ID: 'x' },
    noWait: true,
  });
  assert.equal(await manifest.exited, 1);
  assert.match(
    manifest.stdout(),
    /^Agent : PRAVELON_ADDON_HOST requis dès que PRAVELON_ADDON_TOKEN est posé$/m,
  );
  for (const ended of [second, days, manifest]) await ended.stop();
});
