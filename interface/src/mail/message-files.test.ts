import assert from 'node:assert/strict';
import { test } from 'node:test';
import { attachmentDanger, visibleName } from './attachment-safety.ts';
import { latin1FromBytes } from '@voldrane/contract/base64';
import { bytesFromLatin1, utf8Bytes } from '@voldrane/contract/mime/bytes';
import {
  archivePath,
  isMessageAttachment,
  mapLocalFolders,
  readEmlFile,
  readMbox,
  removeAttachments,
  writeMbox,
  type MboxMessage,
} from './message-files.ts';
import { parseMessage } from './mime.ts';
import { python } from './testing/python.ts';

const b64 = (bytes: Uint8Array) => Buffer.from(bytes).toString('base64');
const text = (bytes: Uint8Array) => latin1FromBytes(bytes);

test('mbox: a single .eml without "From " line is one message', () => {
  const messages = readMbox(utf8Bytes('Subject: seul\nStatus: O\n\ncorps\n\n\n'));
  assert.equal(messages.length, 1);
  assert.equal(text(messages[0]!.raw), 'Subject: seul\r\nStatus: O\r\n\r\ncorps');
  assert.equal(messages[0]!.seen, false);
  assert.deepEqual(readMbox(utf8Bytes('not a header line\n\nbody')), []);
});

test('mbox: status headers, drafts and mboxrd quoting', () => {
  const mbox = [
    'From a@x Mon Jan  5 10:00:00 2026',
    'X-Mozilla-Status: 0001',
    'Subject: lu',
    '',
    '>>From the start',
    '',
    'From b@x Mon Jan  5 10:00:00 2026',
    'X-Mozilla-Status: 0000',
    'Status: RO',
    'X-Unsent: 1',
    'Subject: brouillon',
    '',
    'x',
    'From c@x Mon Jan  5 10:00:00 2026',
    'Subject: sans statut',
    '',
    'y',
  ].join('\n');
  const messages = readMbox(utf8Bytes(mbox));
  assert.deepEqual(
    messages.map((m) => [m.seen, m.draft ?? false]),
    [
      [true, false],
      [false, true],
      [true, false],
    ],
  );
  assert.match(text(messages[0]!.raw), /\r\n\r\n>From the start$/);
  const written = text(writeMbox([{ ...messages[0]!, date: new Date('2026-03-05T08:09:10Z') }]));
  assert.equal(
    written,
    'From MAILER-DAEMON Thu Mar  5 08:09:10 2026\nX-Mozilla-Status: 0001\nSubject: lu\n\n>>From the start\n\n',
  );
});

test('Python mailbox reads what we write, and we read what it writes', () => {
  const messages: MboxMessage[] = [
    {
      raw: utf8Bytes('From: a@x.fr\r\nSubject: Un\r\n\r\nFrom here on\r\n>From quoted\r\n'),
      seen: true,
      date: new Date('2026-01-02T03:04:05Z'),
    },
    {
      raw: utf8Bytes('From: b@x.fr\r\nSubject: Deux é\r\n\r\ncorps\r\n'),
      seen: false,
      date: 'not a date',
    },
  ];
  const parsed = python<{ from: string; subject: string; payload: string; status: string }[]>(
    `
import sys, json, base64, mailbox, tempfile, os
path = os.path.join(tempfile.mkdtemp(), "box.mbox")
open(path, "wb").write(base64.b64decode(json.load(sys.stdin)))
out = []
for m in mailbox.mbox(path):
    out.append({"from": m.get_from(), "subject": str(m["subject"]), "payload": m.get_payload(), "status": m.get("Status", "")})
print(json.dumps(out))
`,
    b64(writeMbox(messages)),
  );
  assert.deepEqual(
    parsed.map((m) => [m.from, m.status]),
    [
      ['MAILER-DAEMON Fri Jan  2 03:04:05 2026', 'RO'],
      ['MAILER-DAEMON Thu Jan  1 00:00:00 1970', 'O'],
    ],
  );
  assert.equal(parsed[0]!.payload, '>From here on\n>>From quoted\n');

  const fromPython = python<string>(`
import json, base64, mailbox, tempfile, os, email.message
path = os.path.join(tempfile.mkdtemp(), "box.mbox")
box = mailbox.mbox(path)
for i, flags in enumerate(["RO", "O"]):
    m = mailbox.mboxMessage()
    m["From"] = "p%d@x.fr" % i
    m["Subject"] = "S%d" % i
    m.set_payload("From the body\\nline\\n")
    m.set_flags(flags)
    box.add(m)
box.flush()
print(json.dumps(base64.b64encode(open(path, "rb").read()).decode()))
`);
  const read = readMbox(new Uint8Array(Buffer.from(fromPython, 'base64')));
  assert.deepEqual(
    read.map((m) => [parseMessage(text(m.raw)).text, m.seen]),
    [
      ['From the body\r\nline', true],
      ['From the body\r\nline', false],
    ],
  );
});

