import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { Writable } from 'node:stream';
import { costGrowth } from '@voldrane/testkit';
import { fetchRecord, readFetchAnswer, ResponseFramer, WireFormatError } from './imap-wire.ts';
import { MAX_ANSWER_BYTES, MAX_LITERAL_BYTES } from './imap-limits.ts';

// The IMAP library's own framing, parser and message reader: the
// independent reading each answer is checked against.
const require = createRequire(import.meta.url);
const { ImapStream } = require('imapflow/lib/handler/imap-stream.js') as {
  ImapStream: new (options: object) => Writable & {
    on(
      event: 'data',
      f: (d: { payload: Buffer; literals: Buffer[]; next: () => void }) => void,
    ): void;
  };
};
const { parser } = require('imapflow/lib/handler/imap-handler.js') as {
  parser: (payload: Buffer, options: object) => Promise<unknown>;
};
const { formatMessageResponse } = require('imapflow/lib/tools.js') as {
  formatMessageResponse: (u: unknown, box: object) => Promise<Record<string, unknown>>;
};
const silent = { debug() {}, trace() {}, info() {}, warn() {}, error() {}, child: () => silent };

async function libraryReading(bytes: Buffer): Promise<Record<string, unknown>[]> {
  const stream = new ImapStream({ logger: silent, cid: 'test' });
  const out: Record<string, unknown>[] = [];
  const done: Promise<void>[] = [];
  stream.on('data', (d) => {
    done.push(
      (async () => {
        const parsed = await parser(d.payload, { literals: d.literals });
        out.push(await formatMessageResponse(parsed, { path: 'INBOX', uidValidity: 1n }));
        d.next();
      })(),
    );
  });
  stream.write(bytes);
  await new Promise((r) => setTimeout(r, 20));
  await Promise.all(done);
  return out;
}

function ourReading(bytes: Buffer, chunk = bytes.length): Record<string, unknown>[] {
  const framer = new ResponseFramer();
  const out: Record<string, unknown>[] = [];
  for (let i = 0; i < bytes.length; i += chunk)
    for (const answer of framer.push(bytes.subarray(i, i + chunk))) {
      const read = readFetchAnswer(answer);
      if (!read) continue;
      const record = fetchRecord(read.seq, read.items);
      if (record) out.push(record as unknown as Record<string, unknown>);
    }
  return out;
}

/**
 * The fields a row is built from, in a comparable form. A NIL where bytes were
 * asked is `false` in the library's reading and undefined in ours: no bytes
 * either way.
 */
function comparable(m: Record<string, unknown>) {
  const parts = m.bodyParts as Map<string, Buffer | undefined> | undefined;
  const bytes = (v: unknown) => (Buffer.isBuffer(v) ? v.toString('latin1') : undefined);
  return {
    uid: m.uid,
    flags: m.flags ? [...(m.flags as Set<string>)] : undefined,
    size: m.size,
    internalDate: m.internalDate,
    envelope: m.envelope,
    bodyStructure: m.bodyStructure,
    headers: bytes(m.headers),
    parts: parts ? [...parts].map(([k, v]) => [k, bytes(v)]) : undefined,
  };
}

const lit = (text: string | Buffer) => {
  const b = Buffer.isBuffer(text) ? text : Buffer.from(text);
  return Buffer.concat([Buffer.from(`{${b.length}}\r\n`), b]);
};
const answer = (...pieces: (string | Buffer)[]) =>
  Buffer.concat([
    ...pieces.map((p) => (Buffer.isBuffer(p) ? p : Buffer.from(p, 'latin1'))),
    Buffer.from('\r\n'),
  ]);

