// The mail screen as a user meets it, in headless Chromium: where things sit
// (boxes, not pixels), what the row menu offers, what shows before the
// mailbox, the add form, and a page opened as a file.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { FIRST_REFRESH_MS } from '../src/feeds/feeds-controller.ts';
import { numbered, scriptedAgent } from '../src/message-list/scripted-agent.ts';
import { chromiumForSuite, SHOTS, watchProblems, withFakeShell } from './built-page.ts';
import { accountRecord, scriptedAccount } from './scripted-mailbox.ts';

const built = chromiumForSuite();

type Box = { x: number; y: number; width: number; height: number };
const box = async (page: Page, selector: string): Promise<Box> => {
  const found = await page.locator(selector).first().boundingBox();
  assert.ok(found, `${selector} is drawn`);
  return found;
};
const overlap = (a: Box, b: Box) =>
  a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
const inside = (inner: Box, outer: Box) =>
  inner.x >= outer.x - 0.5 &&
  inner.y >= outer.y - 0.5 &&
  inner.x + inner.width <= outer.x + outer.width + 0.5 &&
  inner.y + inner.height <= outer.y + outer.height + 0.5;

const ACCOUNT = scriptedAccount();

/** A fake shell over a scripted mailbox of `count` messages; `records` may arrive late. */
async function withMailbox(
  page: Page,
  options: { count?: number; accounts?: boolean; recordsDelayMs?: number; locale?: string } = {},
) {
  const agent = scriptedAgent({
    account_1: {
      INBOX: numbered(options.count ?? 3).map((m) => ({
        ...m,
        folder: 'INBOX',
        snippet: 'aperçu',
      })),
      Archives: [],
    },
  });
  return withFakeShell(page, async (method, params) => {
    switch (method) {
      case 'listAccountRecords':
        await new Promise((r) => setTimeout(r, options.recordsDelayMs ?? 0));
        return options.accounts === false ? [] : [accountRecord(ACCOUNT)];
      case 'getSettings':
        return { language: { locale: options.locale ?? 'fr' } };
      case 'addAccount':
        return { online: true };
      case 'listFolders':
        return [
          { id: 'account_1:INBOX', path: 'INBOX', name: 'INBOX', specialUse: 'inbox' },
          { id: 'account_1:Archives', path: 'Archives', name: 'Archives', specialUse: 'archive' },
        ];
      case 'subscribe':
        return { subscriptionId: 'sub-1' };
      default:
        return agent.call(method, params);
    }
  });
}

test('rows, menus, tooltips and the rail keep their place and stay in view', async () => {
  const page = await built.browser.newPage({ viewport: { width: 1280, height: 800 } });
  const problems = watchProblems(page);
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.goto(built.server.url + '/');
  await page.waitForSelector('li[data-component="message-row"]');
  const row = 'li[data-component="message-row"][data-message-id="demo-4"]';

  // The flag stays under the pointer when the row's buttons appear.
  const flag = `${row} [data-role="flag-button"]`;
  const still = await box(page, flag);
  await page.hover(`${row} [data-role="sender"]`);
  assert.deepEqual(await box(page, flag), still);

  // The window's tooltips, inside the window; none left once the pointer leaves.
  assert.equal(await page.locator('li[data-component="message-row"] [title]').count(), 0);
  await page.hover(`${row} [data-action="message.toggleRead"]`);
  const tip = page.locator('[role="tooltip"]', { hasText: 'Marquer comme non lu' });
  await tip.waitFor();
  assert.ok(inside(await box(page, '[role="tooltip"]'), { x: 0, y: 0, width: 1280, height: 800 }));
  await page.screenshot({ path: join(SHOTS, 'mail-row-tooltip.png') });
  await page.mouse.move(1100, 700);
  await tip.waitFor({ state: 'hidden' });

  // The sort menu opens inside the list.
  await page.click('[data-role="sort-menu"] > summary');
  const menu = await box(page, '[data-role="sort-menu"] > [role="menu"]');
  assert.ok(inside(menu, await box(page, '[data-list-pane]')), JSON.stringify(menu));
  await page.screenshot({ path: join(SHOTS, 'mail-sort-menu.png') });
  await page.click('[data-role="sort-menu"] > summary');

  // The unread badge clears the mail icon, even as "99+"; notes and tasks differ.
  const mail = '[data-action="app.panel"][data-panel="mail"]';
  await page.$eval(`${mail} [data-role="nav-badge"]`, (b) => (b.textContent = '99+'));
  assert.equal(
    overlap(await box(page, `${mail} [data-role="nav-badge"]`), await box(page, `${mail} svg`)),
    false,
  );
  const icon = (panel: string) =>
    page.$eval(`[data-action="app.panel"][data-panel="${panel}"] svg`, (s) => s.outerHTML);
  assert.notEqual(await icon('notes'), await icon('tasks'));
  await page.screenshot({
    path: join(SHOTS, 'mail-rail-badge.png'),
    clip: { x: 0, y: 0, width: 80, height: 400 },
  });
  assert.deepEqual(problems, []);
  await page.close();
});

test('the row menu offers only what works and closes on Escape or a choice', async () => {
  const page = await built.browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(built.server.url + '/');
  const row = page.locator('li[data-component="message-row"][data-message-id="demo-3"]');
  const menu = page.locator('[data-component="message-context-menu"]');
  await row.click({ button: 'right' });
  await menu.waitFor();
  assert.equal(await menu.locator('[data-action="message.reply"]').count(), 0);
  assert.ok(
    inside(await box(page, '[data-component="message-context-menu"]'), {
      x: 0,
      y: 0,
      width: 1280,
      height: 800,
    }),
  );
  await page.keyboard.press('Escape');
  await menu.waitFor({ state: 'detached' });
  await row.click({ button: 'right' });
  await menu.locator('[data-action="message.toggleFlag"]').click();
  await menu.waitFor({ state: 'detached' });
  await page.close();
});

