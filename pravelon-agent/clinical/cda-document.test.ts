import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readCdaBody, readCdaHeader } from '@voldrane/xdm';
import { childElements, findElement, findElements, parseXml, textOf } from '@voldrane/xdm/xml';
import {
  buildCda,
  confidentialityDisplay,
  isConfidentialityCode,
  type SegurDocumentInput,
} from './cda-document.ts';
import { OID_INS_NIA, UnverifiedIdentityError } from './identity.ts';
import { readReceivedIns } from './received-ins.ts';
import { documentInput, xmllint } from './test-documents.ts';
import { SegurDocumentError } from './validation.ts';

function refusal(input: SegurDocumentInput): SegurDocumentError {
  try {
    buildCda(input);
  } catch (err) {
    assert.ok(err instanceof SegurDocumentError, String(err));
    return err;
  }
  assert.fail('the document was built');
}

test('builds a well-formed document in the header order, which readers get back', () => {
  const xml = buildCda(documentInput());
  assert.equal(xmllint(xml), '');
  const doc = findElement(parseXml(xml), 'ClinicalDocument');
  assert.deepEqual(
    childElements(doc).map((el) => el.local),
    [
      'realmCode',
      'typeId',
      'templateId',
      'id',
      'code',
      'title',
      'effectiveTime',
      'confidentialityCode',
      'languageCode',
      'recordTarget',
      'author',
      'author',
      'custodian',
      'informationRecipient',
      'legalAuthenticator',
      'documentationOf',
      'componentOf',
      'component',
    ],
  );
  assert.ok(
    xml.startsWith(
      '<?xml version="1.0" encoding="UTF-8"?>\n<ClinicalDocument xmlns="urn:hl7-org:v3"',
    ),
  );
  assert.match(xml, /\n {6}<id root="1\.2\.250\.1\.213\.1\.4\.8" extension="294037512000591"\/>\n/);
  assert.match(xml, /<softwareName>PRAVELON 1\.0\.0<\/softwareName>/);
  assert.match(xml, /<telecom value="mailto:martin@medecin\.mssante\.fr"\/>/);
  assert.match(
    xml,
    /<standardIndustryClassCode code="SM26" codeSystem="1\.2\.250\.1\.213\.1\.1\.5\.467"/,
  );

  const header = readCdaHeader(xml);
  assert.equal(header?.title, 'Bilan sanguin du 14 mars');
  assert.deepEqual(header?.type, {
    code: '11502-2',
    label: "Compte rendu d'examens de biologie médicale",
  });
  assert.equal(header?.createdAt, '2026-03-14T10:00');
  assert.deepEqual(header?.author, {
    name: 'Dr Jean Biolo',
    organization: 'Laboratoire des Alpes',
  });
  assert.deepEqual(header?.patientIdentity?.ins, {
    matricule: '294037512000591',
    oid: '1.2.250.1.213.1.4.8',
    keyValid: true,
  });
  assert.deepEqual(readReceivedIns(xml), {
    matricule: '294037512000591',
    oid: '1.2.250.1.213.1.4.8',
    birthName: 'DUPONT',
    firstNames: 'MARIE ANNE',
    birthDate: '1994-03-01',
    sex: 'F',
    birthPlaceCode: '75112',
  });
  assert.deepEqual(readCdaBody(xml), {
    kind: 'text',
    text:
      "Résultats d'examens\nAnalyse Résultat Unité Valeurs de référence Indicateur Glycémie 1,42 g/L 0,70-1,10 H Créatinine 72\n\n" +
      'Bilan sanguin du 14 mars\nRésultats ci-dessous. À contrôler dans un mois.',
  });
  const paragraphs = findElements(doc, 'paragraph').map(textOf);
  assert.deepEqual(paragraphs, ['Résultats ci-dessous.', 'À contrôler dans un mois.']);
});

