// An Exchange mailbox added from the settings screen's add-mailbox dialog, in
// the built interface in headless Chromium over the real agent and the test
// kit's EWS server (NTLM with channel binding): a refused password, then the
// right one tested and the mailbox added and read; only the kept password's
// secret is left. Then the ordinary form's help after a refused password on a
// known provider. Screenshots in French and English are kept for a look by hand.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  loggingSecrets,
  openImapAccount,
  startDovecot,
  startEwsServer,
  tempDir,
  startKeyedAgent,
} from '@voldrane/testkit';
import { chromiumForSuite, SHOTS, watchProblems, withFakeShell } from './built-page.ts';
import { stopAgent } from './real-mailbox.ts';

const built = chromiumForSuite();

// MS-NLMP's example password and its published NT hash.
const EWS_USER = {
  login: 'CORP\\User',
  password: 'Password',
  ntHash: 'a4f49c406510bdcab6824ee7c30fd852',
};

test(
  'an Exchange mailbox added from the dialog: refused password, test, add, read',
  { timeout: 600_000 },
  async () => {
    const ews = await startEwsServer({ user: EWS_USER });
    ews.addItem(
      'f-inbox',
      'From: Dr Lemoine <lemoine@example.org>\r\nSubject: Bilan du service\r\nMessage-ID: <b1@example.org>\r\n\r\nRésultats normaux.\r\n',
    );
    // The mailbox the page already has (with none, the panel is the first-run form).
    const cert = ews.ca.issue('imap', ['IP:127.0.0.1']);
    const home = tempDir('voldrane-exchange-page-home-');
    const dovecot = await startDovecot({
      certFile: cert.certFile,
      keyFile: cert.keyFile,
      homeRoot: home.path,
      users: [{ user: 'martin', password: 'pw-martin' }],
    });
    const { agent, data, call } = startKeyedAgent(ews.ca);
    const page = await built.browser.newPage({ viewport: { width: 1280, height: 1000 } });
    const problems = watchProblems(page);
    try {
      await openImapAccount(
        call,
        { dovecot, smtp: null },
        {
          id: 'acc_martin',
          user: { user: 'martin', password: 'pw-martin' },
          displayName: 'Cabinet Martin',
          email: 'martin@voldrane.test',
          smtpPort: 9,
        },
      );

      const { call: logged, created, deleted } = loggingSecrets(call);
      await withFakeShell(page, logged);
      await page.goto(built.server.url + '/');
      await page.click('[data-action="app.panel"][data-panel="settings"]');
      await page.waitForSelector('[data-component="settings-screen"]:visible');
      const accounts = page.locator('section[data-section="accounts"]');
      await accounts.locator('[data-action="settings.account.setup.open"]').click();
      await accounts.locator('[data-action="settings.account.add-ews"]').click();
      const form = accounts.locator('form[data-form="add-ews-account"]');
      await form.locator('input[name="displayName"]').fill('CHU — Exchange');
      await form.locator('input[name="email"]').fill('user@example.org');
      await form.locator('input[name="username"]').fill(EWS_USER.login);
      await form.locator('input[name="ewsUrl"]').fill(ews.url);

      // A refused password says so.
      await form.locator('input[name="password"]').fill('faux');
      await form.locator('button[value="test"]').click();
      const message = form.locator('[data-role="test-message"]');
      await form.locator('[data-role="test-message"][data-tone="error"]').waitFor();
      assert.equal(
        await message.textContent(),
        'Identifiant ou mot de passe refusé par le serveur.',
      );
      // The right one passes the test, then the mailbox is added.
      await form.locator('input[name="password"]').fill(EWS_USER.password);
      await form.locator('button[value="test"]').click();
      await form.locator('[data-role="test-message"][data-tone="ok"]').waitFor();
      await accounts.screenshot({ path: join(SHOTS, 'settings-ews-tested-fr.png') });
      await form.locator('button[value="add"]').click();
      await form.waitFor({ state: 'detached' });

      const records = (await call('listAccountRecords', {})) as any[];
      const added = records.find((r) => r.account.protocol === 'ews');
      assert.ok(added, 'the EWS mailbox is stored');
      assert.equal(added.account.ewsUrl, ews.url);
      assert.equal(added.account.email, 'user@example.org');
      // Only the password the mailbox keeps is left of what the page stored.
      const kept = added.account.auth.passwordSecretRef;
      assert.ok(created.includes(kept));
      assert.deepEqual(
        created.filter((r) => r !== kept).sort(),
        [...new Set(deleted)].sort(),
        'every other password the wizard stored is deleted',
      );
      // The agent reads it: the inbox's message arrives.
      let subjects: string[] = [];
      for (let i = 0; i < 100 && !subjects.includes('Bilan du service'); i++) {
        const listed = (await call('listMessages', {
          accountId: added.account.id,
          folder: 'INBOX',
        }).catch(() => [])) as any;
        const rows = Array.isArray(listed) ? listed : (listed?.messages ?? []);
        subjects = rows.map((m: any) => m.subject);
        if (!subjects.includes('Bilan du service')) await new Promise((r) => setTimeout(r, 200));
      }
      assert.ok(subjects.includes('Bilan du service'), JSON.stringify(subjects));
      // The shell opened the new mailbox; back in the settings it is listed.
      await page.click('[data-action="app.panel"][data-panel="settings"]');
      await accounts.locator(`li[data-account-id="${added.account.id}"]`).click();
      await accounts
        .locator(`[data-role="account-detail"][data-account-id="${added.account.id}"]`)
        .waitFor();
      await accounts.screenshot({ path: join(SHOTS, 'settings-ews-added-fr.png') });

      // The ordinary form for a provider that wants an app password: once the password is
      // refused, the provider's notice and a button asking the assistant, with the domain.
      await accounts.locator('[data-action="settings.account.setup.open"]').click();
      const dialog = accounts.locator('[data-role="add-mailbox-dialog"]');
      await dialog.locator('input[name="email"]').fill('martin@gmail.com');
      await dialog.locator('button[type="submit"]').click();
      const imap = page.locator('form[data-form="add-imap-account"]');
      await imap.waitFor();
      for (const [name, value] of [
        ['displayName', 'Gmail'],
        ['username', 'martin'],
        ['password', 'faux'],
        ['imapHost', '127.0.0.1'],
        ['imapPort', String(dovecot.imapsPort)],
        ['smtpHost', '127.0.0.1'],
        ['smtpPort', '9'],
      ] as const)
        await imap.locator(`input[name="${name}"]`).fill(value);
      await imap.locator('[data-action="test-connection"]').click();
      const ask = imap.locator('[data-action="assistant.ask"]');
      await ask.waitFor();
      assert.match(
        (await ask.getAttribute('data-prompt')) ?? '',
        /gmail\.com.*Identifiant ou mot de passe refusé par le serveur\./,
      );
      assert.match(
        (await imap.locator('[data-role="provider-notice"]').textContent()) ?? '',
        /mot de passe d’application/,
      );
      await page.screenshot({ path: join(SHOTS, 'settings-password-hint-fr.png') });
      await imap.locator('[data-action="settings.account.cancel"]').click();
      await imap.waitFor({ state: 'detached' });
      await page.click('[data-action="app.panel"][data-panel="settings"]');

      // English: the dialog's EWS form.
      const language = page.locator('section[data-section="language"]');
      await language.locator('select[name="locale"]').selectOption('en');
      await language.locator('button[type="submit"]').click();
      await page.waitForFunction(() => document.documentElement.lang === 'en');
      await accounts.locator('[data-action="settings.account.setup.open"]').click();
      await accounts.locator('[data-action="settings.account.add-ews"]').click();
      await form.waitFor();
      await accounts.screenshot({ path: join(SHOTS, 'settings-ews-form-en.png') });
      await form.locator('[data-action="settings.account.add.cancel"]').click();
      assert.deepEqual(
        problems.filter((p) => !/ERR_|Failed to load/.test(p)),
        [],
      );
    } catch (error) {
      await page.screenshot({ path: join(SHOTS, 'settings-ews-failure.png') }).catch(() => {});
      throw error;
    } finally {
      await page.close();
      await stopAgent({ agent, data });
      await dovecot.stop();
      await ews.close();
      home.remove();
    }
  },
);
