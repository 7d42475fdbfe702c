// The folder pane in the built interface, in headless Chromium behind a shell
// bridge: the tree of a server nesting folders under "INBOX." with a missing
// parent, archive, shared and other users' namespaces; the aggregate unread
// count of a collapsed folder; the quota; export (read back by Python's
// mailbox module), compact, run rules and subscriptions through the agent
// methods; the sidebar rules on a narrow window; the validation panel that
// follows its setting. French and English screenshots are kept.

import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { startTestMailServers, tempDir } from '@voldrane/testkit';
import { createDemoAgent } from '../src/app-shell/demo.ts';
import { python } from '../src/mail/testing/python.ts';
import { chromiumForSuite, openScriptedPage, SHOTS, withFakeShell } from './built-page.ts';
import {
  accountRecord,
  scriptedAccount,
  scriptedFolder,
  scriptedStart,
} from './scripted-mailbox.ts';
import { addMailboxThroughForm, MAILBOX_USER, startPageAgent } from './real-mailbox.ts';

const chromium = chromiumForSuite();

const GIB = 1024 ** 3;
const rights = (canInsert: boolean) => ({ canInsert, canDeleteMailbox: canInsert });
const folder = scriptedFolder;

const raw = (subject: string, day: number) =>
  `From: Dr Lemoine <lemoine@example.org>\r\nTo: cabinet@morvan.example\r\nSubject: ${subject}\r\n` +
  `Date: Mon, ${day} Jun 2026 09:00:00 +0000\r\nMessage-ID: <${subject}@example.org>\r\n\r\n` +
  `From the lab: results attached.\r\n`;

/** The subjects of an exported mbox file's messages, as Python's mailbox module reads them. */
const mboxSubjects = (bytes: unknown) =>
  python<string[]>(
    `import json, mailbox, sys, tempfile
data = bytes(json.load(sys.stdin))
with tempfile.NamedTemporaryFile(suffix='.mbox') as f:
    f.write(data); f.flush()
    print(json.dumps([m['subject'] for m in mailbox.mbox(f.name)]))`,
    bytes,
  );

function scriptedMailbox(locale: 'fr' | 'en', crValidation = false, accounts = 1) {
  const demo = createDemoAgent();
  const calls: { method: string; params: any }[] = [];
  let folders = [
    folder('INBOX', { specialUse: 'inbox' }),
    folder('INBOX.Sent', { specialUse: 'sent' }),
    folder('INBOX.Drafts', { specialUse: 'drafts' }),
    folder('INBOX.Trash', { specialUse: 'trash' }),
    folder('INBOX.Cardiologie'),
    folder('INBOX.Cardiologie.Échos'),
    folder('INBOX.Patients.2026'),
    folder('INBOX.Ancien', { subscribed: false }),
    folder('Archives/2025', { namespace: 'archive' }, '/'),
    folder('shared.Secrétariat', { namespace: 'shared' }),
    folder('Other Users.bob.INBOX', { namespace: 'otherUsers', rights: rights(false) }),
  ];
  const account = scriptedAccount();
  const start = scriptedStart({
    language: { locale },
    health: { crValidation },
    folders: { favorites: [] },
  });
  const agent = async (method: string, params: any): Promise<unknown> => {
    calls.push({ method, params });
    const started = start.answer(method, params);
    if (started !== undefined) return started;
    switch (method) {
      case 'listAccountRecords':
        return Array.from({ length: accounts }, (_, i) =>
          accountRecord(
            i === 0
              ? account
              : {
                  ...account,
                  id: `account_${i + 1}`,
                  displayName: `Clinique ${i + 1}`,
                  email: `clinique${i + 1}@example.org`,
                },
            i,
          ),
        );
      case 'listFolders':
        return folders;
      case 'folderUnreadCounts':
        return { INBOX: 2, 'INBOX.Cardiologie': 3, 'INBOX.Cardiologie.Échos': 4 };
      case 'mailboxQuota':
        return { storage: { usedBytes: Math.round(1.7 * GIB), limitBytes: 2 * GIB } };
      case 'listMessages':
        if (params.folder === 'INBOX.Cardiologie')
          return [
            { id: 'c2', subject: 'Écho de contrôle', date: '2026-06-02T09:00:00Z', seen: false },
            { id: 'c1', subject: 'Bilan', date: '2026-06-01T09:00:00Z', seen: true },
          ].map((m) => ({ ...m, folder: params.folder, from: { address: 'lemoine@example.org' } }));
        if (params.folder !== 'INBOX') return [];
        return demo(method, { ...params, accountId: 'demo' });
      case 'getRawMessage':
        return {
          dataBase64: Buffer.from(
            params.messageId === 'c1' ? raw('Bilan', 1) : raw('Echo', 2),
          ).toString('base64'),
        };
      case 'getMessage': {
        // An HTML body, shown in its frame.
        const message = (await demo(method, { ...params, accountId: 'demo' })) as object;
        return { ...message, html: '<p>Bonjour, les résultats sont joints.</p>' };
      }
      case 'compactFolders':
        return { purged: 12, failed: 0, reclaimedBytes: 5_500_000, folders: 4 };
      case 'runRulesOnFolder':
        return { rules: 2, changed: 0 };
      case 'setFolderSubscription':
        folders = folders.map((f) =>
          f.path === params.path ? { ...f, subscribed: params.subscribed } : f,
        );
        return null;
      default:
        return demo(method, { ...params, ...(params?.accountId ? { accountId: 'demo' } : {}) });
    }
  };
  return { agent, calls };
}

