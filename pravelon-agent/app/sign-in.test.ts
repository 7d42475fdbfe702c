import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { after, before, describe, test } from 'node:test';
import {
  createCockpit,
  createSignIn,
  discoverOidc,
  parseCookies,
  readCockpitOptions,
  readOidcOptions,
  type SignIn,
} from './sign-in.ts';
import { createLocalSessions, type LocalSessions } from './local-session.ts';
import { entryTicket, runPravelon, tradeTicket } from './test-process.ts';

/** A small identity service: discovery, a token endpoint that checks PKCE, userinfo. */
let issuer: Server;
let issuerUrl = '';
let userinfo: Record<string, unknown> = {
  sub: 'u1',
  email: 'dr.martin@cabinet.test',
  name: 'Dr Martin',
};
const challenges = new Map<string, string>();
/** The cockpit: the status of each account, and the events it received. */
let cockpit: Server;
let cockpitUrl = '';
const statuses: Record<string, string> = {};
const events: unknown[] = [];

async function listen(server: Server): Promise<string> {
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  return `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
}

const readAll = async (req: AsyncIterable<Buffer>) => {
  const chunks: Buffer[] = [];
  for await (const chunk of req) chunks.push(chunk);
  return Buffer.concat(chunks).toString('utf8');
};

before(async () => {
  issuer = createServer(async (req, res) => {
    const url = new URL(req.url ?? '/', issuerUrl);
    const send = (status: number, body: unknown) => {
      res.writeHead(status, { 'content-type': 'application/json' });
      res.end(JSON.stringify(body));
    };
    if (url.pathname === '/realm/.well-known/openid-configuration')
      return send(200, {
        authorization_endpoint: `${issuerUrl}/authorize`,
        token_endpoint: `${issuerUrl}/token`,
        userinfo_endpoint: `${issuerUrl}/userinfo`,
      });
    if (url.pathname === '/token') {
      const form = new URLSearchParams(await readAll(req));
      const challenge = challenges.get(form.get('code') ?? '');
      const verified =
        challenge !== undefined &&
        createHash('sha256')
          .update(form.get('code_verifier') ?? '')
          .digest('base64url') === challenge;
      return verified
        ? send(200, { access_token: 'jeton-acces' })
        : send(400, { error: 'invalid_grant' });
    }
    if (url.pathname === '/userinfo')
      return req.headers.authorization === 'Bearer jeton-acces'
        ? send(200, userinfo)
        : send(401, {});
    send(404, {});
  });
  issuerUrl = await listen(issuer);
  cockpit = createServer(async (req, res) => {
    if (req.headers.authorization !== 'Bearer jeton-cockpit') {
      res.writeHead(401).end();
      return;
    }
    if (req.method === 'POST') {
      events.push(JSON.parse(await readAll(req)));
      res.writeHead(204).end();
      return;
    }
    const account = decodeURIComponent(
      /\/api\/accounts\/([^/]+)\/status/.exec(req.url ?? '')?.[1] ?? '',
    );
    const status = statuses[account];
    if (status === 'slow') return; // never answers: the deadline decides
    if (status === 'broken') {
      res.writeHead(500).end();
      return;
    }
    res.writeHead(200, { 'content-type': 'application/json' });
    res.end(JSON.stringify({ status: status ?? 'active' }));
  });
  cockpitUrl = await listen(cockpit);
});

after(() => {
  issuer.close();
  cockpit.closeAllConnections();
  cockpit.close();
});

/** The front's auth routes and its relay gate, on a server of their own. */
async function front(
  signIn: SignIn,
  local?: LocalSessions,
): Promise<{ url: string; close: () => void }> {
  const server = createServer(async (req, res) => {
    const url = new URL(req.url ?? '/', 'http://127.0.0.1');
    if (local && (await local.handle(req, res, url))) return;
    if (await signIn.handle(req, res, url)) return;
    const refused = await signIn.gate(req);
    res.writeHead(refused?.status ?? 200, { 'content-type': 'application/json' });
    res.end(JSON.stringify(refused?.body ?? { relayed: true }));
  });
  return { url: await listen(server), close: () => server.close() };
}

const journal: string[] = [];
const library = {
  errorPage: (kind: string, _language: string, reference?: string) => ({
    status: kind === 'unavailable' ? 503 : 500,
    contentType: 'text/html; charset=utf-8',
    body: `<p>${kind} ${reference ?? ''}</p>`,
  }),
  journal: { record: (kind: string, detail?: string) => journal.push(`${kind} ${detail ?? ''}`) },
};

async function activeSignIn(withCockpit = false) {
  const options = readOidcOptions({
    PRAVELON_OIDC_ISSUER: `${issuerUrl}/realm/`,
    PRAVELON_OIDC_CLIENT_ID: 'pravelon',
    PRAVELON_OIDC_REDIRECT_URI: 'http://127.0.0.1:7845/auth/callback',
  })!;
  const lines: string[] = [];
  const signIn = createSignIn({
    oidc: { options, discovery: await discoverOidc(options.issuer) },
    cockpit: withCockpit ? createCockpit({ url: `${cockpitUrl}/`, token: 'jeton-cockpit' }) : null,
    hostOrigin: 'http://127.0.0.1:5000',
    library,
    log: (line) => lines.push(line),
  });
  return { signIn, lines, ...(await front(signIn)) };
}

/** A sign-in as the browser makes it: login, the issuer's code, the callback; answers the cookie. */
async function signInAs(url: string): Promise<string> {
  const login = await fetch(`${url}/auth/login`, { redirect: 'manual' });
  assert.equal(login.status, 302);
  const target = new URL(login.headers.get('location')!);
  assert.equal(target.origin + target.pathname, `${issuerUrl}/authorize`);
  assert.equal(target.searchParams.get('code_challenge_method'), 'S256');
  assert.equal(target.searchParams.get('response_type'), 'code');
  assert.equal(target.searchParams.get('scope'), 'openid email profile');
  const state = target.searchParams.get('state')!;
  assert.equal(state.length, 22);
  challenges.set('code-1', target.searchParams.get('code_challenge')!);
  const back = await fetch(`${url}/auth/callback?state=${state}&code=code-1`, {
    redirect: 'manual',
  });
  assert.equal(back.status, 302);
  const cookie = back.headers.get('set-cookie')!;
  assert.match(cookie, /^pravelon_session=[A-Za-z0-9_-]{32}; HttpOnly; SameSite=Lax; Path=\/$/);
  return cookie.split(';')[0]!;
}

describe('sign-in', () => {
  test('not configured: only the workstation’s session counts as signed in, and the page learns the host origin', async () => {
    const local = createLocalSessions({ pairedToken: (token) => token === 'jumelage' });
    const signIn = createSignIn({
      oidc: null,
      cockpit: null,
      hostOrigin: 'http://127.0.0.1:5000',
      library,
      log: () => {},
      localSession: local.holds,
    });
    const { url, close } = await front(signIn, local);
    assert.deepEqual(await (await fetch(`${url}/auth/status`)).json(), {
      configured: false,
      authenticated: false,
      hostOrigin: 'http://127.0.0.1:5000',
    });
    const session = await tradeTicket(url, await entryTicket(url, 'jumelage'));
    assert.deepEqual(
      await (
        await fetch(`${url}/auth/status`, { headers: { 'x-pravelon-session': session } })
      ).json(),
      { configured: false, authenticated: true, hostOrigin: 'http://127.0.0.1:5000' },
    );
    assert.equal(
      (await fetch(`${url}/auth/login`, { redirect: 'manual' })).headers.get('location'),
      '/',
    );
    // The gate narrows nothing here: the front itself asks for the session.
    assert.equal((await fetch(`${url}/api/health`)).status, 200);
    close();
  });

  test('a sign-in with PKCE opens a session; the relay asks for it; logout ends it', async () => {
    const { url, close, lines } = await activeSignIn();
    const anonymous = await fetch(`${url}/auth/status`);
    assert.equal(anonymous.headers.get('cache-control'), 'no-store');
    assert.deepEqual(await anonymous.json(), {
      configured: true,
      authenticated: false,
      registrationUrl: `${issuerUrl}/registration`,
      hostOrigin: 'http://127.0.0.1:5000',
    });
    const refused = await fetch(`${url}/api/health`);
    assert.equal(refused.status, 401);
    assert.deepEqual(await refused.json(), {
      error: 'authentification Zortak requise',
      code: 'session-expiree',
    });
    assert.match(
      lines[0]!,
      /refus GET \/api\/health → 401 : authentification Zortak requise \(mandataire\)/,
    );
    // A caller with its own token is left to the API.
    assert.equal(
      (await fetch(`${url}/api/health`, { headers: { authorization: 'Bearer x' } })).status,
      200,
    );

    const cookie = await signInAs(url);
    const status = (await (
      await fetch(`${url}/auth/status`, { headers: { cookie } })
    ).json()) as Record<string, unknown>;
    assert.equal(status['authenticated'], true);
    assert.equal(status['email'], 'dr.martin@cabinet.test');
    assert.equal((await fetch(`${url}/api/health`, { headers: { cookie } })).status, 200);
    const out = await fetch(`${url}/auth/logout`, { headers: { cookie }, redirect: 'manual' });
    assert.equal(
      out.headers.get('set-cookie'),
      'pravelon_session=; HttpOnly; SameSite=Lax; Path=/; Max-Age=0',
    );
    assert.equal((await fetch(`${url}/api/health`, { headers: { cookie } })).status, 401);
    close();
  });

  test('a state is good once; an unknown one is refused', async () => {
    const { url, close } = await activeSignIn();
    const login = await fetch(`${url}/auth/login`, { redirect: 'manual' });
    const target = new URL(login.headers.get('location')!);
    challenges.set('code-2', target.searchParams.get('code_challenge')!);
    const state = target.searchParams.get('state');
    assert.equal(
      (await fetch(`${url}/auth/callback?state=${state}&code=code-2`, { redirect: 'manual' }))
        .status,
      302,
    );
    for (const query of [
      `state=${state}&code=code-2`,
      'state=inconnu&code=code-2',
      `state=${state}`,
    ]) {
      const again = await fetch(`${url}/auth/callback?${query}`, { redirect: 'manual' });
      assert.equal(again.status, 400);
      assert.equal(await again.text(), 'connexion Zortak invalide ou expirée — réessayez');
    }
    close();
  });

  test('an identity without e-mail fails with a reference, written to the journal', async () => {
    const { url, close } = await activeSignIn();
    userinfo = { sub: 'u2' };
    try {
      const login = await fetch(`${url}/auth/login`, { redirect: 'manual' });
      const target = new URL(login.headers.get('location')!);
      challenges.set('code-3', target.searchParams.get('code_challenge')!);
      const back = await fetch(
        `${url}/auth/callback?state=${target.searchParams.get('state')}&code=code-3`,
        {
          redirect: 'manual',
        },
      );
      assert.equal(back.status, 503);
      assert.equal(back.headers.get('set-cookie'), null);
      const reference = /unavailable ([0-9A-F]{8})/.exec(await back.text())?.[1];
      assert.ok(reference);
      assert.ok(
        journal.includes(
          `connexion ${reference} Zortak en échec : userinfo OIDC sans e-mail — provisionnement impossible`,
        ),
        journal.join('\n'),
      );
    } finally {
      userinfo = { sub: 'u1', email: 'dr.martin@cabinet.test', name: 'Dr Martin' };
    }
    close();
  });

  test(
    'the cockpit cuts only an explicit revocation and hears of each sign-in',
    { timeout: 20_000 },
    async () => {
      const { url, close, lines } = await activeSignIn(true);
      const cookie = await signInAs(url);
      for (const status of ['broken', 'slow', 'active']) {
        statuses['dr.martin@cabinet.test'] = status;
        assert.equal(
          (await fetch(`${url}/api/health`, { headers: { cookie } })).status,
          200,
          status,
        );
      }
      statuses['dr.martin@cabinet.test'] = 'banned';
      const revoked = await fetch(`${url}/api/health`, { headers: { cookie } });
      assert.equal(revoked.status, 403);
      assert.deepEqual(await revoked.json(), { error: 'accès révoqué', code: 'acces-revoque' });
      assert.ok(lines.some((l) => l.includes('→ 403 : accès révoqué (mandataire)')));
      // The session is gone with the revocation.
      statuses['dr.martin@cabinet.test'] = 'active';
      assert.equal((await fetch(`${url}/api/health`, { headers: { cookie } })).status, 401);
      assert.deepEqual(
        (events as Array<Record<string, unknown>>).map((e) => [e['type'], e['accountId']]),
        [['connection', 'dr.martin@cabinet.test']],
      );
      close();
    },
  );
});

test('a practitioner workstation whose declared e-mail the cockpit revoked is cut; other tokens pass to the API', async () => {
  const lines: string[] = [];
  const signIn = createSignIn({
    oidc: null,
    cockpit: createCockpit({ url: cockpitUrl, token: 'jeton-cockpit' }),
    library,
    log: (line) => lines.push(line),
    practitionerEmail: (token) => ({ 'jeton-poste': 'poste@cabinet.test' })[token],
  });
  const { url, close } = await front(signIn);
  const call = (authorization: string) =>
    fetch(`${url}/api/health`, { headers: { authorization } });
  statuses['poste@cabinet.test'] = 'revoked';
  const cut = await call('Bearer jeton-poste');
  assert.equal(cut.status, 403);
  assert.deepEqual(await cut.json(), { error: 'accès révoqué', code: 'acces-revoque' });
  assert.ok(lines.some((l) => l.includes('→ 403 : accès révoqué (mandataire, poste)')));
  // A token that declares no e-mail, or an undecided cockpit, is left to the API.
  assert.equal((await call('Bearer jeton-admin')).status, 200);
  statuses['poste@cabinet.test'] = 'broken';
  assert.equal((await call('Bearer jeton-poste')).status, 200);
  delete statuses['poste@cabinet.test'];
  close();
});

test('the start report names the identity service that signs in, not "non déployé"', async () => {
  const run = await runPravelon({
    env: {
      PRAVELON_OIDC_ISSUER: `${issuerUrl}/realm/`,
      PRAVELON_OIDC_CLIENT_ID: 'pravelon',
      PRAVELON_OIDC_REDIRECT_URI: 'http://127.0.0.1:7845/auth/callback',
    },
  });
  try {
    assert.ok(
      run.stdout().includes(`  Zortak     ${issuerUrl}/realm/ (connexion requise)\n`),
      run.stdout(),
    );
    assert.doesNotMatch(run.stdout(), /non déployé/);
  } finally {
    await run.stop();
  }
});

test('half-set configurations are named; cookies are read leniently', () => {
  assert.equal(readOidcOptions({}), null);
  assert.throws(
    () =>
      readOidcOptions({ PRAVELON_OIDC_ISSUER: 'https://id.test', PRAVELON_OIDC_REDIRECT_URI: 'x' }),
    /^Error: PRAVELON_OIDC_CLIENT_ID requis dès que PRAVELON_OIDC_ISSUER est posé$/,
  );
  assert.throws(
    () =>
      readOidcOptions({ PRAVELON_OIDC_ISSUER: 'https://id.test', PRAVELON_OIDC_CLIENT_ID: 'c' }),
    /PRAVELON_OIDC_REDIRECT_URI requis/,
  );
  assert.equal(readCockpitOptions({}), null);
  assert.throws(
    () => readCockpitOptions({ PRAVELON_COCKPIT_TOKEN: 't' }),
    /PRAVELON_COCKPIT_URL requis dès que PRAVELON_COCKPIT_TOKEN est posé/,
  );
  assert.throws(
    () => readCockpitOptions({ PRAVELON_COCKPIT_URL: 'https://c.test' }),
    /PRAVELON_COCKPIT_TOKEN requis dès que PRAVELON_COCKPIT_URL est posé/,
  );
  assert.deepEqual(
    [...parseCookies(' a = 1 ; =x; b=%E2%82%AC; c=%E2; noequals; pravelon_session=abc')],
    [
      ['a', '1'],
      ['b', '€'],
      ['pravelon_session', 'abc'],
    ],
  );
});
