import { moveBodiesOutOfRows } from '../cache/body-store.ts';
import type { OfflineCache } from '../cache/offline-cache.ts';
import { SearchTextCache } from '../messages/search-text.ts';
import { backgroundPause } from '../search/foreground.ts';

/** What an account's work at rest needs of its session. */
export interface RestContext {
  cache: OfflineCache;
  log(line: string): void;
  closed(): boolean;
  /** Settles once a first synchronisation under way (if any) is over. */
  afterFirstSync(): Promise<unknown>;
  /** Told the move of the bodies, which a closing waits for. */
  moving(done: Promise<void>): void;
}

/**
 * The start's work at rest, once a first synchronisation (if any) is over:
 * the folded texts the word searches read, so that the first search of a
 * session after a relaunch finds them ready, then the bodies an earlier
 * build kept in the rows moved out of them, stepping aside for the user's
 * searches (a stop goes on from where it was at the next start). Both let
 * calls through between short slices.
 */
export function scheduleWorkAtRest(delayMs: number, context: RestContext): NodeJS.Timeout {
  const timer = setTimeout(() => {
    context
      .afterFirstSync()
      .catch(() => undefined)
      .then(async () => {
        if (context.closed()) return;
        // A failure is met again, and told, by the search that needs the texts.
        await SearchTextCache.of(context.cache.db)
          .entries()
          .catch(() => undefined);
        if (context.closed()) return;
        const started = performance.now();
        // The end waits for the move (it writes), not for the texts (read only).
        const moving = moveBodiesOutOfRows(context.cache.db, backgroundPause, context.closed);
        context.moving(
          moving.then(
            () => undefined,
            () => undefined,
          ),
        );
        const moved = await moving;
        if (moved > 0)
          context.log(
            `[magasin] ${moved} corps rangés à part de leur message en ${Math.round(performance.now() - started)} ms`,
          );
      })
      .catch((error: unknown) =>
        context.log(
          `[magasin] corps à ranger : ${(error as Error).name}, repris au prochain démarrage`,
        ),
      );
  }, delayMs);
  timer.unref();
  return timer;
}
