import { generateKeyPairSync, randomUUID } from 'node:crypto';
import {
  createServer as createHttpServer,
  type IncomingMessage,
  type Server,
  type ServerResponse,
} from 'node:http';
import { createServer as createHttpsServer } from 'node:https';
import type { AddressInfo } from 'node:net';
import Provider from 'oidc-provider';

export interface OidcTestClient {
  clientId: string;
  /** Absent: a public client (PKCE only). */
  clientSecret?: string;
  /** Loopback redirects; any port is accepted on them (native client). */
  redirectUris?: string[];
  postLogoutRedirectUris?: string[];
  /** Signature of its ID tokens. */
  idTokenAlg?: 'RS256' | 'ES256';
}

export interface OidcTestProviderOptions {
  clients: OidcTestClient[];
  /** Serve over https with this certificate (PEM); plain http otherwise. */
  tls?: { cert: string; key: string };
  /** The scopes it knows beyond openid, email, profile and offline_access. */
  scopes?: string[];
  /** Access-token lifetime in seconds (3600 by default). */
  accessTokenTtl?: number;
  /**
   * Answers requests before the provider does, on the same origin (a service
   * of the issuer's own, such as its user APIs): true when it took the request.
   */
  routes?: (request: IncomingMessage, response: ServerResponse) => boolean;
}

export interface RunningOidcProvider {
  issuer: string;
  port: number;
  provider: Provider;
  /** The introspection client: what a resource server (Dovecot) authenticates with. */
  introspector: { clientId: string; clientSecret: string };
  authorizationUrl: string;
  tokenUrl: string;
  jwksUrl: string;
  introspectionUrl: string;
  revocationUrl: string;
  /** Revokes every refresh token the provider gave for this subject (the user withdrew the grant). */
  revokeSubject: (accountId: string) => Promise<number>;
  /** An access token for the subject, as a sign-in by this client would give (no browser). */
  issueAccessToken: (subject: string, clientId: string) => Promise<string>;
  /** Revokes a token at the provider, as its owner would from the account page. */
  revoke: (token: string, client: { clientId: string; clientSecret?: string }) => Promise<void>;
  stop: () => Promise<void>;
}

function signingKeys() {
  const rsa = generateKeyPairSync('rsa', { modulusLength: 2048 }).privateKey.export({
    format: 'jwk',
  });
  const ec = generateKeyPairSync('ec', { namedCurve: 'P-256' }).privateKey.export({
    format: 'jwk',
  });
  return [
    { ...rsa, kid: 'rsa-1', use: 'sig', alg: 'RS256' },
    { ...ec, kid: 'ec-1', use: 'sig', alg: 'ES256' },
  ];
}

/**
 * A real OpenID Connect provider on 127.0.0.1: discovery, authorization with
 * PKCE required and its own login and consent pages, RS256 and ES256 ID
 * tokens, JWKS, refresh with rotation, introspection, revocation and
 * end-session. Any login with any password signs in as that subject.
 */
export async function startOidcProvider(
  options: OidcTestProviderOptions,
): Promise<RunningOidcProvider> {
  const server: Server = options.tls
    ? createHttpsServer({ cert: options.tls.cert, key: options.tls.key })
    : createHttpServer();
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const port = (server.address() as AddressInfo).port;
  const issuer = `${options.tls ? 'https' : 'http'}://127.0.0.1:${port}`;
  const introspector = { clientId: 'resource-server', clientSecret: randomUUID() };
  const provider = new Provider(issuer, {
    clients: [
      ...options.clients.map((c) => ({
        client_id: c.clientId,
        ...(c.clientSecret
          ? { client_secret: c.clientSecret, token_endpoint_auth_method: 'client_secret_post' }
          : { token_endpoint_auth_method: 'none' }),
        application_type: 'native' as const,
        redirect_uris: c.redirectUris ?? [
          'http://127.0.0.1/',
          'http://localhost/',
          'http://[::1]/',
        ],
        post_logout_redirect_uris: c.postLogoutRedirectUris ?? [],
        grant_types: ['authorization_code', 'refresh_token'],
        response_types: ['code'],
        id_token_signed_response_alg: c.idTokenAlg ?? 'RS256',
      })),
      {
        client_id: introspector.clientId,
        client_secret: introspector.clientSecret,
        grant_types: [],
        response_types: [],
        redirect_uris: [],
        token_endpoint_auth_method: 'client_secret_basic',
      },
    ],
    jwks: { keys: signingKeys() },
    pkce: { required: () => true },
    cookies: { keys: [randomUUID()] },
    scopes: ['openid', 'email', 'profile', 'offline_access', ...(options.scopes ?? [])],
    claims: { openid: ['sub'], email: ['email', 'email_verified'], profile: ['name'] },
    conformIdTokenClaims: false,
    features: {
      devInteractions: { enabled: true },
      introspection: { enabled: true },
      revocation: { enabled: true },
      rpInitiatedLogout: { enabled: true },
    },
    issueRefreshToken: async (_ctx, client) => client.grantTypeAllowed('refresh_token'),
    rotateRefreshToken: () => true,
    ttl: { AccessToken: options.accessTokenTtl ?? 3600, IdToken: 3600 },
    findAccount: async (_ctx, id) => ({
      accountId: id,
      claims: async () => ({
        sub: id,
        email: id.includes('@') ? id : `${id}@exemple.test`,
        email_verified: true,
        name: `Dr ${id}`,
      }),
    }),
  });
  const callback = provider.callback();
  server.on('request', (request: IncomingMessage, response: ServerResponse) => {
    if (!options.routes?.(request, response)) void callback(request, response);
  });
  const refreshTokens: { accountId?: string; destroy: () => Promise<void> }[] = [];
  provider.on('refresh_token.saved', (token) => refreshTokens.push(token));
  const revokeSubject = async (accountId: string) => {
    const owned = refreshTokens.filter((t) => t.accountId === accountId);
    for (const token of owned) await token.destroy();
    return owned.length;
  };
  const revoke = async (token: string, client: { clientId: string; clientSecret?: string }) => {
    const body = new URLSearchParams({ token, client_id: client.clientId });
    if (client.clientSecret) body.set('client_secret', client.clientSecret);
    const answer = await fetch(`${issuer}/token/revocation`, { method: 'POST', body });
    if (!answer.ok) throw new Error(`révocation refusée (${answer.status})`);
  };
  const issueAccessToken = async (subject: string, clientId: string) => {
    const client = await provider.Client.find(clientId);
    if (!client) throw new Error(`client inconnu : ${clientId}`);
    return new provider.AccessToken({ accountId: subject, client, scope: 'openid' }).save();
  };
  return {
    issuer,
    port,
    provider,
    issueAccessToken,
    introspector,
    authorizationUrl: `${issuer}/auth`,
    tokenUrl: `${issuer}/token`,
    jwksUrl: `${issuer}/jwks`,
    introspectionUrl: `${issuer}/token/introspection`,
    revocationUrl: `${issuer}/token/revocation`,
    revoke,
    revokeSubject,
    stop: () =>
      new Promise<void>((resolve) => {
        server.close(() => resolve());
        server.closeAllConnections();
      }),
  };
}
