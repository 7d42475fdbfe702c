import { strictHttpsRequest, isLoopbackHost } from '../net/strict-https.ts';
import { fetchKeySet } from '../oauth/id-token.ts';
import {
  audiences,
  decodeJwt,
  isAcceptedAlgorithm,
  keyFitsAlgorithm,
  verifySignature,
} from '../oauth/jws.ts';
import {
  waitForLoopbackCallback,
  LoopbackPortTakenError,
  type LoopbackAddress,
} from '../oauth/loopback.ts';
import { authorizationSecrets } from '../oauth/pkce.ts';
import { returnPageText } from '../oauth/return-page.ts';
import type { RecordStore } from '../stores/records.ts';
import type { SecretStore } from '../stores/secrets.ts';
import type { InstallationRecord } from './installation.ts';

/** The identity configuration the page builds and hands over. */
export interface IdentityConfig {
  issuerUrl: string;
  clientId: string;
  redirectUri: string;
  scopes?: string[];
  postLogoutRedirectUri?: string;
}

export interface LoginRequest {
  authorizationUrl: string;
  state: string;
  codeVerifier: string;
  nonce: string;
}

export interface ZortakSession {
  identity: { subject: string; email?: string; emailVerified?: boolean; displayName?: string };
  accessTokenRef: string;
  refreshTokenRef?: string;
  idTokenRef: string;
  idpSessionId?: string;
  expiresAt: number;
}

export class ZortakError extends Error {
  override name = 'ZortakError';
}
export class ZortakCallbackAbortedError extends Error {
  override name = 'ZortakCallbackAbortedError';
}
export class ZortakAuthStateMismatchError extends Error {
  override name = 'ZortakAuthStateMismatchError';
  constructor() {
    super(
      "Retour Zortak refusé : le paramètre `state` du callback ne correspond pas à la requête d'autorisation envoyée (protection anti-CSRF, RFC 6749 §10.12).",
    );
  }
}
export class ZortakTokenExchangeError extends Error {
  override name = 'ZortakTokenExchangeError';
  readonly errorKind = 'token-exchange-refused';
  /** `error` is the service's OAuth error code, which the sign-in page decides on. */
  readonly errorDetails: { status: number; error?: string };
  constructor(status: number, error?: string) {
    super(
      error
        ? `L'échange de jeton avec Zortak a échoué (statut ${status}, erreur « ${error} »).`
        : `L'échange de jeton avec Zortak a échoué (statut ${status}).`,
    );
    this.errorDetails = error ? { status, error } : { status };
  }
}
export class ZortakIdTokenValidationError extends Error {
  override name = 'ZortakIdTokenValidationError';
}

export const CALLBACK_TIMEOUT_MS = 240_000;
/** A session is renewed only when less than this much validity is left. */
export const RENEW_BEFORE_MS = 60_000;

// ---- Issuer and addresses ----

/** https, or plain http on a loopback host (a local or test identity service). */
function allowedAddress(text: unknown): URL | null {
  if (typeof text !== 'string') return null;
  try {
    const url = new URL(text);
    if (url.username || url.password) return null;
    if (url.protocol === 'https:') return url;
    return url.protocol === 'http:' && isLoopbackHost(url.hostname) ? url : null;
  } catch {
    return null;
  }
}

