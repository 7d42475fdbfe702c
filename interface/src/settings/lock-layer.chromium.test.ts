// The lock layer in headless Chromium: locked at start, keys kept out of the
// application, the wait after five wrong codes surviving a reload, unlock.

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
    entryPoints: [fileURLToPath(new URL('./lock-layer.chromium-page.ts', import.meta.url))],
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
      body: '<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Verrou</title></head><body><div id="app"></div><script type="module" src="/page.js"></script></body></html>',
    },
    '/page.js': { type: 'text/javascript', body: bundle.outputFiles[0]!.contents },
  });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

test('the lock layer holds the page until the right code', { timeout: 120_000 }, async () => {
  const context = await browser.newContext();
  // The page's clock stands still (its timers still run): the wait shown after
  // the reload is the full one, however slow the machine.
  await context.clock.setFixedTime(new Date('2026-03-02T09:00:00Z'));
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(server.url);
  await page.waitForSelector('body[data-ready]');
  const layer = page.locator('[data-role="app-lock-layer"]');
  assert.equal(await layer.isVisible(), true);
  assert.equal(await page.locator('#app').getAttribute('data-app-locked'), '');
  assert.equal(await page.evaluate(() => document.getElementById('app')!.inert), true);

  await page.keyboard.press('a');
  assert.deepEqual(
    await page.evaluate(() => (window as never as { lockTest: { keys: string[] } }).lockTest.keys),
    [],
  );

  const code = layer.locator('input[name="code"]');
  const message = layer.locator('[data-role="app-lock-message"]');
  for (let i = 1; i <= 5; i++) {
    await code.fill('000000');
    await code.press('Enter');
    await page.waitForFunction(
      (n) => JSON.parse(localStorage.getItem('voldrane.appLock.retries') ?? '{}').failures === n,
      i,
    );
  }
  assert.equal(await message.textContent(), 'Code incorrect. Nouvel essai dans 30 s.');
  assert.equal(await code.isDisabled(), true);

  // The count and the wait survive a restart of the page.
  await page.reload();
  await page.waitForSelector('body[data-ready]');
  assert.equal(await message.textContent(), 'Patientez 30 s.');
  assert.equal(await code.isDisabled(), true);

  // Once the wait is over (moved into the past here), the right code unlocks.
  await page.evaluate(() =>
    localStorage.setItem(
      'voldrane.appLock.retries',
      JSON.stringify({ failures: 5, blockedUntil: 0 }),
    ),
  );
  await page.reload();
  await page.waitForSelector('body[data-ready]');
  await code.fill('123456');
  await code.press('Enter');
  await layer.waitFor({ state: 'hidden' });
  assert.equal(await page.locator('#app').getAttribute('data-app-locked'), null);
  assert.equal(
    await page.evaluate(() => localStorage.getItem('voldrane.appLock.retries')),
    '{"failures":0,"blockedUntil":0}',
  );
  await page.locator('#search').press('b');
  assert.deepEqual(
    await page.evaluate(() => (window as never as { lockTest: { keys: string[] } }).lockTest.keys),
    ['b'],
  );
  assert.deepEqual(errors, []);
  await context.close();
});

test(
  'the page locks once idle for its minutes, activity moving the deadline, with no periodic timer',
  { timeout: 120_000 },
  async () => {
    const context = await browser.newContext();
    await context.clock.install({ time: new Date('2026-03-02T09:00:00Z') });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForSelector('body[data-ready]');
    const layer = page.locator('[data-role="app-lock-layer"]');
    const code = layer.locator('input[name="code"]');
    await code.fill('123456');
    await code.press('Enter');
    await layer.waitFor({ state: 'hidden' });
    // Four minutes on, a move of the mouse: the five idle minutes count from it.
    await page.clock.fastForward('04:00');
    await page.mouse.move(10, 10);
    await page.mouse.move(20, 20);
    await page.clock.fastForward('04:30');
    assert.equal(await layer.isVisible(), false);
    await page.clock.fastForward('00:31');
    await layer.waitFor({ state: 'visible' });
    assert.equal(await page.locator('#app').getAttribute('data-app-locked'), '');
    assert.deepEqual(
      await page.evaluate(
        () => (window as never as { lockTest: { intervals: number[] } }).lockTest.intervals,
      ),
      [],
    );
    await context.close();
  },
);
