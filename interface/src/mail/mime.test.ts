import assert from 'node:assert/strict';
import { test } from 'node:test';
import { bytesFromLatin1, utf8Bytes } from './bytes.ts';
import {
  attachmentName,
  boundaryFor,
  decodeBytes,
  decodeHeaderWords,
  decodeTransfer,
  encodeHeaderWords,
  encodeParameter,
  inlineCidImages,
  parseMessage,
  type ParsedAttachment,
} from './mime.ts';
import { python } from './testing/python.ts';

test('encoded words decode as mail programs expect', () => {
  const cases: [string, string][] = [
    // two adjacent words, each one é, blank between: joined without the blank
    ['=?UTF-8?B?w6k=?= =?UTF-8?B?w6k=?=', 'éé'],
    ['=?ISO-8859-1?Q?a_b?=', 'a b'],
    // a character split across two words survives
    ['=?utf-8?B?w6==?= =?utf-8?B?qQ==?=', 'é'],
    ['=?utf-8*fr?q?caf=C3=A9?=', 'café'],
    ['Re: =?utf-8?q?D=C3=A9j=C3=A0?= vu', 'Re: Déjà vu'],
    ['no words here', 'no words here'],
  ];
  for (const [input, expected] of cases) assert.equal(decodeHeaderWords(input), expected, input);
});

test('charsets: windows-1252 maps 0x80 to the euro, ISO-8859-1 keeps U+0080', () => {
  assert.equal(decodeBytes(Uint8Array.of(0x80), 'windows-1252'), '€');
  assert.equal(decodeBytes(Uint8Array.of(0x80), 'iso-8859-1'), '\u0080');
  assert.equal(decodeBytes(Uint8Array.of(0x81, 0x9f), 'cp1252'), '\u0081\u0178');
  assert.equal(decodeBytes(utf8Bytes('żółw'), 'iso-8859-2-unknown'), 'żółw');
  assert.equal(decodeBytes(Uint8Array.of(0xbf), 'iso-8859-2'), 'ż');
});

test('lenient UTF-8 yields the first byte of every malformed sequence as Latin-1', () => {
  const cases: [number[], string][] = [
    [[0xc3, 0xa9], 'é'],
    [[0xc0, 0x80], '\u00c0\u0080'], // overlong
    [[0xed, 0xa0, 0x80], '\u00ed\u00a0\u0080'], // surrogate
    [[0xf4, 0x90, 0x80, 0x80], '\u00f4\u0090\u0080\u0080'], // beyond U+10FFFF
    [[0xe9, 0x74, 0xe9], 'été'], // Latin-1 text read as UTF-8
    [[0xf0, 0x9f, 0x98, 0x80], '😀'],
  ];
  for (const [bytes, expected] of cases)
    assert.equal(decodeBytes(Uint8Array.from(bytes), 'utf-8'), expected);
});

test('transfer decoding', () => {
  const latin1 = (b: Uint8Array) => String.fromCharCode(...b);
  assert.equal(latin1(decodeTransfer('aGVs\r\nbG8*!=IGlnbm9yZWQ=', 'base64')), 'hello');
  assert.equal(
    latin1(decodeTransfer('caf=E9 =\r\nsoft=3D =ZZ', 'quoted-printable')),
    'café soft= =ZZ',
  );
  assert.equal(latin1(decodeTransfer('trailing=  \nbreak', 'Quoted-Printable')), 'trailingbreak');
  assert.deepEqual([...decodeTransfer('é€', '8bit')], [0xc3, 0xa9, 0xe2, 0x82, 0xac]);
  assert.deepEqual([...decodeTransfer('é', '8bit')], [0xe9]);
});

function nested(levels: number): string {
  let body = 'Content-Type: text/plain\r\n\r\ninnermost';
  for (let i = levels; i >= 1; i--) {
    body = `Content-Type: multipart/mixed; boundary="b${i}"\r\n\r\n--b${i}\r\n${body}\r\n--b${i}--\r\n`;
  }
  return body;
}

