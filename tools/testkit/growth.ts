// How a reader's cost grows with its input, as a ratio of two timings taken in
// one run (never an absolute time): `factor` runs on the small input against
// one run on the input `factor` times larger. Linear work gives about 1,
// quadratic work about `factor`, exponential work far more.

function elapsed(run: () => void): number {
  const start = process.hrtime.bigint();
  run();
  return Number(process.hrtime.bigint() - start);
}

/**
 * The best of a few measures of time(big) / (factor × time(small)). Each
 * measure repeats its runs until the small side lasts some twenty milliseconds, so
 * that a fast reader is not lost in the timer's noise.
 */
export function costGrowth<T>(
  run: (input: T) => unknown,
  make: (size: number) => T,
  size: number,
  factor = 8,
): number {
  const small = make(size);
  const big = make(size * factor);
  run(small);
  run(big);
  let repeats = 1;
  while (
    repeats < 1 << 16 &&
    elapsed(() => {
      for (let i = 0; i < repeats * factor; i++) run(small);
    }) < 2e7
  )
    repeats *= 2;
  let best = Infinity;
  for (let attempt = 0; attempt < 3 && best >= 1.5; attempt++) {
    const s = elapsed(() => {
      for (let i = 0; i < repeats * factor; i++) run(small);
    });
    const b = elapsed(() => {
      for (let i = 0; i < repeats; i++) run(big);
    });
    best = Math.min(best, b / Math.max(s, 1));
  }
  return best;
}
