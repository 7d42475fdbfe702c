// Reference vectors for the C++ sealing library, made with independent
// JavaScript implementations (@noble/*). Prints one JSON document on stdout;
// the C++ tests run this script and compare byte for byte.
//
//   node mervask/vectors/generate.ts [mlkem-case-count]

import { randomBytes } from 'node:crypto';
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

const hex = (bytes: Uint8Array): string => Buffer.from(bytes).toString('hex');

// Fixed, reproducible inputs: SHA-256 of a name, stretched as needed.
function fixed(name: string, length: number): Uint8Array {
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

function mlkemCases(count: number) {
  const cases = [];
  for (let i = 0; i < count; i++) {
    const d = randomBytes(32);
    const z = randomBytes(32);
    const m = randomBytes(32);
    const { publicKey, secretKey } = ml_kem768.keygen(concatBytes(d, z));
    const { cipherText, sharedSecret } = ml_kem768.encapsulate(publicKey, m);
    // Implicit rejection: a ciphertext with one byte changed decapsulates to
    // J(z || c'), not to an error.
    const altered = Uint8Array.from(cipherText);
    const at = randomBytes(2).readUInt16BE(0) % altered.length;
    altered[at]! ^= 1 + (randomBytes(1)[0]! % 255);
    const rejected = ml_kem768.decapsulate(altered, secretKey);
    cases.push({
      d: hex(d),
      z: hex(z),
      ek: hex(publicKey),
      dk: hex(secretKey),
      m: hex(m),
      c: hex(cipherText),
      k: hex(sharedSecret),
      c_altered: hex(altered),
      k_rejected: hex(rejected),
    });
  }
  return cases;
}

type Recipient = {
  x25519Secret: Uint8Array;
  x25519Public: Uint8Array;
  mlkemPublic: Uint8Array;
  mlkemSecret: Uint8Array;
  publicKey: Uint8Array;
};

function recipient(): Recipient {
  const x25519Secret = fixed('recipient x25519', 32);
  const seeds = fixed('recipient ml-kem d z', 64);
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

function keyId(publicKey: Uint8Array): Uint8Array {
  return sha256(concatBytes(KEY_ID_LABEL, publicKey)).subarray(0, 16);
}

// Builds an MVEV envelope from fixed draws: ephemeral secret, ML-KEM message, nonce.
function envelope(
  to: Recipient,
  version: 1 | 2,
  plaintext: Uint8Array,
  aad: Uint8Array,
  draws: { ephemeral: Uint8Array; message: Uint8Array; nonce: Uint8Array },
): Uint8Array {
  const ephemeralPublic = x25519.getPublicKey(draws.ephemeral);
  const dh = x25519.getSharedSecret(draws.ephemeral, to.x25519Public);
  const { cipherText, sharedSecret } = ml_kem768.encapsulate(to.mlkemPublic, draws.message);
  const shared = hkdf(
    sha256,
    concatBytes(dh, sharedSecret),
    undefined,
    concatBytes(KEM_LABEL, ephemeralPublic, to.x25519Public, cipherText),
    32,
  );
  const kemCiphertext = concatBytes(ephemeralPublic, cipherText);
  const header = concatBytes(
    utf8ToBytes('MVEV'),
    Uint8Array.of(version, 1),
    u16(kemCiphertext.length),
    version === 2 ? keyId(to.publicKey) : new Uint8Array(0),
    kemCiphertext,
  );
  const aeadKey = hkdf(sha256, shared, undefined, ENVELOPE_KEY_LABEL, 32);
  const sealed = xchacha20poly1305(aeadKey, draws.nonce, concatBytes(header, aad)).encrypt(
    plaintext,
  );
  const aeadPart = concatBytes(draws.nonce, sealed);
  return concatBytes(header, u32(aeadPart.length), aeadPart);
}

function envelopeVectors() {
  const to = recipient();
  const draws = {
    ephemeral: fixed('ephemeral x25519', 32),
    message: fixed('ml-kem message', 32),
    nonce: fixed('envelope nonce', 24),
  };
  const plaintext = fixed('envelope key', 32);
  const aad = utf8ToBytes('caller associated data');

  // The sealed device key: record = X25519 secret, decapsulation key, public key.
  const kek = fixed('key-encryption key', 32);
  const keyNonce = fixed('sealed key nonce', 24);
  const keyAad = utf8ToBytes('sealed key associated data');
  const record = concatBytes(to.x25519Secret, to.mlkemSecret, to.publicKey);
  const keyHeader = concatBytes(utf8ToBytes('MVSK'), Uint8Array.of(1, 1));
  const sealedKey = concatBytes(
    keyHeader,
    keyNonce,
    xchacha20poly1305(kek, keyNonce, concatBytes(keyHeader, keyAad)).encrypt(record),
  );

  return {
    recipient: {
      x25519_secret: hex(to.x25519Secret),
      mlkem_seeds: hex(fixed('recipient ml-kem d z', 64)),
      public_key: hex(to.publicKey),
      key_id: hex(keyId(to.publicKey)),
    },
    draws: {
      ephemeral: hex(draws.ephemeral),
      message: hex(draws.message),
      nonce: hex(draws.nonce),
    },
    plaintext: hex(plaintext),
    aad: hex(aad),
    envelope_v2: hex(envelope(to, 2, plaintext, aad, draws)),
    envelope_v2_empty: hex(envelope(to, 2, new Uint8Array(0), aad, draws)),
    envelope_v1: hex(envelope(to, 1, plaintext, aad, draws)),
    sealed_key: {
      kek: hex(kek),
      nonce: hex(keyNonce),
      aad: hex(keyAad),
      blob: hex(sealedKey),
    },
  };
}

const count = Number(process.argv[2] ?? '16');
process.stdout.write(
  JSON.stringify({ mlkem: mlkemCases(count), envelope: envelopeVectors() }) + '\n',
);