const row = (page: Page, path: string) =>
  page.locator(
    `[data-component="folder-pane"] [data-action="select-folder"][data-folder="${path}"]`,
  );

test('the folder tree, its tools and the sidebar, in French', async () => {
  const { agent, calls } = scriptedMailbox('fr');
  const { page, problems, commands } = await openScriptedPage(chromium, agent, {
    viewport: { width: 1280, height: 820 },
    shell: { save_file_as: true },
  });
  await row(page, 'INBOX').waitFor();
  await page.waitForSelector('[data-folder="INBOX.Cardiologie"] [data-role="folder-unread"]');

  // The inbox's children sit at the top; the missing "Patients" is a placeholder.
  const tree = await page.$$eval(
    '[data-component="folder-pane"] ul[data-namespace] > li',
    (items) => items.map((li) => `${li.getAttribute('data-depth')} ${li.textContent?.trim()}`),
  );
  assert.deepEqual(tree.slice(0, 7), [
    '0 Boîte de réception2',
    '0 Brouillons',
    '0 Envoyés',
    '0 Corbeille',
    '0 Ancien (non abonné)',
    '0 ▸Cardiologie7',
    '0 ▸Patients',
  ]);
  assert.equal(
    await page.getAttribute(
      '[data-folder="INBOX.Cardiologie"] [data-role="folder-unread"]',
      'data-tooltip',
    ),
    'Non lus, sous-dossiers compris',
  );
  assert.deepEqual(
    await page.$$eval('[data-role="folder-namespace"]', (hs) => hs.map((h) => h.textContent)),
    ['Archives', 'Autres utilisateurs', 'Dossiers partagés'],
  );
  assert.equal(
    await page.getAttribute('[data-role="mailbox-quota"]', 'data-level'),
    'warning',
    '85 % of the quota is a warning',
  );
  // The validation panel stays out of the rail while its setting is off.
  assert.equal(await page.locator('[data-action="app.panel"][data-panel="validation"]').count(), 0);

  // Expanding shows the child with its own count; the parent shows its own.
  await page.click('[data-action="folder.toggle"][data-folder="INBOX.Cardiologie"]');
  await row(page, 'INBOX.Cardiologie.Échos').waitFor();
  assert.equal(
    await page.textContent('[data-folder="INBOX.Cardiologie"] [data-role="folder-unread"]'),
    '3',
  );
  await row(page, 'INBOX.Cardiologie').click();
  await page.waitForSelector('li[data-component="message-row"]');
  await page.screenshot({ path: join(SHOTS, 'folder-pane-tree-fr.png') });

  // Export: two messages oldest first, saved through the shell, read back by Python.
  await page.click('[data-role="folder-more"] > summary');
  await page.click('[data-role="folder-more"] [data-action="folder.export"]');
  await page.waitForSelector('[data-role="folder-result"][data-tool="export"]:not([aria-busy])');
  assert.match(
    (await page.textContent('[data-role="folder-result"] p')) ?? '',
    /^2 messages exportés dans « Cardiologie\.mbox »/,
  );
  const saved = commands.find((c) => c.command === 'save_file_as')!;
  const subjects = mboxSubjects(saved.args.body);
  assert.deepEqual(subjects, ['Bilan', 'Echo']);

  // Compact and run rules report the agent's answers.
  await page.click('[data-action="folder.result.dismiss"]');
  await page.click('[data-role="folder-more"] > summary');
  await page.click('[data-role="folder-more"] [data-action="folder.compact"]');
  await page.waitForSelector('[data-role="folder-result"][data-tool="compact"]:not([aria-busy])');
  assert.equal(
    await page.textContent('[data-role="folder-result"] p'),
    '12 messages purgés, 5,2 Mo libérés.',
  );
  await page.screenshot({ path: join(SHOTS, 'folder-pane-compact-fr.png') });
  await page.click('[data-action="folder.result.dismiss"]');
  await page.click('[data-role="folder-more"] > summary');
  await page.click('[data-role="folder-more"] [data-action="folder.runRules"]');
  await page.waitForSelector('[data-role="folder-result"] [data-key="folders.rules.noMatch"]');
  await page.click('[data-action="folder.result.dismiss"]');

  // Subscriptions: no switch for the inbox; a change goes to the agent and the tree follows.
  await page.click('[data-role="folder-more"] > summary');
  await page.click('[data-role="folder-more"] [data-action="folder.subscriptions"]');
  const switches = page.locator('[data-role="folder-subscriptions"] input[role="switch"]');
  await switches.first().waitFor();
  assert.equal(
    await page.locator('[data-role="folder-subscriptions"] [data-folder="INBOX"]').count(),
    0,
  );
  await page.screenshot({ path: join(SHOTS, 'folder-pane-subscriptions-fr.png') });
  await page.click('[data-role="folder-subscriptions"] [data-folder="INBOX.Ancien"]');
  await page.waitForSelector('[data-folder="INBOX.Ancien"]:not([data-unsubscribed])');
  assert.deepEqual(
    calls.filter((c) => c.method === 'setFolderSubscription').map((c) => c.params),
    [{ accountId: 'account_1', path: 'INBOX.Ancien', subscribed: true }],
  );

  // The favourite goes to the settings and the menu's item is offered.
  await page.click('[data-role="folder-manage"] [data-action="folder.toggleFavorite"]');
  await page.waitForSelector('[data-action="folder.toggleFavorite"][aria-pressed="true"]');
  await page.waitForSelector('[data-role="favorites-bar"] [data-folder="INBOX.Cardiologie"]');

  // Ctrl+B hides the sidebar on a wide window and remembers it.
  await page.locator('li[data-component="message-row"]').first().click();
  await page.keyboard.press('Control+b');
  await page.waitForSelector('html[data-vd-sidebar="hidden"]');
  assert.equal(
    await page.evaluate(() => localStorage.getItem('voldrane.layout')),
    '{"sidebar":false}',
  );
  await page.keyboard.press('Control+b');
  await page.waitForSelector('html:not([data-vd-sidebar])');

  // Keys typed in the message body frame reach the shortcuts: "?" opens the help.
  await page.frameLocator('[data-component="reading-pane"] iframe').first().locator('body').click();
  await page.keyboard.press('?');
  await page.waitForSelector('[data-component="shortcut-help"] [role="dialog"]');
  await page.keyboard.press('Escape');
  await page.waitForSelector('[data-component="shortcut-help"]', { state: 'detached' });

  // 800 px at 16 px is narrow: hidden, then shown as an overlay by the title bar's button.
  await page.setViewportSize({ width: 800, height: 820 });
  await page.waitForSelector('html[data-vd-narrow][data-vd-sidebar="hidden"]');
  await page.click('[data-action="app.sidebar.toggle"]');
  await page.waitForSelector('html[data-vd-sidebar-overlay]:not([data-vd-sidebar])');
  await page.screenshot({ path: join(SHOTS, 'folder-pane-overlay-fr.png') });
  await page.keyboard.press('Escape');
  await page.waitForSelector('html:not([data-vd-sidebar-overlay])[data-vd-sidebar="hidden"]');
  await page.setViewportSize({ width: 820, height: 820 });
  await page.waitForSelector('html:not([data-vd-narrow])');
  assert.deepEqual(problems, []);
  await page.close();
});

