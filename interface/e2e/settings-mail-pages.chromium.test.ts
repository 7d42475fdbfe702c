// The settings pages for security, sorting, rules and quick steps, the maker
// account, add-ons and the producer, in the built interface in headless
// Chromium against the real agent: rules written from the page are published
// to Dovecot through ManageSieve and file a delivered message (device linking
// and credential synchronisation have their own file, settings-devices).
// Screenshots in French and English are kept for a look by hand.

import assert from 'node:assert/strict';
import { createConnection } from 'node:net';
import { join } from 'node:path';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import {
  loggingSecrets,
  makeTestCA,
  openImapAccount,
  startDovecot,
  startSmtpServer,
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

// ManageSieve has a fixed port: this file's mail server takes an address of its own.
const MAIL_ADDRESS = '127.0.0.45';

const built = chromiumForSuite();

const section = (page: Page, id: string) => page.locator(`section[data-section="${id}"]`);

/** Delivers one message through Dovecot's LMTP, as the mail server would. */
function deliver(port: number, message: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const socket = createConnection({ host: MAIL_ADDRESS, port });
    const steps = [
      'LHLO test\r\n',
      'MAIL FROM:<compta@fournisseur.example>\r\n',
      'RCPT TO:<martin>\r\n',
      'DATA\r\n',
      `${message.replace(/\n/g, '\r\n')}\r\n.\r\n`,
      'QUIT\r\n',
    ];
    let buffer = '';
    socket.on('data', (d) => {
      buffer += d.toString();
      const lines = buffer.split('\r\n');
      buffer = lines.pop()!;
      for (const line of lines) {
        if (/^[45]\d\d/.test(line)) reject(new Error(line));
        if (/^\d\d\d /.test(line)) {
          const next = steps.shift();
          if (next) socket.write(next);
          else socket.end();
        }
      }
    });
    socket.on('close', () => resolve());
    socket.on('error', reject);
  });
}

