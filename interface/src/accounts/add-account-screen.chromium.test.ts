// The add form in headless Chromium on the real render host: typing keeps
// the caret, required fields are reported, the test message shows, submit adds.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import type { Browser } from 'playwright-core';
import { launchChromium, serveFiles, type StaticServer } from '@voldrane/testkit';

let browser: Browser;
let server: StaticServer;

before(async () => {
  const bundle = await build({
    entryPoints: [fileURLToPath(new URL('./add-account-screen.chromium-page.ts', import.meta.url))],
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
      body: '<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Compte</title></head><body><div id="app"></div><script type="module" src="/page.js"></script></body></html>',
    },
    '/page.js': { type: 'text/javascript', body: bundle.outputFiles[0]!.contents },
  });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

test('a user fills in the add form and adds the mailbox', { timeout: 120_000 }, async () => {
  const page = await browser.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(server.url);
  const form = page.locator('form[data-form="add-imap-account"]');
  await form.waitFor();

  await form.locator('button[type="submit"]').click();
  await page.waitForSelector('[data-role="field-error"]');
  assert.equal(await form.locator('[aria-invalid="true"]').count(), 5);

  await form.locator('input[name="displayName"]').pressSequentially('Cabinet Martin');
  assert.equal(await form.locator('input[name="displayName"]').inputValue(), 'Cabinet Martin');
  await form.locator('input[name="email"]').fill('dr.martin@cabinet-martin.test');
  await form.locator('input[name="password"]').fill('secret-imap');
  await form.locator('input[name="imapHost"]').fill('imap.cabinet-martin.test');
  await form.locator('input[name="smtpHost"]').fill('smtp.cabinet-martin.test');
  await form.locator('input[name="pop3"]').check();
  await page.waitForFunction(
    () => (document.querySelector('input[name="imapPort"]') as HTMLInputElement).value === '995',
  );

  await form.locator('[data-action="test-connection"]').click();
  await page.waitForFunction(() =>
    document.querySelector('[data-role="test-message"]')?.textContent?.includes('raison inconnue'),
  );

  await form.locator('button[type="submit"]').click();
  await page.waitForFunction(
    () => (window as never as { screenTest: { added: string[] } }).screenTest.added.length === 1,
  );
  const record = await page.evaluate(() => {
    const records = (window as never as { screenTest: { records: Map<string, unknown> } })
      .screenTest.records;
    return [...records.values()][0] as { account: Record<string, unknown> };
  });
  assert.equal(record.account.protocol, 'pop3');
  assert.deepEqual(record.account.endpoints, {
    imapHost: 'imap.cabinet-martin.test',
    imapPort: 995,
    smtpHost: 'smtp.cabinet-martin.test',
    smtpPort: 465,
  });
  assert.deepEqual(errors, []);
});
