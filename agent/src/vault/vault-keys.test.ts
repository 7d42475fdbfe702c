import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { inspect } from 'node:util';
import { test } from 'node:test';
import sodium from 'libsodium-wrappers';
import { SecretKey } from './secret-key.ts';
import {
  AES_256_GCM,
  additionalData,
  newRecoveryKey,
  newVaultKey,
  openContainer,
  openWithPasskey,
  openWithRecoveryKey,
  protectWithPasskey,
  protectWithRecoveryKey,
  randomBytes,
  recoveryKeyFromText,
  recoveryKeyToText,
  sealContainer,
} from './vault-keys.ts';

const key = () =>
  new SecretKey(
    Uint8Array.from({ length: 32 }, (_, i) => i),
    'k',
    32,
  );
const python = (script: string, input: string) =>
  execFileSync('python3', ['-c', script], { input, encoding: 'utf8' }).trim();

test('a secret key never prints its bytes and refuses use once destroyed', () => {
  const secret = new SecretKey(Uint8Array.of(0xde, 0xad, 0xbe, 0xef), 'vaultKey');
  assert.equal(String(secret), 'SecretKey(vaultKey, 4o, [redacted])');
  assert.equal(JSON.stringify({ secret }), '{"secret":"[redacted]"}');
  assert.ok(!inspect(secret).includes('222'));
  const same = secret.clone();
  assert.ok(secret.equals(same));
  assert.ok(!secret.equals(new SecretKey(Uint8Array.of(0xde, 0xad, 0xbe, 0xee), 'x')));
  const bytes = secret.reveal();
  secret.destroy();
  assert.deepEqual([...bytes], [0, 0, 0, 0]);
  assert.ok(!secret.equals(same) && !same.equals(secret));
  assert.throws(() => secret.reveal(), {
    code: 'secret_destroyed',
    message: 'secret deja detruit: vaultKey',
  });
  assert.throws(() => new SecretKey(new Uint8Array(0), 'a'), {
    message: 'secret:a: cle vide refusee',
  });
  assert.throws(() => new SecretKey(new Uint8Array(31), 'a', 32), {
    code: 'invalid_parameter',
    message: 'secret:a: 32 octets attendus, 31 recus',
  });
});

test('XChaCha20-Poly1305 containers open with libsodium given the same additional data', async () => {
  await sodium.ready;
  const text = sealContainer(key(), new TextEncoder().encode('bonjour'), {
    context: 'ctx',
    associatedData: 'ad',
  });
  const raw = Buffer.from(text, 'base64');
  assert.deepEqual([raw[0], raw[1]], [1, 1]);
  const aad = additionalData(raw.subarray(0, 2), 'ctx', 'ad');
  assert.equal(
    Buffer.from(aad).toString('hex'),
    '000000020101' +
      '00000003' +
      Buffer.from('ctx').toString('hex') +
      '00000002' +
      Buffer.from('ad').toString('hex'),
  );
  const plain = sodium.crypto_aead_xchacha20poly1305_ietf_decrypt(
    null,
    raw.subarray(26),
    aad,
    raw.subarray(2, 26),
    key().reveal(),
  );
  assert.equal(Buffer.from(plain).toString(), 'bonjour');
});

test('an AES-256-GCM container made by another implementation opens', () => {
  const keyHex = Buffer.from(key().reveal()).toString('hex');
  const made = python(
    `import sys,os,base64,struct
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
k=bytes.fromhex(sys.stdin.read().strip()); h=bytes([1,2]); n=os.urandom(12)
p=lambda b: struct.pack('>I',len(b))+b
aad=p(h)+p(b'ctx')+p(b'')
print(base64.b64encode(h+n+AESGCM(k).encrypt(n,b'ordonnance',aad)).decode())`,
    keyHex,
  );
  assert.equal(
    Buffer.from(openContainer(key(), made, { context: 'ctx' })).toString(),
    'ordonnance',
  );
  assert.throws(() => openContainer(key(), made, { context: 'autre' }), {
    code: 'decryption_failed',
    message: 'dechiffrement refuse: authentification AEAD invalide',
  });
  assert.throws(() => openContainer(key(), made, { context: 'ctx', associatedData: 'x' }), {
    code: 'decryption_failed',
  });
  const sealed = sealContainer(key(), Uint8Array.of(1), { context: 'c', algorithm: AES_256_GCM });
  assert.deepEqual([...openContainer(key(), sealed, { context: 'c' })], [1]);
});

