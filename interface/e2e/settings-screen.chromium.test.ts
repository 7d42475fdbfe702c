// The settings screen in the built interface, in headless Chromium: the
// navigation, the save flow and the general pages on the demonstration
// mailbox (in French, then switched to English), and the mailbox pages
// against the real agent with a Dovecot and an SMTP server. Screenshots are
// kept for a look by hand.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import type { Browser, Page } from 'playwright-core';
import type { StaticServer } from '@voldrane/testkit';
import { serveInChromium, SHOTS, watchProblems } from './built-page.ts';

let browser: Browser;
let server: StaticServer;
let stop: () => Promise<void>;

before(async () => {
  ({ browser, server, stop } = await serveInChromium());
});

after(async () => {
  await stop?.();
});

const section = (page: Page, id: string) => page.locator(`section[data-section="${id}"]`);

async function openSettings(page: Page): Promise<void> {
  await page.goto(server.url + '/');
  await page.waitForSelector('li[data-component="message-row"]');
  await page.click('[data-action="app.panel"][data-panel="settings"]');
  await page.waitForSelector('[data-component="settings-screen"]:visible');
}

test('the general pages save through the status line, search the navigation and switch the language', async () => {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const problems = watchProblems(page);
  await openSettings(page);

  // The navigation: groups in order, a search without accents, nothing found.
  const groups = await page
    .locator('.settings-nav-group')
    .evaluateAll((els) => els.map((e) => e.getAttribute('data-group')));
  assert.deepEqual(groups, ['write', 'display', 'practice', 'advanced']);
  await page.screenshot({ path: join(SHOTS, 'settings-fr.png') });
  const search = page.locator('[data-role="settings-nav-search"]');
  await search.fill('NOTIF');
  await page.waitForFunction(
    () => document.querySelectorAll('[data-action="settings.section"]').length === 1,
  );
  assert.equal(
    await page.getAttribute('[data-action="settings.section"]', 'data-section'),
    'notifications',
  );
  await search.fill('reglages inconnus');
  assert.equal(
    await page.textContent('[data-role="settings-nav-none"]'),
    'Aucun réglage ne correspond.',
  );
  await search.fill('');

  // Appearance: saved, with its notice for the section.
  const appearance = section(page, 'appearance');
  await appearance.locator('select[name="textZoom"]').selectOption('125');
  await appearance.locator('select[name="theme"]').selectOption('dark');
  await appearance.locator('button[type="submit"]').click();
  await page.waitForSelector('[data-role="settings-status"][data-saved-section="appearance"]');
  assert.equal(await page.getAttribute('html', 'data-text-zoom'), '125');
  assert.equal(await page.getAttribute('[data-component="settings-screen"]', 'data-theme'), 'dark');
  await appearance.locator('select[name="theme"]').selectOption('light');
  await appearance.locator('select[name="textZoom"]').selectOption('100');
  await appearance.locator('button[type="submit"]').click();
  await page.waitForFunction(
    () => document.documentElement.getAttribute('data-text-zoom') === '100',
  );

  // Keyboard: a key another command holds is refused, naming that command.
  const row = section(page, 'keyboard').locator(
    '[data-role="shortcut-row"][data-command="message.nextUnread"]',
  );
  await row.locator('input[name="shortcut"]').fill('e');
  await row.locator('button[type="submit"]').click();
  await row.locator('[data-role="shortcut-error"]').waitFor();
  assert.equal(
    await row.locator('[data-role="shortcut-error"]').textContent(),
    'Ce raccourci est déjà pris par « Archiver ».',
  );
  assert.equal(await row.locator('input[name="shortcut"]').inputValue(), 'e');
  await row.locator('[data-action="settings.keyboard.shortcuts.edit"]').click();
  await row.locator('[data-role="shortcut-recorder"]').waitFor();
  await row.locator('[data-role="shortcut-recorder"]').focus();
  await page.keyboard.press('Shift+N');
  assert.equal(await row.locator('input[name="shortcut"]').inputValue(), 'shift+n');
  await row.locator('button[type="submit"]').click();
  await section(page, 'keyboard')
    .locator('[data-action="settings.keyboard.shortcuts.resetAll"]')
    .waitFor();

  // Notifications: a pause, shown with its end, then resumed.
  const notifications = section(page, 'notifications');
  await notifications
    .locator('[data-action="settings.notifications.pause"][data-preset="oneHour"]')
    .click();
  await notifications.locator('[data-action="settings.notifications.resume"]').waitFor();
  await notifications.locator('[data-action="settings.notifications.resume"]').click();
  await notifications.locator('[data-preset="oneHour"]').waitFor();

  // Archive: the example path follows the layout.
  const archive = section(page, 'archive');
  await archive.locator('select[name="granularity"]').selectOption('yearly');
  await archive.locator('input[name="keepStructure"]').check();
  await archive.locator('button[type="submit"]').click();
  const year = String(new Date().getFullYear());
  await page.waitForFunction(
    (y) =>
      document.querySelector('[data-role="archive-preview"]')?.textContent ===
      `Exemple : Archives/${y}/Cardiologie`,
    year,
  );

  // Storage: a backup passphrase too short is refused before anything is written.
  const storage = section(page, 'storage');
  const exportForm = storage.locator('form[data-form="settings.backup.export"]');
  await exportForm.locator('input[name="passphrase"]').fill('court');
  await exportForm.locator('input[name="confirmation"]').fill('court');
  await exportForm.locator('button[type="submit"]').click();
  assert.equal(
    await storage.locator('[data-role="backup-result"]').textContent(),
    'La phrase de passe doit compter au moins 12 caractères.',
  );

  // Language: English at once.
  const language = section(page, 'language');
  await language.locator('select[name="locale"]').selectOption('en');
  await language.locator('button[type="submit"]').click();
  await page.waitForFunction(
    () => document.querySelector('.settings-header h1')?.textContent === 'Settings',
  );
  assert.equal(await page.getAttribute('html', 'lang'), 'en');
  await page.screenshot({ path: join(SHOTS, 'settings-en.png') });
  await section(page, 'keyboard').scrollIntoViewIfNeeded();
  await page.screenshot({ path: join(SHOTS, 'settings-keyboard-en.png') });

  // A narrow window: the list, then one section with the back button.
  await page.setViewportSize({ width: 640, height: 800 });
  await page.click('[data-action="settings.section"][data-section="storage"]');
  await page.waitForSelector('[data-role="settings-back"]:visible');
  await page.screenshot({ path: join(SHOTS, 'settings-narrow-en.png') });
  await page.click('[data-role="settings-back"]');
  await page.waitForSelector('[data-role="settings-nav"]:visible');
  assert.deepEqual(problems, []);
  await page.close();
});
