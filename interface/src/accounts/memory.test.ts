import { test } from 'node:test';
import assert from 'node:assert/strict';
import { addImapAccount } from './add-flows.ts';
import { runConnectionTest } from './connection-test.ts';
import { formValuesFromImport, memoryAccountAgent } from './memory.ts';
import { createAccountRegistry } from './registry.ts';

test('without an agent: numbered secrets, records in memory, a tester that cannot test', async () => {
  const agent = memoryAccountAgent();
  const registry = createAccountRegistry();
  const prefilled = formValuesFromImport({
    key: 'account2',
    name: 'Relève',
    email: 'pop@cabinet.test',
    type: 'pop3',
    imapHost: 'pop.cabinet.test',
    smtpHost: 'smtp.cabinet.test',
    pop3: true,
    mode: 'starttls',
    imapPort: 110,
    smtpPort: 587,
  })!;
  const outcome = await addImapAccount(
    { ...(prefilled as Required<typeof prefilled>), password: 'x', pop3LeaveOnServer: false },
    { registry, agent },
  );
  assert.equal(outcome.ok, true);
  const account = registry.listAccounts()[0]!.account;
  assert.equal(account.type === 'imap' && account.protocol, 'pop3');
  assert.equal(account.type === 'imap' && account.pop3DeleteAfterFetch, true);
  assert.deepEqual(account.auth, { kind: 'password', passwordSecretRef: 'secret-1' });
  assert.equal(agent.getSecret('secret-1'), 'x');
  assert.throws(() => agent.getSecret('secret-9'), { message: 'Secret introuvable : "secret-9".' });
  assert.equal(agent.records.size, 1);

  const tested = await runConnectionTest(
    {
      kind: 'imap',
      ...prefilled,
      imapHost: 'pop.cabinet.test',
      smtpHost: 'smtp.cabinet.test',
      email: 'pop@cabinet.test',
      password: 'x',
    },
    { ...agent, testConnection: agent.testConnection },
  );
  assert.equal(tested.messageKey, 'imap.error.unknown');
  assert.equal(
    formValuesFromImport({
      key: 'k',
      name: 'n',
      email: 'e',
      type: 'nntp',
      limit: 'unsupported-type',
    }),
    null,
  );
});
