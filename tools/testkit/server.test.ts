import assert from 'node:assert/strict';
import { existsSync, rmSync } from 'node:fs';
import { createServer, type Server } from 'node:net';
import { join } from 'node:path';
import { test } from 'node:test';
import { ephemeralPorts, freePort, startServer } from './server.ts';
import { tempDir } from './temp.ts';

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

test('a server that found its drawn port taken is started again on another; a port named is not changed', async () => {
  const marks = tempDir('voldrane-port-taken-');
  try {
    // Its first start finds its port taken, as when another test bound it first.
    const spec = (named?: number) => ({
      command: 'sh',
      args: (port: number) => [
        '-c',
        `if mkdir "$1/first" 2>/dev/null; then echo "bind: Address already in use"; exit 1; fi
         exec python3 -m http.server --bind 127.0.0.1 ${port}`,
        'server',
        marks.path,
      ],
      ...(named === undefined ? {} : { port: named }),
    });
    const server = await startServer(spec());
    try {
      assert.ok(existsSync(join(marks.path, 'first')));
      assert.equal((await fetch(`http://127.0.0.1:${server.port}/`)).status, 200);
    } finally {
      await server.stop();
    }
    rmSync(join(marks.path, 'first'), { recursive: true });
    await assert.rejects(startServer(spec(await freePort())), /Address already in use/);
  } finally {
    marks.remove();
  }
});

test('a server whose port another process answers is not taken for ready', async () => {
  const squatter = createServer();
  const port = await freePort();
  await new Promise<void>((resolve) => squatter.listen(port, '127.0.0.1', resolve));
  try {
    // It never binds: only the other listener makes the port answer.
    await assert.rejects(
      startServer({ command: 'sleep', args: () => ['600'], port }),
      new RegExp(`port ${port} is answered by another process`),
    );
  } finally {
    await new Promise((resolve) => squatter.close(resolve));
  }
});
