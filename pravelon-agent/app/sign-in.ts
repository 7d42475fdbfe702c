/**
 * Sign-in with the maker's identity service (OpenID Connect, authorisation
 * code with PKCE) and the governance cockpit, both optional gates of the
 * front. Sign-in only narrows access: a caller with its own token is judged
 * by the API, and only an explicit "revoked" from the cockpit cuts anyone.
 * Sessions and sign-ins in progress live in memory.
 */

import { createHash, randomBytes } from 'node:crypto';
import type { IncomingMessage, ServerResponse } from 'node:http';
import type { FrontLibrary } from './front-library.ts';
import { refusalLine } from './api/journal-lines.ts';

export const SESSION_MS = 12 * 3_600_000;
export const LOGIN_MS = 10 * 60_000;
export const IDENTITY_TIMEOUT_MS = 15_000;
export const COCKPIT_TIMEOUT_MS = 5000;
export const SESSION_COOKIE = 'pravelon_session';

export interface OidcOptions {
  readonly issuer: string;
  readonly clientId: string;
  readonly redirectUri: string;
  readonly clientSecret?: string;
  readonly scope: string;
}

export interface OidcDiscovery {
  readonly authorizationEndpoint: string;
  readonly tokenEndpoint: string;
  readonly userinfoEndpoint: string;
}

export interface CockpitOptions {
  readonly url: string;
  readonly token: string;
}

export type CockpitStatus = 'active' | 'revoked' | 'unknown';

export interface ActivityEvent {
  readonly type: 'connection' | 'incident';
  readonly accountId: string;
  readonly at: string;
  readonly detail?: string;
}

const blank = (value: string | undefined) => value === undefined || value.trim() === '';

/** The sign-in settings of the environment; null without an issuer; throws when half-set. */
export function readOidcOptions(env: NodeJS.ProcessEnv): OidcOptions | null {
  const issuer = env['PRAVELON_OIDC_ISSUER'];
  if (blank(issuer)) return null;
  for (const name of ['PRAVELON_OIDC_CLIENT_ID', 'PRAVELON_OIDC_REDIRECT_URI'])
    if (blank(env[name])) throw new Error(`${name} requis dès que PRAVELON_OIDC_ISSUER est posé`);
  return {
    issuer: issuer!.trim(),
    clientId: env['PRAVELON_OIDC_CLIENT_ID']!.trim(),
    redirectUri: env['PRAVELON_OIDC_REDIRECT_URI']!.trim(),
    ...(blank(env['PRAVELON_OIDC_CLIENT_SECRET'])
      ? {}
      : { clientSecret: env['PRAVELON_OIDC_CLIENT_SECRET']! }),
    scope: blank(env['PRAVELON_OIDC_SCOPE'])
      ? 'openid email profile'
      : env['PRAVELON_OIDC_SCOPE']!.trim(),
  };
}

/** The cockpit's address and bearer token; null when neither is set; throws when one is missing. */
export function readCockpitOptions(env: NodeJS.ProcessEnv): CockpitOptions | null {
  const url = env['PRAVELON_COCKPIT_URL'];
  const token = env['PRAVELON_COCKPIT_TOKEN'];
  if (blank(url) && blank(token)) return null;
  if (blank(url))
    throw new Error('PRAVELON_COCKPIT_URL requis dès que PRAVELON_COCKPIT_TOKEN est posé');
  if (blank(token))
    throw new Error('PRAVELON_COCKPIT_TOKEN requis dès que PRAVELON_COCKPIT_URL est posé');
  return { url: url!.trim(), token: token!.trim() };
}

const base64url = (bytes: Buffer) => bytes.toString('base64url');
const withoutSlash = (url: string) => url.replace(/\/+$/, '');

export function pkcePair(): { verifier: string; challenge: string } {
  const verifier = base64url(randomBytes(32));
  return { verifier, challenge: base64url(createHash('sha256').update(verifier).digest()) };
}

/** A call under a deadline that also covers reading the answer's body. */
async function timed<T>(
  ms: number,
  url: string,
  init: RequestInit,
  read: (answer: Response) => Promise<T>,
): Promise<T> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), ms);
  try {
    return await read(await fetch(url, { ...init, signal: controller.signal, redirect: 'manual' }));
  } finally {
    clearTimeout(timer);
  }
}

