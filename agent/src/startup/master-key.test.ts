import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { standInKeyring, startKeyring } from '@voldrane/testkit';
import { keyFromStoredValue, keyStoreAccount, platformMasterKey } from './master-key.ts';

test('the key is made once in the keyring under its label and read back the same', async () => {
  const keyring = await startKeyring();
  try {
    const options = { dataDir: '/nonexistent', env: keyring.env, platform: 'linux' as const };
    const key = await platformMasterKey(options);
    assert.match(key, /^[0-9a-f]{64}$/);
    assert.equal(await platformMasterKey(options), key);
    const stored = spawnSync(
      'secret-tool',
      ['lookup', 'service', 'eu.voldrane.agent.masterkey', 'account', 'agent'],
      { env: keyring.env, encoding: 'utf8' },
    );
    assert.equal(Buffer.from(stored.stdout, 'base64').toString('hex'), key);
    const search = spawnSync('secret-tool', ['search', 'service', 'eu.voldrane.agent.masterkey'], {
      env: keyring.env,
      encoding: 'utf8',
    });
    assert.match(search.stdout, /label = VOLDRANE \(eu\.voldrane\.agent\.masterkey\)/);

    // A value of the wrong length is refused and left in place.
    spawnSync('secret-tool', ['store', '--label=x', 'service', 'court', 'account', 'agent'], {
      env: keyring.env,
      input: Buffer.alloc(16, 1).toString('base64'),
    });
    await assert.rejects(platformMasterKey({ ...options, service: 'court' }), {
      name: 'MasterKeyInvalidError',
    });
  } finally {
    await keyring.stop();
  }
});

test('an unreachable keyring is a failure, not an absent key', async () => {
  await assert.rejects(
    platformMasterKey({
      dataDir: '/nonexistent',
      platform: 'linux',
      env: {
        DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/bus',
        XDG_RUNTIME_DIR: '/nonexistent',
      },
    }),
    { name: 'MasterKeyToolError' },
  );
  await assert.rejects(platformMasterKey({ dataDir: '/x', platform: 'aix' }), {
    name: 'MasterKeyPlatformUnsupportedError',
  });
});

test('stored values must decode to exactly 32 bytes; account names are cleaned', () => {
  const good = Buffer.alloc(32, 9);
  assert.equal(keyFromStoredValue(`${good.toString('base64')}\n`), good.toString('hex'));
  for (const bad of [
    '',
    Buffer.alloc(31).toString('base64'),
    Buffer.alloc(33).toString('base64'),
    '***',
  ]) {
    assert.throws(() => keyFromStoredValue(bad), { name: 'MasterKeyInvalidError' });
  }
  assert.equal(keyStoreAccount('agent'), 'agent');
  assert.equal(keyStoreAccount('a b/c'), 'a_b_c');
  assert.equal(keyStoreAccount(''), 'default');
});

test('a key store that holds no key while stores exist gets no new one', async () => {
  const keyring = standInKeyring('garde');
  try {
    await assert.rejects(
      platformMasterKey({
        dataDir: '/nonexistent',
        platform: 'linux',
        env: keyring.env,
        mayMakeKey: false,
      }),
      { name: 'MasterKeyAbsentError' },
    );
    assert.equal(keyring.held(), null);
  } finally {
    keyring.remove();
  }
});
