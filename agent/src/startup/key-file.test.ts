import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startKeyring, tempDir } from '@voldrane/testkit';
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
    assert.match(first.key, /^[0-9a-f]{64}$/);
    assert.equal(first.notice?.kind, 'fichier');
    assert.match(first.notice?.cause ?? '', /locked collection/);
    assert.match(first.logLine ?? '', /fichier réservé à l'utilisateur/);
    assert.equal(keyInFile(data.path), first.key);
    assert.equal(statSync(join(data.path, MASTER_KEY_USER_FILE)).mode & 0o777, 0o600);

    const second = await agentMasterKey(options);
    assert.equal(second.key, first.key);
    assert.equal(second.notice?.kind, 'fichier');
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
    assert.equal(found.notice?.kind, 'fichier');
    assert.match(found.notice?.cause ?? '', /secret-tool lookup ne répond pas/);
    assert.equal(keyInFile(data.path), found.key);
  } finally {
    silent.remove();
    data.remove();
  }
});
