// The signed release feed as the page reads it: the agent has verified the
// signature; the page checks the shape again (the contract package's reading,
// and the platforms this product ships for) and decides whether a version
// the shell offers may be installed on this installation.

import {
  releaseFeedProblem,
  rolloutBucket,
  type ReleaseFeed,
} from '@voldrane/contract/release-feed';
import { compareVersions } from './versions.ts';

const PLATFORM_KEY = /^(windows|darwin|linux)-(x86_64|aarch64)$/;

/** The feed when its shape holds and every platform is one this product ships for, else null (treated as no feed). */
export function checkReleaseFeed(value: unknown): ReleaseFeed | null {
  if (releaseFeedProblem(value) !== null) return null;
  const feed = value as ReleaseFeed;
  const platforms = feed.releases.flatMap((r) => Object.keys(r.platforms));
  return platforms.every((key) => PLATFORM_KEY.test(key)) ? feed : null;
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
      rolloutBucket(context.installSeed, `app@${version}`) < percent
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
