import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createServer } from 'node:net';
import { test } from 'node:test';
import { freePort, holdFixedPort } from './server.ts';

// Port numbers no real test holds.
const PORT = 1;
const SHARED_PORT = 2;

const shown = (value: unknown) => JSON.stringify(value);

/** A process that holds the port, says when it has it and when it lets go. */
function holderProcess(port: number, holdMs: number) {
  const server = new URL('./server.ts', import.meta.url).href;
  const child = spawn(
    process.execPath,
    [
      '--input-type=module',
      '-e',
      `const { holdFixedPort } = await import(${JSON.stringify(server)});
       const release = await holdFixedPort(${port}, 60_000);
       console.log('held ' + Date.now());
       await new Promise((r) => setTimeout(r, ${holdMs}));
       console.log('released ' + Date.now());
       release();`,
    ],
    { stdio: ['ignore', 'pipe', 'inherit'] },
  );
  let out = '';
  child.stdout.on('data', (chunk: Buffer) => (out += chunk.toString()));
  const held = new Promise<void>((resolve) => {
    child.stdout.on('data', () => out.includes('held') && resolve());
  });
  return { child, held, exited: once(child, 'exit'), out: () => out };
}

test('a fixed port is held by one holder at a time, in order of release', async () => {
  const order: string[] = [];
  const releaseFirst = await holdFixedPort(PORT);
  const second = holdFixedPort(PORT).then((release) => {
    order.push('second');
    release();
  });
  await new Promise((r) => setTimeout(r, 600));
  order.push('first released');
  releaseFirst();
  await second;
  assert.deepEqual(order, ['first released', 'second']);
});

test('holders in separate processes that ask together never hold at once', async () => {
  const holders = [0, 1, 2, 3].map(() => holderProcess(SHARED_PORT, 400));
  await Promise.all(holders.map((h) => h.exited));
  const spans = holders
    .map((h) => {
      const held = Number(/held (\d+)/.exec(h.out())?.[1]);
      const released = Number(/released (\d+)/.exec(h.out())?.[1]);
      return { held, released };
    })
    .sort((a, b) => a.held - b.held);
  for (const span of spans) assert.ok(span.held > 0 && span.released >= span.held, shown(spans));
  for (let i = 1; i < spans.length; i++)
    assert.ok(spans[i]!.held >= spans[i - 1]!.released, shown(spans));
});

test('the hold of a process that was killed is taken over', async () => {
  const holder = holderProcess(PORT, 600_000);
  await holder.held;
  holder.child.kill('SIGKILL');
  await holder.exited;
  const release = await holdFixedPort(PORT, 5_000);
  release();
});

test('a port something still listens on is refused, naming the listener, and the hold is let go', async () => {
  const port = await freePort();
  const squatter = createServer();
  await new Promise<void>((resolve) => squatter.listen(port, '127.0.0.1', resolve));
  try {
    await assert.rejects(
      holdFixedPort(port, 5_000, 500),
      new RegExp(`still taken after 500 ms by:\\n.*pid=${process.pid}\\b`),
    );
  } finally {
    await new Promise((resolve) => squatter.close(resolve));
  }
  const release = await holdFixedPort(port, 5_000, 500);
  release();
});
