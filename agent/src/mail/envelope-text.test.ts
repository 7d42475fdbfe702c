import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readMailboxes } from '@voldrane/contract/address-list';
import { readdirSync, utimesSync } from 'node:fs';
import { join } from 'node:path';
import {
  expectedAuthors,
  MAIL_SHAPES,
  matureMailViews,
  startTestMailServers,
  writeMaildir,
} from '@voldrane/testkit';
import { MessageTransport, openMessage } from '../messages/message-transport.ts';
import { envelopeAddresses } from './envelope-text.ts';
import { openSyncedAccount } from '../testing.ts';

const latin1 = (text: string) => Buffer.from(text, 'latin1');

test('raw 8-bit headers read with the declared charset, else Windows-1252; the source stays as it came', async () => {
  const cases: { source: Buffer; subject: string; from: string }[] = [
    {
      // No charset declared: Windows-1252, as the mailers that write raw bytes mean it.
      source: latin1(
        "From: Dr L\xe9moine <lemoine@example.org>\r\nTo: martin@example.org\r\nSubject: R\xe9sultats d'\xe9chographie \x80\r\nMessage-ID: <m0@example.org>\r\nDate: Mon, 05 Jan 2026 10:00:00 +0000\r\n\r\nCi-joint.\r\n",
      ),
      subject: "Résultats d'échographie €",
      from: 'Dr Lémoine <lemoine@example.org>',
    },
    {
      // ISO-8859-15 declared: 0xA4 is the euro sign there, not "¤".
      source: latin1(
        'From: "Secr\xe9tariat" <accueil@example.org>\r\nSubject: Facture 50 \xa4\r\nMessage-ID: <m1@example.org>\r\nDate: Mon, 05 Jan 2026 11:00:00 +0000\r\nContent-Type: text/plain; charset=iso-8859-15\r\n\r\nMerci.\r\n',
      ),
      subject: 'Facture 50 €',
      from: 'Secrétariat <accueil@example.org>',
    },
    {
      // Valid UTF-8 stays UTF-8 whatever is declared.
      source: Buffer.from(
        'From: =?utf-8?q?Dr_=C3=89mile?= <emile@example.org>\r\nSubject: Compte rendu été\r\nMessage-ID: <m2@example.org>\r\nDate: Mon, 05 Jan 2026 12:00:00 +0000\r\nContent-Type: text/plain; charset=iso-8859-1\r\n\r\nx\r\n',
      ),
      subject: 'Compte rendu été',
      from: 'Dr Émile <emile@example.org>',
    },
    {
      // Addresses without a domain, or empty: shown as written, not as the server's placeholders.
      source: latin1(
        'From: foo\r\nTo: XX\r\nSubject: sans domaine\r\nMessage-ID: <m3@example.org>\r\nDate: Mon, 05 Jan 2026 13:00:00 +0000\r\n\r\nx\r\n',
      ),
      subject: 'sans domaine',
      from: 'foo',
    },
    {
      source: latin1(
        'From: MAILER DAEMON <>\r\nTo: martin@example.org\r\nSubject: Retour\r\nMessage-ID: <m4@example.org>\r\nDate: Mon, 05 Jan 2026 14:00:00 +0000\r\n\r\nx\r\n',
      ),
      subject: 'Retour',
      from: 'MAILER DAEMON',
    },
  ];
  await withInboxAccount(
    cases.map((c) => c.source),
    async (transport) => {
      const listed = transport.listMessages('INBOX');
      for (const [i, c] of cases.entries()) {
        const row = listed.find((m) => m.messageId === `<m${i}@example.org>`)!;
        assert.deepEqual([row.subject, row.from], [c.subject, c.from]);
        const opened = await openMessage(transport, row.id as string);
        assert.equal(opened.subject, c.subject);
        const { dataBase64 } = await transport.getRawMessage(row.id as string);
        assert.deepEqual(Buffer.from(dataBase64, 'base64'), c.source);
      }
    },
  );
});