test(
  'security, sorting, rules on Dovecot, quick steps and the outside sections, in French and English',
  { timeout: 600_000 },
  async () => {
    const ca = makeTestCA();
    const cert = ca.issue('mail', [`IP:${MAIL_ADDRESS}`, 'IP:127.0.0.1']);
    process.env.VOLDRANE_IGC_SANTE_PEM = ca.certFile;
    const smtp = await startSmtpServer({
      tls: 'implicit',
      certFile: cert.certFile,
      keyFile: cert.keyFile,
      users: { martin: 'pw-martin' },
    });
    const dovecot = await startDovecot({
      certFile: cert.certFile,
      keyFile: cert.keyFile,
      address: MAIL_ADDRESS,
      sieve: {},
      users: [{ user: 'martin', password: 'pw-martin' }],
      extraConfig: 'namespace inbox {\n  mailbox Factures {\n    auto = subscribe\n  }\n}',
    });
    // A deployment that names its identity service (never reached here).
    const { agent, data, call } = startKeyedAgent(ca, {
      VOLDRANE_IDENTITY_ISSUER: 'https://compte.voldrane.test',
    });
    const page = await built.browser.newPage({ viewport: { width: 1280, height: 1000 } });
    const problems = watchProblems(page);
    try {
      // A mailbox as the add form leaves it: its record, its secret, opened by the agent.
      const account = await openImapAccount(
        call,
        { dovecot, smtp },
        {
          id: 'acc_martin',
          user: { user: 'martin', password: 'pw-martin' },
          displayName: 'Cabinet Martin',
          email: 'martin@voldrane.test',
          imapHost: MAIL_ADDRESS,
        },
      );

      // Every secret the page stores and deletes, to check that none is left behind.
      const { call: logged, created, deleted } = loggingSecrets(call);
      await withFakeShell(page, logged);
      await page.goto(built.server.url + '/');
      await page.waitForSelector('[data-action="app.panel"][data-panel="settings"]');
      await page.click('[data-action="app.panel"][data-panel="settings"]');
      await page.waitForSelector('[data-component="settings-screen"]:visible');
      const settings = async () => (await call('getSettings', {})) as any;
      // The "saved" notice shows for a few seconds: recorded when it shows, not polled for.
      const savedNotice = await recordShown(
        page,
        '[data-role="settings-status"]',
        'data-saved-section',
      );

      // Security: keywords folded, a 15-character report key left out, then a valid one kept out of the page.
      const security = section(page, 'security');
      const form = security.locator('form[data-form="settings.security"]');
      await form
        .locator('textarea[name="attachmentReminderKeywords"]')
        .fill('Pièce jointe\npiece JOINTE, annexe\n  ci   joint  ');
      await form.locator('select[name="undoSendSeconds"]').selectOption('20');
      await form.locator('input[name="bristaneReportKey"]').fill('trop-courte-015');
      await form.locator('button[type="submit"]').click();
      await savedNotice.next('security');
      let stored = (await settings()).security;
      assert.deepEqual(stored.attachmentReminderKeywords, ['Pièce jointe', 'annexe', 'ci joint']);
      assert.equal(stored.undoSendSeconds, 20);
      assert.equal(stored.bristaneReportKey, undefined);
      const key = 'cle-personnelle_0123456789';
      await form.locator('input[name="bristaneReportKey"]').fill(key);
      await form.locator('button[type="submit"]').click();
      await page.waitForFunction(
        () => document.querySelector('input[name="removeReportKey"]') !== null,
      );
      assert.equal((await settings()).security.bristaneReportKey, key);
      assert.ok(!(await page.content()).includes(key), 'the report key never reaches the page');

      // The application lock: a short code refused, then set; the lock layer covers the page on demand.
      const lock = security.locator('form[data-form="settings.appLock.enable"]');
      await lock.locator('input[name="code"]').fill('court');
      await lock.locator('input[name="confirmation"]').fill('court');
      await lock.locator('button[type="submit"]').click();
      await security.locator('[data-role="app-lock-error"]').waitFor();
      assert.equal(
        await security.locator('[data-role="app-lock-error"]').textContent(),
        'Le code doit compter au moins 6 caractères.',
      );
      await lock.locator('input[name="code"]').fill('code-cabinet');
      await lock.locator('input[name="confirmation"]').fill('code-cabinet');
      await lock.locator('button[type="submit"]').click();
      await security.locator('[data-action="settings.appLock.lockNow"]').waitFor();
      assert.equal(typeof (await settings()).security.appLock.verifier, 'object');
      await security.screenshot({ path: join(SHOTS, 'settings-security-fr.png') });

      // Sorting: a tag named like a standard one is refused; another is added in the first free colour.
      const sorting = section(page, 'sorting');
      await sorting.locator('[data-action="settings.sorting.pane"][data-pane="tags"]').click();
      const addTag = sorting.locator('form[data-form="settings.tags.add"]');
      await addTag.locator('input[name="name"]').fill('important');
      await addTag.locator('button[type="submit"]').click();
      await sorting.locator('[data-role="tag-rejection"]').waitFor();
      assert.equal(
        await sorting.locator('[data-role="tag-rejection"]').textContent(),
        'Une étiquette porte déjà ce nom.',
      );
      await addTag.locator('input[name="name"]').fill('Cardiologie');
      await addTag.locator('button[type="submit"]').click();
      await sorting.locator('li[data-keyword="cardiologie"]').waitFor();
      assert.deepEqual((await settings()).tags.custom, [
        { keyword: 'cardiologie', name: 'Cardiologie', color: 'red' },
      ]);
      await sorting.screenshot({ path: join(SHOTS, 'settings-sorting-fr.png') });

      // Rules: a rule with a move but no folder is not saved; then two rules, reordered.
      const rules = section(page, 'rules');
      const ruleForm = rules.locator('form[data-form="settings.rule.save"]');
      await ruleForm
        .locator('select[name="folder.0"] option', { hasText: 'Factures' })
        .waitFor({ state: 'attached' });
      await ruleForm.locator('input[name="name"]').fill('Factures fournisseurs');
      await ruleForm.locator('input[name="value.0"]').fill('facture');
      await ruleForm.locator('select[name="field.0"]').selectOption('subject');
      await ruleForm.locator('button[type="submit"]').click();
      await rules.locator('[data-role="rule-invalid"]').waitFor();
      assert.deepEqual(await call('listRules', { accountId: account.id }), []);
      // The refused form keeps what was typed.
      assert.equal(await ruleForm.locator('input[name="value.0"]').inputValue(), 'facture');
      const folderId = await ruleForm
        .locator('select[name="folder.0"] option', { hasText: 'Factures' })
        .getAttribute('value');
      await ruleForm.locator('select[name="folder.0"]').selectOption(folderId!);
      await ruleForm.locator('select[name="kind.1"]').selectOption('flag');
      await ruleForm.locator('button[type="submit"]').click();
      await rules.locator('[data-role="rule-list"] li').first().waitFor();
      await ruleForm.locator('input[name="name"]').fill('Lettres');
      await ruleForm.locator('input[name="value.0"]').fill('lettre');
      await ruleForm.locator('select[name="kind.0"]').selectOption('markRead');
      await ruleForm.locator('button[type="submit"]').click();
      await rules.locator('[data-role="rule-list"] li').nth(1).waitFor();
      await rules.locator('li[data-rule-id] [data-action="settings.rule.moveUp"]').nth(1).click();
      await page.waitForFunction(
        () =>
          document.querySelector('[data-role="rule-list"] li strong')?.textContent === 'Lettres',
      );
      const listed = (await call('listRules', { accountId: account.id })) as any[];
      assert.deepEqual(
        listed.sort((a, b) => a.order - b.order).map((r) => [r.name, r.order]),
        [
          ['Lettres', 0],
          ['Factures fournisseurs', 1],
        ],
      );
      assert.match(
        (await rules.locator('[data-role="rule-summary"]').nth(1).textContent()) ?? '',
        /^Si l’objet contient « facture » alors déplacer vers Factures, marquer pour suivi$/,
      );
      await rules.screenshot({ path: join(SHOTS, 'settings-rules-fr.png') });

      // Published to the server: the flag has no Sieve form here, so the report lists what it skipped.
      await rules.locator('[data-action="settings.rules.pane"][data-pane="server"]').click();
      await rules.locator('[data-action="settings.rules.server.apply"]').click();
      await rules.locator('[data-role="server-report"]').waitFor();
      const report = await rules.locator('.settings-pane').textContent();
      const scripts = await dovecot.doveadm(['sieve', 'list', '-u', 'martin']);
      assert.match(scripts, /ACTIVE/);
      await deliver(
        dovecot.lmtpPort!,
        'From: Compta <compta@fournisseur.example>\nTo: martin@voldrane.test\nSubject: Votre facture de mars\n\nCi-joint.\n',
      );
      const filed = await dovecot.doveadm([
        'fetch',
        '-u',
        'martin',
        'hdr.subject',
        'mailbox',
        'Factures',
      ]);
      assert.match(filed, /facture de mars/, report ?? '');

      // Quick steps: a move without its folder is refused, and the form keeps what was typed.
      await rules.locator('[data-action="settings.rules.pane"][data-pane="quickSteps"]').click();
      const quick = rules.locator('form[data-form="settings.quickStep.add"]');
      await quick.locator('input[name="name"]').fill('À relire');
      await quick.locator('select[name="qkind.0"]').selectOption('newMessage');
      await quick.locator('input[name="qsubject.0"]').fill('Compte rendu');
      await quick.locator('select[name="qkind.1"]').selectOption('move');
      await quick.locator('button[type="submit"]').click();
      await rules.locator('[data-role="quick-rejected"]').waitFor();
      assert.equal(await quick.locator('input[name="name"]').inputValue(), 'À relire');
      assert.equal(await quick.locator('select[name="qkind.0"]').inputValue(), 'newMessage');
      assert.equal(await quick.locator('input[name="qsubject.0"]').inputValue(), 'Compte rendu');
      assert.equal(await quick.locator('select[name="qkind.1"]').inputValue(), 'move');
      await quick.locator('input[name="qsubject.0"]').waitFor({ state: 'visible' });
      assert.deepEqual((await settings()).sorting?.quickSteps ?? [], []);
      await rules.screenshot({ path: join(SHOTS, 'settings-quick-refused-fr.png') });
      // Mark read, mark unread, flag is kept as mark unread, flag.
      await quick.locator('select[name="qkind.0"]').selectOption('markRead');
      await quick.locator('select[name="qkind.1"]').selectOption('markUnread');
      await quick.locator('select[name="qkind.2"]').selectOption('flag');
      await quick.locator('button[type="submit"]').click();
      await rules.locator('[data-role="quick-step-list"] li').waitFor();
      const steps = (await settings()).sorting.quickSteps;
      assert.deepEqual(steps[0].actions, [{ kind: 'markUnread' }, { kind: 'flag' }]);
      assert.equal(steps[0].accountId, account.id);

      // The maker account: signed in; the agent answers the inventory (not switched on here)
      // and offers linking a new device.
      const maker = section(page, 'calwend');
      await maker.locator('[data-action="settings.inventory.enable"]').waitFor();
      await maker.locator('[data-role="pairing-request"]').waitFor();
      assert.equal(await maker.locator('form[data-form="settings.inventory.pair"]').count(), 1);
      assert.equal(
        await maker.locator('[data-role="maker-identity"] strong').textContent(),
        'Dr Morvan',
      );
      await maker.locator('[data-action="settings.calwend.signOut"]').waitFor();
      await maker.screenshot({ path: join(SHOTS, 'settings-calwend-fr.png') });
      // Add-ons: one opened with its permissions; the validation module switched on in the settings.
      const addons = section(page, 'addons');
      await addons.locator('[data-action="settings.addon.select"]').first().click();
      await addons.locator('[data-role="addon-detail"]').waitFor();
      await addons.locator('[data-action="settings.module.toggle"]').click();
      await savedNotice.next('addons');
      assert.equal((await settings()).health.crValidation, true);
      await addons.screenshot({ path: join(SHOTS, 'settings-addons-fr.png') });
      await section(page, 'producer').screenshot({ path: join(SHOTS, 'settings-producer-fr.png') });

      // The add-mailbox dialog: the health mailbox, EWS and the hosted mailboxes; the EWS
      // wizard tested against a server that is not there, then closed: its secret goes.
      const accounts = section(page, 'accounts');
      await page.click('[data-action="settings.section"][data-section="accounts"]');
      await accounts.locator('[data-action="settings.account.setup.open"]').click();
      await accounts.locator('[data-action="settings.account.add-mssante"]').waitFor();
      await accounts.locator('[data-provider="GRESSOLIN"]').waitFor();
      await accounts.screenshot({ path: join(SHOTS, 'settings-add-kinds-fr.png') });
      await accounts.locator('[data-action="settings.account.add-mssante"]').click();
      await accounts.locator('form[data-form="add-mssante-account"]').waitFor();
      await accounts.screenshot({ path: join(SHOTS, 'settings-add-mssante-fr.png') });
      await accounts.locator('[data-action="settings.account.add.cancel"]').click();
      await accounts.locator('[data-action="settings.account.setup.open"]').click();
      await accounts.locator('[data-action="settings.account.add-ews"]').click();
      const ews = accounts.locator('form[data-form="add-ews-account"]');
      await ews.locator('input[name="displayName"]').fill('CHU');
      await ews.locator('input[name="email"]').fill('martin@chu.test');
      await ews.locator('input[name="ewsUrl"]').fill('https://127.0.0.1:9/EWS/Exchange.asmx');
      await ews.locator('input[name="password"]').fill('mot-de-passe-ews');
      await ews.locator('button[value="test"]').click();
      await ews.locator('[data-role="test-message"][data-tone="error"]').waitFor();
      await accounts.screenshot({ path: join(SHOTS, 'settings-add-ews-fr.png') });
      await ews.locator('[data-action="settings.account.add.cancel"]').click();
      await ews.waitFor({ state: 'detached' });
      assert.equal(created.length, 1);
      await page.waitForFunction(() => true);
      for (let tries = 0; deleted.length < 1 && tries < 50; tries++)
        await new Promise((r) => setTimeout(r, 100));
      assert.deepEqual(deleted, created, 'the closed wizard deletes the password it stored');

      // English: the same pages.
      const language = section(page, 'language');
      await language.locator('select[name="locale"]').selectOption('en');
      await language.locator('button[type="submit"]').click();
      await page.waitForFunction(() => document.documentElement.lang === 'en');
      await security.screenshot({ path: join(SHOTS, 'settings-security-en.png') });
      await sorting.screenshot({ path: join(SHOTS, 'settings-sorting-en.png') });
      await rules.locator('[data-action="settings.rules.pane"][data-pane="rules"]').click();
      await rules.screenshot({ path: join(SHOTS, 'settings-rules-en.png') });
      await rules.locator('[data-action="settings.rules.pane"][data-pane="quickSteps"]').click();
      await quick.locator('select[name="qkind.0"]').selectOption('move');
      await quick.locator('button[type="submit"]').click();
      await rules.locator('[data-role="quick-rejected"]').waitFor();
      assert.equal(await quick.locator('select[name="qkind.0"]').inputValue(), 'move');
      await rules.screenshot({ path: join(SHOTS, 'settings-quick-refused-en.png') });
      await maker.screenshot({ path: join(SHOTS, 'settings-calwend-en.png') });
      await addons.screenshot({ path: join(SHOTS, 'settings-addons-en.png') });
      assert.equal(
        await maker.locator('[data-action="settings.inventory.enable"]').textContent(),
        'Turn on mailbox synchronisation',
      );
      // Parts not offered are known without asking: the agent is never called in vain.
      assert.doesNotMatch(agent.stderr(), /UnknownAgentMethodError|Méthode d'agent inconnue/);
      assert.deepEqual(
        problems.filter((p) => !/ERR_|Failed to load/.test(p)),
        [],
      );
    } finally {
      await page.close();
      await stopAgent({ agent, data });
      await dovecot.stop();
      await smtp.stop();
      ca.remove();
    }
  },
);
