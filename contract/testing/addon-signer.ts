// Add-on manifests for tests, signed by the openssl tool (never by the code
// under test) over the canonical bytes, with a key the test trusts.

import { makeEd25519Key, type Ed25519Key } from '@voldrane/testkit';
import type { PublisherKey, SignatureTrust } from '../addon-manifest.ts';
import { manifestSignedBytes, WITHDRAWN_KEY_IDS } from '../addon-manifest.ts';

export interface AddonSigner {
  key: Ed25519Key;
  publisher: PublisherKey;
  /** Trusts this key under the first-party id, with the withdrawn ids refused. */
  trust: SignatureTrust;
  sign<T extends object>(manifest: T, keyId?: string): T & { signature: object };
  remove(): void;
}

export function addonSigner(keyId = 'calwend-first-party-2026-09'): AddonSigner {
  const key = makeEd25519Key();
  const publisher: PublisherKey = { keyId, algorithm: 'Ed25519', publicKey: key.publicKey };
  return {
    key,
    publisher,
    trust: { keys: [publisher], withdrawn: WITHDRAWN_KEY_IDS },
    sign: (manifest, id = keyId) => ({
      ...manifest,
      signature: {
        algorithm: 'Ed25519',
        publisherKeyId: id,
        signature: key.sign(Buffer.from(manifestSignedBytes(manifest))),
      },
    }),
    remove: () => key.remove(),
  };
}

/** A manifest that passes every rule; `extra` overrides. */
export function testManifest(extra: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    id: 'fr.exemple.rappels',
    name: 'Rappels patients',
    version: '1.0.0',
    publisher: 'Exemple',
    permissions: ['ui.panel', 'net.fetch'],
    panels: [{ id: 'rappels', title: 'Rappels' }],
    netFetchDomains: ['api.exemple.fr', '127.0.0.1:7847'],
    ...extra,
  };
}
