import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import type { Browser } from 'playwright-core';
import {
  freePort,
  launchChromium,
  startOidcProvider,
  type RunningOidcProvider,
} from '@voldrane/testkit';
import { identityMethods } from '../methods/identity.ts';
import { methodGroups } from '../testing.ts';
import type { SettingsHooks } from '../methods/services.ts';
import type { LoginRequest, ZortakSession } from './zortak-client.ts';

let oidc: RunningOidcProvider;
let browser: Browser;

before(async () => {
  oidc = await startOidcProvider({
    clients: [
      {
        clientId: 'voldrane-desktop',
        idTokenAlg: 'ES256',
        redirectUris: [
          'http://127.0.0.1/auth/callback',
          'http://localhost/auth/callback',
          'http://[::1]/auth/callback',
        ],
      },
    ],
  });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await oidc?.stop();
});

const returnPage = { title: 'Connecté', message: 'Revenez dans VOLDRANE.' };

/** The user's browser: opens the address, signs in and consents on the provider's pages. */
async function browse(url: string): Promise<string> {
  const page = await browser.newPage();
  try {
    await page.goto(url);
    await page.fill('input[name="login"]', 'dr.bernard');
    await page.fill('input[name="password"]', 'x');
    await page.click('button[type="submit"]');
    await page.waitForSelector('button:has-text("Continue")');
    await page.click('button[type="submit"]');
    await page.waitForSelector('main h1');
    return page.url();
  } finally {
    await page.close();
  }
}

test('a maker-account sign-in through the browser gives a session that is kept, renewed when due and refused once revoked', async () => {
  const hooks: SettingsHooks = {};
  const agent = methodGroups([identityMethods], hooks, { installation: { issuer: oidc.issuer } });
  const port = await freePort();
  const config = {
    issuerUrl: oidc.issuer,
    clientId: 'voldrane-desktop',
    redirectUri: `http://127.0.0.1:${port}/auth/callback`,
    postLogoutRedirectUri: `http://127.0.0.1:${port}/`,
    scopes: ['openid', 'email', 'profile', 'offline_access'],
  };
  const login = (await agent.call('zortakBeginLogin', { config })) as LoginRequest;
  assert.match(
    login.authorizationUrl,
    /^http:\/\/127\.0\.0\.1:\d+\/auth\?response_type=code&client_id=voldrane-desktop&/,
  );
  const callback = agent.call('zortakAwaitCallback', {
    redirectUri: config.redirectUri,
    state: login.state,
    returnPage,
  });
  const landed = await browse(login.authorizationUrl);
  assert.ok(landed.startsWith(config.redirectUri));
  const session = (await agent.call('zortakCompleteLogin', {
    config,
    request: login,
    callback: await callback,
  })) as ZortakSession;
  assert.deepEqual(session.identity, {
    subject: 'dr.bernard',
    email: 'dr.bernard@exemple.test',
    emailVerified: true,
    displayName: 'Dr dr.bernard',
  });
  assert.ok(session.refreshTokenRef && session.expiresAt > Date.now() + 3_000_000);
  // The page holds references; the tokens stay in the secret store.
  assert.doesNotMatch(JSON.stringify(session), /eyJ/);
  await agent.call('saveZortakSession', { session });

  // Still valid: answered without asking the provider.
  assert.deepEqual(await agent.call('zortakRefreshSession', { config, session }), session);

  // Due: renewed once, even for callers asking together; the identity access reads the new token.
  agent.stores.zortakSession.save({ ...session, expiresAt: Date.now() + 10_000 });
  const [a, b] = (await Promise.all([
    agent.call('zortakRefreshSession', { config, session }),
    agent.call('zortakRefreshSession', { config, session }),
  ])) as ZortakSession[];
  assert.deepEqual(a, b);
  assert.notEqual(a!.accessTokenRef, session.accessTokenRef);
  const kept = (ref: string | undefined) => {
    try {
      agent.stores.secrets.get(ref!);
      return true;
    } catch {
      return false;
    }
  };
  assert.equal(kept(session.accessTokenRef), false, 'the replaced access token is gone');
  assert.deepEqual(agent.stores.zortakSession.load(), a);
  await agent.call('inventoryConfigure', { config });
  assert.deepEqual(await hooks.identityAccess!(), {
    issuer: oidc.issuer,
    accessToken: agent.stores.secrets.get(a!.accessTokenRef),
  });

  const logout = new URL((await agent.call('zortakLogoutUrl', { config, session: a })) as string);
  assert.equal(logout.origin + logout.pathname, `${oidc.issuer}/session/end`);
  assert.equal(logout.searchParams.get('post_logout_redirect_uri'), config.postLogoutRedirectUri);
  assert.ok(logout.searchParams.get('id_token_hint'));

  // Revoked at the provider: the renewal fails with the provider's invalid_grant.
  await oidc.revoke(agent.stores.secrets.get(a!.refreshTokenRef!), {
    clientId: 'voldrane-desktop',
  });
  agent.stores.zortakSession.save({ ...a!, expiresAt: Date.now() });
  await assert.rejects(agent.call('zortakRefreshSession', { config, session: a }), {
    name: 'ZortakTokenExchangeError',
    message: "L'échange de jeton avec Zortak a échoué (statut 400, erreur « invalid_grant »).",
  });
  assert.equal(await hooks.identityAccess!(), null);
  assert.deepEqual([a!.accessTokenRef, a!.refreshTokenRef, a!.idTokenRef].map(kept), [
    true,
    true,
    true,
  ]);
  await agent.call('clearZortakSession');
  assert.equal(await agent.call('loadZortakSession'), null);
  // Signed out: no token of the session is left in the secret store.
  assert.deepEqual([a!.accessTokenRef, a!.refreshTokenRef, a!.idTokenRef].map(kept), [
    false,
    false,
    false,
  ]);
});

