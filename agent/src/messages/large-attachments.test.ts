import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import {
  makeTestCA,
  startDovecot,
  startSmtpServer,
  tempDir,
  writeMaildir,
  startKeyedAgent,
} from '@voldrane/testkit';
import { wrapBase64 } from '@voldrane/contract/base64';
import { parseMessage } from '../mail/mime.ts';

/** A scanned report as a practice receives it: a PDF of 25 MiB that compresses to nothing. */
function scannedPdf(): Buffer {
  return Buffer.concat([
    Buffer.from('%PDF-1.7\n%\xe2\xe3\xcf\xd3\n', 'latin1'),
    randomBytes(25 * 1_048_576),
    Buffer.from('\n%%EOF\n'),
  ]);
}

async function until<T>(what: string, probe: () => Promise<T | undefined>): Promise<T> {
  const deadline = Date.now() + 300_000;
  for (;;) {
    const found = await probe();
    if (found !== undefined) return found;
    if (Date.now() > deadline) throw new Error(`délai dépassé en attendant ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

test(
  'a message with a 25 MiB PDF is listed, opened, its PDF read whole, forwarded and answered with it',
  { timeout: 900_000 },
  async () => {
    const pdf = scannedPdf();
    const ca = makeTestCA();
    const { certFile, keyFile } = ca.issue('mail', ['IP:127.0.0.1']);
    const home = tempDir('voldrane-large-home-');
    writeMaildir(home.path, 'martin', '', 1, () => ({
      source: Buffer.from(
        [
          'From: Cabinet de radiologie <imagerie@example.org>',
          'To: martin@example.org',
          'Subject: Compte rendu et images',
          'Message-ID: <scanner-1@example.org>',
          'Date: Mon, 14 Dec 2026 09:12:00 +0100',
          'MIME-Version: 1.0',
          'Content-Type: multipart/mixed; boundary="limite"',
          '',
          '--limite',
          'Content-Type: text/plain; charset=utf-8',
          '',
          'Bonjour, veuillez trouver le compte rendu ci-joint.',
          '--limite',
          'Content-Type: application/pdf; name="compte-rendu.pdf"',
          'Content-Disposition: attachment; filename="compte-rendu.pdf"',
          'Content-Transfer-Encoding: base64',
          '',
          wrapBase64(pdf.toString('base64')),
          '--limite--',
          '',
        ].join('\r\n'),
      ),
    }));
    const dovecot = await startDovecot({
      certFile,
      keyFile,
      homeRoot: home.path,
      users: [{ user: 'martin', password: 'pw' }],
    });
    const smtp = await startSmtpServer({
      tls: 'implicit',
      certFile,
      keyFile,
      users: { martin: 'pw' },
      size: 64 * 1_048_576,
    });
    const { agent, data, call } = startKeyedAgent(ca);
    try {
      const { ref } = await call('setSecret', { value: 'pw' });
      const accountId = 'cabinet';
      await call('addAccount', {
        accountId,
        fromAddress: 'martin@example.org',
        endpoints: {
          imapHost: '127.0.0.1',
          imapPort: dovecot.imapsPort,
          smtpHost: '127.0.0.1',
          smtpPort: smtp.port,
        },
        tls: { mode: 'implicit-tls' },
        username: 'martin',
        passwordSecretRef: ref,
      });
      const [row] = await until('le message dans la liste', async () => {
        const rows = (await call('listMessages', { accountId, folder: 'INBOX' })) as {
          id: string;
          subject: string;
        }[];
        return rows.length ? rows : undefined;
      });
      assert.equal(row!.subject, 'Compte rendu et images');

      const opened = await call('getMessage', { accountId, messageId: row!.id });
      assert.equal(opened.text.trim(), 'Bonjour, veuillez trouver le compte rendu ci-joint.');
      assert.deepEqual(opened.attachments, [
        { id: '1', filename: 'compte-rendu.pdf', mimeType: 'application/pdf', size: pdf.length },
      ]);
      // What the window saves to disk and hands to its viewer.
      const { dataBase64 } = await call('getAttachment', {
        accountId,
        messageId: row!.id,
        attachmentId: '1',
      });
      assert.ok(Buffer.from(dataBase64, 'base64').equals(pdf));

      const attachments = [
        { filename: 'compte-rendu.pdf', mimeType: 'application/pdf', dataBase64 },
      ];
      await call('sendMessage', {
        accountId,
        message: {
          to: ['dr.lemoine@example.org'],
          subject: 'TR: Compte rendu et images',
          body: 'Pour avis.',
          forwardOf: opened.messageId,
          attachments,
        },
      });
      await call('sendMessage', {
        accountId,
        message: {
          to: ['imagerie@example.org'],
          subject: 'RE: Compte rendu et images',
          body: 'Bien reçu, merci.',
          inReplyTo: opened.messageId,
          references: [opened.messageId],
          attachments,
        },
      });
      const received = await until('le transfert et la réponse reçus', async () =>
        smtp.received().length >= 2 ? smtp.received() : undefined,
      );
      assert.deepEqual(
        [...received]
          .sort((a, b) => a.to[0]!.localeCompare(b.to[0]!))
          .map((m) => {
            const parsed = parseMessage(m.raw);
            const [sent] = parsed.attachments;
            return [
              m.to,
              /^In-Reply-To: <scanner-1@example\.org>\r?$/im.test(m.raw.toString('latin1')),
              parsed.attachments.length,
              sent?.filename,
              Buffer.from(sent?.contentBase64 ?? '', 'base64').equals(pdf),
            ];
          }),
        [
          [['dr.lemoine@example.org'], false, 1, 'compte-rendu.pdf', true],
          [['imagerie@example.org'], true, 1, 'compte-rendu.pdf', true],
        ],
      );
    } finally {
      agent.kill();
      data.remove();
      await smtp.stop();
      await dovecot.stop();
      home.remove();
      ca.remove();
    }
  },
);