test('multipart nesting is read to 64 levels and skipped beyond', () => {
  assert.equal(parseMessage(nested(64)).text, 'innermost');
  assert.equal(parseMessage(nested(65)).text, null);
  // Without a boundary there are no parts: the content is the text, as mature readers keep it.
  assert.equal(
    parseMessage('Content-Type: multipart/mixed\r\n\r\nno boundary').text,
    'no boundary',
  );
});

test('parsing: first text and HTML, attachments, no header/body separator', () => {
  const raw = [
    'From: a@example.org',
    'Content-Type: multipart/mixed; boundary="outer"',
    '',
    'preamble dropped',
    '--outer',
    'Content-Type: multipart/alternative; boundary=inner',
    '',
    '--inner',
    'Content-Type: text/plain; charset=iso-8859-1',
    'Content-Transfer-Encoding: quoted-printable',
    '',
    'Caf=E9',
    '--inner',
    'Content-Type: text/html; charset=utf-8',
    '',
    '<p>Café</p>',
    '--inner--',
    '--outer',
    'Content-Type: image/png; name="x.png"',
    'Content-Transfer-Encoding: base64',
    'Content-ID: <img1@here>',
    '',
    'iVBORw0KGgo=',
    '--outer',
    'Content-Type: application/octet-stream',
    'Content-Disposition: attachment; filename="raw.bin"',
    '',
    'plain bytes',
    '--outer--  ',
    'epilogue dropped',
  ].join('\r\n');
  const parsed = parseMessage(raw);
  assert.equal(parsed.text, 'Café');
  assert.equal(parsed.html, '<p>Café</p>');
  assert.deepEqual(
    parsed.attachments.map((a) => [a.filename, a.mimeType, a.size, a.contentId]),
    [
      ['x.png', 'image/png', 8, 'img1@here'],
      ['raw.bin', 'application/octet-stream', 11, undefined],
    ],
  );
  assert.equal(parsed.attachments[0]!.contentBase64, 'iVBORw0KGgo=');
  assert.deepEqual(parseMessage('Subject: only headers'), {
    text: '',
    html: null,
    attachments: [],
  });
});

test('format=flowed text is unflowed', () => {
  const raw =
    'Content-Type: text/plain; format=flowed; delsp=yes\r\n\r\n' +
    'Hello \r\nworld\r\n> quoted \r\n>still\r\n-- \r\nsig';
  assert.equal(parseMessage(raw).text, 'Helloworld\n> quotedstill\n-- \nsig');
  const plain = 'Content-Type: text/plain; format=flowed\r\n\r\nOne \r\ntwo\r\n';
  assert.equal(parseMessage(plain).text, 'One two\n');
});

test('file names: RFC 2231 continuations, extended form and encoded words', () => {
  const cases: [string, string | null, string | null][] = [
    [
      'application/pdf',
      'attachment; filename*0*=iso-8859-1\'\'r%E9sum; filename*1="e final.pdf"',
      'résume final.pdf',
    ],
    ['application/pdf', "attachment; filename*=utf-8'fr'caf%C3%A9.pdf", 'café.pdf'],
    ['application/pdf; name="=?utf-8?B?w6l0w6kucGRm?="', null, 'été.pdf'],
    ['application/pdf', 'inline', null],
  ];
  for (const [type, disposition, expected] of cases)
    assert.equal(attachmentName(type, disposition), expected);
});

test('inline images are bounded by the 10 MiB budget', () => {
  const big = (id: string, size: number): ParsedAttachment => ({
    filename: null,
    mimeType: 'image/png',
    size,
    contentBase64: 'AAAA',
    contentId: id,
  });
  const html = `<img src="cid:a"><img src='cid:b'><img src="cid:a"><img src="cid:c%40x">`;
  const out = inlineCidImages(html, [big('a', 6_000_000), big('b', 6_000_000), big('c@x', 100)]);
  assert.equal(
    out,
    `<img src="data:image/png;base64,AAAA"><img src='cid:b'><img src="data:image/png;base64,AAAA"><img src="data:image/png;base64,AAAA">`,
  );
});

test('boundaries keep the token letters and digits, at most 32', () => {
  assert.equal(boundaryFor('ab-12_cd'), '=_voldrane_ab12cd');
  assert.equal(boundaryFor('x'.repeat(40)).length, '=_voldrane_'.length + 32);
});

