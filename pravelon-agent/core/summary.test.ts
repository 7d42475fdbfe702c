import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  SUMMARY_SCHEMA,
  groundSummary,
  normalizeMessage,
  parseSummaryResponse,
  patientMention,
  summaryLines,
  summaryPrompt,
  type NormalizedMessage,
  type RawMessage,
  type SummarySentence,
} from './index.ts';

function message(bodyText: string, extra: Partial<RawMessage> = {}): NormalizedMessage {
  return normalizeMessage(
    {
      id: 'm1',
      channel: 'mail',
      from: { address: 'labo@exemple.fr', kind: 'email' },
      to: [],
      date: '2026-03-02T08:00:00Z',
      bodyText,
      attachments: [],
      ...extra,
    },
    { language: 'fr' },
  );
}

test('a long report keeps its conclusion lines within the budget', () => {
  const filler = Array.from(
    { length: 500 },
    (_, i) => `Ligne descriptive ${i} du compte rendu d'examen.`,
  );
  const m = message('Voir pièce jointe.', {
    attachments: [
      {
        filename: 'cr.pdf',
        contentType: 'application/pdf',
        text: [...filler, 'CONCLUSION :', 'Kyste simple de 12 mm.', '[JEU DE DONNEES 1]'].join(
          '\n\n',
        ),
      },
    ],
  });
  assert.ok(m.text.length > 20000);
  const lines = summaryLines(m);
  const total = lines.reduce((n, l) => n + l.text.length, 0);
  assert.ok(total <= 12000);
  assert.deepEqual(
    lines.slice(-2).map((l) => l.text),
    ['CONCLUSION :', 'Kyste simple de 12 mm.'],
  );
  assert.deepEqual(
    lines.map((l) => l.i),
    lines.map((_, i) => i),
  );
  for (const l of lines) assert.equal(m.text.slice(l.span.start, l.span.end), l.text);
  assert.ok(!lines.some((l) => l.text.startsWith('[JEU DE DONNEES')));
});

test('the prompt carries the numbered lines only', () => {
  const prompt = summaryPrompt([{ i: 0, text: 'Kyste "simple"', span: { start: 0, end: 14 } }]);
  assert.ok(
    prompt.startsWith('Résume ce message en 3 phrases AU PLUS, dans la langue des lignes.'),
  );
  assert.ok(
    prompt.endsWith(
      'en citant la ligne de cette conclusion. Lignes :\n[{"i":0,"text":"Kyste \\"simple\\""}]',
    ),
  );
  assert.equal(SUMMARY_SCHEMA.properties.sentences.maxItems, 5);
});

test('answers off the schema give nothing', () => {
  const ok = { text: ' Kyste. ', importance: 2, cites: [1, 1, 0] };
  const cases: [unknown, SummarySentence[] | undefined][] = [
    [{ sentences: [ok] }, [{ text: 'Kyste.', importance: 2, cites: [1, 0] }]],
    [null, undefined],
    [[ok], undefined],
    [{ sentences: Array(6).fill(ok) }, undefined],
    [{ sentences: [{ ...ok, text: '  ' }] }, undefined],
    [{ sentences: [{ ...ok, importance: 4 }] }, undefined],
    [{ sentences: [{ ...ok, cites: [1.5] }] }, undefined],
    [{ sentences: [{ ...ok, cites: '1' }] }, undefined],
  ];
  for (const [value, expected] of cases) assert.deepEqual(parseSummaryResponse(value), expected);
});

test('sentences are grounded line by line, never corrected', () => {
  const m = message('Glycémie 1,42 g/L.\nBilan normal.\nPas d’anomalie.');
  const lines = summaryLines(m);
  const s = (text: string, cites: number[], importance: 1 | 2 | 3 = 3): SummarySentence => ({
    text,
    importance,
    cites,
  });
  const result = groundSummary(m, lines, [
    s('Glycémie à 1,42 g/L.', [0]),
    s('glycémie 1,52 g/L', [0]),
    s('Sans citation.', []),
    s('Ligne absente.', [9]),
    s('RAS : bilan normal', [1, 2], 1),
    s('RAS : glycémie', [0]),
  ]);
  assert.equal(result.rejected, 4);
  assert.deepEqual(
    result.points.map((p) => [p.text, p.score, p.kind, p.citations.map((c) => c.quote)]),
    [
      ['Glycémie à 1,42 g/L.', 5, 'fact', ['Glycémie 1,42 g/L.']],
      ['RAS : bilan normal', 1, 'fact', ['Bilan normal.', 'Pas d’anomalie.']],
    ],
  );
  const abnormal = message('Bilan normal.\nCRP élevée.');
  assert.equal(
    groundSummary(abnormal, summaryLines(abnormal), [s('RAS : bilan normal', [0])]).rejected,
    1,
  );
});

test('a sentence citing an OCR line is to be verified', () => {
  const m = message('Voir scan.', {
    attachments: [
      {
        filename: 's.pdf',
        contentType: 'application/pdf',
        text: 'Kyste de 12 mm',
        textSource: 'ocr',
      },
    ],
  });
  const lines = summaryLines(m);
  const i = lines.find((l) => l.text === 'Kyste de 12 mm')!.i;
  const { points } = groundSummary(m, lines, [
    { text: 'Kyste de 12 mm.', importance: 2, cites: [i] },
  ]);
  assert.deepEqual(
    points.map((p) => [p.kind, p.provenance]),
    [['to-verify', 'attachment-ocr']],
  );
});

test('the patient as the message writes it', () => {
  const line = message('Bonjour,\nConcerne : Mme DURAND Émile\nPatient : autre');
  assert.equal(patientMention(line)?.text, 'Concerne : Mme DURAND Émile');
  const cda =
    '<ClinicalDocument xmlns="urn:hl7-org:v3"><recordTarget><patientRole><patient><name><given>Émile</given><given>Marie</given><family>D&apos;URAND</family></name><birthTime value="19500302"/></patient></patientRole></recordTarget></ClinicalDocument>';
  const m = message('Document joint.', {
    attachments: [{ filename: 'cda.xml', contentType: 'text/xml', text: cda }],
  });
  const mention = patientMention(m);
  assert.equal(mention?.text, "Patient : D'URAND Émile, né(e) le 02/03/1950");
  assert.equal(mention?.provenance, 'attachment-text');
  const c = mention!.citation;
  assert.equal(m.text.slice(c.span.start, c.span.end), c.quote);
  assert.ok(c.quote.startsWith('<patient>') && c.quote.endsWith('</patient>'));
  assert.equal(patientMention(message('Rien ici.')), undefined);
  const hprim = message('Résultats joints.', {
    attachments: [{ filename: 'r.hpr', contentType: 'text/plain', text: 'H|x\nP|1||DURAND|Luc' }],
  });
  const withReader = patientMention(hprim, {
    readHprimPatient: (text) => {
      const start = text.indexOf('P|');
      return {
        usedName: 'DURAND',
        firstName: 'Luc',
        birthDate: '1950-02-30',
        birthDateImpossible: true,
        raw: 'P|1||DURAND|Luc',
        span: { start, end: start + 15 },
      };
    },
  });
  assert.equal(
    withReader?.text,
    'Patient : DURAND Luc, né(e) le 30/02/1950 (date impossible au calendrier : à vérifier)',
  );
  assert.equal(withReader?.citation.quote, 'P|1||DURAND|Luc');
});