export async function discoverOidc(issuer: string): Promise<OidcDiscovery> {
  return timed(
    IDENTITY_TIMEOUT_MS,
    `${withoutSlash(issuer)}/.well-known/openid-configuration`,
    {},
    async (answer) => {
      if (!answer.ok)
        throw new Error(`découverte OIDC en échec (${issuer}) : HTTP ${answer.status}`);
      const doc = (await answer.json().catch(() => null)) as Record<string, unknown> | null;
      const text = (name: string) =>
        typeof doc?.[name] === 'string' && doc[name] !== '' ? (doc[name] as string) : null;
      const authorizationEndpoint = text('authorization_endpoint');
      const tokenEndpoint = text('token_endpoint');
      const userinfoEndpoint = text('userinfo_endpoint');
      if (!authorizationEndpoint || !tokenEndpoint || !userinfoEndpoint)
        throw new Error(`document de découverte OIDC incomplet (${issuer})`);
      return { authorizationEndpoint, tokenEndpoint, userinfoEndpoint };
    },
  );
}

/** Cookies of a request: trimmed names, percent-decoded values; an undecodable one is skipped. */
export function parseCookies(header: string | undefined): Map<string, string> {
  const cookies = new Map<string, string>();
  for (const part of (header ?? '').split(';')) {
    const at = part.indexOf('=');
    if (at < 0) continue;
    const name = part.slice(0, at).trim();
    if (name === '') continue;
    try {
      cookies.set(name, decodeURIComponent(part.slice(at + 1).trim()));
    } catch {
      // A value that does not decode is left out, never failing the request.
    }
  }
  return cookies;
}

export interface Cockpit {
  status(account: string): Promise<CockpitStatus>;
  /** Sent without waiting; a failure is ignored. */
  send(event: ActivityEvent): void;
}

export function createCockpit(options: CockpitOptions): Cockpit {
  const base = withoutSlash(options.url);
  const auth = { authorization: `Bearer ${options.token}` };
  return {
    async status(account) {
      try {
        return await timed(
          COCKPIT_TIMEOUT_MS,
          `${base}/api/accounts/${encodeURIComponent(account)}/status`,
          { headers: auth },
          async (answer) => {
            if (!answer.ok) return 'unknown';
            const body = (await answer.json().catch(() => null)) as { status?: unknown } | null;
            if (body?.status === 'revoked' || body?.status === 'banned') return 'revoked';
            return body?.status === 'active' ? 'active' : 'unknown';
          },
        );
      } catch {
        return 'unknown';
      }
    },
    send(event) {
      void timed(
        COCKPIT_TIMEOUT_MS,
        `${base}/api/events`,
        {
          method: 'POST',
          headers: { ...auth, 'content-type': 'application/json' },
          body: JSON.stringify(event),
        },
        async (answer) => void (await answer.arrayBuffer()),
      ).catch(() => undefined);
    },
  };
}

interface WebSession {
  readonly email: string;
  readonly name?: string;
  readonly createdAt: number;
}

export interface SignInOptions {
  /** Null: sign-in is not active (not configured, or not discovered at start). */
  readonly oidc: { readonly options: OidcOptions; readonly discovery: OidcDiscovery } | null;
  readonly cockpit: Cockpit | null;
  /** The workstation origin allowed to frame the page (announced to the page). */
  readonly hostOrigin?: string;
  readonly library: FrontLibrary;
  readonly log: (line: string) => void;
  readonly now?: () => number;
  /** The e-mail a practitioner's token declares, for the cockpit's check of that workstation. */
  readonly practitionerEmail?: (token: string) => string | undefined;
  /** Whether the request carries the workstation's own session (its one-time entry traded). */
  readonly localSession?: (req: IncomingMessage) => boolean;
}

export interface SignIn {
  /** Answers the four `/auth/` routes. */
  handle(req: IncomingMessage, res: ServerResponse, url: URL): Promise<boolean>;
  /** Before relaying `/api/`: null lets the request through, else the refusal to answer. */
  gate(req: IncomingMessage): Promise<{ status: number; body: Record<string, string> } | null>;
  /** Whether the request carries a page session: the workstation's, or a live sign-in. */
  pageSession(req: IncomingMessage): boolean;
}

