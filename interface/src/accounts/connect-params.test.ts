import assert from 'node:assert/strict';
import { test } from 'node:test';
import { addAccountParams } from './connect-params.ts';

test('connection parameters by kind of account', () => {
  const base = {
    id: 'account_1',
    email: 'dr@exemple.fr',
    endpoints: { imapHost: 'imap', imapPort: 993, smtpHost: 'smtp', smtpPort: 465 },
    tls: { mode: 'implicit-tls', minVersion: 'TLS1.2', rejectUnauthorized: true },
  };
  const cases: [object, object][] = [
    [
      { ...base, type: 'mssante', auth: { kind: 'pro-sante-connect', tokenSecretRef: 't' } },
      {
        tokenSecretRef: 't',
        username: 'dr@exemple.fr',
        tls: { ...base.tls, trustAnchors: 'igc-sante' },
      },
    ],
    [
      { ...base, type: 'imap', auth: { kind: 'oauth2', username: 'me@x.fr', tokenSecretRef: 't' } },
      { username: 'me@x.fr', tokenSecretRef: 't' },
    ],
    [
      {
        ...base,
        type: 'imap',
        protocol: 'pop3',
        pop3DeleteAfterFetch: true,
        auth: { kind: 'password', passwordSecretRef: 'p' },
      },
      {
        passwordSecretRef: 'p',
        username: 'dr@exemple.fr',
        protocol: 'pop3',
        pop3DeleteAfterFetch: true,
      },
    ],
    [
      {
        ...base,
        type: 'imap',
        protocol: 'ews',
        ewsUrl: 'https://e/EWS',
        sharedMailbox: true,
        auth: { kind: 'password', username: 'dom\\u', passwordSecretRef: 'p' },
      },
      {
        username: 'dom\\u',
        passwordSecretRef: 'p',
        protocol: 'ews',
        ewsUrl: 'https://e/EWS',
        ewsSharedMailbox: 'dr@exemple.fr',
      },
    ],
  ];
  for (const [account, expected] of cases) {
    const params = addAccountParams(account as Record<string, unknown>);
    assert.equal(params.accountId, 'account_1');
    assert.equal(params.fromAddress, 'dr@exemple.fr');
    for (const [key, value] of Object.entries(expected)) assert.deepEqual(params[key], value, key);
  }
});