test('in English, with the validation panel and the right-click menu of a folder', async () => {
  const { agent } = scriptedMailbox('en', true);
  const { page, problems } = await openScriptedPage(chromium, agent, {
    viewport: { width: 1280, height: 820 },
    shell: { save_file_as: true },
  });
  await page.waitForFunction(() => document.documentElement.lang === 'en');
  await row(page, 'INBOX').waitFor();
  await page.locator('[data-action="app.panel"][data-panel="validation"]').waitFor();
  await page.click('[data-action="folder.toggle"][data-folder="INBOX.Patients"]');
  await row(page, 'INBOX.Patients.2026').click({ button: 'right' });
  const menu = page.locator('[data-component="entity-context-menu"][data-kind="mail-folder"]');
  await menu.waitFor();
  assert.deepEqual(await menu.locator('[role="menuitem"]').allTextContents(), [
    'Open',
    'Favourite: add or remove',
    'Rename or move',
    'Export folder',
    'Run rules',
    'Delete folder',
  ]);
  await page.screenshot({ path: join(SHOTS, 'folder-pane-menu-en.png') });
  await page.keyboard.press('Escape');
  await page.click('[data-role="folder-more"] > summary');
  await page.screenshot({ path: join(SHOTS, 'folder-pane-tools-en.png') });
  await page.keyboard.press('Escape');
  // The validation panel is drawn by its own mount in its own element.
  await page.click('[data-action="app.panel"][data-panel="validation"]');
  await page.waitForSelector('[data-panel-host="validation"]:not([hidden])');
  assert.equal(await page.isHidden('.app-shell-mail'), true);
  await page.screenshot({ path: join(SHOTS, 'validation-panel-en.png') });
  await page.click('[data-action="app.panel"][data-panel="mail"]');
  await page.waitForSelector('[data-panel-host="validation"]', { state: 'hidden' });
  assert.deepEqual(problems, []);
  await page.close();
});

