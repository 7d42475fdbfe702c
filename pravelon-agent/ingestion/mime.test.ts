import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  comparableText,
  expectedAuthors,
  MAIL_SHAPES,
  matureMailViews,
  matureShown,
  shownAttachment,
} from '@voldrane/testkit';
import {
  MAX_HEADER_BYTES,
  NO_SUBJECT,
  UNNAMED_ATTACHMENT,
  UNNAMED_INVITATION,
  parseMail,
  threadHeaders,
  toRawMessage,
  UnreadableMailError,
} from './mime.ts';

const NOW = new Date('2026-03-02T08:00:00Z');

/** A message of its header lines and body, with CRLF line ends as servers store them. */
const message = (...lines: string[]) => lines.join('\r\n') + '\r\n';

const BOUNDARY = 'frontiere-1';
const multipart = (headers: string[], parts: string[][]) =>
  message(
    ...headers,
    'MIME-Version: 1.0',
    `Content-Type: multipart/mixed; boundary="${BOUNDARY}"`,
    '',
    ...parts.flatMap((part) => [`--${BOUNDARY}`, ...part]),
    `--${BOUNDARY}--`,
  );

interface Case {
  readonly name: string;
  readonly source: string;
  readonly from: string;
  readonly to: readonly string[];
  readonly cc?: readonly string[];
  readonly subject: string;
  readonly date: string;
  readonly bodyText: string;
  readonly attachments?: readonly { filename: string; contentType: string; content: string }[];
}

