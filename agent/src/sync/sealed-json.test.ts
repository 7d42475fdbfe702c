import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { test } from 'node:test';
import { decryptDocument, encryptDocument, type DomainDocument } from './domain-document.ts';
import {
  INVENTORY_LABEL,
  decryptInventory,
  encryptInventory,
  type Inventory,
} from './inventory.ts';
import { isSealedRecord, openJson, sealJson } from './sealed-json.ts';

// Python's AESGCM (python3-cryptography) as the independent side: it opens
// what the agent sealed, and seals a document the agent opens, with the label
// and version as additional data.
const PYTHON = `
import base64, json, os, sys
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
job = json.load(sys.stdin)
aead = AESGCM(base64.b64decode(job['key']))
opened = aead.decrypt(base64.b64decode(job['iv']), base64.b64decode(job['content']), job['aad'].encode())
iv = os.urandom(12)
sealed = aead.encrypt(iv, json.dumps(job['reply']).encode(), job['replyAad'].encode())
print(json.dumps({'opened': json.loads(opened), 'iv': base64.b64encode(iv).decode(), 'content': base64.b64encode(sealed).decode()}))
`;

function python(job: Record<string, unknown>) {
  return JSON.parse(
    execFileSync('/usr/bin/python3', ['-c', PYTHON], { input: JSON.stringify(job) }).toString(),
  ) as { opened: unknown; iv: string; content: string };
}

test('the inventory label is 30 ASCII bytes ending with a colon', () => {
  assert.equal(Buffer.byteLength(INVENTORY_LABEL, 'ascii'), 30);
  assert.match(INVENTORY_LABEL, /^[\x20-\x7e]+:$/);
});

test('an inventory envelope opens in Python and a Python envelope opens here', () => {
  const key = randomBytes(32);
  const inventory: Inventory = {
    version: 7,
    entries: { a1: { record: { account: { id: 'a1' } } as never, rev: 7, device: 'd1' } },
    conflicts: [],
  };
  const envelope = encryptInventory(key, inventory);
  const reply: Inventory = { version: 8, entries: {}, conflicts: [] };
  const out = python({
    key: key.toString('base64'),
    iv: envelope.iv,
    content: envelope.content,
    aad: `${INVENTORY_LABEL}7`,
    reply,
    replyAad: `${INVENTORY_LABEL}8`,
  });
  assert.deepEqual(out.opened, inventory);
  assert.deepEqual(decryptInventory(key, { version: 8, iv: out.iv, content: out.content }), reply);
  // Served under another version number, the same ciphertext does not open.
  assert.throws(() => decryptInventory(key, { version: 9, iv: out.iv, content: out.content }), {
    name: 'InventoryUnreadableError',
    message: "Inventaire illisible : clé d'inventaire fausse ou enveloppe altérée.",
  });
  assert.throws(() => decryptInventory(randomBytes(32), { ...envelope }), {
    name: 'InventoryUnreadableError',
  });
  assert.throws(() => encryptInventory(randomBytes(16), inventory), {
    message: "Clé d'inventaire invalide : 32 octets attendus.",
  });
});

test('a locker opens in Python with its domain label, and never as another domain', () => {
  const key = randomBytes(32);
  const document: DomainDocument = {
    version: 3,
    entries: { 'template:t1': { value: { id: 't1', name: 'Relance' }, rev: 3, device: 'd1' } },
    conflicts: [],
  };
  const locker = encryptDocument(key, 'templates', document);
  const reply: DomainDocument = { version: 4, entries: {}, conflicts: [] };
  const out = python({
    key: key.toString('base64'),
    iv: locker.iv,
    content: locker.content,
    aad: 'VOLDRANE-domain-sync:templates:json-v1:3',
    reply,
    replyAad: 'VOLDRANE-domain-sync:templates:json-v1:4',
  });
  assert.deepEqual(out.opened, document);
  const pythonLocker = { version: 4, iv: out.iv, content: out.content };
  assert.deepEqual(decryptDocument(key, 'templates', pythonLocker), reply);
  assert.throws(() => decryptDocument(key, 'contacts', pythonLocker), {
    name: 'DomainUnreadableError',
    message:
      'Synchronisation « contacts » illisible : clé fausse, enveloppe altérée ou servie pour un autre domaine.',
  });
  assert.throws(() => encryptDocument(randomBytes(31), 'templates', document), {
    message: 'Clé de synchronisation invalide : 32 octets attendus.',
  });
});

test('a sealed record of several MiB is recognised and opens; a damaged envelope is refused', () => {
  const key = randomBytes(32);
  const document = { scan: randomBytes(6 * 1_048_576).toString('base64') };
  const record = { version: 1, ...sealJson(key, 'voldrane/test/1', document) };
  assert.ok(isSealedRecord(record, Number.MAX_SAFE_INTEGER));
  assert.deepEqual(openJson(key, 'voldrane/test/1', record), document);
  const any = Number.MAX_SAFE_INTEGER;
  const damaged: [string, Record<string, unknown>, number][] = [
    ['padding inside', { content: `AA==${record.content}` }, any],
    ['a group cut short', { content: record.content.slice(1) }, any],
    [
      'a line break',
      { content: `${record.content.slice(0, 76)}\n${record.content.slice(76)}` },
      any,
    ],
    ['no IV', { iv: '' }, any],
    ['content over the bound', {}, record.content.length - 1],
  ];
  for (const [name, change, max] of damaged)
    assert.equal(isSealedRecord({ ...record, ...change }, max), false, name);
});
