// The list in headless Chromium: real layout, clicks through the render
// host, an archive and its undo; a screenshot is kept for a look by hand.

import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import type { Browser } from 'playwright-core';
import { launchChromium, type StaticServer } from '@voldrane/testkit';
import { serveListPage } from '../../e2e/list-page-server.ts';

const SHOTS = process.env.VOLDRANE_SHOTS_DIR ?? '/tmp/voldrane-interface-shots';

let browser: Browser;
let server: StaticServer;

before(async () => {
  server = await serveListPage();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

test('rows, selection, archive and undo in a real browser', async () => {
  const page = await browser.newPage({ viewport: { width: 900, height: 700 } });
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${server.url}/?count=260`);
  const rows = page.locator('li[data-component="message-row"]');
  await page.waitForFunction(
    () => document.querySelectorAll('li[data-component="message-row"]').length === 200,
  );
  assert.match(
    (await page.locator('[data-action="messageList.showMore"]').textContent()) ?? '',
    /60/,
  );

  await rows.nth(1).locator('[data-role="subject"]').click();
  assert.equal(await rows.nth(1).getAttribute('aria-selected'), 'true');
  await rows
    .nth(3)
    .locator('[data-role="subject"]')
    .click({ modifiers: ['Shift'] });
  await page.waitForFunction(
    () => document.querySelectorAll('li[data-checked="true"]').length === 3,
  );

  const third = await rows.nth(2).getAttribute('data-message-id');
  const subject = await rows.nth(2).locator('[data-role="subject"]').textContent();
  await rows.nth(2).hover();
  await rows.nth(2).locator('[data-action="message.archive"]').click();
  await page.waitForSelector('[data-component="undo-banner"]');
  await page.waitForFunction((id) => !document.querySelector(`li[data-message-id="${id}"]`), third);
  await page.waitForFunction(() => !document.querySelector('[data-motion="leave"]'));
  await page.screenshot({ path: join(await shotDir(), 'message-list.png') });
  await page.click('[data-action="messageList.undo"]');
  // Back in the inbox under a new id, as a server gives a moved message.
  await page.waitForFunction(
    (text) =>
      [...document.querySelectorAll('li [data-role="subject"]')].some(
        (s) => s.textContent === text,
      ),
    subject,
  );
  assert.deepEqual(errors, []);
  await page.close();
});

async function shotDir(): Promise<string> {
  await mkdir(SHOTS, { recursive: true });
  return SHOTS;
}
