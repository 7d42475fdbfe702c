/** Callers during a run share it; the next call after it ends starts a new one. */
export function singleFlight<T>(run: () => Promise<T>): () => Promise<T> {
  let running: Promise<T> | null = null;
  return () =>
    (running ??= (async () => {
      try {
        return await run();
      } finally {
        running = null;
      }
    })());
}