test(
  'import, export, subscriptions, compact and the quota on a real Dovecot account through the real agent',
  { timeout: 600_000 },
  async () => {
    const user = MAILBOX_USER;
    const files = tempDir('voldrane-folder-pane-files-');
    const servers = await startTestMailServers({
      users: [user],
      prefix: 'voldrane-folder-pane-home-',
      sources: [raw('Accueil', 3)],
      smtp: true,
      dovecot: {
        extraConfig: `
mail_plugins = $mail_plugins quota
protocol imap {
  mail_plugins = $mail_plugins imap_quota
}
plugin {
  quota = count:User quota
  quota_rule = *:storage=10M
  quota_vsizes = yes
}
`,
      },
    });
    const { dovecot } = servers;
    const { agent, call, stop } = startPageAgent(servers.ca);
    const page = await chromium.browser.newPage({ viewport: { width: 1280, height: 860 } });
    const more = async (action: string) => {
      await page.click('[data-role="folder-more"] > summary');
      await page.click(`[data-role="folder-more"] [data-action="${action}"]`);
    };
    const settled = (tool: string) =>
      page.waitForSelector(`[data-role="folder-result"][data-tool="${tool}"]:not([aria-busy])`);
    try {
      const shell = await withFakeShell(page, call, { save_file_as: true });
      await page.goto(chromium.server.url + '/');
      await addMailboxThroughForm(page, servers);
      await row(page, 'INBOX').waitFor();

      // The server's quota rule: 10 MiB of storage.
      await page.waitForSelector('[data-role="mailbox-quota"][data-level="ok"]');
      assert.match((await page.textContent('[data-role="mailbox-quota"] p')) ?? '', /sur 10 Mo/);

      // A new folder, then two messages imported into it from an mbox file.
      await page.click('[data-action="folder.new"]');
      await page.fill('form[data-role="folder-editor"] input[name="name"]', 'Import');
      await page.keyboard.press('Enter');
      await row(page, 'Import').waitFor();
      const mbox = join(files.path, 'résultats.mbox');
      writeFileSync(
        mbox,
        `From lab Mon Jun  1 09:00:00 2026\n${raw('Bilan', 1).replace(/\r\n/g, '\n')}\n` +
          `From lab Tue Jun  2 09:00:00 2026\n${raw('Echo', 2).replace(/\r\n/g, '\n')}\n`,
      );
      const chooser = page.waitForEvent('filechooser');
      await more('folder.import');
      await (await chooser).setFiles([mbox]);
      await settled('import');
      assert.equal(
        await page.textContent('[data-role="folder-result"] p'),
        '2 messages importés, 0 en échec, 0 fichiers ignorés.',
      );
      const status = await dovecot.doveadm([
        'mailbox',
        'status',
        '-u',
        user.user,
        'messages',
        'Import',
      ]);
      assert.match(status, /messages=2/);
      await page.click('[data-action="folder.result.dismiss"]');

      // Export: the folder's messages, oldest first, read back by Python's mailbox module.
      await more('folder.export');
      await settled('export');
      const saved = shell.findLast((c) => c.command === 'save_file_as')!;
      const subjects = mboxSubjects(saved.args.body);
      assert.deepEqual(subjects, ['Bilan', 'Echo']);
      await page.click('[data-action="folder.result.dismiss"]');

      // Unsubscribing reaches the server's subscription list.
      await more('folder.subscriptions');
      await page.click('[data-role="folder-subscriptions"] [data-folder="Import"]');
      await page.waitForSelector(
        '[data-component="folder-pane"] [data-folder="Import"][data-unsubscribed]',
      );
      const subscribed = await dovecot.doveadm(['mailbox', 'list', '-s', '-u', user.user]);
      assert.doesNotMatch(subscribed, /^Import$/m);
      await page.click('[data-action="folder.result.dismiss"]');

      await more('folder.compact');
      await settled('compact');
      assert.match(
        (await page.getAttribute('[data-role="folder-result"] p', 'data-key')) ?? '',
        /^folders\.compact\.(nothing|done)$/,
      );
      await page.screenshot({ path: join(SHOTS, 'folder-pane-dovecot-fr.png') });
      assert.doesNotMatch(agent.stderr(), /UnknownAgentMethodError|Méthode d'agent inconnue/);
    } finally {
      await page.close();
      await stop();
      await servers.stop();
      files.remove();
    }
  },
);

test('mailbox sections switch accounts and the unified view, which a restart reopens', async () => {
  const { agent } = scriptedMailbox('fr', false, 2);
  const { page, problems } = await openScriptedPage(chromium, agent, {
    viewport: { width: 1280, height: 820 },
  });
  await row(page, 'INBOX').waitFor();
  const sections = () =>
    page.$$eval('[data-role="mailbox-section"]', (all) =>
      all.map(
        (s) => `${s.getAttribute('data-account-id')}${s.hasAttribute('aria-current') ? ' *' : ''}`,
      ),
    );
  // The last account listed opens first; the other is a head that switches to it.
  assert.deepEqual(await sections(), ['*unified*', 'account_1', 'account_2 *']);

  await page.click(
    '[data-role="mailbox-section"][data-account-id="account_1"] [data-action="select-account"]',
  );
  await page.waitForSelector(
    '[data-role="mailbox-section"][data-account-id="account_1"][aria-current]',
  );
  await page.click(
    '[data-role="mailbox-section"][data-account-id="*unified*"] [data-action="select-account"]',
  );
  await page.waitForSelector('[data-role="unified-roles"]');
  await page.click('[data-role="unified-roles"] [data-unified-role="sent"]');
  await page.waitForSelector(
    '[data-role="unified-roles"] [data-unified-role="sent"][aria-current="true"]',
  );
  await page.screenshot({ path: join(SHOTS, 'folder-pane-unified-fr.png') });
  assert.deepEqual(
    JSON.parse((await page.evaluate(() => localStorage.getItem('voldrane.lastView')))!),
    {
      accountId: '*unified*',
      unifiedRole: 'sent',
      folders: { account_1: 'INBOX', account_2: 'INBOX' },
    },
  );

  // After a restart the unified sent view opens again; then the first account on its last folder.
  await page.reload();
  await page.waitForSelector(
    '[data-role="unified-roles"] [data-unified-role="sent"][aria-current="true"]',
  );
  await page.evaluate(() =>
    localStorage.setItem(
      'voldrane.lastView',
      JSON.stringify({
        accountId: 'account_1',
        unifiedRole: 'inbox',
        folders: { account_1: 'INBOX.Cardiologie' },
      }),
    ),
  );
  await page.reload();
  await page.waitForSelector('[data-folder="INBOX.Cardiologie"][aria-current="true"]');
  assert.deepEqual(problems, []);
  await page.close();
});
