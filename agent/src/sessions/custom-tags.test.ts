import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ImapFlow } from 'imapflow';
import { startTestMailServers } from '@voldrane/testkit';
import type { CustomTag } from '@voldrane/contract/tag-keywords';
import { MessageTransport } from '../messages/message-transport.ts';
import { openSyncedAccount } from '../testing.ts';

test('only the settings’ custom tags and the standard labels show as tags, as the settings change', async () => {
  const servers = await startTestMailServers({
    prefix: 'voldrane-tags-home-',
    users: [{ user: 'martin', password: 'pw' }],
    sources: [0, 1].map(
      (i) =>
        `From: a@example.org\r\nSubject: Bilan ${i}\r\nMessage-ID: <t${i}@example.org>\r\nDate: Mon, 05 Jan 2026 1${i}:00:00 +0000\r\n\r\nx\r\n`,
    ),
  });
  const { ca, dovecot } = servers;
  // Keywords other programs set: a label, the user's tag, and words that are no tag of this user.
  const other = new ImapFlow({
    host: '127.0.0.1',
    port: dovecot.imapsPort,
    secure: true,
    auth: { user: 'martin', pass: 'pw' },
    tls: { ca: [ca.cert] },
    logger: false,
  });
  await other.connect();
  const lock = await other.getMailboxLock('INBOX');
  await other.messageFlagsAdd('1', ['$label1', 'projet_x', 'archive_auto']);
  await other.messageFlagsAdd('2', ['suivi', 'divers']);
  lock.release();
  await other.logout();

  const tags: CustomTag[] = [{ keyword: 'projet_x', name: 'Projet X', color: 'blue' }];
  const manager = await openSyncedAccount({
    accountId: 'etiquettes',
    fromAddress: 'martin@example.org',
    username: 'martin',
    password: 'pw',
    imapsPort: dovecot.imapsPort,
    anchor: ca.cert,
    customTags: () => tags,
  });
  try {
    const session = manager.session('etiquettes');
    const tagsOf = () =>
      Object.fromEntries(
        new MessageTransport(session)
          .listMessages('INBOX')
          .map((m) => [m.subject as string, m.tags as string[]]),
      );
    assert.deepEqual(tagsOf(), { 'Bilan 0': ['$label1', 'projet_x'], 'Bilan 1': [] });
    // A tag the user adds in the settings counts at the next synchronisation.
    tags.push({ keyword: 'suivi', name: 'Suivi', color: 'green' });
    await session.syncFolder('INBOX');
    assert.deepEqual(tagsOf(), { 'Bilan 0': ['$label1', 'projet_x'], 'Bilan 1': ['suivi'] });
  } finally {
    await manager.closeAll();
    await servers.stop();
  }
});
