import assert from 'node:assert/strict';
import { test } from 'node:test';
import { graphAccountSettings, type GraphAccount } from './graph-connector.ts';

test('an "exchange" account opens with OAuth only; a shared mailbox is an address other than the user', () => {
  const oauth = { username: 'dr.martin@chu.example', tokenSecretRef: 'ref-1' };
  const account = (extra: Partial<GraphAccount>): GraphAccount => ({
    accountId: 'eo',
    protocol: 'exchange',
    auth: oauth,
    ...extra,
  });
  assert.deepEqual(graphAccountSettings(account({})), { tokenSecretRef: 'ref-1' });
  assert.deepEqual(
    graphAccountSettings(account({ graphSharedMailbox: ' Secretariat@CHU.example ' })),
    {
      tokenSecretRef: 'ref-1',
      sharedMailbox: 'Secretariat@CHU.example',
    },
  );
  const refused: [Partial<GraphAccount>, string][] = [
    [
      { auth: { username: 'dr.martin@chu.example', passwordSecretRef: 'p' } },
      'Compte Exchange "eo" : Microsoft Graph exige une connexion OAuth — un mot de passe ne peut pas y être présenté.',
    ],
    [
      { auth: { passwordSecretRef: 'p' }, graphSharedMailbox: 'secretariat@chu.example' },
      'Compte Exchange "eo" : une boîte partagée par Microsoft Graph exige un compte Exchange Online connecté par OAuth.',
    ],
    [
      { graphSharedMailbox: 'Secrétariat <secretariat@chu.example>' },
      'Compte Exchange "eo" : adresse de la boîte partagée illisible.',
    ],
    [
      { graphSharedMailbox: 'secretariat@localhost' },
      'Compte Exchange "eo" : adresse de la boîte partagée illisible.',
    ],
    [
      { graphSharedMailbox: 'DR.MARTIN@chu.example' },
      "Compte Exchange \"eo\" : une boîte partagée s'ouvre avec le compte PERSONNEL de l'utilisateur, pas avec l'adresse de la boîte.",
    ],
    [
      { auth: { tokenSecretRef: 'ref-1' }, graphSharedMailbox: 'secretariat@chu.example' },
      "Compte Exchange \"eo\" : une boîte partagée s'ouvre avec le compte PERSONNEL de l'utilisateur, pas avec l'adresse de la boîte.",
    ],
  ];
  for (const [extra, message] of refused)
    assert.throws(() => graphAccountSettings(account(extra)), {
      name: 'GraphAccountConfigError',
      message,
    });
});
