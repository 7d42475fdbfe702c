import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { measureMailbox, readImapWindow, rereadImapAttachments } from './window.ts';
import { mailSource, startTestMailbox, type TestMailbox } from './test-mailbox.ts';
import type { AttachmentExtractor } from './mime.ts';

const day = 86_400_000;

function withAttachments(names: readonly string[], date: Date): string {
  const parts = names.map((name, i) =>
    [
      '--limite',
      'Content-Type: text/plain; charset=utf-8',
      `Content-Disposition: attachment; filename="${name}"`,
      '',
      `Contenu ${i} de la pièce.`,
    ].join('\r\n'),
  );
  return [
    'From: Labo <labo@bio.test>',
    'To: dr.martin@cabinet.test',
    'Subject: Compte rendu',
    `Date: ${date.toUTCString()}`,
    'Message-ID: <cr@bio.test>',
    'MIME-Version: 1.0',
    'Content-Type: multipart/mixed; boundary="limite"',
    '',
    '--limite',
    'Content-Type: text/plain; charset=utf-8',
    '',
    'Voir pièces jointes.',
    ...parts,
    '--limite--',
    '',
  ].join('\r\n');
}

const readText: AttachmentExtractor = (bytes) => ({
  text: Buffer.from(bytes).toString('utf8'),
  source: 'native',
});

let mailbox: TestMailbox;
before(async () => {
  mailbox = await startTestMailbox([
    mailSource({
      from: 'ancien@x.test',
      subject: 'Vieux',
      date: new Date(Date.now() - 90 * day),
      body: 'vieux',
    }),
    withAttachments(['bilan.txt', 'double.txt', 'double.txt'], new Date(Date.now() - 2 * day)),
    mailSource({
      from: 'recent@x.test',
      subject: 'Récent',
      date: new Date(Date.now() - day),
      body: 'récent',
    }),
  ]);
});
after(() => mailbox?.stop());

test('a window read keeps the most recent messages within the cap, sorted by date', async () => {
  const since = new Date(Date.now() - 30 * day);
  const all = await readImapWindow(mailbox.account(), {
    since,
    limit: 10,
    extractAttachment: readText,
  });
  assert.deepEqual(
    all.map((m) => m.subject),
    ['Compte rendu', 'Récent'],
  );
  assert.equal(all[0]!.attachments[0]!.text, 'Contenu 0 de la pièce.');
  const last = await readImapWindow(mailbox.account(), { since, limit: 1 });
  assert.deepEqual(
    last.map((m) => m.subject),
    ['Récent'],
  );
  const measure = await measureMailbox(mailbox.account(), { since });
  assert.deepEqual(
    [
      measure.total,
      measure.windowCount,
      measure.withAttachments,
      measure.senders,
      measure.attachmentsByType,
    ],
    [3, 2, 1, 2, { 'text/plain': 3 }],
  );
});

test('re-reading one message reads each wanted name found exactly once', async () => {
  const texts = await rereadImapAttachments(
    mailbox.account(),
    'INBOX',
    2,
    ['bilan.txt', 'double.txt', 'absent.pdf'],
    readText,
  );
  assert.deepEqual([...texts.keys()], ['bilan.txt']);
  assert.deepEqual(texts.get('bilan.txt'), { text: 'Contenu 0 de la pièce.', source: 'native' });
  const gone = await rereadImapAttachments(mailbox.account(), 'INBOX', 99, ['bilan.txt'], readText);
  assert.equal(gone.size, 0);
});
