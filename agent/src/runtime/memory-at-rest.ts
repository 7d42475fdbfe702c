import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';

/**
 * Gives back the memory a burst of work (a first synchronisation, the search
 * index's backlog) leaves behind. The runtime keeps the heap it grew to until
 * a full collection, and an agent that then sits idle may wait a long time for
 * one: a few seconds after the last burst ends, it is asked for.
 */
export const QUIET_DELAY_MS = 5_000;

let timer: NodeJS.Timeout | null = null;
let collect: (() => void) | null | undefined;

/** Asks for a full collection once no other burst has ended for `delayMs`. */
export function releaseWhenQuiet(delayMs = QUIET_DELAY_MS): void {
  if (timer) clearTimeout(timer);
  timer = setTimeout(() => {
    timer = null;
    fullCollection()?.();
  }, delayMs);
  timer.unref();
}

/**
 * A request came in: a collection waiting for the quiet waits again from
 * now. A full collection of a large heap holds the thread for a tenth of a
 * second or more, and a request that met it would answer that much later.
 */
export function postponeCollection(): void {
  timer?.refresh();
}

/** The runtime's full collection, reached without starting the agent with a special flag. */
function fullCollection(): (() => void) | null {
  if (collect === undefined) {
    try {
      setFlagsFromString('--expose-gc');
      collect = runInNewContext('gc') as () => void;
    } catch {
      collect = null;
    } finally {
      setFlagsFromString('--no-expose-gc');
    }
  }
  return collect;
}
