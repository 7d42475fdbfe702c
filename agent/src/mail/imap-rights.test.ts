import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { makeTestCA, startDovecot, type RunningDovecot, type TestCA } from '@voldrane/testkit';
import { MemorySecretStore } from '../stores/secrets.ts';
import { ImapConnection } from './imap-transport.ts';

let ca: TestCA;
let dovecot: RunningDovecot;
const secrets = new MemorySecretStore();

before(async () => {
  ca = makeTestCA();
  const server = ca.issue('imap', ['IP:127.0.0.1']);
  dovecot = await startDovecot({
    certFile: server.certFile,
    keyFile: server.keyFile,
    sharing: true,
    users: [{ user: 'martin', password: 'pw' }],
  });
});

after(async () => {
  await dovecot?.stop();
  ca?.remove();
});

test('rights are read on the mail connection, and its later commands still run', async () => {
  const connection = await ImapConnection.open(
    {
      accountId: 'droits',
      endpoints: { imapHost: '127.0.0.1', imapPort: dovecot.imapsPort },
      tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
      auth: { username: 'martin', passwordSecretRef: secrets.set('pw') },
    },
    { secrets, anchors: { igcSante: [ca.cert] } },
  );
  try {
    assert.equal(connection.capabilities.acl, true);
    const rights = await connection.getMyRights('INBOX');
    assert.match(rights ?? '', /^[a-z0-9]+$/);
    assert.ok(rights!.includes('l') && rights!.includes('r'));
    // Each of these waited forever while a rights answer was left unreleased.
    const later = Promise.all([
      connection.getMyRights('Trash'),
      connection.listMailboxes(),
      connection.getQuota(),
    ]);
    const stalled = new Promise((resolve) => setTimeout(resolve, 10_000, 'bloqué').unref());
    const answer = await Promise.race([later, stalled]);
    assert.notEqual(answer, 'bloqué');
    const [trash, boxes] = answer as [string | null, { path: string }[]];
    assert.equal(trash, rights);
    assert.ok(boxes.some((b) => b.path === 'INBOX'));
  } finally {
    await connection.close();
  }
});