test('Thunderbird local folders', () => {
  const result = mapLocalFolders([
    'Local Folders/Inbox',
    'Local Folders/Inbox.msf',
    'Local Folders/Inbox.sbd/Projets.mbox',
    'Local Folders\\Inbox.sbd\\Projets.sbd\\2026',
    'Local Folders/../etc/passwd',
    'Local Folders/.hidden',
    'Local Folders/Archives.mbx',
    'Local Folders/Inbox.sbd/Projets',
  ]);
  assert.deepEqual(result, {
    folders: [
      { path: 'INBOX', files: [0] },
      { path: 'INBOX/Projets', files: [2, 7] },
      { path: 'INBOX/Projets/2026', files: [3] },
      { path: 'Archives', files: [6] },
    ],
    ignored: [1, 4, 5],
  });
});

test('a picked Local Folders directory is read folder by folder', async () => {
  const { readLocalFolders } = await import('./message-files.ts');
  const mbox = (subject: string) =>
    utf8Bytes(`From x Mon Jan  5 10:00:00 2026\nSubject: ${subject}\n\nbody\n`);
  const result = readLocalFolders([
    { name: 'Local Folders/Inbox', bytes: mbox('a') },
    { name: 'Local Folders/Inbox.msf', bytes: utf8Bytes('index') },
    { name: 'Local Folders/Empty', bytes: new Uint8Array(0) },
    { name: 'Local Folders/Inbox.sbd/Projets', bytes: mbox('b') },
  ]);
  assert.deepEqual(
    result.folders.map((f) => [f.path, f.messages.length]),
    [
      ['INBOX', 1],
      ['INBOX/Projets', 1],
    ],
  );
  assert.deepEqual(
    [result.ignored, result.skipped, result.tooLarge],
    [['Local Folders/Inbox.msf'], ['Local Folders/Empty'], []],
  );
});

test('an attached .eml opens as a view', () => {
  const raw = [
    'From: "Dr A" <a@x.fr>',
    'Sender: robot@list.example',
    'To: b@x.fr, "C, D" <c@x.fr>',
    'Subject: =?utf-8?q?R=C3=A9sultats?=\u0007',
    'Date: Thu, 05 Mar 2026 10:00:00 +0100 (CET)',
    'Content-Type: multipart/related; boundary=r',
    '',
    '--r',
    'Content-Type: text/html; charset=utf-8',
    '',
    '<img src="cid:logo">',
    '--r',
    'Content-Type: image/png',
    'Content-ID: <logo>',
    'Content-Transfer-Encoding: base64',
    '',
    'iVBORw0KGgo=',
    '--r',
    'Content-Type: application/pdf; name=cr.pdf',
    'Content-Transfer-Encoding: base64',
    '',
    'JVBERg==',
    '--r--',
  ].join('\r\n');
  const view = readEmlFile(utf8Bytes(raw))!;
  assert.equal(view.subject, 'Résultats ');
  assert.equal(view.from, 'Dr A <a@x.fr>');
  assert.equal(view.sender, 'robot@list.example');
  assert.deepEqual(view.to, ['b@x.fr', '"C, D" <c@x.fr>']);
  assert.equal(view.date, '2026-03-05T09:00:00.000Z');
  assert.equal(view.html, '<img src="data:image/png;base64,iVBORw0KGgo=">');
  assert.deepEqual(view.attachments, [
    { filename: 'cr.pdf', mimeType: 'application/pdf', size: 4 },
  ]);
  assert.equal(readEmlFile(utf8Bytes('From a\nX: 1\n\nFrom b\nY: 2\n\n')), null);
  assert.equal(readEmlFile(new Uint8Array(26_214_401)), null);
  assert.equal(isMessageAttachment('application/octet-stream', 'transfert.EML'), true);
  assert.equal(isMessageAttachment('message/rfc822', 'x.eml.exe'), false);
});

test('attachment danger classes', () => {
  const cases: [string, string | null][] = [
    ['rapport.pdf.exe', 'disguised'],
    ['setup.exe', 'executable'],
    ['budget.xlsm', 'macro'],
    ['photo.jpg', null],
    ['facture\u202Efdp.pdf', 'disguised'],
    ['SCRIPT.PS1. . ', 'executable'],
    ['archive.tar.gz', null],
    ['lisez-moi', null],
  ];
  for (const [name, danger] of cases) assert.equal(attachmentDanger(name), danger, name);
  assert.equal(visibleName('facture\u202Efdp.exe'), 'facturefdp.exe');
});

const SIGNED_OR_NOT = (type: string) =>
  [
    'From: a@x.fr',
    'Subject: pièces',
    `Content-Type: ${type}; boundary="b"`,
    '',
    'preamble kept',
    '--b',
    'Content-Type: text/plain',
    '',
    'Bonjour',
    '--b',
    'Content-Type: image/png',
    'Content-ID: <img1>',
    'Content-Disposition: inline',
    'Content-Transfer-Encoding: base64',
    '',
    'iVBORw0KGgo=',
    '--b',
    'Content-Type: application/pdf;',
    '\tname="compte rendu é.pdf"',
    'Content-Disposition: attachment; filename="compte rendu é.pdf"',
    'Content-Transfer-Encoding: base64',
    'X-Attachment-Id: f_1',
    '',
    'JVBERi0xLjQK',
    '--b--',
    'epilogue kept',
    '',
  ].join('\r\n');

