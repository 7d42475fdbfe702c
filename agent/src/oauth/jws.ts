import { webcrypto } from 'node:crypto';

/** A compact JWS split and decoded; null when it is not three base64url parts of JSON. */
export interface DecodedJwt {
  header: Record<string, unknown>;
  payload: Record<string, unknown>;
  signingInput: string;
  signature: Buffer;
}

const B64URL = /^[A-Za-z0-9_-]*$/;

function jsonPart(part: string): Record<string, unknown> | null {
  if (!B64URL.test(part)) return null;
  try {
    const value: unknown = JSON.parse(Buffer.from(part, 'base64url').toString('utf8'));
    return typeof value === 'object' && value !== null && !Array.isArray(value)
      ? (value as Record<string, unknown>)
      : null;
  } catch {
    return null;
  }
}

export function decodeJwt(token: unknown): DecodedJwt | null {
  if (typeof token !== 'string') return null;
  const parts = token.split('.');
  if (parts.length !== 3 || !B64URL.test(parts[2]!)) return null;
  const header = jsonPart(parts[0]!);
  const payload = jsonPart(parts[1]!);
  if (!header || !payload) return null;
  return {
    header,
    payload,
    signingInput: `${parts[0]}.${parts[1]}`,
    signature: Buffer.from(parts[2]!, 'base64url'),
  };
}

export type SignatureAlgorithm = 'RS256' | 'ES256';

export function isAcceptedAlgorithm(alg: unknown): alg is SignatureAlgorithm {
  return alg === 'RS256' || alg === 'ES256';
}

/** Whether a published key can carry this algorithm at all (type and curve). */
export function keyFitsAlgorithm(jwk: Record<string, unknown>, alg: SignatureAlgorithm): boolean {
  return alg === 'RS256' ? jwk.kty === 'RSA' : jwk.kty === 'EC' && jwk.crv === 'P-256';
}

/** The modulus size of an RSA key in bits. */
export function rsaBits(jwk: Record<string, unknown>): number {
  if (typeof jwk.n !== 'string') return 0;
  const n = Buffer.from(jwk.n, 'base64url');
  let i = 0;
  while (i < n.length && n[i] === 0) i++;
  if (i === n.length) return 0;
  return (n.length - i - 1) * 8 + (32 - Math.clz32(n[i]!));
}

/** Checks the SHA-256 signature with WebCrypto; ES256 signatures are r‖s (IEEE P1363). */
export async function verifySignature(
  jwt: DecodedJwt,
  alg: SignatureAlgorithm,
  jwk: Record<string, unknown>,
): Promise<boolean> {
  const params =
    alg === 'RS256'
      ? { name: 'RSASSA-PKCS1-v1_5', hash: 'SHA-256' }
      : { name: 'ECDSA', namedCurve: 'P-256' };
  try {
    const { kty, n, e, crv, x, y } = jwk;
    const key = await webcrypto.subtle.importKey(
      'jwk',
      (alg === 'RS256' ? { kty, n, e } : { kty, crv, x, y }) as webcrypto.JsonWebKey,
      params,
      false,
      ['verify'],
    );
    return await webcrypto.subtle.verify(
      alg === 'RS256' ? params : { name: 'ECDSA', hash: 'SHA-256' },
      key,
      jwt.signature,
      Buffer.from(jwt.signingInput, 'ascii'),
    );
  } catch {
    return false;
  }
}

/** The `aud` claim as a list. */
export function audiences(payload: Record<string, unknown>): string[] {
  const aud = payload.aud;
  if (typeof aud === 'string') return [aud];
  return Array.isArray(aud) ? aud.filter((a): a is string => typeof a === 'string') : [];
}