test('malformed containers fail in order with their texts', () => {
  const cases: [string, string][] = [
    ['', 'conteneur base64 vide ou absent'],
    ['@@@@', 'conteneur base64 invalide'],
    ['AQE', 'conteneur base64 invalide'],
    [Buffer.of(1, 1).toString('base64'), 'conteneur tronque: en-tete incomplet'],
    [Buffer.of(2, 1, 0).toString('base64'), 'version de conteneur inconnue: 2'],
    [Buffer.of(1, 9, 0).toString('base64'), 'algorithme de conteneur inconnu: 9'],
    [Buffer.alloc(20, 1).toString('base64'), 'conteneur tronque: 42 octets minimum, 20 recus'],
    [
      Buffer.from([1, 2, ...new Array(20).fill(0)]).toString('base64'),
      'conteneur tronque: 30 octets minimum, 22 recus',
    ],
  ];
  for (const [text, message] of cases)
    assert.throws(
      () => openContainer(key(), text, { context: 'c' }),
      { code: 'malformed_ciphertext', message },
      text,
    );
  assert.throws(() => sealContainer(key(), Uint8Array.of(1), { context: 'c', algorithm: 3 }), {
    code: 'unsupported_algorithm',
    message: 'algorithme AEAD non supporte: 3',
  });
  assert.throws(() => randomBytes(0), { code: 'invalid_parameter' });
});

test('recovery keys read back from loosely typed text, as standard Base32 decodes them', () => {
  const recovery = newRecoveryKey();
  const text = recoveryKeyToText(recovery);
  assert.match(text, /^([A-Z2-7]{4}-){6}[A-Z2-7]{2}$/);
  const decoded = python(
    'import sys,base64; t=sys.stdin.read().strip().replace("-",""); print(base64.b32decode(t+"="*(-len(t)%8)).hex())',
    text,
  );
  assert.equal(decoded, Buffer.from(recovery.reveal()).toString('hex'));
  const vault = newVaultKey();
  const protectedKey = protectWithRecoveryKey(vault, recovery);
  for (const typed of [
    text,
    text.toLowerCase(),
    text.replaceAll('-', ' '),
    ` ${text.replaceAll('-', '')}====\n`,
  ]) {
    const opened = openWithRecoveryKey(protectedKey, recoveryKeyFromText(typed));
    assert.ok(opened.equals(vault), typed);
  }
  for (const [typed, message] of [
    ['', 'base32 invalide'],
    ['  - = ', 'base32 invalide'],
    ['ABC1', 'base32 invalide'],
    ['ABCDEFGH', 'recoveryKey: 16 octets attendus, 5 recus'],
  ] as const)
    assert.throws(() => recoveryKeyFromText(typed), { code: 'invalid_parameter', message });
  assert.throws(() => openWithRecoveryKey(protectedKey, newRecoveryKey()), {
    code: 'decryption_failed',
  });
  assert.throws(() => openWithRecoveryKey('', recovery), {
    message: 'protectedKey: recovery protected symmetric key manquante',
  });
});

test('a passkey PRF output protects the vault key under its own context', () => {
  const vault = newVaultKey();
  const prf = randomBytes(32);
  const protectedKey = protectWithPasskey(vault, prf);
  assert.ok(openWithPasskey(protectedKey, prf).equals(vault));
  assert.throws(() => openWithRecoveryKey(protectedKey, new SecretKey(prf.slice(0, 16), 'r')), {
    code: 'decryption_failed',
  });
  assert.throws(() => openWithPasskey(protectedKey, prf.subarray(0, 31)), {
    message: 'prfOutput: 32 octets attendus, 31 recus',
  });
  assert.throws(() => openWithPasskey(undefined, 'x' as never), {
    message: 'prfOutput: 32 octets attendus, aucun',
  });
  assert.throws(() => openWithPasskey(undefined, prf), {
    message: 'protectedKey: passkey protected symmetric key manquante',
  });
});
