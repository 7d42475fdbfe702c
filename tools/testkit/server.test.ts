import assert from 'node:assert/strict';
import { createServer, type Server } from 'node:net';
import { test } from 'node:test';
import { ephemeralPorts, freePort } from './server.ts';

test('the range for connections’ own ports is read from the system’s setting', () => {
  const cases: [string | undefined, { low: number; high: number }][] = [
    ['32768\t60999\n', { low: 32_768, high: 60_999 }],
    ['10000 20000', { low: 10_000, high: 20_000 }],
    // Unreadable or unexpected: Linux's default.
    [undefined, { low: 32_768, high: 60_999 }],
    ['', { low: 32_768, high: 60_999 }],
    ['60999 32768', { low: 32_768, high: 60_999 }],
  ];
  for (const [setting, range] of cases) assert.deepEqual(ephemeralPorts(setting), range, setting);
});

test('ports handed out are distinct, bindable, and never ones a connection could be given meanwhile', async () => {
  const { low } = ephemeralPorts();
  const ports = await Promise.all(Array.from({ length: 64 }, () => freePort()));
  assert.equal(new Set(ports).size, ports.length);
  for (const port of ports) assert.ok(port < low, `${port} is in the range from ${low}`);
  // All held at once: each was free, and none is another's.
  const servers: Server[] = [];
  try {
    for (const port of ports) {
      const server = createServer();
      await new Promise<void>((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', resolve);
      });
      servers.push(server);
    }
  } finally {
    await Promise.all(servers.map((s) => new Promise((resolve) => s.close(resolve))));
  }
});
