// The lines about the agent's stores, from what the agent reports, in the
// built page in headless Chromium: where the store key is kept, worded by
// kind with a new try of the keyring, and the data set aside at the start.
// A screenshot is kept.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { chromiumForSuite, SHOTS, watchProblems, withFakeShell } from './built-page.ts';

const built = chromiumForSuite();

async function openWith(
  agent: (method: string) => unknown,
): Promise<{ page: Page; problems: string[] }> {
  const page = await built.browser.newPage({
    viewport: { width: 1280, height: 800 },
    locale: 'fr-FR',
  });
  const problems = watchProblems(page);
  await withFakeShell(page, (method) =>
    method === 'listAccountRecords' ? [] : method === 'storesSetAside' ? [] : agent(method),
  );
  await page.goto(`${built.server.url}/`);
  // The first-run card shows once the account records are read.
  await page.waitForFunction(() => document.body.textContent?.includes('première boîte'));
  return { page, problems };
}

test('the window says where the store key is kept by kind, never in the key-store tool’s words', async () => {
  // What the key-store tool said stays in the log, even where an answer carries it.
  const cause = 'secret-tool lookup a échoué (1) : Cannot create an item in a locked collection';
  const cases: [unknown, RegExp | null][] = [
    [
      { kind: 'fichier', keyring: 'injoignable', cause },
      /gardée dans un fichier que vous seul pouvez lire\. Installez gnome-keyring/,
    ],
    [
      { kind: 'fichier', keyring: 'verrouille', cause },
      /^Le trousseau du système est verrouillé : la clé qui chiffre.*Déverrouillez le trousseau/,
    ],
    [
      { kind: 'fichier', keyring: 'sans-trousseau', cause },
      /^Aucun trousseau n'a encore été créé sur ce poste, ou la fenêtre qui le crée a été annulée.*Créez le trousseau \(ou déverrouillez-le\)/,
    ],
    [
      { kind: 'fichier', keyring: 'refuse', cause },
      /^Le trousseau du système a répondu mais a refusé de garder la clé/,
    ],
    [
      { kind: 'memoire', keyring: 'sans-trousseau', cause },
      /^Aucun trousseau n'est ouvert sur ce poste.*Créez ou déverrouillez le trousseau qui garde cette clé/,
    ],
    [
      { kind: 'memoire', keyring: 'injoignable', cause },
      /rien de ce que vous faites maintenant ne sera gardé/,
    ],
    [
      { kind: 'memoire', keyring: 'verrouille', cause },
      /^Le trousseau du système est verrouillé ou ne rend pas la clé de vos données enregistrées : elles restent intactes/,
    ],
    [null, null],
  ];
  for (const [status, text] of cases) {
    const { page, problems } = await openWith((method) =>
      method === 'keyStoreStatus' ? status : null,
    );
    const line = page.locator('[data-role="key-store"]');
    if (text) {
      await line.waitFor({ state: 'visible' });
      const shown = (await line.textContent()) ?? '';
      assert.match(shown, text);
      assert.doesNotMatch(shown, /secret-tool|locked collection/);
      const { kind, keyring } = status as { kind: string; keyring: string };
      await page.screenshot({ path: join(SHOTS, `key-store-${kind}-${keyring}.png`) });
    } else {
      await page.waitForFunction(() => document.body.textContent?.includes('première boîte'));
      assert.equal(await line.isVisible(), false);
    }
    assert.deepEqual(problems, []);
    await page.close();
  }
});

