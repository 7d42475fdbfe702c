import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseMessage, readHeaderBlock, readHeaders, splitHeaderBlock } from './mime.ts';

const crlf = (lines: string[]) => lines.join('\r\n');

test('files a sender left unnamed are listed by their place among the attachments', () => {
  const source = Buffer.from(
    crlf([
      'Content-Type: multipart/mixed; boundary="out"',
      '',
      '--out',
      'Content-Type: text/plain',
      '',
      'Bonjour',
      '--out',
      'Content-Type: image/png',
      'Content-Transfer-Encoding: base64',
      '',
      'iVBORw0KGgo=',
      '--out',
      'Content-Type: application/pdf; name="compte-rendu.pdf"',
      '',
      '%PDF',
      '--out',
      'Content-Type: application/octet-stream',
      '',
      'brut',
      '--out--',
    ]),
  );
  assert.deepEqual(
    parseMessage(source).attachments.map((a) => a.filename),
    ['piece-jointe-1', 'compte-rendu.pdf', 'piece-jointe-3'],
  );
});

test("the header block and body are Buffers over the message's own bytes", () => {
  const source = Buffer.from('Subject: a\r\n b\r\nSubject: dernier\r\n\r\nSubject: corps');
  const { header, body } = splitHeaderBlock(source);
  assert.ok(Buffer.isBuffer(header) && Buffer.isBuffer(body));
  assert.equal(body.buffer, source.buffer);
  assert.equal(body.toString('latin1'), 'Subject: corps');
  assert.equal(readHeaderBlock(source).body.toString('latin1'), 'Subject: corps');
  // A repeated field counts where it first occurs, as mature readers take it; folded lines are joined.
  assert.equal(readHeaders(source).get('subject'), 'a b');
  assert.deepEqual(readHeaderBlock(source).fields[0], ['subject', 'a b']);
});