const CASES: readonly Case[] = [
  {
    name: 'only HTML: the text is read from it, line by line, every reference decoded',
    source: message(
      'From: labo@bio.test',
      'To: dr.martin@cabinet.test',
      'Subject: =?utf-8?Q?R=C3=A9sultats?=',
      'Date: Mon, 02 Mar 2026 09:15:00 +0100',
      'MIME-Version: 1.0',
      'Content-Type: text/html; charset=utf-8',
      '',
      '<html><head><title>Labo</title><style>p{color:red}</style></head><body>',
      '<p>Bonjour &eacute;quipe,</p><div>Glyc&eacute;mie&nbsp;: 5,2<br>HbA1c &amp;lt; 7 %</div>',
      '<!-- pas du texte --></body></html>',
    ),
    from: 'labo@bio.test',
    to: ['dr.martin@cabinet.test'],
    subject: 'Résultats',
    date: '2026-03-02T08:15:00.000Z',
    bodyText: 'Bonjour équipe,\nGlycémie : 5,2\nHbA1c &lt; 7 %',
  },
  {
    name: 'address groups are flattened, every To and Cc line counts, comments dropped',
    source: message(
      'From: "Dupont, Marc" <m.dupont@bio.test> (secretariat)',
      'To: Equipe soins: a@cabinet.test, =?utf-8?Q?Infirmi=C3=A8re_B?= <b@cabinet.test>;, c@cabinet.test',
      'To: undisclosed-recipients:;',
      'Cc: Direction: ;',
      'Cc: d@cabinet.test (remplacant)',
      'Subject: Liste',
      'Date: Mon, 02 Mar 2026 09:15:00 +0100',
      '',
      'Texte',
    ),
    from: 'Dupont, Marc <m.dupont@bio.test>',
    to: ['a@cabinet.test', 'Infirmière B <b@cabinet.test>', 'c@cabinet.test', 'd@cabinet.test'],
    cc: ['d@cabinet.test'],
    subject: 'Liste',
    date: '2026-03-02T08:15:00.000Z',
    bodyText: 'Texte',
  },
  {
    name: 'encoded names and subject, a Latin-1 body',
    source: message(
      'From: =?utf-8?Q?Laboratoire_=C3=89tienne?= <labo@bio.test>',
      'To: =?iso-8859-1?B?Suly9G1l?= <jerome@cabinet.test>',
      'Subject: =?utf-8?B?UsOpc3VsdGF0cw==?= =?utf-8?Q?_de_M=2E_L=C3=A9on?=',
      'Date: Mon, 02 Mar 2026 09:15:00 +0100',
      'MIME-Version: 1.0',
      'Content-Type: text/plain; charset=iso-8859-1',
      'Content-Transfer-Encoding: quoted-printable',
      '',
      'R=E9sultats normaux.',
    ),
    from: 'Laboratoire Étienne <labo@bio.test>',
    to: ['Jérôme <jerome@cabinet.test>'],
    subject: 'Résultats de M. Léon',
    date: '2026-03-02T08:15:00.000Z',
    bodyText: 'Résultats normaux.',
  },
  {
    name: 'no date, no subject, no sender: the reading time and the names of ours',
    source: message('To: dr.martin@cabinet.test', '', 'Sans autre en-tete'),
    from: 'inconnu-sans-date@invalide',
    to: ['dr.martin@cabinet.test'],
    subject: NO_SUBJECT,
    date: NOW.toISOString(),
    bodyText: 'Sans autre en-tete',
  },
  {
    name: 'an unreadable date reads as the reading time',
    source: message('From: labo@bio.test', 'Date: le 2 mars', '', 'Texte'),
    from: 'labo@bio.test',
    to: [],
    subject: NO_SUBJECT,
    date: NOW.toISOString(),
    bodyText: 'Texte',
  },
  {
    name: 'an attachment without a name, and a calendar part, keep their bytes',
    source: multipart(
      ['From: agenda@cabinet.test', 'Subject: Reunion', 'Date: Mon, 02 Mar 2026 09:15:00 +0100'],
      [
        ['Content-Type: text/plain; charset=utf-8', '', 'Voir pièces jointes.'],
        [
          'Content-Type: application/octet-stream',
          'Content-Disposition: attachment',
          'Content-Transfer-Encoding: base64',
          '',
          'AAECAw==',
        ],
        [
          'Content-Type: text/calendar; method=REQUEST; charset=utf-8',
          '',
          'BEGIN:VCALENDAR',
          'END:VCALENDAR',
        ],
        [
          'Content-Type: application/pdf',
          "Content-Disposition: attachment; filename*=utf-8''compte%20rendu%20%C3%A9t%C3%A9.pdf",
          'Content-Transfer-Encoding: base64',
          '',
          'JVBERi0=',
        ],
      ],
    ),
    from: 'agenda@cabinet.test',
    to: [],
    subject: 'Reunion',
    date: '2026-03-02T08:15:00.000Z',
    bodyText: 'Voir pièces jointes.',
    attachments: [
      {
        filename: UNNAMED_ATTACHMENT,
        contentType: 'application/octet-stream',
        content: '00010203',
      },
      {
        filename: UNNAMED_INVITATION,
        contentType: 'text/calendar',
        content: Buffer.from('BEGIN:VCALENDAR\r\nEND:VCALENDAR').toString('hex'),
      },
      { filename: 'compte rendu été.pdf', contentType: 'application/pdf', content: '255044462d' },
    ],
  },
  {
    name: 'a sender named without address keeps the name beside the stand-in address',
    source: message(
      'From: Mikel Lindsaar',
      'To: dr.martin@cabinet.test',
      'Subject: Bonjour',
      'Date: Tue, 10 May 2005 16:21:05 H0500',
      '',
      'Texte',
    ),
    from: 'Mikel Lindsaar <inconnu-sans-date@invalide>',
    to: ['dr.martin@cabinet.test'],
    subject: 'Bonjour',
    // The zone cannot be read: the time is taken as UTC.
    date: '2005-05-10T16:21:05.000Z',
    bodyText: 'Texte',
  },
];

const shownAddress = (p: { address: string; name?: string }) =>
  p.name ? `${p.name} <${p.address}>` : p.address;

