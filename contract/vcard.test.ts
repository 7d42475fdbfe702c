import { test } from 'node:test';
import assert from 'node:assert/strict';
import { costGrowth } from '@voldrane/testkit';
import { readVCardText, splitEscaped, type CharsetDecoder } from './vcard.ts';

const decode: CharsetDecoder = (bytes, charset) => new TextDecoder(charset).decode(bytes);

const card = (body: string) => `BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jean\r\n${body}\r\nEND:VCARD`;

test('lines read with their group, parameters as written and decoded values', () => {
  const cases: [
    body: string,
    line: [group: string | null, name: string, params: [string, string][], value: string],
  ][] = [
    [
      'item1.EMAIL;TYPE=INTERNET,WORK:jean@example.fr',
      ['item1', 'EMAIL', [['TYPE', 'INTERNET,WORK']], 'jean@example.fr'],
    ],
    [
      'TEL;cell;pref:1',
      [
        null,
        'TEL',
        [
          ['CELL', ''],
          ['PREF', ''],
        ],
        '1',
      ],
    ],
    ['X-A;LABEL="a;b:c":d', [null, 'X-A', [['LABEL', '"a;b:c"']], 'd']],
    ['NOTE\r\n ;CHARSET=utf-8:fol\r\n\tded', [null, 'NOTE', [['CHARSET', 'utf-8']], 'folded']],
    [
      'NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:caf=E9=\r\n au lait',
      [
        null,
        'NOTE',
        [
          ['ENCODING', 'QUOTED-PRINTABLE'],
          ['CHARSET', 'ISO-8859-1'],
        ],
        'caf\u00e9 au lait',
      ],
    ],
    ['NOTE;QUOTED-PRINTABLE:=C3=A9t=C3=A9', [null, 'NOTE', [['QUOTED-PRINTABLE', '']], 'été']],
    // A colon inside a quoted parameter does not begin the value: the
    // encoding named after it still joins the soft-broken lines.
    [
      'ADR;LABEL="Bureau: 2e";ENCODING=QUOTED-PRINTABLE:;;12 rue des Lilas=0D=0A=\r\nB=C3=A2t B;Paris',
      [
        null,
        'ADR',
        [
          ['LABEL', '"Bureau: 2e"'],
          ['ENCODING', 'QUOTED-PRINTABLE'],
        ],
        ';;12 rue des Lilas\r\nBât B;Paris',
      ],
    ],
  ];
  for (const [body, [group, name, params, value]] of cases) {
    const [read] = readVCardText(card(body), decode);
    const line = read!.lines.at(-1)!;
    assert.deepEqual(
      [line.group, line.name, line.params, line.value],
      [group, name, params, value],
      body,
    );
  }
});

test('cards are cut at their bounds, an unended one kept as such', () => {
  const cards = readVCardText(
    'avant\r\nBEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\nEND:VCARD\r\nbegin:vcard\r\nFN:B\r\n:sans nom\r\n',
    decode,
  );
  assert.deepEqual(
    cards.map((c) => [c.version, c.ended, c.lines.map((l) => l.value), c.rawLines.length]),
    [
      ['4.0', true, ['4.0', 'A'], 4],
      ['', false, ['B'], 4],
    ],
  );
  assert.deepEqual(splitEscaped('a\\;b;c\\nd;', ';'), ['a;b', 'c\nd', '']);
});

test('reading cards costs time linear in lines, parameters, folds and soft breaks', () => {
  const cases: [string, (n: number) => string][] = [
    ['parameters of one line', (n) => card(`EMAIL${';TYPE=work'.repeat(n / 10)}:a@b.fr`)],
    ['bare parameter words', (n) => card(`TEL${';cell'.repeat(n / 5)}:1`)],
    ['a line folded many times', (n) => card(`NOTE:${'\r\n x'.repeat(n / 4)}`)],
    [
      'a soft-broken quoted-printable line',
      (n) => card(`NOTE;ENCODING=QUOTED-PRINTABLE:${'ab=\r\n'.repeat(n / 5)}x`),
    ],
    ['many lines', (n) => card('TEL:1\r\n'.repeat(n / 7))],
    [
      'a soft break before many folded empty lines',
      (n) => card(`NOTE;ENCODING=QUOTED-PRINTABLE:a=\r\n${' \n'.repeat(n / 2)}`),
    ],
    ['unterminated quotes in parameters', (n) => card(`X${';A="b'.repeat(n / 5)}:v`)],
    [
      'a long quoted-printable value',
      (n) => card(`NOTE;ENCODING=QUOTED-PRINTABLE:${'Pr=C3=A9f=C3=A8re '.repeat(n / 18)}`),
    ],
  ];
  const read = (text: string) => readVCardText(text, decode);
  const slow: string[] = [];
  for (const [name, make] of cases) {
    const growth = costGrowth(read, make, 16_000);
    if (growth > 4 && costGrowth(read, make, 16_000) > 4)
      slow.push(`${name}: ×${growth.toFixed(1)}`);
  }
  assert.deepEqual(slow, []);
});
