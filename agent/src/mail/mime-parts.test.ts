import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startTestMailServers } from '@voldrane/testkit';
import { MessageTransport, openMessage } from '../messages/message-transport.ts';
import { openSyncedAccount } from '../testing.ts';
import { MAX_PARTS } from './mime.ts';

/** A message of `count` tiny attachments after its text, as a mass mailer might send it. */
function manyParts(count: number): string {
  const part = '--b\r\nContent-Type: application/octet-stream\r\n\r\nx\r\n';
  return (
    'Content-Type: multipart/mixed; boundary=b\r\n\r\n' +
    '--b\r\nContent-Type: text/plain\r\n\r\nBonjour\r\n' +
    part.repeat(count) +
    '--b--\r\n'
  );
}

test('a 5 MB message of 100,000 parts received and opened: the page gets the first parts and the count of the rest', async () => {
  const source =
    'From: a@example.test\r\nTo: martin@example.org\r\nSubject: Envoi groupé\r\n' +
    'Message-ID: <parts@example.test>\r\nDate: Mon, 05 Jan 2026 10:00:00 +0000\r\n' +
    'MIME-Version: 1.0\r\n' +
    manyParts(100_000);
  const servers = await startTestMailServers({
    prefix: 'voldrane-parts-home-',
    users: [{ user: 'martin', password: 'pw' }],
    sources: [source],
  });
  const manager = await openSyncedAccount({
    accountId: 'parties',
    fromAddress: 'martin@example.org',
    username: 'martin',
    password: 'pw',
    imapsPort: servers.dovecot.imapsPort,
    anchor: servers.ca.cert,
  });
  try {
    const transport = new MessageTransport(manager.session('parties'));
    const row = transport.listMessages('INBOX')[0]!;
    const opened = await openMessage(transport, row.id as string);
    assert.equal(opened.text, 'Bonjour');
    assert.equal((opened.attachments as unknown[]).length, MAX_PARTS - 1);
    assert.equal(opened.partsNotRead, 100_000 - (MAX_PARTS - 1));
  } finally {
    await manager.closeAll();
    await servers.stop();
  }
});
