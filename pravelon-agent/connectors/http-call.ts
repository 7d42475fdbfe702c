/** One JSON request with a timer that stays armed until the body has been read. */

export const DEFAULT_FETCH_TIMEOUT_MS = 15_000;

export type CallStage = 'client' | 'hub' | 'reseau' | 'lecture';

export interface CallFailure {
  readonly stage: CallStage;
  /** Whether the answer's headers had arrived. */
  readonly during: 'request' | 'body';
  readonly ms: number;
  readonly error: unknown;
  readonly status?: number;
  readonly statusText?: string;
  readonly body?: string;
}

export type CallResult =
  | { readonly ok: true; readonly body: string; readonly ms: number }
  | ({ readonly ok: false } & CallFailure);

export async function timedCall(
  url: string,
  init: RequestInit,
  timeoutMs: number,
): Promise<CallResult> {
  const controller = new AbortController();
  let fired = false;
  const timer = setTimeout(() => {
    fired = true;
    controller.abort();
  }, timeoutMs);
  const started = performance.now();
  const ms = () => Math.round(performance.now() - started);
  try {
    let response: Response;
    try {
      response = await fetch(url, { ...init, signal: controller.signal, redirect: 'error' });
    } catch (error) {
      return { ok: false, stage: fired ? 'client' : 'reseau', during: 'request', ms: ms(), error };
    }
    let body: string;
    try {
      body = await response.text();
    } catch (error) {
      return { ok: false, stage: fired ? 'client' : 'lecture', during: 'body', ms: ms(), error };
    }
    if (!response.ok)
      return {
        ok: false,
        stage: 'hub',
        during: 'body',
        ms: ms(),
        error: undefined,
        status: response.status,
        statusText: response.statusText,
        body,
      };
    return { ok: true, body, ms: ms() };
  } finally {
    clearTimeout(timer);
  }
}

export const errorText = (error: unknown): string =>
  error instanceof Error
    ? error.cause instanceof Error
      ? `${error.message} (${error.cause.message})`
      : error.message
    : String(error);

/** A refusal body may quote mail: addresses and hosts masked, blanks collapsed, 160 characters at most. */
export function maskedExcerpt(body: string): string {
  const masked = body
    .replace(/[\p{L}\p{N}._%+-]+@[\p{L}\p{N}.-]+\.[\p{L}]{2,}/gu, '<adresse>')
    .replace(/([a-z][a-z0-9+.-]*:\/\/)[^/\s"'<>]+/gi, '$1<hôte>')
    .replace(/\s+/g, ' ')
    .trim();
  return masked.length > 160 ? `${masked.slice(0, 160)}…` : masked;
}

const LOOPBACK = new Set(['127.0.0.1', 'localhost', '[::1]']);

/**
 * A service base URL: https, or http on the loopback only, so that a bearer
 * key never travels in clear to another host.
 */
export function checkBaseUrl(name: string, value: string): URL {
  let url: URL;
  try {
    url = new URL(value);
  } catch {
    throw new Error(`${name} n'est pas une URL valide`);
  }
  if (url.protocol === 'https:') return url;
  if (url.protocol === 'http:' && LOOPBACK.has(url.hostname)) return url;
  throw new Error(`${name} doit être en https (http seulement pour 127.0.0.1, localhost ou [::1])`);
}