test('a message reads as its sender, recipients, date, subject, text and attachments', async () => {
  for (const c of CASES) {
    const parsed = await parseMail(Buffer.from(c.source));
    const contents: string[] = [];
    const raw = await toRawMessage(parsed, 'sans-date', {
      now: () => NOW,
      extractAttachment: (bytes) => {
        contents.push(Buffer.from(bytes).toString('hex'));
        return undefined;
      },
    });
    assert.equal(shownAddress(raw.from), c.from, c.name);
    assert.deepEqual(raw.to.map(shownAddress), c.to, c.name);
    assert.deepEqual((raw.cc ?? []).map(shownAddress), c.cc ?? [], c.name);
    assert.equal(raw.subject, c.subject, c.name);
    assert.equal(raw.date, c.date, c.name);
    assert.equal(raw.bodyText.replace(/\r\n/g, '\n').trimEnd(), c.bodyText, c.name);
    assert.deepEqual(
      raw.attachments.map((a, i) => ({
        filename: a.filename,
        contentType: a.contentType,
        content: contents[i],
      })),
      c.attachments ?? [],
      c.name,
    );
  }
});

test('bodies and attachments read as the mature reader reads them', async () => {
  const raws = CASES.map((c) => Buffer.from(c.source));
  const mature = matureMailViews(raws);
  for (const [i, c] of CASES.entries()) {
    const parsed = await parseMail(raws[i]!);
    const theirs = matureShown(mature[i]!);
    // A message with only HTML has no plain text there: ours is read from its HTML.
    if (theirs.text !== null)
      assert.equal(comparableText(parsed.text ?? null), theirs.text, c.name);
    assert.deepEqual(
      (parsed.attachments ?? []).map((a) =>
        shownAttachment(a.contentType, a.filename ?? null, a.content.length),
      ),
      theirs.attachments,
      c.name,
    );
  }
});

test('mail of the shapes found in the wild reads as the mature reader reads it', async () => {
  const mature = matureMailViews(MAIL_SHAPES.map((shape) => shape.raw));
  for (const [i, shape] of MAIL_SHAPES.entries()) {
    const parsed = await parseMail(Buffer.from(shape.raw));
    const theirs = mature[i]!;
    const shown = matureShown(theirs);
    // A message with only HTML has no plain text there: ours is read from its HTML.
    if (shown.text !== null)
      assert.equal(comparableText(parsed.text ?? null), shown.text, shape.name);
    assert.deepEqual(
      (parsed.attachments ?? []).map((a) =>
        shownAttachment(a.contentType, a.filename ?? null, a.content.length),
      ),
      shown.attachments,
      shape.name,
    );
    assert.deepEqual(
      (parsed.from?.value ?? []).map((a) => ({ name: a.name ?? '', address: a.address ?? '' })),
      expectedAuthors(shape, theirs),
      shape.name,
    );
    assert.equal(parsed.subject ?? null, theirs.subject, shape.name);
    assert.equal(parsed.date?.toISOString() ?? null, theirs.date, shape.name);
  }
});

test('thread headers: identifiers in angle brackets, references split, encoded words read', async () => {
  const parsed = await parseMail(
    message(
      'Message-ID: c@bio.test',
      'In-Reply-To:  <b@bio.test> ',
      'References: <a@bio.test>',
      '  <b@bio.test>',
      'References: =?utf-8?Q?<z@bio.test>?=',
      '',
      'Texte',
    ),
  );
  assert.deepEqual(threadHeaders(parsed), {
    messageId: '<c@bio.test>',
    inReplyTo: '<b@bio.test>',
    references: ['<a@bio.test>', '<b@bio.test>', '<z@bio.test>'],
  });
  assert.deepEqual(threadHeaders(await parseMail(message('Subject: seul', '', 'Texte'))), {
    references: [],
  });
});

test('a header block larger than mail ever has is refused by kind; one just under is read', async () => {
  const body = '\r\nFrom: a@b.test\r\n\r\ncorps\r\n';
  const over = `Subject: ${'x'.repeat(MAX_HEADER_BYTES)}${body}`;
  await assert.rejects(
    parseMail(over),
    (e) => e instanceof UnreadableMailError && e.kind === 'header-too-large',
  );
  const under = `Subject: ${'x'.repeat(MAX_HEADER_BYTES - 100)}${body}`;
  assert.equal((await parseMail(under)).text?.trimEnd(), 'corps');
});