/** The installation's rule for the issuer a configuration names. */
export function checkIssuer(installation: InstallationRecord, config: unknown): IdentityConfig {
  if (installation.etat === 'refuse')
    throw new ZortakError(`connexion CALWEND fermée : ${installation.motif}`);
  const c = (typeof config === 'object' && config !== null ? config : {}) as Record<
    string,
    unknown
  >;
  const issuer = typeof c.issuerUrl === 'string' ? c.issuerUrl : '';
  if (installation.etat === 'fichier' && issuer !== installation.emetteur)
    throw new ZortakError(
      `émetteur ${issuer} refusé : l'installation impose ${installation.emetteur}`,
    );
  // Any issuer is accepted by default, but never one reached in clear over the network.
  if (!allowedAddress(issuer))
    throw new ZortakError(
      `émetteur ${issuer} refusé : https attendu (http seulement en boucle locale)`,
    );
  if (typeof c.clientId !== 'string' || typeof c.redirectUri !== 'string')
    throw new ZortakError('Configuration Zortak incomplète (clientId, redirectUri).');
  return {
    issuerUrl: issuer,
    clientId: c.clientId,
    redirectUri: c.redirectUri,
    ...(Array.isArray(c.scopes)
      ? { scopes: c.scopes.filter((s): s is string => typeof s === 'string') }
      : {}),
    ...(typeof c.postLogoutRedirectUri === 'string'
      ? { postLogoutRedirectUri: c.postLogoutRedirectUri }
      : {}),
  };
}

interface Discovery {
  issuer: string;
  authorization_endpoint: string;
  token_endpoint: string;
  jwks_uri: string;
  end_session_endpoint?: string;
}

async function getJson(url: string): Promise<{ status: number; body: unknown }> {
  const answer = await strictHttpsRequest({
    method: 'GET',
    url,
    headers: { accept: 'application/json' },
    timeoutMs: 15_000,
    maxBytes: 256 * 1024,
    allowLoopbackHttp: true,
  });
  let body: unknown = null;
  try {
    body = JSON.parse(answer.body?.toString('utf8') ?? '');
  } catch {
    body = null;
  }
  return { status: answer.status, body };
}

/** The issuer's discovery document, fetched anew for every operation. */
export async function discover(config: IdentityConfig): Promise<Discovery> {
  const { status, body } = await getJson(
    `${config.issuerUrl.replace(/\/+$/, '')}/.well-known/openid-configuration`,
  );
  if (status < 200 || status > 299)
    throw new ZortakError(`Découverte OIDC Zortak échouée (statut ${status}).`);
  const d = (typeof body === 'object' && body !== null ? body : {}) as Record<string, unknown>;
  const fields = ['issuer', 'authorization_endpoint', 'token_endpoint', 'jwks_uri'] as const;
  if (fields.some((f) => typeof d[f] !== 'string' || d[f] === ''))
    throw new ZortakError(
      'Document de découverte OIDC Zortak incomplet (champs requis manquants).',
    );
  // The addresses it publishes obey the issuer's rule: https, or http on loopback only.
  const published = [
    ...fields.slice(1),
    ...(d.end_session_endpoint !== undefined ? ['end_session_endpoint' as const] : []),
  ];
  if (published.some((f) => !allowedAddress(d[f])))
    throw new ZortakError('Document de découverte OIDC Zortak refusé : adresse non https.');
  return d as unknown as Discovery;
}

// ---- Login ----

export async function beginLogin(config: IdentityConfig): Promise<LoginRequest> {
  const discovery = await discover(config);
  const secrets = authorizationSecrets();
  const form = new URLSearchParams([
    ['response_type', 'code'],
    ['client_id', config.clientId],
    ['redirect_uri', config.redirectUri],
    ['scope', (config.scopes?.length ? config.scopes : ['openid', 'email', 'profile']).join(' ')],
    ['state', secrets.state],
    ['nonce', secrets.nonce],
    ['code_challenge', secrets.challenge],
    ['code_challenge_method', 'S256'],
  ]);
  return {
    authorizationUrl: `${discovery.authorization_endpoint}?${form.toString().replace(/\+/g, '%20')}`,
    state: secrets.state,
    codeVerifier: secrets.verifier,
    nonce: secrets.nonce,
  };
}

const REDIRECT_HOSTS: Record<string, readonly LoopbackAddress[]> = {
  '127.0.0.1': ['127.0.0.1'],
  '[::1]': ['::1'],
  '::1': ['::1'],
  localhost: ['127.0.0.1', '::1'],
};

