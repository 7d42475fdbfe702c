// The mail screen's folder management, keyboard commands, palette and folder
// menus in the built interface, in headless Chromium: the demonstration
// mailbox in French, the same mailbox behind a shell bridge whose settings
// ask for English, and a real Dovecot account through the real agent.
// Screenshots are kept for a look by hand.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { startTestMailServers } from '@voldrane/testkit';
import { createDemoAgent } from '../src/app-shell/demo.ts';
import { chromiumForSuite, SHOTS, watchProblems, withFakeShell } from './built-page.ts';
import { accountRecord, scriptedAccount } from './scripted-mailbox.ts';
import { addMailboxThroughForm, MAILBOX_USER, startPageAgent } from './real-mailbox.ts';

const chromium = chromiumForSuite();

const folderRow = (page: Page, path: string) =>
  page.locator(`[data-action="select-folder"][data-folder="${path}"]`);

test('folders are made, renamed and deleted from the pane; keys, palette and menus drive the screen', async () => {
  const page = await chromium.browser.newPage({ viewport: { width: 1280, height: 800 } });
  const problems = watchProblems(page);
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.goto(chromium.server.url + '/');
  await page.waitForSelector('li[data-component="message-row"]');

  // A new folder, then a clash refused before anything is sent.
  await page.click('[data-action="folder.new"]');
  await page.waitForSelector('form[data-role="folder-editor"] input[name="name"]:focus');
  await page.fill('form[data-role="folder-editor"] input[name="name"]', 'Cardiologie');
  await page.keyboard.press('Enter');
  await folderRow(page, 'Cardiologie').waitFor();
  await page.click('[data-action="folder.new"]');
  await page.fill('form[data-role="folder-editor"] input[name="name"]', 'cardiologie');
  await page.keyboard.press('Enter');
  assert.equal(
    await page.textContent('[data-role="folder-editor-error"]'),
    'Un dossier de ce nom existe déjà à cet emplacement.',
  );
  await page.fill('form[data-role="folder-editor"] input[name="name"]', 'Échos');
  await page.selectOption('form[data-role="folder-editor"] select[name="parent"]', 'Cardiologie');
  await page.screenshot({ path: join(SHOTS, 'mail-shell-folder-editor-fr.png') });
  await page.keyboard.press('Enter');
  await folderRow(page, 'Cardiologie/Échos').waitFor();

  // Keys: the next row, then "g i" back to the inbox.
  await page.keyboard.press('g');
  await page.keyboard.press('i');
  await page.waitForSelector(
    '[data-action="select-folder"][data-folder="INBOX"][aria-current="true"]',
  );
  await page.keyboard.press('ArrowDown');
  await page.waitForSelector('li[data-component="message-row"][aria-selected="true"]');

  // The palette from Ctrl+K, filtered, run with Enter.
  await page.keyboard.press('Control+k');
  const input = page.locator('[data-component="command-palette"] input[role="combobox"]');
  await input.waitFor();
  await input.pressSequentially('échos');
  assert.equal(
    await page.getAttribute('#vd-command-list [aria-selected="true"]', 'data-command-id'),
    'folder.goto:Cardiologie/Échos',
  );
  await page.screenshot({ path: join(SHOTS, 'mail-shell-palette-fr.png') });
  await page.keyboard.press('Enter');
  await page.waitForSelector(
    '[data-action="select-folder"][data-folder="Cardiologie/Échos"][aria-current="true"]',
  );
  assert.equal(await page.isHidden('[data-component="command-palette"]'), true);

  // The title bar's search button opens it too; Escape closes it.
  await page.click('[data-action="app.palette.open"]');
  await input.waitFor();
  await page.keyboard.press('Escape');
  await page.waitForSelector('[data-component="command-palette"]', { state: 'hidden' });

  // A folder dragged onto the pane's heading goes to the root; dragged back under its parent.
  await folderRow(page, 'Cardiologie/Échos').dragTo(page.locator('.app-account-name'));
  await folderRow(page, 'Échos').waitFor();
  await folderRow(page, 'Échos').dragTo(folderRow(page, 'Cardiologie'));
  await folderRow(page, 'Cardiologie/Échos').waitFor();

  // A right click on a folder: its menu, never the chromium.browser's; delete asks first.
  await folderRow(page, 'Cardiologie').click({ button: 'right' });
  const menu = page.locator('[data-component="entity-context-menu"][data-kind="mail-folder"]');
  await menu.waitFor();
  assert.deepEqual(await menu.locator('[role="menuitem"]').allTextContents(), [
    'Ouvrir',
    'Favori : ajouter ou retirer',
    'Renommer ou déplacer',
    'Supprimer le dossier',
  ]);
  await page.screenshot({ path: join(SHOTS, 'mail-shell-folder-menu-fr.png') });
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  await page.waitForSelector(
    '[data-role="folder-delete-confirm"] [data-action="folder.editor.dismiss"]:focus',
  );
  await page.screenshot({ path: join(SHOTS, 'mail-shell-folder-delete-fr.png') });
  await page.click('[data-action="folder.delete.confirm"]');
  await folderRow(page, 'Cardiologie').waitFor({ state: 'detached' });
  assert.equal(await folderRow(page, 'Cardiologie/Échos').count(), 0, 'the subfolder goes too');

  // Shift+F10 on the inbox: neither rename nor delete.
  await folderRow(page, 'INBOX').focus();
  await page.keyboard.press('Shift+F10');
  assert.deepEqual(await menu.locator('[role="menuitem"]').allTextContents(), [
    'Ouvrir',
    'Favori : ajouter ou retirer',
  ]);
  await page.keyboard.press('Escape');
  await menu.waitFor({ state: 'detached' });
  assert.deepEqual(problems, []);
  await page.close();
});

