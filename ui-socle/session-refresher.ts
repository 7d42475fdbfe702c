// Keeps a signed-in session fresh: answers the stored session while it has
// time left, otherwise renews it once, however many callers ask at once.

export interface ExpiringSession {
  /** When it expires, in ms since the epoch. */
  expiresAt: number;
}

export interface SessionRefresherOptions<C, S extends ExpiringSession> {
  load: () => S | null | undefined | Promise<S | null | undefined>;
  refresh: (config: C, session: S) => Promise<S>;
  save: (session: S) => void | Promise<void>;
  /** Renew when less than this is left (default 60,000 ms). */
  marginMs?: number;
  now?: () => number;
}

export function createSessionRefresher<C, S extends ExpiringSession>(
  options: SessionRefresherOptions<C, S>,
): (config: C, presented?: S | null) => Promise<S> {
  const margin = options.marginMs ?? 60_000;
  const now = options.now ?? Date.now;
  let inFlight: Promise<S> | null = null;
  return async (config, presented) => {
    const session = (await options.load()) ?? presented ?? null;
    if (!session) throw new Error('Aucune session à renouveler.');
    if (session.expiresAt - now() > margin) return session;
    if (!inFlight) {
      inFlight = (async () => {
        try {
          const fresh = await options.refresh(config, session);
          await options.save(fresh);
          return fresh;
        } finally {
          inFlight = null;
        }
      })();
    }
    return inFlight;
  };
}
