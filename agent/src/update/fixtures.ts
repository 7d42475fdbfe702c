// Release feeds for the tests, signed by the openssl tool (not by the code
// under test) over the canonical bytes.

import { makeEd25519Key, type Ed25519Key } from '@voldrane/testkit';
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

export interface FeedSigner {
  key: Ed25519Key;
  trusted: TrustedKey;
  sign(feed: Record<string, unknown>, keyId?: string): Record<string, unknown>;
}

export function feedSigner(keyId = 'cle-test'): FeedSigner {
  const key = makeEd25519Key();
  return {
    key,
    trusted: { keyId, algorithm: 'Ed25519', publicKey: key.publicKey },
    sign: (feed, id = keyId) => ({
      ...feed,
      signature: { algorithm: 'Ed25519', keyId: id, signature: key.sign(signedBytes(feed)) },
    }),
  };
}
