import { test } from 'node:test';
import assert from 'node:assert/strict';
import { memoryStores } from '../stores/index.ts';
import type { AgentContext, Handler } from '../catalogue/context.ts';
import { icloudMethods, isICloudMailHost } from './icloud.ts';

test('iCloud mail hosts are recognised trimmed, in any case, with a final dot', () => {
  const cases: [string, boolean][] = [
    ['imap.mail.me.com', true],
    [' IMAP.Mail.Me.Com. ', true],
    ['p42-imap.mail.me.com', false],
    ['eu.imap.mail.me.com', true],
    ['imap.mail.me.com.evil.example', false],
    ['mail.me.com', false],
  ];
  for (const [host, expected] of cases) assert.equal(isICloudMailHost(host), expected, host);
});

test('the iCloud password becomes one CalDAV/CardDAV secret; other accounts are refused', () => {
  const stores = memoryStores();
  const handlers = new Map<string, Handler>();
  icloudMethods({ stores } as AgentContext, (name, h) => handlers.set(name, h));
  const call = handlers.get('icloudDavCredentials')!;
  const passwordSecretRef = stores.secrets.set('abcd-efgh-ijkl-mnop');
  const account = {
    id: 'ic',
    type: 'imap',
    email: 'jeanne@icloud.com',
    endpoints: { imapHost: 'imap.mail.me.com' },
    auth: { kind: 'password', username: '  ', passwordSecretRef },
  };
  stores.accounts.saveAccountRecord({
    account,
    identity: {},
    includeInUnifiedInbox: true,
    specialFolderOverrides: {},
    order: 0,
  });
  const answer = call({ accountId: 'ic' }) as { credentialsSecretRef: string; servers: object };
  assert.deepEqual(JSON.parse(stores.secrets.get(answer.credentialsSecretRef)), {
    username: 'jeanne@icloud.com',
    password: 'abcd-efgh-ijkl-mnop',
  });
  assert.deepEqual(answer.servers, {
    contacts: 'https://contacts.icloud.com',
    calendar: 'https://caldav.icloud.com',
  });
  stores.accounts.saveAccountRecord({
    account: { ...account, id: 'g', endpoints: { imapHost: 'imap.gmail.com' } },
    identity: {},
    includeInUnifiedInbox: true,
    specialFolderOverrides: {},
    order: 1,
  });
  for (const accountId of ['g', 'inconnu']) {
    assert.throws(() => call({ accountId }), { name: 'NotAnICloudMailboxError' });
  }
});
