// The settings screen in the built interface, in headless Chromium: the
// navigation, the save flow and the general pages on the demonstration
// mailbox (in French, then switched to English), and the mailbox pages
// against the real agent with a Dovecot and an SMTP server. Screenshots are
// kept for a look by hand.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import {
  makeTestCA,
  startDovecot,
  startSmtpServer,
  tempDir,
  writeMaildir,
  startKeyedAgent,
} from '@voldrane/testkit';
import {
  chromiumForSuite,
  recordShown,
  SHOTS,
  watchProblems,
  withFakeShell,
} from './built-page.ts';
import { stopAgent } from './real-mailbox.ts';

const DECRYPT = fileURLToPath(new URL('../src/settings/decrypt-backup.py', import.meta.url));
// ManageSieve has a fixed port: this file's mail server takes an address of its own.
const MAIL_ADDRESS = '127.0.0.44';

const built = chromiumForSuite();

const section = (page: Page, id: string) => page.locator(`section[data-section="${id}"]`);

async function openSettings(page: Page): Promise<void> {
  await page.goto(built.server.url + '/');
  await page.waitForSelector('li[data-component="message-row"]');
  await page.click('[data-action="app.panel"][data-panel="settings"]');
  await page.waitForSelector('[data-component="settings-screen"]:visible');
}