/** Waits on the loopback redirect for the identity service's answer. */
export async function awaitCallback(
  params: Record<string, unknown>,
  timeoutMs = CALLBACK_TIMEOUT_MS,
): Promise<{ code: string; state: string }> {
  let url: URL;
  try {
    url = new URL(String(params.redirectUri));
  } catch {
    throw new ZortakError(
      'Redirection Zortak illisible : une boucle locale http://127.0.0.1:<port>/<chemin> est attendue.',
    );
  }
  const addresses = REDIRECT_HOSTS[url.hostname];
  if (url.protocol !== 'http:' || !addresses || url.port === '')
    throw new ZortakError(
      'Redirection Zortak refusée : seule une boucle locale http avec port explicite est écoutée (RFC 8252 §7.3).',
    );
  if (typeof params.state !== 'string' || params.state === '')
    throw new ZortakError('Retour Zortak refusé : aucune valeur `state` à vérifier.');
  const port = Number(url.port);
  let wait;
  try {
    wait = await waitForLoopbackCallback({
      // The redirect's host decides: localhost is both families on one port.
      addresses,
      port,
      path: url.pathname,
      state: params.state,
      page: returnPageText(params.returnPage),
      timeoutMs,
      aborted: (reason) => new ZortakCallbackAbortedError(`Retour Zortak non abouti : ${reason}.`),
    });
  } catch (error) {
    if (error instanceof LoopbackPortTakenError)
      throw new ZortakError(
        `Port ${port} déjà occupé : le retour de connexion Zortak ne peut pas être écouté.`,
      );
    throw error;
  }
  try {
    return await wait.callback;
  } finally {
    wait.close();
  }
}

const ERROR_CODE = /^[a-z][a-z0-9_]{0,63}$/;

async function postToken(
  url: string,
  form: Record<string, string>,
): Promise<Record<string, unknown>> {
  const answer = await strictHttpsRequest({
    method: 'POST',
    url,
    headers: { 'content-type': 'application/x-www-form-urlencoded', accept: 'application/json' },
    body: new URLSearchParams(form).toString(),
    timeoutMs: 30_000,
    maxBytes: 256 * 1024,
    allowLoopbackHttp: true,
  });
  let body: Record<string, unknown> = {};
  try {
    const parsed: unknown = JSON.parse(answer.body?.toString('utf8') ?? '');
    if (typeof parsed === 'object' && parsed !== null) body = parsed as Record<string, unknown>;
  } catch {
    body = {};
  }
  if (answer.status < 200 || answer.status > 299)
    throw new ZortakTokenExchangeError(
      answer.status,
      typeof body.error === 'string' && ERROR_CODE.test(body.error) ? body.error : undefined,
    );
  return Object.assign(body, { __status: answer.status });
}

/** The ID-token checks, in order; answers the claims. */
export async function validateIdToken(
  token: unknown,
  discovery: Discovery,
  clientId: string,
  nonce: string | null,
  now = Date.now(),
): Promise<Record<string, unknown>> {
  const fail = (text: string) => new ZortakIdTokenValidationError(text);
  const jwt = decodeJwt(token);
  if (!jwt) throw fail("Jeton d'identité malformé (JWT à 3 parties attendu).");
  const alg = jwt.header.alg;
  if (alg === undefined || alg === null || alg === '')
    throw fail("Jeton d'identité sans algorithme de signature déclaré.");
  if (!isAcceptedAlgorithm(alg))
    throw fail(
      `Algorithme de signature refusé : "${String(alg)}" (seuls RS256/ES256 sont acceptés).`,
    );
  const { status, body } = await getJson(discovery.jwks_uri).catch(() => ({
    status: 0,
    body: null,
  }));
  if (status < 200 || status > 299)
    throw fail(`Impossible de récupérer les clés de signature Zortak (statut ${status}).`);
  const keys = Array.isArray((body as { keys?: unknown })?.keys)
    ? ((body as { keys: unknown[] }).keys.filter(
        (k) => typeof k === 'object' && k !== null,
      ) as Record<string, unknown>[])
    : [];
  const kid = jwt.header.kid;
  const key = typeof kid === 'string' ? keys.find((k) => k.kid === kid) : keys[0];
  if (!key) throw fail('Clé de signature Zortak introuvable (kid inconnu du jeu JWKS publié).');
  if (!keyFitsAlgorithm(key, alg) || !(await verifySignature(jwt, alg, key)))
    throw fail("Signature du jeton d'identité invalide — rejeté (règle n°1 VOLDRANE).");
  const claims = jwt.payload;
  if (claims.iss !== discovery.issuer)
    throw fail(`Émetteur inattendu dans le jeton d'identité : "${String(claims.iss)}".`);
  if (!audiences(claims).includes(clientId))
    throw fail("Jeton d'identité émis pour un autre client (`aud` ne correspond pas).");
  if (typeof claims.exp !== 'number' || claims.exp * 1000 <= now)
    throw fail("Jeton d'identité expiré.");
  if (nonce !== null && claims.nonce !== nonce)
    throw fail("Jeton d'identité rejeté : `nonce` ne correspond pas (protection anti-rejeu).");
  if (typeof claims.sub !== 'string' || claims.sub === '')
    throw fail("Jeton d'identité sans sujet (`sub`).");
  return claims;
}

