/** Reading a request: its query and body values, checked, and the account a route acts on. */

import { MESSAGE_KINDS, type Disposition } from '@voldrane/pravelon-core';
import type { AgentService, DigestQuery } from '@voldrane/pravelon-service';
import type { RouteContext } from './route-types.ts';

export const query = (ctx: RouteContext, name: string): string | undefined =>
  ctx.url.searchParams.get(name) ?? undefined;
export const q = (ctx: RouteContext, name: string): string => query(ctx, name) ?? '';

/** The query value as a base-10 integer when finite and above 0, else the default. */
export function n(value: string | undefined, fallback: number): number {
  if (value === undefined) return fallback;
  const parsed = Number.parseInt(value, 10);
  return Number.isFinite(parsed) && parsed > 0 ? parsed : fallback;
}

export const text = (value: unknown): string | undefined =>
  typeof value === 'string' ? value : undefined;
export const bodyText = (ctx: RouteContext, name: string): string => text(ctx.body[name]) ?? '';
export const trimmed = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');

/** Roots handed with a mailbox: at most a few, each one PEM certificate of sensible size. */
const MAX_ROOTS = 8;
const MAX_ROOT_CHARS = 16_384;
const ONE_CERTIFICATE =
  /^-----BEGIN CERTIFICATE-----\r?\n[A-Za-z0-9+/=\r\n]+-----END CERTIFICATE-----\s*$/;

/** The PEM certificates of a body's list; anything else is left out. */
export function certificates(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return value
    .filter(
      (c): c is string =>
        typeof c === 'string' && c.length <= MAX_ROOT_CHARS && ONE_CERTIFICATE.test(c),
    )
    .slice(0, MAX_ROOTS);
}

/** The `account` query value, else a non-empty `account` text of the body. */
export function defaultScope(ctx: RouteContext): string | undefined {
  const fromQuery = query(ctx, 'account');
  if (fromQuery !== undefined) return fromQuery;
  const fromBody = text(ctx.body['account']);
  return fromBody !== undefined && fromBody !== '' ? fromBody : undefined;
}

export function digestQuery(ctx: RouteContext, withMax: boolean): DigestQuery {
  const by = q(ctx, 'by');
  const domains = query(ctx, 'domains');
  const max = query(ctx, 'max');
  return {
    ...(by === 'sender' || by === 'thread' || by === 'entity' ? { by } : {}),
    ...(domains !== undefined
      ? {
          domains: domains
            .split(',')
            .map((d) => d.trim())
            .filter((d) => d !== ''),
        }
      : {}),
    ...(withMax && max !== undefined ? { maxPoints: n(max, 10) } : {}),
  };
}

export function bodyDigestQuery(ctx: RouteContext): DigestQuery {
  const by = text(ctx.body['by']);
  const domains = ctx.body['domains'];
  return {
    ...(by === 'sender' || by === 'thread' || by === 'entity' ? { by } : {}),
    ...(Array.isArray(domains)
      ? { domains: domains.filter((d): d is string => typeof d === 'string' && d !== '') }
      : {}),
  };
}

export const DISPOSITIONS: readonly Disposition[] = ['acknowledged', 'kept', 'archived', 'deleted'];
export const FLAG_NAMES = ['seen', 'flagged', 'answered', 'draft', 'deleted'] as const;
export const SETTING_KEYS = [
  'clientStatus',
  'domains',
  'summaryConsent',
  'displayLanguage',
  'groupBy',
  'inReview',
  'maxPoints',
  'theme',
];
export const KNOWN_KINDS: readonly string[] = MESSAGE_KINDS;
export const VALIDATION_STATES = ['pending', 'confirmed', 'rejected', 'all'];

export function recipients(value: unknown): { address: string; kind: 'email' }[] | undefined {
  if (value === undefined) return undefined;
  const items: unknown[] =
    typeof value === 'string' ? value.split(/[,;]/) : Array.isArray(value) ? value : [];
  return items
    .map((item) =>
      typeof item === 'string'
        ? item.trim()
        : typeof item === 'object' && item !== null
          ? trimmed((item as { address?: unknown }).address)
          : '',
    )
    .filter((address) => address !== '')
    .map((address) => ({ address, kind: 'email' as const }));
}

export function chatTurns(value: unknown): { role: 'user' | 'assistant'; content: string }[] {
  if (!Array.isArray(value) || value.length < 1 || value.length > 20)
    throw new Error('échange manquant ou hors bornes');
  return value.map((turn: unknown) => {
    const t = (turn ?? {}) as { role?: unknown; content?: unknown };
    const content = text(t.content);
    if (
      (t.role !== 'user' && t.role !== 'assistant') ||
      content === undefined ||
      content.length < 1 ||
      content.length > 4000
    )
      throw new Error('échange invalide');
    return { role: t.role, content };
  });
}

/** The account of the message a request names by `id` (query, else body). */
export function messageScopeOf(service: AgentService): (ctx: RouteContext) => string | undefined {
  return (ctx) => {
    const id = query(ctx, 'id') ?? ctx.body['id'];
    return typeof id === 'string' ? service.accountOfMessage(id) : undefined;
  };
}