test('in English through the shell bridge', async () => {
  const page = await chromium.browser.newPage({ viewport: { width: 1280, height: 800 } });
  const problems = watchProblems(page);
  const demo = createDemoAgent();
  const account = scriptedAccount({ displayName: 'Morvan practice' });
  await withFakeShell(page, async (method, params) => {
    switch (method) {
      case 'listAccountRecords':
        return [accountRecord(account)];
      case 'getSettings':
        return { language: { locale: 'en' } };
      case 'addAccount':
        return { online: true };
      case 'subscribe':
        return { subscriptionId: 'sub-1' };
      case 'zortakInstallationIssuer':
        return { etat: 'refuse', motif: 'test', emetteur: null, fichier: null };
      default:
        // The demonstration mailbox answers for the stored account.
        return demo(method, { ...params, ...(params?.accountId ? { accountId: 'demo' } : {}) });
    }
  });
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.goto(chromium.server.url + '/');
  await page.waitForFunction(() => document.documentElement.lang === 'en');
  await page.waitForSelector('li[data-component="message-row"]');
  await page.click('[data-action="folder.new"]');
  await page.fill('form[data-role="folder-editor"] input[name="name"]', 'Lab/results');
  await page.keyboard.press('Enter');
  assert.match(
    (await page.textContent('[data-role="folder-editor-error"]')) ?? '',
    /^Invalid folder name/,
  );
  await page.screenshot({ path: join(SHOTS, 'mail-shell-folder-editor-en.png') });
  await page.click('[data-action="folder.editor.dismiss"]');
  await page.keyboard.press('Control+k');
  await page.locator('[data-component="command-palette"] input').pressSequentially('sort');
  assert.match(
    (await page.textContent('#vd-command-list [aria-selected="true"]')) ?? '',
    /^Sort by/,
  );
  await page.screenshot({ path: join(SHOTS, 'mail-shell-palette-en.png') });
  await page.keyboard.press('Escape');
  await folderRow(page, 'INBOX').focus();
  await page.keyboard.press('?');
  await page.waitForSelector('[data-component="shortcut-help"] [role="dialog"]');
  assert.equal(await page.textContent('#vd-shortcut-help-title'), 'Keyboard shortcuts');
  await page.screenshot({ path: join(SHOTS, 'mail-shell-shortcut-help-en.png') });
  await page.keyboard.press('Escape');
  await page.waitForSelector('[data-component="shortcut-help"]', { state: 'detached' });
  await folderRow(page, 'Sent').click({ button: 'right' });
  await page.locator('[data-component="entity-context-menu"]').waitFor();
  await page.screenshot({ path: join(SHOTS, 'mail-shell-folder-menu-en.png') });
  assert.deepEqual(problems, []);
  await page.close();
});

