// The add-mailbox wizard over records and secrets kept in memory: every
// secret it stores is either the new account's or deleted, whether the
// wizard adds, fails or is closed; the dialog lists the kinds the agent offers.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { memoryAccountAgent } from '../accounts/memory.ts';
import { createAccountRegistry } from '../accounts/registry.ts';
import { ACCOUNT_PAGES } from './account-pages.ts';
import type { AccountServices } from './account-services.ts';
import type { WizardServices } from './account-wizard.ts';
import { createSettingsService, memorySettingsStore } from './service.ts';
import { createSettingsController, fieldsOf } from './settings-page.ts';

function harness(overrides: Partial<WizardServices> = {}, locale = 'fr') {
  const agent = memoryAccountAgent();
  const added: string[] = [];
  const tested: Record<string, unknown>[] = [];
  const wizard: WizardServices = {
    registry: () => createAccountRegistry(),
    agent,
    testConnection: async () => ({ imap: { ok: true }, smtp: { ok: true } }),
    testEws: async (params) => {
      tested.push(params);
      return { ok: true };
    },
    discoverMail: async () => null,
    discoverEws: async () => ({
      source: 'ews-autodiscover',
      ewsUrl: 'https://mail.chu.example/EWS/Exchange.asmx',
    }),
    oauthProviders: async () => ['google'],
    oauthSignIn: async () => {
      const ref = await agent.setSecret('jeton');
      return { tokenSecretRef: ref, email: 'dr.martin@gmail.com' };
    },
    readImapAuthMechanisms: async () => ({ ok: true, mechanisms: ['PLAIN'] }),
    onAdded: (id) => added.push(id),
    ...overrides,
  };
  const service = createSettingsService({ settingsStore: memorySettingsStore() });
  const controller = createSettingsController<AccountServices>({
    service,
    services: {
      accounts: {
        listAccounts: () => [],
        loadAccounts: async () => undefined,
        reorderAccounts: async () => undefined,
        removeAccount: async () => undefined,
        updateAccountIdentity: async () => undefined,
        setIncludedInUnifiedInbox: async () => undefined,
        setSpecialFolderOverride: async () => undefined,
        clearSpecialFolderOverride: async () => undefined,
      },
      secrets: agent,
      wizard,
      openAddMailbox: () => undefined,
      pickFile: async () => ({ name: 'cabinet.p12', data: new Uint8Array(70_000) }),
    },
    pages: ACCOUNT_PAGES,
    t: (k) => k,
    locale: () => locale,
    setTimer: () => undefined,
  });
  return { agent, added, tested, controller };
}

const ews = {
  displayName: 'CHU',
  email: 'martin@chu.example',
  ewsUrl: 'https://mail.chu.example/EWS/Exchange.asmx',
  username: '',
  password: 'mot de passe',
};

test('the dialog lists the health mailbox in French, Google as offered, Microsoft disabled, EWS and hosted mailboxes', async () => {
  const { controller } = harness();
  await controller.load();
  await controller.act('settings.account.setup.open', () => null);
  const html = ACCOUNT_PAGES[0]!.render(controller.view());
  assert.match(html, /data-action="settings\.account\.add-mssante"/);
  assert.match(html, /data-action="settings\.account\.add-oauth" data-provider="google"/);
  assert.doesNotMatch(html, /data-provider="microsoft"/);
  assert.match(html, /settings\.accounts\.add\.microsoftUnavailable/);
  assert.match(html, /data-action="settings\.account\.add-ews"/);
  assert.match(html, /data-provider="GRESSOLIN"/);
  const english = harness({}, 'en');
  await english.controller.load();
  await english.controller.act('settings.account.setup.open', () => null);
  assert.doesNotMatch(ACCOUNT_PAGES[0]!.render(english.controller.view()), /add-mssante/);
});

