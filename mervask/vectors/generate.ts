// Reference vectors for the C++ sealing library, made with independent
// JavaScript implementations (@noble/*). Prints one JSON document on stdout;
// the C++ tests run this script and compare byte for byte.
//
//   node mervask/vectors/generate.ts [mlkem-case-count]

import { randomBytes } from 'node:crypto';
import { ml_kem768 } from '@noble/post-quantum/ml-kem.js';
import { concatBytes, utf8ToBytes } from '@noble/hashes/utils.js';
import { fixed, hex, keyId, openEnvelope, recipient, sealEnvelope, sealKey } from './reference.ts';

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

function envelopeVectors() {
  const x25519Secret = fixed('recipient x25519', 32);
  const seeds = fixed('recipient ml-kem d z', 64);
  const to = recipient(x25519Secret, seeds);
  const draws = {
    ephemeral: fixed('ephemeral x25519', 32),
    message: fixed('ml-kem message', 32),
    nonce: fixed('envelope nonce', 24),
  };
  const plaintext = fixed('envelope key', 32);
  const aad = utf8ToBytes('caller associated data');
  const v2 = sealEnvelope(to, 2, plaintext, aad, draws);
  if (hex(openEnvelope(to, v2, aad)) !== hex(plaintext)) throw new Error('reference round trip');

  // The sealed device key: record = X25519 secret, decapsulation key, public key.
  const kek = fixed('key-encryption key', 32);
  const keyNonce = fixed('sealed key nonce', 24);
  const keyAad = utf8ToBytes('sealed key associated data');
  const record = concatBytes(to.x25519Secret, to.mlkemSecret, to.publicKey);

  return {
    recipient: {
      x25519_secret: hex(x25519Secret),
      mlkem_seeds: hex(seeds),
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
    envelope_v2: hex(v2),
    envelope_v2_empty: hex(sealEnvelope(to, 2, new Uint8Array(0), aad, draws)),
    envelope_v1: hex(sealEnvelope(to, 1, plaintext, aad, draws)),
    sealed_key: {
      kek: hex(kek),
      nonce: hex(keyNonce),
      aad: hex(keyAad),
      blob: hex(sealKey(1, kek, keyNonce, record, keyAad)),
    },
  };
}

const count = Number(process.argv[2] ?? '16');
process.stdout.write(
  JSON.stringify({ mlkem: mlkemCases(count), envelope: envelopeVectors() }) + '\n',
);
