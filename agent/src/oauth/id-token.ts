import { strictHttpsRequest } from '../net/strict-https.ts';
import {
  audiences,
  decodeJwt,
  isAcceptedAlgorithm,
  keyFitsAlgorithm,
  rsaBits,
  verifySignature,
  type DecodedJwt,
} from './jws.ts';

export class OidcIdTokenRejectedError extends Error {
  override name = 'OidcIdTokenRejectedError';
  constructor(reason: string) {
    super(`Jeton d'identité refusé : ${reason}.`);
  }
}

export interface IdTokenExpectations {
  issuer: string;
  jwksUrl: string;
  clientId: string;
  nonce: string;
  now?: number;
}

/** Fetches a key set; redirects are not followed. Null when there is none to read. */
export async function fetchKeySet(url: string): Promise<Record<string, unknown>[] | null> {
  try {
    const answer = await strictHttpsRequest({
      method: 'GET',
      url,
      headers: { accept: 'application/json' },
      timeoutMs: 10_000,
      maxBytes: 256 * 1024,
      allowLoopbackHttp: true,
    });
    if (answer.status !== 200 || !answer.body) return null;
    const keys = (JSON.parse(answer.body.toString('utf8')) as { keys?: unknown }).keys;
    return Array.isArray(keys)
      ? keys.filter((k): k is Record<string, unknown> => typeof k === 'object' && k !== null)
      : null;
  } catch {
    return null;
  }
}

/**
 * Verifies a mail provider's ID token against its issuer's published keys.
 * Answers its claims, or throws OidcIdTokenRejectedError with the first
 * reason that applies.
 */
export async function verifyProviderIdToken(
  token: unknown,
  expected: IdTokenExpectations,
): Promise<Record<string, unknown>> {
  const jwt: DecodedJwt | null = decodeJwt(token);
  if (!jwt) throw new OidcIdTokenRejectedError('jeton absent ou illisible');
  const alg = jwt.header.alg;
  if (!isAcceptedAlgorithm(alg))
    throw new OidcIdTokenRejectedError('algorithme de signature refusé (RS256 ou ES256 attendu)');
  const keys = await fetchKeySet(expected.jwksUrl);
  if (!keys) throw new OidcIdTokenRejectedError("clés de signature de l'émetteur introuvables");
  const kid = jwt.header.kid;
  const matching = keys.filter(
    (k) =>
      keyFitsAlgorithm(k, alg) &&
      (k.use === undefined || k.use === 'sig') &&
      (k.alg === undefined || k.alg === alg) &&
      (typeof kid !== 'string' || k.kid === kid),
  );
  if (matching.length === 0)
    throw new OidcIdTokenRejectedError('clé de signature inconnue des clés publiées');
  if (matching.length > 1)
    throw new OidcIdTokenRejectedError('clé de signature ambiguë (aucun `kid`)');
  const key = matching[0]!;
  if (alg === 'RS256' && rsaBits(key) < 2048)
    throw new OidcIdTokenRejectedError('clé RSA de moins de 2048 bits');
  if (!(await verifySignature(jwt, alg, key)))
    throw new OidcIdTokenRejectedError('signature invalide');
  const claims = jwt.payload;
  if (claims.iss !== expected.issuer) throw new OidcIdTokenRejectedError('émetteur inattendu');
  const aud = audiences(claims);
  if (!aud.includes(expected.clientId) || (aud.length > 1 && claims.azp !== expected.clientId))
    throw new OidcIdTokenRejectedError('émis pour un autre client');
  const now = expected.now ?? Date.now();
  if (typeof claims.exp !== 'number' || claims.exp * 1000 <= now)
    throw new OidcIdTokenRejectedError('expiré');
  if (claims.nonce !== expected.nonce)
    throw new OidcIdTokenRejectedError('non lié à cette demande');
  return claims;
}
