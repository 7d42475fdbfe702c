// The agent's answers to the shell's update questions, from the verified
// release feed, this installation's channel and its place in the rollout.

import { randomBytes } from 'node:crypto';
import type { SettingsStore } from '../stores/settings.ts';
import type { ReleaseFeedFetcher } from './feed-fetcher.ts';
import { rolloutBucket, type ReleaseFeed } from '@voldrane/contract/release-feed';
import type { TrustedKey } from './release-feed.ts';
import { compareVersions } from '@voldrane/contract/versions';

export const CHECK_EVERY_MS_BETA = 900_000;
export const CHECK_EVERY_MS_STABLE = 21_600_000;
export const IDLE_BEFORE_INSTALL_MS = 120_000;

/** The publisher's feed key; the feed on the update server is signed with its private half. */
export const BUILT_IN_FEED_KEY: TrustedKey = {
  keyId: 'voldrane-flux-2026',
  algorithm: 'Ed25519',
  publicKey: 'qT2I1puJUdWAoFY7AsbYsiGKPFvpaebs+QlChp9Loag=',
};
export const FEED_URL = 'https://mises-a-jour.voldrane.eu/desktop/feed.json';

type UpdateSettings = { channel?: unknown; autoInstall?: unknown; installSeed?: unknown };

function updateSettings(settings: SettingsStore): UpdateSettings {
  try {
    const updates = settings.getSettings().updates;
    return typeof updates === 'object' && updates !== null ? (updates as UpdateSettings) : {};
  } catch {
    return {};
  }
}

function installSeed(settings: SettingsStore): string {
  const stored = updateSettings(settings).installSeed;
  if (typeof stored === 'string') return stored;
  const seed = randomBytes(16).toString('hex');
  const all = settings.getSettings();
  const updates = typeof all.updates === 'object' && all.updates !== null ? all.updates : {};
  settings.saveSettings({ ...all, updates: { ...updates, installSeed: seed } });
  return seed;
}

export class UpdateDecisions {
  readonly #fetcher: ReleaseFeedFetcher;
  readonly #settings: SettingsStore;

  constructor(fetcher: ReleaseFeedFetcher, settings: SettingsStore) {
    this.#fetcher = fetcher;
    this.#settings = settings;
  }

  async releaseFeed(): Promise<ReleaseFeed | null> {
    return (await this.#fetcher.feed()) ?? null;
  }

  checkEveryMs(): number {
    return updateSettings(this.#settings).channel === 'beta'
      ? CHECK_EVERY_MS_BETA
      : CHECK_EVERY_MS_STABLE;
  }

  /** Whether this installation may take the version now; no verified feed means yes. */
  async installable(version: string, currentVersion: string): Promise<boolean> {
    let feed: ReleaseFeed | undefined;
    try {
      feed = await this.#fetcher.feed();
    } catch {
      feed = undefined;
    }
    const release = feed?.releases.find((r) => r.version === version);
    if (release && (release.status === 'halted' || release.status === 'revoked')) return false;
    if (!feed || !release) return true;
    try {
      const forced =
        compareVersions(feed.minimumSupportedVersion, currentVersion) > 0 ||
        feed.releases.some((r) => r.status === 'revoked' && r.version === currentVersion);
      const seed = installSeed(this.#settings);
      const channel = updateSettings(this.#settings).channel === 'beta' ? 'beta' : 'stable';
      const percent = forced ? 100 : release.rolloutPercent;
      return (
        release.status === 'active' &&
        (channel === 'beta' || release.channel === 'stable') &&
        rolloutBucket(seed, `app@${version}`) < percent
      );
    } catch {
      // A running version or minimum that cannot be read, or no way to keep
      // the seed: the feed cannot restrict this installation.
      return true;
    }
  }

  async shouldInstall(params: Record<string, unknown>): Promise<boolean> {
    const { version, idleMs } = params;
    if (typeof version !== 'string' || typeof idleMs !== 'number' || !Number.isFinite(idleMs))
      return false;
    if (updateSettings(this.#settings).autoInstall === false) return false;
    if (params.composing !== false || idleMs < IDLE_BEFORE_INSTALL_MS) return false;
    return this.installable(version, currentVersionOf(params));
  }

  async mayInstallAtExit(params: Record<string, unknown>): Promise<boolean> {
    if (typeof params.version !== 'string') return false;
    return this.installable(params.version, currentVersionOf(params));
  }
}

function currentVersionOf(params: Record<string, unknown>): string {
  return params.currentVersion === undefined ? '' : String(params.currentVersion);
}
