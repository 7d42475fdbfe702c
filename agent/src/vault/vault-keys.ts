// The vault scheme's key library: the authenticated container every
// protected value travels in, the recovery key and its text, and the
// protection of the vault key by a recovery key or a passkey's PRF output.
// It keeps no state and does no input or output.

import { gcm } from '@noble/ciphers/aes.js';
import { xchacha20poly1305 } from '@noble/ciphers/chacha.js';
import { hkdf } from '@noble/hashes/hkdf.js';
import { sha256 } from '@noble/hashes/sha2.js';
import { base32, base64 } from '@scure/base';
import { SecretKey, VaultError, wipe } from './secret-key.ts';
import {
  PASSKEY_PROTECTION_CONTEXT,
  PASSKEY_STRETCH_LABEL,
  RECOVERY_PROTECTION_CONTEXT,
  RECOVERY_STRETCH_LABEL,
} from './vault-labels.ts';

export const KEY_BYTES = 32;
export const VAULT_KEY_BYTES = 32;
export const RECOVERY_KEY_BYTES = 16;
export const PRF_OUTPUT_BYTES = 32;
export const TAG_BYTES = 16;
export const HEADER_BYTES = 2;
export const CONTAINER_VERSION = 1;
export const XCHACHA20_POLY1305 = 1;
export const AES_256_GCM = 2;
const NONCE_BYTES: Record<number, number> = { [XCHACHA20_POLY1305]: 24, [AES_256_GCM]: 12 };
const RANDOM_MAX = 1_048_576;
const RANDOM_CHUNK = 65_536;

const invalid = (message: string) => new VaultError('invalid_parameter', message);
const malformed = (message: string) => new VaultError('malformed_ciphertext', message);
const utf8 = (text: string) => new TextEncoder().encode(text);

export function randomBytes(count: number): Uint8Array {
  if (!Number.isSafeInteger(count) || count < 1 || count > RANDOM_MAX)
    throw invalid(`count: entier de 1 a ${RANDOM_MAX} attendu`);
  const source = globalThis.crypto;
  if (typeof source?.getRandomValues !== 'function')
    throw new VaultError(
      'insecure_randomness',
      'aucune source aleatoire cryptographique disponible (crypto.getRandomValues)',
    );
  const out = new Uint8Array(count);
  for (let at = 0; at < count; at += RANDOM_CHUNK)
    source.getRandomValues(out.subarray(at, Math.min(count, at + RANDOM_CHUNK)));
  return out;
}

export interface SealOptions {
  context: string;
  associatedData?: Uint8Array | string;
  algorithm?: number;
}

function cipherFor(algorithm: number, key: Uint8Array, nonce: Uint8Array, aad: Uint8Array) {
  return algorithm === XCHACHA20_POLY1305
    ? xchacha20poly1305(key, nonce, aad)
    : gcm(key, nonce, aad);
}

/** Three parts, each a 4-byte big-endian length and its bytes: header, context, associated data. */
export function additionalData(
  header: Uint8Array,
  context: string,
  associatedData: Uint8Array | string = new Uint8Array(0),
): Uint8Array {
  if (typeof context !== 'string' || !context) throw invalid('context: texte non vide attendu');
  const extra = typeof associatedData === 'string' ? utf8(associatedData) : associatedData;
  if (!(extra instanceof Uint8Array)) throw invalid('associatedData: octets ou texte attendus');
  const parts = [header, utf8(context), extra];
  const out = new Uint8Array(parts.reduce((n, p) => n + 4 + p.length, 0));
  const view = new DataView(out.buffer);
  let at = 0;
  for (const part of parts) {
    view.setUint32(at, part.length);
    out.set(part, at + 4);
    at += 4 + part.length;
  }
  return out;
}

function liveKey(key: SecretKey): Uint8Array {
  if (!(key instanceof SecretKey)) throw invalid('key: SecretKey attendue');
  const bytes = key.reveal();
  if (bytes.length !== KEY_BYTES)
    throw invalid(`key: ${KEY_BYTES} octets attendus, ${bytes.length} recus`);
  return bytes;
}

