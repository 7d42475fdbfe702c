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

test('asked again, the iCloud secret is rewritten in place: one copy per account', async () => {
  const { stores, call } = methodGroups([accountsMethods]);
  const save = (id: string, order: number, password: string) =>
    stores.accounts.saveAccountRecord({
      account: {
        id,
        email: `${id}@icloud.com`,
        endpoints: { imapHost: 'imap.mail.me.com' },
        auth: { kind: 'password', passwordSecretRef: stores.secrets.set(password) },
      },
      identity: {},
      includeInUnifiedInbox: true,
      specialFolderOverrides: {},
      order,
    });
  const refOf = async (accountId: string) =>
    ((await call('icloudDavCredentials', { accountId })) as { credentialsSecretRef: string })
      .credentialsSecretRef;
  save('jeanne', 0, 'ancien-mot');
  const first = await refOf('jeanne');
  assert.match(first, /^[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-a[0-9a-f]{3}-[0-9a-f]{12}$/);
  // A new application password: the same reference now holds it.
  save('jeanne', 0, 'nouveau-mot');
  assert.equal(await refOf('jeanne'), first);
  assert.equal(JSON.parse(stores.secrets.get(first)).password, 'nouveau-mot');
  save('paul', 1, 'autre');
  assert.notEqual(await refOf('paul'), first);
  assert.equal(JSON.parse(stores.secrets.get(first)).password, 'nouveau-mot');
});
