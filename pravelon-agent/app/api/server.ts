/**
 * The inner API server: a plain transport above the service. It checks the
 * host, the origin, the token, the route contract, the role and the account
 * scope, reads the body, runs one route and answers JSON. It listens on
 * 127.0.0.1 only; the front relays the interface's calls to it.
 */

import { randomBytes } from 'node:crypto';
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { errorCodeOf, PravelonError, type ErrorCode } from '@voldrane/pravelon-core';
import { AccountConnectionError, type AgentService } from '@voldrane/pravelon-service';
import { SLOW_CALL_MS, refusalLine, slowLine } from './journal-lines.ts';
import {
  addonRoutes,
  defaultScope,
  routeTable,
  type AccountAddCandidate,
  type AccountCallback,
  type ProvisionedAccount,
  type RouteContext,
} from './routes.ts';
import {
  checkAddonManifest,
  resolveToken,
  type AddonToken,
  type PractitionerToken,
} from './tokens.ts';

export const BODY_LIMIT_BYTES = 1_000_000;

/**
 * How our servers treat idle connections. They announce the usual keep-alive
 * time but serve a connection for this long past it: a client on a busy
 * machine may reuse its connection a moment after the announced time, and a
 * close at that very moment turns its request into a reset ("other side
 * closed"), which the front would relay as an unreachable agent.
 */
export const IDLE_CONNECTIONS = { keepAliveTimeoutBuffer: 30_000 } as const;

export interface ServerOptions {
  readonly service: AgentService;
  /** 0 (the default) lets the system choose. */
  readonly port?: number;
  /** The administration token; generated when absent. */
  readonly token?: string;
  /** Browser origins allowed: the front's own. */
  readonly allowedOrigins?: readonly string[];
  readonly praticiens?: readonly PractitionerToken[];
  readonly addons?: readonly AddonToken[];
  readonly onAccountProvisioned?: AccountCallback<ProvisionedAccount>;
  readonly onAccountAdd?: AccountCallback<AccountAddCandidate>;
  /** Whether the store is encrypted at rest (the health answer says so). */
  readonly encryptedAtRest?: boolean;
  readonly fentrumConfigured?: boolean;
  /** This start of the process, named in the health answer; a fresh random one when absent. */
  readonly instance?: string;
  /** Refusal and slow lines; standard error by default. */
  readonly journal?: (line: string) => void;
}

export interface RunningServer {
  readonly url: string;
  readonly token: string;
  readonly port: number;
  readonly routeKeys: readonly string[];
  close(): Promise<void>;
}

/** A refusal of the transport itself, with the status it answers. */
class Refusal extends PravelonError {
  readonly status: number;
  constructor(status: number, code: ErrorCode, message: string) {
    super(code, message);
    this.status = status;
  }
}

/** The reason of each refusal in flight, for its journal line. */
const reasons = new WeakMap<ServerResponse, string>();

/**
 * Every answer of the API: JSON, never cached, never sniffed. A refusal
 * carries the code its caller gives, `inconnu` when it gives none.
 */
export function writeJson(res: ServerResponse, status: number, value: unknown): void {
  let reason: string | undefined;
  let body = value;
  if (status >= 400 && typeof value === 'object' && value !== null) {
    const error = (value as { error?: unknown }).error;
    reason = typeof error === 'string' ? error : JSON.stringify(error);
    if (!Object.hasOwn(value, 'code')) body = { ...value, code: 'inconnu' satisfies ErrorCode };
  }
  const text = JSON.stringify(body === undefined ? null : body);
  res.writeHead(status, {
    'content-type': 'application/json; charset=utf-8',
    'cache-control': 'no-store',
    'x-content-type-options': 'nosniff',
  });
  if (reason !== undefined) reasons.set(res, reason);
  res.end(text);
}

function refuse(res: ServerResponse, status: number, code: ErrorCode, reason: string): void {
  writeJson(res, status, { error: reason, code });
}

/** The whole body up to the limit; one byte more stops the reading. */
export async function readBody(req: IncomingMessage, limit = BODY_LIMIT_BYTES): Promise<Buffer> {
  const chunks: Buffer[] = [];
  let size = 0;
  for await (const chunk of req as AsyncIterable<Buffer>) {
    size += chunk.length;
    if (size > limit) {
      chunks.length = 0;
      throw new Refusal(400, 'trop-volumineux', 'corps de requête trop volumineux');
    }
    chunks.push(chunk);
  }
  return Buffer.concat(chunks);
}

function bearer(header: string | undefined): string {
  return typeof header === 'string' && header.startsWith('Bearer ') ? header.slice(7) : '';
}

function isJsonType(header: string | undefined): boolean {
  return (header ?? '').split(';')[0]?.trim().toLowerCase() === 'application/json';
}

const CLINICAL_READERS_REFUSED = new Set(['secretariat']);

