// The one requester for remote addresses the user configures (calendars,
// address books, published calendars, feeds): https only, no credentials in
// the address, redirects handed back to the caller and never followed, no
// cookies, bounded bodies and bounded time.
import { request as httpsRequest } from 'node:https';
import { request as httpRequest, type IncomingHttpHeaders } from 'node:http';

export const MAX_BODY_BYTES = 8 * 1024 * 1024;
export const REQUEST_TIMEOUT_MS = 20_000;

export interface StrictRequest {
  method: string;
  url: string;
  headers?: Record<string, string>;
  body?: string | Buffer;
  /** Whole exchange, answer body included; 20 s by default. */
  timeoutMs?: number;
  /** false: the body is drained and dropped (writes whose answer says nothing). */
  readBody?: boolean;
  /** Reads at most this many bytes and keeps them (error bodies); over it is not a failure. */
  peekBytes?: number;
  maxBytes?: number;
  /** Also plain http to 127.0.0.1, localhost or [::1] (a test or local identity service). */
  allowLoopbackHttp?: boolean;
}

export interface StrictResponse {
  status: number;
  headers: IncomingHttpHeaders;
  /** null when the body was not read. */
  body: Buffer | null;
  /** The location header of a redirect, as given. */
  location: string | null;
}

/** The body is over the limit: by its announced length (given) or while reading. */
export class ResponseTooLargeError extends Error {
  override name = 'ResponseTooLargeError';
  readonly announced: number | null;
  constructor(announced: number | null) {
    super(
      announced === null ? 'Réponse trop volumineuse.' : `Réponse trop volumineuse (${announced}).`,
    );
    this.announced = announced;
  }
}

export class RequestTimeoutError extends Error {
  override name = 'RequestTimeoutError';
  constructor(ms: number) {
    super(`Pas de réponse complète en ${Math.round(ms / 1000)} s.`);
  }
}

export type AddressCheck =
  { ok: true; url: URL; origin: string } | { ok: false; reason: 'not-https' | 'credentials' };

/**
 * "https://", a host and an optional path, with no user part. The origin is
 * the lower-cased host (and a port other than 443) after "https://".
 */
export function checkHttpsAddress(text: string): AddressCheck {
  const trimmed = text.trim();
  if (!/^https:\/\/[^\s/?#]+/i.test(trimmed)) return { ok: false, reason: 'not-https' };
  let url: URL;
  try {
    url = new URL(trimmed);
  } catch {
    return { ok: false, reason: 'not-https' };
  }
  if (url.protocol !== 'https:' || url.hostname === '') return { ok: false, reason: 'not-https' };
  if (url.username !== '' || url.password !== '' || /^https:\/\/[^/]*@/i.test(trimmed)) {
    return { ok: false, reason: 'credentials' };
  }
  return { ok: true, url, origin: url.origin.toLowerCase() };
}

/**
 * One exchange. Redirects come back as their status and location; the caller
 * decides. Throws ResponseTooLargeError, RequestTimeoutError, or the network
 * error; an address that is not plain https throws before any connection.
 */
export function strictHttpsRequest(req: StrictRequest): Promise<StrictResponse> {
  const loopback = req.allowLoopbackHttp ? loopbackHttpAddress(req.url) : null;
  const check = loopback ? { ok: true as const, url: loopback } : checkHttpsAddress(req.url);
  if (!check.ok) {
    return Promise.reject(new TypeError('Adresse refusée : https:// sans identifiants requis.'));
  }
  const request = loopback ? httpRequest : httpsRequest;
  const maxBytes = req.maxBytes ?? MAX_BODY_BYTES;
  const timeoutMs = req.timeoutMs ?? REQUEST_TIMEOUT_MS;
  const body =
    req.body === undefined
      ? undefined
      : Buffer.isBuffer(req.body)
        ? req.body
        : Buffer.from(req.body);
  const headers: Record<string, string> = { ...req.headers };
  if (body) headers['content-length'] = String(body.length);
  return new Promise((resolve, reject) => {
    let settled = false;
    const finish = (error: Error | null, value?: StrictResponse) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      if (error) {
        outgoing.destroy();
        reject(error);
      } else resolve(value!);
    };
    const timer = setTimeout(() => finish(new RequestTimeoutError(timeoutMs)), timeoutMs);
    const outgoing = request(
      check.url,
      { method: req.method, headers, agent: false },
      (incoming) => {
        const status = incoming.statusCode ?? 0;
        const location =
          typeof incoming.headers.location === 'string' ? incoming.headers.location : null;
        const answer = (data: Buffer | null) =>
          finish(null, { status, headers: incoming.headers, body: data, location });
        if (req.readBody === false && req.peekBytes === undefined) {
          incoming.resume();
          incoming.on('end', () => answer(null));
          incoming.on('error', (e) => finish(e));
          return;
        }
        const limit = req.peekBytes ?? maxBytes;
        const announced = Number(incoming.headers['content-length']);
        if (req.peekBytes === undefined && Number.isFinite(announced) && announced > maxBytes) {
          finish(new ResponseTooLargeError(announced));
          return;
        }
        const chunks: Buffer[] = [];
        let size = 0;
        incoming.on('data', (chunk: Buffer) => {
          if (settled) return;
          size += chunk.length;
          if (size > limit) {
            if (req.peekBytes !== undefined) {
              chunks.push(chunk.subarray(0, chunk.length - (size - limit)));
              answer(Buffer.concat(chunks));
              outgoing.destroy();
            } else finish(new ResponseTooLargeError(null));
            return;
          }
          chunks.push(chunk);
        });
        incoming.on('end', () => answer(Buffer.concat(chunks)));
        incoming.on('error', (e) => finish(e));
      },
    );
    outgoing.on('error', (e) => finish(e));
    outgoing.end(body);
  });
}

const LOOPBACK_HOSTS = new Set(['127.0.0.1', 'localhost', '[::1]']);

/** Whether a host is one of the loopback names plain http is allowed for. */
export function isLoopbackHost(hostname: string): boolean {
  return LOOPBACK_HOSTS.has(hostname.toLowerCase());
}

/** A plain-http address on a loopback host without credentials, else null. */
export function loopbackHttpAddress(text: string): URL | null {
  let url: URL;
  try {
    url = new URL(text.trim());
  } catch {
    return null;
  }
  if (url.protocol !== 'http:' || url.username !== '' || url.password !== '') return null;
  return isLoopbackHost(url.hostname) ? url : null;
}
