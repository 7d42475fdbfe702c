import { randomUUID } from 'node:crypto';
import type { SecretStore } from '../stores/secrets.ts';
import type { ClientRegistrations } from './clients-file.ts';
import { OidcIdTokenRejectedError, verifyProviderIdToken } from './id-token.ts';
import { decodeJwt } from './jws.ts';
import { waitForLoopbackCallback, type LoopbackAddress } from './loopback.ts';
import { authorizationSecrets } from './pkce.ts';
import {
  endpointsOf,
  graphScopes,
  isEnvironment,
  isProviderName,
  OAUTH_PROVIDERS,
  type EndpointOverrides,
  type GraphGrants,
  type OAuthEnvironment,
  type OAuthProvider,
} from './providers.ts';
import { returnPageText } from './return-page.ts';
import { OAuthContractError, postTokenRequest, type TokenExchange } from './token-endpoint.ts';
import { checkTokenRecord, type TokenRecord } from './token-record.ts';

export const SIGN_IN_TIMEOUT_MS = 240_000;

export class OAuthSignInAbortedError extends Error {
  override name = 'OAuthSignInAbortedError';
  constructor(reason: string) {
    super(`Connexion OAuth non aboutie : ${reason}.`);
  }
}

export class OAuthSignInRefusedError extends Error {
  override name = 'OAuthSignInRefusedError';
}

const PURPOSES = [
  'mail',
  'lomerand-source',
  'exchange',
  'exchange-lomerand-source',
  'exchange-shared',
];
const ADDRESS = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const OUT_OF_CONTRACT =
  'Réponse du fournisseur OAuth hors contrat (jeton de rafraîchissement ou adresse absents).';

export interface SignInDependencies {
  secrets: Pick<SecretStore, 'get' | 'set'>;
  registrations: () => ClientRegistrations;
  endpoints?: EndpointOverrides;
  /** Opens the authorization address in the user's browser. */
  openBrowser: (url: string) => Promise<void>;
  sessionToken?: () => Promise<string | null>;
  log: (line: string) => void;
  timeoutMs?: number;
}

interface Client {
  clientId: string;
  clientSecret?: string;
  tokenExchange?: string;
  environment: OAuthEnvironment;
}

const refuse = (text: string) => new OAuthSignInRefusedError(text);

function resolveClient(
  provider: OAuthProvider,
  params: Record<string, unknown>,
  deps: SignInDependencies,
): Client {
  const registered = deps.registrations()[provider.name];
  const environment = isEnvironment(params.environment) ? params.environment : undefined;
  if (registered)
    return {
      clientId: registered.clientId,
      ...(registered.clientSecret ? { clientSecret: registered.clientSecret } : {}),
      ...(registered.tokenExchange ? { tokenExchange: registered.tokenExchange } : {}),
      environment: registered.environment ?? environment ?? 'production',
    };
  const clientId = typeof params.clientId === 'string' ? params.clientId.trim() : '';
  const secret =
    typeof params.clientSecret === 'string' && params.clientSecret !== ''
      ? params.clientSecret
      : undefined;
  if (!clientId) throw refuse('Fournisseur OAuth inconnu ou application non inscrite.');
  return {
    clientId,
    ...(secret ? { clientSecret: secret } : {}),
    environment: environment ?? 'production',
  };
}

