import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { test } from 'node:test';
import { ml_kem768 } from '@noble/post-quantum/ml-kem.js';
import { createMlKem768 } from 'mlkem';
import {
  PAIRING_CODE_TAG,
  PAIRING_LABEL,
  PAIRING_SALT_TAG,
  PAIRING_SEAL_TAG,
} from '../vault/vault-labels.ts';
import { newKeyPair, newNonce, openKeys, pairingCode, parseKeyText } from './pairing-channel.ts';

test('ML-KEM-768 agrees with an independent implementation, keys from the same 64 bytes included', async () => {
  const other = await createMlKem768();
  const seed = randomBytes(64);
  const ours = ml_kem768.keygen(seed);
  const [pk, sk] = other.deriveKeyPair(seed);
  assert.deepEqual(Buffer.from(ours.publicKey), Buffer.from(pk));
  const { cipherText, sharedSecret } = ml_kem768.encapsulate(ours.publicKey);
  assert.deepEqual(Buffer.from(other.decap(cipherText, sk)), Buffer.from(sharedSecret));
  const [ct, ss] = other.encap(pk);
  assert.deepEqual(Buffer.from(ml_kem768.decapsulate(ct, ours.secretKey)), Buffer.from(ss));
});

// The approver rebuilt with Python's cryptography: P-256 ECDH, HKDF-SHA-256, AES-256-GCM.
const APPROVER = `
import sys, json, os, base64, hashlib
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.hazmat.primitives.kdf.hkdf import HKDF
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
a = json.loads(sys.stdin.read())
H = lambda *p: hashlib.sha256("|".join(f"{len(x)}:{x}" for x in p).encode()).digest()
peer = ec.EllipticCurvePublicKey.from_encoded_point(ec.SECP256R1(), base64.b64decode(a["newKey"]))
mine = ec.generate_private_key(ec.SECP256R1())
from cryptography.hazmat.primitives.serialization import Encoding, PublicFormat
approver_key = base64.b64encode(mine.public_key().public_bytes(Encoding.X962, PublicFormat.UncompressedPoint)).decode()
shared = mine.exchange(ec.ECDH(), peer)
key = HKDF(hashes.SHA256(), 32, H(a["label"], a["salt"], a["id"]), H(a["label"], a["seal"], a["newKey"], approver_key)).derive(shared)
iv = os.urandom(12)
sealed = base64.b64encode(iv + AESGCM(key).encrypt(iv, bytes.fromhex(a["keys"]), (a["label"] + "|" + a["id"]).encode())).decode()
n = int.from_bytes(H(a["label"], a["code"], a["newKey"], approver_key, a["newNonce"], a["approverNonce"])[:4], "big") % 1000000
print(json.dumps({"approverKey": approver_key, "sealed": sealed, "code": f"{n:06d}"}))
`;

test('the channel and the code match an approver built on another implementation', async () => {
  const requester = await newKeyPair(false);
  const keys = randomBytes(32);
  const [newNonceText, approverNonce] = [newNonce(), newNonce()];
  const answer = JSON.parse(
    execFileSync('python3', ['-c', APPROVER], {
      input: JSON.stringify({
        newKey: requester.text,
        id: 'demande-1',
        keys: keys.toString('hex'),
        label: PAIRING_LABEL,
        salt: PAIRING_SALT_TAG,
        seal: PAIRING_SEAL_TAG,
        code: PAIRING_CODE_TAG,
        newNonce: newNonceText,
        approverNonce,
      }),
      encoding: 'utf8',
    }),
  ) as { approverKey: string; sealed: string; code: string };
  const opened = await openKeys(answer.sealed, requester, 'demande-1', answer.approverKey);
  assert.ok(Buffer.from(opened).equals(keys));
  assert.equal(
    await pairingCode(requester.text, answer.approverKey, newNonceText, approverNonce),
    answer.code,
  );
  await assert.rejects(openKeys(answer.sealed, requester, 'demande-2', answer.approverKey), {
    name: 'DevicePairingUnreadableError',
  });
  const hybrid = await newKeyPair(true);
  await assert.rejects(openKeys(answer.sealed, hybrid, 'demande-1', answer.approverKey), {
    message:
      'Clé reçue illisible : elle ne vient pas du poste qui a affiché ce code, ou elle a été altérée.',
  });
});

test('codes keep their leading zeros', async () => {
  const a = (await newKeyPair(false)).text;
  const b = (await newKeyPair(false)).text;
  let code = '';
  for (let i = 0; !code.startsWith('0'); i++) code = await pairingCode(a, b, newNonce(), `n${i}`);
  assert.match(code, /^0\d{5}$/);
});

test('key texts: a plain point, a hybrid key, the inventory-only mark; oversized or malformed texts refused', async () => {
  const hybrid = await newKeyPair(true);
  const parsed = parseKeyText(hybrid.text)!;
  assert.deepEqual(
    [parsed.point.length, parsed.mlkem!.length, parsed.inventoryOnly],
    [65, 1184, false],
  );
  assert.equal(parseKeyText(`${hybrid.text}.inventaire`)!.inventoryOnly, true);
  for (const bad of [`${hybrid.text}.autre`, 'x'.repeat(2049), hybrid.text.slice(1), '', 42])
    assert.equal(parseKeyText(bad), null);
  assert.equal(parseKeyText(hybrid.text, 100), null);
});
