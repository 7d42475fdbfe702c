import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { costGrowth } from '@voldrane/testkit';
import { base64ToBytes, bytesToBase64 } from '../base64.ts';
import { bytesFromLatin1, concatBytes, utf8Bytes } from './bytes.ts';
import { decodeEncodedWords } from './encoded-words.ts';
import { unwrapFlowed } from './flowed.ts';
import { readHeaderBlock } from './header-block.ts';
import { MAX_PARTS, parseMessage } from './message.ts';
import { decodeTransfer } from './transfer.ts';

const crlf = (lines: string[]) => lines.join('\r\n');

test('structure: text, HTML and attachments, as the parser of Python reads them', () => {
  const source = utf8Bytes(
    crlf([
      'From: a@x.fr',
      'Subject: test',
      'MIME-Version: 1.0',
      'Content-Type: multipart/mixed; boundary="out"',
      '',
      'préambule',
      '--out',
      'Content-Type: multipart/alternative; boundary=in',
      '',
      '--in',
      'Content-Type: text/plain; charset=windows-1252',
      'Content-Transfer-Encoding: quoted-printable',
      '',
      'Co=FBt : 80 =80 =',
      'fin',
      '--in',
      'Content-Type: text/html; charset=utf-8',
      'Content-Transfer-Encoding: base64',
      '',
      bytesToBase64(utf8Bytes('<p>Coût <img src="cid:logo@x"></p>')),
      '--in--',
      '--out',
      'Content-Type: image/png',
      'Content-ID: <logo@x>',
      'Content-Transfer-Encoding: base64',
      '',
      'iVBORw0KGgo=',
      '--out',
      'Content-Type: text/plain; charset=utf-8',
      'Content-Disposition: attachment; filename="notes.txt"',
      '',
      'pièce jointe',
      '--out',
      'Content-Type: application/octet-stream; name="brut.bin"',
      'Content-Transfer-Encoding: base64',
      '',
      'AAEC AwQ',
      '--out',
      'Content-Type: application/octet-stream',
      'Content-Disposition: attachment',
      '',
      '',
      '--out--  ',
      'épilogue',
    ]),
  );
  const parsed = parseMessage(source);
  assert.equal(parsed.text, 'Coût : 80 € fin');
  assert.equal(parsed.html, '<p>Coût <img src="cid:logo@x"></p>');
  // The last part has neither content nor name: no file a user could want.
  assert.deepEqual(
    parsed.attachments.map((a) => [a.filename, a.mimeType, a.size, a.contentId ?? null]),
    [
      [null, 'image/png', 8, 'logo@x'],
      ['notes.txt', 'text/plain', 13, null],
      ['brut.bin', 'application/octet-stream', 5, null],
    ],
  );
  assert.deepEqual(
    parsed.attachments.map((a) => a.contentBase64),
    ['iVBORw0KGgo=', bytesToBase64(utf8Bytes('pièce jointe')), 'AAECAwQ='],
  );
  const python = JSON.parse(
    execFileSync(
      '/usr/bin/python3',
      [
        '-c',
        `import sys, json, email
from email import policy
m = email.message_from_bytes(sys.stdin.buffer.read(), policy=policy.default)
print(json.dumps({'text': m.get_body(('plain',)).get_content(), 'html': m.get_body(('html',)).get_content(),
  'attachments': [len(a.get_payload(decode=True)) for a in m.iter_attachments()]}))`,
      ],
      { input: source },
    ).toString(),
  );
  assert.equal(python.text.replace(/\r?\n/g, ''), parsed.text);
  assert.equal(python.html, parsed.html);
  assert.deepEqual(python.attachments.slice(0, 3), [8, 13, 5]);
});

test('a text is read as UTF-8, bytes as they are, each part in its charset', () => {
  const part = (charset: string) => `Content-Type: text/plain; charset=${charset}\r\n\r\n`;
  assert.equal(parseMessage(`${part('utf-8')}café`).text, 'café');
  assert.equal(parseMessage(bytesFromLatin1(`${part('iso-8859-1')}caf\xe9`)).text, 'café');
  assert.deepEqual(parseMessage('Subject: only headers'), {
    text: '',
    html: null,
    attachments: [],
  });
});

test('format=flowed text is unwrapped by quote depth', () => {
  const cases: [text: string, delSp: boolean, expected: string][] = [
    [
      'Bonjour \r\ndocteur.\r\n> cité \r\n> suite\r\n-- \r\nsignature',
      false,
      'Bonjour docteur.\n> cité suite\n-- \nsignature',
    ],
    ['mot \r\nsuite', true, 'motsuite'],
    [
      'Hello \r\nworld\r\n> quoted \r\n>still\r\n-- \r\nsig',
      true,
      'Helloworld\n> quotedstill\n-- \nsig',
    ],
    ['One \r\ntwo\r\n', false, 'One two\n'],
  ];
  for (const [text, delSp, expected] of cases) {
    assert.equal(unwrapFlowed(text, delSp), expected, text);
    const type = `format=flowed${delSp ? '; delsp=yes' : ''}`;
    assert.equal(parseMessage(`Content-Type: text/plain; ${type}\r\n\r\n${text}`).text, expected);
  }
});