/** The grants and scopes one sign-in asks for. */
function requestedGrants(
  provider: OAuthProvider,
  params: Record<string, unknown>,
  secrets: Pick<SecretStore, 'get'>,
): { scopes: string[]; graph: boolean; grants: GraphGrants } {
  const purpose = params.purpose ?? 'mail';
  if (typeof purpose !== 'string' || !PURPOSES.includes(purpose))
    throw refuse('Usage de connexion OAuth inconnu.');
  const exchange = purpose.startsWith('exchange');
  const meeting = params.meetingResponse ?? false;
  if (typeof meeting !== 'boolean' || (meeting && !exchange))
    throw refuse(
      'Réponse aux invitations par Exchange : réservée à une boîte lue par Microsoft Graph.',
    );
  const grants: GraphGrants = {
    ...(purpose === 'exchange-lomerand-source' ? { lomerandSource: true as const } : {}),
    ...(purpose === 'exchange-shared' ? { sharedMailbox: true as const } : {}),
    ...(meeting ? { meetingResponse: true as const } : {}),
  };
  if (params.keepScopesOf !== undefined && params.keepScopesOf !== null) {
    if (!meeting)
      throw refuse("Jeton à conserver : réservé à une boîte Graph qui demande l'accès à l'agenda.");
    let kept: TokenRecord | null = null;
    try {
      kept =
        typeof params.keepScopesOf === 'string'
          ? checkTokenRecord(JSON.parse(secrets.get(params.keepScopesOf)))
          : null;
    } catch {
      kept = null;
    }
    if (
      !kept ||
      kept.audience !== 'graph' ||
      kept.provider !== provider.name ||
      !!kept.sharedMailbox !== !!grants.sharedMailbox
    )
      throw refuse("Jeton à conserver : ce n'est pas la boîte Graph de ce fournisseur.");
    if (kept.lomerandSource) grants.lomerandSource = true;
  }
  if (exchange) {
    if (!provider.graph)
      throw refuse("Ce fournisseur OAuth n'ouvre pas de boîte Exchange (Microsoft Graph).");
    return { scopes: graphScopes(provider.graph, grants), graph: true, grants };
  }
  return {
    scopes: [
      ...provider.scopes,
      ...(purpose === 'lomerand-source' ? provider.migrationScopes : []),
    ],
    graph: false,
    grants,
  };
}

/** The account address an ID token names: `email`, else `preferred_username`, when it looks like one. */
function addressOf(claims: Record<string, unknown> | null): string | undefined {
  for (const claim of [claims?.email, claims?.preferred_username])
    if (typeof claim === 'string' && ADDRESS.test(claim)) return claim;
  return undefined;
}

/**
 * One OAuth sign-in in the user's browser with a loopback redirect and PKCE.
 * Stores the token record as a new secret; nothing is stored on failure.
 */
