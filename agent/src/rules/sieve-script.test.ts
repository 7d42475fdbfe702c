import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { costGrowth, missingProgram, skipUnlessPresent, tempDir } from '@voldrane/testkit';
import {
  DEFAULT_VACATION_RESPONDER,
  type MailRule,
  type VacationResponder,
} from '@voldrane/contract/mail-rules';
import { authenticateCommand, ResponseLines } from './managesieve-client.ts';
import { buildSieveScript, readResponder } from './sieve-script.ts';

const off = DEFAULT_VACATION_RESPONDER;
const paths = new Map([
  ['a:Factures', 'Factures'],
  ['a:Dr "House"', 'Dr "House"'],
]);
const rule = (id: string, extra: Partial<MailRule>): MailRule => ({
  id,
  name: id,
  enabled: true,
  order: 0,
  match: 'all',
  conditions: [{ field: 'subject', operator: 'contains', value: 'x' }],
  actions: [{ kind: 'markRead' }],
  stopProcessing: false,
  ...extra,
});

test('rules become Sieve blocks; what cannot be expressed is skipped with its reason', () => {
  const build = buildSieveScript(
    off,
    [
      rule('files', {
        name: 'Deux\nlignes',
        match: 'any',
        conditions: [
          { field: 'from', operator: 'startsWith', value: 'a*b?\\' },
          { field: 'body', operator: 'endsWith', value: 'ordonnance' },
        ],
        actions: [
          { kind: 'flag' },
          { kind: 'move', destFolderId: 'a:Dr "House"' },
          { kind: 'move', destFolderId: 'a:Factures' },
        ],
      }),
      rule('accent', {
        order: 1,
        conditions: [{ field: 'subject', operator: 'equals', value: ' Résultats ' }],
        actions: [{ kind: 'addLabel', label: '$label1' }],
        stopProcessing: true,
      }),
      rule('smart', { conditions: [{ field: 'smart', operator: 'equals', value: 'social' }] }),
      rule('blank', { conditions: [{ field: 'to', operator: 'contains', value: '  ' }] }),
      rule('label', { actions: [{ kind: 'addLabel', label: 'a b' }] }),
      rule('nowhere', { actions: [{ kind: 'move', destFolderId: 'a:Perdu' }] }),
      rule('off', { enabled: false }),
    ],
    paths,
  );
  assert.deepEqual(build.deployed, ['files', 'accent']);
  assert.deepEqual(
    build.skipped.map((s) => [s.ruleId, s.reason]),
    [
      ['smart', 'local-only'],
      ['blank', 'empty-condition'],
      ['label', 'unsupported-label'],
      ['nowhere', 'unknown-folder'],
    ],
  );
  assert.deepEqual(build.extensions, [
    'body',
    'comparator-i;unicode-casemap',
    'fileinto',
    'imap4flags',
  ]);
  assert.equal(
    build.script,
    [
      '# Filtres gérés par VOLDRANE — modifier depuis VOLDRANE (Réglages › Règles).',
      '# voldrane-rules {"v":1,"ids":["files","accent"]}',
      '# voldrane-vacation {"v":1,"enabled":false,"subject":"","message":"","days":7}',
      'require ["body", "comparator-i;unicode-casemap", "fileinto", "imap4flags"];',
      '# Deux lignes',
      'if anyof (header :matches "from" "a\\\\*b\\\\?\\\\\\\\*", body :text :matches "*ordonnance") {',
      '  addflag "\\\\Flagged";',
      '  fileinto "Dr \\"House\\"";',
      '  stop;',
      '}',
      '# accent',
      'if header :is :comparator "i;unicode-casemap" "subject" "Résultats" {',
      '  addflag "$label1";',
      '  stop;',
      '}',
      '',
    ].join('\r\n'),
  );
});

test('the responder: its extensions, its date window, and its marker read back', () => {
  const responder: VacationResponder = {
    enabled: true,
    subject: 'Absent\r\ncette semaine ',
    message: 'Ligne 1\nLigne "2"',
    days: 3,
    startDate: '2026-07-01',
  };
  const build = buildSieveScript(responder, [], paths);
  assert.deepEqual(build.extensions, ['date', 'relational', 'vacation']);
  assert.match(
    build.script,
    /\r\nif allof \(currentdate :value "ge" "date" "2026-07-01"\) \{\r\n {2}vacation :days 3 :subject "Absent cette semaine" "Ligne 1\r\nLigne \\"2\\"";\r\n\}\r\n$/,
  );
  const stored = { ...responder, subject: 'Absent cette semaine' };
  assert.deepEqual(readResponder(build.script, true), stored);
  assert.deepEqual(readResponder(build.script, false), { ...stored, enabled: false });
  assert.deepEqual(buildSieveScript(off, [], paths).extensions, []);
  for (const broken of [
    null,
    '# voldrane-vacation {"v":2,"enabled":true}',
    '# voldrane-vacation {nope',
    '# voldrane-vacation {"v":1,"enabled":true,"subject":"","message":"","days":99}',
  ])
    assert.deepEqual(readResponder(broken, true), off);
});

test('a rule needing an extension the server lacks is skipped, saying which; the others deploy', () => {
  const build = buildSieveScript(
    off,
    [
      rule('accent', { conditions: [{ field: 'subject', operator: 'contains', value: 'été' }] }),
      rule('plain', { order: 1 }),
      rule('corps', {
        order: 2,
        conditions: [{ field: 'body', operator: 'contains', value: 'x' }],
      }),
    ],
    paths,
    new Set(['imap4flags', 'fileinto', 'vacation']),
  );
  assert.deepEqual(build.deployed, ['plain']);
  assert.deepEqual(build.skipped, [
    { ruleId: 'accent', name: 'accent', reason: 'unsupported-comparator' },
    { ruleId: 'corps', name: 'corps', reason: 'unsupported-condition' },
  ]);
});

