/**
 * The page's only way to the agent: same-origin calls under /api/ with the
 * page's session, never an Authorization header (the front adds the
 * administration token for a live session), refusals
 * turned into translated explanations, and probes of slow or failed calls.
 */

import { t } from './i18n.ts';
import { sessionHeaders } from './page-session.ts';

export const SLOW_CALL_MS = 3000;

export interface ApiOptions {
  readonly method?: string;
  readonly body?: unknown;
}

export interface Probe {
  readonly kind: 'reseau' | 'refus' | 'lent' | 'erreur';
  readonly [member: string]: unknown;
}

/** A failed call: the message is the explanation shown to the user. */
export class ApiError extends Error {
  readonly code: string;
  readonly network: boolean;
  override readonly cause?: string;
  readonly detail?: string;
  constructor(
    message: string,
    code: string,
    extra: { network?: boolean; cause?: string; detail?: string } = {},
  ) {
    super(message);
    this.name = 'ApiError';
    this.code = code;
    this.network = extra.network ?? false;
    if (extra.cause !== undefined) this.cause = extra.cause;
    if (extra.detail !== undefined) this.detail = extra.detail;
  }
}

/** Probes go to the front; a probe that fails does nothing. */
export function sendProbe(probe: Probe): void {
  try {
    void fetch('/sonde', {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify(probe),
      keepalive: true,
    }).catch(() => {});
  } catch {
    // Never let a probe fail the page.
  }
}

/** The route name of a path: up to its first "?" or "/". */
export function routeOf(path: string): string {
  return path.split(/[?/]/, 1)[0] ?? path;
}

function networkError(): ApiError {
  return new ApiError(t('common.networkError'), 'reseau', { network: true });
}

/** The code to explain for a refusal, from the answer's own code when the pack knows it. */
export function refusalCode(status: number, body: unknown): string {
  const record = body !== null && typeof body === 'object' ? (body as Record<string, unknown>) : {};
  const code = record['code'];
  if (
    typeof code === 'string' &&
    /^[a-z-]{1,40}$/.test(code) &&
    t(`errors.${code}`) !== `errors.${code}`
  )
    return code;
  if (status === 504) return 'delai';
  if (status === 401) return 'session-expiree';
  if (status === 403) return 'acces-refuse';
  return 'inconnu';
}

function inBackground(): boolean {
  return typeof document !== 'undefined' && (document.hidden || !document.hasFocus());
}

export async function api<T = unknown>(path: string, options: ApiOptions = {}): Promise<T> {
  const route = routeOf(path);
  const started = performance.now();
  const init: RequestInit = {
    method: options.method ?? 'GET',
    headers: { 'content-type': 'application/json', ...sessionHeaders() },
  };
  if (options.body !== undefined) init.body = JSON.stringify(options.body);
  let answer: Response;
  try {
    answer = await fetch(`/api/${path}`, init);
  } catch {
    sendProbe({ kind: 'reseau', route, ms: Math.round(performance.now() - started) });
    throw networkError();
  }
  const ms = Math.round(performance.now() - started);
  if (!answer.ok) sendProbe({ kind: 'refus', route, status: answer.status, ms });
  else if (ms >= SLOW_CALL_MS)
    sendProbe({ kind: 'lent', route, ms, ...(inBackground() ? { arrierePlan: true } : {}) });
  let body: unknown = null;
  let readable = true;
  try {
    body = await answer.json();
  } catch {
    readable = false;
    body = null;
  }
  if (!answer.ok) {
    const code = refusalCode(answer.status, body);
    const record =
      body !== null && typeof body === 'object' ? (body as Record<string, unknown>) : {};
    throw new ApiError(t(`errors.${code}`), code, {
      ...(typeof record['cause'] === 'string' ? { cause: record['cause'] } : {}),
      ...(typeof record['detail'] === 'string' ? { detail: record['detail'] } : {}),
    });
  }
  if (body === null) {
    const json = (answer.headers.get('content-type') ?? '').includes('application/json');
    if (json && readable) throw new ApiError(t('common.notFound'), 'introuvable');
    throw networkError();
  }
  return body as T;
}

/**
 * Asks again while the front's relay gives up waiting ("delai"): the agent goes on
 * building the answer after the relay's timeout and keeps it, so a later ask is served
 * at once. Any other failure, or the last timeout, is the caller's.
 */
export async function askAgainOnDelay<T>(ask: () => Promise<T>, tries = 5): Promise<T> {
  for (let attempt = 1; ; attempt++) {
    try {
      return await ask();
    } catch (error) {
      if (!(error instanceof ApiError) || error.code !== 'delai' || attempt >= tries) throw error;
    }
  }
}
