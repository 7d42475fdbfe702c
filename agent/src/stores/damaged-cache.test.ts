import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import {
  openSync,
  readdirSync,
  readFileSync,
  readSync,
  statSync,
  writeSync,
  closeSync,
} from 'node:fs';
import { join } from 'node:path';
import { makeTestCA, startDovecot, tempDir, writeMaildir } from '@voldrane/testkit';
import { MessageTransport } from '../messages/message-transport.ts';
import { openSyncedAccount } from '../testing.ts';
import { createSqlCipherStoresFactory } from './account-files.ts';
import { outgoingMessage } from '../messages/sending.ts';

/** One byte inverted in the middle of the file, where the cached messages lie. */
function flipByte(path: string): void {
  const fd = openSync(path, 'r+');
  const at = Math.floor(statSync(path).size / 2);
  const byte = Buffer.alloc(1);
  readSync(fd, byte, 0, 1, at);
  byte[0] = byte[0]! ^ 0xff;
  writeSync(fd, byte, 0, 1, at);
  closeSync(fd);
}

test(
  'a damaged offline cache is set aside and rebuilt from the server, its waiting send kept',
  { timeout: 120_000 },
  async () => {
    const ca = makeTestCA();
    const { certFile, keyFile } = ca.issue('imap', ['IP:127.0.0.1']);
    const home = tempDir('voldrane-damage-home-');
    const data = tempDir('voldrane-damage-data-');
    writeMaildir(home.path, 'martin', '', 300, (i) => ({
      source: `From: Dr Lemoine <lemoine@example.org>\r\nSubject: Bilan ${i}\r\nMessage-ID: <b${i}@example.org>\r\n\r\n${'Compte rendu détaillé. '.repeat(20)}\r\n`,
    }));
    const dovecot = await startDovecot({
      certFile,
      keyFile,
      homeRoot: home.path,
      users: [{ user: 'martin', password: 'pw' }],
    });
    const logs: string[] = [];
    const stores = createSqlCipherStoresFactory(data.path, randomBytes(32).toString('hex'), (l) =>
      logs.push(l),
    );
    const open = () =>
      openSyncedAccount({
        accountId: 'abime',
        fromAddress: 'martin@example.org',
        username: 'martin',
        password: 'pw',
        imapsPort: dovecot.imapsPort,
        anchor: ca.cert,
        stores,
      });
    try {
      const first = await open();
      const session = first.session('abime');
      assert.equal(new MessageTransport(session).listMessages('INBOX').length, 300);
      await first.setWorkOffline(true);
      const message = outgoingMessage('abime', 'martin@example.org', {
        to: ['dr.lemoine@example.org'],
        subject: 'Réponse au bilan',
        body: 'Merci.',
      });
      session.queue.sendOffline(message, null);
      await first.closeAll();

      const file = join(data.path, 'abime.offline.sqlite');
      flipByte(file);
      const damaged = readFileSync(file);

      const second = await open();
      try {
        const again = second.session('abime');
        assert.equal(new MessageTransport(again).listMessages('INBOX').length, 300);
        assert.deepEqual(
          again.queue.list().map((a) => a.payload.kind === 'send' && a.payload.message.subject),
          ['Réponse au bilan'],
        );
        const aside = readdirSync(data.path).filter((n) => n.startsWith('abime.offline.sqlite.'));
        assert.equal(aside.length, 1);
        assert.match(aside[0]!, /^abime\.offline\.sqlite\.endommage-/);
        assert.deepEqual(readFileSync(join(data.path, aside[0]!)), damaged);
        const said = logs.filter((l) => l.includes('endommagé'));
        assert.equal(said.length, 1);
        assert.match(
          said[0]!,
          /^\[magasin\] cache hors ligne du compte "abime" endommagé \(.+\) : mis de côté sous « abime\.offline\.sqlite\.endommage-.+ », reconstruit depuis le serveur, 1 action\(s\) en attente reprise\(s\)$/,
        );
      } finally {
        await second.closeAll();
      }
    } finally {
      await dovecot.stop();
      home.remove();
      data.remove();
      ca.remove();
    }
  },
);
