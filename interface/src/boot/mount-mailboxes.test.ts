import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readAccounts } from './mount-mailboxes.ts';

test('the list knows which stored accounts are Exchange and which are health-messaging mailboxes', () => {
  const accounts = readAccounts([
    { account: { id: 'a1', type: 'imap', email: 'cabinet@morvan.example' } },
    { account: { id: 'a2', type: 'mssante', email: 'dr.roy@medecin.mssante.fr' } },
    { account: { id: 'a3', type: 'imap', protocol: 'ews', email: 'roy@hopital.example' } },
  ]);
  assert.deepEqual(
    accounts.map((a) => [a.id, a.list.exchange === true, a.list.mssante === true]),
    [
      ['a1', false, false],
      ['a2', false, true],
      ['a3', true, false],
    ],
  );
});
