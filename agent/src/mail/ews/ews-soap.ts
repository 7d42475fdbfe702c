// The SOAP side of Exchange Web Services: envelopes, authentication (Basic,
// then NTLM when the server asks for it), one request gate per account and
// the retries of busy answers.
import { Agent, request, type RequestOptions } from 'node:https';
import type { ConnectionOptions, TLSSocket } from 'node:tls';
import {
  childElements,
  descendants,
  firstDescendant,
  parseXml,
  textOf,
  type XmlElement,
} from '../../dav/xml.ts';
import { EwsApiError } from './ews-errors.ts';
import { authenticateMessage, negotiateMessage, NtlmProtocolError, splitNtlmUser } from './ntlm.ts';

export const NS_SOAP = 'http://schemas.xmlsoap.org/soap/envelope/';
export const NS_TYPES = 'http://schemas.microsoft.com/exchange/services/2006/types';
export const NS_MESSAGES = 'http://schemas.microsoft.com/exchange/services/2006/messages';
export const DEFAULT_SERVER_VERSION = 'Exchange2013_SP1';
export const GATE_SIZE = 4;
export const MAX_BUSY_RETRIES = 3;
export const MAX_BACKOFF_MS = 60_000;
export const NTLM_TIMEOUT_MS = 300_000;

const READ_OPERATIONS = new Set([
  'GetFolder',
  'FindFolder',
  'SyncFolderHierarchy',
  'SyncFolderItems',
  'FindItem',
  'GetItem',
  'GetAttachment',
  'GetUserOofSettings',
  'GetInboxRules',
  'GetMailTips',
  'ExportItems',
]);

