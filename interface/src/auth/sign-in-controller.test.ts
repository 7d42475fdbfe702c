import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { ZortakSession } from '../host/agent-client.ts';
import { authScreenHtml } from './auth-screen.ts';
import {
  createSignInController,
  stateOfRedirect,
  TokenExchangeError,
  type IdentityClient,
  type SessionStore,
} from './sign-in-controller.ts';

const config = {
  issuerUrl: 'https://id.example/',
  clientId: 'voldrane-desktop',
  redirectUri: 'http://127.0.0.1:7846/auth/callback',
};
const session = (expiresAt: number): ZortakSession => ({
  identity: { subject: 's', displayName: 'Dr Morvan' },
  accessTokenRef: 'a',
  refreshTokenRef: 'r',
  idTokenRef: 'i',
  expiresAt,
});
const login = {
  authorizationUrl: 'https://id.example/auth?state=st1&client_id=voldrane-desktop',
  state: 'st1',
  codeVerifier: 'v',
  nonce: 'n',
};

function fixture(stored: unknown, refresh: () => Promise<ZortakSession>) {
  const calls: string[] = [];
  const identity: IdentityClient = {
    beginLogin: async () => (calls.push('begin'), login),
    awaitCallback: async () => ({ code: 'c', state: 'st1' }),
    completeLogin: async () => (calls.push('complete'), session(Date.now() + 3_600_000)),
    refreshSession: async () => (calls.push('refresh'), refresh()),
  };
  const sessions: SessionStore = {
    load: async () => {
      calls.push('load');
      if (stored instanceof Error) throw stored;
      return stored as ZortakSession | null;
    },
    save: async () => void calls.push('save'),
    clear: async () => void calls.push('clear'),
  };
  const controller = createSignInController({ identity, config, sessions, sleep: async () => {} });
  return { controller, calls };
}

test('at start a session is restored, renewed, or marked expired only on invalid_grant', async () => {
  const valid = session(Date.now() + 60_000);
  const due = session(Date.now() - 1);
  const cases: [string, unknown, () => Promise<ZortakSession>, object, string[]][] = [
    [
      'valid: no network',
      valid,
      async () => valid,
      { status: 'signed-in', identity: valid.identity },
      ['load'],
    ],
    ['none', null, async () => valid, { status: 'signed-out' }, ['load']],
    [
      'unreadable 12 times',
      new Error('agent'),
      async () => valid,
      { status: 'signed-out' },
      Array(12).fill('load'),
    ],
    [
      'renewed',
      due,
      async () => valid,
      { status: 'signed-in', identity: valid.identity },
      ['load', 'refresh', 'save'],
    ],
    [
      'refused with invalid_grant',
      due,
      async () => Promise.reject(new TokenExchangeError('invalid_grant')),
      { status: 'signed-in', identity: due.identity, sessionExpired: true },
      ['load', 'refresh'],
    ],
    [
      'network failure: kept silently',
      due,
      async () => Promise.reject(new Error('injoignable')),
      { status: 'signed-in', identity: due.identity },
      ['load', 'refresh'],
    ],
  ];
  for (const [name, stored, refresh, model, calls] of cases) {
    const f = fixture(stored, refresh);
    await f.controller.load();
    assert.deepEqual(f.controller.getModel(), model, name);
    assert.deepEqual(f.calls, calls, name);
  }
});

test('login and registration redirect with a state to arm; the callback completes once', async () => {
  const f = fixture(null, async () => session(0));
  await f.controller.register();
  const model = f.controller.getModel();
  assert.equal(model.status, 'redirecting');
  assert.equal(
    model.redirectUrl,
    `https://id.example/self-service/registration/browser?return_to=${encodeURIComponent(login.authorizationUrl)}`,
  );
  assert.equal(stateOfRedirect(model.redirectUrl!), 'st1');
  assert.equal(stateOfRedirect('https://id.example/auth?client_id=x'), null);
  await f.controller.completeLogin({ code: 'c', state: 'st1' });
  assert.equal(f.controller.getModel().status, 'signed-in');
  // The request is used once: a second callback has nothing to complete.
  await f.controller.completeLogin({ code: 'c', state: 'st1' });
  assert.deepEqual(f.controller.getModel(), {
    status: 'error',
    errorMessageKey: 'auth.error.generic',
  });
  await f.controller.logout();
  assert.equal(f.controller.getModel().status, 'signed-out');
  assert.deepEqual(f.calls, ['begin', 'complete', 'save', 'clear']);

  const none = createSignInController({
    identity: {} as IdentityClient,
    config: null,
    sessions: {} as SessionStore,
  });
  await none.login();
  assert.deepEqual(none.getModel(), {
    status: 'error',
    errorMessageKey: 'auth.error.notConfigured',
  });
});

test('the screen disables its buttons while busy and names the signed-in person', () => {
  const checking = authScreenHtml({ status: 'checking' });
  assert.match(checking, /aria-busy="true"/);
  assert.match(checking, /Vérification de la session…/);
  assert.equal(checking.match(/ disabled/g)?.length, 2);
  const error = authScreenHtml({ status: 'error', errorMessageKey: 'auth.error.generic' });
  assert.match(error, /role="alert">La connexion a échoué\. Réessayez\./);
  assert.doesNotMatch(error, / disabled/);
  assert.match(
    authScreenHtml({ status: 'signed-in', identity: { subject: 's', email: 'a@b.fr' } }),
    /Connecté en tant que <strong>a@b\.fr<\/strong>/,
  );
});
