import assert from 'node:assert/strict';
import { test } from 'node:test';
import { watchLocalDay } from './day-timer.ts';

test('the day watcher wakes after midnight, and at most hourly before', () => {
  let now = new Date(2026, 11, 16, 23, 30);
  const armed: { at: number; fn: () => void }[] = [];
  const days: string[] = [];
  const stop = watchLocalDay(
    {
      now: () => now,
      setTimeout: (fn, ms) => armed.push({ at: now.getTime() + ms, fn }),
      clearTimeout: () => undefined,
    },
    () => days.push(now.toDateString()),
  );
  const fire = () => {
    const next = armed.shift()!;
    now = new Date(next.at);
    next.fn();
  };
  assert.equal(armed[0]!.at, new Date(2026, 11, 17, 0, 0, 1).getTime());
  fire();
  assert.deepEqual(days, [new Date(2026, 11, 17).toDateString()]);
  // The next look is an hour on, not a tick.
  assert.equal(armed[0]!.at - now.getTime(), 3_600_000);
  fire();
  assert.equal(days.length, 1);
  assert.equal(armed.length, 1);
  stop();
});