export async function createAgentServer(options: ServerOptions): Promise<RunningServer> {
  const addons = options.addons ?? [];
  for (const addon of addons) checkAddonManifest(addon.manifest);
  const practitioners = options.praticiens ?? [];
  const admin = options.token ?? randomBytes(24).toString('base64url');
  const allowed = new Set(options.allowedOrigins ?? []);
  const journal = options.journal ?? ((line: string) => process.stderr.write(`${line}\n`));
  const routes = routeTable({
    service: options.service,
    encryptedAtRest: options.encryptedAtRest ?? false,
    addons,
    fentrumConfigured: options.fentrumConfigured ?? false,
    instance: options.instance ?? randomBytes(16).toString('base64url'),
    ...(options.onAccountProvisioned ? { onAccountProvisioned: options.onAccountProvisioned } : {}),
    ...(options.onAccountAdd ? { onAccountAdd: options.onAccountAdd } : {}),
  });
  let port = 0;

  const handle = async (req: IncomingMessage, res: ServerResponse): Promise<void> => {
    // A name other than our own loopback address is a rebound page or a stray: no route answers it.
    if (req.headers.host !== `127.0.0.1:${port}`) {
      res.writeHead(421, { 'cache-control': 'no-store' });
      reasons.set(res, 'hôte refusé');
      res.end();
      return;
    }
    const origin = req.headers.origin;
    if (origin !== undefined) {
      if (!allowed.has(origin)) return refuse(res, 403, 'acces-refuse', 'origine refusée');
      res.setHeader('access-control-allow-origin', origin);
      res.setHeader('access-control-allow-headers', 'authorization, content-type');
      res.setHeader('access-control-allow-methods', 'GET, POST, OPTIONS');
    }
    if (req.method === 'OPTIONS') {
      res.writeHead(204, { 'cache-control': 'no-store' });
      res.end();
      return;
    }
    const who = resolveToken(bearer(req.headers.authorization), admin, practitioners, addons);
    if (!who) return refuse(res, 401, 'acces-refuse', 'jeton invalide');
    const url = new URL(req.url ?? '/', `http://127.0.0.1:${port}`);
    const key = `${req.method} ${url.pathname}`;
    if (who.kind === 'addon' && !addonRoutes(who.manifest).has(key))
      return refuse(res, 403, 'acces-refuse', 'route hors contrat addon');
    const route = routes.get(key);
    if (!route) return refuse(res, 404, 'version', `route inconnue : ${key}`);
    try {
      let body: Record<string, unknown> = {};
      if (req.method === 'POST') {
        // Only JSON is read: a cross-site "simple" form or text post never reaches a route.
        if (!isJsonType(req.headers['content-type'])) {
          req.resume();
          return refuse(res, 415, 'version', 'type de contenu refusé : application/json attendu');
        }
        const raw = await readBody(req);
        if (raw.length > 0) {
          let parsed: unknown;
          try {
            parsed = JSON.parse(raw.toString('utf8'));
          } catch {
            throw new Refusal(400, 'version', 'corps de requête illisible (JSON attendu)');
          }
          body =
            typeof parsed === 'object' && parsed !== null && !Array.isArray(parsed)
              ? (parsed as Record<string, unknown>)
              : {};
        }
      }
      const role = who.kind === 'practitioner' ? who.role : undefined;
      const ownerId = who.kind === 'admin' ? undefined : who.ownerId;
      const ctx: RouteContext = {
        url,
        body,
        ...(ownerId !== undefined ? { ownerId } : {}),
        ...(role !== undefined ? { role } : {}),
        ...(who.kind === 'addon' ? { addon: who.manifest } : {}),
      };
      if (route.clinical && role !== undefined && CLINICAL_READERS_REFUSED.has(role))
        return refuse(res, 403, 'acces-refuse', 'rôle sans accès au contenu clinique');
      if (ownerId !== undefined) {
        const target = (route.scope ?? defaultScope)(ctx);
        if (target === undefined && route.installationWrite)
          return refuse(
            res,
            403,
            'acces-refuse',
            'réglage global (sans compte) réservé au jeton administrateur du site',
          );
        if (target !== undefined && !options.service.accounts(ownerId).some((a) => a.id === target))
          return refuse(res, 403, 'acces-refuse', 'compte hors périmètre');
      }
      const result = await route.run(ctx);
      return writeJson(res, 200, result === undefined ? null : result);
    } catch (error) {
      if (error instanceof AccountConnectionError)
        return writeJson(res, 400, {
          error: error.message,
          cause: error.causeCode,
          detail: error.message,
          code: 'connexion-boite',
        });
      const message = error instanceof Error ? error.message : String(error);
      const code = errorCodeOf(error);
      if (error instanceof Refusal && code === 'trop-volumineux') {
        // Nothing more of it is read or kept; the connection closes after the answer.
        res.setHeader('connection', 'close');
        req.resume();
      }
      return refuse(res, error instanceof Refusal ? error.status : 400, code, message);
    }
  };

  const server = createServer(IDLE_CONNECTIONS, (req, res) => {
    const started = performance.now();
    res.on('finish', () => {
      if (res.statusCode >= 400)
        journal(refusalLine(req.method, req.url, res.statusCode, reasons.get(res)));
      const ms = Math.round(performance.now() - started);
      if (ms >= SLOW_CALL_MS) journal(slowLine(req.method, req.url, ms));
    });
    handle(req, res).catch(() => {
      if (!res.headersSent) refuse(res, 500, 'inconnu', 'erreur interne');
      else res.end();
    });
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(options.port ?? 0, '127.0.0.1', () => {
      server.off('error', reject);
      resolve();
    });
  });
  port = (server.address() as AddressInfo).port;
  return {
    url: `http://127.0.0.1:${port}`,
    token: admin,
    port,
    routeKeys: [...routes.keys()],
    close: () =>
      new Promise<void>((resolve) => {
        server.close(() => resolve());
        server.closeAllConnections();
      }),
  };
}
