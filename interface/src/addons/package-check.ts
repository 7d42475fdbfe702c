// A delivered add-on's package and code: the bytes the feed announced, the
// add-on it announced, a signed manifest that passes its rules, and code of
// exactly the size and digest the manifest pins. No code runs before this.

import {
  checkAddonManifest,
  verifyAddonSignature,
  FIRST_PARTY_TRUST,
  type AddonManifest,
  type SignatureTrust,
} from '@voldrane/contract/addon-manifest';
import { AddonPackageError } from './errors.ts';

export interface AddonOffer {
  addonId: string;
  version: string;
  url: string;
  sha256: string;
  size: number;
}

export interface DeliveredAddon {
  manifest: AddonManifest;
  code: string;
}

/** Downloads without cache: the bytes, or null when the answer failed. */
export type Download = (url: string) => Promise<Uint8Array | null>;

export const fetchDownload: Download = async (url) => {
  try {
    const response = await fetch(url, { cache: 'no-store' });
    return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
  } catch {
    return null;
  }
};

async function sha256Hex(bytes: Uint8Array<ArrayBuffer>): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return [...digest].map((b) => b.toString(16).padStart(2, '0')).join('');
}

/** Signature, rules, a pinned digest, no credential reading, and code that matches the pin. */
export async function checkDeliveredCode(
  addon: { manifest: unknown; code: unknown },
  trust: SignatureTrust = FIRST_PARTY_TRUST,
): Promise<DeliveredAddon> {
  await verifyAddonSignature(addon.manifest, trust);
  const manifest = checkAddonManifest(addon.manifest);
  const id = manifest.id;
  const pin = manifest.code;
  if (
    typeof pin !== 'object' ||
    pin === null ||
    !Number.isSafeInteger(pin.size) ||
    typeof pin.sha256 !== 'string'
  )
    throw new AddonPackageError(`L'addon « ${id} » ne déclare pas l'empreinte de son code.`);
  if (manifest.permissions.includes('account.provision.read'))
    throw new AddonPackageError(
      `L'addon livré « ${id} » demande à lire les identifiants de boîte : refusé.`,
    );
  const code = typeof addon.code === 'string' ? addon.code : '';
  const bytes = new TextEncoder().encode(code);
  if (
    typeof addon.code !== 'string' ||
    bytes.length !== pin.size ||
    (await sha256Hex(bytes)) !== pin.sha256.toLowerCase()
  )
    throw new AddonPackageError(
      `Le code de l'addon « ${id} » ne correspond pas à son manifeste signé.`,
    );
  return { manifest, code };
}

/** Downloads an offer's package and checks it whole. */
export async function fetchDeliveredAddon(
  offer: AddonOffer,
  download: Download = fetchDownload,
  trust: SignatureTrust = FIRST_PARTY_TRUST,
): Promise<DeliveredAddon> {
  const id = offer.addonId;
  const bytes = await download(offer.url);
  if (!bytes) throw new AddonPackageError(`Paquet de l'addon « ${id} » introuvable.`);
  const exact = new Uint8Array(bytes);
  if (exact.length !== offer.size || (await sha256Hex(exact)) !== offer.sha256.toLowerCase())
    throw new AddonPackageError(`Le paquet de l'addon « ${id} » ne correspond pas au flux signé.`);
  let parsed: unknown;
  try {
    parsed = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(exact));
  } catch {
    parsed = null;
  }
  const record = parsed as { manifest?: unknown; code?: unknown } | null;
  if (
    typeof record !== 'object' ||
    record === null ||
    typeof record.manifest !== 'object' ||
    record.manifest === null ||
    typeof record.code !== 'string'
  )
    throw new AddonPackageError(`Paquet de l'addon « ${id} » mal formé.`);
  const manifest = record.manifest as { id?: unknown; version?: unknown };
  if (manifest.id !== offer.addonId || manifest.version !== offer.version)
    throw new AddonPackageError(
      `Le paquet ne contient pas l'addon annoncé par le flux (« ${id} » ${offer.version}).`,
    );
  return checkDeliveredCode({ manifest: record.manifest, code: record.code }, trust);
}