export function sealContainer(key: SecretKey, plaintext: Uint8Array, options: SealOptions): string {
  const bytes = liveKey(key);
  const algorithm = options.algorithm ?? XCHACHA20_POLY1305;
  const nonceBytes = NONCE_BYTES[algorithm];
  if (nonceBytes === undefined)
    throw new VaultError('unsupported_algorithm', `algorithme AEAD non supporte: ${algorithm}`);
  if (!(plaintext instanceof Uint8Array)) throw invalid('plaintext: octets attendus');
  const header = Uint8Array.of(CONTAINER_VERSION, algorithm);
  const nonce = randomBytes(nonceBytes);
  const aad = additionalData(header, options.context, options.associatedData);
  const sealed = cipherFor(algorithm, bytes, nonce, aad).encrypt(plaintext);
  const out = new Uint8Array(HEADER_BYTES + nonce.length + sealed.length);
  out.set(header, 0);
  out.set(nonce, HEADER_BYTES);
  out.set(sealed, HEADER_BYTES + nonce.length);
  return base64.encode(out);
}

export function openContainer(
  key: SecretKey,
  text: string,
  options: Omit<SealOptions, 'algorithm'>,
): Uint8Array {
  const bytes = liveKey(key);
  if (typeof text !== 'string' || !text) throw malformed('conteneur base64 vide ou absent');
  let raw: Uint8Array;
  try {
    raw = base64.decode(text);
  } catch {
    throw malformed('conteneur base64 invalide');
  }
  if (raw.length < 3) throw malformed('conteneur tronque: en-tete incomplet');
  const [version, algorithm] = [raw[0]!, raw[1]!];
  if (version !== CONTAINER_VERSION) throw malformed(`version de conteneur inconnue: ${version}`);
  const nonceBytes = NONCE_BYTES[algorithm];
  if (nonceBytes === undefined) throw malformed(`algorithme de conteneur inconnu: ${algorithm}`);
  const min = HEADER_BYTES + nonceBytes + TAG_BYTES;
  if (raw.length < min)
    throw malformed(`conteneur tronque: ${min} octets minimum, ${raw.length} recus`);
  const aad = additionalData(
    raw.subarray(0, HEADER_BYTES),
    options.context,
    options.associatedData,
  );
  const nonce = raw.subarray(HEADER_BYTES, HEADER_BYTES + nonceBytes);
  try {
    return cipherFor(algorithm, bytes, nonce, aad).decrypt(raw.subarray(HEADER_BYTES + nonceBytes));
  } catch {
    throw new VaultError(
      'decryption_failed',
      'dechiffrement refuse: authentification AEAD invalide',
    );
  }
}

export const newVaultKey = () => new SecretKey(randomBytes(VAULT_KEY_BYTES), 'vaultKey');
export const newRecoveryKey = () => new SecretKey(randomBytes(RECOVERY_KEY_BYTES), 'recoveryKey');

/** Base32 without padding, in groups of four joined by hyphens (26 characters, last group of two). */
export function recoveryKeyToText(key: SecretKey): string {
  const bytes = key.reveal();
  if (bytes.length !== RECOVERY_KEY_BYTES)
    throw invalid(`recoveryKey: ${RECOVERY_KEY_BYTES} octets attendus, ${bytes.length} recus`);
  const plain = base32.encode(bytes).replace(/=+$/, '');
  return plain.match(/.{1,4}/g)!.join('-');
}

