// The device-pairing channel: key texts (a P-256 point, made hybrid with an
// ML-KEM-768 key), the tagged hash every value of the exchange is bound by,
// the requester's commitment, the 6-digit code both screens show, and the
// sealing of the transferred keys, which the identity service cannot open.

import { webcrypto } from 'node:crypto';
import { ml_kem768 } from '@noble/post-quantum/ml-kem.js';
import { isCanonicalBase64 } from '@voldrane/contract/base64';
import { wipe } from '../vault/secret-key.ts';
import {
  PAIRING_CODE_TAG,
  PAIRING_COMMIT_TAG,
  PAIRING_LABEL,
  PAIRING_SALT_TAG,
  PAIRING_SEAL_TAG,
} from '../vault/vault-labels.ts';

const subtle = webcrypto.subtle;
export const NEW_KEY_MAX = 2_048;
export const APPROVER_KEY_MAX = 100;
export const INVENTORY_ONLY_MARK = 'inventaire';
const P256_POINT_BYTES = 65;
const MLKEM_PUBLIC_BYTES = 1_184;
const IV_BYTES = 12;

export class DevicePairingUnreadableError extends Error {
  override name = 'DevicePairingUnreadableError';
  constructor() {
    super(
      'Clé reçue illisible : elle ne vient pas du poste qui a affiché ce code, ou elle a été altérée.',
    );
  }
}

export class PairingKeysError extends Error {
  override name = 'PairingKeysError';
}

const b64 = (bytes: Uint8Array) => Buffer.from(bytes).toString('base64');
const fromB64 = (text: string): Uint8Array | null =>
  isCanonicalBase64(text) ? new Uint8Array(Buffer.from(text, 'base64')) : null;

/** SHA-256 over "length:part" for every part, joined by "|". */
export async function taggedHash(...parts: string[]): Promise<Uint8Array> {
  const text = parts.map((p) => `${p.length}:${p}`).join('|');
  return new Uint8Array(await subtle.digest('SHA-256', new TextEncoder().encode(text)));
}

export const newNonce = () => b64(webcrypto.getRandomValues(new Uint8Array(16)));

export const commitment = async (newKey: string, nonce: string) =>
  b64(await taggedHash(PAIRING_LABEL, PAIRING_COMMIT_TAG, newKey, nonce));

export async function pairingCode(
  newKey: string,
  approverKey: string,
  newNonce: string,
  approverNonce: string,
): Promise<string> {
  const hash = await taggedHash(
    PAIRING_LABEL,
    PAIRING_CODE_TAG,
    newKey,
    approverKey,
    newNonce,
    approverNonce,
  );
  const value = new DataView(hash.buffer).getUint32(0) % 1_000_000;
  return String(value).padStart(6, '0');
}

export interface ParsedKey {
  point: Uint8Array;
  mlkem: Uint8Array | null;
  inventoryOnly: boolean;
}

/** A key text's parts, or null when it is not one (too long texts are refused before parsing). */
export function parseKeyText(text: unknown, max = NEW_KEY_MAX): ParsedKey | null {
  if (typeof text !== 'string' || text.length < 1 || text.length > max) return null;
  const parts = text.split('.');
  if (parts.length > 3) return null;
  const point = fromB64(parts[0]!);
  if (!point || point.length !== P256_POINT_BYTES || point[0] !== 4) return null;
  let mlkem: Uint8Array | null = null;
  if (parts.length >= 2) {
    mlkem = fromB64(parts[1]!);
    if (!mlkem || mlkem.length !== MLKEM_PUBLIC_BYTES) return null;
  }
  if (parts.length === 3 && parts[2] !== INVENTORY_ONLY_MARK) return null;
  return { point, mlkem, inventoryOnly: parts.length === 3 };
}

export interface PairingKeyPair {
  /** The key text published. */
  text: string;
  privateKey: webcrypto.CryptoKey;
  /** The ML-KEM-768 secret key, for a hybrid pair; wiped when the exchange ends. */
  mlkemSecret: Uint8Array | null;
}

export async function newKeyPair(hybrid: boolean): Promise<PairingKeyPair> {
  const pair = (await subtle.generateKey({ name: 'ECDH', namedCurve: 'P-256' }, false, [
    'deriveBits',
  ])) as webcrypto.CryptoKeyPair;
  const point = new Uint8Array(await subtle.exportKey('raw', pair.publicKey));
  if (!hybrid) return { text: b64(point), privateKey: pair.privateKey, mlkemSecret: null };
  const seed = webcrypto.getRandomValues(new Uint8Array(64));
  const { publicKey, secretKey } = ml_kem768.keygen(seed);
  wipe(seed);
  return {
    text: `${b64(point)}.${b64(publicKey)}`,
    privateKey: pair.privateKey,
    mlkemSecret: secretKey,
  };
}