test('attachments of tens of MiB are read, whatever their transfer encoding', () => {
  const content = new Uint8Array(25 * 1_048_576);
  const view = new DataView(content.buffer);
  for (let i = 0; i < content.length; i += 4096) view.setUint32(i, i);
  const encoded = bytesToBase64(content);
  const wrapped = encoded.replace(/.{76}/g, '$&\r\n');
  const cases: [string, string][] = [
    ['canonical lines of 76', wrapped],
    ['one line', encoded],
    ['padding missing', encoded.replace(/=+$/, '')],
    ['a stray character', `${wrapped.slice(0, 1000)}*${wrapped.slice(1000)}`],
  ];
  for (const [name, body] of cases) {
    const source = concatBytes([
      utf8Bytes(
        crlf([
          'Content-Type: multipart/mixed; boundary="b"',
          '',
          '--b',
          'Content-Type: text/plain',
          '',
          'ci-joint',
          '--b',
          'Content-Type: application/pdf; name="scan.pdf"',
          'Content-Transfer-Encoding: base64',
          '',
          '',
        ]),
      ),
      utf8Bytes(body),
      utf8Bytes('\r\n--b--\r\n'),
    ]);
    const [pdf] = parseMessage(source).attachments;
    assert.equal(pdf?.size, content.length, name);
    assert.deepEqual(base64ToBytes(pdf!.contentBase64), content, name);
  }
});

function nested(levels: number): string {
  let body = 'Content-Type: text/plain\r\n\r\ninnermost';
  for (let i = levels; i >= 1; i--) {
    body = `Content-Type: multipart/mixed; boundary="b${i}"\r\n\r\n--b${i}\r\n${body}\r\n--b${i}--\r\n`;
  }
  return body;
}

test('multipart nesting is read to 64 levels; deeper, the part is kept whole as a file', () => {
  assert.equal(parseMessage(nested(64)).text, 'innermost');
  const deeper = parseMessage(nested(100));
  assert.equal(deeper.text, null);
  assert.deepEqual(
    deeper.attachments.map((a) => a.mimeType),
    ['multipart/mixed'],
  );
});

test('a multipart without parts to split keeps its content as text', () => {
  const long = '=?utf-8?Q?'.repeat(6000);
  const cases: [name: string, boundary: string, used: string, text: string | null][] = [
    ['no boundary', '', 'b', '--b\r\nContent-Type: text/plain\r\n\r\nbonjour\r\n--b--\r\n'],
    [
      'never met',
      '; boundary=b_',
      'b',
      '--b\r\nContent-Type: text/plain\r\n\r\nbonjour\r\n--b--\r\n',
    ],
    // One longer than any sender writes: no pattern is built of it.
    [
      'thousands of characters',
      `; boundary="${long}"`,
      long,
      `--${long}\r\nContent-Type: text/plain\r\n\r\nbonjour\r\n--${long}--\r\n`,
    ],
    ['of 70 characters', `; boundary="${'b'.repeat(70)}"`, 'b'.repeat(70), 'bonjour'],
    ['in RFC 2231 form', "; boundary*=ansi-x3.4-1968''b", 'b', 'bonjour'],
  ];
  for (const [name, boundary, used, text] of cases) {
    const raw = `Content-Type: multipart/mixed${boundary}\r\n\r\n--${used}\r\nContent-Type: text/plain\r\n\r\nbonjour\r\n--${used}--\r\n`;
    const read = parseMessage(raw);
    assert.deepEqual([read.text, read.attachments.length], [text, 0], name);
  }
});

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

test('a message of a hundred thousand parts: the first ones are read, the rest counted', () => {
  const cases: [count: number, attachments: number, notRead: number | undefined][] = [
    [3, 3, undefined],
    [MAX_PARTS - 1, MAX_PARTS - 1, undefined],
    [MAX_PARTS, MAX_PARTS - 1, 1],
    [100_000, MAX_PARTS - 1, 100_000 - (MAX_PARTS - 1)],
  ];
  for (const [count, attachments, notRead] of cases) {
    const parsed = parseMessage(manyParts(count));
    assert.equal(parsed.text, 'Bonjour', String(count));
    assert.equal(parsed.attachments.length, attachments, String(count));
    assert.equal(parsed.partsNotRead, notRead, String(count));
  }
});

test('reading a message costs in proportion to its parts: 10k against 80k', () => {
  const growth = costGrowth(parseMessage, manyParts, 10_000, 8);
  assert.ok(growth < 4, `×${growth.toFixed(1)}`);
});

test('the shapes of other writers cost in proportion to their size', () => {
  const uuLine = `M${'86%M'.repeat(15)}`;
  const jp = '=?ISO-2022-JP?B?GyRCP0c7IRsoQg==?=';
  const cases: [name: string, make: (n: number) => string, read: (input: string) => unknown][] = [
    [
      'a uuencoded attachment',
      (n) => `begin 644 a\r\n${`${uuLine}\r\n`.repeat(n)}end\r\n`,
      (input) => decodeTransfer(bytesFromLatin1(input), 'x-uuencode'),
    ],
    [
      'blank-led and postmark lines before the header',
      (n) =>
        ' \r\n'.repeat(n) +
        'From x@y.fr Tue May 10 11:28:07 2005\r\n'.repeat(n) +
        'Subject: s\r\n\r\nx',
      readHeaderBlock,
    ],
    ['stateful encoded words side by side', (n) => Array(n).fill(jp).join(' '), decodeEncodedWords],
    [
      'raw UTF-8 header text with one stray byte',
      (n) => `From: ${'Jos\xc3\xa9 '.repeat(n)}\xff <a@b.fr>\r\n\r\n`,
      (input) => readHeaderBlock(bytesFromLatin1(input)),
    ],
  ];
  for (const [name, make, read] of cases) {
    const growth = costGrowth(read, make, 4_000, 8);
    assert.ok(growth < 4, `${name}: ×${growth.toFixed(1)}`);
  }
});
