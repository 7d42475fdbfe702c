// The mailbox and signature pages over an account registry kept in memory:
// order changes saved only when they change, the identity's checks, removal
// with its secret, a password refused by the server replaced, and shared
// signatures written into the chosen accounts.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { memoryAccountAgent } from '../accounts/memory.ts';
import type { ImapAccount } from '../accounts/records.ts';
import { identityFromForm } from './account-identity.ts';
import { ACCOUNT_PAGES, orderAfterDrop, orderAfterMove } from './account-pages.ts';
import type { StoredAccountRecord } from '../accounts/registry.ts';
import type { AccountServices, AccountState } from './account-services.ts';
import type { UnlockPorts } from './awaiting-credentials.ts';
import { createAccountPersistence } from './accounts.ts';
import { createSettingsService, memorySettingsStore } from './service.ts';
import { createSettingsController, fieldsOf } from './settings-page.ts';
import { signatureName } from './signatures-page.ts';

const account = (id: string, email: string, ref: string): ImapAccount => ({
  type: 'imap',
  id,
  displayName: id,
  email,
  endpoints: { imapHost: 'imap.test', imapPort: 993, smtpHost: 'smtp.test', smtpPort: 465 },
  tls: { mode: 'implicit-tls', minVersion: 'TLS1.2', rejectUnauthorized: true },
  auth: { kind: 'password', passwordSecretRef: ref },
});

async function harness(
  more: (agent: ReturnType<typeof memoryAccountAgent>) => Partial<AccountServices> = () => ({}),
) {
  const agent = memoryAccountAgent();
  let saves = 0;
  const accounts = createAccountPersistence(
    {
      list: async () => [...agent.records.values()],
      save: async (record) => {
        saves += 1;
        return agent.saveAccountRecord(record);
      },
      remove: (id) => agent.removeAccountRecord(id),
    },
    { addAccount: async () => ({}), removeAccount: async () => undefined },
  );
  for (const [id, email] of [
    ['cabinet', 'dr.martin@cabinet.test'],
    ['hopital', 'martin@chu.test'],
  ] as const) {
    const ref = await agent.setSecret('mot de passe');
    await accounts.addAccount(account(id, email, ref));
  }
  const service = createSettingsService({ settingsStore: memorySettingsStore() });
  const controller = createSettingsController<AccountServices>({
    service,
    services: { accounts, secrets: agent, ...more(agent) },
    pages: ACCOUNT_PAGES,
    t: (k) => k,
    locale: () => 'fr',
    setTimer: () => undefined,
  });
  await controller.load();
  return { agent, accounts, controller, saves: () => saves };
}

test('an order is saved only when it changes', async () => {
  assert.equal(orderAfterDrop(['a', 'b', 'c'], 'b', 'b'), null);
  assert.deepEqual(orderAfterDrop(['a', 'b', 'c'], 'c', 'a'), ['c', 'a', 'b']);
  assert.deepEqual(orderAfterDrop(['a', 'b', 'c'], 'a', 'c'), ['b', 'c', 'a']);
  assert.equal(orderAfterMove(['a', 'b'], 'a', -1), null);
  assert.deepEqual(orderAfterMove(['a', 'b'], 'a', 1), ['b', 'a']);

  const { controller, accounts, saves } = await harness();
  const before = saves();
  const data = (values: Record<string, string>) => (name: string) => values[name] ?? null;
  await controller.act(
    'settings.account.dropOn',
    data({ 'data-dragged': 'cabinet', 'data-account-id': 'cabinet' }),
  );
  await controller.act('settings.account.moveUp', data({ 'data-account-id': 'cabinet' }));
  assert.equal(saves(), before);
  await controller.act('settings.account.moveDown', data({ 'data-account-id': 'cabinet' }));
  assert.deepEqual(
    accounts.listAccounts().map((e) => e.account.id),
    ['hopital', 'cabinet'],
  );
  assert.equal(controller.getModel().saved, 'accounts');
});

test('the identity form: reply-to equal to the own address is none, any invalid entry saves nothing', () => {
  const own = { email: 'Dr.Martin@cabinet.test' };
  const ok = identityFromForm(
    fieldsOf({
      color: 'nonsense',
      fromName: ' Dr Martin ',
      replyTo: 'dr.martin@CABINET.test',
      aliases: 'secretariat@cabinet.test\n',
      autoBcc: 'archives@cabinet.test',
    }),
    own,
  );
  assert.ok(ok.ok);
  assert.equal(ok.identity.color, '#2563eb');
  assert.equal(ok.identity.fromName, 'Dr Martin');
  assert.equal(ok.identity.replyTo, undefined);
  assert.deepEqual(ok.identity.aliases, [{ address: 'secretariat@cabinet.test' }]);
  assert.deepEqual(ok.identity.autoBcc, ['archives@cabinet.test']);
  const bad = identityFromForm(
    fieldsOf({ aliases: 'bon@cabinet.test\npas-une-adresse', replyTo: 'x@' }),
    own,
  );
  assert.deepEqual(bad, {
    ok: false,
    invalid: ['aliases', 'replyTo'],
    invalidAliases: ['pas-une-adresse'],
  });
});

