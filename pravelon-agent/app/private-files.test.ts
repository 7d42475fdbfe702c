// PRAVELON's process keeps its store to the user alone whatever the umask it
// was started with: the folder it makes 0700, pravelon.db and its companions
// 0600.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { freePort, standInKeyring, tempDir } from '@voldrane/testkit';

const MAIN = join(import.meta.dirname, 'main.ts');

test('started with a umask of 000, PRAVELON makes its store folder and files for the user alone', async () => {
  const keyring = standInKeyring('garde');
  const data = tempDir();
  const folder = join(data.path, 'pravelon');
  const previous = process.umask(0o000);
  const child = spawn(process.execPath, [MAIN, '--port', String(await freePort())], {
    env: {
      ...process.env,
      ...keyring.env,
      PRAVELON_DATA_DIR: folder,
      DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/voldrane-bus',
    },
  });
  process.umask(previous);
  try {
    // Its start report names the store once it is open.
    await new Promise<void>((resolve, reject) => {
      let out = '';
      child.stdout.setEncoding('utf8').on('data', (chunk: string) => {
        out += chunk;
        if (/^\s+interface\s+http/m.test(out)) resolve();
      });
      child.once('exit', (code) => reject(new Error(`PRAVELON arrêté (${code}) : ${out}`)));
    });
    const modes = Object.fromEntries(
      ['.', ...(readdirSync(folder, { recursive: true }) as string[])].map((name) => {
        const info = statSync(join(folder, name));
        return [name, `${info.isDirectory() ? 'd' : ''}${(info.mode & 0o777).toString(8)}`];
      }),
    );
    assert.equal(modes['pravelon.db'], '600');
    assert.deepEqual(
      Object.entries(modes).filter(([, mode]) => mode !== 'd700' && mode !== '600'),
      [],
    );
  } finally {
    child.kill();
    keyring.remove();
    data.remove();
  }
});