/** Lenient: any case, blanks or hyphens anywhere, trailing "=". */
export function recoveryKeyFromText(text: string): SecretKey {
  if (typeof text !== 'string') throw invalid('base32 invalide');
  const compact = text
    .trim()
    .toUpperCase()
    .replace(/[\s-]+/g, '')
    .replace(/=+$/, '');
  if (!compact) throw invalid('base32 invalide');
  let bytes: Uint8Array;
  try {
    bytes = base32.decode(compact.padEnd(Math.ceil(compact.length / 8) * 8, '='));
  } catch {
    throw invalid('base32 invalide');
  }
  if (bytes.length !== RECOVERY_KEY_BYTES) {
    const n = bytes.length;
    wipe(bytes);
    throw invalid(`recoveryKey: ${RECOVERY_KEY_BYTES} octets attendus, ${n} recus`);
  }
  return new SecretKey(bytes, 'recoveryKey');
}

function stretch(material: Uint8Array, label: string): SecretKey {
  return new SecretKey(hkdf(sha256, material, undefined, utf8(label), KEY_BYTES), 'stretchedKey');
}

function protect(vaultKey: SecretKey, material: Uint8Array, label: string, context: string) {
  const vault = vaultKey.reveal();
  if (vault.length !== VAULT_KEY_BYTES)
    throw invalid(`vaultKey: ${VAULT_KEY_BYTES} octets attendus, ${vault.length} recus`);
  const stretched = stretch(material, label);
  try {
    return sealContainer(stretched, vault, { context });
  } finally {
    stretched.destroy();
  }
}

function unprotect(
  text: unknown,
  material: Uint8Array,
  label: string,
  context: string,
  kind: string,
) {
  if (typeof text !== 'string' || !text)
    throw invalid(`protectedKey: ${kind} protected symmetric key manquante`);
  const stretched = stretch(material, label);
  try {
    const opened = openContainer(stretched, text, { context });
    if (opened.length !== VAULT_KEY_BYTES) {
      wipe(opened);
      throw malformed('vaultKey dechiffree de longueur inattendue');
    }
    return new SecretKey(opened, 'vaultKey');
  } finally {
    stretched.destroy();
  }
}

function recoveryBytes(key: SecretKey): Uint8Array {
  if (!(key instanceof SecretKey)) throw invalid('recoveryKey: SecretKey attendue');
  const bytes = key.reveal();
  if (bytes.length !== RECOVERY_KEY_BYTES)
    throw invalid(`recoveryKey: ${RECOVERY_KEY_BYTES} octets attendus, ${bytes.length} recus`);
  return bytes;
}

function prfBytes(output: unknown): Uint8Array {
  const bytes = output instanceof SecretKey ? output.reveal() : output;
  if (!(bytes instanceof Uint8Array))
    throw invalid(`prfOutput: ${PRF_OUTPUT_BYTES} octets attendus, aucun`);
  if (bytes.length !== PRF_OUTPUT_BYTES)
    throw invalid(`prfOutput: ${PRF_OUTPUT_BYTES} octets attendus, ${bytes.length} recus`);
  return bytes;
}

export const protectWithRecoveryKey = (vaultKey: SecretKey, recoveryKey: SecretKey) =>
  protect(
    vaultKey,
    recoveryBytes(recoveryKey),
    RECOVERY_STRETCH_LABEL,
    RECOVERY_PROTECTION_CONTEXT,
  );

export const openWithRecoveryKey = (text: unknown, recoveryKey: SecretKey) =>
  unprotect(
    text,
    recoveryBytes(recoveryKey),
    RECOVERY_STRETCH_LABEL,
    RECOVERY_PROTECTION_CONTEXT,
    'recovery',
  );

export const protectWithPasskey = (vaultKey: SecretKey, prfOutput: Uint8Array | SecretKey) =>
  protect(vaultKey, prfBytes(prfOutput), PASSKEY_STRETCH_LABEL, PASSKEY_PROTECTION_CONTEXT);

export function openWithPasskey(text: unknown, prfOutput: Uint8Array | SecretKey): SecretKey {
  const prf = prfBytes(prfOutput);
  return unprotect(text, prf, PASSKEY_STRETCH_LABEL, PASSKEY_PROTECTION_CONTEXT, 'passkey');
}