export async function oauthSignIn(
  params: Record<string, unknown>,
  deps: SignInDependencies,
): Promise<{ tokenSecretRef: string; email?: string }> {
  if (!isProviderName(params.provider))
    throw refuse('Fournisseur OAuth inconnu ou application non inscrite.');
  const provider = OAUTH_PROVIDERS[params.provider];
  const client = resolveClient(provider, params, deps);
  let correlationId: string | undefined;
  if (provider.confidential) {
    let https = false;
    try {
      https = !!client.tokenExchange && new URL(client.tokenExchange).protocol === 'https:';
    } catch {
      https = false;
    }
    if (client.clientSecret || !https)
      throw refuse(
        `Client confidentiel "${provider.name}" : son secret reste au service CALWEND d'échange, jamais sur ce poste.`,
      );
    correlationId = randomUUID();
  }
  const step = (text: string) => {
    if (correlationId) deps.log(`[psc] connexion ${correlationId} : ${text}`);
  };
  const { scopes, graph, grants } = requestedGrants(provider, params, deps.secrets);
  const endpoints = endpointsOf(provider, client.environment, deps.endpoints);
  const secrets = authorizationSecrets();
  const addresses: LoopbackAddress[] =
    provider.loopbackHost === 'localhost' ? ['127.0.0.1', '::1'] : ['127.0.0.1'];
  const wait = await waitForLoopbackCallback({
    addresses,
    port: 0,
    path: '/',
    state: secrets.state,
    page: returnPageText(params.returnPage),
    timeoutMs: deps.timeoutMs ?? SIGN_IN_TIMEOUT_MS,
    aborted: (reason) => new OAuthSignInAbortedError(reason),
  });
  try {
    const redirectUri = `http://${provider.loopbackHost}:${wait.port}/`;
    const query = new URLSearchParams({
      client_id: client.clientId,
      response_type: 'code',
      redirect_uri: redirectUri,
      scope: scopes.join(' '),
      state: secrets.state,
      code_challenge: secrets.challenge,
      code_challenge_method: 'S256',
      nonce: secrets.nonce,
    });
    if (typeof params.loginHint === 'string' && params.loginHint && provider.addressFromIdToken)
      query.set('login_hint', params.loginHint);
    for (const [name, value] of Object.entries(provider.extraParameters)) query.set(name, value);
    const separator = endpoints.authorizationUrl.includes('?') ? '&' : '?';
    await deps.openBrowser(`${endpoints.authorizationUrl}${separator}${query}`);
    step('page de connexion ouverte');
    const callback = await wait.callback;
    if (callback.state !== secrets.state) throw new OAuthSignInAbortedError('réponse sans code');
    const form: Record<string, string> = {
      grant_type: 'authorization_code',
      code: callback.code,
      redirect_uri: redirectUri,
      client_id: client.clientId,
      code_verifier: secrets.verifier,
    };
    if (client.clientSecret) form.client_secret = client.clientSecret;
    const exchange: TokenExchange | undefined =
      client.tokenExchange && correlationId
        ? {
            url: client.tokenExchange,
            correlationId,
            sessionToken: deps.sessionToken ?? (async () => null),
          }
        : undefined;
    const answer = await postTokenRequest(endpoints.tokenUrl, form, exchange);
    let claims: Record<string, unknown> | null = null;
    if (provider.verifiesIdToken) {
      claims = await verifyProviderIdToken(answer.id_token, {
        issuer: endpoints.issuer ?? '',
        jwksUrl: endpoints.jwksUrl ?? '',
        clientId: client.clientId,
        nonce: secrets.nonce,
      });
    } else if (answer.id_token !== undefined) {
      claims = decodeJwt(answer.id_token)?.payload ?? null;
      if (!claims || claims.nonce !== secrets.nonce)
        throw new OidcIdTokenRejectedError("jeton d'identité non lié à cette demande");
    }
    const email = provider.addressFromIdToken ? addressOf(claims) : undefined;
    if (
      typeof answer.refresh_token !== 'string' ||
      answer.refresh_token === '' ||
      (provider.addressFromIdToken && !email)
    )
      throw new OAuthContractError(OUT_OF_CONTRACT);
    const record: TokenRecord = {
      provider: provider.name,
      clientId: client.clientId,
      refreshToken: answer.refresh_token,
      ...(client.clientSecret ? { clientSecret: client.clientSecret } : {}),
      ...(exchange ? { tokenExchange: exchange.url, correlationId: exchange.correlationId } : {}),
      environment: client.environment,
      ...(graph ? { audience: 'graph' as const, ...grants } : {}),
    };
    const tokenSecretRef = deps.secrets.set(JSON.stringify(record));
    step('jeton obtenu');
    return { tokenSecretRef, ...(email ? { email } : {}) };
  } catch (error) {
    step(`échec (${error instanceof Error ? error.name : 'erreur'})`);
    throw error;
  } finally {
    wait.close();
  }
}

/** A copy of a Graph record without the meeting grant, stored as a new secret. */
export function dropMeetingResponse(
  ref: unknown,
  secrets: Pick<SecretStore, 'get' | 'set'>,
): { tokenSecretRef: string } {
  if (typeof ref !== 'string' || ref === '')
    throw refuse("Retrait de l'agenda : référence de jeton attendue.");
  let record: TokenRecord | null = null;
  try {
    record = checkTokenRecord(JSON.parse(secrets.get(ref)));
  } catch {
    record = null;
  }
  if (!record || record.audience !== 'graph' || !record.meetingResponse)
    throw refuse(
      "Retrait de l'agenda : ce n'est pas le jeton d'une boîte Graph qui répond dans l'agenda.",
    );
  const { meetingResponse: _dropped, ...rest } = record;
  return { tokenSecretRef: secrets.set(JSON.stringify(rest)) };
}
