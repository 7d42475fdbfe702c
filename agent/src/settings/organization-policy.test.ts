import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  makeEd25519Key,
  startHttpsServer,
  type Ed25519Key,
  type RunningHttpsServer,
} from '@voldrane/testkit';
import { canonicalJson } from '@voldrane/contract/canonical-json';
import { MemorySettingsStore } from '../stores/settings.ts';
import { POLICY_PATH, httpsGet, refreshOrganizationPolicy } from './policy-refresh.ts';
import { acceptedPolicy, type PolicyKey } from './organization-policy.ts';
import { createSettingsService } from './settings-service.ts';

let key: Ed25519Key;
let stranger: Ed25519Key;
let server: RunningHttpsServer;
let trusted: PolicyKey[];

before(async () => {
  key = makeEd25519Key();
  stranger = makeEd25519Key();
  server = await startHttpsServer();
  const x = (k: Ed25519Key) => Buffer.from(k.publicKey, 'base64').toString('base64url');
  trusted = [{ kid: 'org-policy-1', kty: 'OKP', crv: 'Ed25519', x: x(key) }];
});

after(async () => {
  await server?.close();
  key?.remove();
  stranger?.remove();
});

/** A policy answer signed by the openssl tool over the payload's canonical JSON. */
function signed(payload: Record<string, unknown>, by = key, kid = 'org-policy-1') {
  const signature = Buffer.from(by.sign(canonicalJson(payload)), 'base64').toString('base64url');
  return JSON.stringify({ payload, alg: 'EdDSA', kid, signature });
}

function member(issuedAt: string, document: Record<string, unknown> | null) {
  return {
    productId: 'voldrane',
    status: 'member',
    organizationId: 'org-42',
    issuedAt,
    productPolicy:
      document === null
        ? null
        : { document: JSON.stringify({ schema: 'voldrane.settings-policy/1', ...document }) },
  };
}

function harness(options: { signedIn?: boolean } = {}) {
  const store = new MemorySettingsStore();
  const settings = createSettingsService({ store, log: () => {} });
  const seen: { url: string; headers: Record<string, string> }[] = [];
  const get = httpsGet(server.ca.cert);
  const refresh = () =>
    refreshOrganizationPolicy({
      keys: () => trusted,
      identity: async () =>
        options.signedIn === false ? null : { issuer: server.origin, accessToken: 'jeton-42' },
      settings,
      get: (url, headers) => {
        seen.push({ url: url.href, headers });
        return get(url, headers);
      },
    });
  return { store, refresh, seen };
}

test('a signed member policy keeps only what hardens, and a replay is refused', async () => {
  const { store, refresh, seen } = harness();
  server.route(POLICY_PATH, {
    body: signed(
      member('2026-05-01T10:00:00Z', {
        blockRemoteContent: true,
        requireEncryption: false,
        clickLinksInMessage: false,
        appLock: { required: true, maxIdleMinutes: 20 },
        addonsAllowed: ['factures'],
        colour: 'bleu',
      }),
    ),
  });
  assert.deepEqual(await refresh(), {
    ran: true,
    ok: true,
    reason: 'member',
    issuedAt: '2026-05-01T10:00:00Z',
  });
  assert.deepEqual(store.getSettings().organization, {
    policy: {
      blockRemoteContent: true,
      clickLinksInMessage: false,
      appLock: { required: true, maxIdleMinutes: 20 },
      addonsAllowed: ['factures'],
    },
    organizationId: 'org-42',
    issuedAt: '2026-05-01T10:00:00Z',
  });
  assert.equal(seen[0]!.url, `${server.origin}${POLICY_PATH}`);
  assert.deepEqual(seen[0]!.headers, {
    authorization: 'Bearer jeton-42',
    accept: 'application/json',
  });

  // Same issue time again: replayed; the policy in force stays, the failure is noted.
  assert.deepEqual(await refresh(), {
    ran: true,
    ok: false,
    reason: 'replayed',
    issuedAt: '2026-05-01T10:00:00Z',
  });
  const state = store.getSettings().organization as Record<string, unknown>;
  assert.equal(state.lastFailure, 'replayed');
  assert.equal(state.organizationId, 'org-42');
  assert.equal(seen[1]!.url, `${server.origin}${POLICY_PATH}?organization_id=org-42`);

  // A 403 carries the signed end of membership: only the issue time is kept.
  server.route(POLICY_PATH, {
    status: 403,
    body: signed({ productId: 'voldrane', status: 'membership_ended', issuedAt: '2026-06-01' }),
  });
  assert.equal(((await refresh()) as { ok?: boolean }).ok, true);
  assert.deepEqual(store.getSettings().organization, { issuedAt: '2026-06-01' });
});

