import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { decodeCharset, decodeUtf8Tolerant } from './charsets.ts';
import {
  decodeEncodedWords,
  parameterText,
  parseHeaderValue,
  parseMessage,
  readHeaders,
  resolveInlineImages,
  unwrapFlowed,
} from './mime.ts';

const crlf = (lines: string[]) => lines.join('\r\n');

test('charsets: tolerant UTF-8, Latin-1 and Windows-1252 byte for byte', () => {
  assert.equal(decodeCharset(Buffer.from([0x80]), 'windows-1252'), '€');
  assert.equal(decodeCharset(Buffer.from([0x80]), 'iso-8859-1'), '\u0080');
  const cases: [number[], string][] = [
    [[0x63, 0x61, 0x66, 0xc3, 0xa9], 'café'],
    [[0xe9, 0x74, 0xe9], 'été'],
    [[0xc0, 0xaf], 'À¯'],
    [[0xed, 0xa0, 0x80], 'í\u00a0\u0080'],
    [[0xf0, 0x9f, 0x98], 'ð\u009f\u0098'],
    [[0xf0, 0x9f, 0x98, 0x80], '😀'],
    [[0xef, 0xbb, 0xbf, 0x61], '\ufeffa'],
    [[0xc3, 0xa9, 0xe9], 'éé'],
  ];
  for (const [bytes, text] of cases)
    assert.equal(decodeUtf8Tolerant(Buffer.from(bytes)), text, bytes.join(','));
  assert.equal(decodeCharset(Buffer.from('caf\xe9', 'latin1'), 'x-inconnu'), 'café');
  assert.equal(decodeCharset(Buffer.from([0x82, 0xa0]), 'shift_jis'), 'あ');
});

test('a long utf-8 body with one Latin-1 byte opens, all of it', () => {
  const source = Buffer.concat([
    Buffer.from('Content-Type: text/plain; charset=utf-8\r\nSubject: Bilan\r\n\r\n'),
    Buffer.from('Compte rendu. '.repeat(13_000)),
    Buffer.from([0xe9]),
    Buffer.from(' fin.\r\n'),
  ]);
  const text = parseMessage(source).text!;
  assert.equal(text.length, 13_000 * 14 + 8);
  assert.ok(text.endsWith('é fin.\r\n'));
});

test('encoded words and file names', () => {
  assert.equal(
    decodeEncodedWords('=?utf-8?q?R=C3=A9sul?= =?utf-8?b?dGF0cw==?= ok'),
    'Résultats ok',
  );
  assert.equal(decodeEncodedWords('=?utf-8?b?w6k=?= =?iso-8859-1?q?=E9?='), 'éé');
  assert.equal(decodeEncodedWords('=?UTF-8*fr?Q?caf=C3=A9?='), 'café');
  // A character split across two words of one charset.
  assert.equal(decodeEncodedWords('=?utf-8?q?=C3?= =?utf-8?q?=A9?='), 'é');
  const type = parseHeaderValue(
    'Application/PDF; Name="a;b.pdf"; filename*0*=utf-8\'fr\'compte%20; filename*1*=rendu%C3%A9.pdf',
  );
  assert.equal(type.value, 'application/pdf');
  assert.equal(type.params.name, 'a;b.pdf');
  assert.equal(parameterText(type.params, 'filename'), 'compte rendué.pdf');
  assert.equal(parameterText({ 'filename*': "iso-8859-1''%E9t%E9.txt" }, 'filename'), 'été.txt');
  assert.equal(
    parameterText({ filename: '=?utf-8?q?r=C3=A9sum=C3=A9.pdf?=' }, 'filename'),
    'résumé.pdf',
  );
  assert.equal(
    readHeaders('Subject: a\r\n b\r\nSubject: dernier\r\n\r\nSubject: corps').get('subject'),
    'dernier',
  );
});

test('format=flowed is unwrapped by quote depth', () => {
  const text = 'Bonjour \r\ndocteur.\r\n> cité \r\n> suite\r\n-- \r\nsignature';
  assert.equal(unwrapFlowed(text, false), 'Bonjour docteur.\n> cité suite\n-- \nsignature');
  assert.equal(unwrapFlowed('mot \r\nsuite', true), 'motsuite');
});

