import { createHash, randomBytes } from 'node:crypto';

/** Fresh secrets for one authorization request: never reused between attempts. */
export interface AuthorizationSecrets {
  verifier: string;
  challenge: string;
  state: string;
  nonce: string;
}

export function codeChallenge(verifier: string): string {
  return createHash('sha256').update(verifier, 'ascii').digest('base64url');
}

export function authorizationSecrets(): AuthorizationSecrets {
  const verifier = randomBytes(32).toString('base64url');
  return {
    verifier,
    challenge: codeChallenge(verifier),
    state: randomBytes(16).toString('base64url'),
    nonce: randomBytes(16).toString('base64url'),
  };
}