test('a PDF is carried as issued', () => {
  const pdf = Buffer.from('%PDF-1.4 compte rendu');
  const xml = buildCda({
    ...documentInput(),
    pdf: { base64: pdf.toString('base64'), filename: 'cr.pdf' },
  });
  assert.equal(xmllint(xml), '');
  assert.deepEqual(readCdaBody(xml), {
    kind: 'document',
    mediaType: 'application/pdf',
    bytes: new Uint8Array(pdf),
  });
});

test('values are escaped and characters XML cannot carry are removed', () => {
  const input = documentInput();
  input.report = {
    ...input.report,
    title: 'Glycémie <5 & "urgent" \u0001\u0008\u000B\uFFFE l\'avis',
    findings: [{ label: 'K</td><td>', value: '<3,5\u001F', unit: '\uD800mmol/L' }],
  };
  const xml = buildCda(input);
  assert.equal(xmllint(xml), '');
  assert.equal(readCdaHeader(xml)?.title, 'Glycémie <5 & "urgent" l\'avis');
  assert.match(
    xml,
    /<td>K&lt;\/td&gt;&lt;td&gt;<\/td>\n\s*<td>&lt;3,5<\/td>\n\s*<td>mmol\/L<\/td>/,
  );
});

test('a provisional identity without its own OID is written under the NIA root; unknown sex is UN', () => {
  const input = documentInput();
  input.ins = { ...input.ins, kind: 'nia', oid: '', sex: 'U' };
  const xml = buildCda(input);
  assert.match(
    xml,
    new RegExp(`<id root="${OID_INS_NIA.replaceAll('.', '\\.')}" extension="294037512000591"/>`),
  );
  assert.match(xml, /<administrativeGenderCode code="UN"/);
});

test('a document is refused with every violation named', () => {
  const err = refusal({ ...documentInput(), confidentialityCode: 'X', serviceEvents: [] });
  assert.equal(
    err.message,
    [
      'Document Ségur invalide — 2 anomalie(s) :',
      '  [missing-field] eventCodeList : au moins un serviceEvent, chacun avec code et codeSystem',
      '  [missing-field] confidentialityCode : doit être N (normal), R (restreint) ou V (très restreint) — posé par le praticien, jamais un défaut du logiciel',
    ].join('\n'),
  );

  const cases: Array<[string, (input: SegurDocumentInput) => void, string[]]> = [
    [
      'no content at all',
      (i) => {
        i.report = { ...i.report, findings: [], narrative: ' \n ' };
      },
      ['report'],
    ],
    [
      'blank and missing fields',
      (i) => {
        i.documentId = '  ';
        i.report = { ...i.report, typeCode: { code: '11502-2', display: '' } };
        i.legalAuthenticator = { organization: { name: '' } };
        i.ins = { ...i.ins, firstNames: '' };
      },
      [
        'documentId',
        'report.typeCode.display',
        'ins.firstNames',
        'legalAuthenticator',
        'legalAuthenticator.organization.name',
      ],
    ],
    [
      'a service event without its code system',
      (i) => {
        i.serviceEvents = [{ code: 'BIO', display: 'Biologie' }];
      },
      ['eventCodeList'],
    ],
    [
      'a title made only of characters XML cannot carry',
      (i) => {
        i.report = { ...i.report, title: '\u0001\u0002' };
      },
      ['title'],
    ],
  ];
  for (const [name, change, fields] of cases) {
    const input = documentInput();
    change(input);
    assert.deepEqual(
      refusal(input).violations.map((v) => v.field),
      fields,
      name,
    );
  }
});

test('no INS-tagged document without a verified identity', () => {
  const input = documentInput();
  input.ins = { ...input.ins, verifiedAt: '' };
  assert.throws(() => buildCda(input), UnverifiedIdentityError);
});

test('confidentiality codes', () => {
  assert.deepEqual(
    ['N', 'R', 'V', 'X', 'n', ''].map((c) => [isConfidentialityCode(c), confidentialityDisplay(c)]),
    [
      [true, 'Normal'],
      [true, 'Restreint'],
      [true, 'Très restreint'],
      [false, ''],
      [false, ''],
      [false, ''],
    ],
  );
});
