import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer, type IncomingHttpHeaders } from 'node:http';
import type { AddressInfo } from 'node:net';
import { identityServiceRequest, identityServiceUrl } from './identity-service.ts';

test('API addresses come from the issuer origin; only https, or http on loopback', () => {
  const cases: [string, string | null][] = [
    ['https://id.example/realms/voldrane', 'https://id.example/api/inventory'],
    ['http://127.0.0.1:8080/x', 'http://127.0.0.1:8080/api/inventory'],
    ['http://[::1]:8080', 'http://[::1]:8080/api/inventory'],
    ['http://id.example', null],
    ['pas une adresse', null],
  ];
  for (const [issuer, url] of cases)
    assert.equal(identityServiceUrl(issuer, '/api/inventory')?.href ?? null, url, issuer);
});

test('calls carry the Bearer token and JSON; no token or a 401 is "signed out"', async () => {
  const seen: { method?: string; url?: string; headers: IncomingHttpHeaders; body: string }[] = [];
  const server = createServer((req, res) => {
    let body = '';
    req.on('data', (d: Buffer) => (body += d));
    req.on('end', () => {
      seen.push({ method: req.method, url: req.url, headers: req.headers, body });
      if (req.headers.authorization !== 'Bearer jeton-1') res.writeHead(401).end();
      else res.writeHead(200, { 'content-type': 'application/json' }).end('{"version":3}');
    });
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  const issuer = `http://127.0.0.1:${(server.address() as AddressInfo).port}/realms/x`;
  const refused = () => new Error('refusé');
  const answer = await identityServiceRequest({
    access: async () => ({ issuer, accessToken: 'jeton-1' }),
    path: '/api/inventory',
    body: { expectedVersion: null },
    refused,
  });
  assert.deepEqual(answer, { status: 200, json: { version: 3 } });
  assert.equal(seen[0]!.method, 'POST');
  assert.equal(seen[0]!.url, '/api/inventory');
  assert.equal(seen[0]!.headers['content-type'], 'application/json');
  assert.equal(seen[0]!.headers.accept, 'application/json');
  assert.equal(seen[0]!.body, '{"expectedVersion":null}');
  const signedOut = {
    name: 'InventorySignedOutError',
    message: 'Connexion au compte CALWEND requise pour synchroniser les boîtes.',
  };
  await assert.rejects(
    identityServiceRequest({
      access: async () => ({ issuer, accessToken: 'périmé' }),
      path: '/api/inventory',
      refused,
    }),
    signedOut,
  );
  await assert.rejects(
    identityServiceRequest({ access: async () => null, path: '/api/inventory', refused }),
    signedOut,
  );
  await assert.rejects(
    identityServiceRequest({
      access: async () => ({ issuer: 'http://id.example', accessToken: 'jeton-1' }),
      path: '/api/inventory',
      refused,
    }),
    { message: 'refusé' },
  );
  await new Promise((r) => server.close(r));
});
