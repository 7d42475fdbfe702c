// The signed release feed's records and the reading of its structure, with
// the rollout buckets: the agent verifies the feed and decides on updates with
// them, the page checks the feed it is handed again before gating an install.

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

type Json = Record<string, unknown>;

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

/** What is wrong with the feed's structure (the first fault found), or null when it holds. */
export function releaseFeedProblem(value: unknown): string | null {
  try {
    checkStructure(value);
    return null;
  } catch (error) {
    if (error instanceof Malformed) return error.message;
    throw error;
  }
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
