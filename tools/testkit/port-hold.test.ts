import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { holdFixedPort } from './server.ts';

// A port number no real test holds.
const PORT = 1;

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

test('a hold left by a process that died is taken over', async () => {
  // A pid above the kernel's limit names no process.
  writeFileSync(join(tmpdir(), `voldrane-test-port-${PORT}.lock`), '4194305');
  const release = await holdFixedPort(PORT, 5_000);
  release();
});
