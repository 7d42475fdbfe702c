import { test } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { waitForLoopbackCallback, type LoopbackAddress } from './loopback.ts';

function get(host: string, port: number, path: string) {
  return new Promise<{ status: number; headers: Record<string, unknown>; body: string }>(
    (resolve, reject) => {
      const req = request({ host, port, path, family: host.includes(':') ? 6 : 4 }, (res) => {
        let body = '';
        res.on('data', (d: Buffer) => (body += d));
        res.on('end', () => resolve({ status: res.statusCode ?? 0, headers: res.headers, body }));
      });
      req.on('error', reject);
      req.end();
    },
  );
}

const options = (addresses: LoopbackAddress[]) => ({
  addresses,
  port: 0,
  path: '/auth/callback',
  state: 'etat-1',
  page: { title: 'Connexion <terminée>', message: 'Revenez.' },
  timeoutMs: 10_000,
  aborted: (reason: string) => new Error(reason),
});

test('a wrong path or state gets an empty 404 and the wait goes on; the right one gets the page', async () => {
  const wait = await waitForLoopbackCallback(options(['127.0.0.1']));
  for (const path of ['/auth/callback?state=autre&code=x', '/?state=etat-1&code=x'])
    assert.deepEqual(
      { ...(await get('127.0.0.1', wait.port, path)), headers: {} },
      { status: 404, headers: {}, body: '' },
    );
  const page = await get('127.0.0.1', wait.port, '/auth/callback?state=etat-1&code=le-code');
  assert.equal(page.status, 200);
  assert.equal(
    page.headers['content-security-policy'],
    "default-src 'none'; style-src 'unsafe-inline'",
  );
  assert.equal(page.headers['cache-control'], 'no-store');
  assert.equal(page.headers['referrer-policy'], 'no-referrer');
  assert.match(page.body, /Connexion &lt;terminée&gt;/);
  assert.deepEqual(await wait.callback, { code: 'le-code', state: 'etat-1' });
});

test('the redirect arrives on each loopback form it names', async () => {
  const cases: [LoopbackAddress[], string][] = [
    [['127.0.0.1'], '127.0.0.1'],
    [['::1'], '::1'],
    [['127.0.0.1', '::1'], '::1'],
    [['127.0.0.1', '::1'], '127.0.0.1'],
  ];
  for (const [addresses, host] of cases) {
    const wait = await waitForLoopbackCallback(options(addresses));
    await get(host, wait.port, '/auth/callback?state=etat-1&error=access_denied');
    await assert.rejects(wait.callback, { message: 'access_denied' }, `${addresses} ${host}`);
  }
});