test('control bytes in From and Subject show as replacement characters and cost no address', async () => {
  const cases: { from: string; subject: string; shownFrom: string; shownSubject: string }[] = [
    {
      from: 'La\0ura Martin <laura@example.test>',
      subject: 'Bon\0jour \x01 x',
      shownFrom: 'La\uFFFDura Martin <laura@example.test>',
      shownSubject: 'Bon\uFFFDjour \uFFFD x',
    },
    {
      from: '"Dr \x07Roy" <roy@example.test>',
      subject: 'R\xc3\xa9sultats\0',
      shownFrom: 'Dr \uFFFDRoy <roy@example.test>',
      shownSubject: 'Résultats\uFFFD',
    },
  ];
  const sources = cases.map((c, i) =>
    latin1(
      `From: ${c.from}\r\nTo: martin@example.org\r\nSubject: ${c.subject}\r\n` +
        `Message-ID: <c${i}@example.test>\r\nDate: Mon, 05 Jan 2026 10:00:00 +0000\r\n\r\nBonjour.\r\n`,
    ),
  );
  await withInboxAccount(sources, async (transport) => {
    const listed = transport.listMessages('INBOX');
    for (const [i, c] of cases.entries()) {
      const row = listed.find((m) => m.messageId === `<c${i}@example.test>`)!;
      assert.deepEqual([row.from, row.subject], [c.shownFrom, c.shownSubject]);
      const opened = await openMessage(transport, row.id as string);
      assert.deepEqual(
        [opened.from, opened.subject, opened.sender],
        [c.shownFrom, c.shownSubject, null],
      );
    }
  });
});

test('list rows of the shapes found in the wild show the authors, subject and date the mature reader reads', async () => {
  const mature = matureMailViews(MAIL_SHAPES.map((shape) => shape.raw));
  // The server dates each message's arrival: a message without a readable date shows it.
  const arrival = new Date('2024-03-04T05:06:07Z');
  const sources = MAIL_SHAPES.map((shape) => Buffer.from(shape.raw));
  await withInboxAccount(
    sources,
    async (transport) => {
      const listed = transport.listMessages('INBOX');
      for (const [i, shape] of MAIL_SHAPES.entries()) {
        const row = listed.find((m) => m.uid === i + 1)!;
        const theirs = mature[i]!;
        assert.deepEqual(
          readMailboxes(row.from as string),
          expectedAuthors(shape, theirs),
          shape.name,
        );
        assert.equal(row.subject, theirs.subject ?? '', shape.name);
        assert.equal(row.date, theirs.date ?? arrival.toISOString(), shape.name);
      }
    },
    { arrival },
  );
});

test('without the header lines, an envelope address the server made up stands for no address', () => {
  const list = [
    { name: 'Joe', address: 'joe@SYNTAX_ERROR' },
    { name: 'Big Bug bb', address: 'MISSING_MAILBOX@MISSING_DOMAIN' },
    { name: 'Ann', address: 'ann@.SYNTAX-ERROR.' },
    { name: '', address: 'x@.MISSING-HOST-NAME.' },
    { name: 'Zoe', address: 'INVALID_ADDRESS@example.org' },
    { name: 'Tom', address: 'TOM_SMITH@EXAMPLE.ORG' },
  ];
  assert.deepEqual(envelopeAddresses(list, undefined), [
    'Joe',
    'Big Bug bb',
    'Ann',
    'Zoe',
    'Tom <TOM_SMITH@EXAMPLE.ORG>',
  ]);
  // With them, the header is read as it is written.
  assert.deepEqual(envelopeAddresses(list, 'Joe <joe@>, Big Bug bb@bug.example'), [
    'Joe <joe@>',
    'Big Bug <bb@bug.example>',
  ]);
});

/**
 * Runs `use` on an account synchronised from a Dovecot whose inbox holds
 * `sources` in order (UID 1 first), then stops and removes it all. With
 * `arrival`, the server dates every message's arrival then.
 */
async function withInboxAccount(
  sources: readonly (string | Buffer)[],
  use: (transport: MessageTransport) => Promise<void>,
  options: { arrival?: Date } = {},
): Promise<void> {
  const { arrival } = options;
  const servers = await startTestMailServers({
    prefix: 'voldrane-inbox-home-',
    users: [{ user: 'martin', password: 'pw' }],
    fill: (homeRoot) => {
      writeMaildir(homeRoot, 'martin', '', sources.length, (i) => ({ source: sources[i]! }));
      if (!arrival) return;
      const inbox = join(homeRoot, 'martin', 'Maildir', 'cur');
      for (const file of readdirSync(inbox)) utimesSync(join(inbox, file), arrival, arrival);
    },
  });
  const accountId = 'boite';
  const manager = await openSyncedAccount({
    accountId,
    fromAddress: 'martin@example.org',
    username: 'martin',
    password: 'pw',
    imapsPort: servers.dovecot.imapsPort,
    anchor: servers.ca.cert,
  }).catch(async (error: unknown) => {
    await servers.stop();
    throw error;
  });
  try {
    await use(new MessageTransport(manager.session(accountId)));
  } finally {
    await manager.closeAll();
    await servers.stop();
  }
}
