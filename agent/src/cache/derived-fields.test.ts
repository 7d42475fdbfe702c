import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deriveFields, needsDerivedFields, readBody, type DerivableRow } from './derived-fields.ts';

const unknown: DerivableRow = {
  id: 'a:INBOX:1',
  pending: 0,
  preview: null,
  priority: null,
  cc_json: null,
  header_signals: null,
  expiry: null,
  flag_request_json: null,
  has_attachments: 0,
  attachments_json: '[]',
};

const known: DerivableRow = {
  ...unknown,
  preview: 'Bonjour',
  priority: 'normal',
  cc_json: '[]',
  header_signals: '[]',
};

/** The fields a stored body gives its row, read once as the cache reads it. */
const derive = (body: Buffer | string, row: DerivableRow) =>
  deriveFields(row, readBody(body, row).read!);

const source = (headers: string, body: string) =>
  Buffer.from(`${headers.replace(/\n/g, '\r\n')}\r\n\r\n${body.replace(/\n/g, '\r\n')}`);

test('which cached messages still owe fields to their body', () => {
  const cases: [string, Partial<DerivableRow>, boolean][] = [
    ['all known', {}, false],
    ['priority unknown', { priority: null }, true],
    ['Cc unknown', { cc_json: null }, true],
    ['signals unknown', { header_signals: null }, true],
    ['no preview yet', { preview: null }, true],
    ['an invisible preview', { preview: '\u200b\u200c …' }, true],
    ['read before, nothing to show', { preview: '' }, false],
    ['attachments announced, none listed', { has_attachments: 1 }, true],
    ['a local copy with attachments', { has_attachments: 1, pending: 1 }, false],
  ];
  for (const [name, change, expected] of cases)
    assert.equal(needsDerivedFields({ ...known, ...change }), expected, name);
});

test('fields read from the headers and parts of a body', () => {
  const html = source(
    'From: a@x.fr\nCc: =?UTF-8?Q?H=C3=A9l=C3=A8ne?= <h@x.fr>, "Dupont, Jean" <j@x.fr>\nX-Priority: 2 (High)\nList-Id: <l.x.fr>\nExpires: Tue, 3 Mar 2026 10:00:00 +0100\nX-Message-Flag: Répondre à tous.\nMIME-Version: 1.0\nContent-Type: text/html; charset=utf-8',
    '<html><head><style>@media screen { .pre { color: red } } .pre { display: none }</style></head>' +
      '<body><div class="pre">caché</div><p>Compte rendu&nbsp;joint</p></body></html>',
  );
  assert.deepEqual(derive(html, unknown), {
    preview: 'Compte rendu joint',
    priority: 'high',
    cc_json: JSON.stringify(['Hélène <h@x.fr>', '"Dupont, Jean" <j@x.fr>']),
    header_signals: JSON.stringify(['list']),
    expiry: '2026-03-03T09:00:00.000Z',
    flag_request_json: JSON.stringify({ action: 'replyToAll', replyBy: null }),
    attachments_json: '[]',
    has_attachments: 0,
  });
  // Attachments announced that the body does not hold are not there.
  assert.equal(derive(html, { ...known, has_attachments: 1 }).has_attachments, 0);
  // What is known stays; only a missing attachment list is read from the parts.
  const withFile = source(
    'From: a@x.fr\nX-Priority: 5\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b',
    '--b\nContent-Type: application/pdf; name="cr.pdf"\nContent-Transfer-Encoding: base64\n\nJVBERg==\n--b--\n',
  );
  const derived = derive(withFile, { ...known, has_attachments: 1 });
  assert.equal(derived.priority, 'normal');
  assert.equal(derived.preview, 'Bonjour');
  assert.deepEqual(JSON.parse(derived.attachments_json), [
    { id: '1', filename: 'cr.pdf', mimeType: 'application/pdf', size: 4 },
  ]);
  // A body without text marks the preview as read and empty.
  assert.equal(derive(withFile, unknown).preview, '');
  assert.equal(derive(withFile, unknown).priority, 'low');
});

test('a local copy of a sent message: its text gives the preview, its headers nothing', () => {
  const derived = derive('Rendez-vous: jeudi à 9 h\n\nMerci.', {
    ...unknown,
    id: 'pending-sent_1',
    pending: 1,
  });
  assert.deepEqual(derived, {
    preview: 'Rendez-vous: jeudi à 9 h Merci.',
    priority: 'normal',
    cc_json: '[]',
    header_signals: '[]',
    expiry: null,
    flag_request_json: null,
    attachments_json: '[]',
    has_attachments: 0,
  });
});
