import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { test } from 'node:test';
import { peerOf } from './loopback-peer.ts';

test('the peer check counts every listener a connection to 127.0.0.1 reaches', async () => {
  // [address listened on, whether 127.0.0.1 reaches it]
  const cases: [string, boolean][] = [
    ['127.0.0.1', true],
    ['0.0.0.0', true],
    ['::', true],
    ['::ffff:127.0.0.1', true],
    ['::1', false],
  ];
  for (const [host, reached] of cases) {
    const server = createServer();
    await new Promise<void>((resolve) => server.listen(0, host, resolve));
    const { port } = server.address() as AddressInfo;
    try {
      assert.equal(peerOf(port, process.pid), reached ? 'ours' : 'nobody', host);
      // The same listener, when no child of ours holds it, is another program's.
      assert.equal(peerOf(port, undefined), reached ? 'stranger' : 'nobody', host);
    } finally {
      await new Promise<void>((resolve) => server.close(() => resolve()));
    }
  }
});
