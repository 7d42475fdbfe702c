// A clock for tests, moved by hand: the wall clock and the running time the
// timers count go together (`advance`) or apart (`jump`: the clock is
// changed, or the machine slept, and the timers did not see it).

import type { Clock } from './wall-timer.ts';

export interface ManualClock extends Clock {
  /** Lets this much time run: the wall clock moves, and the timers due meanwhile fire. */
  advance(ms: number): Promise<void>;
  /** Moves the wall clock alone (either way); no timer fires. */
  jump(ms: number): void;
  /** The running time left before each armed timer fires. */
  pending(): number[];
}

/** Lets the promise chains the fired timers started settle. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 20; i++) await new Promise((r) => setImmediate(r));
}

export function manualClock(start = Date.UTC(2026, 11, 14, 9)): ManualClock {
  let wall = start;
  let running = 0;
  const timers: { at: number; fn: () => void; id: number }[] = [];
  let next = 1;
  return {
    now: () => wall,
    setTimeout: (fn, ms) => {
      const id = next++;
      timers.push({ at: running + Math.max(0, ms), fn, id });
      return id;
    },
    clearTimeout: (id) => {
      const at = timers.findIndex((t) => t.id === id);
      if (at >= 0) timers.splice(at, 1);
    },
    async advance(ms) {
      const end = running + ms;
      // Timer by timer, in their order, each at its own moment: a timer set
      // by one that fired counts from then.
      for (;;) {
        const due = timers.filter((t) => t.at <= end).sort((a, b) => a.at - b.at || a.id - b.id)[0];
        if (!due) break;
        timers.splice(timers.indexOf(due), 1);
        wall += due.at - running;
        running = due.at;
        due.fn();
        await settle();
      }
      wall += end - running;
      running = end;
      await settle();
    },
    jump(ms) {
      wall += ms;
    },
    pending: () => timers.map((t) => t.at - running).sort((a, b) => a - b),
  };
}
