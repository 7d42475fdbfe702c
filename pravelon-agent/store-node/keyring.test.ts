/**
 * The Windows and macOS providers cannot meet their real keychains on this
 * machine: they are driven here by a scripted command runner that plays the
 * system tools' documented answers. The Linux provider meets the real Secret
 * Service in store.test.ts.
 */

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tempDir } from '@voldrane/testkit';
import {
  defaultSecretProvider,
  linuxSecretServiceProvider,
  macosKeychainSecretProvider,
  systemRunner,
  windowsDpapiSecretProvider,
  type CommandResult,
  type CommandRunner,
} from './index.ts';

function scripted(answers: ((args: readonly string[], input?: string) => CommandResult)[]) {
  const calls: { command: string; args: readonly string[]; input?: string }[] = [];
  const run: CommandRunner = async (command, args, input) => {
    calls.push({ command, args, ...(input !== undefined ? { input } : {}) });
    const next = answers.shift();
    if (!next) throw new Error(`unexpected call ${command} ${args.join(' ')}`);
    return next(args, input);
  };
  return { run, calls };
}

const ok = (stdout = ''): CommandResult => ({ stdout, code: 0, stderr: '' });
const fail = (code: number): CommandResult => ({ stdout: '', code, stderr: 'x' });
// A reversible stand-in for the sealing: the tests check what is piped and written.
const sealing = (_: readonly string[], input?: string) =>
  ok(Buffer.from(`sealed:${input}`).toString('base64'));
const unsealing = (_: readonly string[], input?: string) =>
  ok(
    Buffer.from(input ?? '', 'base64')
      .toString()
      .replace(/^sealed:/, ''),
  );

test('DPAPI: a blank file is replaced by a new sealed key, which then opens again', async () => {
  const dir = tempDir('pravelon-dpapi-');
  try {
    const secrets = join(dir.path, '.secrets');
    const blob = join(secrets, 'pravelon-db.dpapi');
    const first = scripted([sealing]);
    const key = await windowsDpapiSecretProvider({ dir: secrets, run: first.run }).getOrCreateKey(
      'pravelon-db',
    );
    assert.match(key, /^[0-9a-f]{64}$/);
    assert.equal(first.calls[0]!.command, 'powershell.exe');
    assert.deepEqual(first.calls[0]!.args.slice(0, 3), [
      '-NoProfile',
      '-NonInteractive',
      '-Command',
    ]);
    assert.equal(first.calls[0]!.input, Buffer.from(key, 'hex').toString('base64'));
    const reopened = scripted([unsealing]);
    assert.equal(
      await windowsDpapiSecretProvider({ dir: secrets, run: reopened.run }).getOrCreateKey(
        'pravelon-db',
      ),
      key,
    );
    writeFileSync(blob, '  \n');
    const replaced = await windowsDpapiSecretProvider({
      dir: secrets,
      run: scripted([sealing]).run,
    }).getOrCreateKey('pravelon-db');
    assert.notEqual(replaced, key);
    assert.notEqual(readFileSync(blob, 'utf8').trim(), '');
    await assert.rejects(
      windowsDpapiSecretProvider({
        dir: secrets,
        run: scripted([() => fail(5)]).run,
      }).getOrCreateKey('pravelon-db'),
      {
        message:
          "Trousseau « dpapi » indisponible : échec du descellement (code 5) — trousseau d'un autre compte ?",
      },
    );
    await assert.rejects(
      windowsDpapiSecretProvider({
        dir: join(dir.path, 'new'),
        run: scripted([() => fail(1)]).run,
      }).getOrCreateKey('s'),
      { message: 'Trousseau « dpapi » indisponible : échec du scellement (code 1)' },
    );
    assert.equal(existsSync(join(dir.path, 'new', 's.dpapi')), false);
  } finally {
    dir.remove();
  }
});

test('macOS: only "not found" creates a key; a concurrent creator wins', async () => {
  const broken = scripted([() => fail(51)]);
  await assert.rejects(
    macosKeychainSecretProvider({ run: broken.run }).getOrCreateKey('pravelon-db'),
    {
      message:
        'Trousseau « macos-keychain » indisponible : échec de lecture (code 51) — clé existante non écrasée',
    },
  );
  assert.equal(broken.calls.length, 1, 'no key was created');
  const existing = scripted([() => ok('aa'.repeat(32) + '\n')]);
  assert.equal(
    await macosKeychainSecretProvider({ run: existing.run }).getOrCreateKey('pravelon-db'),
    'aa'.repeat(32),
  );
  assert.deepEqual(existing.calls[0]!.args, [
    'find-generic-password',
    '-a',
    'pravelon-db',
    '-s',
    'pravelon',
    '-w',
  ]);
  const fresh = scripted([() => fail(44), () => ok()]);
  const key = await macosKeychainSecretProvider({ run: fresh.run }).getOrCreateKey('pravelon-db');
  assert.deepEqual(fresh.calls[1]!.args, [
    'add-generic-password',
    '-a',
    'pravelon-db',
    '-s',
    'pravelon',
    '-w',
    key,
  ]);
  const raced = scripted([() => fail(44), () => fail(45), () => ok('bb'.repeat(32))]);
  assert.equal(
    await macosKeychainSecretProvider({ run: raced.run }).getOrCreateKey('pravelon-db'),
    'bb'.repeat(32),
  );
  const stuck = scripted([() => fail(44), () => fail(45), () => fail(44), () => fail(9)]);
  await assert.rejects(
    macosKeychainSecretProvider({ run: stuck.run }).getOrCreateKey('pravelon-db'),
    {
      message: "Trousseau « macos-keychain » indisponible : impossible d'écrire l'entrée (code 9)",
    },
  );
  assert.ok(stuck.calls[3]!.args.includes('-U'));
});

test('the default provider of each platform', () => {
  assert.equal(defaultSecretProvider('linux')?.name, 'secret-service');
  assert.equal(defaultSecretProvider('darwin')?.name, 'macos-keychain');
  assert.equal(defaultSecretProvider('win32', 'C:\\d')?.name, 'dpapi');
  assert.equal(defaultSecretProvider('freebsd'), undefined);
  assert.throws(() => defaultSecretProvider('win32'), {
    message: 'defaultSecretProvider(win32) exige un dossier pour les blobs DPAPI',
  });
});

test('Secret Service: a missing tool is said to be missing, a keyring that refuses to keep the key to be unlocked', async () => {
  const missing: CommandResult = { stdout: '', code: -1, stderr: 'spawn ENOENT', missing: true };
  const refused: CommandResult = { stdout: '', code: 1, stderr: '' };
  const absent: CommandResult = { stdout: '', code: 1, stderr: '' };
  for (const [answers, expected] of [
    [[() => missing], /introuvable — installer libsecret-tools$/],
    [[() => absent, () => missing], /introuvable — installer libsecret-tools$/],
    [[() => absent, () => refused], /n'a pas gardé la clé \(code 1\) : déverrouillez-le/],
  ] as const) {
    const provider = linuxSecretServiceProvider({ run: scripted([...answers]).run });
    await assert.rejects(provider.getOrCreateKey('pravelon-db'), (error: Error) => {
      assert.match(error.message, expected);
      return true;
    });
  }
  // The real runner tells a program that is not there from one that failed.
  const run = systemRunner();
  assert.equal((await run('voldrane-no-such-program', [])).missing, true);
  assert.equal((await run('false', [])).missing, undefined);
});
