import { test } from 'node:test';
import assert from 'node:assert/strict';
import { imapLibraryTools } from './imap-library-tools.ts';
import { readFetchAnswer } from './imap-wire.ts';
import type { WireValue } from './wire-values.ts';
import { readPlainStructure } from './wire-structure.ts';

/** The BODYSTRUCTURE value of an answer written as its bytes. */
function structureValue(...pieces: (string | Buffer)[]): WireValue[] {
  const bytes = Buffer.concat([
    Buffer.from('* 1 FETCH (UID 1 BODYSTRUCTURE '),
    ...pieces.map((p) => (Buffer.isBuffer(p) ? p : Buffer.from(p, 'latin1'))),
    Buffer.from(')\r\n'),
  ]);
  return readFetchAnswer(bytes)!.items[3] as WireValue[];
}

const text =
  '("TEXT" "Plain" ("CHARSET" "utf-8" "format" "flowed") NIL NIL "7BIT" 1298 19 NIL NIL NIL NIL)';

// Each structure read here or left to the library (`false`), and read the same either way.
const cases: [string, boolean, WireValue[]][] = [
  ['a text part with its line count, names in upper case', true, structureValue(text)],
  [
    'a part without extension data',
    true,
    structureValue('("text" "html" NIL NIL NIL "base64" 30 2)'),
  ],
  [
    'a text part whose server left out the line count',
    true,
    structureValue('("text" "plain" NIL NIL NIL "7bit" 10 NIL ("inline" NIL) NIL NIL)'),
  ],
  [
    'nested multiparts, an attachment, md5, languages and a location',
    true,
    structureValue(
      `((${text}("text" "html" ("charset" "utf-8") "<id@x>" "desc" "quoted-printable" 300 4 "ABC" NIL ("FR" "en") "loc")`,
      ' "alternative" ("boundary" "b1") NIL NIL NIL)',
      '("application" "pdf" ("name" "cr 1.pdf") NIL NIL "base64" 4000 NIL ("ATTACHMENT" ("filename" "cr 1.pdf" "size" "3000")) "fr" NIL)',
      ' "mixed" ("boundary" "b0") ("inline" NIL) NIL NIL)',
    ),
  ],
  [
    'NIL where values may be, an odd parameter list',
    true,
    structureValue('(NIL NIL ("charset" NIL "alone") NIL NIL NIL NIL NIL NIL NIL NIL NIL)'),
  ],
  [
    'an attached message',
    false,
    structureValue(
      '("message" "rfc822" NIL NIL NIL "7bit" 500 (NIL "Inner" NIL NIL NIL NIL NIL NIL NIL NIL) ',
      '("text" "plain" NIL NIL NIL "7bit" 10 1 NIL NIL NIL NIL) 12 NIL NIL NIL NIL)',
    ),
  ],
  [
    'a name in continuations with its charset',
    false,
    structureValue(
      `("application" "pdf" NIL NIL NIL "base64" 4 NIL ("attachment" ("filename*0*" "utf-8''r%C3%A9" "filename*1" "s.pdf")) NIL NIL)`,
    ),
  ],
  [
    'an encoded word in a name',
    false,
    structureValue(
      '("image" "png" ("name" "=?utf-8?q?=C3=A9t=C3=A9.png?=") NIL NIL "base64" 12 NIL NIL NIL NIL)',
    ),
  ],
  [
    'a file name that may hold a charset and language',
    false,
    structureValue(
      `("application" "pdf" NIL NIL NIL "base64" 4 NIL ("attachment" ("filename" "utf-8''a%20b.pdf")) NIL NIL)`,
    ),
  ],
  [
    'a literal for a value',
    false,
    structureValue('("text" "plain" ("name" {3}\r\nabc) NIL NIL "7bit" 3 1 NIL NIL NIL NIL)'),
  ],
  [
    'a parameter named like a property of every object',
    false,
    structureValue('("text" "plain" ("__proto__" "x") NIL NIL "7bit" 3 1 NIL NIL NIL NIL)'),
  ],
];

test('structures read without the library read as the library reads them', () => {
  for (const [name, plain, value] of cases) {
    const read = readPlainStructure(value);
    assert.equal(read !== null, plain, name);
    if (read) assert.deepEqual(read, imapLibraryTools.parseBodystructure(value), name);
  }
});
