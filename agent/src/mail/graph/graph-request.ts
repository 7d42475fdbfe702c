// The request layer of Microsoft Graph: one gate per account, a bearer token
// from the token cache on every attempt, one silent renewal after a 401, and
// the waits that throttling answers ask for (never above a minute).
import type { IncomingHttpHeaders } from 'node:http';
import { request } from 'node:https';
import { RequestGate } from '../ews/ews-soap.ts';
import { GraphApiError, GraphForeignLinkError } from './graph-errors.ts';

/** The production endpoint; tests give theirs through the agent's options. */
export const GRAPH_BASE_URL = 'https://graph.microsoft.com/v1.0';
/** The hosts whose upload sessions Graph hands out for attachments. */
export const GRAPH_UPLOAD_HOSTS: readonly string[] = [
  'outlook.office.com',
  'outlook.office365.com',
];
export const GRAPH_GATE_SIZE = 4;
export const MAX_RETRIES = 3;
export const MAX_WAIT_MS = 60_000;
const REQUEST_TIMEOUT_MS = 120_000;

export interface GraphAnswer {
  status: number;
  headers: IncomingHttpHeaders;
  body: Buffer;
}

export interface GraphCall {
  method?: string;
  /** Sent as JSON. */
  json?: unknown;
  /** Sent as it is, with its own content type. */
  text?: string;
  contentType?: string;
  headers?: Record<string, string>;
}

export interface GraphRequesterOptions {
  baseUrl?: string;
  /** The address of a shared mailbox: its root replaces "/me". */
  sharedMailbox?: string;
  /** A current access token of audience "graph". */
  token: () => Promise<string>;
  /** The token was refused: the next one is a renewed one. */
  expireToken: () => void;
  gate: RequestGate;
  sleep?: (ms: number) => Promise<void>;
  now?: () => number;
  uploadHosts?: readonly string[];
}

const gates = new Map<string, RequestGate>();

/** The gate that every Graph client of the account shares: adapter, sender and extras. */
export function graphGate(accountId: string): RequestGate {
  let gate = gates.get(accountId);
  if (!gate) {
    gate = new RequestGate(GRAPH_GATE_SIZE);
    gates.set(accountId, gate);
  }
  return gate;
}

/** Whether a status may be asked again after a wait, for this method. */
export function isRetryable(status: number, method: string): boolean {
  if (status === 429) return true;
  return (status === 503 || status === 504) && (method === 'GET' || method === 'PATCH');
}

/** The wait a Retry-After header asks for (seconds or an HTTP date), else the back-off. */
export function retryWait(
  header: string | string[] | undefined,
  attempt: number,
  now: number = Date.now(),
): number {
  const value = Array.isArray(header) ? header[0] : header;
  if (value !== undefined && value.trim() !== '') {
    const text = value.trim();
    if (/^\d+$/.test(text)) return Number(text) * 1000;
    const at = Date.parse(text);
    if (!Number.isNaN(at)) return Math.max(0, at - now);
  }
  return 1000 * 2 ** attempt;
}

/** The Graph error of an answer: its code and message when the body has them. */
export function graphError(status: number, body: unknown): GraphApiError {
  const error = (body as { error?: { code?: unknown; message?: unknown } } | null)?.error;
  const code = typeof error?.code === 'string' ? error.code : undefined;
  const message = typeof error?.message === 'string' && error.message ? error.message : undefined;
  return new GraphApiError(status, message, code);
}

export function parseJson(body: Buffer): unknown {
  if (!body.length) return undefined;
  try {
    return JSON.parse(body.toString('utf8'));
  } catch {
    return undefined;
  }
}

const ok = (status: number) => status >= 200 && status < 300;

/** A kept-alive connection the server closed just as it was reused: nothing reached the server. */
class StaleConnectionError extends Error {}

/** One exchange; a request that met a stale kept-alive connection goes again on a new one. */
async function httpsExchange(
  url: URL,
  method: string,
  headers: Record<string, string>,
  body: Buffer | null,
): Promise<GraphAnswer> {
  try {
    return await httpsExchangeOnce(url, method, headers, body);
  } catch (error) {
    if (!(error instanceof StaleConnectionError)) throw error;
    return httpsExchangeOnce(url, method, headers, body);
  }
}

function httpsExchangeOnce(
  url: URL,
  method: string,
  headers: Record<string, string>,
  body: Buffer | null,
): Promise<GraphAnswer> {
  return new Promise((resolve, reject) => {
    const req = request(
      url,
      {
        method,
        headers: { ...headers, ...(body ? { 'content-length': String(body.length) } : {}) },
        timeout: REQUEST_TIMEOUT_MS,
      },
      (res) => {
        const chunks: Buffer[] = [];
        res.on('data', (c: Buffer) => chunks.push(c));
        res.on('end', () =>
          resolve({
            status: res.statusCode ?? 0,
            headers: res.headers,
            body: Buffer.concat(chunks),
          }),
        );
        res.on('error', reject);
      },
    );
    req.on('timeout', () => req.destroy(new Error('Microsoft Graph ne répond pas.')));
    req.on('error', (error: NodeJS.ErrnoException) => {
      const stale = req.reusedSocket && (error.code === 'ECONNRESET' || error.code === 'EPIPE');
      reject(stale ? new StaleConnectionError(error.message) : error);
    });
    req.end(body ?? undefined);
  });
}

