// Mentions typed in a real editable body, in headless Chromium, with an
// address book that answers when the test says: what the list shows and what
// taking a person writes, however late the answers come.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import type { Browser } from 'playwright-core';
import { launchChromium, serveFiles, type StaticServer } from '@voldrane/testkit';

let browser: Browser;
let server: StaticServer;

// The page: a compose form, and an address book whose answers wait in
// `window.asked` until the test gives them.
const PAGE = `
import { attachMentions } from ${JSON.stringify(fileURLToPath(new URL('./mentions.ts', import.meta.url)))};
const asked = [];
window.asked = asked;
attachMentions(document, (text) => new Promise((resolve) => asked.push({ text, resolve })));
`;

before(async () => {
  const bundle = await build({
    stdin: { contents: PAGE, resolveDir: fileURLToPath(new URL('.', import.meta.url)) },
    bundle: true,
    format: 'esm',
    platform: 'browser',
    target: ['es2022'],
    write: false,
    logLevel: 'warning',
  });
  server = await serveFiles({
    '/': {
      type: 'text/html; charset=utf-8',
      body:
        '<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Mentions</title></head><body>' +
        '<form data-form="compose"><input name="to" role="combobox" value="lemoine@example.org">' +
        '<div data-name="bodyHtml" contenteditable="true"></div></form>' +
        '<script type="module" src="/page.js"></script></body></html>',
    },
    '/page.js': { type: 'text/javascript', body: bundle.outputFiles[0]!.contents },
  });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

const HELENE = {
  contactId: 'c1',
  displayName: 'Hélène Lefèvre',
  email: 'helene.lefevre@hopital.test',
};

test('a person taken while later keystrokes still await their answer replaces the whole typed mention', async () => {
  const page = await browser.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => 'asked' in window);
  const body = page.locator('[data-name="bodyHtml"]');
  await body.click();
  await page.keyboard.type('Avis de @h');
  // The answer to "h" comes; the list stands while "él" is typed, its answers not yet in.
  await page.waitForFunction(() => (window as any).asked.at(-1)?.text === 'h');
  await page.evaluate((person) => (window as any).asked.at(-1).resolve([person]), HELENE);
  await page.locator('#vd-mention-suggestions [role="option"]').waitFor();
  await page.keyboard.type('él');
  await page.waitForFunction(() => (window as any).asked.at(-1)?.text === 'hél');
  await page.keyboard.press('Enter');
  assert.equal(
    await body.evaluate((b) => b.innerHTML),
    'Avis de <a href="mailto:helene.lefevre@hopital.test">@Hélène Lefèvre</a>&nbsp;',
  );
  assert.equal(
    await page.locator('input[name="to"]').inputValue(),
    'lemoine@example.org, helene.lefevre@hopital.test',
  );
  // The answers still due change nothing any more.
  await page.evaluate(
    (person) => (window as any).asked.forEach((a: any) => a.resolve([person])),
    HELENE,
  );
  await page.keyboard.type('demandé');
  assert.equal(await page.locator('#vd-mention-suggestions [role="option"]').count(), 0);
  assert.equal(await body.evaluate((b) => b.textContent), 'Avis de @Hélène Lefèvre\u00a0demandé');
  await page.close();
});
