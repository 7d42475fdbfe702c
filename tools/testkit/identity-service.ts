import type { IncomingMessage, ServerResponse } from 'node:http';
import { createServer as createHttpServer, type Server } from 'node:http';
import { createServer as createHttpsServer } from 'node:https';
import type { AddressInfo } from 'node:net';
import {
  startOidcProvider,
  type OidcTestClient,
  type RunningOidcProvider,
} from './oidc-provider.ts';
import {
  pairingMailbox,
  type PairingMailbox,
  type PairingMailboxOptions,
} from './pairing-mailbox.ts';
import type { TestCA } from './tls.ts';

/** What the service keeps for one user and one resource: ciphertext and its version. */
export interface StoredSealed {
  version: number;
  iv?: string;
  content: string;
  /** The credential envelope's other members (recovery, passkeys, devices). */
  [member: string]: unknown;
}

export interface IdentityServiceOptions {
  /** Serve over https with a certificate from this CA; plain http otherwise. */
  ca?: TestCA;
  /** Bearer tokens the service accepts, each with its user's subject. */
  tokens?: Record<string, string>;
  /** Also run an OpenID Connect provider on the same origin, whose access tokens it accepts. */
  oidc?: { clients: OidcTestClient[] };
  /** The device-pairing mailbox's limits. */
  pairing?: PairingMailboxOptions;
  /** A PUT body longer than this answers 413 (1,000,000 bytes by default). */
  maxBodyBytes?: number;
}

export interface IdentityServiceRequest {
  method: string;
  path: string;
  subject: string | null;
  status: number;
  body: string;
}

export interface RunningIdentityService {
  /** The issuer address: the origin the agent's clients call. */
  issuer: string;
  port: number;
  /** The provider, when one runs on the same origin. */
  oidc: RunningOidcProvider | null;
  /** Every request, with its body and the answer's status. */
  requests: IdentityServiceRequest[];
  /** The diagnostic upload a user's device left, until erased. */
  diagnostics(subject: string): Record<string, unknown> | null;
  /** The current stored record of a user's resource ("inventory" or a locker's domain). */
  stored(subject: string, resource: string): StoredSealed | null;
  /** Every version ever stored for it, oldest first. */
  history(subject: string, resource: string): StoredSealed[];
  addToken(token: string, subject: string): void;
  /** Hostile: serves this earlier version of the resource instead of the current one (null stops). */
  serveVersion(subject: string, resource: string, version: number | null): void;
  /** Hostile: serves each of two resources in place of the other. */
  swap(subject: string, a: string, b: string): void;
  /** Hostile: serves the resource with these members replaced (null stops). */
  alter(subject: string, resource: string, members: Record<string, unknown> | null): void;
  /** The mailbox of device-pairing requests, with its hostile switches. */
  pairing: PairingMailbox;
  /** Hostile: flips one byte of the served ciphertext of the resource. */
  flipCiphertext(subject: string, resource: string, on?: boolean): void;
  stop(): Promise<void>;
}

const ROUTE =
  /^\/api\/(?:inventory|beta-diagnostics|credential-envelope|sync-locker\/([a-z-]{1,64}))$/;
const PAIRING_ROUTE = /^\/api\/device-pairing(?:\/[^/]+)?$/;
const CREDENTIAL_ENVELOPE = 'credential-envelope';
const BASE64 = /^[A-Za-z0-9+/]*={0,2}$/;

function validCredentialEnvelope(
  body: unknown,
): body is StoredSealed & { expectedVersion: number | null } {
  const b = body as Record<string, unknown> | null;
  return (
    typeof b === 'object' &&
    b !== null &&
    Number.isSafeInteger(b.version) &&
    (b.version as number) > 0 &&
    typeof b.recovery === 'string' &&
    Array.isArray(b.passkeys) &&
    Array.isArray(b.devices) &&
    typeof b.content === 'string' &&
    BASE64.test(b.content) &&
    (b.expectedVersion === null || Number.isSafeInteger(b.expectedVersion))
  );
}

function validSealed(body: unknown): body is StoredSealed & { expectedVersion: number | null } {
  const b = body as Record<string, unknown> | null;
  return (
    typeof b === 'object' &&
    b !== null &&
    Number.isSafeInteger(b.version) &&
    (b.version as number) > 0 &&
    typeof b.iv === 'string' &&
    b.iv.length > 0 &&
    b.iv.length <= 64 &&
    BASE64.test(b.iv) &&
    typeof b.content === 'string' &&
    b.content.length > 0 &&
    BASE64.test(b.content) &&
    (b.expectedVersion === null || Number.isSafeInteger(b.expectedVersion))
  );
}

