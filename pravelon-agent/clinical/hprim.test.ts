import assert from 'node:assert/strict';
import { test } from 'node:test';
import { looksLikeHprim, orderRecords, parseHprim } from './hprim.ts';

// Older laboratory systems end lines with a lone CR; trailing blanks are common.
const REPORT = [
  'H|^~\\&|LABO01|Laboratoire des Alpes^LBM|ORDO|202603140915|ORU|P|H2.1|20260314091530',
  'P|1|TESTE^Alpha|TESTE-NEE^Alpha|19800231|F|LAB-12345|2 80 02 75 112 005 42',
  'OBR|1|||NFS^Numération',
  'OBX|1|NM|GLY^Glycémie||1,42|g/L|0,70-1,10|H   ',
  'OBX|2|NM|CREA||72|µmol/L',
  'OBX|3|NM|K^Potassium||',
  'R|1|HB^Hémoglobine|13,5|g/dL|12-16|',
  'C|1| Prélèvement hémolysé |  | à contrôler',
  'L|1',
].join('\r');

test('reads patient, results and comments of a laboratory report', () => {
  const report = parseHprim(REPORT);
  assert.ok(report);
  assert.equal(report.sentAt, '2026-03-14T09:15:30');
  assert.equal(report.sender, 'LABO01');
  const { raw, span, ...patient } = report.patient;
  assert.deepEqual(patient, {
    usedName: 'TESTE',
    birthName: 'TESTE-NEE',
    firstName: 'Alpha',
    birthDate: '1980-02-31',
    birthDateImpossible: true,
    sex: 'F',
    recordRef: 'LAB-12345',
    claimedMatricule: '280027511200542',
  });
  assert.equal(REPORT.slice(span.start, span.end), raw);
  assert.deepEqual(
    report.observations.map(({ raw: _raw, span: _span, ...o }) => o),
    [
      {
        code: 'GLY',
        label: 'Glycémie',
        value: '1,42',
        unit: 'g/L',
        referenceRange: '0,70-1,10',
        abnormalFlag: 'H',
      },
      { label: 'CREA', value: '72', unit: 'µmol/L' },
      { code: 'HB', label: 'Hémoglobine', value: '13,5', unit: 'g/dL', referenceRange: '12-16' },
    ],
  );
  const glycemia = report.observations[0];
  assert.equal(glycemia?.raw, 'OBX|1|NM|GLY^Glycémie||1,42|g/L|0,70-1,10|H');
  assert.equal(REPORT.slice(glycemia?.span.start, glycemia?.span.end), glycemia?.raw);
  assert.deepEqual(
    report.comments.map((c) => [c.label, c.text]),
    [['Commentaire', 'Prélèvement hémolysé à contrôler']],
  );
  assert.deepEqual(
    orderRecords(report).map((r) => r.type),
    ['OBR'],
  );
});

test('streams that are not one exploitable report give nothing', () => {
  const cases: Array<[string, string]> = [
    ['two patients', 'H|^~\\&|LABO\nP|1|UN^Alpha\nOBX|1|NM|A^B||1\nP|2|DEUX^Beta\nOBX|1|NM|A^B||2'],
    ['no patient', 'H|^~\\&|LABO\nOBX|1|NM|A^B||1'],
    ['no usable result', 'H|^~\\&|LABO\nP|1|UN^Alpha\nOBX|1|NM|^||1\nOBX|2|NM|A^B||'],
    ['no record at all', 'Bonjour,\nveuillez trouver ci-joint…'],
  ];
  for (const [name, text] of cases) assert.equal(parseHprim(text), undefined, name);
});

test('the first name comes from the used name, else from the birth name; dates are checked', () => {
  const patient = (record: string) => parseHprim(`${record}\nOBX|1|NM|A^B||1`)?.patient;
  assert.equal(patient('P|1|DURAND|DUPONT^Jeanne|19800229|X')?.firstName, 'Jeanne');
  assert.equal(patient('P|1|DURAND|DUPONT^Jeanne|19800229|X')?.sex, 'U');
  assert.equal(
    patient('P|1|DURAND|19800229')?.birthDateImpossible,
    undefined,
    '1980 is a leap year',
  );
  assert.equal(
    patient('P|1|DURAND|18700101')?.birthDate,
    undefined,
    'years before 1880 are not birth dates',
  );
  assert.equal(patient('P|1|DURAND|Z|19800101')?.sex, undefined, 'not a sex');
});

test('recognising a laboratory report', () => {
  const cases: Array<[string, boolean]> = [
    ['H|^~\\&|LABO\r\nOBX|1|NM|A^B||1', true],
    ['  P|1|DUPONT\nR|1|A^B|1', true],
    ['H|^~\\&|LABO\nP|1|DUPONT', false],
    ['Tarif | 12 € | payé\nOBX|1', false],
    ['h|x\nobx|1', false],
  ];
  for (const [text, expected] of cases)
    assert.equal(looksLikeHprim(text), expected, JSON.stringify(text));
});