test('removing a mailbox takes a second click and deletes its password secret', async () => {
  const { controller, agent, accounts } = await harness();
  const ref = (accounts.listAccounts()[0]!.account.auth as { passwordSecretRef: string })
    .passwordSecretRef;
  const click = () =>
    controller.act('settings.account.remove', (name) =>
      name === 'data-account-id' ? 'cabinet' : null,
    );
  await click();
  assert.equal(accounts.listAccounts().length, 2);
  await click();
  assert.deepEqual(
    accounts.listAccounts().map((e) => e.account.id),
    ['hopital'],
  );
  assert.equal(agent.secrets.has(ref), false);
  assert.equal(agent.records.has('cabinet'), false);
});

test('a password the server refuses is said first and replaced from the account’s detail', async () => {
  const states: Record<string, AccountState> = {};
  const opened: string[] = [];
  const { controller, agent, accounts } = await harness((agent) => ({
    accountStates: () => states,
    unlock: {
      setSecret: (value) => agent.setSecret(value),
      deleteSecret: (ref) => agent.deleteSecret(ref),
      // The server takes only the new password.
      testConnection: async (params) =>
        agent.secrets.get(String(params.passwordSecretRef)) === 'nouveau'
          ? { imap: { ok: true }, smtp: { ok: true } }
          : { imap: { ok: false, errorKind: 'auth-failed' } },
      testEws: async () => ({ ok: false }),
      readRecord: async (id) => (agent.records.get(id) as StoredAccountRecord) ?? null,
      saveRecord: (record) => agent.saveAccountRecord(record),
      open: async (account) => void opened.push(account.id),
    } satisfies UnlockPorts,
  }));
  const page = ACCOUNT_PAGES[0]!;
  const detail = () => page.render(controller.view());
  const facts = () => [...detail().matchAll(/data-fact="([^"]+)"/g)].map((m) => m[1]);
  const refOf = () =>
    (accounts.listAccounts()[0]!.account.auth as { passwordSecretRef: string }).passwordSecretRef;
  const refused = refOf();

  states.cabinet = { online: false };
  assert.deepEqual(facts(), ['offline']);
  assert.doesNotMatch(detail(), /data-form="settings.account.password"/);
  // Refused while the connection it had still reads: the refusal is what is said.
  states.cabinet = { online: true, refused: 'auth-failed' };
  assert.deepEqual(facts(), ['password-refused', 'online']);
  states.cabinet = { online: false, refused: 'auth-failed' };
  assert.deepEqual(facts(), ['password-refused']);
  assert.match(detail(), /data-form="settings.account.password"/);

  const type = (password: string) =>
    controller.submit('settings.account.password', fieldsOf({ accountId: 'cabinet', password }));
  await type('encore-l-ancien');
  assert.match(detail(), /data-role="account-password-result"[^>]*>imap.error.authFailed</);
  assert.equal(refOf(), refused);
  await type('nouveau');
  assert.match(
    detail(),
    /data-role="account-password-result"[^>]*>settings.accounts.password.done</,
  );
  assert.deepEqual(opened, ['cabinet']);
  assert.equal(agent.secrets.get(refOf()), 'nouveau');
  assert.equal(agent.secrets.has(refused), false);
});

test('a shared signature goes into the chosen accounts and leaves the others', async () => {
  const { controller, accounts } = await harness();
  const save = (ids: string[]) =>
    controller.submit(
      'settings.signature.save',
      fieldsOf({
        id: 'shared-1',
        name: '',
        html: '<p>Dr Martin<br>Cardiologue</p><script>x()</script>',
        accounts: ids,
      }),
    );
  await save(['cabinet', 'hopital']);
  const signatures = (id: string) =>
    accounts.listAccounts().find((e) => e.account.id === id)!.identity.signatures ?? [];
  assert.equal(signatures('hopital')[0]!.name, 'Dr Martin');
  assert.doesNotMatch(signatures('hopital')[0]!.html!, /script/);
  assert.equal(signatures('cabinet')[0]!.text, 'Dr Martin\nCardiologue');
  await save(['cabinet']);
  assert.deepEqual(signatures('hopital'), []);
  assert.equal(signatures('cabinet').length, 1);
  assert.equal(
    signatureName('', '\n  Une très longue première ligne de signature qui dépasse\nsuite'),
    'Une très longue première ligne de signat',
  );
});
