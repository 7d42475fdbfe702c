import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { MemorySecretStore } from '../stores/secrets.ts';
import { createTokenCache } from './token-cache.ts';
import { agentErrorValue } from '../rpc/error-kind.ts';

/** A token endpoint that counts refreshes and rotates the refresh token each time. */
async function tokenEndpoint() {
  const forms: URLSearchParams[] = [];
  const server = createServer((req, res) => {
    let body = '';
    req.on('data', (d: Buffer) => (body += d));
    req.on('end', () => {
      const form = new URLSearchParams(body);
      forms.push(form);
      setTimeout(() => {
        res.setHeader('content-type', 'application/json');
        res.end(
          JSON.stringify({
            access_token: `acces-${forms.length}`,
            refresh_token: `rt-${forms.length}`,
          }),
        );
      }, 50);
    });
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  const url = `http://127.0.0.1:${(server.address() as AddressInfo).port}/token`;
  return { url, forms, stop: () => new Promise((r) => server.close(r)) };
}

test('concurrent connections share one refresh; the rotated refresh token is written back', async () => {
  const endpoint = await tokenEndpoint();
  const secrets = new MemorySecretStore();
  const ref = secrets.set(
    JSON.stringify({ provider: 'google', clientId: 'c', refreshToken: 'rt-0' }),
  );
  const cache = createTokenCache({
    secrets,
    endpoints: { google: { authorizationUrl: endpoint.url, tokenUrl: endpoint.url } },
  });
  const tokens = await Promise.all([cache.get(ref), cache.get(ref), cache.get(ref)]);
  assert.deepEqual(tokens, ['acces-1', 'acces-1', 'acces-1']);
  assert.equal(endpoint.forms.length, 1);
  assert.equal(endpoint.forms[0]!.get('refresh_token'), 'rt-0');
  assert.equal(JSON.parse(secrets.get(ref)).refreshToken, 'rt-1');
  assert.equal(await cache.get(ref), 'acces-1', 'valid for an hour: answered from the cache');
  cache.expire(ref);
  assert.equal(await cache.get(ref), 'acces-2');
  assert.equal(endpoint.forms[1]!.get('refresh_token'), 'rt-1');
  await endpoint.stop();
});

test('a token of the other audience, or a broken record, is a login failure', async () => {
  const secrets = new MemorySecretStore();
  const cache = createTokenCache({ secrets });
  const graph = secrets.set(
    JSON.stringify({ provider: 'microsoft', clientId: 'c', refreshToken: 'r', audience: 'graph' }),
  );
  await assert.rejects(cache.get(graph, 'mail'), {
    name: 'OAuthGrantAudienceError',
    message:
      'Connexion OAuth émise pour Microsoft Graph, pas pour IMAP/SMTP : reconnecter la boîte.',
    authenticationFailed: true,
  });
  const broken = [
    { provider: 'google', clientId: 'c', refreshToken: '' },
    { provider: 'google', clientId: 'c', refreshToken: 'r', tokenExchange: 'https://x.test/' },
    { provider: 'pro-sante-connect', clientId: 'c', refreshToken: 'r', clientSecret: 's' },
    { provider: 'microsoft', clientId: 'c', refreshToken: 'r', meetingResponse: true },
  ];
  for (const record of broken)
    await assert.rejects(cache.get(secrets.set(JSON.stringify(record))), {
      message: 'Secret OAuth invalide : connexion à refaire.',
    });
});

test('a renewal the provider cannot give, or a record that cannot be used, crosses with its own kind', async () => {
  const busy = createServer((_req, res) => {
    res.statusCode = 503;
    res.end('{}');
  });
  await new Promise<void>((r) => busy.listen(0, '127.0.0.1', r));
  const busyUrl = `http://127.0.0.1:${(busy.address() as AddressInfo).port}/token`;
  const gone = createServer();
  await new Promise<void>((r) => gone.listen(0, '127.0.0.1', r));
  const goneUrl = `http://127.0.0.1:${(gone.address() as AddressInfo).port}/token`;
  await new Promise((r) => gone.close(r));
  const secrets = new MemorySecretStore();
  const record = (provider: string) =>
    secrets.set(JSON.stringify({ provider, clientId: 'c', refreshToken: 'r' }));
  const cache = createTokenCache({
    secrets,
    endpoints: {
      google: { authorizationUrl: busyUrl, tokenUrl: busyUrl },
      microsoft: { authorizationUrl: goneUrl, tokenUrl: goneUrl },
    },
  });
  try {
    const cases: [string, string, string][] = [
      [record('google'), 'oauth-provider-unavailable', 'Fournisseur OAuth indisponible (503).'],
      [
        record('microsoft'),
        'oauth-provider-unreachable',
        'Fournisseur OAuth injoignable (ECONNREFUSED).',
      ],
      [
        secrets.set('{"provider":"google"}'),
        'oauth-record-invalid',
        'Secret OAuth invalide : connexion à refaire.',
      ],
    ];
    for (const [ref, kind, message] of cases)
      await assert.rejects(cache.get(ref), (error) => {
        assert.deepEqual(agentErrorValue(error), { kind, message });
        return true;
      });
  } finally {
    await new Promise((r) => busy.close(r));
  }
});

test('a rotated refresh token the store could not take is logged and written at the next renewal', async () => {
  const endpoint = await tokenEndpoint();
  const secrets = new MemorySecretStore();
  const ref = secrets.set(
    JSON.stringify({ provider: 'google', clientId: 'c', refreshToken: 'rt-0' }),
  );
  let refuse = true;
  const store = {
    get: (r: string) => secrets.get(r),
    replace: (r: string, value: string) => {
      if (refuse) throw new Error('disque plein');
      secrets.replace(r, value);
    },
  };
  const logs: string[] = [];
  const cache = createTokenCache({
    secrets: store,
    endpoints: { google: { authorizationUrl: endpoint.url, tokenUrl: endpoint.url } },
    log: (line) => logs.push(line),
  });
  await cache.get(ref);
  assert.equal(JSON.parse(secrets.get(ref)).refreshToken, 'rt-0');
  assert.equal(logs.length, 1);
  assert.doesNotMatch(logs[0]!, /rt-1/);
  refuse = false;
  cache.expire(ref);
  await cache.get(ref);
  // The cached rotated token was used, and the newest one is now stored.
  assert.equal(endpoint.forms[1]!.get('refresh_token'), 'rt-1');
  assert.equal(JSON.parse(secrets.get(ref)).refreshToken, 'rt-2');
  await endpoint.stop();
});