test('every refused answer is stored as the failure beside the last good state', async () => {
  const cases: [string, { status?: number; body: string }][] = [
    ['bad-signature', { body: signed(member('2027-01-01', {}), stranger) }],
    ['unknown-key', { body: signed(member('2027-01-01', {}), key, 'org-policy-2') }],
    ['other-product', { body: signed({ ...member('2027-01-01', {}), productId: 'autre' }) }],
    ['malformed', { body: signed({ ...member('2027-01-01', {}), organizationId: 7 }) }],
    [
      'malformed',
      { body: JSON.stringify({ payload: {}, alg: 'RS256', kid: 'org-policy-1', signature: 'x' }) },
    ],
    [
      'unreadable-document',
      {
        body: signed({
          ...member('2027-01-01', {}),
          productPolicy: { document: '{"schema":"v2"}' },
        }),
      },
    ],
    ['unreachable', { status: 500, body: '{}' }],
    ['unreachable', { body: 'pas du json' }],
  ];
  for (const [reason, answer] of cases) {
    const { store, refresh } = harness();
    server.route(POLICY_PATH, { body: signed(member('2026-01-01', { requireEncryption: true })) });
    assert.deepEqual(
      await refresh(),
      { ran: true, ok: true, reason: 'member', issuedAt: '2026-01-01' },
      `${reason}: the good state first`,
    );
    server.route(POLICY_PATH, answer);
    const result = await refresh();
    assert.deepEqual(result, { ran: true, ok: false, reason, issuedAt: '2026-01-01' }, reason);
    assert.deepEqual(store.getSettings().organization, {
      policy: { requireEncryption: true },
      organizationId: 'org-42',
      issuedAt: '2026-01-01',
      lastFailure: reason,
    });
  }
});

test('no refresh without a trusted key or a signed-in user; a null product policy is empty', async () => {
  assert.deepEqual(await harness({ signedIn: false }).refresh(), {
    ran: false,
    reason: 'signed-out',
  });
  const none = await refreshOrganizationPolicy({
    keys: () => [],
    identity: async () => ({ issuer: server.origin, accessToken: 't' }),
    settings: createSettingsService({ store: new MemorySettingsStore(), log: () => {} }),
  });
  assert.deepEqual(none, { ran: false, reason: 'no-trusted-key' });
  const { store, refresh } = harness();
  server.route(POLICY_PATH, { body: signed(member('2026-02-02', null)) });
  assert.equal(((await refresh()) as { ok?: boolean }).ok, true);
  assert.deepEqual((store.getSettings().organization as { policy: unknown }).policy, {});
});

test('policy members: what cannot harden is listed with its reason', () => {
  assert.deepEqual(
    acceptedPolicy({
      schema: 'voldrane.settings-policy/1',
      requireEncryption: false,
      warnExternalRecipients: true,
      appLock: { required: true, maxIdleMinutes: 0 },
      addonsAllowed: ['a', 3],
      x: 1,
    }),
    {
      policy: { warnExternalRecipients: true, appLock: { required: true } },
      ignored: [
        'requireEncryption : ne peut que durcir',
        'addonsAllowed : liste d’identifiants attendue',
        'x : inconnu',
      ],
    },
  );
  assert.deepEqual(acceptedPolicy({ appLock: { required: false } }).ignored, [
    'appLock : ne peut que durcir',
  ]);
});
