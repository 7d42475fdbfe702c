// The signed release feed as the agent takes it: its structure (read by the
// contract package), its Ed25519 signature over the canonical JSON of
// everything but the signature, and the replay rule.

import { createPublicKey, verify } from 'node:crypto';
import { canonicalJson } from '@voldrane/contract/canonical-json';
import { releaseFeedProblem, type ReleaseFeed } from '@voldrane/contract/release-feed';

export interface TrustedKey {
  keyId: string;
  algorithm: 'Ed25519';
  /** The 32-byte raw public key, base64. */
  publicKey: string;
}

export type FeedVerdict =
  | { kind: 'accepted'; feed: ReleaseFeed }
  | { kind: 'malformed'; message: string }
  | { kind: 'unknown-key' }
  | { kind: 'bad-signature' }
  | { kind: 'replayed' };

type Json = Record<string, unknown>;

const PREFIX = 'Flux de mise à jour invalide : ';
const isObject = (v: unknown): v is Json =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

/** The bytes the publisher signs: the feed without its signature, canonical, UTF-8. */
export function signedBytes(feed: Json): Buffer {
  const { signature: _signature, ...rest } = feed;
  return Buffer.from(canonicalJson(rest), 'utf8');
}

function signatureHolds(feed: ReleaseFeed, key: TrustedKey): boolean {
  try {
    const raw = Buffer.from(key.publicKey, 'base64');
    const signature = Buffer.from(feed.signature.signature, 'base64');
    if (raw.length !== 32 || signature.length !== 64) return false;
    const publicKey = createPublicKey({
      key: { kty: 'OKP', crv: 'Ed25519', x: raw.toString('base64url') },
      format: 'jwk',
    });
    return verify(null, signedBytes(feed as unknown as Json), publicKey, signature);
  } catch {
    return false;
  }
}

/**
 * Structure, key, signature, then replay: a feed is accepted only when it is
 * strictly newer than the last accepted one (when that one is given).
 */
export function verifyReleaseFeed(
  value: unknown,
  keys: readonly TrustedKey[],
  lastGeneratedAt?: string,
): FeedVerdict {
  const problem = releaseFeedProblem(value);
  if (problem !== null) return { kind: 'malformed', message: PREFIX + problem };
  const feed = value as ReleaseFeed;
  const key = keys.find(
    (k) => k.keyId === feed.signature.keyId && k.algorithm === feed.signature.algorithm,
  );
  if (!key) return { kind: 'unknown-key' };
  if (!signatureHolds(feed, key)) return { kind: 'bad-signature' };
  if (
    lastGeneratedAt !== undefined &&
    !(Date.parse(feed.generatedAt) > Date.parse(lastGeneratedAt))
  )
    return { kind: 'replayed' };
  return { kind: 'accepted', feed };
}