/** At most `size` works in flight; the others wait in order. */
export class RequestGate {
  readonly #size: number;
  #running = 0;
  readonly #waiting: (() => void)[] = [];
  constructor(size = GATE_SIZE) {
    this.#size = size;
  }
  get running(): number {
    return this.#running;
  }
  async run<T>(work: () => Promise<T>): Promise<T> {
    if (this.#running >= this.#size) await new Promise<void>((r) => this.#waiting.push(r));
    else this.#running++;
    try {
      return await work();
    } finally {
      const next = this.#waiting.shift();
      if (next) next();
      else this.#running--;
    }
  }
}

const gates = new Map<string, RequestGate>();

/** The gate every EWS client of the account shares. */
export function accountGate(accountId: string): RequestGate {
  let gate = gates.get(accountId);
  if (!gate) {
    gate = new RequestGate();
    gates.set(accountId, gate);
  }
  return gate;
}

export interface HttpAnswer {
  status: number;
  headers: Record<string, string | string[] | undefined>;
  body: string;
}

export interface EwsSoapOptions {
  endpoint: URL;
  username: string;
  /** Read at each exchange from the secret store; never kept or logged. */
  password: () => string;
  tls: ConnectionOptions;
  gate: RequestGate;
  serverVersion?: string;
  /** An address to act as (ExchangeImpersonation). */
  impersonate?: string;
  sleep?: (ms: number) => Promise<void>;
}

export interface ResponseMessage {
  element: XmlElement;
  responseClass: string;
  code: string;
  text: string;
}

export function escapeXmlText(text: string): string {
  return text
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

/** The response messages of an answer, in order. */
export function responseMessages(root: XmlElement): ResponseMessage[] {
  const found: ResponseMessage[] = [];
  const pending = childElements(root).reverse();
  while (pending.length) {
    const c = pending.pop()!;
    if (c.local.endsWith('ResponseMessage') && c.attrs.ResponseClass !== undefined) {
      found.push({
        element: c,
        responseClass: c.attrs.ResponseClass,
        code: textOf(firstDescendant(c, 'ResponseCode')),
        text: textOf(firstDescendant(c, 'MessageText')),
      });
    } else pending.push(...childElements(c).reverse());
  }
  return found;
}

/**
 * The answer's response messages, failing on the first refused one unless its
 * code is tolerated (then it stands as null).
 */
export function checkedMessages(
  text: string,
  tolerate: readonly string[] = [],
): (ResponseMessage | null)[] {
  const root = parseXml(text);
  const messages = responseMessages(root);
  if (!messages.length)
    throw new Error(
      `[EwsExchangeMailboxClient] Réponse sans aucun "ResponseMessage" : ${text.slice(0, 200)}`,
    );
  return messages.map((m) => {
    if (m.responseClass === 'Success') return m;
    if (tolerate.includes(m.code)) return null;
    throw new EwsApiError(
      200,
      m.text || `Exchange Web Services a refusé l'opération (${m.code || 'sans code'}).`,
      m.code || undefined,
    );
  });
}

function backOff(root: XmlElement): number | null {
  for (const value of descendants(root, 'Value')) {
    if (value.attrs.Name === 'BackOffMilliseconds') {
      const ms = Number(textOf(value));
      if (Number.isFinite(ms) && ms >= 0) return ms;
    }
  }
  return null;
}

function faultOf(root: XmlElement): { message: string; code: string } | null {
  const fault = firstDescendant(root, 'Fault');
  if (!fault) return null;
  return {
    message: textOf(firstDescendant(fault, 'faultstring')),
    code:
      textOf(firstDescendant(fault, 'ResponseCode')) || textOf(firstDescendant(fault, 'ErrorCode')),
  };
}

function headerText(value: string | string[] | undefined): string {
  return Array.isArray(value) ? value.join(', ') : (value ?? '');
}

/** The NTLM-capable scheme a 401 offers: "NTLM" before "Negotiate". */
export function ntlmScheme(wwwAuthenticate: string | string[] | undefined): string | null {
  const offered = headerText(wwwAuthenticate)
    .split(',')
    .map((s) => s.trim().split(/\s+/)[0]!.toLowerCase());
  if (offered.includes('ntlm')) return 'NTLM';
  if (offered.includes('negotiate')) return 'Negotiate';
  return null;
}

function send(
  url: URL,
  options: RequestOptions,
  body: string | null,
  timeoutMs?: number,
): Promise<HttpAnswer & { certificate: Buffer | null }> {
  return new Promise((resolve, reject) => {
    const req = request(url, { ...options, method: 'POST' }, (res) => {
      const chunks: Buffer[] = [];
      const socket = res.socket as TLSSocket;
      const peer =
        typeof socket.getPeerCertificate === 'function' ? socket.getPeerCertificate(false) : null;
      const certificate = peer && peer.raw ? Buffer.from(peer.raw) : null;
      res.on('data', (c: Buffer) => chunks.push(c));
      res.on('end', () =>
        resolve({
          status: res.statusCode ?? 0,
          headers: res.headers,
          body: Buffer.concat(chunks).toString('utf8'),
          certificate,
        }),
      );
      res.on('error', reject);
    });
    if (timeoutMs)
      req.setTimeout(timeoutMs, () => {
        const error = Object.assign(new Error('EWS NTLM : délai dépassé (timeout)'), {
          code: 'ETIMEDOUT',
        });
        req.destroy(error);
      });
    req.on('error', reject);
    req.end(body ?? undefined);
  });
}

type AuthMode = { kind: 'basic' } | { kind: 'ntlm'; scheme: string };

export class EwsSoapClient {
  readonly #options: EwsSoapOptions;
  readonly #basicAgent: Agent;
  #mode: AuthMode | null = null;
  #probe: Promise<void> | null = null;

  constructor(options: EwsSoapOptions) {
    this.#options = options;
    this.#basicAgent = new Agent({ ...options.tls, keepAlive: true, maxSockets: GATE_SIZE });
  }

  get serverVersion(): string {
    return this.#options.serverVersion ?? DEFAULT_SERVER_VERSION;
  }

  /** The authentication chosen after the first answer; null before it. */
  get authScheme(): string | null {
    return this.#mode ? (this.#mode.kind === 'basic' ? 'Basic' : this.#mode.scheme) : null;
  }

  envelope(body: string): string {
    const impersonation = this.#options.impersonate
      ? `<t:ExchangeImpersonation><t:ConnectingSID><t:PrimarySmtpAddress>${escapeXmlText(this.#options.impersonate)}</t:PrimarySmtpAddress></t:ConnectingSID></t:ExchangeImpersonation>`
      : '';
    return (
      '<?xml version="1.0" encoding="utf-8"?>' +
      `<soap:Envelope xmlns:soap="${NS_SOAP}" xmlns:t="${NS_TYPES}" xmlns:m="${NS_MESSAGES}">` +
      `<soap:Header><t:RequestServerVersion Version="${escapeXmlText(this.serverVersion)}"/>${impersonation}</soap:Header>` +
      `<soap:Body>${body}</soap:Body></soap:Envelope>`
    );
  }

  /** Sends one operation and answers the response text (busy answers retried). */
  async call(operation: string, body: string): Promise<string> {
    const sleep = this.#options.sleep ?? ((ms) => new Promise((r) => setTimeout(r, ms)));
    const envelope = this.envelope(body);
    for (let attempt = 0; ; attempt++) {
      const answer = await this.#options.gate.run(() => this.#exchange(operation, envelope));
      const root = parseXml(answer.body);
      const fault = answer.status === 200 ? null : faultOf(root);
      const messages = answer.status === 200 ? responseMessages(root) : [];
      const busy =
        (answer.status === 200 &&
          messages.length > 0 &&
          messages.every((m) => m.code === 'ErrorServerBusy')) ||
        fault?.code === 'ErrorServerBusy' ||
        (answer.status === 503 && READ_OPERATIONS.has(operation));
      if (!busy) {
        if (answer.status >= 200 && answer.status < 300) return answer.body;
        throw this.#failure(answer.status, fault);
      }
      const wait = backOff(root) ?? 1_000 * 2 ** attempt;
      if (attempt >= MAX_BUSY_RETRIES || wait > MAX_BACKOFF_MS) {
        if (answer.status === 200 && attempt >= MAX_BUSY_RETRIES) return answer.body;
        throw new EwsApiError(
          answer.status,
          fault?.message ||
            messages[0]?.text ||
            `Exchange Web Services a répondu avec le statut ${answer.status}.`,
          'ErrorServerBusy',
        );
      }
      await sleep(wait);
    }
  }

  #failure(status: number, fault: { message: string; code: string } | null): EwsApiError {
    return new EwsApiError(
      status,
      fault?.message || `Exchange Web Services a répondu avec le statut ${status}.`,
      fault?.code || undefined,
    );
  }

  #headers(operation: string): Record<string, string> {
    return {
      'content-type': 'text/xml; charset=utf-8',
      soapaction: `"${NS_MESSAGES}/${operation}"`,
      'user-agent': 'Voldrane-EWS/1',
    };
  }