const nulResponder: VacationResponder = {
  enabled: true,
  subject: 'Absent\0',
  message: 'De retour\0 lundi',
  days: 7,
};
const nulRules = [
  rule('nul', { conditions: [{ field: 'subject', operator: 'contains', value: 'a\0b' }] }),
  rule('plain', { order: 1 }),
];

test('a NUL in a value leaves out its rule only; the responder loses the NUL', () => {
  const build = buildSieveScript(nulResponder, nulRules, paths);
  assert.deepEqual(build.deployed, ['plain']);
  assert.deepEqual(build.skipped, [{ ruleId: 'nul', name: 'nul', reason: 'invalid-character' }]);
  assert.ok(!build.script.includes('\0'));
  assert.match(build.script, /"De retour lundi"/);
});

// Debian's Pigeonhole has no Unicode comparator: these scripts keep to ASCII values.
const sievec = '/usr/bin/sievec';
test(
  'Dovecot compiles every script the writer makes',
  { skip: skipUnlessPresent([missingProgram(sievec, 'install dovecot-sieve')]) },
  async () => {
    const dir = tempDir('voldrane-sieve-');
    try {
      const scripts = [
        buildSieveScript(off, [], paths).script,
        buildSieveScript(
          {
            enabled: true,
            subject: '',
            message: 'a\\b "c"\r\nd',
            days: 30,
            startDate: '2026-01-01',
            endDate: '2026-01-31',
          },
          [
            rule('q', {
              match: 'any',
              conditions: [
                { field: 'to', operator: 'endsWith', value: '"\\*?' },
                { field: 'body', operator: 'contains', value: 'line\nbreak' },
              ],
              actions: [
                { kind: 'flag' },
                { kind: 'markRead' },
                { kind: 'move', destFolderId: 'a:Dr "House"' },
              ],
            }),
          ],
          paths,
        ).script,
        buildSieveScript(nulResponder, nulRules, paths).script,
      ];
      for (const [i, script] of scripts.entries()) {
        const file = join(dir.path, `s${i}.sieve`);
        writeFileSync(file, script);
        await promisify(execFile)(sievec, [file, join(dir.path, `s${i}.svbin`)]);
      }
    } finally {
      dir.remove();
    }
  },
);

/** The lines a server's bytes make, handed over in pieces of `size` bytes. */
function linesOf(bytes: Buffer, size = bytes.length): string[][] {
  const reader = new ResponseLines();
  const lines: string[][] = [];
  for (let i = 0; i < bytes.length; i += size) {
    reader.push(bytes.subarray(i, i + size));
    for (let line = reader.take(); line; line = reader.take()) lines.push(line.map((t) => t.text));
  }
  return lines;
}

test('a script read in TCP segments costs its size: 128 KiB against 1 MiB', () => {
  const answer = (size: number) =>
    Buffer.concat([
      Buffer.from(`{${size}}\r\n`),
      Buffer.alloc(size, 0x61),
      Buffer.from('\r\nOK\r\n'),
    ]);
  const read = (bytes: Buffer) => assert.equal(linesOf(bytes, 1460).length, 2);
  const growth = costGrowth(read, answer, 131_072, 8);
  assert.ok(growth < 2, `×${growth.toFixed(1)}`);
});

test('ManageSieve responses: quoted strings, literals, atoms with parentheses, and limits', () => {
  const answer = Buffer.from(
    'NO (QUOTA/MAXSIZE) "a \\"b\\"" {3}\r\néx\r\n"SIEVE" "fileinto"\r{0}\r\n\nOK\r\n',
  );
  for (const size of [answer.length, 7, 1])
    assert.deepEqual(
      linesOf(answer, size),
      [['NO', '(QUOTA/MAXSIZE)', 'a "b"', 'éx'], ['SIEVE', 'fileinto'], [''], ['OK']],
      String(size),
    );
  assert.deepEqual(linesOf(Buffer.from('"abc')), []);
  assert.deepEqual(linesOf(Buffer.from('{10}\r\nabc')), []);
  const refused: [string, Buffer][] = [
    ['a literal too large', Buffer.from('{1048577}\r\n')],
    ['a literal size that is no number', Buffer.from('{1x}\r\n')],
    ['a quoted string never closed', Buffer.from('"' + 'a'.repeat(100_000))],
    ['a quoted string too long', Buffer.from('"' + 'a'.repeat(100_000) + '"\r\n')],
    ['an atom never ended', Buffer.from('A'.repeat(100_000))],
    ['an answer without end', Buffer.from('"x"\r\n'.repeat(300_000))],
  ];
  for (const [name, bytes] of refused)
    for (const size of [bytes.length, 16_384])
      assert.throws(
        () => linesOf(bytes, size),
        { name: 'ManageSieveFailure' },
        `${name} / ${size}`,
      );
  assert.equal(
    authenticateCommand('PLAIN', Buffer.from('\0u\0p')).toString(),
    'AUTHENTICATE "PLAIN" "AHUAcA=="\r\n',
  );
  const long = authenticateCommand('OAUTHBEARER', Buffer.alloc(900, 'a')).toString();
  assert.match(long, /^AUTHENTICATE "OAUTHBEARER" \{1200\+\}\r\n[A-Za-z0-9+/]{1200}\r\n$/);
});