test('Python reads the header values and parameters we write', () => {
  const subjects = [
    'Short ASCII subject',
    'A long ASCII subject that needs folding because it goes well beyond the seventy-six characters of a line',
    'Compte-rendu d’hospitalisation — patient Müller, séjour du 3 au 12 décembre, service de cardiologie 🫀',
    'control\u0001chars\r\nand breaks',
  ];
  const names = [
    'rapport.pdf',
    'Compte rendu (final) d’échographie n°12 — très long nom de fichier pour couper.pdf',
  ];
  const result = python<{ subjects: string[]; names: string[] }>(
    `
import sys, json, email, email.policy
data = json.load(sys.stdin)
out = {"subjects": [], "names": []}
for s in data["subjects"]:
    m = email.message_from_string("Subject: " + s + "\\r\\n\\r\\n", policy=email.policy.default)
    out["subjects"].append(str(m["subject"]))
for p in data["params"]:
    m = email.message_from_string("Content-Type: application/pdf\\r\\nContent-Disposition: attachment;\\r\\n " + p + "\\r\\n\\r\\nx", policy=email.policy.default)
    out["names"].append(m.get_filename())
print(json.dumps(out))
`,
    {
      subjects: subjects.map(encodeHeaderWords),
      params: names.map((n) => encodeParameter('filename', n)),
    },
  );
  assert.deepEqual(result.subjects, [
    subjects[0],
    subjects[1],
    subjects[2],
    'controlchars and breaks',
  ]);
  assert.deepEqual(result.names, names);
  for (const s of subjects.map(encodeHeaderWords)) {
    for (const line of s.split('\r\n')) assert.ok(line.length <= 77, line);
  }
});

test('we read what Python writes', () => {
  const raw = python<string>(`
import sys, json
from email.message import EmailMessage
m = EmailMessage()
m["From"] = "Dr Éloïse Martin <eloise@example.org>"
m["Subject"] = "Résultats d’analyse"
m.set_content("Bonjour,\\nvoici les résultats (€) cordialement.\\n", charset="iso-8859-15", cte="quoted-printable")
m.add_alternative("<p>Bonjour, voici les <b>résultats</b></p>", subtype="html")
m.add_attachment(bytes(range(256)) * 3, maintype="application", subtype="octet-stream", filename="données brutes — série n°2.bin")
m.add_attachment("ligne 1\\nligne 2\\n", filename="notes.txt")
print(json.dumps(m.as_string()))
`);
  const parsed = parseMessage(raw);
  assert.equal(parsed.text, 'Bonjour,\nvoici les résultats (€) cordialement.\n');
  assert.equal(parsed.html?.trim(), '<p>Bonjour, voici les <b>résultats</b></p>');
  assert.deepEqual(
    parsed.attachments.map((a) => [a.filename, a.mimeType, a.size]),
    [
      ['données brutes — série n°2.bin', 'application/octet-stream', 768],
      ['notes.txt', 'text/plain', 16],
    ],
  );
  const bytes = Uint8Array.from(atob(parsed.attachments[0]!.contentBase64), (c) => c.charCodeAt(0));
  assert.deepEqual([...bytes.subarray(0, 256)], [...Array(256).keys()]);
  assert.ok(bytesFromLatin1('x'));
});

test('a boundary thousands of characters long reads as no parts, its content as text, instead of failing the message', () => {
  const boundary = '=?utf-8?Q?'.repeat(6000);
  const raw = `Content-Type: multipart/mixed; boundary="${boundary}"\r\n\r\n--${boundary}\r\nContent-Type: text/plain\r\n\r\nbonjour\r\n--${boundary}--\r\n`;
  const read = parseMessage(raw);
  assert.deepEqual(
    [read.text?.length, read.attachments.length],
    [raw.length - 2 - raw.indexOf('\r\n\r\n') - 2, 0],
  );
  const short = raw.replaceAll(boundary, 'b'.repeat(70));
  assert.equal(parseMessage(short).text?.trim(), 'bonjour');
});
