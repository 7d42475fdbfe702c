// The signed release feed: its structure, its Ed25519 signature over the
// canonical JSON of everything but the signature, and the replay rule.

import { createPublicKey, verify } from 'node:crypto';
import { isVersion } from './versions.ts';

export interface Artefact {
  url: string;
  signature?: string;
  sha256: string;
  size: number;
}

export interface Release {
  version: string;
  channel: 'stable' | 'beta';
  status: 'active' | 'halted' | 'revoked';
  rolloutPercent: number;
  notes: string;
  pubDate: string;
  platforms: Record<string, Artefact & { deltas?: (Artefact & { fromVersion: string })[] }>;
}

export interface ReleaseFeed {
  schemaVersion: 1;
  product: string;
  generatedAt: string;
  minimumSupportedVersion: string;
  releases: Release[];
  addons: Record<string, unknown>[];
  signature: { algorithm: 'Ed25519'; keyId: string; signature: string };
}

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
const ISO_DATE =
  /^\d{4}-\d{2}-\d{2}(?:[T ]\d{2}:\d{2}(?::\d{2}(?:[.,]\d+)?)?(?:Z|[+-]\d{2}(?::?\d{2})?)?)?$/;
const isDate = (v: unknown) =>
  typeof v === 'string' && ISO_DATE.test(v) && !Number.isNaN(Date.parse(v));
const isNonBlank = (v: unknown) => typeof v === 'string' && v.trim().length > 0;

class Malformed extends Error {}
function fail(detail: string): never {
  throw new Malformed(detail);
}

function checkVersionMember(entry: Json, member: string, path: string): void {
  const value = entry[member];
  if (typeof value !== 'string') fail(`${path}.${member} doit être une version`);
  if (!isVersion(value)) fail(`${path}.${member} n'est pas une version valide : "${value}"`);
}

function checkChannelStatusRollout(entry: Json, path: string): void {
  if (entry.channel !== 'stable' && entry.channel !== 'beta')
    fail(`${path}.channel doit être "stable" ou "beta"`);
  if (entry.status !== 'active' && entry.status !== 'halted' && entry.status !== 'revoked')
    fail(`${path}.status inconnu`);
  const percent = entry.rolloutPercent;
  if (!Number.isInteger(percent) || (percent as number) < 0 || (percent as number) > 100)
    fail(`${path}.rolloutPercent doit être un entier de 0 à 100`);
}

function checkArtefactMembers(artefact: Json, path: string, signed: boolean): void {
  if (typeof artefact.url !== 'string' || !artefact.url.startsWith('https://'))
    fail(`${path}.url doit être une URL https://`);
  if (
    signed
      ? !isNonBlank(artefact.signature)
      : artefact.signature !== undefined && !isNonBlank(artefact.signature)
  )
    fail(`${path}.signature est requise — jamais d'artefact non signé`);
  if (typeof artefact.sha256 !== 'string' || !/^[0-9a-f]{64}$/.test(artefact.sha256))
    fail(`${path}.sha256 doit être un SHA-256 hexadécimal`);
  if (!Number.isSafeInteger(artefact.size) || (artefact.size as number) <= 0)
    fail(`${path}.size doit être un entier positif`);
}

function checkRelease(entry: unknown, path: string, seen: Set<string>): void {
  if (!isObject(entry)) fail(`${path} doit être un objet`);
  checkVersionMember(entry, 'version', path);
  const version = entry.version as string;
  if (seen.has(version)) fail(`${path}.version en double`);
  seen.add(version);
  checkChannelStatusRollout(entry, path);
  if (typeof entry.notes !== 'string') fail(`${path}.notes doit être une chaîne`);
  if (!isDate(entry.pubDate)) fail(`${path}.pubDate doit être une date ISO 8601`);
  const platforms = entry.platforms;
  if (!isObject(platforms) || Object.keys(platforms).length === 0)
    fail(`${path}.platforms doit contenir au moins une plateforme`);
  for (const [name, artefact] of Object.entries(platforms)) {
    const artefactPath = `${path}.platforms["${name}"]`;
    if (!isObject(artefact)) fail(`${artefactPath} doit être un objet`);
    checkArtefactMembers(artefact, artefactPath, true);
    if (artefact.deltas === undefined) continue;
    if (!Array.isArray(artefact.deltas)) fail(`${artefactPath}.deltas doit être une liste`);
    artefact.deltas.forEach((delta: unknown, index: number) => {
      const deltaPath = `${artefactPath}.deltas[${index}]`;
      if (!isObject(delta)) fail(`${deltaPath} doit être un objet`);
      checkVersionMember(delta, 'fromVersion', deltaPath);
      checkArtefactMembers(delta, deltaPath, true);
    });
  }
}

