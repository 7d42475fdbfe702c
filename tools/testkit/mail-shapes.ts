// Messages of the shapes real mail has and that strict readers get wrong, each
// small and written for the tests: the mail readers' tests read them all and
// compare with a mature reader (`matureMailViews`).

import type { MailAuthor, MatureMailView } from './mature-mail.ts';

export type MailShape = {
  name: string;
  raw: Uint8Array;
  /**
   * Where our readers show the authors otherwise than the mature reader, on
   * purpose: what they show, and why a user is better served by it.
   */
  ours?: { authors: MailAuthor[]; why: string };
};

/** A message of these lines, CRLF after each, as UTF-8. */
const lines = (...text: string[]) => new TextEncoder().encode(text.join('\r\n') + '\r\n');

/** A message of these lines where each character stands for one byte (8-bit text as it travels). */
const byteLines = (...text: string[]) =>
  Uint8Array.from(text.join('\r\n') + '\r\n', (c) => c.charCodeAt(0) & 0xff);

/** The authors a reader should show for a shape: the mature reader's, unless ours differ on purpose. */
export function expectedAuthors(shape: MailShape, mature: MatureMailView): MailAuthor[] {
  return shape.ours?.authors ?? mature.authors;
}

export const MAIL_SHAPES: readonly MailShape[] = [
  {
    name: 'a type without subtype reads as plain text',
    raw: lines('From: a@example.org', 'Content-Type: text; charset=us-ascii', '', 'Hello there'),
  },
  {
    name: 'a boundary declared but never met keeps the content as text',
    raw: lines(
      'From: a@example.org',
      'Content-Type: multipart/mixed; boundary="BOUNDARY_"',
      '',
      '--BOUNDARY',
      'Content-Type: text/plain',
      '',
      'Inside',
      '--BOUNDARY--',
    ),
  },
  {
    name: 'a multipart without boundary keeps its content as text',
    raw: lines('From: a@example.org', 'Content-Type: multipart/alternative;', '', 'Just text'),
  },
  {
    name: 'a boundary in the RFC 2231 form',
    raw: lines(
      'From: a@example.org',
      `Content-Type: multipart/signed; protocol="application/pgp-signature"; boundary*="ansi-x3.4-1968''Sig-7"`,
      '',
      '--Sig-7',
      'Content-Type: text/plain',
      '',
      'Signed text',
      '--Sig-7',
      'Content-Type: application/pgp-signature; name="signature.asc"',
      '',
      '-----BEGIN PGP SIGNATURE-----',
      '--Sig-7--',
    ),
  },
  {
    name: 'a header block that runs into the body without an empty line',
    raw: lines('From: a@example.org', 'Subject: run on', 'This line is body', 'and this too'),
  },
  {
    name: 'a message with no header at all',
    raw: lines('Hello, no header here', 'second line', 'third line'),
  },
  {
    name: 'digest entries without a type are messages',
    raw: lines(
      'From: list@example.org',
      'Content-Type: multipart/digest; boundary="D"',
      '',
      '--D',
      '',
      'From: b@example.org',
      'Subject: one',
      '',
      'first',
      '--D',
      'From: c@example.org',
      'Subject: two',
      '',
      'second',
      '--D--',
    ),
  },
  {
    name: 'a part with no header is plain text',
    raw: lines(
      'From: a@example.org',
      'Content-Type: multipart/mixed; boundary="M"',
      '',
      '--M',
      'Content-Type: text/plain',
      '',
      'main',
      '--M',
      '',
      'no header part',
      '--M--',
    ),
  },
  {
    name: 'delimiters one after the other enclose nothing',
    raw: lines(
      'From: a@example.org',
      'Content-Type: multipart/mixed; boundary="E"',
      '',
      '--E',
      '--E',
      'Content-Type: text/plain',
      '',
      'real',
      '--E',
      '--E--',
    ),
  },
  {
    name: 'text parts after the first are kept, named or not',
    raw: lines(
      'From: a@example.org',
      'Content-Type: multipart/mixed; boundary="T"',
      '',
      '--T',
      'Content-Type: text/plain',
      '',
      'first text',
      '--T',
      'Content-Type: image/png',
      'Content-Disposition: inline; filename="p.png"',
      'Content-Transfer-Encoding: base64',
      '',
      'iVBORw0KGgo=',
      '--T',
      'Content-Type: text/plain',
      'Content-Disposition: inline; filename="msg.txt"',
      '',
      'second text',
      '--T',
      'Content-Type: text/plain',
      '',
      'list footer',
      '--T--',
    ),
  },
  {
    name: 'repeated address fields',
    raw: lines(
      'From: a@example.org',
      'To: one@example.org',
      'To: two@example.org',
      'Cc: c1@example.org',
      'Cc: c2@example.org',
      '',
      'x',
    ),
  },
  {
    name: 'an mbox postmark line before the header',
    raw: lines(
      'From x@example.org Tue May 10 11:28:07 2005',
      'From: a@example.org',
      'Subject: postmark',
      'Content-Type: multipart/mixed; boundary="P"',
      '',
      '--P',
      'Content-Type: text/plain',
      '',
      'body',
      '--P',
      'Content-Type: application/pdf; name="r.pdf"',
      'Content-Transfer-Encoding: base64',
      '',
      'JVBERi0=',
      '--P--',
    ),
  },
  {
    name: 'a first line of blanks before the header',
    raw: lines(
      ' ',
      'From: Anne <anne@example.org>',
      'Subject: leading blank',
      'Date: Tue, 10 May 2005 16:21:05 +0200',
      '',
      'body',
    ),
  },
  {
    name: 'an attachment in x-uuencode',
    raw: lines(
      'From: a@example.org',
      'Content-Type: multipart/mixed; boundary="U"',
      '',
      '--U',
      'Content-Type: text/plain',
      '',
      'see the file',
      '--U',
      'Content-Type: application/zip; name="a.zip"',
      'Content-Transfer-Encoding: x-uuencode',
      '',
      'begin 644 a.zip',
      `M4$L#!\`\`!\`@,$!08'"\`D*"PP-#@\\0$1(3%!46%Q@9&AL<'1X?("$B(R0E)B<H`,
      '3*2HK+"TN+S`Q,C,T-38W.#DZ.P``',
      '`',
      'end',
      '--U--',
    ),
  },
  {
    name: 'two Content-Type fields: the first counts',
    raw: lines(
      'From: a@example.org',
      'Content-Type: multipart/alternative; boundary="A"',
      'Content-Type: text/plain',
      '',
      '--A',
      'Content-Type: text/plain',
      '',
      'plain',
      '--A',
      'Content-Type: text/html',
      '',
      '<p>html</p>',
      '--A--',
    ),
  },
  {
    name: 'addresses the server cannot read',
    raw: lines('From: Joe <joe@>', 'To: Jane <jane@example.org>, Tom <tom@>', '', 'x'),
    ours: {
      authors: [{ name: 'Joe', address: 'joe@' }],
      why: 'the address is shown as the header writes it; the mature reader takes the name for an address',
    },
  },
  {
    name: 'a date whose zone cannot be read',
    raw: lines('From: a@example.org', 'Date: Tue, 10 May 2005 16:21:05 H0500', '', 'x'),
  },
  {
    name: 'a date of year one',
    raw: lines('From: a@example.org', 'Date: 0001-01-01 00:00:00 UTC', '', 'x'),
  },
  {
    name: 'a display name written as an address',
    raw: lines('From: alice@example.org <bob@example.net>', 'Subject: x', '', 'x'),
    ours: {
      authors: [{ name: 'alice@example.org', address: 'bob@example.net' }],
      why: 'the address in angle brackets is the one the message carries; the mature reader shows the name in its place, hiding the real sender and sending replies to the name',
    },
  },
  {
    name: 'two authors in From',
    raw: lines('From: Anne <anne@example.org>, Marc <marc@example.net>', '', 'x'),
  },
  {
    name: 'a name without address',
    raw: lines('From: Mikel Lindsaar', 'Subject: x', '', 'x'),
    ours: {
      authors: [{ name: 'Mikel Lindsaar', address: '' }],
      why: 'a name alone is shown as a name with no address to reply to; the mature reader makes it an address without a domain',
    },
  },
  {
    name: 'two bare addresses without a comma',
    raw: lines('From: tim@example.org concierge@example.org', '', 'x'),
  },
  {
    name: 'a name and a bare address without brackets',
    raw: lines('From: Big Bug bb@bug.example', '', 'x'),
    ours: {
      authors: [{ name: 'Big Bug', address: 'bb@bug.example' }],
      why: 'the mature reader makes the name part of the address ("Big Bug bb"@…), which no reply can reach',
    },
  },
  {
    name: 'a UTF-8 name with one stray byte',
    raw: byteLines('From: Jos\xc3\xa9\xff Smith <a@example.org>', '', 'x'),
  },
  {
    name: 'an 8-bit Shift_JIS body',
    raw: byteLines(
      'From: a@example.org',
      'Content-Type: text/plain; charset=Shift_JIS',
      'Content-Transfer-Encoding: 8bit',
      '',
      '\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd',
    ),
  },
  {
    name: 'an 8-bit EUC-KR body',
    raw: byteLines(
      'From: a@example.org',
      'Content-Type: text/plain; charset=euc-kr',
      'Content-Transfer-Encoding: 8bit',
      '',
      '\xbe\xc8\xb3\xe7\xc7\xcf\xbc\xbc\xbf\xe4',
    ),
  },
  {
    name: 'ISO-2022-JP encoded words side by side',
    raw: lines(
      'From: a@example.org',
      'Subject: =?ISO-2022-JP?B?GyRCP0c7IRsoQg==?= =?ISO-2022-JP?B?GyRCTT1McxsoQg==?=',
      '',
      'x',
    ),
  },
];
