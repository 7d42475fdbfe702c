/**
 * The sessions of the front's own pages without identity sign-in. A loopback
 * port is open to every program and every user of the machine, and any of
 * them can write whatever request header it likes; so the page is known only
 * by a secret. The local agent, which holds the pairing token, asks for a
 * one-time entry ticket; the page opened with it (the workstation's frame, or
 * a browser tab the workstation opens for its user) trades it for a session.
 */

import { randomBytes } from 'node:crypto';
import type { IncomingMessage, ServerResponse } from 'node:http';
import { parseCookies } from './sign-in.ts';

/** A ticket is good once and only for this long: the page trades it as it loads. */
export const TICKET_MS = 60_000;
/** The ticket a standalone agent prints at start leaves its user time to open it. */
export const START_TICKET_MS = 10 * 60_000;
export const LOCAL_SESSION_MS = 12 * 3_600_000;
/** The page's fetches carry their session here: a cookie does not reach a cross-site frame. */
export const SESSION_HEADER = 'x-pravelon-session';
export const LOCAL_SESSION_COOKIE = 'pravelon_poste';
const ENTRY_MAX_BYTES = 1024;

export interface LocalSessionOptions {
  /** Whether a bearer token is the pairing token of the local agent. */
  readonly pairedToken: (token: string) => boolean;
  readonly now?: () => number;
}

export interface LocalSessions {
  /** `POST /auth/ticket` (pairing token) and `POST /auth/entree` {ticket}; false for other paths. */
  handle(req: IncomingMessage, res: ServerResponse, url: URL): Promise<boolean>;
  /** Whether the request carries a live session, in its header or its cookie. */
  holds(req: IncomingMessage): boolean;
  /** A fresh one-time ticket, good for `lifetimeMs` (a minute by default). */
  ticket(lifetimeMs?: number): string;
}

export const LOCAL_SESSION_PATHS = new Set(['/auth/ticket', '/auth/entree']);

const SET_COOKIE = (id: string) =>
  `${LOCAL_SESSION_COOKIE}=${id}; HttpOnly; SameSite=Strict; Path=/`;

function json(res: ServerResponse, status: number, value: unknown, extra = {}): void {
  res.writeHead(status, {
    'content-type': 'application/json; charset=utf-8',
    'cache-control': 'no-store',
    'x-content-type-options': 'nosniff',
    ...extra,
  });
  res.end(JSON.stringify(value));
}

async function smallBody(req: IncomingMessage): Promise<string | null> {
  let size = 0;
  const chunks: Buffer[] = [];
  for await (const chunk of req as AsyncIterable<Buffer>) {
    size += chunk.length;
    if (size > ENTRY_MAX_BYTES) return null;
    chunks.push(chunk);
  }
  return Buffer.concat(chunks).toString('utf8');
}

export function createLocalSessions(options: LocalSessionOptions): LocalSessions {
  const now = options.now ?? Date.now;
  /** Tickets by their end of validity; sessions by their creation. */
  const tickets = new Map<string, number>();
  const sessions = new Map<string, number>();
  const sweep = () => {
    const at = now();
    for (const [ticket, endsAt] of tickets) if (at >= endsAt) tickets.delete(ticket);
    for (const [id, createdAt] of sessions)
      if (at - createdAt >= LOCAL_SESSION_MS) sessions.delete(id);
  };
  const ticket = (lifetimeMs = TICKET_MS) => {
    sweep();
    const value = randomBytes(32).toString('base64url');
    tickets.set(value, now() + lifetimeMs);
    return value;
  };
  const refuse = (res: ServerResponse) =>
    json(res, 401, { error: "lien d'entrée invalide ou expiré", code: 'session-expiree' });

  return {
    ticket,
    holds(req) {
      const header = req.headers[SESSION_HEADER];
      const id =
        typeof header === 'string' && header !== ''
          ? header
          : parseCookies(req.headers.cookie).get(LOCAL_SESSION_COOKIE);
      if (!id) return false;
      const createdAt = sessions.get(id);
      if (createdAt === undefined) return false;
      if (now() - createdAt >= LOCAL_SESSION_MS) {
        sessions.delete(id);
        return false;
      }
      return true;
    },
    async handle(req, res, url) {
      if (url.pathname === '/auth/ticket') {
        const auth = req.headers.authorization;
        const token = typeof auth === 'string' && auth.startsWith('Bearer ') ? auth.slice(7) : '';
        req.resume();
        if (req.method !== 'POST')
          json(res, 405, { error: 'méthode non permise' }, { allow: 'POST' });
        else if (token === '' || !options.pairedToken(token))
          json(res, 401, { error: 'jeton invalide', code: 'acces-refuse' });
        else json(res, 200, { ticket: ticket(), expiresInMs: TICKET_MS });
        return true;
      }
      if (url.pathname !== '/auth/entree') return false;
      if (req.method !== 'POST') {
        req.resume();
        json(res, 405, { error: 'méthode non permise' }, { allow: 'POST' });
        return true;
      }
      const text = await smallBody(req);
      let given: unknown;
      try {
        given = text === null ? null : (JSON.parse(text) as { ticket?: unknown }).ticket;
      } catch {
        given = null;
      }
      const endsAt = typeof given === 'string' ? tickets.get(given) : undefined;
      if (typeof given === 'string') tickets.delete(given);
      if (endsAt === undefined || now() >= endsAt) {
        if (text === null) res.setHeader('connection', 'close');
        refuse(res);
        return true;
      }
      sweep();
      const id = randomBytes(24).toString('base64url');
      sessions.set(id, now());
      json(res, 200, { session: id }, { 'set-cookie': SET_COOKIE(id) });
      return true;
    },
  };
}
