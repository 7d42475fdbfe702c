/**
 * Repeats a campaign's passes at a fixed interval. One pass at a time: a tick
 * during a pass does nothing, and "now" joins the pass that runs. The timer
 * never keeps the agent alive.
 */

export const MIN_INTERVAL_MINUTES = 5;

export interface PassTimer<R> {
  /** The running pass, or a new one. */
  runNow(): Promise<R>;
  isCycling(): boolean;
  /** Stops the ticks and waits for the running pass. */
  stop(): Promise<void>;
}

export function createPassTimer<R>(options: {
  intervalMs: number;
  cycle: () => Promise<R>;
  onError?: (error: unknown) => void;
}): PassTimer<R> {
  const { intervalMs, cycle } = options;
  if (!Number.isFinite(intervalMs) || intervalMs < MIN_INTERVAL_MINUTES * 60_000)
    throw new RangeError(
      `Intervalle LOMERAND trop court : au moins ${MIN_INTERVAL_MINUTES} minutes entre deux cycles.`,
    );
  let running: Promise<R> | null = null;
  let stopped = false;
  const start = (): Promise<R> => {
    running ??= cycle().finally(() => {
      running = null;
    });
    return running;
  };
  const ticks = setInterval(() => {
    if (running || stopped) return;
    start().catch((error: unknown) => options.onError?.(error));
  }, intervalMs);
  ticks.unref();
  return {
    runNow: start,
    isCycling: () => running !== null,
    async stop() {
      stopped = true;
      clearInterval(ticks);
      await running?.catch(() => undefined);
    },
  };
}
