import { test } from 'node:test';
import assert from 'node:assert/strict';
import { imapLibraryTools } from './imap-library-tools.ts';
import { readFetchAnswer } from './imap-wire.ts';
import type { WireValue } from './wire-values.ts';
import { readPlainEnvelope } from './wire-envelope.ts';

/** The ENVELOPE value of an answer written as its bytes. */
function envelopeValue(...pieces: (string | Buffer)[]): WireValue[] {
  const bytes = Buffer.concat([
    Buffer.from('* 1 FETCH (UID 1 ENVELOPE '),
    ...pieces.map((p) => (Buffer.isBuffer(p) ? p : Buffer.from(p, 'latin1'))),
    Buffer.from(')\r\n'),
  ]);
  const items = readFetchAnswer(bytes)!.items;
  return items[3] as WireValue[];
}

const lit = (bytes: Buffer) => Buffer.concat([Buffer.from(`{${bytes.length}}\r\n`), bytes]);
const from = '(("Dr 7" NIL "dr7" "cabinet.example"))';

// Each envelope read here or left to the library (`false`), and read the same either way.
const cases: [string, boolean, WireValue[]][] = [
  [
    'a plain envelope, identifiers with blanks around them',
    true,
    envelopeValue(
      `("Tue, 14 Nov 2023 22:13:20 +0100" "Compte rendu 7" ${from} ${from} NIL `,
      '((NIL NIL "accueil" "clinique.example")("B" NIL "b" "example.org")) NIL NIL " <a@b> " "<cr7@x>")',
    ),
  ],
  ['NIL everywhere, in any case', true, envelopeValue('(nil NIL NIL NIL NIL NIL NIL NIL NIL Nil)')],
  [
    'escapes, quotes around a name, an empty name',
    true,
    envelopeValue(
      '(NIL "R\\"sultat \\\\ bilan" (("\\"Dr X\\"" NIL "x" "example.org")("" NIL "y" "example.org")',
      '("\\"\\"" NIL "z" "example.org")) NIL NIL NIL NIL NIL NIL NIL)',
    ),
  ],
  [
    'raw 8-bit text in a quoted string and in literals, an empty literal',
    true,
    envelopeValue(
      Buffer.from('(NIL "R\xc3\xa9sultat \xe9t\xe9" ((', 'latin1'),
      lit(Buffer.from('Dr Müller « suivi »')),
      ' NIL "m" "example.org")) NIL NIL NIL NIL NIL ',
      lit(Buffer.alloc(0)),
      ' ',
      lit(Buffer.from(' <id@example.org> ')),
      ')',
    ),
  ],
  [
    'groups: a name, an empty group, their ends, a NIL entry in a list',
    true,
    envelopeValue(
      '(NIL NIL NIL NIL NIL ((NIL NIL "undisclosed-recipients" NIL)(NIL NIL NIL NIL)',
      '("Team" NIL "team" NIL)(NIL NIL "a" "example.org")(NIL NIL NIL NIL)(NIL NIL "" NIL)) ',
      '(NIL ("C" NIL "c" "example.org")) NIL NIL NIL)',
    ),
  ],
  [
    'a date that does not read, kept as its text; a subject of 20,000 characters',
    true,
    envelopeValue(`("not a date" "${'long '.repeat(4_000)}" NIL NIL NIL NIL NIL NIL NIL NIL)`),
  ],
  [
    'an encoded word in the subject',
    false,
    envelopeValue('(NIL "=?utf-8?q?R=C3=A9sultat?=" NIL NIL NIL NIL NIL NIL NIL NIL)'),
  ],
  [
    'an encoded word in a name',
    false,
    envelopeValue(
      '(NIL "ok" (("=?iso-8859-1?q?Dr_Lef=E8vre?=" NIL "l" "example.org")) NIL NIL NIL NIL NIL NIL NIL)',
    ),
  ],
  [
    "an encoded word in a group's name",
    false,
    envelopeValue(
      '(NIL NIL NIL NIL NIL ((NIL NIL "=?utf-8?q?=C3=A9quipe?=" NIL)(NIL NIL NIL NIL)) NIL NIL NIL NIL)',
    ),
  ],
  [
    'a NUL in a literal subject',
    false,
    envelopeValue('(NIL ', lit(Buffer.from('a\0b')), ' NIL NIL NIL NIL NIL NIL NIL NIL)'),
  ],
  [
    'an atom where an address is expected',
    false,
    envelopeValue('(NIL NIL (FOO) NIL NIL NIL NIL NIL NIL NIL)'),
  ],
  [
    'a list where a name is expected',
    false,
    envelopeValue('(NIL NIL (((A) NIL "a" "example.org")) NIL NIL NIL NIL NIL NIL NIL)'),
  ],
];

test('envelopes read without the library read as the library reads them', () => {
  for (const [name, plain, value] of cases) {
    const read = readPlainEnvelope(value);
    assert.equal(read !== null, plain, name);
    if (read) assert.deepEqual(read, imapLibraryTools.parseEnvelope(value), name);
  }
});
