// An add-on's manifest as both sides check it: the page before any of its
// code runs, the agent before it relays a request for it. The rules, the
// first-party publisher key and the signature over the canonical JSON of the
// manifest without its signature, verified with Web Crypto on either side.

import { canonicalJson } from './canonical-json.ts';

export interface AddonPanel {
  id: string;
  title?: string;
}

export interface AddonAssistantTool {
  name: string;
  description: string;
}

export interface AddonSignature {
  algorithm: string;
  publisherKeyId: string;
  signature: string;
}

export interface AddonManifest {
  id: string;
  name: string;
  version: string;
  publisher: string;
  permissions: string[];
  panels?: AddonPanel[];
  assistantTools?: AddonAssistantTool[];
  netFetchDomains?: string[];
  code?: { size: number; sha256: string };
  signature?: AddonSignature;
}

export interface PublisherKey {
  keyId: string;
  algorithm: 'Ed25519';
  /** The 32-byte raw public key, standard base64. */
  publicKey: string;
}

/** The maker's first-party key: the only publisher this host trusts. */
export const FIRST_PARTY_KEY: PublisherKey = {
  keyId: 'calwend-first-party-2026-09',
  algorithm: 'Ed25519',
  publicKey: 'kmO/QcGL5awfjfhVEqykq5cOCS/As6ynmGnciaA6P+o=',
};

/** Key ids refused outright, even if a key of that id were trusted. */
export const WITHDRAWN_KEY_IDS: readonly string[] = ['calwend-first-party-2026'];

export const MAX_ASSISTANT_TOOLS = 20;

export class InvalidAddonManifestError extends Error {
  override name = 'InvalidAddonManifestError';
}

export class UnsignedAddonError extends Error {
  override name = 'UnsignedAddonError';
  constructor(id: string) {
    super(`Addon "${id}" refusé : aucune signature (docs/addons.md, "Signature obligatoire").`);
  }
}

export class InvalidAddonSignatureError extends Error {
  override name = 'InvalidAddonSignatureError';
  constructor(id: string) {
    super(`Addon "${id}" refusé : signature invalide ou éditeur non reconnu par cet hôte.`);
  }
}

type Json = Record<string, unknown>;
const isObject = (v: unknown): v is Json =>
  typeof v === 'object' && v !== null && !Array.isArray(v);
const isNonBlank = (v: unknown): v is string => typeof v === 'string' && v.trim().length > 0;

