import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  decodeEntities,
  normalizeEmailAddress,
  normalizeMessage,
  normalizeText,
  provenanceAt,
  unwrapLines,
} from './normalize.ts';
import { canonicalizeValue, findValueSpans } from './values.ts';

test('reference text of a body: quotes, signatures, closings and boilerplate cut', () => {
  const cases: [string, string, string][] = [
    ['only content below the quote header', 'Le 3 mars 2026, X a écrit :\n> Résultat 12 mg', ''],
    [
      'quoted lines skipped',
      'Réponse ici\n> ancien\n  > ancien aussi\nsuite',
      'Réponse ici\nsuite',
    ],
    ['signature separator', 'Texte\n-- \nDr X 06 12 34 56 78', 'Texte'],
    [
      'closing on the first line kept',
      'Cordialement\nLe dossier suit.',
      'Cordialement\nLe dossier suit.',
    ],
    [
      'closing later cuts the rest',
      'Le dossier suit.\nCordialement,\nDr X\nTél 01 02',
      'Le dossier suit.',
    ],
    [
      'boilerplate paragraph dropped',
      'Résultat prêt.\n\nCe message est confidentiel et réservé.\nMerci.\n\nFin.',
      'Résultat prêt.\n\nFin.',
    ],
    ['CRLF and blank runs', 'a\r\n\r\n\r\n\r\nb\rc', 'a\n\nb\nc'],
    ['entities', 'A&nbsp; &amp; B &#233; &#x41; &Eacute; &bogus; &#0;', 'A & B é A é &bogus; &#0;'],
  ];
  for (const [name, raw, expected] of cases) {
    assert.equal(normalizeText(raw, 'fr', { body: true }), expected, name);
  }
});

test('documents re-join layout cuts, bodies only long lines', () => {
  assert.equal(
    normalizeText('les valeurs sont inquié-\ntées', 'fr', { document: true }),
    'les valeurs sont inquiétées',
  );
  const long = 'Le compte rendu de la consultation de ce matin montre que les valeurs';
  assert.equal(
    normalizeText(`${long}\nrestent stables.`, 'fr', { body: true }),
    `${long} restent stables.`,
  );
  assert.equal(normalizeText('Court\nsuite', 'fr', { body: true }), 'Court\nsuite');
});

test('re-joining lines', () => {
  const cases: [string[], number, string[]][] = [
    [['valable du', '12 mars'], 0, ['valable du 12 mars']],
    [['total', '12 euros'], 0, ['total', '12 euros']],
    [['Fin de phrase.', 'suite'], 0, ['Fin de phrase.', 'suite']],
    [['Titre', 'Majuscule'], 0, ['Titre', 'Majuscule']],
    [['', 'suite'], 0, ['', 'suite']],
    [['court', 'suite'], 10, ['court', 'suite']],
  ];
  for (const [lines, min, expected] of cases) assert.deepEqual(unwrapLines(lines, min), expected);
});

test('a message: parts, segments and provenance', () => {
  const m = normalizeMessage({
    id: 'm1',
    channel: 'mail',
    from: { address: 'a@b.fr', kind: 'email' },
    to: [],
    cc: [{ address: 'c@d.fr', kind: 'email' }],
    date: '2026-03-02T08:00:00Z',
    subject: 'Résultats',
    bodyText: 'Voir les pièces jointes pour le détail de la semaine dernière et de ce matin.',
    attachments: [
      { filename: 'a.pdf', contentType: 'application/pdf', text: 'Texte natif' },
      { filename: 'vide.pdf', contentType: 'application/pdf', text: '  ' },
      {
        filename: 'scan.pdf',
        contentType: 'application/pdf',
        text: 'Lu par OCR',
        textSource: 'ocr',
      },
    ],
  });
  assert.equal(m.language, 'fr');
  assert.equal(
    m.text,
    'Voir les pièces jointes pour le détail de la semaine dernière et de ce matin.\n\n[a.pdf]\nTexte natif\n\n[scan.pdf]\nLu par OCR',
  );
  assert.deepEqual(
    m.segments.map((s) => [m.text.slice(s.start, s.end).split('\n')[0], s.provenance, s.label]),
    [
      [
        'Voir les pièces jointes pour le détail de la semaine dernière et de ce matin.',
        'body',
        undefined,
      ],
      ['[a.pdf]', 'attachment-text', 'a.pdf'],
      ['[scan.pdf]', 'attachment-ocr', 'scan.pdf'],
    ],
  );
  assert.equal(provenanceAt(m, { start: 0, end: m.text.length }), 'attachment-ocr');
  assert.equal(provenanceAt(m, { start: 0, end: 4 }), 'body');
  assert.equal('cc' in m, false);
});

test('address matching keys', () => {
  assert.equal(
    normalizeEmailAddress('  Jean.Dupont+pravelon@Exemple.FR '),
    'jean.dupont@exemple.fr',
  );
  assert.equal(normalizeEmailAddress('+abc@exemple.fr'), '+abc@exemple.fr');
  assert.equal(normalizeEmailAddress('+33 6 12'), '+33 6 12');
});

test('entities decode only what is known and valid', () => {
  assert.equal(decodeEntities('&#1114112; &#x10FFFF; &LT;'), '&#1114112; \u{10ffff} <');
});

test('values, most specific first', () => {
  const cases: [string, [string, string][]][] = [
    ['1 250,00 EUR', [['number', '1 250,00']]],
    [
      '13.0-17.0',
      [
        ['number', '13.0'],
        ['number', '17.0'],
      ],
    ],
    [
      'le 2026-10-16 à 15h45',
      [
        ['date', '2026-10-16'],
        ['date', '15h45'],
      ],
    ],
    [
      '25 cm² et 5 %',
      [
        ['measure', '25 cm²'],
        ['measure', '5 %'],
      ],
    ],
    [
      'le 1er janvier 2026 puis le 03/04/26',
      [
        ['date', '1er janvier 2026'],
        ['date', '03/04/26'],
      ],
    ],
    [
      'dossier P-1042, CRP 12 mg/L',
      [
        ['ref', 'P-1042'],
        ['measure', '12 mg/L'],
      ],
    ],
    [
      'T -5 kg, x-5 (+3 g)',
      [
        ['measure', '-5 kg'],
        ['number', '5'],
        ['measure', '+3 g'],
      ],
    ],
    [
      'A12 3B 80 /min 12/min',
      [
        ['measure', '80 /min'],
        ['measure', '12/min'],
      ],
    ],
    [
      '2026-10-16T08:00',
      [
        ['number', '2026'],
        ['number', '10'],
        ['number', '00'],
      ],
    ],
    [
      '12 mg/Lx 8 mg/',
      [
        ['number', '12'],
        ['number', '8'],
      ],
    ],
  ];
  for (const [text, expected] of cases) {
    assert.deepEqual(
      findValueSpans(text).map((v) => [v.kind, v.text]),
      expected,
      text,
    );
    for (const v of findValueSpans(text)) assert.equal(text.slice(v.start, v.end), v.text);
  }
  assert.deepEqual(
    findValueSpans('Appointment on March 3, 2026', 'en').map((v) => v.text),
    ['March 3, 2026'],
  );
  assert.deepEqual(
    findValueSpans('12\n03\n2026').map((v) => v.kind),
    ['number', 'number', 'number'],
  );
  assert.equal(canonicalizeValue(' 1\u00a0250,00 \n'), '1 250,00');
});