export interface ZortakDependencies {
  secrets: Pick<SecretStore, 'get' | 'set' | 'delete'>;
  sessions: RecordStore;
  log: (line: string) => void;
  now?: () => number;
}

function identityOf(claims: Record<string, unknown>): ZortakSession['identity'] {
  return {
    subject: claims.sub as string,
    ...(typeof claims.email === 'string' ? { email: claims.email } : {}),
    ...(typeof claims.email_verified === 'boolean' ? { emailVerified: claims.email_verified } : {}),
    ...(typeof claims.name === 'string' ? { displayName: claims.name } : {}),
  };
}

function sidOf(claims: Record<string, unknown>): string | undefined {
  return typeof claims.sid === 'string' && claims.sid.length >= 1 && claims.sid.length <= 256
    ? claims.sid
    : undefined;
}

export async function completeLogin(
  config: IdentityConfig,
  request: unknown,
  callback: unknown,
  deps: ZortakDependencies,
): Promise<ZortakSession> {
  const req = (request ?? {}) as Partial<LoginRequest>;
  const cb = (callback ?? {}) as { code?: unknown; state?: unknown };
  if (typeof req.state !== 'string' || cb.state !== req.state)
    throw new ZortakAuthStateMismatchError();
  if (
    typeof cb.code !== 'string' ||
    typeof req.codeVerifier !== 'string' ||
    typeof req.nonce !== 'string'
  )
    throw new ZortakCallbackAbortedError('Retour Zortak non abouti : réponse sans code.');
  const discovery = await discover(config);
  const answer = await postToken(discovery.token_endpoint, {
    grant_type: 'authorization_code',
    code: cb.code,
    redirect_uri: config.redirectUri,
    client_id: config.clientId,
    code_verifier: req.codeVerifier,
  });
  if (
    typeof answer.access_token !== 'string' ||
    typeof answer.id_token !== 'string' ||
    typeof answer.expires_in !== 'number'
  )
    throw new ZortakTokenExchangeError(answer.__status as number);
  const claims = await validateIdToken(
    answer.id_token,
    discovery,
    config.clientId,
    req.nonce,
    deps.now?.(),
  );
  const refreshTokenRef =
    typeof answer.refresh_token === 'string' && answer.refresh_token
      ? deps.secrets.set(answer.refresh_token)
      : undefined;
  const sid = sidOf(claims);
  return {
    identity: identityOf(claims),
    accessTokenRef: deps.secrets.set(answer.access_token),
    ...(refreshTokenRef ? { refreshTokenRef } : {}),
    idTokenRef: deps.secrets.set(answer.id_token),
    ...(sid ? { idpSessionId: sid } : {}),
    expiresAt: (deps.now?.() ?? Date.now()) + answer.expires_in * 1000,
  };
}

