/**
 * The page's session with its agent. The workstation opens the page with a
 * one-time entry ticket in the address's fragment (never sent to a server
 * nor kept in the history); the page trades it once for a session, which
 * every later call carries in its own header, since the cookie does not reach
 * a frame inside the workstation. A browser signed in with its identity
 * needs none of this: its cookie is enough.
 */

export const SESSION_HEADER = 'x-pravelon-session';
const STORAGE_KEY = 'pravelon.session';
const ENTRY = /^#entree=([A-Za-z0-9_-]{1,128})$/;

let session: string | null = null;

function stored(): string | null {
  try {
    return sessionStorage.getItem(STORAGE_KEY);
  } catch {
    return null;
  }
}

/** The headers every call of the page adds: the session, when there is one. */
export function sessionHeaders(): Record<string, string> {
  session ??= stored();
  return session ? { [SESSION_HEADER]: session } : {};
}

/** Trades the address's entry ticket, if any, for a session; a refused ticket leaves none. */
export async function enterFromAddress(): Promise<void> {
  const match = ENTRY.exec(location.hash);
  if (!match) return;
  history.replaceState(history.state, '', `${location.pathname}${location.search}`);
  try {
    const answer = await fetch('/auth/entree', {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ ticket: match[1] }),
    });
    const body = (await answer.json().catch(() => null)) as { session?: unknown } | null;
    if (!answer.ok || typeof body?.session !== 'string') return;
    session = body.session;
    try {
      sessionStorage.setItem(STORAGE_KEY, session);
    } catch {
      // Kept in memory only: a reload asks the workstation again.
    }
  } catch {
    // No session: the page says how to open it.
  }
}
