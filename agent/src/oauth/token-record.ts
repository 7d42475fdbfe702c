import {
  isEnvironment,
  isProviderName,
  OAUTH_PROVIDERS,
  type OAuthEnvironment,
  type OAuthProviderName,
} from './providers.ts';

export type TokenAudience = 'mail' | 'graph';

/** What the secret store keeps for one OAuth mailbox sign-in (JSON). */
export interface TokenRecord {
  provider: OAuthProviderName;
  clientId: string;
  refreshToken: string;
  clientSecret?: string;
  tokenExchange?: string;
  correlationId?: string;
  environment?: OAuthEnvironment;
  audience?: 'graph';
  lomerandSource?: true;
  sharedMailbox?: true;
  meetingResponse?: true;
}

export class InvalidTokenRecordError extends Error {
  override name = 'InvalidTokenRecordError';
  readonly errorKind = 'oauth-record-invalid';
  /** A record that cannot be used is a sign-in to redo, as a refused login. */
  readonly authenticationFailed = true;
  constructor() {
    super('Secret OAuth invalide : connexion à refaire.');
  }
}

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;
const GRANTS = ['lomerandSource', 'sharedMailbox', 'meetingResponse'] as const;

const nonEmpty = (v: unknown): v is string => typeof v === 'string' && v.trim() !== '';

function isHttps(v: unknown): boolean {
  if (typeof v !== 'string') return false;
  try {
    const url = new URL(v);
    return url.protocol === 'https:' && !url.username && !url.password;
  } catch {
    return false;
  }
}

/** Checks a parsed record against every rule; null when one is broken. */
export function checkTokenRecord(value: unknown): TokenRecord | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const r = value as Record<string, unknown>;
  if (!isProviderName(r.provider)) return null;
  const provider = OAUTH_PROVIDERS[r.provider];
  if (!nonEmpty(r.clientId) || !nonEmpty(r.refreshToken)) return null;
  if (r.clientSecret !== undefined && (!nonEmpty(r.clientSecret) || provider.confidential))
    return null;
  if (provider.confidential ? !isHttps(r.tokenExchange) : r.tokenExchange !== undefined)
    return null;
  if (r.correlationId !== undefined) {
    if (r.tokenExchange === undefined || typeof r.correlationId !== 'string') return null;
    if (!UUID_V4.test(r.correlationId)) return null;
  }
  if (r.environment !== undefined && !isEnvironment(r.environment)) return null;
  if (r.audience !== undefined && r.audience !== 'graph') return null;
  for (const grant of GRANTS) {
    if (r[grant] === undefined) continue;
    if (r[grant] !== true || r.audience !== 'graph' || !provider.graph) return null;
  }
  return r as unknown as TokenRecord;
}

export function parseTokenRecord(text: string): TokenRecord {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new InvalidTokenRecordError();
  }
  const record = checkTokenRecord(parsed);
  if (!record) throw new InvalidTokenRecordError();
  return record;
}

export function audienceOf(record: TokenRecord): TokenAudience {
  return record.audience === 'graph' ? 'graph' : 'mail';
}