const SET_COOKIE = (id: string) => `${SESSION_COOKIE}=${id}; HttpOnly; SameSite=Lax; Path=/`;
const CLEAR_COOKIE = `${SESSION_COOKIE}=; HttpOnly; SameSite=Lax; Path=/; Max-Age=0`;

export function createSignIn(options: SignInOptions): SignIn {
  const now = options.now ?? Date.now;
  const local = options.localSession ?? (() => false);
  const pending = new Map<string, { codeVerifier: string; createdAt: number }>();
  const sessions = new Map<string, WebSession>();
  const sweep = () => {
    const at = now();
    for (const [state, login] of pending)
      if (at - login.createdAt >= LOGIN_MS) pending.delete(state);
    for (const [id, session] of sessions)
      if (at - session.createdAt >= SESSION_MS) sessions.delete(id);
  };
  const sessionOf = (req: IncomingMessage): [string, WebSession] | null => {
    const id = parseCookies(req.headers.cookie).get(SESSION_COOKIE);
    if (!id) return null;
    const session = sessions.get(id);
    if (!session) return null;
    if (now() - session.createdAt >= SESSION_MS) {
      sessions.delete(id);
      return null;
    }
    return [id, session];
  };
  const json = (res: ServerResponse, status: number, value: unknown, extra = {}) => {
    res.writeHead(status, {
      'content-type': 'application/json; charset=utf-8',
      'cache-control': 'no-store',
      'x-content-type-options': 'nosniff',
      ...extra,
    });
    res.end(JSON.stringify(value));
  };
  const redirect = (res: ServerResponse, location: string, cookie?: string) => {
    res.writeHead(302, {
      location,
      'cache-control': 'no-store',
      ...(cookie ? { 'set-cookie': cookie } : {}),
    });
    res.end();
  };
  const registrationUrl = (issuer: string) => `${new URL(issuer).origin}/registration`;

  const callback = async (req: IncomingMessage, res: ServerResponse, url: URL) => {
    const state = url.searchParams.get('state') ?? '';
    const code = url.searchParams.get('code') ?? '';
    const login = pending.get(state);
    pending.delete(state);
    const oidc = options.oidc;
    if (!oidc || !login || code === '' || now() - login.createdAt >= LOGIN_MS) {
      res.writeHead(400, {
        'content-type': 'text/plain; charset=utf-8',
        'cache-control': 'no-store',
      });
      res.end('connexion Zortak invalide ou expirée — réessayez');
      return;
    }
    try {
      const form = new URLSearchParams({
        grant_type: 'authorization_code',
        code,
        redirect_uri: oidc.options.redirectUri,
        client_id: oidc.options.clientId,
        code_verifier: login.codeVerifier,
        ...(oidc.options.clientSecret ? { client_secret: oidc.options.clientSecret } : {}),
      });
      const token = await timed(
        IDENTITY_TIMEOUT_MS,
        oidc.discovery.tokenEndpoint,
        {
          method: 'POST',
          headers: {
            'content-type': 'application/x-www-form-urlencoded',
            accept: 'application/json',
          },
          body: form.toString(),
        },
        async (answer) => {
          if (!answer.ok) throw new Error(`échange du code OIDC refusé : HTTP ${answer.status}`);
          return (await answer.json().catch(() => null)) as Record<string, unknown> | null;
        },
      );
      const accessToken = token?.['access_token'];
      if (typeof accessToken !== 'string' || accessToken === '')
        throw new Error('réponse de jeton OIDC sans access_token');
      const who = await timed(
        IDENTITY_TIMEOUT_MS,
        oidc.discovery.userinfoEndpoint,
        { headers: { authorization: `Bearer ${accessToken}`, accept: 'application/json' } },
        async (answer) => {
          if (!answer.ok) throw new Error(`userinfo OIDC refusé : HTTP ${answer.status}`);
          return (await answer.json().catch(() => null)) as Record<string, unknown> | null;
        },
      );
      if (typeof who?.['sub'] !== 'string' || who['sub'] === '')
        throw new Error('userinfo OIDC sans sub');
      const email = who['email'];
      if (typeof email !== 'string' || email.trim() === '')
        throw new Error('userinfo OIDC sans e-mail — provisionnement impossible');
      sweep();
      const id = base64url(randomBytes(24));
      const name = typeof who['name'] === 'string' ? who['name'] : undefined;
      sessions.set(id, { email, ...(name !== undefined ? { name } : {}), createdAt: now() });
      options.cockpit?.send({
        type: 'connection',
        accountId: email,
        at: new Date(now()).toISOString(),
      });
      redirect(res, '/', SET_COOKIE(id));
    } catch (error) {
      const reference = randomBytes(4).toString('hex').toUpperCase();
      const message = error instanceof Error ? error.message : String(error);
      options.library.journal.record('connexion', `${reference} Zortak en échec : ${message}`);
      const page = options.library.errorPage(
        'unavailable',
        req.headers['accept-language']?.split(',')[0]?.split(';')[0]?.trim() || 'fr',
        reference,
      );
      res.writeHead(page.status, {
        'content-type': page.contentType,
        'cache-control': 'no-store',
        'x-content-type-options': 'nosniff',
      });
      res.end(page.body);
    }
  };

  return {
    pageSession: (req) => local(req) || (options.oidc !== null && sessionOf(req) !== null),
    async handle(req, res, url) {
      const oidc = options.oidc;
      switch (url.pathname) {
        case '/auth/status': {
          const session = oidc ? sessionOf(req) : null;
          json(res, 200, {
            configured: oidc !== null,
            authenticated: local(req) || session !== null,
            ...(oidc ? { registrationUrl: registrationUrl(oidc.options.issuer) } : {}),
            ...(session ? { email: session[1].email } : {}),
            hostOrigin: options.hostOrigin ?? null,
          });
          return true;
        }
        case '/auth/login': {
          if (!oidc) {
            redirect(res, '/');
            return true;
          }
          sweep();
          const pair = pkcePair();
          const state = base64url(randomBytes(16));
          pending.set(state, { codeVerifier: pair.verifier, createdAt: now() });
          const target = new URL(oidc.discovery.authorizationEndpoint);
          for (const [name, value] of Object.entries({
            response_type: 'code',
            client_id: oidc.options.clientId,
            redirect_uri: oidc.options.redirectUri,
            scope: oidc.options.scope,
            state,
            code_challenge: pair.challenge,
            code_challenge_method: 'S256',
          }))
            target.searchParams.set(name, value);
          redirect(res, target.toString());
          return true;
        }
        case '/auth/callback':
          await callback(req, res, url);
          return true;
        case '/auth/logout': {
          const id = parseCookies(req.headers.cookie).get(SESSION_COOKIE);
          if (id) sessions.delete(id);
          redirect(res, '/', CLEAR_COOKIE);
          return true;
        }
        default:
          return false;
      }
    },
    async gate(req) {
      const own = req.headers.authorization;
      // A caller with its own token is judged by the API: the gate never widens an access,
      // but a practitioner's workstation whose e-mail the cockpit revoked is cut here.
      if (typeof own === 'string' && own !== '') {
        const token = own.startsWith('Bearer ') ? own.slice(7) : '';
        const email = token === '' ? undefined : options.practitionerEmail?.(token);
        if (options.cockpit && email && (await options.cockpit.status(email)) === 'revoked') {
          options.log(refusalLine(req.method, req.url, 403, 'accès révoqué (mandataire, poste)'));
          return { status: 403, body: { error: 'accès révoqué', code: 'acces-revoque' } };
        }
        return null;
      }
      // The workstation's own session was given by the holder of the pairing token.
      if (!options.oidc || local(req)) return null;
      const found = sessionOf(req);
      if (!found) {
        options.log(
          refusalLine(req.method, req.url, 401, 'authentification Zortak requise (mandataire)'),
        );
        return {
          status: 401,
          body: { error: 'authentification Zortak requise', code: 'session-expiree' },
        };
      }
      if (options.cockpit && (await options.cockpit.status(found[1].email)) === 'revoked') {
        sessions.delete(found[0]);
        options.log(refusalLine(req.method, req.url, 403, 'accès révoqué (mandataire)'));
        return { status: 403, body: { error: 'accès révoqué', code: 'acces-revoque' } };
      }
      return null;
    },
  };
}