test('the general pages save through the status line, search the navigation and switch the language', async () => {
  const page = await built.browser.newPage({ viewport: { width: 1280, height: 900 } });
  const problems = watchProblems(page);
  await openSettings(page);

  // The navigation: groups in order, a search without accents, nothing found.
  const groups = await page
    .locator('.settings-nav-group')
    .evaluateAll((els) => els.map((e) => e.getAttribute('data-group')));
  assert.deepEqual(groups, ['account', 'write', 'display', 'practice', 'advanced']);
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
  // The "saved" notice shows for a few seconds: recorded when it shows, not polled for.
  const savedNotice = await recordShown(
    page,
    '[data-role="settings-status"]',
    'data-saved-section',
  );
  await appearance.locator('button[type="submit"]').click();
  await savedNotice.next('appearance');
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

  // Language: the spelling language waits for spell checking; English at once.
  const language = section(page, 'language');
  await language.locator('input[name="spellCheck"]').uncheck();
  assert.equal(await language.locator('select[name="spellCheckLocale"]').isDisabled(), true);
  await language.locator('input[name="spellCheck"]').check();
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

test(
  'mailboxes are added, ordered, given an identity and a signature, backed up and removed through the real agent',
  { timeout: 600_000 },
  async () => {
    const user = { user: 'dr.martin', password: 'secret-imap' };
    const ca = makeTestCA();
    const cert = ca.issue('127.0.0.1', ['IP:127.0.0.1', `IP:${MAIL_ADDRESS}`, 'DNS:localhost']);
    const home = tempDir('voldrane-settings-home-');
    writeMaildir(home.path, user.user, '', 1, () => ({
      source:
        'From: Dr Lemoine <lemoine@example.org>\r\nTo: dr.martin@cabinet-martin.test\r\n' +
        'Subject: Compte rendu\r\nDate: Thu, 10 Dec 2026 09:00:00 +0000\r\n' +
        'Message-ID: <cr-1@example.org>\r\n\r\nBonjour.\r\n',
    }));
    const [dovecot, smtp] = await Promise.all([
      startDovecot({
        certFile: cert.certFile,
        keyFile: cert.keyFile,
        users: [user],
        homeRoot: home.path,
        address: MAIL_ADDRESS,
        sieve: {},
      }),
      startSmtpServer({
        tls: 'implicit',
        certFile: cert.certFile,
        keyFile: cert.keyFile,
        users: { [user.user]: user.password },
      }),
    ]);
    const { agent, data, call } = startKeyedAgent(ca);
    // Every secret the page creates and deletes, to check that none is left behind.
    const created: string[] = [];
    const deleted: string[] = [];
    const logged = async (method: string, params: any) => {
      const result = await call(method, params);
      if (method === 'setSecret') created.push(result.ref);
      if (method === 'deleteSecret') deleted.push(params.ref);
      return result;
    };
    const page = await built.browser.newPage({ viewport: { width: 1280, height: 900 } });
    const problems = watchProblems(page);
    try {
      const commands = await withFakeShell(page, logged);
      await page.goto(built.server.url + '/');
      const form = page.locator('form[data-form="add-imap-account"]');
      const fill = async (name: string) => {
        await form.locator('input[name="displayName"]').fill(name);
        await form.locator('input[name="email"]').fill('dr.martin@cabinet-martin.test');
        await form.locator('input[name="username"]').fill(user.user);
        await form.locator('input[name="password"]').fill(user.password);
        await form.locator('input[name="imapHost"]').fill(MAIL_ADDRESS);
        await form.locator('input[name="imapPort"]').fill(String(dovecot.imapsPort));
        await form.locator('input[name="smtpHost"]').fill('127.0.0.1');
        await form.locator('input[name="smtpPort"]').fill(String(smtp.port));
      };
      const inbox = page.locator(
        '[data-role="inbox-screen-folders"] [data-folder="INBOX"][aria-current="true"]',
      );

      // The first mailbox: tested, then added.
      await page
        .locator('[data-component="account-setup"] [data-action="accounts.setup.open"]')
        .click();
      await fill('Cabinet Martin');
      await form.locator('[data-action="test-connection"]').click();
      await page.waitForFunction(
        () =>
          document.querySelector('[data-role="test-message"]')?.textContent ===
          'Connexion réussie à la réception et à l’envoi.',
      );
      await form.locator('button[type="submit"]').click();
      await inbox.waitFor();

      // The second one from the settings screen's dialog: the address first, then the form.
      await page.click('[data-action="app.panel"][data-panel="settings"]');
      const accounts = section(page, 'accounts');
      await accounts.locator('[data-action="settings.account.setup.open"]').click();
      const dialog = accounts.locator('[data-role="add-mailbox-dialog"]');

      // A Thunderbird profile's preferences: its IMAP account prefills the form.
      const prefs = [
        'user_pref("mail.accountmanager.accounts", "account1");',
        'user_pref("mail.account.account1.server", "server1");',
        'user_pref("mail.account.account1.identities", "id1");',
        'user_pref("mail.server.server1.type", "imap");',
        'user_pref("mail.server.server1.hostname", "imap.chu-exemple.test");',
        'user_pref("mail.server.server1.port", 993);',
        'user_pref("mail.server.server1.socketType", 3);',
        'user_pref("mail.server.server1.userName", "martin");',
        'user_pref("mail.server.server1.name", "CHU");',
        'user_pref("mail.identity.id1.useremail", "martin@chu-exemple.test");',
        'user_pref("mail.identity.id1.fullName", "Dr Martin");',
        'user_pref("mail.identity.id1.smtpServer", "smtp1");',
        'user_pref("mail.smtpserver.smtp1.hostname", "smtp.chu-exemple.test");',
        'user_pref("mail.smtpserver.smtp1.port", 465);',
        'user_pref("mail.smtpserver.smtp1.try_ssl", 3);',
      ].join('\n');
      const picker = page.waitForEvent('filechooser');
      await dialog.locator('[data-action="settings.account.add-thunderbird"]').click();
      await (
        await picker
      ).setFiles({ name: 'prefs.js', mimeType: 'text/javascript', buffer: Buffer.from(prefs) });
      await dialog.locator('[data-role="thunderbird-result"]').waitFor();
      await page.screenshot({ path: join(SHOTS, 'settings-add-dialog-fr.png') });
      await dialog.locator('[data-action="settings.account.thunderbird.use"]').click();
      await form.waitFor();
      assert.equal(
        await form.locator('input[name="imapHost"]').inputValue(),
        'imap.chu-exemple.test',
      );
      assert.equal(
        await form.locator('input[name="email"]').inputValue(),
        'martin@chu-exemple.test',
      );
      await form.getByRole('button', { name: 'Annuler' }).click();
      await inbox.waitFor();

      await page.click('[data-action="app.panel"][data-panel="settings"]');
      await accounts.locator('[data-action="settings.account.setup.open"]').click();
      await dialog.locator('input[name="email"]').fill('martin@hopital-exemple.test');
      await dialog.locator('button[type="submit"]').click();
      await form.waitFor();
      assert.equal(
        await form.locator('input[name="email"]').inputValue(),
        'martin@hopital-exemple.test',
      );
      await fill('Hôpital');
      await form.locator('button[type="submit"]').click();
      await inbox.waitFor();
      await page.click('[data-action="app.panel"][data-panel="settings"]');
      await accounts.locator('[data-role="account-list"] li').nth(1).waitFor();
      const names = () => accounts.locator('[data-role="account-list"] strong').allTextContents();
      assert.deepEqual(await names(), ['Cabinet Martin', 'Hôpital']);
      // Each mailbox, the one just added too, says it is connected rather than that its state is
      // not yet known.
      for (const name of ['Hôpital', 'Cabinet Martin']) {
        await accounts.locator('[data-action="settings.account.open"]', { hasText: name }).click();
        await accounts
          .locator('[data-role="account-detail"] [data-role="account-state"] [data-fact="online"]')
          .waitFor();
      }

      // Order: down by one, saved in the agent (the brief "saved" notice recorded when it shows).
      const savedNotice = await recordShown(
        page,
        '[data-role="settings-status"]',
        'data-saved-section',
      );
      await accounts
        .locator('[data-role="account-detail"] [data-action="settings.account.moveDown"]')
        .click();
      await savedNotice.next('accounts');
      assert.deepEqual(await names(), ['Hôpital', 'Cabinet Martin']);
      const stored = async () =>
        ((await call('listAccountRecords', {})) as any[]).sort((a, b) => a.order - b.order);
      assert.deepEqual(
        (await stored()).map((r) => r.account.displayName),
        ['Hôpital', 'Cabinet Martin'],
      );

      // Identity of "Cabinet Martin": a reply-to equal to its own address is kept as none.
      await accounts
        .locator('[data-action="settings.account.open"]', { hasText: 'Cabinet Martin' })
        .click();
      const identity = accounts.locator('form[data-form="settings.account.identity"]');
      await identity.locator('input[name="fromName"]').fill('Dr Paul Martin');
      await identity.locator('input[name="replyTo"]').fill('DR.MARTIN@cabinet-martin.test');
      await identity.locator('textarea[name="aliases"]').fill('pas-une-adresse');
      await identity.locator('button[type="submit"]').click();
      await accounts.locator('[data-role="aliases-invalid"]').waitFor();
      await identity.locator('textarea[name="aliases"]').fill('secretariat@cabinet-martin.test');
      // A save while the move's notice still shows would show nothing new: it goes first.
      await page.waitForFunction(
        () => !document.querySelector('[data-role="settings-status"][data-saved-section]'),
      );
      await identity.locator('button[type="submit"]').click();
      await page.waitForFunction(
        async () => !document.querySelector('[data-role="aliases-invalid"]'),
      );
      await savedNotice.next('accounts');
      const cabinet = async () =>
        (await stored()).find((r) => r.account.displayName === 'Cabinet Martin');
      for (let tries = 0; (await cabinet()).identity.fromName !== 'Dr Paul Martin'; tries++) {
        assert.ok(tries < 1800, `the sender's name is stored: ${JSON.stringify(await cabinet())}`);
        await new Promise((r) => setTimeout(r, 100));
      }
      assert.equal((await cabinet()).identity.replyTo, undefined);
      assert.deepEqual((await cabinet()).identity.aliases, [
        { address: 'secretariat@cabinet-martin.test' },
      ]);
      await page.click('[data-action="settings.section"][data-section="accounts"]');
      await page.screenshot({ path: join(SHOTS, 'settings-accounts-fr.png') });

      // Out of the unified inbox, by its switch.
      await accounts.locator('[data-action="settings.account.toggleUnifiedInbox"]').uncheck();
      for (let tries = 0; (await cabinet()).includeInUnifiedInbox !== false; tries++) {
        assert.ok(tries < 1800, `out of the unified inbox: ${JSON.stringify(await cabinet())}`);
        await new Promise((r) => setTimeout(r, 100));
      }
      assert.equal(
        await accounts.locator('[data-action="settings.account.toggleUnifiedInbox"]').isChecked(),
        false,
      );

      // The automatic reply, kept by the mail server through ManageSieve.
      await accounts.locator('[data-action="settings.account.vacation.load"]').click();
      const vacation = accounts.locator('form[data-form="settings.account.vacation"]');
      await vacation.waitFor();
      await vacation.locator('input[name="enabled"]').check();
      await vacation.locator('input[name="days"]').fill('31');
      await vacation.locator('button[type="submit"]').click();
      await accounts.locator('text=Écrivez le message de la réponse.').waitFor();
      await accounts.locator('text=Le nombre de jours va de 1 à 30.').waitFor();
      await vacation.locator('textarea[name="message"]').fill('Absent, de retour lundi.');
      await vacation.locator('input[name="days"]').fill('3');
      await vacation.locator('button[type="submit"]').click();
      await accounts.locator('[data-role="vacation-saved"]').waitFor();
      const serverReply = (await call('getVacationResponder', {
        accountId: (await cabinet()).account.id,
      })) as any;
      assert.equal(serverReply.ok, true);
      assert.equal(serverReply.responder.enabled, true);
      assert.equal(serverReply.responder.message, 'Absent, de retour lundi.');
      assert.equal(serverReply.responder.days, 3);

      // A shared signature for both mailboxes, written in the editor.
      const signatures = section(page, 'signatures');
      await signatures
        .locator('[data-action="settings.signature.select"][data-kind="shared"][data-id=""]')
        .click();
      const signature = signatures.locator('form[data-form="settings.signature.save"]');
      await signature.locator('[contenteditable]').click();
      await page.keyboard.type('Dr Paul Martin, cardiologue');
      await signature.locator('input[name="accounts"]').nth(0).check();
      await signature.locator('input[name="accounts"]').nth(1).check();
      await signature.locator('button[type="submit"]').click();
      // Each mailbox is saved in turn: the list may show the first one alone for a moment.
      await signatures
        .locator('[data-role="shared-signatures"] li', { hasText: /Utilisée par 2 boîte/ })
        .waitFor();
      for (const record of await stored())
        assert.equal(record.identity.signatures?.[0]?.name, 'Dr Paul Martin, cardiologue');
      await page.click('[data-action="settings.section"][data-section="signatures"]');
      await page.screenshot({ path: join(SHOTS, 'settings-signatures-fr.png') });

      // Backup: remote content shown by the user's choice, exported through the shell and
      // opened by an independent reader.
      const before = (await call('getSettings', {})) as any;
      await call('saveSettings', {
        settings: { ...before, security: { ...before.security, blockRemoteContent: false } },
      });
      const passphrase = 'phrase du cabinet 2026';
      const storage = section(page, 'storage');
      const exportForm = storage.locator('form[data-form="settings.backup.export"]');
      await exportForm.locator('input[name="passphrase"]').fill(passphrase);
      await exportForm.locator('input[name="confirmation"]').fill(passphrase);
      await exportForm.locator('button[type="submit"]').click();
      await storage.locator('[data-role="backup-result"]').waitFor();
      assert.match(
        (await storage.locator('[data-role="backup-result"]').textContent()) ?? '',
        /^Réglages exportés dans voldrane-reglages-/,
      );
      const saved = commands.find((c) => c.command === 'save_file_as')!;
      const file = join(home.path, 'reglages.vdbak');
      writeFileSync(file, Buffer.from(saved.args.body));
      const opened = JSON.parse(
        execFileSync('python3', [DECRYPT, file, passphrase], { encoding: 'utf8' }),
      );
      assert.equal(opened.settings.security.blockRemoteContent, false);

      // Restored once the organisation locks remote content: the lock holds.
      const current = (await call('getSettings', {})) as any;
      await call('saveSettings', {
        settings: {
          ...current,
          security: { ...current.security, blockRemoteContent: true },
          organization: { policy: { blockRemoteContent: true } },
        },
      });
      const restoreForm = storage.locator('form[data-form="settings.backup.restore"]');
      await restoreForm.locator('input[name="passphrase"]').fill(passphrase);
      const chooser = page.waitForEvent('filechooser');
      await restoreForm.locator('button[type="submit"]').click();
      await (await chooser).setFiles(file);
      await storage
        .locator('[data-role="backup-result"]', { hasText: 'Réglages restaurés.' })
        .waitFor();
      assert.equal(((await call('getSettings', {})) as any).security.blockRemoteContent, true);

      // Removal: a second click, then the record and its password are gone.
      await accounts
        .locator('[data-action="settings.account.open"]', { hasText: 'Hôpital' })
        .click();
      const hospital = (await stored()).find((r) => r.account.displayName === 'Hôpital');
      const remove = accounts.locator('[data-action="settings.account.remove"]');
      await remove.click();
      await accounts
        .locator('[data-action="settings.account.remove"]', { hasText: 'Confirmer' })
        .click();
      await page.waitForFunction(
        () => document.querySelectorAll('[data-role="account-list"] li').length === 1,
      );
      assert.deepEqual(
        (await stored()).map((r) => r.account.displayName),
        ['Cabinet Martin'],
      );
      const ref = hospital.account.auth.passwordSecretRef;
      for (let tries = 0; !deleted.includes(ref); tries++) {
        assert.ok(tries < 1800, `the removed mailbox keeps its secret: ${deleted.join(', ')}`);
        await new Promise((r) => setTimeout(r, 100));
      }
      // Every secret the page made is either the remaining mailbox's or deleted.
      const kept = (await stored())[0].account.auth.passwordSecretRef;
      assert.deepEqual(
        created.filter((r) => r !== kept && !deleted.includes(r)),
        [],
      );
      await page.screenshot({ path: join(SHOTS, 'settings-accounts-removed-fr.png') });
      // The same pages in English.
      const language = section(page, 'language');
      await language.locator('select[name="locale"]').selectOption('en');
      await language.locator('button[type="submit"]').click();
      await page.waitForFunction(
        () => document.querySelector('.settings-header h1')?.textContent === 'Settings',
      );
      await page.click('[data-action="settings.section"][data-section="accounts"]');
      await accounts.locator('[data-action="settings.account.setup.open"]').click();
      await page.screenshot({ path: join(SHOTS, 'settings-accounts-en.png') });
      await accounts.locator('[data-action="settings.account.setup.close"]').click();
      await page.click('[data-action="settings.section"][data-section="signatures"]');
      await page.waitForFunction(() => {
        const top = document
          .querySelector('section[data-section="signatures"]')!
          .getBoundingClientRect().top;
        return top > 0 && top < 200;
      });
      await page.screenshot({ path: join(SHOTS, 'settings-signatures-en.png') });
      assert.doesNotMatch(agent.stderr(), /UnknownAgentMethodError|Méthode d'agent inconnue/);
      assert.deepEqual(
        problems.filter((p) => !/ERR_|Failed to load/.test(p)),
        [],
      );
    } finally {
      await page.close();
      await stopAgent({ agent, data });
      await Promise.all([dovecot.stop(), smtp.stop()]);
      home.remove();
    }
  },
);
