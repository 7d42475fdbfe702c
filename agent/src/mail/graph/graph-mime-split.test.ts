import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { separateAttachments } from './graph-mime-split.ts';

/** The tree Python's email package reads: each part's type, disposition and file name. */
function pythonTree(source: Buffer): string[] {
  const script = [
    'import sys, email, email.policy',
    'm = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)',
    'for p in m.walk():',
    '    print(p.get_content_type(), p.get_content_disposition() or "-", p.get_filename() or "-", "defects" if p.defects else "ok")',
  ].join('\n');
  return execFileSync('/usr/bin/python3', ['-c', script], { input: source })
    .toString()
    .trim()
    .split('\n');
}

const image = Buffer.from('GIF89a-pixel').toString('base64');
const related = (attachmentDisposition: string) =>
  Buffer.from(
    [
      'From: moi@example.org',
      'Subject: Compte rendu',
      'MIME-Version: 1.0',
      'Content-Type: multipart/mixed; boundary="ext"',
      '',
      'Préambule ignoré',
      '--ext',
      'Content-Type: multipart/related; boundary="rel"',
      '',
      '--rel',
      'Content-Type: text/html; charset=utf-8',
      'Content-Transfer-Encoding: 8bit',
      '',
      '<p>Résultats <img src="cid:logo@x"></p>',
      '--rel',
      'Content-Type: image/gif; name="logo.gif"',
      'Content-Disposition: inline',
      'Content-ID: <logo@x>',
      'Content-Transfer-Encoding: base64',
      '',
      image,
      '--rel--',
      '--ext',
      'Content-Type: application/pdf; name="=?utf-8?q?r=C3=A9sultats.pdf?="',
      `Content-Disposition: ${attachmentDisposition}`,
      'Content-Transfer-Encoding: quoted-printable',
      '',
      '%PDF-1.4 =C3=A9',
      '--ext',
      'Content-Type: message/rfc822',
      '',
      'Subject: transféré',
      '',
      'corps',
      '--ext--',
      'Épilogue',
      '',
    ].join('\r\n'),
    'utf8',
  );

test('attachments leave the tree; the text and, unless asked, the inline image stay byte for byte', () => {
  const raw = related('attachment');
  const kept = separateAttachments(raw, false);
  assert.equal(kept.protected, false);
  if (kept.protected) return;
  assert.deepEqual(
    kept.attachments.map((a) => [
      a.filename,
      a.mimeType,
      a.inline,
      Buffer.from(a.contentBase64, 'base64').toString(),
    ]),
    [
      ['résultats.pdf', 'application/pdf', false, '%PDF-1.4 é'],
      ['message.eml', 'message/rfc822', false, 'Subject: transféré\r\n\r\ncorps'],
    ],
  );
  assert.ok(kept.source.includes(Buffer.from('<p>Résultats <img src="cid:logo@x"></p>')));
  assert.deepEqual(pythonTree(kept.source), [
    'multipart/mixed - - ok',
    'multipart/related - - ok',
    'text/html - - ok',
    'image/gif inline logo.gif ok',
  ]);

  const bare = separateAttachments(raw, true);
  if (bare.protected) return assert.fail('not protected');
  assert.deepEqual(bare.attachments[0], {
    filename: 'logo.gif',
    mimeType: 'image/gif',
    contentBase64: image,
    size: 12,
    contentId: 'logo@x',
    inline: true,
  });
  assert.deepEqual(pythonTree(bare.source).slice(2), ['text/html - - ok']);
});

test('a multipart left without parts gets an empty text part; signed or encrypted messages are not split', () => {
  const only = Buffer.from(
    'Subject: x\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: application/zip\r\nContent-Transfer-Encoding: base64\r\n\r\nUEsDBA==\r\n--b--\r\n',
  );
  const split = separateAttachments(only, false);
  if (split.protected) return assert.fail('not protected');
  assert.equal(split.attachments[0]!.filename, 'attachment');
  assert.deepEqual(pythonTree(split.source), ['multipart/mixed - - ok', 'text/plain - - ok']);
  for (const type of [
    'multipart/signed; protocol="application/pkcs7-signature"; boundary=s',
    'application/pkcs7-mime; smime-type=enveloped-data',
  ])
    assert.deepEqual(
      separateAttachments(
        Buffer.from(`Subject: x\r\nContent-Type: ${type}\r\n\r\n--s--\r\n`),
        false,
      ),
      {
        protected: true,
      },
    );
});