test('structure: text, HTML and attachments, with the parser of Python agreeing', () => {
  const source = Buffer.from(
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
      Buffer.from('<p>Coût <img src="cid:logo@x"></p>').toString('base64'),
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
      'Content-Type: application/octet-stream',
      'Content-Transfer-Encoding: base64',
      '',
      'AAEC AwQ',
      '--out--',
      '',
    ]),
  );
  const parsed = parseMessage(source);
  assert.equal(parsed.text, 'Coût : 80 € fin');
  assert.equal(parsed.html, '<p>Coût <img src="cid:logo@x"></p>');
  assert.deepEqual(
    parsed.attachments.map((a) => [a.filename, a.mimeType, a.size, a.contentId ?? null]),
    [
      ['piece-jointe-1', 'image/png', 8, 'logo@x'],
      ['notes.txt', 'text/plain', 13, null],
      ['piece-jointe-3', 'application/octet-stream', 5, null],
    ],
  );
  assert.equal(parsed.attachments[2]?.contentBase64, 'AAECAwQ=');
  assert.equal(
    resolveInlineImages(parsed.html!, parsed.attachments),
    '<p>Coût <img src="data:image/png;base64,iVBORw0KGgo="></p>',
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
});

test('attachments of tens of MiB are read, whatever their transfer encoding', () => {
  const content = Buffer.alloc(25 * 1_048_576);
  for (let i = 0; i < content.length; i += 4096) content.writeUInt32BE(i, i);
  const encoded = content.toString('base64');
  const wrapped = encoded.replace(/.{76}/g, '$&\r\n');
  const cases: [string, string][] = [
    ['canonical lines of 76', wrapped],
    ['one line', encoded],
    ['padding missing', encoded.replace(/=+$/, '')],
    ['a stray character', `${wrapped.slice(0, 1000)}*${wrapped.slice(1000)}`],
  ];
  for (const [name, body] of cases) {
    const source = Buffer.from(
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
        body,
        '--b--',
        '',
      ]),
    );
    const [pdf] = parseMessage(source).attachments;
    assert.equal(pdf?.size, content.length, name);
    assert.ok(Buffer.from(pdf!.contentBase64, 'base64').equals(content), name);
  }
});

test('an image used twice within the budget resolves both times; one over the budget keeps its cid', () => {
  const big = Buffer.alloc(6 * 1024 * 1024, 1).toString('base64');
  const attachments = [
    {
      filename: 'a.png',
      mimeType: 'image/png',
      size: 6 * 1024 * 1024,
      contentBase64: big,
      contentId: 'a',
    },
    {
      filename: 'b.png',
      mimeType: 'image/png',
      size: 6 * 1024 * 1024,
      contentBase64: big,
      contentId: 'b',
    },
    {
      filename: 'c.pdf',
      mimeType: 'application/pdf',
      size: 1,
      contentBase64: 'AA==',
      contentId: 'c',
    },
  ];
  const html = resolveInlineImages(
    '<img src="cid:a"><img src=\'cid:%61\'><img src="cid:b"><img src="cid:c">',
    attachments,
  );
  const parts = html.split('<img');
  assert.ok(parts[1]?.startsWith(' src="data:image/png;base64,'));
  assert.ok(parts[2]?.startsWith(" src='data:image/png;base64,"));
  assert.equal(parts[3], ' src="cid:b">');
  assert.equal(parts[4], ' src="cid:c">');
});

test('nesting deeper than 64 levels stops splitting instead of recursing on', () => {
  let body = 'fin';
  for (let i = 0; i < 100; i++) {
    body = crlf([
      `--b${i}`,
      `Content-Type: multipart/mixed; boundary=b${i - 1}`,
      '',
      body,
      `--b${i}--`,
    ]);
  }
  const source = crlf(['Content-Type: multipart/mixed; boundary=b99', '', body]);
  const parsed = parseMessage(source);
  assert.equal(parsed.text, null);
  assert.equal(parsed.attachments.length, 1);
});