test('a page left open past its timed work meets no error where the test scripts none of it', async () => {
  const page = await built.browser.newPage({ viewport: { width: 1280, height: 800 } });
  const problems = watchProblems(page);
  // The page's clock jumps where a long test on a busy machine would get by itself.
  await page.clock.install();
  const commands = await withMailbox(page);
  await page.goto(built.server.url + '/');
  await page.waitForSelector('li[data-component="message-row"][data-message-id]');
  await page.clock.fastForward(FIRST_REFRESH_MS + 1_000);
  const methods = () => new Set(commands.map((c) => c.args?.method));
  const until = Date.now() + 180_000;
  while (!methods().has('feedRefreshAll')) {
    assert.ok(Date.now() < until, `no feed refresh asked; asked: ${[...methods()].join(', ')}`);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
  }
  // One more trip through the page lets its handling of the answer run out.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
  assert.deepEqual(problems, []);
  await page.close();
});

test('on launch with an account the first-run card never shows', async () => {
  for (const accounts of [true, false]) {
    const page = await built.browser.newPage({ viewport: { width: 1280, height: 800 } });
    await withMailbox(page, { accounts, recordsDelayMs: 600 });
    await page.addInitScript(() => {
      (window as any).__setupSeen = false;
      new MutationObserver(() => {
        if (document.querySelector('[data-component="account-setup"]'))
          (window as any).__setupSeen = true;
      }).observe(document, { subtree: true, childList: true });
    });
    await page.goto(built.server.url + '/');
    if (accounts) {
      await page.waitForSelector('li[data-component="message-row"][data-message-id]');
      assert.equal(await page.evaluate(() => (window as any).__setupSeen), false);
    } else {
      // Without an account the card is the way in.
      await page.waitForSelector('[data-component="account-setup"]');
    }
    await page.close();
  }
});

test('search results open at their top', async () => {
  const page = await built.browser.newPage({ viewport: { width: 1280, height: 800 } });
  await withMailbox(page, { count: 120 });
  await page.goto(built.server.url + '/');
  await page.waitForSelector('li[data-component="message-row"][data-message-id="m1"]');
  const scroll = '[data-role="messages-pane-scroll"]';
  await page.$eval(scroll, (list) => (list.scrollTop = list.scrollHeight));
  assert.ok((await page.$eval(scroll, (list) => list.scrollTop)) > 0);
  // "subject 1" matches m1, m10 to m19 and m100 to m120, not m2.
  await page.fill('[data-role="list-search"] input[name="query"]', 'subject 1');
  await page.press('[data-role="list-search"] input[name="query"]', 'Enter');
  await page.locator('li[data-message-id="m2"]').waitFor({ state: 'detached' });
  await page.waitForSelector('li[data-component="message-row"][data-message-id="m1"]');
  assert.equal(await page.$eval(scroll, (list) => list.scrollTop), 0);
  assert.ok(await page.locator('li[data-message-id="m1"]').isVisible());
  await page.close();
});

test('the add form is laid out as its own screen and offers only what works, in French and English', async () => {
  for (const [locale, title] of [
    ['fr', 'Ajouter une boîte'],
    ['en', 'Add a mailbox'],
  ] as const) {
    const page = await built.browser.newPage({ viewport: { width: 1280, height: 800 } });
    await withMailbox(page, { accounts: false, locale });
    await page.goto(built.server.url + '/');
    await page.locator('[data-action="accounts.setup.open"]').click();
    const form = page.locator('form[data-form="add-imap-account"]');
    await form.waitFor();
    assert.equal(await page.locator('.app-add-account-title').textContent(), title);
    assert.equal(await page.locator('.app-panel-placeholder').count(), 0);
    // The agent relays POP3 mailboxes: the form offers them.
    assert.equal(await form.locator('input[name="pop3"]').count(), 1);
    // Each field sits under its own label, one field beside another at most.
    for (const name of ['displayName', 'email', 'password', 'imapHost', 'imapPort', 'smtpHost']) {
      const label = await box(page, `[data-role="field-${name}"] > span`);
      const input = await box(page, `input[name="${name}"]`);
      assert.ok(label.y + label.height <= input.y, name);
      assert.ok(Math.abs(label.x - input.x) < 1, name);
    }
    const host = await box(page, 'input[name="imapHost"]');
    const port = await box(page, 'input[name="imapPort"]');
    assert.ok(Math.abs(host.y - port.y) < 1 && host.x + host.width < port.x);
    assert.ok(
      inside(await box(page, 'form[data-form="add-imap-account"]'), {
        x: 0,
        y: 0,
        width: 1280,
        height: 800,
      }),
    );
    await page.screenshot({ path: join(SHOTS, `add-account-${locale}.png`) });
    await page.close();
  }
});

test('a page opened as a file says what to do instead', async () => {
  for (const [locale, text] of [
    ['fr-FR', /ne s'ouvre pas comme un fichier/],
    ['en-GB', /cannot be opened as a file/],
  ] as const) {
    const context = await built.browser.newContext({ locale });
    const page = await context.newPage();
    await page.goto(`file://${built.dir}/index.html`);
    await page.waitForSelector('[data-role="opened-as-file"]');
    assert.match((await page.textContent('#app')) ?? '', text);
    await context.close();
  }
});
