// What follows the local day (relative dates, "today" headings) wakes when
// the day turns, not on a tick.

export interface DayTimers {
  now(): Date;
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

/**
 * A timer does not count the time the machine slept, nor a change of clock
 * or time zone: the day is looked at again at least each hour.
 */
export const DAY_LOOK_MS = 60 * 60_000;

/** Calls `onNewDay` soon after each local midnight; answers the stop function. */
export function watchLocalDay(timers: DayTimers, onNewDay: () => void): () => void {
  let handle: unknown = null;
  let day = dayOf(timers.now());
  const arm = (): void => {
    const now = timers.now();
    const midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1).getTime();
    // A second past midnight, so the new day has surely begun.
    const wait = Math.min(midnight - now.getTime() + 1_000, DAY_LOOK_MS);
    handle = timers.setTimeout(() => {
      const today = dayOf(timers.now());
      if (today !== day) {
        day = today;
        onNewDay();
      }
      arm();
    }, wait);
  };
  arm();
  return () => timers.clearTimeout(handle);
}

const dayOf = (d: Date): string => `${d.getFullYear()}-${d.getMonth()}-${d.getDate()}`;

/** The page's own clock and timers. */
export const pageDayTimers = (win: Window): DayTimers => ({
  now: () => new Date(),
  setTimeout: (fn, ms) => win.setTimeout(fn, ms),
  clearTimeout: (handle) => win.clearTimeout(handle as number),
});