test('the new try of the keyring: the line says what the keyring answers now, or the page is drawn again over the opened stores', async () => {
  const locked = { kind: 'memoire', keyring: 'verrouille' };
  const cases: { answer: unknown; after: 'hidden' | 'reloaded' | RegExp }[] = [
    { answer: { notice: locked, reopened: false }, after: /ne rend pas la clé/ },
    { answer: { notice: null, reopened: true }, after: 'reloaded' },
  ];
  for (const c of cases) {
    let statusCalls = 0;
    let reopened = false;
    const { page, problems } = await openWith((method) => {
      if (method === 'keyStoreStatus') {
        statusCalls++;
        return reopened ? null : locked;
      }
      if (method === 'keyStoreRetry') {
        reopened = (c.answer as { reopened: boolean }).reopened;
        return c.answer;
      }
      return null;
    });
    const line = page.locator('[data-role="key-store"]');
    await line.waitFor({ state: 'visible' });
    await page.locator('[data-role="key-store-action"]').click();
    if (c.after === 'reloaded') {
      // Drawn again: the status is asked anew and the stores are open.
      await page.waitForFunction(() => document.body.textContent?.includes('première boîte'));
      await line.waitFor({ state: 'hidden' });
      assert.ok(statusCalls >= 2);
    } else {
      await line.locator('[data-role="key-store-action"]').waitFor({ state: 'visible' });
      assert.match((await line.textContent()) ?? '', c.after as RegExp);
    }
    assert.deepEqual(problems, []);
    await page.close();
  }
});

test('the window names the data set aside and where the damaged copy is, or the damaged secrets left in place, and tells the agent it was shown', async () => {
  const folder = '/home/martin/.local/share/voldrane/agent';
  const aside = `${folder}/settings.sqlite.endommage-2026-12-16T09-00-00-000Z`;
  const cacheAside = `${folder}/cabinet.offline.sqlite.endommage-2026-12-16T09-00-00-000Z`;
  const cases: {
    answer: { file: string; aside: string; account?: string; shut?: boolean }[];
    line: string;
    text: RegExp;
    shown: string;
    /** What the page tells the agent it has shown; none for the damaged secrets, found again at each start. */
    acknowledged?: string[];
  }[] = [
    {
      answer: [{ file: 'settings.sqlite', aside }],
      line: 'stores-set-aside',
      text: /^Des données enregistrées étaient illisibles/,
      shown: `settings.sqlite → ${aside}`,
      acknowledged: [aside],
    },
    {
      answer: [{ file: 'secrets.sqlite', aside: `${folder}/secrets.sqlite`, shut: true }],
      line: 'stores-set-aside',
      text: /^Le magasin des mots de passe est endommagé/,
      shown: `${folder}/secrets.sqlite`,
    },
    {
      answer: [{ file: 'cabinet.offline.sqlite', aside: cacheAside, account: 'cabinet' }],
      line: 'cache-set-aside',
      text: /^La copie hors ligne de la boîte cabinet était illisible : elle a été mise de côté et son courrier est relu depuis le serveur/,
      shown: cacheAside,
      acknowledged: [cacheAside],
    },
  ];
  for (const c of cases) {
    const page = await built.browser.newPage({
      viewport: { width: 1280, height: 800 },
      locale: 'fr-FR',
    });
    const problems = watchProblems(page);
    let told: (asides: string[]) => void = () => undefined;
    const acknowledged = new Promise<string[]>((resolve) => (told = resolve));
    await withFakeShell(page, (method, params) => {
      if (method === 'storesSetAsideShown') told((params as { asides: string[] }).asides);
      return method === 'listAccountRecords' ? [] : method === 'storesSetAside' ? c.answer : null;
    });
    await page.goto(`${built.server.url}/`);
    const line = page.locator(`[data-role="${c.line}"]`);
    await line.waitFor({ state: 'visible' });
    const shown = (await line.textContent()) ?? '';
    assert.match(shown, c.text);
    assert.ok(shown.includes(c.shown), shown);
    await page.screenshot({ path: join(SHOTS, `stores-set-aside-${c.answer[0]!.file}.png`) });
    if (c.acknowledged) assert.deepEqual(await acknowledged, c.acknowledged);
    assert.deepEqual(problems, []);
    await page.close();
  }
});
