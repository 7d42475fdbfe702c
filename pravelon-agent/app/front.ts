/**
 * The front server on 127.0.0.1:<port>: the PRAVELON web interface's files,
 * the page probes, the sign-in and translation slots, and the relay of
 * `/api/` to the inner API. The administration token is added only to calls
 * that carry a session of the front's own pages (the workstation's entry
 * ticket traded, or an identity sign-in); every other caller brings its own
 * token. No header a program can write by itself stands for the page.
 */

import { randomBytes } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import { extname, join } from 'node:path';
import { BODY_LIMIT_BYTES, IDLE_CONNECTIONS, readBody } from './api/server.ts';
import { refusalLine } from './api/journal-lines.ts';
import type { ErrorPageKind, FrontLibrary } from './front-library.ts';
import { viaSite } from './site-listener.ts';
import { PROBE_MAX_BYTES, probeLine, probeWindow } from './sonde.ts';

/** A route another module answers; false lets the request fall through. */
export type SlotHandler = (
  req: IncomingMessage,
  res: ServerResponse,
  url: URL,
) => boolean | Promise<boolean>;

export interface FrontSlots {
  /** `/api/site/postes` and `/api/site/postes/<name>`, only when the site listener is configured. */
  readonly sites?: SlotHandler;
  /** `/auth/status`, `/auth/login`, `/auth/callback`, `/auth/logout`. */
  readonly auth?: SlotHandler;
  /** `/traduction/registry.json` and `/traduction/<pair>/<file>`. */
  readonly traduction?: SlotHandler;
  /** `/auth/ticket` and `/auth/entree`: the workstation's one-time entry. */
  readonly entry?: SlotHandler;
}

export interface FrontOptions {
  readonly port: number;
  /** The inner API's address and its administration token. */
  readonly apiUrl: string;
  readonly apiToken: string;
  /** The interface's files (`resources/web`). */
  readonly webRoot: string;
  readonly proxyTimeoutMs: number;
  readonly library: FrontLibrary;
  /** The workstation page's origin allowed to frame the interface; none means only ourselves. */
  readonly frameAncestor?: string;
  readonly slots?: FrontSlots;
  /** `<host>:<port>` of the site listener, whose requests reach this handler too. */
  readonly siteHost?: string;
  /** Whether the request carries a session of the front's own pages; none without it. */
  readonly pageSession?: (req: IncomingMessage) => boolean;
  /** Checked before relaying `/api/` (sign-in and cockpit): null lets the request through. */
  readonly gate?: (
    req: IncomingMessage,
  ) => Promise<{ status: number; body: Record<string, string> } | null>;
  /** Journal lines (relay refusals, probes); standard error by default. */
  readonly log?: (line: string) => void;
}

export const CONTENT_TYPES: Readonly<Record<string, string>> = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.json': 'application/manifest+json; charset=utf-8',
  '.wasm': 'application/wasm',
};

export function contentTypeOf(name: string): string {
  return CONTENT_TYPES[extname(name).toLowerCase()] ?? 'application/octet-stream';
}

const SAFE_METHODS = new Set(['GET', 'HEAD', 'OPTIONS']);
/** What the front's own files and the sign-in's routes answer to. */
const READ_METHODS = 'GET, HEAD';
const AUTH_PATHS = new Set(['/auth/status', '/auth/login', '/auth/callback', '/auth/logout']);
const ENTRY_PATHS = new Set(['/auth/ticket', '/auth/entree']);
const NO_SESSION = { status: 401, body: { error: 'jeton invalide', code: 'acces-refuse' } };
const SITE_PATH = /^\/api\/site\/postes(?:\/[^/]+)?$/;
const TRADUCTION_FILE = /^\/traduction\/[a-z]{4}\/[A-Za-z0-9._-]+$/;

/** The first tag of Accept-Language without its parameters; "fr" when empty. */
export function pageLanguage(header: string | undefined): string {
  const first = (header ?? '').split(',')[0]?.split(';')[0]?.trim() ?? '';
  return first === '' ? 'fr' : first;
}