const ADDON_ID = /^[a-z0-9][a-z0-9.-]*$/;
const VERSION = /^\d+\.\d+\.\d+$/;
const TOOL_NAME = /^[a-z][a-z0-9_]{0,39}$/;
const LABEL = /^[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?$/;

export interface DeclaredHost {
  /** The host name, lower-cased. */
  host: string;
  /** The declared port; absent means any port. */
  port?: number;
  /** 127.x.x.x, 0.0.0.0 or a name under ".localhost". */
  loopback: boolean;
  /** The entry as written. */
  entry: string;
}

/** A `netFetchDomains` entry read as host and optional port, or null when it is not one. */
export function parseDeclaredHost(entry: unknown): DeclaredHost | null {
  if (typeof entry !== 'string') return null;
  const match = /^([^:]+)(?::(\d{1,5}))?$/.exec(entry);
  if (!match) return null;
  const host = match[1]!.toLowerCase();
  const labels = host.split('.');
  if (labels.length < 2 || !labels.every((label) => LABEL.test(label))) return null;
  let port: number | undefined;
  if (match[2] !== undefined) {
    port = Number(match[2]);
    if (port < 1 || port > 65_535) return null;
  }
  const loopback =
    /^127\.\d+\.\d+\.\d+$/.test(host) || host === '0.0.0.0' || host.endsWith('.localhost');
  return port === undefined ? { host, loopback, entry } : { host, port, loopback, entry };
}

const invalid = (message: string): never => {
  throw new InvalidAddonManifestError(message);
};

function checkTools(tools: unknown, permissions: string[]): void {
  if (tools === undefined) return;
  if (!Array.isArray(tools)) invalid('Liste "assistantTools" illisible.');
  const list = tools as unknown[];
  if (list.length > 0 && !permissions.includes('assistant.tools'))
    invalid('Un outil d\'assistant déclaré nécessite la permission "assistant.tools".');
  if (list.length > MAX_ASSISTANT_TOOLS) invalid("Au plus 20 outils d'assistant.");
  const seen = new Set<string>();
  for (const tool of list) {
    const name = isObject(tool) ? tool.name : undefined;
    if (typeof name !== 'string' || !TOOL_NAME.test(name))
      invalid(`Nom d'outil d'assistant invalide : "${String(name)}".`);
    const toolName = name as string;
    if (seen.has(toolName)) invalid(`Outil d'assistant déclaré deux fois : "${toolName}".`);
    seen.add(toolName);
    const description = (tool as Json).description;
    const trimmed = typeof description === 'string' ? description.trim() : '';
    if (trimmed.length < 1 || trimmed.length > 300)
      invalid(`Outil "${toolName}" : description requise (300 caractères au plus).`);
  }
}

function checkDomains(domains: unknown, permissions: string[]): void {
  const list = domains === undefined ? [] : domains;
  if (!Array.isArray(list)) invalid(BAD_DOMAIN);
  const entries = list as unknown[];
  if (permissions.includes('net.fetch') && entries.length === 0)
    invalid('La permission "net.fetch" nécessite au moins un domaine dans "netFetchDomains".');
  const parsed = entries.map((entry) => parseDeclaredHost(entry) ?? invalid(BAD_DOMAIN));
  const internet = parsed.filter((d) => !d.loopback);
  if (internet.length > 1)
    invalid(
      `"netFetchDomains" déclare ${internet.length} hôtes Internet (${internet.map((d) => d.entry).join(', ')}) : un seul est permis, la boucle locale à part.`,
    );
}

const BAD_DOMAIN =
  '"netFetchDomains" ne doit contenir que des noms d\'hôte, avec ou sans port (pas de schéma ni de chemin).';

/** The manifest when every rule holds; throws InvalidAddonManifestError with the first fault. */
export function checkAddonManifest(value: unknown): AddonManifest {
  if (!isObject(value)) invalid('Manifeste illisible.');
  const manifest = value as Json;
  if (typeof manifest.id !== 'string' || !ADDON_ID.test(manifest.id))
    invalid(`Identifiant d'addon invalide : "${String(manifest.id)}".`);
  if (!isNonBlank(manifest.name)) invalid("Nom d'addon requis.");
  if (typeof manifest.version !== 'string' || !VERSION.test(manifest.version))
    invalid(`Version invalide (semver attendu) : "${String(manifest.version)}".`);
  if (!isNonBlank(manifest.publisher)) invalid('Éditeur requis.');
  const permissions = manifest.permissions ?? [];
  if (!Array.isArray(permissions) || !permissions.every((p) => typeof p === 'string'))
    invalid('Liste "permissions" illisible.');
  const granted = permissions as string[];
  if (manifest.panels !== undefined) {
    if (!Array.isArray(manifest.panels)) invalid('Liste "panels" illisible.');
    const panels = manifest.panels as unknown[];
    for (const panel of panels)
      if (!isObject(panel) || !isNonBlank(panel.id)) invalid('Identifiant de panneau requis.');
    if (panels.length > 0 && !granted.includes('ui.panel'))
      invalid('Un panneau déclaré nécessite la permission "ui.panel".');
  }
  checkTools(manifest.assistantTools, granted);
  checkDomains(manifest.netFetchDomains, granted);
  return manifest as unknown as AddonManifest;
}

/** The declared hosts of a manifest that passed its checks. */
export function declaredHosts(manifest: AddonManifest): DeclaredHost[] {
  return (manifest.netFetchDomains ?? []).map((entry) => parseDeclaredHost(entry)!);
}

/** The bytes a publisher signs: the manifest without its signature, canonical, UTF-8. */
export function manifestSignedBytes(manifest: object): Uint8Array<ArrayBuffer> {
  const { signature: _signature, ...rest } = manifest as Json;
  return new TextEncoder().encode(canonicalJson(rest));
}

const BASE64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';

/** Standard base64 with optional padding; any other character throws. */
export function decodeStandardBase64(text: string): Uint8Array<ArrayBuffer> {
  const body = text.replace(/={1,2}$/, '');
  for (const char of body)
    if (!BASE64.includes(char)) throw new Error(`Caractère base64 invalide : "${char}".`);
  if (body.length % 4 === 1) throw new Error('Base64 tronqué.');
  const out = new Uint8Array(Math.floor((body.length * 3) / 4));
  let bits = 0;
  let count = 0;
  let at = 0;
  for (const char of body) {
    bits = (bits << 6) | BASE64.indexOf(char);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out[at++] = (bits >> count) & 0xff;
    }
  }
  return out;
}

function subtleCrypto(): SubtleCrypto {
  const subtle = globalThis.crypto?.subtle;
  if (!subtle)
    throw new Error("L'API Web Crypto (crypto.subtle) n'est pas disponible sur cette plateforme.");
  return subtle;
}

export interface SignatureTrust {
  keys: readonly PublisherKey[];
  withdrawn: readonly string[];
}

export const FIRST_PARTY_TRUST: SignatureTrust = {
  keys: [FIRST_PARTY_KEY],
  withdrawn: WITHDRAWN_KEY_IDS,
};

/**
 * Resolves when the manifest carries a signature by a trusted, not withdrawn
 * key that verifies; rejects with UnsignedAddonError or InvalidAddonSignatureError.
 */
export async function verifyAddonSignature(
  value: unknown,
  trust: SignatureTrust = FIRST_PARTY_TRUST,
): Promise<void> {
  const manifest = isObject(value) ? value : {};
  const id = String(manifest.id);
  const signature = manifest.signature;
  if (signature === undefined || signature === null) throw new UnsignedAddonError(id);
  const subtle = subtleCrypto();
  if (!isObject(signature)) throw new InvalidAddonSignatureError(id);
  const keyId = signature.publisherKeyId;
  const key = trust.keys.find((k) => k.keyId === keyId);
  if (
    typeof keyId !== 'string' ||
    trust.withdrawn.includes(keyId) ||
    !key ||
    signature.algorithm !== key.algorithm ||
    typeof signature.signature !== 'string'
  )
    throw new InvalidAddonSignatureError(id);
  let holds = false;
  try {
    const raw = decodeStandardBase64(key.publicKey);
    const bytes = decodeStandardBase64(signature.signature);
    const publicKey = await subtle.importKey('raw', raw, { name: 'Ed25519' }, false, ['verify']);
    holds = await subtle.verify(
      { name: 'Ed25519' },
      publicKey,
      bytes,
      manifestSignedBytes(manifest),
    );
  } catch {
    holds = false;
  }
  if (!holds) throw new InvalidAddonSignatureError(id);
}

/** Signature first, then the rules: the manifest an add-on may run or be relayed under. */
export async function verifiedAddonManifest(
  value: unknown,
  trust: SignatureTrust = FIRST_PARTY_TRUST,
): Promise<AddonManifest> {
  await verifyAddonSignature(value, trust);
  return checkAddonManifest(value);
}