/** The one renewal of the agent: concurrent callers share its outcome. */
export function renewalGuard(deps: ZortakDependencies) {
  let running: Promise<ZortakSession> | null = null;
  const now = () => deps.now?.() ?? Date.now();
  async function renew(config: IdentityConfig, given: unknown): Promise<ZortakSession> {
    const stored = deps.sessions.load() as ZortakSession | null;
    const session = stored ?? ((given ?? null) as ZortakSession | null);
    if (!session || typeof session !== 'object')
      throw new ZortakError('Aucune session à renouveler.');
    if (session.expiresAt - now() > RENEW_BEFORE_MS) return session;
    if (!session.refreshTokenRef)
      throw new ZortakError(
        'Session Zortak sans jeton de rafraîchissement — reconnexion complète requise.',
      );
    const discovery = await discover(config);
    const answer = await postToken(discovery.token_endpoint, {
      grant_type: 'refresh_token',
      refresh_token: deps.secrets.get(session.refreshTokenRef),
      client_id: config.clientId,
    });
    if (typeof answer.access_token !== 'string' || typeof answer.expires_in !== 'number')
      throw new ZortakTokenExchangeError(answer.__status as number);
    let idTokenRef = session.idTokenRef;
    if (typeof answer.id_token === 'string' && answer.id_token) {
      // A renewed ID token is checked like the first one, and must name the same person.
      const claims = await validateIdToken(
        answer.id_token,
        discovery,
        config.clientId,
        null,
        now(),
      );
      if (claims.sub !== session.identity.subject)
        throw new ZortakIdTokenValidationError("Jeton d'identité renouvelé pour un autre sujet.");
      idTokenRef = deps.secrets.set(answer.id_token);
    }
    const renewed: ZortakSession = {
      identity: session.identity,
      accessTokenRef: deps.secrets.set(answer.access_token),
      ...(typeof answer.refresh_token === 'string' && answer.refresh_token
        ? { refreshTokenRef: deps.secrets.set(answer.refresh_token) }
        : session.refreshTokenRef
          ? { refreshTokenRef: session.refreshTokenRef }
          : {}),
      idTokenRef,
      ...(session.idpSessionId ? { idpSessionId: session.idpSessionId } : {}),
      expiresAt: now() + answer.expires_in * 1000,
    };
    deps.sessions.save(renewed);
    // The tokens the renewal replaced are no longer kept.
    forgetSessionSecrets(session, deps.secrets, renewed);
    return renewed;
  }
  return (config: IdentityConfig, given?: unknown): Promise<ZortakSession> => {
    running ??= renew(config, given).finally(() => {
      running = null;
    });
    return running;
  };
}

/** Deletes a session's tokens from the secret store, but those `kept` still names. */
export function forgetSessionSecrets(
  session: unknown,
  secrets: Pick<SecretStore, 'delete'>,
  kept?: ZortakSession,
): void {
  const s = (session ?? {}) as Partial<ZortakSession>;
  const keep = new Set([kept?.accessTokenRef, kept?.refreshTokenRef, kept?.idTokenRef]);
  for (const ref of [s.accessTokenRef, s.refreshTokenRef, s.idTokenRef])
    if (typeof ref === 'string' && !keep.has(ref)) secrets.delete(ref);
}

export async function logoutUrl(
  config: IdentityConfig,
  session: unknown,
  secrets: Pick<SecretStore, 'get'>,
): Promise<string> {
  const discovery = await discover(config);
  if (!discovery.end_session_endpoint)
    throw new ZortakError(
      'Le fournisseur Zortak ne publie pas de point de déconnexion RP-Initiated (`end_session_endpoint`).',
    );
  const form = new URLSearchParams();
  const ref = (session as Partial<ZortakSession> | null)?.idTokenRef;
  if (typeof ref === 'string') {
    try {
      form.set('id_token_hint', secrets.get(ref));
    } catch {
      // A session whose ID token is gone logs out without the hint.
    }
  }
  if (config.postLogoutRedirectUri)
    form.set('post_logout_redirect_uri', config.postLogoutRedirectUri);
  const query = form.toString();
  return query ? `${discovery.end_session_endpoint}?${query}` : discovery.end_session_endpoint;
}
