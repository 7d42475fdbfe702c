// The add-ons this page knows: the built-in ones first, then the delivered
// ones kept in the settings, each checked before it joins. The signed feed
// (read through the agent) brings updates, revocations and offers, each
// admitted by the installation's rollout bucket.

import {
  checkAddonManifest,
  verifyAddonSignature,
  FIRST_PARTY_TRUST,
  type AddonManifest,
  type SignatureTrust,
} from '@voldrane/contract/addon-manifest';
import { rolloutBucket, type ReleaseFeed } from '@voldrane/contract/release-feed';
import { compareVersions } from '../update/versions.ts';
import type { AddonApi } from './addon-api.ts';
import {
  checkDeliveredCode,
  fetchDeliveredAddon,
  fetchDownload,
  type AddonOffer,
  type DeliveredAddon,
  type Download,
} from './package-check.ts';

type Json = Record<string, unknown>;

export const SYNC_EVERY_MS = 30 * 60_000;
export const PRAVELON_ID = 'voldrane.pravelon';
const PRAVELON_DELIVERED_ID = 'voldrane.pravelon-livre';

/** An add-on that runs inside the page, given its API at activation. */
export interface BuiltInAddon {
  manifest: unknown;
  activate(api: AddonApi): unknown;
  /** The key its build signed it with (the first-party trust when absent). */
  trust?: SignatureTrust;
}

export type CatalogueEntry =
  | {
      kind: 'builtin';
      manifest: AddonManifest;
      activate: (api: AddonApi) => unknown;
      trust?: SignatureTrust;
    }
  | { kind: 'worker'; manifest: AddonManifest; code: string };

/** The settings' `addons` section, read and written whole. */
export interface AddonSettingsPort {
  read(): Promise<Json>;
  write(addons: Json): Promise<void>;
}

export interface FeedContext {
  channel: 'stable' | 'beta';
  hostVersion: string;
  installSeed: string;
}

export interface CatalogueOptions {
  builtIns: readonly BuiltInAddon[];
  settings: AddonSettingsPort;
  readFeed: () => Promise<ReleaseFeed | null>;
  feedContext: () => Promise<FeedContext>;
  download?: Download;
  trust?: SignatureTrust;
  log?: (line: string) => void;
}

export interface Catalogue {
  load(): Promise<void>;
  /** Answers the ids whose entry changed (updated or revoked). */
  synchronise(): Promise<string[]>;
  install(id: string): Promise<void>;
  uninstall(id: string): Promise<void>;
  entries(): readonly CatalogueEntry[];
  /** Delivered add-ons refused at load, by id. */
  refused(): readonly string[];
  revoked(): readonly string[];
  offers(): readonly AddonOffer[];
}

interface FeedAddon extends AddonOffer {
  minHostVersion: string;
  channel: 'stable' | 'beta';
  status: 'active' | 'halted' | 'revoked';
  rolloutPercent: number;
}

const isObject = (v: unknown): v is Json =>
  typeof v === 'object' && v !== null && !Array.isArray(v);
const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

function newer(a: string, b: string): boolean {
  try {
    return compareVersions(a, b) > 0;
  } catch {
    return false;
  }
}

