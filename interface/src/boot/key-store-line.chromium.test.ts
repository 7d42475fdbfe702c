// The built page in headless Chromium over a stand-in for the shell's bridge:
// the line that says where the store key is kept, from what the agent
// reports. A screenshot is kept for a look by hand.

import assert from 'node:assert/strict';
import { mkdir, readdir, readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { test } from 'node:test';
import { launchChromium, serveFiles, type StaticFile } from '@voldrane/testkit';

const SHOTS = process.env.VOLDRANE_SHOTS_DIR ?? '/tmp/voldrane-interface-shots';
const BUILT = join(import.meta.dirname, '..', '..', '..', 'ui-servi');

async function builtPage(): Promise<Record<string, StaticFile>> {
  const files: Record<string, StaticFile> = {
    '/index.html': {
      type: 'text/html; charset=utf-8',
      body: await readFile(join(BUILT, 'index.html')),
    },
    '/main.js': { type: 'text/javascript', body: await readFile(join(BUILT, 'main.js')) },
  };
  for (const name of await readdir(join(BUILT, 'dist')))
    files[`/dist/${name}`] = {
      type: name.endsWith('.css') ? 'text/css' : 'text/javascript',
      body: await readFile(join(BUILT, 'dist', name)),
    };
  return files;
}

test('the window says where the store key is kept while no system keyring holds it', async () => {
  const server = await serveFiles(await builtPage());
  const browser = await launchChromium();
  try {
    const cause = 'secret-tool lookup a échoué (1) : org.freedesktop.secrets absent';
    const cases: [unknown, RegExp | null][] = [
      [
        { kind: 'fichier', cause },
        /gardée dans un fichier que vous seul pouvez lire\. Installez gnome-keyring/,
      ],
      [{ kind: 'memoire', cause }, /rien de ce que vous faites maintenant ne sera gardé/],
      [null, null],
    ];
    for (const [status, text] of cases) {
      const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
      const errors: string[] = [];
      page.on('pageerror', (e) => errors.push(e.message));
      await page.addInitScript((status) => {
        (window as unknown as Record<string, unknown>).__VOLDRANE__ = {
          invoke: async (command: string, args: { method?: string }) =>
            command === 'agent_call'
              ? (({ listAccountRecords: [], keyStoreStatus: status } as Record<string, unknown>)[
                  args.method ?? ''
                ] ?? null)
              : null,
          event: { listen: async () => () => {} },
        };
      }, status);
      await page.goto(`${server.url}/index.html`);
      // The first-run card shows once the account records are read.
      await page.waitForFunction(() => document.body.textContent?.includes('première boîte'));
      const line = page.locator('[data-role="key-store"]');
      if (text) {
        await line.waitFor({ state: 'visible' });
        assert.match((await line.textContent()) ?? '', text);
        assert.match((await line.textContent()) ?? '', /org\.freedesktop\.secrets absent/);
        await mkdir(SHOTS, { recursive: true });
        await page.screenshot({
          path: join(SHOTS, `key-store-${(status as { kind: string }).kind}.png`),
        });
      } else {
        await page.waitForTimeout(500);
        assert.equal(await line.isVisible(), false);
      }
      assert.deepEqual(errors, []);
      await page.close();
    }
  } finally {
    await browser.close();
    await server.stop();
  }
});
