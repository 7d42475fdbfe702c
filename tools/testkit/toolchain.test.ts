import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { startKeyring, startServer, tempDir } from './index.ts';

const require = createRequire(import.meta.url);

test('the tests run on the carried runtime, major 24', () => {
  assert.equal(process.versions.node.split('.')[0], '24');
});

test('an encrypted database opens with its key and is unreadable without it', () => {
  const Database = require('better-sqlite3-multiple-ciphers');
  const dir = tempDir();
  try {
    const file = join(dir.path, 'store.db');
    const key = Buffer.alloc(32, 7).toString('hex');
    const db = new Database(file);
    db.pragma(`cipher='sqlcipher'`);
    db.pragma(`key="x'${key}'"`);
    db.exec('CREATE TABLE t (v TEXT)');
    db.prepare('INSERT INTO t VALUES (?)').run('secret patient note');
    db.close();

    assert.ok(!readFileSync(file).includes('secret patient note'), 'plaintext found on disk');
    const plain = spawnSync('sqlite3', [file, 'SELECT * FROM t'], { encoding: 'utf8' });
    assert.notEqual(plain.status, 0, 'sqlite3 read the file without the key');

    const again = new Database(file);
    again.pragma(`cipher='sqlcipher'`);
    again.pragma(`key="x'${key}'"`);
    assert.equal(again.prepare('SELECT v FROM t').get().v, 'secret patient note');
    again.close();
  } finally {
    dir.remove();
  }
});

test('a server started by the kit answers on its port and is stopped', async () => {
  const server = await startServer({
    command: 'python3',
    args: (port) => ['-m', 'http.server', String(port), '--bind', '127.0.0.1'],
  });
  const response = await fetch(`http://127.0.0.1:${server.port}/`);
  assert.equal(response.status, 200);
  await response.arrayBuffer();
  await server.stop();
  await assert.rejects(fetch(`http://127.0.0.1:${server.port}/`));
});

test('the keyring stores and returns a secret through secret-tool', async () => {
  const keyring = await startKeyring();
  try {
    const store = spawnSync(
      'secret-tool',
      ['store', '--label=probe', 'service', 'voldrane-test', 'account', 'a'],
      {
        env: keyring.env,
        input: 'valeur',
      },
    );
    assert.equal(store.status, 0, String(store.stderr));
    const lookup = spawnSync(
      'secret-tool',
      ['lookup', 'service', 'voldrane-test', 'account', 'a'],
      {
        env: keyring.env,
        encoding: 'utf8',
      },
    );
    assert.equal(lookup.stdout, 'valeur');
  } finally {
    await keyring.stop();
  }
});
