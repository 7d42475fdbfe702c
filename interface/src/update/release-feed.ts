// The signed release feed as the page reads it: the agent has verified the
// signature; the page checks the shape again and decides whether a version
// the shell offers may be installed on this installation.

import { compareVersions, isVersion } from './versions.ts';

export interface Artefact {
  url: string;
  sha256: string;
  size: number;
  signature?: string;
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
  addons: unknown[];
  signature: { algorithm: 'Ed25519'; keyId: string; signature: string };
}

type Json = Record<string, unknown>;
const isObject = (v: unknown): v is Json =>
  typeof v === 'object' && v !== null && !Array.isArray(v);
const isText = (v: unknown): v is string => typeof v === 'string';
const nonEmpty = (v: unknown): v is string => isText(v) && v.length > 0;
const ISO_DATE = /^\d{4}-\d{2}-\d{2}(?:T\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:?\d{2})?)?$/;
const isIsoDate = (v: unknown) => isText(v) && ISO_DATE.test(v) && !Number.isNaN(Date.parse(v));
const PLATFORM_KEY = /^(windows|darwin|linux)-(x86_64|aarch64)$/;

function isArtefact(v: unknown, signed: boolean): boolean {
  return (
    isObject(v) &&
    isText(v.url) &&
    v.url.startsWith('https://') &&
    isText(v.sha256) &&
    /^[0-9a-f]{64}$/.test(v.sha256) &&
    Number.isSafeInteger(v.size) &&
    (v.size as number) > 0 &&
    (!signed || nonEmpty(v.signature))
  );
}

const isChannel = (v: unknown) => v === 'stable' || v === 'beta';
const isStatus = (v: unknown) => v === 'active' || v === 'halted' || v === 'revoked';
const isPercent = (v: unknown) => Number.isInteger(v) && (v as number) >= 0 && (v as number) <= 100;

function isRelease(v: unknown): boolean {
  if (!isObject(v)) return false;
  if (!isVersion(v.version) || !isChannel(v.channel) || !isStatus(v.status)) return false;
  if (!isPercent(v.rolloutPercent) || !isText(v.notes) || !isIsoDate(v.pubDate)) return false;
  if (!isObject(v.platforms)) return false;
  const entries = Object.entries(v.platforms);
  if (entries.length === 0) return false;
  return entries.every(
    ([key, artefact]) =>
      PLATFORM_KEY.test(key) &&
      isArtefact(artefact, true) &&
      ((artefact as Json).deltas === undefined ||
        (Array.isArray((artefact as Json).deltas) &&
          ((artefact as Json).deltas as unknown[]).every(
            (delta) => isArtefact(delta, true) && isVersion((delta as Json).fromVersion),
          ))),
  );
}

function isAddon(v: unknown): boolean {
  return (
    isObject(v) &&
    nonEmpty(v.addonId) &&
    isVersion(v.version) &&
    isVersion(v.minHostVersion) &&
    isChannel(v.channel) &&
    isStatus(v.status) &&
    isPercent(v.rolloutPercent) &&
    isArtefact(v, false)
  );
}

/** The feed when its shape holds, else null (treated as no feed). */
export function checkReleaseFeed(value: unknown): ReleaseFeed | null {
  if (!isObject(value)) return null;
  if (value.schemaVersion !== 1 || !nonEmpty(value.product) || !isIsoDate(value.generatedAt))
    return null;
  if (!isVersion(value.minimumSupportedVersion)) return null;
  if (!Array.isArray(value.releases) || !value.releases.every(isRelease)) return null;
  const versions = value.releases.map((r: Json) => r.version);
  if (new Set(versions).size !== versions.length) return null;
  if (!Array.isArray(value.addons) || !value.addons.every(isAddon)) return null;
  const addonKeys = value.addons.map((a: Json) => `${a.addonId}@${a.version}`);
  if (new Set(addonKeys).size !== addonKeys.length) return null;
  const signature = value.signature;
  if (!isObject(signature) || signature.algorithm !== 'Ed25519') return null;
  if (!isText(signature.keyId) || !isText(signature.signature)) return null;
  return value as unknown as ReleaseFeed;
}

/** 32-bit FNV-1a over the text's code points taken whole. */
export function fnv1a32(text: string): number {
  let hash = 2166136261;
  for (const char of text) {
    hash ^= char.codePointAt(0)!;
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash >>> 0;
}

export function rolloutBucket(installSeed: string, version: string): number {
  return fnv1a32(`${installSeed}|app@${version}`) % 100;
}

export interface AllowContext {
  feed: ReleaseFeed | null;
  runningVersion: string;
  channel: 'stable' | 'beta';
  installSeed: string;
}

/** Whether a version the shell offers may be installed. */
export function isVersionAllowed(version: string, context: AllowContext): boolean {
  const { feed } = context;
  const release = feed?.releases.find((r) => r.version === version);
  if (!feed || !release) return true;
  if (release.status === 'halted' || release.status === 'revoked') return false;
  try {
    const running = feed.releases.find((r) => r.version === context.runningVersion);
    const forced =
      compareVersions(feed.minimumSupportedVersion, context.runningVersion) > 0 ||
      running?.status === 'revoked';
    const percent = forced ? 100 : release.rolloutPercent;
    const channelOk = context.channel === 'beta' || release.channel === 'stable';
    return (
      release.status === 'active' &&
      channelOk &&
      rolloutBucket(context.installSeed, version) < percent
    );
  } catch {
    return true;
  }
}

/** True when the feed says the running version no longer receives fixes. */
export function isUnsupported(feed: ReleaseFeed | null, runningVersion: string): boolean {
  if (!feed) return false;
  try {
    return compareVersions(feed.minimumSupportedVersion, runningVersion) > 0;
  } catch {
    return false;
  }
}

/** 32 lower-case hexadecimal characters from 16 random bytes. */
export function newInstallSeed(
  random: (bytes: Uint8Array) => Uint8Array = (b) => crypto.getRandomValues(b),
): string {
  return [...random(new Uint8Array(16))].map((b) => b.toString(16).padStart(2, '0')).join('');
}
