// The add-ons that come with the interface, each with the signature its build
// gave its manifest: the maker's key for a release, else a key made for that
// one build and thrown away after it (so nothing else can be signed with it).

import {
  WITHDRAWN_KEY_IDS,
  type AddonSignature,
  type PublisherKey,
} from '@voldrane/contract/addon-manifest';
import type { BuiltInAddon } from '../catalogue.ts';
import { BRISTANE, BRISTANE_MANIFEST } from './bristane.ts';
import { QUIRDEL, QUIRDEL_MANIFEST } from './quirdel.ts';
import { PRAVELON_DIGEST, PRAVELON_DIGEST_MANIFEST } from './pravelon-digest.ts';

export interface BuiltInSigning {
  key: PublisherKey;
  /** Each built-in's signature, by add-on id. */
  signatures: Record<string, AddonSignature>;
}

/** Set by the interface build; absent when the sources run unbundled. */
declare const __VOLDRANE_BUILTIN_SIGNING__: BuiltInSigning | undefined;

/** The built-in manifests as written, before signing. */
export const BUILT_IN_MANIFESTS: readonly Record<string, unknown>[] = [
  BRISTANE_MANIFEST,
  QUIRDEL_MANIFEST,
  PRAVELON_DIGEST_MANIFEST,
];

const ACTIVATIONS: Record<string, Omit<BuiltInAddon, 'manifest'>> = {
  [BRISTANE_MANIFEST.id]: BRISTANE,
  [QUIRDEL_MANIFEST.id]: QUIRDEL,
  [PRAVELON_DIGEST_MANIFEST.id]: PRAVELON_DIGEST,
};

export function bundledSigning(): BuiltInSigning | null {
  return typeof __VOLDRANE_BUILTIN_SIGNING__ === 'undefined' ? null : __VOLDRANE_BUILTIN_SIGNING__;
}

/** The built-ins in their order; without signing they stay unsigned, and the catalogue refuses them. */
export function builtInAddons(signing: BuiltInSigning | null = bundledSigning()): BuiltInAddon[] {
  return BUILT_IN_MANIFESTS.map((manifest) => {
    const id = String(manifest.id);
    const signature = signing?.signatures[id];
    return {
      ...ACTIVATIONS[id]!,
      manifest: signature ? { ...manifest, signature } : manifest,
      ...(signing ? { trust: { keys: [signing.key], withdrawn: WITHDRAWN_KEY_IDS } } : {}),
    };
  });
}
