/**
 * The page probes (`POST /sonde`): one journal line per probe, built only
 * from a closed vocabulary, at most 60 a minute. A message text is never written.
 */

export const PROBE_MAX_BYTES = 2048;
export const PROBE_WINDOW_MS = 60_000;
export const PROBE_LINES_PER_WINDOW = 60;

const KINDS = new Set(['erreur', 'refus', 'lent', 'reseau']);

const intIn = (value: unknown, min: number, max: number): value is number =>
  typeof value === 'number' && Number.isInteger(value) && value >= min && value <= max;

/** The line for a probe body, or null when its kind is out of form. */
export function probeLine(body: unknown): string | null {
  if (typeof body !== 'object' || body === null) return null;
  const p = body as Record<string, unknown>;
  if (typeof p['kind'] !== 'string' || !KINDS.has(p['kind'])) return null;
  const parts = ['[sonde web]', p['kind']];
  const name = p['name'];
  if (typeof name === 'string' && /^[A-Za-z]{1,40}$/.test(name)) parts.push(name);
  const route = p['route'];
  if (typeof route === 'string' && /^[a-z0-9-]{1,40}$/.test(route)) parts.push(route);
  if (intIn(p['status'], 100, 599)) parts.push(`→ ${p['status']}`);
  if (intIn(p['ms'], 0, 600_000)) parts.push(`${p['ms']} ms`);
  const where = p['where'];
  if (typeof where === 'string' && /^[a-z0-9._-]{1,40}\.js:\d{1,6}$/.test(where)) parts.push(where);
  if (p['arrierePlan'] === true) parts.push('— fenêtre en arrière-plan');
  return parts.join(' ');
}

/** At most so many lines per window; the window restarts at the first probe after it ends. */
export function probeWindow(
  now: () => number = Date.now,
  limit = PROBE_LINES_PER_WINDOW,
  windowMs = PROBE_WINDOW_MS,
): () => boolean {
  let start = -Infinity;
  let count = 0;
  return () => {
    const t = now();
    if (t - start >= windowMs) {
      start = t;
      count = 0;
    }
    if (count >= limit) return false;
    count++;
    return true;
  };
}