test(
  'folders made, moved and deleted from the page land on a real Dovecot server through the real agent',
  { timeout: 600_000 },
  async () => {
    const user = MAILBOX_USER;
    const servers = await startTestMailServers({
      users: [user],
      prefix: 'voldrane-folders-home-',
      sources: [
        'From: Dr Lemoine <lemoine@example.org>\r\nTo: dr.martin@cabinet-martin.test\r\n' +
          'Subject: Compte rendu\r\nDate: Thu, 10 Dec 2026 09:00:00 +0000\r\n' +
          'Message-ID: <cr-2@example.org>\r\n\r\nBonjour.\r\n',
      ],
      smtp: true,
    });
    const { dovecot } = servers;
    const { agent, call, stop } = startPageAgent(servers.ca);
    const onServer = async () =>
      (await dovecot.doveadm(['mailbox', 'list', '-u', user.user]))
        .split('\n')
        .map((line) => line.trim())
        .filter((line) => line !== '');
    const page = await chromium.browser.newPage({ viewport: { width: 1280, height: 800 } });
    try {
      await withFakeShell(page, call);
      await page.goto(chromium.server.url + '/');
      await addMailboxThroughForm(page, servers);
      await folderRow(page, 'INBOX').waitFor();

      const editor = page.locator('form[data-role="folder-editor"]');
      const create = async (name: string, parent: string) => {
        await page.click('[data-action="folder.new"]');
        await editor.locator('input[name="name"]').fill(name);
        await editor.locator('select[name="parent"]').selectOption(parent);
        // Enter in the name field, wherever a redraw left the focus meanwhile.
        await editor.locator('input[name="name"]').press('Enter');
        await editor.waitFor({ state: 'detached' });
      };
      await create('Cardiologie', '');
      await create('Échos', 'Cardiologie');
      const list = await onServer();
      assert.ok(list.includes('Cardiologie'), list.join(', '));
      const nested = list.find((name) => name.startsWith('Cardiologie') && name.endsWith('Échos'));
      assert.ok(nested, list.join(', '));

      // Rename and move to the root through the folder's own menu.
      await page.locator(`[data-action="select-folder"][data-folder="${nested}"]`).click({
        button: 'right',
      });
      await page.getByRole('menuitem', { name: 'Renommer ou déplacer' }).click();
      await editor.locator('input[name="name"]').fill('Echographies');
      await editor.locator('select[name="parent"]').selectOption('');
      // Enter in the name field, wherever a redraw left the focus meanwhile.
      await editor.locator('input[name="name"]').press('Enter');
      await folderRow(page, 'Echographies')
        .waitFor()
        .catch(async (error: Error) => {
          const shown = await page.locator('[data-action="select-folder"]').allTextContents();
          // A refusal or a call that never came back stays in the editor.
          const left = await editor.allInnerTexts();
          throw new Error(
            `${error.message}\non the server: ${(await onServer()).join(', ')}\nin the page: ${shown.join(', ')}` +
              `\nthe editor: ${left.join(' ') || 'closed'}`,
          );
        });
      assert.ok((await onServer()).includes('Echographies'));
      assert.ok(!(await onServer()).some((name) => name.endsWith('Échos')));

      await folderRow(page, 'Cardiologie').click();
      await page.click('[data-role="folder-manage"] [data-action="folder.delete"]');
      await page.click('[data-action="folder.delete.confirm"]');
      await folderRow(page, 'Cardiologie').waitFor({ state: 'detached' });
      assert.ok(!(await onServer()).includes('Cardiologie'));
      assert.doesNotMatch(agent.stderr(), /UnknownAgentMethodError|Méthode d'agent inconnue/);
    } finally {
      await page.close();
      await stop();
      await servers.stop();
    }
  },
);