test('removing attachments keeps the structure and leaves signed messages alone', () => {
  const date = new Date('2026-03-05T10:00:00Z');
  const source = bytesFromLatin1(unescape(encodeURIComponent(SIGNED_OR_NOT('multipart/mixed'))));
  const result = removeAttachments(source, { notice: 'Pièce jointe supprimée.', date });
  assert.notEqual(result, 'protected');
  if (result === 'protected') return;
  assert.equal(result.removed, 1);
  const out = text(result.raw);
  assert.ok(
    out.startsWith(
      'X-Mozilla-Altered: AttachmentDeleted; date="Thu, 05 Mar 2026 10:00:00 GMT"\r\nFrom: a@x.fr',
    ),
  );
  assert.match(out, /preamble kept\r\n--b\r\n/);
  assert.match(out, /--b--\r\nepilogue kept/);
  assert.match(
    out,
    /X-Attachment-Id: f_1\r\nContent-Type: text\/x-moz-deleted;\r\n name\*=utf-8''compte%20rendu%20%C3%A9\.pdf/,
  );
  assert.match(out, /iVBORw0KGgo=/);
  const checked = python<{ types: string[]; name: string; notice: string }>(
    `
import sys, json, base64, email, email.policy
m = email.message_from_bytes(base64.b64decode(json.load(sys.stdin)), policy=email.policy.default)
parts = [p for p in m.walk()]
deleted = [p for p in parts if p.get_content_type() == "text/x-moz-deleted"][0]
print(json.dumps({"types": [p.get_content_type() for p in parts], "name": deleted.get_filename(), "notice": deleted.get_payload(decode=True).decode("utf-8")}))
`,
    b64(result.raw),
  );
  assert.deepEqual(checked, {
    types: ['multipart/mixed', 'text/plain', 'image/png', 'text/x-moz-deleted'],
    name: 'compte rendu é.pdf',
    notice: 'Pièce jointe supprimée.',
  });
  const only = removeAttachments(source, { notice: 'n', date, only: 1 });
  assert.ok(only !== 'protected' && only.removed === 1 && !text(only.raw).includes('iVBORw0KGgo='));
  const signed = bytesFromLatin1(SIGNED_OR_NOT('multipart/signed'));
  assert.equal(removeAttachments(signed, { notice: 'n', date }), 'protected');
  const nothing = bytesFromLatin1('Subject: x\r\n\r\ntext only');
  assert.deepEqual(removeAttachments(nothing, { notice: 'n', date }), { raw: nothing, removed: 0 });
});

test('archive folders by date and structure', () => {
  const march = new Date(2026, 2, 15, 12);
  const base = {
    date: march,
    sourcePath: 'INBOX/Projets/Alpha',
    inboxPath: 'INBOX',
    existingPaths: ['Archives', 'Archives/2026'],
  };
  const cases: [Parameters<typeof archivePath>[0], string, string[]][] = [
    [
      {
        ...base,
        archiveRoot: { path: 'Archives', delimiter: '/' },
        layout: { granularity: 'monthly' },
      },
      'Archives/2026/2026-03',
      ['Archives/2026/2026-03'],
    ],
    [
      {
        ...base,
        archiveRoot: { path: 'Archives', delimiter: '-' },
        layout: { granularity: 'monthly' },
      },
      'Archives-2026-03',
      ['Archives-2026', 'Archives-2026-03'],
    ],
    [
      {
        ...base,
        archiveRoot: { path: 'Archives', delimiter: '/' },
        layout: { granularity: 'yearly', keepStructure: true },
      },
      'Archives/2026/Projets/Alpha',
      ['Archives/2026/Projets', 'Archives/2026/Projets/Alpha'],
    ],
    [
      {
        ...base,
        sourcePath: 'Archives/Vieux',
        archiveRoot: { path: 'Archives', delimiter: '/' },
        layout: { granularity: 'single', keepStructure: true },
      },
      'Archives',
      [],
    ],
    [
      {
        ...base,
        archiveRoot: { path: '[Gmail]/Tous', delimiter: '/', specialUse: 'all' },
        layout: { granularity: 'monthly' },
      },
      '[Gmail]/Tous',
      [],
    ],
    [{ ...base, archiveRoot: { path: 'Archives', delimiter: '/' }, layout: null }, 'Archives', []],
    [
      {
        ...base,
        sourcePath: 'INBOX/' + 'x'.repeat(1100),
        archiveRoot: { path: 'Archives', delimiter: '/' },
        layout: { granularity: 'yearly', keepStructure: true },
      },
      'Archives',
      [],
    ],
  ];
  for (const [request, path, missing] of cases) {
    const result = archivePath(request);
    assert.equal(result.path, path);
    assert.deepEqual(
      result.missing.map((m) => m.path),
      missing,
    );
  }
  assert.deepEqual(archivePath(cases[0]![0]).missing[0], {
    parentPath: 'Archives/2026',
    name: '2026-03',
    path: 'Archives/2026/2026-03',
  });
});
