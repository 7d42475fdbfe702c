// Release feeds for the update tests, signed over the canonical bytes by a
// key the test brings (the kit's, held by the openssl tool, not by the code
// under test).

import { signedBytes, type TrustedKey } from './release-feed.ts';

export const SHA = 'a'.repeat(64);

export function release(version: string, extra: Record<string, unknown> = {}) {
  return {
    version,
    channel: 'stable',
    status: 'active',
    rolloutPercent: 100,
    notes: `Nouveautés ${version}`,
    pubDate: '2026-12-01T08:00:00Z',
    platforms: {
      'linux-x86_64': {
        url: `https://maj.example.org/desktop/voldrane-${version}`,
        signature: 'c2ln',
        sha256: SHA,
        size: 1234,
      },
    },
    ...extra,
  };
}

export function unsignedFeed(extra: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    schemaVersion: 1,
    product: 'voldrane-desktop',
    generatedAt: '2026-12-10T10:00:00Z',
    minimumSupportedVersion: '0.1.0',
    releases: [release('0.2.0')],
    addons: [],
    ...extra,
  };
}

/** An Ed25519 key that signs outside the code under test. */
export interface SigningKey {
  /** The 32-byte raw public key, base64. */
  publicKey: string;
  /** The 64-byte signature of the bytes, base64. */
  sign(data: Buffer): string;
  remove(): void;
}

export interface FeedSigner {
  key: SigningKey;
  trusted: TrustedKey;
  sign(feed: Record<string, unknown>, keyId?: string): Record<string, unknown>;
}

export function feedSigner(key: SigningKey, keyId = 'cle-test'): FeedSigner {
  return {
    key,
    trusted: { keyId, algorithm: 'Ed25519', publicKey: key.publicKey },
    sign: (feed, id = keyId) => ({
      ...feed,
      signature: { algorithm: 'Ed25519', keyId: id, signature: key.sign(signedBytes(feed)) },
    }),
  };
}