function get(host: string, port: number, path: string): Promise<number> {
  return new Promise((resolve, reject) => {
    const req = request({ host, port, path, family: host.includes(':') ? 6 : 4 }, (res) => {
      res.resume();
      res.on('end', () => resolve(res.statusCode ?? 0));
    });
    req.on('error', reject);
    req.end();
  });
}

test('the callback is heard on the loopback form the redirect names; other forms and issuers are refused', async () => {
  const agent = methodGroups([identityMethods], {}, { installation: { issuer: oidc.issuer } });
  const cases: [string, string][] = [
    ['127.0.0.1', '127.0.0.1'],
    ['[::1]', '::1'],
    ['localhost', '::1'],
    ['localhost', '127.0.0.1'],
  ];
  for (const [named, reached] of cases) {
    const port = await freePort();
    const waiting = agent.call('zortakAwaitCallback', {
      redirectUri: `http://${named}:${port}/auth/callback`,
      state: 's1',
      returnPage,
    });
    await new Promise((r) => setTimeout(r, 50));
    assert.equal(await get(reached, port, '/auth/callback?state=autre&code=c'), 404);
    assert.equal(await get(reached, port, '/auth/callback?state=s1&code=c'), 200);
    assert.deepEqual(await waiting, { code: 'c', state: 's1' }, `${named} ${reached}`);
  }
  await assert.rejects(
    agent.call('zortakAwaitCallback', {
      redirectUri: 'http://example.org:80/cb',
      state: 's',
      returnPage,
    }),
    { message: /^Redirection Zortak refusée/ },
  );
  await assert.rejects(
    agent.call('zortakBeginLogin', {
      config: {
        issuerUrl: 'http://id.example',
        clientId: 'voldrane-desktop',
        redirectUri: 'http://127.0.0.1:1/',
      },
    }),
    { message: /^émetteur http:\/\/id\.example refusé/ },
  );
  await assert.rejects(
    agent.call('zortakCompleteLogin', {
      config: {
        issuerUrl: oidc.issuer,
        clientId: 'voldrane-desktop',
        redirectUri: 'http://127.0.0.1:1/',
      },
      request: { state: 'a', codeVerifier: 'v', nonce: 'n', authorizationUrl: '' },
      callback: { code: 'c', state: 'b' },
    }),
    { name: 'ZortakAuthStateMismatchError' },
  );
});
