// How a reader's cost grows with its input, as a ratio of two timings taken in
// one run (never an absolute time): `factor` runs on the small input against
// one run on the input `factor` times larger. Linear work gives about 1,
// quadratic work about `factor`, exponential work far more.
//
// The machine itself is not linear: once the inputs outgrow the processor's
// caches and the collector's young space, each byte costs a few times more,
// once, between two sizes (reading split lines costs 13 ns a byte at 16 kB and
// 60 ns from 256 kB on). Work that grows faster than its input shows at every
// scale, so a growth seen at one scale is measured again one scale down and
// the smaller of the two is the answer.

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
  const growth = growthAt(run, make, size, factor);
  const below = Math.round(size / factor);
  if (growth < 1.5 || below < 1) return growth;
  return Math.min(growth, growthAt(run, make, below, factor));
}

function growthAt<T>(
  run: (input: T) => unknown,
  make: (size: number) => T,
  size: number,
  factor: number,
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