const cases: [string, Buffer][] = [
  [
    'a plain message with its header fields and first bytes',
    answer(
      '* 1 FETCH (UID 7 FLAGS (\\Seen $Label1) RFC822.SIZE 1234 INTERNALDATE "14-Nov-2023 22:13:20 +0100" ',
      'ENVELOPE ("Tue, 14 Nov 2023 22:13:20 +0100" "Compte rendu 7" (("Dr 7" NIL "dr7" "cabinet.example")) NIL NIL ',
      '((NIL NIL "accueil" "clinique.example")) NIL NIL "<a@b>" "<cr7@cabinet.example>") ',
      'BODYSTRUCTURE ("text" "plain" ("charset" "utf-8") NIL NIL "quoted-printable" 812 14 NIL NIL NIL NIL) ',
      'BODY[HEADER.FIELDS (SUBJECT FROM)] ',
      lit('Subject: Compte rendu 7\r\nFrom: "Dr 7" <dr7@cabinet.example>\r\n\r\n'),
      ' BODY[1]<0> ',
      lit('Patient re=C3=A7u pour bilan.\r\n'),
      ')',
    ),
  ],
  [
    'a multipart with an attachment, an attached message and encoded parameters',
    answer(
      '* 2 FETCH (UID 8 BODYSTRUCTURE ((("text" "plain" ("charset" "iso-8859-1") NIL NIL "8bit" 20 1 NIL NIL NIL NIL)',
      '("text" "html" ("charset" "utf-8") NIL NIL "base64" 300 4 NIL NIL NIL NIL) "alternative" ("boundary" "b1") NIL NIL NIL)',
      '("application" "pdf" ("name" "=?utf-8?q?compte_rendu_=C3=A9t=C3=A9.pdf?=") NIL NIL "base64" 4000 NIL ("attachment" ("filename*0*" "utf-8\'\'r%C3%A9sultat" "filename*1" "s.pdf")) NIL NIL)',
      '("message" "rfc822" NIL NIL NIL "7bit" 500 (NIL "Inner" NIL NIL NIL NIL NIL NIL NIL NIL) ("text" "plain" NIL NIL NIL "7bit" 10 1 NIL NIL NIL NIL) 12 NIL NIL NIL NIL)',
      ' "mixed" ("boundary" "b0") NIL ("fr") NIL) ENVELOPE (NIL NIL NIL NIL NIL NIL NIL NIL NIL NIL))',
    ),
  ],
  [
    'NIL everywhere, in any case',
    answer(
      '* 3 FETCH (UID 9 FLAGS () RFC822.SIZE 0 ENVELOPE (nil NIL NIL NIL NIL NIL NIL NIL NIL Nil) ',
      'BODYSTRUCTURE ("text" "plain" NIL NIL NIL NIL 0 0 NIL NIL NIL NIL) BODY[HEADER.FIELDS (SUBJECT)] NIL BODY[1]<0> NIL)',
    ),
  ],
  [
    'raw 8-bit text in quoted strings and in literals, encoded words, escapes',
    answer(
      '* 4 FETCH (uid 10 ENVELOPE ("Mon, 1 Jan 2024 10:00:00 +0000" ',
      Buffer.from('"R\xe9sultat \\"urgent\\" \\\\ bilan"', 'latin1'),
      ' (("=?iso-8859-1?q?Dr_Lef=E8vre?=" NIL "lefevre" "example.org")(',
      lit(Buffer.from('Dr Müller « suivi »')),
      ' NIL "mueller" "example.org")) NIL NIL (("undisclosed-recipients" NIL NIL NIL)(NIL NIL NIL NIL)) NIL NIL NIL ',
      lit('=?utf-8?b?PGlkQGV4YW1wbGU+?='),
      ') BODY[1]<0> ',
      lit(''),
      ')',
    ),
  ],
  [
    'an unasked flag change without its UID, then an answer of two messages',
    Buffer.concat([
      answer('* 5 FETCH (FLAGS (\\Seen))'),
      answer('* 6 FETCH (UID 12 FLAGS (\\Flagged) INTERNALDATE "not a date")'),
      answer('* 7 FETCH (UID 13 MODSEQ (44) EMAILID (M1) BINARY[1]<0> ', lit('abc'), ')'),
    ]),
  ],
];

test('FETCH answers read from the bytes match the IMAP library’s reading, cut anywhere', async () => {
  for (const [name, bytes] of cases) {
    const expected = (await libraryReading(bytes)).filter((m) => m.uid).map(comparable);
    assert.ok(expected.length > 0, name);
    for (const chunk of [bytes.length, 7, 1])
      assert.deepEqual(ourReading(bytes, chunk).map(comparable), expected, `${name} / ${chunk}`);
  }
});

