import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, existsSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { randomBytes } from 'node:crypto';
import { standInKeyring, startKeyring, tempDir } from '@voldrane/testkit';
import { SqlCipherSettingsStore } from '../stores/settings.ts';
import { agentMasterKey, MASTER_KEY_USER_FILE } from './key-file.ts';

const REAL_TOOL = spawnSync('sh', ['-c', 'command -v secret-tool'], {
  encoding: 'utf8',
}).stdout.trim();

/** A folder holding a `secret-tool` of the given shell body, put first on PATH. */
function toolOnPath(body: string): { env: NodeJS.ProcessEnv; remove: () => void } {
  const dir = tempDir('voldrane-secret-tool-');
  const tool = join(dir.path, 'secret-tool');
  writeFileSync(tool, `#!/bin/sh\n${body}\n`);
  chmodSync(tool, 0o755);
  return { env: { PATH: `${dir.path}:${process.env.PATH}` }, remove: dir.remove };
}

const keyInFile = (dataDir: string) =>
  Buffer.from(readFileSync(join(dataDir, MASTER_KEY_USER_FILE), 'utf8'), 'base64').toString('hex');

test('a keyring that answers but will not keep the key: the key goes to the user file and is the same at the next start', async () => {
  const keyring = await startKeyring();
  // Lookups reach the real keyring; stores are turned away as a locked collection does.
  const refusing = toolOnPath(
    `if [ "$1" = store ]; then cat >/dev/null; echo "Cannot create an item in a locked collection" >&2; exit 1; fi\nexec ${REAL_TOOL} "$@"`,
  );
  const data = tempDir();
  try {
    const options = {
      dataDir: data.path,
      platform: 'linux' as const,
      env: { ...keyring.env, ...refusing.env },
    };
    const first = await agentMasterKey(options);
    assert.match(first.key ?? '', /^[0-9a-f]{64}$/);
    assert.deepEqual(first.notice, { kind: 'fichier', keyring: 'verrouille' });
    assert.match(first.logLine ?? '', /fichier réservé à l'utilisateur.*locked collection/);
    assert.equal(keyInFile(data.path), first.key);
    assert.equal(statSync(join(data.path, MASTER_KEY_USER_FILE)).mode & 0o777, 0o600);

    // With the file the start does not wait for the keyring: it is tried afterwards.
    const second = await agentMasterKey(options);
    assert.equal(second.key, first.key);
    assert.equal(second.notice, undefined);
    const settled = await second.settle!();
    assert.deepEqual(settled.notice, { kind: 'fichier', keyring: 'verrouille' });
    assert.equal(keyInFile(data.path), first.key);
  } finally {
    refusing.remove();
    data.remove();
    await keyring.stop();
  }
});

test('a secret-tool that never answers is given up: the start goes on with the key in the user file', async () => {
  const silent = toolOnPath('exec sleep 3600');
  const data = tempDir();
  try {
    const found = await agentMasterKey({
      dataDir: data.path,
      platform: 'linux',
      env: silent.env,
      toolLimitMs: 300,
    });
    assert.deepEqual(found.notice, { kind: 'fichier', keyring: 'verrouille' });
    assert.match(found.logLine ?? '', /secret-tool lookup ne répond pas/);
    assert.equal(keyInFile(data.path), found.key);
  } finally {
    silent.remove();
    data.remove();
  }
});

const newKey = () => randomBytes(32).toString('hex');
const base64Of = (hex: string) => Buffer.from(hex, 'hex').toString('base64');

/** A data folder whose one store was made under the key. */
function storesUnder(key: string): { path: string; remove: () => void } {
  const data = tempDir();
  new SqlCipherSettingsStore(join(data.path, 'settings.sqlite'), key).close();
  return data;
}

test('stores made under a key: whatever the keyring answers, no key is made or replaced', async () => {
  const storesKey = newKey();
  const cases: {
    name: string;
    /** What the keyring holds, how it answers, and what the user's file holds. */
    keyring: string | null;
    mode: 'garde' | 'oublie' | 'cache-une-fois';
    file?: string;
    key: string | undefined;
    notice?: object;
  }[] = [
    { name: 'the keyring gives the key', keyring: storesKey, mode: 'garde', key: storesKey },
    {
      name: 'the keyring finds nothing and refuses to store',
      keyring: storesKey,
      mode: 'oublie',
      key: undefined,
      notice: { kind: 'memoire', keyring: 'verrouille' },
    },
    {
      name: 'the item is gone once while stores are accepted',
      keyring: storesKey,
      mode: 'cache-une-fois',
      key: undefined,
      notice: { kind: 'memoire', keyring: 'verrouille' },
    },
    {
      name: 'the keyring holds another key than the file, the file opens the stores',
      keyring: newKey(),
      mode: 'garde',
      file: storesKey,
      key: storesKey,
    },
    {
      name: 'the file holds another key than the keyring, the keyring opens the stores',
      keyring: storesKey,
      mode: 'garde',
      file: newKey(),
      key: storesKey,
    },
    {
      name: 'neither opens the stores',
      keyring: newKey(),
      mode: 'garde',
      file: newKey(),
      key: undefined,
      notice: { kind: 'memoire', keyring: 'verrouille' },
    },
  ];
  for (const c of cases) {
    const keyring = standInKeyring('garde');
    const data = storesUnder(storesKey);
    try {
      if (c.keyring) {
        spawnSync(
          'secret-tool',
          ['store', 'service', 'eu.voldrane.agent.masterkey', 'account', 'agent'],
          {
            env: { ...process.env, ...keyring.env },
            input: base64Of(c.keyring),
          },
        );
      }
      if (c.file) writeFileSync(join(data.path, MASTER_KEY_USER_FILE), base64Of(c.file));
      keyring.set(c.mode);
      const found = await agentMasterKey({
        dataDir: data.path,
        platform: 'linux',
        env: keyring.env,
      });
      await found.settle?.();
      assert.equal(found.key, c.key, c.name);
      assert.deepEqual(found.notice, c.notice, c.name);
      // Both copies stay as they were: neither is written over nor removed.
      assert.equal(keyring.held(), c.keyring && base64Of(c.keyring), c.name);
      if (c.file) assert.equal(keyInFile(data.path), c.file, c.name);
      else assert.equal(existsSync(join(data.path, MASTER_KEY_USER_FILE)), false, c.name);
    } finally {
      keyring.remove();
      data.remove();
    }
  }
});

test('a key file that opens the stores moves into a keyring that holds nothing, and the file goes once it is given back', async () => {
  const storesKey = newKey();
  const keyring = standInKeyring('garde');
  const data = storesUnder(storesKey);
  try {
    writeFileSync(join(data.path, MASTER_KEY_USER_FILE), base64Of(storesKey));
    const found = await agentMasterKey({ dataDir: data.path, platform: 'linux', env: keyring.env });
    assert.equal(found.key, storesKey);
    const settled = await found.settle!();
    assert.equal(settled.notice, undefined);
    assert.match(settled.logLine ?? '', /déplacée dans le trousseau/);
    assert.equal(keyring.held(), base64Of(storesKey));
    assert.equal(existsSync(join(data.path, MASTER_KEY_USER_FILE)), false);
  } finally {
    keyring.remove();
    data.remove();
  }
});
