// Waits for a moment of the wall clock. The page's timers count running
// time: they neither follow a change of the clock nor count the time the
// machine slept, so a wait for a far moment is cut into waits of half a
// minute at most, each ending with a look at the clock.

export interface Clock {
  /** The wall clock, in milliseconds since the epoch. */
  now(): number;
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export const systemClock: Clock = {
  now: () => Date.now(),
  setTimeout: (fn, ms) => setTimeout(fn, ms),
  clearTimeout: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
};

/**
 * The longest single wait: after a clock moved forward or a resume, what is
 * due is seen within this, which leaves the rest of a minute for a send to
 * reach its server; at rest, the timer wakes no more often.
 */
export const WALL_LOOK_MS = 30_000;

/**
 * One wait for the earliest moment it is handed, none when there is none:
 * `run` is called once the wall clock reaches it, or when a look finds the
 * clock set back (the owner then judges its times again). The looks in
 * between only read the clock.
 */
export function createDueTimer(clock: Clock, run: () => void) {
  let handle: unknown = null;
  const stop = (): void => {
    if (handle !== null) clock.clearTimeout(handle);
    handle = null;
  };
  const wait = (at: number, looked: number): void => {
    handle = clock.setTimeout(
      () => {
        handle = null;
        const now = clock.now();
        if (now < at && now >= looked) return wait(at, now);
        run();
      },
      Math.min(Math.max(at - looked, 0), WALL_LOOK_MS),
    );
  };
  return {
    arm(dueTimes: readonly number[]): void {
      stop();
      const times = dueTimes.filter(Number.isFinite);
      if (!times.length) return;
      wait(Math.min(...times), clock.now());
    },
    stop,
  };
}