/**
 * A stand-in of the maker's identity service for the user-data APIs: per user
 * the inventory envelope (/api/inventory) and the synchronised lockers
 * (/api/sync-locker/<domain>), 404 when empty, 409 on a stale
 * `expectedVersion`, 413 above its size limit, 401 without a known bearer
 * token. It keeps what it is sent and nothing more: ciphertext.
 */
export async function startIdentityService(
  options: IdentityServiceOptions = {},
): Promise<RunningIdentityService> {
  const maxBody = options.maxBodyBytes ?? 1_000_000;
  const tokens = new Map(Object.entries(options.tokens ?? {}));
  const records = new Map<string, StoredSealed[]>();
  const older = new Map<string, number>();
  const swaps = new Map<string, string>();
  const flipped = new Set<string>();
  const altered = new Map<string, Record<string, unknown>>();
  const requests: IdentityServiceRequest[] = [];
  const pairing = pairingMailbox(options.pairing);
  const at = (subject: string, resource: string) => `${subject}\u0000${resource}`;
  let oidc: RunningOidcProvider | null = null;

  const subjectOf = async (request: IncomingMessage): Promise<string | null> => {
    const header = request.headers.authorization ?? '';
    const match = /^Bearer (\S+)$/.exec(header);
    if (!match) return null;
    const token = match[1]!;
    if (tokens.has(token)) return tokens.get(token)!;
    if (!oidc) return null;
    const found = await oidc.provider.AccessToken.find(token).catch(() => undefined);
    return found && !found.isExpired ? (found.accountId ?? null) : null;
  };

  const diagnostics = new Map<string, Record<string, unknown>>();
  const served = (subject: string, resource: string): StoredSealed | null => {
    const source = swaps.get(at(subject, resource)) ?? resource;
    const list = records.get(at(subject, source)) ?? [];
    const pinned = older.get(at(subject, resource));
    const record =
      pinned !== undefined ? list.find((r) => r.version === pinned) : list[list.length - 1];
    if (!record) return null;
    const changed = altered.get(at(subject, resource));
    if (changed) return { ...record, ...changed };
    if (!flipped.has(at(subject, resource))) return record;
    const bytes = Buffer.from(record.content, 'base64');
    bytes[0] = bytes[0]! ^ 0x01;
    return { ...record, content: bytes.toString('base64') };
  };

  const handle = async (request: IncomingMessage, response: ServerResponse, body: string) => {
    const path = (request.url ?? '').split('?')[0]!;
    if (PAIRING_ROUTE.test(path)) {
      const subjectHere = await subjectOf(request);
      let json: unknown = null;
      try {
        json = body ? JSON.parse(body) : null;
      } catch {
        json = null;
      }
      const done = subjectHere
        ? pairing.handle(request.method ?? '', path, subjectHere, json)!
        : { status: 401, json: { error: 'unauthorized' } };
      requests.push({
        method: request.method ?? '',
        path,
        subject: subjectHere,
        status: done.status,
        body,
      });
      response.writeHead(
        done.status,
        done.json === undefined ? {} : { 'content-type': 'application/json' },
      );
      response.end(done.json === undefined ? '' : JSON.stringify(done.json));
      return;
    }
    const route = ROUTE.exec(path)!;
    const resource =
      route[1] ?? (path.endsWith(CREDENTIAL_ENVELOPE) ? CREDENTIAL_ENVELOPE : 'inventory');
    const subject = await subjectOf(request);
    const answer = (status: number, json?: unknown) => {
      requests.push({ method: request.method ?? '', path, subject, status, body });
      response.writeHead(status, json === undefined ? {} : { 'content-type': 'application/json' });
      response.end(json === undefined ? '' : JSON.stringify(json));
    };
    if (!subject) return answer(401, { error: 'unauthorized' });
    // One diagnostic text per user and device: replaced by a PUT, gone after a DELETE.
    if (path === '/api/beta-diagnostics') {
      if (request.method === 'DELETE') {
        diagnostics.delete(subject);
        return answer(204);
      }
      if (request.method !== 'PUT') return answer(405, { error: 'method_not_allowed' });
      try {
        diagnostics.set(subject, JSON.parse(body) as Record<string, unknown>);
      } catch {
        return answer(400, { error: 'invalid_json' });
      }
      return answer(204);
    }
    if (request.method === 'GET') {
      const record = served(subject, resource);
      return record ? answer(200, record) : answer(404, { error: 'not_found' });
    }
    if (request.method !== 'PUT') return answer(405, { error: 'method_not_allowed' });
    if (Buffer.byteLength(body) > maxBody) return answer(413, { error: 'too_large' });
    let parsed: unknown;
    try {
      parsed = JSON.parse(body);
    } catch {
      return answer(400, { error: 'invalid_json' });
    }
    const valid =
      resource === CREDENTIAL_ENVELOPE ? validCredentialEnvelope(parsed) : validSealed(parsed);
    if (!valid) return answer(400, { error: 'invalid_record' });
    const sent = parsed as StoredSealed & { expectedVersion: number | null };
    const list = records.get(at(subject, resource)) ?? [];
    const current = list[list.length - 1]?.version ?? null;
    if (sent.expectedVersion !== current) return answer(409, { version: current });
    if (sent.version <= (current ?? 0)) return answer(409, { version: current });
    const { expectedVersion: _expected, ...record } = sent;
    list.push(
      resource === CREDENTIAL_ENVELOPE
        ? record
        : { version: sent.version, iv: sent.iv, content: sent.content },
    );
    records.set(at(subject, resource), list);
    return answer(200, { version: sent.version });
  };

  const routes = (request: IncomingMessage, response: ServerResponse): boolean => {
    const routed = (request.url ?? '').split('?')[0]!;
    if (!ROUTE.test(routed) && !PAIRING_ROUTE.test(routed)) return false;
    const chunks: Buffer[] = [];
    request.on('data', (chunk: Buffer) => chunks.push(chunk));
    request.on('end', () => {
      handle(request, response, Buffer.concat(chunks).toString('utf8')).catch(() => {
        response.writeHead(500).end();
      });
    });
    return true;
  };

  let server: Server | null = null;
  let issuer: string;
  let port: number;
  const tls = options.ca ? options.ca.issue('127.0.0.1', ['IP:127.0.0.1', 'DNS:localhost']) : null;
  if (options.oidc) {
    oidc = await startOidcProvider({
      clients: options.oidc.clients,
      ...(tls ? { tls: { cert: tls.cert, key: tls.key } } : {}),
      routes,
    });
    issuer = oidc.issuer;
    port = oidc.port;
  } else {
    const listener = (request: IncomingMessage, response: ServerResponse) => {
      if (!routes(request, response)) response.writeHead(404).end();
    };
    server = tls
      ? createHttpsServer({ cert: tls.cert, key: tls.key }, listener)
      : createHttpServer(listener);
    await new Promise<void>((resolve) => server!.listen(0, '127.0.0.1', resolve));
    port = (server.address() as AddressInfo).port;
    issuer = `${tls ? 'https' : 'http'}://127.0.0.1:${port}`;
  }

  return {
    issuer,
    port,
    oidc,
    requests,
    diagnostics: (subject) => diagnostics.get(subject) ?? null,
    stored: (subject, resource) => {
      const list = records.get(at(subject, resource)) ?? [];
      return list[list.length - 1] ?? null;
    },
    history: (subject, resource) => [...(records.get(at(subject, resource)) ?? [])],
    addToken: (token, subject) => void tokens.set(token, subject),
    serveVersion: (subject, resource, version) => {
      if (version === null) older.delete(at(subject, resource));
      else older.set(at(subject, resource), version);
    },
    swap: (subject, a, b) => {
      swaps.set(at(subject, a), b);
      swaps.set(at(subject, b), a);
    },
    pairing,
    alter: (subject, resource, members) => {
      if (members === null) altered.delete(at(subject, resource));
      else altered.set(at(subject, resource), members);
    },
    flipCiphertext: (subject, resource, on = true) => {
      if (on) flipped.add(at(subject, resource));
      else flipped.delete(at(subject, resource));
    },
    stop: async () => {
      if (oidc) await oidc.stop();
      if (server) {
        const s = server;
        await new Promise<void>((resolve) => {
          s.close(() => resolve());
          s.closeAllConnections();
        });
      }
    },
  };
}