export class GraphRequester {
  readonly base: URL;
  /** "/me", or "/users/<address>" for a shared mailbox. */
  readonly root: string;
  readonly uploadHosts: readonly string[];
  readonly gate: RequestGate;
  readonly #options: GraphRequesterOptions;
  readonly #sleep: (ms: number) => Promise<void>;
  readonly #now: () => number;

  constructor(options: GraphRequesterOptions) {
    this.#options = options;
    this.base = new URL((options.baseUrl ?? GRAPH_BASE_URL).replace(/\/+$/, ''));
    this.root = options.sharedMailbox
      ? `/users/${encodeURIComponent(options.sharedMailbox)}`
      : '/me';
    this.uploadHosts = options.uploadHosts ?? GRAPH_UPLOAD_HOSTS;
    this.gate = options.gate;
    this.#sleep = options.sleep ?? ((ms) => new Promise((r) => setTimeout(r, ms)));
    this.#now = options.now ?? Date.now;
  }

  /** Waits as the retries do (tests shorten it). */
  wait(ms: number): Promise<void> {
    return this.#sleep(ms);
  }

  now(): number {
    return this.#now();
  }

  /** Whether an absolute address stays within the Graph endpoint (origin and version path). */
  isGraphLink(link: string): boolean {
    let url: URL;
    try {
      url = new URL(link);
    } catch {
      return false;
    }
    const basePath = this.base.pathname.replace(/\/+$/, '');
    return (
      url.origin === this.base.origin &&
      !url.username &&
      !url.password &&
      (url.pathname === basePath || url.pathname.startsWith(`${basePath}/`))
    );
  }

  /** A path under the endpoint ("/me/...") or a link Graph gave, checked before any token goes out. */
  resolve(path: string, prefix = '[Graph]'): URL {
    if (path.startsWith('/')) return new URL(this.base.href + path);
    if (!this.isGraphLink(path)) throw new GraphForeignLinkError(prefix);
    return new URL(path);
  }

  /** The version-relative form of a path, as batch entries name them. */
  relative(path: string): string {
    if (path.startsWith('/')) return path;
    const url = this.resolve(path);
    return url.pathname.slice(this.base.pathname.replace(/\/+$/, '').length) + url.search;
  }

  /** One request with its renewals and retries; the last answer, whatever its status. */
  async exchange(path: string, call: GraphCall = {}, prefix?: string): Promise<GraphAnswer> {
    const url = this.resolve(path, prefix);
    const method = call.method ?? 'GET';
    let body: Buffer | null = null;
    const headers: Record<string, string> = { accept: 'application/json', ...call.headers };
    if (call.json !== undefined) {
      body = Buffer.from(JSON.stringify(call.json), 'utf8');
      headers['content-type'] = 'application/json';
    } else if (call.text !== undefined) {
      body = Buffer.from(call.text, 'utf8');
      headers['content-type'] = call.contentType ?? 'text/plain';
    }
    let renewed = false;
    for (let attempt = 0; ;) {
      const answer = await this.gate.run(async () => {
        const token = await this.#options.token();
        return httpsExchange(url, method, { ...headers, authorization: `Bearer ${token}` }, body);
      });
      if (answer.status === 401 && !renewed) {
        renewed = true;
        this.#options.expireToken();
        continue;
      }
      if (!isRetryable(answer.status, method) || attempt >= MAX_RETRIES) return answer;
      const wait = retryWait(answer.headers['retry-after'], attempt, this.#now());
      if (wait > MAX_WAIT_MS) return answer;
      attempt++;
      await this.#sleep(wait);
    }
  }

  /** The parsed JSON of a successful answer (undefined for 204); a GraphApiError otherwise. */
  async json<T = unknown>(path: string, call: GraphCall = {}, prefix?: string): Promise<T> {
    const answer = await this.exchange(path, call, prefix);
    const parsed = parseJson(answer.body);
    if (!ok(answer.status)) throw graphError(answer.status, parsed);
    return parsed as T;
  }

  /** The bytes of a successful answer, kept as bytes. */
  async bytes(path: string): Promise<Buffer> {
    const answer = await this.exchange(path, { headers: { accept: '*/*' } });
    if (!ok(answer.status)) throw graphError(answer.status, parseJson(answer.body));
    return answer.body;
  }

  /** One chunk to a pre-authorised upload address: through the gate, without the bearer token. */
  async uploadChunk(url: URL, chunk: Buffer, range: string): Promise<GraphAnswer> {
    return this.gate.run(() =>
      httpsExchange(
        url,
        'PUT',
        { 'content-type': 'application/octet-stream', 'content-range': range },
        chunk,
      ),
    );
  }
}

export { RequestGate };
