import { test } from 'node:test';
import assert from 'node:assert/strict';
import { methodGroups } from '../testing.ts';
import { accountsMethods } from './accounts.ts';

test('the iCloud password becomes one CalDAV/CardDAV secret; other accounts are refused', async () => {
  const { stores, call } = methodGroups([accountsMethods]);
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
  const answer = (await call('icloudDavCredentials', { accountId: 'ic' })) as {
    credentialsSecretRef: string;
    servers: object;
  };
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
    await assert.rejects(call('icloudDavCredentials', { accountId }), {
      name: 'NotAnICloudMailboxError',
    });
  }
});