test('malformed answers fail as not understood, never half read', () => {
  const hostile: [string, string][] = [
    ['unbalanced list', '* 1 FETCH (UID 1 FLAGS (\\Seen)\r\n'],
    ['closed too often', '* 1 FETCH (UID 1 FLAGS (\\Seen))) \r\n'],
    ['odd item list', '* 1 FETCH (UID 1 FLAGS)\r\n'],
    ['an item name that is a string', '* 1 FETCH ("UID" 1)\r\n'],
    ['bad escape', '* 1 FETCH (UID 1 ENVELOPE ("a\\b"))\r\n'],
    ['unclosed quote', '* 1 FETCH (UID 1 ENVELOPE ("abc))\r\n'],
    ['bad partial', '* 1 FETCH (UID 1 BODY[1]<x> "a")\r\n'],
    ['no space between atoms and lists', '* 1 FETCH (UID 1FLAGS())\r\n'],
  ];
  for (const [name, text] of hostile) {
    assert.throws(
      () => {
        const framer = new ResponseFramer();
        for (const a of framer.push(Buffer.from(text, 'latin1'))) {
          const read = readFetchAnswer(a);
          if (read) fetchRecord(read.seq, read.items);
        }
      },
      WireFormatError,
      name,
    );
  }
});

test('a literal is awaited whole, and one announced larger than allowed is refused', () => {
  const framer = new ResponseFramer();
  assert.deepEqual(framer.push(Buffer.from('* 1 FETCH (UID 1 BODY[1]<0> {10}\r\n12345')), []);
  assert.deepEqual(framer.push(Buffer.from('67890')), []);
  const [whole] = framer.push(Buffer.from(')\r\n* 2 EXISTS\r\n'));
  assert.equal(
    (fetchRecord(1, readFetchAnswer(whole!)!.items)!.bodyParts!.get('1') as Buffer).toString(),
    '1234567890',
  );
  assert.throws(
    () =>
      new ResponseFramer().push(Buffer.from(`* 1 FETCH (BODY[] {${MAX_LITERAL_BYTES + 1}}\r\n`)),
    WireFormatError,
  );
});

/** One FETCH answer of `count` literals of 4 KiB, cut in pieces of 4 KiB as a socket hands them. */
function literalsInPieces(count: number): Buffer[] {
  const literal = Buffer.alloc(4096, 0x61);
  const items = Array.from({ length: count }, (_, i) => [
    Buffer.from(`${i ? ' ' : ''}BODY[${i + 1}] {${literal.length}}\r\n`),
    literal,
  ]);
  const answer = Buffer.concat([
    Buffer.from('* 1 FETCH (UID 1 '),
    ...items.flat(),
    Buffer.from(')\r\n'),
  ]);
  const pieces: Buffer[] = [];
  for (let i = 0; i < answer.length; i += 4096) pieces.push(answer.subarray(i, i + 4096));
  return pieces;
}

test('an answer of many literals in many pieces is joined once: 256 against 2048 literals', () => {
  const frame = (pieces: Buffer[]) => {
    const framer = new ResponseFramer();
    const answers = pieces.flatMap((p) => framer.push(p));
    assert.equal(answers.length, 1);
  };
  // Joining the answer again at each literal gives about 4 here, joining it once about 1.
  const growth = costGrowth(frame, literalsInPieces, 256, 8);
  assert.ok(growth < 2, `×${growth.toFixed(1)}`);
  const read = readFetchAnswer(literalsInPieces(3).reduce((a, p) => Buffer.concat([a, p])))!;
  assert.equal(fetchRecord(read.seq, read.items)!.bodyParts!.size, 3);
});

test('an answer whose literals together pass the limit is refused before it is all held', () => {
  // The same megabytes handed again and again: the framer keeps pieces, never copies them.
  const piece = Buffer.alloc(2 ** 20);
  const literal = 48 * 2 ** 20;
  const framer = new ResponseFramer();
  let held = 0;
  const push = (bytes: Buffer) => {
    framer.push(bytes);
    held += bytes.length;
  };
  assert.throws(() => {
    push(Buffer.from('* 1 FETCH (UID 1 '));
    for (let i = 1; i <= 4; i++) {
      push(Buffer.from(`BODY[${i}] {${literal}}\r\n`));
      for (let left = literal; left > 0; left -= piece.length) push(piece);
    }
  }, WireFormatError);
  assert.ok(held <= MAX_ANSWER_BYTES, `${held} bytes held`);
});