export function createCatalogue(options: CatalogueOptions): Catalogue {
  const trust = options.trust ?? FIRST_PARTY_TRUST;
  const download = options.download ?? fetchDownload;
  const log = options.log ?? (() => {});
  let builtIns: CatalogueEntry[] = [];
  let delivered: CatalogueEntry[] = [];
  let refused: string[] = [];
  let revoked: string[] = [];
  let offers: AddonOffer[] = [];

  const stored = async (): Promise<{ addons: Json; list: DeliveredAddon[] }> => {
    const addons = await options.settings.read();
    const list = Array.isArray(addons.delivered) ? (addons.delivered as DeliveredAddon[]) : [];
    return { addons, list };
  };
  const entryOf = (addon: DeliveredAddon): CatalogueEntry => ({
    kind: 'worker',
    manifest: addon.manifest,
    code: addon.code,
  });
  const ids = () => new Set([...builtIns, ...delivered].map((e) => e.manifest.id));

  /** The feed's entries this installation may take, for one id, best first. */
  const admitted = (feed: ReleaseFeed, context: FeedContext, id: string): FeedAddon[] =>
    (feed.addons as unknown as FeedAddon[])
      .filter(
        (entry) =>
          entry.addonId === id &&
          entry.status === 'active' &&
          (context.channel === 'beta' || entry.channel === 'stable') &&
          !newer(entry.minHostVersion, context.hostVersion) &&
          rolloutBucket(context.installSeed, `${id}@${entry.version}`) < entry.rolloutPercent,
      )
      .sort((a, b) => (newer(a.version, b.version) ? -1 : newer(b.version, a.version) ? 1 : 0));

  const saveDelivered = async (
    change: (list: DeliveredAddon[], addons: Json) => DeliveredAddon[],
  ) => {
    const { addons, list } = await stored();
    const next = change([...list], addons);
    await options.settings.write({ ...addons, delivered: next });
  };

  const catalogue: Catalogue = {
    async load() {
      builtIns = [];
      for (const builtIn of options.builtIns) {
        try {
          await verifyAddonSignature(builtIn.manifest, builtIn.trust ?? trust);
          const manifest = checkAddonManifest(builtIn.manifest);
          builtIns.push({
            kind: 'builtin',
            manifest,
            activate: builtIn.activate,
            ...(builtIn.trust ? { trust: builtIn.trust } : {}),
          });
        } catch (error) {
          log(`[voldrane] addon intégré refusé : ${errorText(error)}`);
        }
      }
      const { addons, list } = await stored();
      delivered = [];
      refused = [];
      for (const addon of list) {
        try {
          delivered.push(entryOf(await checkDeliveredCode(addon, trust)));
        } catch (error) {
          const id = isObject(addon?.manifest) ? String(addon.manifest.id) : '?';
          refused.push(id);
          log(`[voldrane] addon « ${id} » refusé au chargement : ${errorText(error)}`);
        }
      }
      if (!Array.isArray(addons.installed) && list.length > 0) {
        const installed = [...new Set(list.map((a) => String(a.manifest?.id)))];
        await options.settings.write({ ...addons, installed });
      }
    },

    async synchronise() {
      let feed: ReleaseFeed | null;
      try {
        feed = await options.readFeed();
      } catch {
        feed = null;
      }
      if (!feed) return [];
      const context = await options.feedContext();
      const changed: string[] = [];
      for (const entry of [...delivered]) {
        const { id, version } = entry.manifest;
        const update = admitted(feed, context, id).find((e) => newer(e.version, version));
        if (update) {
          try {
            const fresh = await fetchDeliveredAddon(update, download, trust);
            await saveDelivered((list) => list.map((a) => (a.manifest?.id === id ? fresh : a)));
            delivered = delivered.map((e) => (e.manifest.id === id ? entryOf(fresh) : e));
            changed.push(id);
            continue;
          } catch (error) {
            log(`[voldrane] mise à jour de l'addon « ${id} » ignorée : ${errorText(error)}`);
          }
        }
        const isRevoked = (feed.addons as unknown as FeedAddon[]).some(
          (e) => e.addonId === id && e.version === version && e.status === 'revoked',
        );
        if (isRevoked) {
          delivered = delivered.filter((e) => e.manifest.id !== id);
          if (!revoked.includes(id)) revoked.push(id);
          changed.push(id);
        }
      }
      const known = ids();
      const offered = new Set(
        (feed.addons as unknown as FeedAddon[])
          .map((e) => e.addonId)
          .filter((id) => !known.has(id)),
      );
      offers = [];
      for (const id of offered) {
        if (id === PRAVELON_DELIVERED_ID && known.has(PRAVELON_ID)) continue;
        const best = admitted(feed, context, id)[0];
        if (best)
          offers.push({
            addonId: id,
            version: best.version,
            url: best.url,
            sha256: best.sha256,
            size: best.size,
          });
      }
      return changed;
    },

    async install(id) {
      const offer = offers.find((o) => o.addonId === id);
      if (!offer) throw new Error(`Addon non proposé : ${id}`);
      const fresh = await fetchDeliveredAddon(offer, download, trust);
      await saveDelivered((list, addons) => {
        const installed = Array.isArray(addons.installed) ? (addons.installed as string[]) : [];
        if (!installed.includes(id)) addons.installed = [...installed, id];
        return [...list.filter((a) => a.manifest?.id !== id), fresh];
      });
      delivered = [...delivered.filter((e) => e.manifest.id !== id), entryOf(fresh)];
      offers = offers.filter((o) => o.addonId !== id);
    },

    async uninstall(id) {
      await saveDelivered((list, addons) => {
        if (Array.isArray(addons.installed))
          addons.installed = (addons.installed as string[]).filter((x) => x !== id);
        return list.filter((a) => a.manifest?.id !== id);
      });
      delivered = delivered.filter((e) => e.manifest.id !== id);
      revoked = revoked.filter((x) => x !== id);
      await catalogue.synchronise();
    },

    entries: () => [...builtIns, ...delivered],
    refused: () => refused,
    revoked: () => revoked,
    offers: () => offers,
  };
  return catalogue;
}
