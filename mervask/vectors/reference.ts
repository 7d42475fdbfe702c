// The sealing formats built from independent JavaScript implementations
// (@noble/*), for reference vectors and for comparison timings.

import { ml_kem768 } from '@noble/post-quantum/ml-kem.js';
import { x25519 } from '@noble/curves/ed25519.js';
import { xchacha20poly1305 } from '@noble/ciphers/chacha.js';
import { hkdf } from '@noble/hashes/hkdf.js';
import { sha256 } from '@noble/hashes/sha2.js';
import { concatBytes, utf8ToBytes } from '@noble/hashes/utils.js';

// The library's domain-separation labels, written out again on purpose: a
// change on either side must show up as a mismatch.
const KEM_LABEL = utf8ToBytes('mervask/kex/X25519/ML-KEM-768/v1.0');
const ENVELOPE_KEY_LABEL = utf8ToBytes('mervask/MVEV-v2/suite-1/sealed-aead-key');
const KEY_ID_LABEL = utf8ToBytes('mervask/keys/public-id/v01');

export type Recipient = {
  x25519Secret: Uint8Array;
  x25519Public: Uint8Array;
  mlkemPublic: Uint8Array;
  mlkemSecret: Uint8Array;
  publicKey: Uint8Array;
};

export type Draws = { ephemeral: Uint8Array; message: Uint8Array; nonce: Uint8Array };

export const hex = (bytes: Uint8Array): string => Buffer.from(bytes).toString('hex');

// Fixed, reproducible bytes: SHA-256 of a name, stretched as needed.
export function fixed(name: string, length: number): Uint8Array {
  const out = new Uint8Array(length);
  for (let block = 0; block * 32 < length; block++) {
    const digest = sha256(utf8ToBytes(`${name}#${block}`));
    out.set(digest.subarray(0, Math.min(32, length - block * 32)), block * 32);
  }
  return out;
}

function u16(value: number): Uint8Array {
  return Uint8Array.of(value >> 8, value & 0xff);
}

function u32(value: number): Uint8Array {
  const out = new Uint8Array(4);
  new DataView(out.buffer).setUint32(0, value);
  return out;
}

// A recipient from an X25519 secret and the 64 ML-KEM seed bytes (d || z).
export function recipient(x25519Secret: Uint8Array, seeds: Uint8Array): Recipient {
  const { publicKey: mlkemPublic, secretKey: mlkemSecret } = ml_kem768.keygen(seeds);
  const x25519Public = x25519.getPublicKey(x25519Secret);
  return {
    x25519Secret,
    x25519Public,
    mlkemPublic,
    mlkemSecret,
    publicKey: concatBytes(x25519Public, mlkemPublic),
  };
}

export function keyId(publicKey: Uint8Array): Uint8Array {
  return sha256(concatBytes(KEY_ID_LABEL, publicKey)).subarray(0, 16);
}

function combine(
  dh: Uint8Array,
  mlkemSecret: Uint8Array,
  ephemeralPublic: Uint8Array,
  recipientPublic: Uint8Array,
  mlkemCiphertext: Uint8Array,
): Uint8Array {
  const info = concatBytes(KEM_LABEL, ephemeralPublic, recipientPublic, mlkemCiphertext);
  return hkdf(sha256, concatBytes(dh, mlkemSecret), undefined, info, 32);
}

// An MVEV envelope from fixed draws: ephemeral secret, ML-KEM message, nonce.
export function sealEnvelope(
  to: Recipient,
  version: 1 | 2,
  plaintext: Uint8Array,
  aad: Uint8Array,
  draws: Draws,
): Uint8Array {
  const ephemeralPublic = x25519.getPublicKey(draws.ephemeral);
  const dh = x25519.getSharedSecret(draws.ephemeral, to.x25519Public);
  const { cipherText, sharedSecret } = ml_kem768.encapsulate(to.mlkemPublic, draws.message);
  const shared = combine(dh, sharedSecret, ephemeralPublic, to.x25519Public, cipherText);
  const kemCiphertext = concatBytes(ephemeralPublic, cipherText);
  const header = concatBytes(
    utf8ToBytes('MVEV'),
    Uint8Array.of(version, 1),
    u16(kemCiphertext.length),
    version === 2 ? keyId(to.publicKey) : new Uint8Array(0),
    kemCiphertext,
  );
  const aeadKey = hkdf(sha256, shared, undefined, ENVELOPE_KEY_LABEL, 32);
  const cipher = xchacha20poly1305(aeadKey, draws.nonce, concatBytes(header, aad));
  const aeadPart = concatBytes(draws.nonce, cipher.encrypt(plaintext));
  return concatBytes(header, u32(aeadPart.length), aeadPart);
}

// Opens a well-formed envelope (no format checks: the reference side only
// reads what it made).
export function openEnvelope(own: Recipient, envelope: Uint8Array, aad: Uint8Array): Uint8Array {
  const headerLength = envelope[4] === 1 ? 1128 : 1144;
  const header = envelope.subarray(0, headerLength);
  const kemCiphertext = header.subarray(headerLength - 1120);
  const ephemeralPublic = kemCiphertext.subarray(0, 32);
  const mlkemCiphertext = kemCiphertext.subarray(32);
  const dh = x25519.getSharedSecret(own.x25519Secret, ephemeralPublic);
  const mlkemSecret = ml_kem768.decapsulate(mlkemCiphertext, own.mlkemSecret);
  const shared = combine(dh, mlkemSecret, ephemeralPublic, own.x25519Public, mlkemCiphertext);
  const aeadKey = hkdf(sha256, shared, undefined, ENVELOPE_KEY_LABEL, 32);
  const aeadPart = envelope.subarray(headerLength + 4);
  const cipher = xchacha20poly1305(aeadKey, aeadPart.subarray(0, 24), concatBytes(header, aad));
  return cipher.decrypt(aeadPart.subarray(24));
}

// An MVSK blob of the given kind.
export function sealKey(
  kind: number,
  kek: Uint8Array,
  nonce: Uint8Array,
  plaintext: Uint8Array,
  aad: Uint8Array,
): Uint8Array {
  const header = concatBytes(utf8ToBytes('MVSK'), Uint8Array.of(1, kind));
  const sealed = xchacha20poly1305(kek, nonce, concatBytes(header, aad)).encrypt(plaintext);
  return concatBytes(header, nonce, sealed);
}
