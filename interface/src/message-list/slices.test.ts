import assert from 'node:assert/strict';
import { test } from 'node:test';
import { runAtOnce, runInSlices, sortSliced, type Sliced } from './slices.ts';

test('a sort in steps gives what the engine’s stable sort gives, ties kept in order', () => {
  for (const size of [0, 1, 999, 1_000, 1_001, 4_321]) {
    // Few distinct keys: most comparisons are ties.
    const items = Array.from({ length: size }, (_, i) => ({ key: (i * 7919) % 13, at: i }));
    const byKey = (a: { key: number }, b: { key: number }) => a.key - b.key;
    assert.deepEqual(runAtOnce(sortSliced(items, byKey)), [...items].sort(byKey), `size ${size}`);
  }
});

test('work in slices gives the event loop back, and is dropped once overtaken', async () => {
  function* counting(): Sliced<number> {
    let n = 0;
    for (let i = 0; i < 200; i += 1) {
      const until = performance.now() + 0.1;
      while (performance.now() < until);
      n += 1;
      yield;
    }
    return n;
  }
  let ticks = 0;
  const timer = setInterval(() => (ticks += 1), 0);
  try {
    assert.equal(await runInSlices(counting(), () => true, 2), 200);
    assert.ok(ticks > 0, 'other tasks ran between the slices');
    let current = true;
    setTimeout(() => (current = false), 0);
    assert.equal(await runInSlices(counting(), () => current, 2), null);
  } finally {
    clearInterval(timer);
  }
});
