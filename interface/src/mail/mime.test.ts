import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  attachmentName,
  decodeTransfer,
  parseHeaders,
  parseMessage,
  splitHeaderBody,
} from './mime.ts';
import { python } from './testing/python.ts';

test('a text that stands for bytes: one byte per character, UTF-8 when it holds wider ones', () => {
  assert.deepEqual([...decodeTransfer('é€', '8bit')], [0xc3, 0xa9, 0xe2, 0x82, 0xac]);
  assert.deepEqual([...decodeTransfer('é', '8bit')], [0xe9]);
  const latin1 = 'Content-Type: text/plain; charset=iso-8859-1\r\n\r\ncaf\xe9';
  assert.equal(parseMessage(latin1).text, 'café');
});

test('header records join repeated address fields; any other field counts where it first occurs', () => {
  const { header, body } = splitHeaderBody(
    'To: a@example.org\r\nSubject: un\r\nTo: b@example.org\r\nCc:\r\nCc: c@example.org\r\nSubject: deux\r\n\r\ncorps',
  );
  assert.equal(body, 'corps');
  assert.deepEqual(parseHeaders(header), {
    to: 'a@example.org, b@example.org',
    subject: 'un',
    cc: 'c@example.org',
  });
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
});