async function channelKey(
  privateKey: webcrypto.CryptoKey,
  peerPoint: Uint8Array,
  kemSecret: Uint8Array | null,
  id: string,
  newKey: string,
  approverKey: string,
): Promise<webcrypto.CryptoKey> {
  const peer = await subtle.importKey(
    'raw',
    peerPoint,
    { name: 'ECDH', namedCurve: 'P-256' },
    false,
    [],
  );
  const shared = new Uint8Array(
    await subtle.deriveBits({ name: 'ECDH', public: peer }, privateKey, 256),
  );
  const material = new Uint8Array(shared.length + (kemSecret?.length ?? 0));
  material.set(shared);
  if (kemSecret) material.set(kemSecret, shared.length);
  wipe(shared);
  try {
    const base = await subtle.importKey('raw', material, 'HKDF', false, ['deriveBits']);
    const bits = new Uint8Array(
      await subtle.deriveBits(
        {
          name: 'HKDF',
          hash: 'SHA-256',
          salt: await taggedHash(PAIRING_LABEL, PAIRING_SALT_TAG, id),
          info: await taggedHash(PAIRING_LABEL, PAIRING_SEAL_TAG, newKey, approverKey),
        },
        base,
        256,
      ),
    );
    try {
      return await subtle.importKey('raw', bits, 'AES-GCM', false, ['encrypt', 'decrypt']);
    } finally {
      wipe(bits);
    }
  } finally {
    wipe(material);
  }
}

const sealAd = (id: string) => new TextEncoder().encode(`${PAIRING_LABEL}|${id}`);

/** The approver's side: the keys for the requester of `newKey`, as the `sealed` text. */
export async function sealKeys(
  keys: Uint8Array,
  approver: PairingKeyPair,
  id: string,
  newKey: string,
): Promise<string> {
  if (keys.length !== 32 && keys.length !== 64)
    throw new PairingKeysError('Clés de compte invalides : 32 ou 64 octets attendus.');
  const peer = parseKeyText(newKey);
  if (!peer) throw new DevicePairingUnreadableError();
  if (keys.length === 64 && !peer.mlkem)
    throw new PairingKeysError('Clé des identifiants : canal hybride post-quantique exigé.');
  let kem: { cipherText: Uint8Array; sharedSecret: Uint8Array } | null = null;
  try {
    if (peer.mlkem) kem = ml_kem768.encapsulate(peer.mlkem);
    const key = await channelKey(
      approver.privateKey,
      peer.point,
      kem?.sharedSecret ?? null,
      id,
      newKey,
      approver.text,
    );
    const iv = webcrypto.getRandomValues(new Uint8Array(IV_BYTES));
    const body = new Uint8Array(
      await subtle.encrypt({ name: 'AES-GCM', iv, additionalData: sealAd(id) }, key, keys),
    );
    const sealed = b64(Buffer.concat([iv, body]));
    return kem ? `${b64(kem.cipherText)}.${sealed}` : sealed;
  } finally {
    wipe(kem?.sharedSecret);
  }
}

/** The requester's side: the 32 or 64 received bytes (the caller wipes them). */
export async function openKeys(
  sealed: string,
  requester: PairingKeyPair,
  id: string,
  approverKey: string,
): Promise<Uint8Array> {
  let kemSecret: Uint8Array | null = null;
  try {
    const peer = parseKeyText(approverKey, APPROVER_KEY_MAX);
    if (!peer || peer.mlkem) throw new DevicePairingUnreadableError();
    const parts = sealed.split('.');
    const hybrid = requester.mlkemSecret !== null;
    if (parts.length !== (hybrid ? 2 : 1)) throw new DevicePairingUnreadableError();
    if (hybrid) {
      const cipherText = fromB64(parts[0]!);
      if (!cipherText) throw new DevicePairingUnreadableError();
      kemSecret = ml_kem768.decapsulate(cipherText, requester.mlkemSecret!);
    }
    const raw = fromB64(parts[parts.length - 1]!);
    if (!raw || raw.length < IV_BYTES + 16) throw new DevicePairingUnreadableError();
    const key = await channelKey(
      requester.privateKey,
      peer.point,
      kemSecret,
      id,
      requester.text,
      approverKey,
    );
    const plain = new Uint8Array(
      await subtle.decrypt(
        { name: 'AES-GCM', iv: raw.subarray(0, IV_BYTES), additionalData: sealAd(id) },
        key,
        raw.subarray(IV_BYTES),
      ),
    );
    if (plain.length !== 32 && !(hybrid && plain.length === 64)) {
      wipe(plain);
      throw new DevicePairingUnreadableError();
    }
    return plain;
  } catch {
    throw new DevicePairingUnreadableError();
  } finally {
    wipe(kemSecret);
  }
}