function wantsPage(req: IncomingMessage): boolean {
  const accept = req.headers.accept ?? '';
  return (
    (req.method === undefined || req.method === 'GET') &&
    accept.split(',').some((part) => part.split(';')[0]?.trim() === 'text/html')
  );
}

/**
 * Sign-in is not deployed on this agent: the interface is told so, and is
 * signed in only with the workstation's session; the other three paths have
 * nothing to do. The status names the workstation origin allowed to frame
 * the page, the only parent whose hello the page's bridge accepts.
 */
function signInAtRest(
  frameAncestor: string | undefined,
  pageSession: (req: IncomingMessage) => boolean,
): SlotHandler {
  return (req, res, url) => {
    if (url.pathname === '/auth/status') {
      json(res, 200, {
        configured: false,
        authenticated: pageSession(req),
        hostOrigin: frameAncestor ?? null,
      });
    } else if (url.pathname === '/auth/login') {
      res.writeHead(302, { location: '/', 'cache-control': 'no-store' });
      res.end();
    } else {
      json(res, 404, {
        error: 'connexion Zortak non supporté par cet agent (non déployée)',
        code: 'non-supporte',
      });
    }
    return true;
  };
}

const translationAtRest: SlotHandler = (_req, res) => {
  json(res, 404, {
    error: 'traduction sur le poste non supporté par cet agent (aucun modèle installé)',
    code: 'non-supporte',
  });
  return true;
};

function readMethod(req: IncomingMessage): boolean {
  return req.method === undefined || req.method === 'GET' || req.method === 'HEAD';
}

/** 405 with the methods the path does answer; a body sent along is read and dropped. */
function notAllowed(req: IncomingMessage, res: ServerResponse, allow: string): void {
  req.resume();
  res.writeHead(405, {
    allow,
    'content-type': 'text/plain; charset=utf-8',
    'cache-control': 'no-store',
    'x-content-type-options': 'nosniff',
  });
  res.end('méthode refusée');
}

function json(res: ServerResponse, status: number, value: unknown): void {
  res.writeHead(status, {
    'content-type': 'application/json; charset=utf-8',
    'cache-control': 'no-store',
    'x-content-type-options': 'nosniff',
  });
  res.end(JSON.stringify(value));
}

export interface RunningFront {
  readonly server: Server;
  readonly origin: string;
  /** The same handler, for the site listener. */
  readonly handler: (req: IncomingMessage, res: ServerResponse) => Promise<void>;
  close(): Promise<void>;
}

