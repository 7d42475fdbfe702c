import assert from 'node:assert/strict';
import { test } from 'node:test';
import { buildCda } from './cda-document.ts';
import { documentInput, packageInput } from './test-documents.ts';
import {
  checkWellFormed,
  requiredField,
  validateCdaXml,
  validateXdmPackage,
} from './validation.ts';
import type { XdmPackage } from './xdm-layout.ts';
import { buildXdmPackage } from './xdm-package.ts';

test('tag nesting', () => {
  const cases: Array<[string, string | undefined]> = [
    ['<?xml version="1.0"?><a x="1"><b/><c>t</c></a>', undefined],
    ['<a><b></a>', 'balise fermante </a> attendue </b>'],
    ['<a></a></b>', 'balise fermante </b> sans ouverture correspondante'],
    ['<a><b></b>', '<a> jamais refermée'],
  ];
  for (const [xml, detail] of cases) {
    assert.deepEqual(
      checkWellFormed(xml),
      detail === undefined ? [] : [{ kind: 'malformed-xml', field: 'xml', detail }],
      xml,
    );
  }
});

test('required fields', () => {
  assert.equal(requiredField('x', 'f'), undefined);
  for (const value of ['', '  \t', undefined, null]) {
    assert.deepEqual(requiredField(value, 'f'), {
      kind: 'missing-field',
      field: 'f',
      detail: 'requis, absent ou vide',
    });
  }
});

test('each structural defect of a CDA is named', () => {
  const xml = buildCda(documentInput());
  assert.deepEqual(validateCdaXml(xml), []);
  const cases: Array<[string, (xml: string) => string, string]> = [
    [
      'foreign root namespace',
      (x) => x.replace('xmlns="urn:hl7-org:v3"', 'xmlns="urn:autre"'),
      'ClinicalDocument (racine)',
    ],
    ['no XML declaration', (x) => x.replace(/^<\?xml[^>]*\?>/, ''), 'ClinicalDocument (racine)'],
    [
      'id not after templateId',
      (x) => x.replace(/ {2}<id root="1\.2\.250\.1\.999\.1"[^\n]*\n/, ''),
      'id (identifiant du document)',
    ],
    ['empty title', (x) => x.replace(/<title>Bilan[^<]*<\/title>/, '<title> </title>'), 'title'],
    ['no effective time', (x) => x.replace(/ {2}<effectiveTime[^\n]*\n/, ''), 'effectiveTime'],
    [
      'INS without extension',
      (x) => x.replace(' extension="294037512000591"', ''),
      'recordTarget/patientRole/id (INS)',
    ],
    [
      'no family',
      (x) => x.replace(/<family qualifier="BR">DUPONT<\/family>/, ''),
      'recordTarget/patient/name',
    ],
    [
      'practice setting outside J04',
      (x) => x.replace('1.2.250.1.213.1.1.5.467', '1.2.3'),
      'practiceSetting (JDV J04)',
    ],
    [
      'facility type outside J02',
      (x) => x.replace('1.2.250.1.213.1.1.5.466', '1.2.3'),
      'healthcareFacilityType (JDV J02)',
    ],
    [
      'confidentiality system',
      (x) => x.replace('2.16.840.1.113883.5.25', '1.2.3'),
      'confidentialityCode',
    ],
    [
      'no body',
      (x) => x.replace(/<structuredBody>[\s\S]*<\/structuredBody>/, ''),
      'component (corps du document)',
    ],
  ];
  for (const [name, change, field] of cases) {
    assert.deepEqual(
      validateCdaXml(change(xml)),
      [
        {
          kind: 'missing-element',
          field,
          detail: 'élément ou attribut obligatoire absent du document produit',
        },
      ],
      name,
    );
  }
});

test('an XDM package is checked stage by stage', () => {
  const pkg = buildXdmPackage(packageInput(buildCda(documentInput())));
  assert.deepEqual(validateXdmPackage(pkg), []);
  const withEntry = (path: string, content: string | undefined): XdmPackage => ({
    ...pkg,
    entries: pkg.entries.flatMap((e) =>
      e.path !== path ? [e] : content === undefined ? [] : [{ ...e, content }],
    ),
  });
  const metadata = pkg.entries[2]?.content as string;
  const cases: Array<[string, XdmPackage, Array<[string, string]>]> = [
    [
      'missing and empty entries',
      {
        ...pkg,
        entries: pkg.entries
          .filter((e) => e.path !== 'README.TXT')
          .map((e) => (e.path === 'INDEX.HTM' ? { ...e, content: ' \n' } : e)),
      },
      [
        ['empty-value', 'INDEX.HTM'],
        ['missing-element', 'README.TXT'],
      ],
    ],
    [
      'malformed metadata',
      withEntry('IHE_XDM/SUBSET01/METADATA.XML', metadata.replace('</rim:Name>', '')),
      [['malformed-xml', 'METADATA.XML : xml']],
    ],
    [
      'no association',
      withEntry(
        'IHE_XDM/SUBSET01/METADATA.XML',
        metadata.replace(/<rim:Association[\s\S]*<\/rim:Association>/, ''),
      ),
      [['missing-element', 'METADATA.XML : Association HasMember SubmissionSet01 → Document01']],
    ],
    [
      'broken document',
      withEntry(
        'IHE_XDM/SUBSET01/DOC00001.XML',
        (pkg.entries[3]?.content as string).replace(/<title>[^<]*<\/title>/, ''),
      ),
      [['missing-element', 'DOC00001.XML : title']],
    ],
  ];
  for (const [name, broken, expected] of cases) {
    assert.deepEqual(
      validateXdmPackage(broken).map((v) => [v.kind, v.field]),
      expected,
      name,
    );
  }
});
