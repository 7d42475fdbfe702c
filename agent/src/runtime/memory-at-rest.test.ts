import { test } from 'node:test';
import assert from 'node:assert/strict';
import { releaseWhenQuiet } from './memory-at-rest.ts';

const pause = (ms: number) => new Promise((r) => setTimeout(r, ms));

test('what a burst of work left unreferenced is collected once the agent is quiet, not before', async () => {
  let left: WeakRef<object> | null = null;
  // Allocated in a function of its own, so nothing on this stack keeps it.
  (() => {
    left = new WeakRef({ rows: Array.from({ length: 10_000 }, (_, i) => ({ i })) });
  })();
  releaseWhenQuiet(200);
  await pause(100);
  // Another burst ends: the collection waits for the quiet after it.
  releaseWhenQuiet(200);
  await pause(150);
  assert.notEqual(left!.deref(), undefined);
  await pause(200);
  assert.equal(left!.deref(), undefined);
});
