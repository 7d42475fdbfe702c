import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readXdmDocuments } from '@voldrane/xdm';
import { pythonZip } from '@voldrane/xdm/test-archives';
import { buildCda } from './cda-document.ts';
import { OID_INS_NIA } from './identity.ts';
import { documentInput, packageInput, verifiedIdentity, xmllint } from './test-documents.ts';
import { SegurDocumentError } from './validation.ts';
import {
  buildXdmPackage,
  sortPatientIds,
  xdsPatientId,
  xdsSourcePatientIds,
} from './xdm-package.ts';

test('builds the four entries; the zipped package reads back as the document', async () => {
  const cda = buildCda(documentInput());
  const pkg = buildXdmPackage(packageInput(cda));
  assert.equal(pkg.documentId, '1.2.250.1.999.1.12345678901234567890');
  assert.equal(pkg.submissionSetId, '1.2.250.1.999.1.98765432109876543210');
  assert.deepEqual(
    pkg.entries.map((e) => [e.path, e.encoding]),
    [
      ['INDEX.HTM', 'utf-8'],
      ['README.TXT', 'utf-8'],
      ['IHE_XDM/SUBSET01/METADATA.XML', 'utf-8'],
      ['IHE_XDM/SUBSET01/DOC00001.XML', 'utf-8'],
    ],
  );
  const [index, readme, metadata, doc] = pkg.entries.map((e) => e.content) as [
    string,
    string,
    string,
    string,
  ];
  assert.equal(xmllint(metadata), '');
  assert.equal(xmllint(doc), '');
  assert.equal(doc, cda);
  assert.match(index, /<title>Document de santé<\/title>/);
  assert.match(
    index,
    /<p>Type : Compte rendu d&apos;examens de biologie médicale \(LOINC 11502-2\)<\/p>/,
  );
  assert.match(index, /<p>Date du document : 2026-03-14T09:15:30<\/p>/);
  assert.match(readme, /^Paquet IHE XDM\n\n/);
  assert.ok(/^[\x00-\x7f]*\n$/.test(readme), 'README.TXT is ASCII and ends with a line end');
  for (const expected of [
    'nodeRepresentation="10"',
    '<rim:LocalizedString value="Compte rendu"/>',
    '<rim:Value>294037512000591^^^&amp;1.2.250.1.213.1.4.8&amp;ISO</rim:Value>',
    'value="1.2.250.1.999.1.12345678901234567890"',
    '<rim:Value>Dr Jean Biolo</rim:Value>',
    'nodeRepresentation="urn:ihe:iti:xds:2017:mimeTypeSufficient"',
  ]) {
    assert.ok(metadata.includes(expected), expected);
  }

  const zip = pythonZip(pkg.entries.map((e) => ({ name: e.path, data: e.content })));
  const documents = await readXdmDocuments(zip);
  assert.deepEqual(
    documents.map((d) => [
      d.path,
      d.metadata.patientIdentity?.ins?.matricule,
      d.metadata.type?.code,
    ]),
    [['IHE_XDM/SUBSET01/DOC00001.XML', '294037512000591', '11502-2']],
  );
});

test('a type with no class in the table is refused, never given one', () => {
  const input = packageInput(buildCda(documentInput()));
  input.report = { ...input.report, typeCode: { code: '99999-9', display: 'Inconnu' } };
  input.confidentialityCode = 'X';
  assert.throws(
    () => buildXdmPackage(input),
    (err: unknown) =>
      err instanceof SegurDocumentError &&
      err.violations.map((v) => v.field).join() === 'classCode,confidentialityCode' &&
      err.message.includes(
        "[missing-field] classCode : le typeCode 99999-9 est absent de la table J07 de l'ANS : sa classe ne se devine pas",
      ),
  );
});

test('a package whose document is broken is refused', () => {
  const input = packageInput(
    '<?xml version="1.0"?><ClinicalDocument xmlns="urn:hl7-org:v3"></ClinicalDocument>',
  );
  assert.throws(
    () => buildXdmPackage(input),
    (err: unknown) =>
      err instanceof SegurDocumentError &&
      err.violations.every((v) => v.field.startsWith('DOC00001.XML : ')),
  );
});

test('patient ids: the OID decides what is an INS', () => {
  const ins = verifiedIdentity();
  assert.equal(xdsPatientId(ins), '294037512000591^^^&1.2.250.1.213.1.4.8&ISO');
  assert.equal(
    xdsPatientId({ ...ins, kind: 'nia', oid: ' ' }),
    `294037512000591^^^&${OID_INS_NIA}&ISO`,
  );
  const received = [
    { root: '1.2.250.1.213.1.4.8', extension: '294037512000591' },
    { root: '1.2.3.4', extension: '294037512000591' },
    { root: '1.2.3.5', extension: 'IPP42' },
  ];
  assert.deepEqual(sortPatientIds(received), {
    ins: [received[0]],
    local: [received[1], received[2]],
  });
  assert.deepEqual(xdsSourcePatientIds(ins, received), [
    '294037512000591^^^&1.2.3.4&ISO',
    'IPP42^^^&1.2.3.5&ISO',
  ]);
  assert.deepEqual(xdsSourcePatientIds(ins, [received[0] as (typeof received)[0]]), [
    xdsPatientId(ins),
  ]);
});
