// The line that says where the store key is kept, from what the agent
// reports, in the built page in headless Chromium. A screenshot is kept.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { chromiumForSuite, SHOTS, watchProblems, withFakeShell } from './built-page.ts';

const built = chromiumForSuite();

test('the window says where the store key is kept while no system keyring holds it', async () => {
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
    const page = await built.browser.newPage({
      viewport: { width: 1280, height: 800 },
      locale: 'fr-FR',
    });
    const problems = watchProblems(page);
    await withFakeShell(page, (method) =>
      method === 'keyStoreStatus' ? status : method === 'listAccountRecords' ? [] : null,
    );
    await page.goto(`${built.server.url}/`);
    // The first-run card shows once the account records are read.
    await page.waitForFunction(() => document.body.textContent?.includes('première boîte'));
    const line = page.locator('[data-role="key-store"]');
    if (text) {
      await line.waitFor({ state: 'visible' });
      const shown = (await line.textContent()) ?? '';
      assert.match(shown, text);
      assert.match(shown, /org\.freedesktop\.secrets absent/);
      await page.screenshot({
        path: join(SHOTS, `key-store-${(status as { kind: string }).kind}.png`),
      });
    } else {
      await page.waitForTimeout(500);
      assert.equal(await line.isVisible(), false);
    }
    assert.deepEqual(problems, []);
    await page.close();
  }
});
