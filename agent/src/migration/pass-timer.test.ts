import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPassTimer } from './pass-timer.ts';

test('an interval under five minutes is refused', () => {
  for (const minutes of [4, Number.NaN, Number.POSITIVE_INFINITY]) {
    assert.throws(
      () => createPassTimer({ intervalMs: minutes * 60_000, cycle: async () => 1 }),
      new RangeError('Intervalle LOMERAND trop court : au moins 5 minutes entre deux cycles.'),
    );
  }
});

test('run now joins the running pass, ticks wait for it and stop waits for its end', async (t) => {
  t.mock.timers.enable({ apis: ['setInterval'] });
  let release = () => {};
  let passes = 0;
  const errors: unknown[] = [];
  const timer = createPassTimer({
    intervalMs: 5 * 60_000,
    cycle: () =>
      new Promise<number>((resolve, reject) => {
        passes++;
        release = passes === 3 ? () => reject(new Error('boom')) : () => resolve(passes);
      }),
    onError: (error) => errors.push(error),
  });
  const first = timer.runNow();
  assert.equal(timer.runNow(), first);
  assert.equal(timer.isCycling(), true);
  t.mock.timers.tick(5 * 60_000);
  assert.equal(passes, 1);
  release();
  assert.equal(await first, 1);
  assert.equal(timer.isCycling(), false);

  t.mock.timers.tick(5 * 60_000);
  assert.equal(passes, 2);
  release();
  await new Promise((r) => setImmediate(r));
  t.mock.timers.tick(5 * 60_000);
  assert.equal(passes, 3);
  const stopping = timer.stop();
  release();
  await stopping;
  assert.equal((errors[0] as Error).message, 'boom');
  t.mock.timers.tick(15 * 60_000);
  assert.equal(passes, 3);
});
