import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { ImapAccount } from '../accounts/records.ts';
import { createAccountPersistence } from './accounts.ts';

const account = (id: string): ImapAccount => ({
  type: 'imap',
  id,
  displayName: id,
  email: `${id}@cabinet.test`,
  endpoints: {
    imapHost: 'imap.cabinet.test',
    imapPort: 993,
    smtpHost: 'smtp.cabinet.test',
    smtpPort: 465,
  },
  tls: { mode: 'implicit-tls', minVersion: 'TLS1.2', rejectUnauthorized: true },
  auth: { kind: 'password', passwordSecretRef: `ref-${id}` },
});

test('registry changes save the stored records, keeping each account’s rules', async () => {
  const stored = new Map<string, Record<string, unknown>>([
    [
      'b',
      {
        account: account('b'),
        identity: { color: '#3d9a57' },
        includeInUnifiedInbox: true,
        specialFolderOverrides: {},
        order: 1,
        rules: [{ id: 'rule_1' }],
      },
    ],
    [
      'a',
      {
        account: account('a'),
        identity: { color: '#3b6fd6' },
        includeInUnifiedInbox: true,
        specialFolderOverrides: {},
        order: 0,
      },
    ],
  ]);
  const opened: unknown[] = [];
  const closed: string[] = [];
  const persistence = createAccountPersistence(
    {
      list: async () => [...stored.values()],
      save: async (r) =>
        void stored.set(
          (r as { account: { id: string } }).account.id,
          structuredClone(r) as Record<string, unknown>,
        ),
      remove: async (id) => void stored.delete(id),
    },
    {
      addAccount: async (p) => (opened.push(p), { online: true }),
      removeAccount: async (id) => void closed.push(id),
    },
  );
  const registry = await persistence.loadAccounts();
  assert.deepEqual(
    registry.listAccounts().map((e) => e.account.id),
    ['a', 'b'],
  );

  await persistence.reorderAccounts(['b', 'a']);
  assert.equal(stored.get('b')!.order, 0);
  assert.deepEqual(stored.get('b')!.rules, [{ id: 'rule_1' }]);
  await persistence.updateAccountIdentity('b', { fromName: 'Dr B' });
  assert.deepEqual(stored.get('b')!.identity, { color: '#3d9a57', fromName: 'Dr B' });

  await persistence.addAccount(account('c'));
  assert.equal(stored.get('c')!.order, 2);
  assert.deepEqual(
    (opened[0] as { accountId: string; username: string }).username,
    'c@cabinet.test',
  );

  // Another device removed "a" and added "d".
  stored.delete('a');
  stored.set('d', {
    account: account('d'),
    identity: { color: '#8b57c7' },
    includeInUnifiedInbox: false,
    specialFolderOverrides: {},
    order: 3,
  });
  assert.deepEqual(await persistence.reloadAccounts(), { added: ['d'], removed: ['a'] });

  await persistence.removeAccount('c');
  assert.deepEqual(closed, ['c']);
  assert.equal(stored.has('c'), false);
});
