import assert from 'node:assert/strict';
import { test } from 'node:test';
import { startIdentityService } from './identity-service.ts';
import { makeTestCA } from './tls.ts';

const sealed = (version: number, expectedVersion: number | null, content = 'AAAA') => ({
  version,
  iv: 'AAAAAAAAAAAAAAAA',
  content,
  expectedVersion,
});

test('per-user records: 404 when empty, 409 on a stale version, 413 when too large, 401 without a token', async () => {
  const service = await startIdentityService({ tokens: { t1: 'u1', t2: 'u2' }, maxBodyBytes: 500 });
  try {
    const call = (token: string | null, path: string, body?: unknown) =>
      fetch(`${service.issuer}${path}`, {
        method: body === undefined ? 'GET' : 'PUT',
        headers: token ? { authorization: `Bearer ${token}` } : {},
        ...(body === undefined ? {} : { body: JSON.stringify(body) }),
      });
    const cases: [string, string | null, string, unknown, number][] = [
      ['empty inventory', 't1', '/api/inventory', undefined, 404],
      ['first write', 't1', '/api/inventory', sealed(1, null), 200],
      ['stale expected version', 't1', '/api/inventory', sealed(2, null), 409],
      ['next write', 't1', '/api/inventory', sealed(2, 1), 200],
      ['read', 't1', '/api/inventory', undefined, 200],
      ['another user sees nothing', 't2', '/api/inventory', undefined, 404],
      ['a locker', 't1', '/api/sync-locker/templates', sealed(1, null), 200],
      ['too large', 't1', '/api/sync-locker/feeds', sealed(1, null, 'A'.repeat(600)), 413],
      ['no token', null, '/api/inventory', undefined, 401],
      ['unknown token', 'x', '/api/inventory', undefined, 401],
    ];
    for (const [name, token, path, body, status] of cases)
      assert.equal((await call(token, path, body)).status, status, name);
    assert.equal(service.stored('u1', 'inventory')?.version, 2);

    service.serveVersion('u1', 'inventory', 1);
    assert.equal(
      ((await (await call('t1', '/api/inventory')).json()) as { version: number }).version,
      1,
    );
    service.serveVersion('u1', 'inventory', null);
    service.swap('u1', 'inventory', 'templates');
    assert.equal(
      ((await (await call('t1', '/api/sync-locker/templates')).json()) as { version: number })
        .version,
      2,
    );
    service.swap('u1', 'inventory', 'inventory');
    service.swap('u1', 'templates', 'templates');
    service.flipCiphertext('u1', 'inventory');
    assert.equal(
      ((await (await call('t1', '/api/inventory')).json()) as { content: string }).content,
      'AQAA',
    );
  } finally {
    await service.stop();
  }
});

test('over https on the provider origin, the provider access tokens are accepted', async () => {
  const ca = makeTestCA('Voldrane Identity Kit CA');
  const service = await startIdentityService({ ca, oidc: { clients: [{ clientId: 'poste' }] } });
  try {
    assert.match(service.issuer, /^https:\/\/127\.0\.0\.1:\d+$/);
    const token = await service.oidc!.issueAccessToken('dr.bernard', 'poste');
    const { request } = await import('node:https');
    const status = (headers: Record<string, string>, path: string) =>
      new Promise<number>((resolve, reject) =>
        request(`${service.issuer}${path}`, { ca: ca.cert, headers }, (res) => {
          res.resume();
          resolve(res.statusCode ?? 0);
        })
          .on('error', reject)
          .end(),
      );
    assert.equal(await status({ authorization: `Bearer ${token}` }, '/api/inventory'), 404);
    assert.equal(await status({ authorization: 'Bearer faux' }, '/api/inventory'), 401);
    assert.equal(await status({}, '/.well-known/openid-configuration'), 200);
  } finally {
    await service.stop();
    ca.remove();
  }
});
