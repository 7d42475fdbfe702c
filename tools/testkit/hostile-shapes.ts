// Which of several hostile inputs make a reader's cost grow faster than their
// size, measured with `costGrowth` (a ratio, never an absolute time). A growth
// is measured again before it counts, so that one slow moment of a loaded
// machine does not fail a test.

import { costGrowth } from './growth.ts';

/** An input maker repeating `unit` to at least the size asked. */
export const repeated =
  (unit: string) =>
  (size: number): string =>
    unit.repeat(Math.ceil(size / unit.length));

/**
 * Each case whose cost grows faster than linear, as "name: ×growth": with
 * `factor` 4, linear work gives about 1 and quadratic work about 4; a case
 * counts from half of that.
 */
export function fasterThanLinear<T>(
  run: (input: T) => unknown,
  cases: readonly (readonly [name: string, make: (size: number) => T])[],
  size = 16_384,
  factor = 4,
  limit = factor / 2,
): string[] {
  const slow: string[] = [];
  for (const [name, make] of cases) {
    const growth = costGrowth(run, make, size, factor);
    if (growth > limit && costGrowth(run, make, size, factor) > limit)
      slow.push(`${name}: ×${growth.toFixed(1)}`);
  }
  return slow;
}
