// Runs a task at most once per interval: a request during a run or its pause
// gives exactly one more run after it.

export function throttledRunner(
  task: () => Promise<unknown>,
  intervalMs: number,
  timers: { setTimeout: typeof setTimeout } = globalThis,
): () => void {
  let busy = false;
  let again = false;
  const run = async (): Promise<void> => {
    busy = true;
    again = false;
    try {
      await task();
    } catch {
      // The next request runs it again.
    }
    timers.setTimeout(() => {
      busy = false;
      if (again) void run();
    }, intervalMs);
  };
  return () => {
    if (busy) again = true;
    else void run();
  };
}
