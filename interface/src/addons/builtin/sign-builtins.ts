// Signs the built-in manifests when the interface is built. A release build
// names the maker's Ed25519 private key (PKCS#8 PEM) in
// VOLDRANE_ADDON_SIGNING_KEY and its id in VOLDRANE_ADDON_SIGNING_KEY_ID;
// any other build makes a key for itself and keeps only its public half.

import {
  createPrivateKey,
  createPublicKey,
  generateKeyPairSync,
  randomBytes,
  sign,
} from 'node:crypto';
import { readFileSync } from 'node:fs';
import {
  FIRST_PARTY_KEY,
  manifestSignedBytes,
  type AddonSignature,
  type PublisherKey,
} from '@voldrane/contract/addon-manifest';
import type { BuiltInSigning } from './index.ts';

type PrivateKey = ReturnType<typeof createPrivateKey>;

/** The raw 32-byte public key: the end of its SubjectPublicKeyInfo. */
const rawPublicKey = (key: PrivateKey): string =>
  createPublicKey(key).export({ format: 'der', type: 'spki' }).subarray(-32).toString('base64');

export function signBuiltIns(
  manifests: readonly Record<string, unknown>[],
  env: NodeJS.ProcessEnv = process.env,
): BuiltInSigning {
  let privateKey: PrivateKey;
  let keyId: string;
  if (env.VOLDRANE_ADDON_SIGNING_KEY) {
    privateKey = createPrivateKey(readFileSync(env.VOLDRANE_ADDON_SIGNING_KEY));
    keyId = env.VOLDRANE_ADDON_SIGNING_KEY_ID || FIRST_PARTY_KEY.keyId;
  } else {
    privateKey = generateKeyPairSync('ed25519').privateKey;
    keyId = `voldrane-build-${randomBytes(8).toString('hex')}`;
  }
  if (privateKey.asymmetricKeyType !== 'ed25519')
    throw new Error('VOLDRANE_ADDON_SIGNING_KEY : une clé Ed25519 est attendue.');
  const key: PublisherKey = { keyId, algorithm: 'Ed25519', publicKey: rawPublicKey(privateKey) };
  const signatures: Record<string, AddonSignature> = {};
  for (const manifest of manifests)
    signatures[String(manifest.id)] = {
      algorithm: 'Ed25519',
      publisherKeyId: keyId,
      signature: sign(null, manifestSignedBytes(manifest), privateKey).toString('base64'),
    };
  return { key, signatures };
}