export function createFrontHandler(options: FrontOptions) {
  const origin = `http://127.0.0.1:${options.port}`;
  const host = `127.0.0.1:${options.port}`;
  const log = options.log ?? ((line: string) => process.stderr.write(`${line}\n`));
  const slots = options.slots ?? {};
  const probes = probeWindow();
  const frameAncestors = `frame-ancestors 'self'${options.frameAncestor ? ` ${options.frameAncestor}` : ''}`;
  const apiBase = options.apiUrl.replace(/\/+$/, '');
  const pageSession = options.pageSession ?? (() => false);
  const atRest = signInAtRest(options.frameAncestor, pageSession);

  const html = (res: ServerResponse, status: number, body: string | Buffer, type: string) => {
    res.writeHead(status, {
      'content-type': type,
      'cache-control': 'no-store',
      'content-security-policy': frameAncestors,
      'x-content-type-options': 'nosniff',
    });
    res.end(body);
  };

  const errorPage = (
    req: IncomingMessage,
    res: ServerResponse,
    kind: ErrorPageKind,
    reference?: string,
  ) => {
    const page = options.library.errorPage(
      kind,
      pageLanguage(req.headers['accept-language']),
      reference,
    );
    html(res, page.status, page.body, page.contentType);
  };

  const siteOrigin = options.siteHost ? `https://${options.siteHost}` : undefined;
  /**
   * A caller without a token of its own: only a page session earns the
   * administration token, and the sign-in gate and the cockpit may still
   * refuse it. Without a session the gate names the sign-in when one is due.
   */
  const pageRefusal = async (req: IncomingMessage) => {
    if (!pageSession(req)) return (await options.gate?.(req)) ?? NO_SESSION;
    return (await options.gate?.(req)) ?? null;
  };

  /** A browser's state-changing request must come from our own page. */
  const browserWriteAllowed = (req: IncomingMessage) => {
    const site = req.headers['sec-fetch-site'];
    const fromBrowser = req.headers.origin !== undefined || site !== undefined;
    if (!fromBrowser) return true;
    return (
      req.headers.origin === (viaSite(req) ? siteOrigin : origin) &&
      (site === undefined || site === 'same-origin' || site === 'none')
    );
  };

  const probe = async (req: IncomingMessage, res: ServerResponse) => {
    try {
      let size = 0;
      const chunks: Buffer[] = [];
      for await (const chunk of req as AsyncIterable<Buffer>) {
        size += chunk.length;
        if (size > PROBE_MAX_BYTES) break;
        chunks.push(chunk);
      }
      if (size <= PROBE_MAX_BYTES && req.headers.origin === origin && browserWriteAllowed(req)) {
        let body: unknown;
        try {
          body = JSON.parse(Buffer.concat(chunks).toString('utf8'));
        } catch {
          body = null;
        }
        const line = probeLine(body);
        if (line !== null && probes()) log(line);
      }
    } catch {
      // A probe never fails the page.
    }
    res.writeHead(204, { 'cache-control': 'no-store' });
    res.end();
  };

  const relay = async (req: IncomingMessage, res: ServerResponse, url: URL) => {
    const own = req.headers.authorization;
    const hasOwn = typeof own === 'string' && own !== '';
    const refused = hasOwn ? await options.gate?.(req) : await pageRefusal(req);
    if (refused) {
      // The body is read and dropped, so the refusal reaches the caller before the socket closes.
      req.resume();
      json(res, refused.status, refused.body);
      return;
    }
    const headers: Record<string, string> = {
      authorization: hasOwn ? own : `Bearer ${options.apiToken}`,
    };
    if (req.headers.accept) headers['accept'] = req.headers.accept;
    if (req.headers['content-type']) headers['content-type'] = req.headers['content-type'];
    if (req.headers.origin) headers['origin'] = req.headers.origin;
    let body: Buffer;
    try {
      body = await readBody(req, BODY_LIMIT_BYTES);
    } catch {
      res.setHeader('connection', 'close');
      req.resume();
      json(res, 400, {
        error: 'corps de requête trop volumineux',
        code: 'trop-volumineux',
      });
      return;
    }
    const started = performance.now();
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), options.proxyTimeoutMs);
    try {
      const answer = await fetch(`${apiBase}${url.pathname}${url.search}`, {
        method: req.method ?? 'GET',
        headers,
        ...(body.length > 0 ? { body: new Uint8Array(body) } : {}),
        redirect: 'manual',
        signal: controller.signal,
      });
      const text = await answer.text();
      res.writeHead(answer.status, {
        'content-type': answer.headers.get('content-type') ?? 'application/json',
        'cache-control': 'no-store',
        'x-content-type-options': 'nosniff',
      });
      res.end(text);
    } catch (error) {
      const message = error instanceof Error ? error.message : String(error);
      const ms = Math.round(performance.now() - started);
      const reason = `agent injoignable : ${message}`;
      log(refusalLine(req.method, req.url, 504, `${reason} (mandataire, ${ms} ms)`));
      // Our own time limit ran out, or the agent is not there to answer.
      json(res, 504, { error: reason, code: controller.signal.aborted ? 'delai' : 'agent-arrete' });
    } finally {
      clearTimeout(timer);
    }
  };

  const staticFile = async (req: IncomingMessage, res: ServerResponse, url: URL) => {
    const name = url.pathname === '/' ? 'index.html' : url.pathname.slice(1);
    if (name.includes('..')) {
      res.writeHead(400, { 'content-type': 'text/plain; charset=utf-8' });
      res.end('chemin refusé');
      return;
    }
    let bytes: Buffer;
    try {
      bytes = await readFile(join(options.webRoot, name));
    } catch {
      if (wantsPage(req)) errorPage(req, res, 'not-found');
      else {
        res.writeHead(404, {
          'content-type': 'text/plain; charset=utf-8',
          'cache-control': 'no-store',
          'x-content-type-options': 'nosniff',
        });
        res.end('introuvable');
      }
      return;
    }
    const type = contentTypeOf(name);
    if (type.startsWith('text/html')) html(res, 200, bytes, type);
    else {
      res.writeHead(200, {
        'content-type': type,
        'cache-control': 'no-store',
        'x-content-type-options': 'nosniff',
      });
      res.end(bytes);
    }
  };

  const route = async (req: IncomingMessage, res: ServerResponse, url: URL) => {
    const path = url.pathname;
    if (slots.sites && SITE_PATH.test(path)) {
      // The workstation list and its revocation are administration like any other.
      const refused = viaSite(req) ? null : await pageRefusal(req);
      if (refused) {
        req.resume();
        json(res, refused.status, refused.body);
        return;
      }
      if (await slots.sites(req, res, url)) return;
    }
    if (req.method === 'POST' && path === '/sonde') return probe(req, res);
    if (ENTRY_PATHS.has(path) && slots.entry && (await slots.entry(req, res, url))) return;
    if (AUTH_PATHS.has(path)) {
      // Sign-in, its return and sign-out are all followed links.
      if (!readMethod(req)) return notAllowed(req, res, READ_METHODS);
      await (slots.auth ?? atRest)(req, res, url);
      return;
    }
    if (path.startsWith('/api/')) return relay(req, res, url);
    if (path === '/traduction/registry.json' || TRADUCTION_FILE.test(path)) {
      await (slots.traduction ?? translationAtRest)(req, res, url);
      return;
    }
    // The interface's files are only read: TRACE, PUT, DELETE… never reach them.
    if (!readMethod(req)) return notAllowed(req, res, READ_METHODS);
    return staticFile(req, res, url);
  };

  return async (req: IncomingMessage, res: ServerResponse): Promise<void> => {
    // Another name is a rebound page or a stray: nothing answers it.
    if (req.headers.host !== (viaSite(req) ? options.siteHost : host)) {
      res.writeHead(421, { 'cache-control': 'no-store' });
      res.end();
      return;
    }
    try {
      const url = new URL(req.url ?? '/', origin);
      const isProbe = req.method === 'POST' && url.pathname === '/sonde';
      if (!SAFE_METHODS.has(req.method ?? 'GET') && !isProbe && !browserWriteAllowed(req)) {
        req.resume();
        json(res, 403, { error: 'origine refusée', code: 'acces-refuse' });
        return;
      }
      await route(req, res, url);
    } catch (error) {
      const reference = randomBytes(4).toString('hex').toUpperCase();
      const message = error instanceof Error ? error.message : String(error);
      const path = (req.url ?? '').split('?')[0];
      options.library.journal.record('erreur', `${reference} ${req.method} ${path} ${message}`);
      if (res.headersSent) res.end();
      else if (wantsPage(req)) errorPage(req, res, 'server', reference);
      else json(res, 500, { error: 'erreur interne', reference });
    }
  };
}

/** Listens on 127.0.0.1:<port>; a port in use is named as such. */
export async function startFront(options: FrontOptions): Promise<RunningFront> {
  const handler = createFrontHandler(options);
  const server = createServer(IDLE_CONNECTIONS, (req, res) => {
    void handler(req, res);
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', (error: NodeJS.ErrnoException) => {
      if (error.code === 'EADDRINUSE')
        reject(
          new Error(
            `le port ${options.port} est déjà pris sur 127.0.0.1 : une autre instance de PRAVELON tourne peut-être (arrêtez-la, ou choisissez --port)`,
          ),
        );
      else reject(error);
    });
    server.listen(options.port, '127.0.0.1', () => resolve());
  });
  return {
    server,
    origin: `http://127.0.0.1:${options.port}`,
    handler,
    close: () =>
      new Promise<void>((resolve) => {
        server.close(() => resolve());
        server.closeAllConnections();
      }),
  };
}
