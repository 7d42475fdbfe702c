import { test } from 'node:test';
import assert from 'node:assert/strict';
import { postponeCollection, releaseWhenQuiet } from './memory-at-rest.ts';

const pause = (ms: number) => new Promise((r) => setTimeout(r, ms));

test('what a burst of work left unreferenced is collected once the agent is quiet, not before', async () => {
  let left: WeakRef<object> | null = null;
  // Allocated in a function of its own, so nothing on this stack keeps it.
  (() => {
    left = new WeakRef({ rows: Array.from({ length: 10_000 }, (_, i) => ({ i })) });
  })();
  releaseWhenQuiet(200);
  await pause(100);
  // Another burst ends: the collection waits for the quiet after it. Timers
  // never fire early, so however busy the machine, the collection is seen no
  // sooner than 200 ms after this second burst.
  const secondBurst = performance.now();
  releaseWhenQuiet(200);
  while (left!.deref() !== undefined && performance.now() - secondBurst < 60_000) await pause(10);
  const seenAfter = performance.now() - secondBurst;
  assert.equal(left!.deref(), undefined, 'not collected a minute after the quiet began');
  assert.ok(seenAfter >= 200, `collected ${seenAfter.toFixed(0)} ms after the second burst`);
});

test('requests coming in keep the collection waiting until they stop', async () => {
  let left: WeakRef<object> | null = null;
  (() => {
    left = new WeakRef({ rows: Array.from({ length: 10_000 }, (_, i) => ({ i })) });
  })();
  releaseWhenQuiet(1_000);
  // A request every 50 ms for twice the quiet delay: none meets the collection.
  for (const started = performance.now(); performance.now() - started < 2_000;) {
    postponeCollection();
    await pause(50);
  }
  assert.notEqual(left!.deref(), undefined, 'collected while requests were coming in');
  const stopped = performance.now();
  while (left!.deref() !== undefined && performance.now() - stopped < 60_000) await pause(50);
  assert.equal(left!.deref(), undefined, 'not collected a minute after the last request');
});