  async #exchange(operation: string, envelope: string): Promise<HttpAnswer> {
    if (!this.#mode && this.#probe) await this.#probe.catch(() => undefined);
    if (this.#mode?.kind === 'ntlm') return this.#ntlm(operation, envelope, this.#mode.scheme);
    if (this.#mode) return this.#basic(operation, envelope);
    let decided!: () => void;
    this.#probe = new Promise<void>((r) => (decided = r));
    try {
      const answer = await this.#basic(operation, envelope);
      const scheme = answer.status === 401 ? ntlmScheme(answer.headers['www-authenticate']) : null;
      this.#mode = scheme ? { kind: 'ntlm', scheme } : { kind: 'basic' };
      decided();
      return scheme ? await this.#ntlm(operation, envelope, scheme) : answer;
    } finally {
      decided();
      this.#probe = null;
    }
  }

  async #basic(operation: string, envelope: string): Promise<HttpAnswer> {
    const credentials = Buffer.from(
      `${this.#options.username}:${this.#options.password()}`,
      'utf8',
    );
    return send(
      this.#options.endpoint,
      {
        agent: this.#basicAgent,
        headers: {
          ...this.#headers(operation),
          authorization: `Basic ${credentials.toString('base64')}`,
        },
      },
      envelope,
    );
  }

  /** One NTLM handshake over its own keep-alive socket, then the request itself. */
  async #ntlm(operation: string, envelope: string, scheme: string): Promise<HttpAnswer> {
    const agent = new Agent({ ...this.#options.tls, keepAlive: true, maxSockets: 1 });
    try {
      const negotiate = negotiateMessage();
      const first = await send(
        this.#options.endpoint,
        {
          agent,
          headers: {
            ...this.#headers(operation),
            authorization: `${scheme} ${negotiate.toString('base64')}`,
            'content-length': '0',
          },
        },
        null,
        NTLM_TIMEOUT_MS,
      );
      const challengeText = headerText(first.headers['www-authenticate'])
        .split(',')
        .map((s) => s.trim())
        .find((s) => s.toLowerCase().startsWith(`${scheme.toLowerCase()} `));
      if (!challengeText)
        return { status: first.status || 401, headers: first.headers, body: first.body };
      if (!first.certificate)
        throw new NtlmProtocolError('certificat du serveur absent : liaison au canal impossible.');
      const { domain, user } = splitNtlmUser(this.#options.username);
      const authenticate = authenticateMessage({
        negotiate,
        challenge: Buffer.from(challengeText.slice(scheme.length + 1).trim(), 'base64'),
        user,
        domain,
        password: this.#options.password(),
        host: this.#options.endpoint.hostname,
        certificate: first.certificate,
      });
      return await send(
        this.#options.endpoint,
        {
          agent,
          headers: {
            ...this.#headers(operation),
            authorization: `${scheme} ${authenticate.toString('base64')}`,
          },
        },
        envelope,
        NTLM_TIMEOUT_MS,
      );
    } finally {
      agent.destroy();
    }
  }

  close(): void {
    this.#basicAgent.destroy();
  }
}