test('EWS: discovery fills the address, a test keeps one secret, closing the wizard deletes it', async () => {
  const { agent, tested, controller } = harness();
  await controller.act('settings.account.add-ews', () => null);
  await controller.submit('add-ews-account', fieldsOf({ ...ews, ewsUrl: '', intent: 'discover' }));
  const wizard = () =>
    controller.getModel().states['account-wizard']!.wizard as Record<string, any>;
  assert.equal(wizard().values.ewsUrl, ews.ewsUrl);
  assert.equal(wizard().discovery, 'ews-autodiscover');
  await controller.submit('add-ews-account', fieldsOf({ ...ews, intent: 'test' }));
  await controller.submit('add-ews-account', fieldsOf({ ...ews, intent: 'test' }));
  assert.equal(wizard().messageKey, 'imap.test.success');
  assert.equal(tested.length, 2);
  assert.equal(agent.secrets.size, 1, 'a new password replaces the one kept');
  assert.ok(!JSON.stringify(controller.getModel().states).includes('mot de passe'));
  await controller.act('settings.account.add.cancel', () => null);
  assert.equal(agent.secrets.size, 0);
  assert.equal(controller.getModel().states['account-wizard']!.wizard, null);
});

test('EWS: added with the password the test kept, which then belongs to the account', async () => {
  const { agent, added, controller } = harness();
  await controller.act('settings.account.add-ews', () => null);
  await controller.submit('add-ews-account', fieldsOf({ ...ews, intent: 'test' }));
  await controller.submit('add-ews-account', fieldsOf({ ...ews, password: '', intent: 'add' }));
  assert.equal(added.length, 1);
  const record = [...agent.records.values()][0] as {
    account: { protocol: string; auth: { passwordSecretRef: string } };
  };
  assert.equal(record.account.protocol, 'ews');
  assert.deepEqual([...agent.secrets.keys()], [record.account.auth.passwordSecretRef]);
});

test('OAuth: a failed sign-in deletes the token secret; a shared mailbox must differ from the signed-in address', async () => {
  const failing = harness({
    registry: () => {
      throw new Error('registre illisible');
    },
  });
  await failing.controller.act('settings.account.add-oauth', (n) =>
    n === 'data-provider' ? 'google' : null,
  );
  await failing.controller.submit('settings.account.oauth.sign-in', fieldsOf({ loginHint: '' }));
  assert.equal(
    (failing.controller.getModel().states['account-wizard']!.wizard as { oauth: string }).oauth,
    'failed',
  );
  assert.equal(failing.agent.secrets.size, 0);

  const { agent, added, controller } = harness({
    oauthSignIn: async () => ({
      tokenSecretRef: await agent.setSecret('jeton'),
      email: 'martin@chu.example',
    }),
  });
  await controller.act('settings.account.add-oauth', (n) =>
    n === 'data-provider' ? 'microsoft' : null,
  );
  await controller.submit(
    'settings.account.oauth.sign-in',
    fieldsOf({ purpose: 'exchange-shared', sharedMailbox: 'MARTIN@chu.example' }),
  );
  assert.equal(agent.secrets.size, 0);
  assert.deepEqual(added, []);
  await controller.submit(
    'settings.account.oauth.sign-in',
    fieldsOf({ purpose: 'exchange-shared', sharedMailbox: 'secretariat@chu.example' }),
  );
  assert.equal(added.length, 1);
  const record = [...agent.records.values()][0] as {
    account: { email: string; sharedMailbox: boolean };
  };
  assert.equal(record.account.email, 'secretariat@chu.example');
  assert.equal(record.account.sharedMailbox, true);
});

test('health mailbox: a certificate over 64 KiB is refused; Pro Santé Connect refused when not offered', async () => {
  const { agent, controller } = harness();
  await controller.act('settings.account.add-mssante', () => null);
  await controller.act('settings.account.mssante.client-certificate.pick', () => null);
  const wizard = () =>
    controller.getModel().states['account-wizard']!.wizard as Record<string, any>;
  assert.equal(wizard().errors.clientCertificate, 'mssante.form.clientCertificate.invalid');
  assert.equal(wizard().certificate, undefined);
  await controller.submit(
    'add-mssante-account',
    fieldsOf({
      authMode: 'pro-sante-connect',
      displayName: 'MSSanté',
      email: 'martin@medecin.mssante.fr',
      imapHost: 'imap.mssante.example',
      imapPort: '993',
      smtpHost: 'smtp.mssante.example',
      smtpPort: '465',
      intent: 'add',
    }),
  );
  assert.equal(wizard().messageKey, 'mssante.form.proSanteConnect.notice');
  assert.equal(agent.secrets.size, 0);
});