function checkAddon(entry: unknown, path: string, seen: Set<string>): void {
  if (!isObject(entry)) fail(`${path} doit être un objet`);
  if (typeof entry.addonId !== 'string' || entry.addonId.length === 0)
    fail(`${path}.addonId requis`);
  checkVersionMember(entry, 'version', path);
  checkVersionMember(entry, 'minHostVersion', path);
  checkChannelStatusRollout(entry, path);
  checkArtefactMembers(entry, path, false);
  const pair = `${entry.addonId}@${entry.version as string}`;
  if (seen.has(pair)) fail(`${path} en double (${pair})`);
  seen.add(pair);
}

function checkStructure(value: unknown): asserts value is ReleaseFeed {
  if (!isObject(value)) fail('doit être un objet');
  if (value.schemaVersion !== 1) fail('"schemaVersion" non pris en charge');
  if (typeof value.product !== 'string' || value.product.length === 0) fail('"product" requis');
  if (!isDate(value.generatedAt)) fail('"generatedAt" doit être une date ISO 8601');
  const minimum = value.minimumSupportedVersion;
  if (typeof minimum !== 'string') fail('"minimumSupportedVersion" doit être une version');
  if (!isVersion(minimum))
    fail(`"minimumSupportedVersion" n'est pas une version valide : "${minimum}"`);
  if (!Array.isArray(value.releases)) fail('"releases" doit être une liste');
  if (!Array.isArray(value.addons)) fail('"addons" doit être une liste');
  const signature = value.signature;
  if (
    !isObject(signature) ||
    signature.algorithm !== 'Ed25519' ||
    typeof signature.keyId !== 'string' ||
    typeof signature.signature !== 'string'
  )
    fail('"signature" Ed25519 requise — jamais de flux non signé');
  const versions = new Set<string>();
  value.releases.forEach((entry: unknown, i: number) =>
    checkRelease(entry, `releases[${i}]`, versions),
  );
  const pairs = new Set<string>();
  value.addons.forEach((entry: unknown, i: number) => checkAddon(entry, `addons[${i}]`, pairs));
}

/** Compact JSON with every object's members sorted by name, at every depth. */
export function canonicalJson(value: unknown): string {
  if (Array.isArray(value)) return `[${value.map(canonicalJson).join(',')}]`;
  if (isObject(value)) {
    const members = Object.keys(value)
      .filter((key) => value[key] !== undefined)
      .sort()
      .map((key) => `${JSON.stringify(key)}:${canonicalJson(value[key])}`);
    return `{${members.join(',')}}`;
  }
  return JSON.stringify(value);
}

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
  try {
    checkStructure(value);
  } catch (error) {
    if (error instanceof Malformed) return { kind: 'malformed', message: PREFIX + error.message };
    throw error;
  }
  const key = keys.find(
    (k) => k.keyId === value.signature.keyId && k.algorithm === value.signature.algorithm,
  );
  if (!key) return { kind: 'unknown-key' };
  if (!signatureHolds(value, key)) return { kind: 'bad-signature' };
  if (
    lastGeneratedAt !== undefined &&
    !(Date.parse(value.generatedAt) > Date.parse(lastGeneratedAt))
  )
    return { kind: 'replayed' };
  return { kind: 'accepted', feed: value };
}

/** 32-bit FNV-1a over the text's code points, each taken whole. */
export function fnv1a32(text: string): number {
  let hash = 2_166_136_261;
  for (const char of text) {
    hash ^= char.codePointAt(0)!;
    hash = Math.imul(hash, 16_777_619) >>> 0;
  }
  return hash >>> 0;
}

/** Where this installation falls in the rollout of a key, 0 to 99. */
export function rolloutBucket(installSeed: string, key: string): number {
  return fnv1a32(`${installSeed}|${key}`) % 100;
}
