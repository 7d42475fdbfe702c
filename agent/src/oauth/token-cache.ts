import type { SecretStore } from '../stores/secrets.ts';
import { endpointsOf, graphScopes, OAUTH_PROVIDERS, type EndpointOverrides } from './providers.ts';
import { postTokenRequest, OAuthContractError, type TokenExchange } from './token-endpoint.ts';
import {
  audienceOf,
  parseTokenRecord,
  type TokenAudience,
  type TokenRecord,
} from './token-record.ts';

/** The record was issued for the other audience: the mailbox must be connected again. */
export class OAuthGrantAudienceError extends Error {
  override name = 'OAuthGrantAudienceError';
  readonly authenticationFailed = true;
  constructor(asked: TokenAudience) {
    super(
      asked === 'graph'
        ? 'Connexion OAuth émise pour IMAP/SMTP, pas pour Microsoft Graph : reconnecter la boîte Exchange.'
        : 'Connexion OAuth émise pour Microsoft Graph, pas pour IMAP/SMTP : reconnecter la boîte.',
    );
  }
}

/** Renewed a little before the provider's expiry, so a login never carries a dying token. */
export const EXPIRY_MARGIN_MS = 120_000;
const DEFAULT_LIFETIME_S = 3600;

interface Entry {
  accessToken?: string;
  expiresAt: number;
  refreshToken?: string;
  /** A rotated refresh token the store has not taken yet: written again at the next renewal. */
  unsaved?: boolean;
  /** The one refresh in flight; forget drops the entry, so a late answer fills nothing. */
  refreshing?: Promise<string>;
}

export interface TokenCacheOptions {
  secrets: Pick<SecretStore, 'get' | 'replace'>;
  endpoints?: EndpointOverrides;
  /** The identity-service access token, for exchanges through the token-exchange service. */
  sessionToken?: () => Promise<string | null>;
  log?: (line: string) => void;
  now?: () => number;
}

/** The agent-wide cache of OAuth access tokens, one entry per token secret. */
export interface TokenCache {
  get(tokenSecretRef: string, audience?: TokenAudience): Promise<string>;
  /** The cached token counts as expired: the next get renews it. */
  expire(tokenSecretRef: string): void;
  /** Drops the entry and any refresh in flight (the secret was deleted). */
  forget(tokenSecretRef: string): void;
}

export function createTokenCache(options: TokenCacheOptions): TokenCache {
  const entries = new Map<string, Entry>();
  const now = options.now ?? Date.now;
  const log = options.log ?? (() => {});

  async function refresh(ref: string, record: TokenRecord, entry: Entry): Promise<string> {
    const provider = OAUTH_PROVIDERS[record.provider];
    const endpoints = endpointsOf(provider, record.environment ?? 'production', options.endpoints);
    const form: Record<string, string> = {
      grant_type: 'refresh_token',
      refresh_token: entry.refreshToken ?? record.refreshToken,
      client_id: record.clientId,
    };
    if (record.clientSecret) form.client_secret = record.clientSecret;
    if (record.audience === 'graph' && provider.graph)
      form.scope = graphScopes(provider.graph, record).join(' ');
    const exchange: TokenExchange | undefined = record.tokenExchange
      ? {
          url: record.tokenExchange,
          correlationId: record.correlationId ?? '',
          sessionToken: options.sessionToken ?? (async () => null),
        }
      : undefined;
    const answer = await postTokenRequest(endpoints.tokenUrl, form, exchange);
    if (typeof answer.access_token !== 'string' || answer.access_token === '')
      throw new OAuthContractError(
        "Réponse du fournisseur OAuth hors contrat (jeton d'accès absent).",
      );
    const lifetime =
      typeof answer.expires_in === 'number' && answer.expires_in > 0
        ? answer.expires_in
        : typeof answer.expires_in === 'string' && Number(answer.expires_in) > 0
          ? Number(answer.expires_in)
          : DEFAULT_LIFETIME_S;
    entry.accessToken = answer.access_token;
    entry.expiresAt = now() + lifetime * 1000;
    if (typeof answer.refresh_token === 'string' && answer.refresh_token !== '') {
      if (answer.refresh_token !== entry.refreshToken) entry.unsaved = true;
      entry.refreshToken = answer.refresh_token;
    }
    if (entry.unsaved && entry.refreshToken && entry.refreshToken !== record.refreshToken) {
      try {
        options.secrets.replace(
          ref,
          JSON.stringify({ ...record, refreshToken: entry.refreshToken }),
        );
        entry.unsaved = false;
      } catch (error) {
        log(
          `[voldrane-ingest-agent] jeton de rafraîchissement renouvelé non enregistré (${error instanceof Error ? error.name : 'erreur'}) : nouvel essai au prochain renouvellement`,
        );
      }
    } else entry.unsaved = false;
    return answer.access_token;
  }

  return {
    async get(ref, audience = 'mail') {
      const record = parseTokenRecord(options.secrets.get(ref));
      if (audienceOf(record) !== audience) throw new OAuthGrantAudienceError(audience);
      let entry = entries.get(ref);
      if (!entry) {
        entry = { expiresAt: 0 };
        entries.set(ref, entry);
      }
      if (entry.accessToken && entry.expiresAt - now() > EXPIRY_MARGIN_MS) return entry.accessToken;
      if (!entry.refreshing) {
        const current = entry;
        current.refreshing = refresh(ref, record, current).finally(() => {
          current.refreshing = undefined;
        });
      }
      return entry.refreshing!;
    },
    expire(ref) {
      const entry = entries.get(ref);
      if (entry) entry.expiresAt = 0;
    },
    forget(ref) {
      entries.delete(ref);
    },
  };
}
