// The device-pairing prompt in headless Chromium: question, claim, the code
// to compare, "later" until the request changes, approval.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import type { Browser, Page } from 'playwright-core';
import { launchChromium, serveFiles, type StaticServer } from '@voldrane/testkit';
import { hostStyleSheet } from '../theme/host-styles.ts';

let browser: Browser;
let server: StaticServer;

before(async () => {
  const bundle = await build({
    entryPoints: [
      fileURLToPath(new URL('./device-pairing-prompt.chromium-page.ts', import.meta.url)),
    ],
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
      body: '<!doctype html><html lang="fr"><head><meta charset="utf-8"><link rel="stylesheet" href="/host.css"><title>Jumelage</title></head><body><div id="app"></div><script type="module" src="/page.js"></script></body></html>',
    },
    '/host.css': { type: 'text/css; charset=utf-8', body: hostStyleSheet() },
    '/page.js': { type: 'text/javascript', body: bundle.outputFiles[0]!.contents },
  });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

type Harness = {
  pairingTest: {
    calls: string[];
    requests: { code?: string }[];
    read(): Promise<void>;
    event(n: number): void;
  };
};
const calls = (page: Page) => page.evaluate(() => (window as never as Harness).pairingTest.calls);
const read = (page: Page) => page.evaluate(() => (window as never as Harness).pairingTest.read());

test(
  'a linked device claims a request, compares the code and approves it',
  { timeout: 120_000 },
  async () => {
    const context = await browser.newContext({ timezoneId: 'Europe/Paris' });
    const page = await context.newPage();
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(server.url);
    await page.waitForSelector('body[data-ready]');
    const popup = page.locator('[data-component="device-pairing-popup"]');
    await popup.waitFor();
    assert.equal(await popup.getAttribute('aria-modal'), 'true');
    assert.equal(
      await page.locator('[data-role="device-pairing-device"]').textContent(),
      'Portable du cabinet demandé à 09:05',
    );
    assert.deepEqual(await popup.locator('button').allTextContents(), [
      "C'est moi — comparer le code",
      "Ce n'est pas moi — refuser",
      'Plus tard',
    ]);
    await page.screenshot({ path: '/tmp/device-pairing-question.png' });

    await popup.locator('[data-pairing-action="claim"]').click();
    await page.locator('[data-role="device-pairing-wait"]').waitFor();
    assert.ok((await calls(page)).includes('claim demande-1'));

    await page.evaluate(() => {
      (window as never as Harness).pairingTest.requests[0]!.code = '004217';
    });
    await read(page);
    assert.equal(await page.locator('[data-role="device-pairing-code"]').textContent(), '004 217');
    await page.screenshot({ path: '/tmp/device-pairing-code.png' });

    // "Later" (Escape) hides it until the request changes.
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('[data-role="device-pairing-layer"]').isHidden(), true);
    await read(page);
    assert.equal(await page.locator('[data-role="device-pairing-layer"]').isHidden(), true);
    await page.evaluate(() => {
      (window as never as Harness).pairingTest.requests[0]!.code = '123456';
    });
    await page.evaluate(() => (window as never as Harness).pairingTest.event(1));
    await page.locator('[data-role="device-pairing-code"]', { hasText: '123 456' }).waitFor();

    await popup.locator('[data-pairing-action="approve"]').click();
    await page.locator('[data-role="device-pairing-layer"]').waitFor({ state: 'hidden' });
    assert.ok((await calls(page)).includes('approve demande-1'));
    assert.deepEqual(errors, []);
    await context.close();
  },
);

test('the prompt in English', { timeout: 120_000 }, async () => {
  const page = await browser.newPage();
  await page.goto(`${server.url}?lang=en`);
  const popup = page.locator('[data-component="device-pairing-popup"]');
  await popup.waitFor();
  assert.equal(
    await popup.locator('h2').textContent(),
    'A new device is asking to join your account',
  );
  await page.screenshot({ path: '/tmp/device-pairing-en.png' });
  await page.close();
});
