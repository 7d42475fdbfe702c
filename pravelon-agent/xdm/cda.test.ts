import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { costGrowth } from '@voldrane/testkit';
import { isoFromHl7, readCdaBody, readCdaHeader } from './cda.ts';

const report = readFileSync(new URL('./fixtures/compte-rendu.xml', import.meta.url), 'utf8');

function cda(header: string, body = ''): string {
  return `<?xml version="1.0"?><ClinicalDocument xmlns="urn:hl7-org:v3">${header}${body}</ClinicalDocument>`;
}

test('reads the document header, never a participant’s or a section’s values', () => {
  assert.deepEqual(readCdaHeader(report), {
    title: 'Compte rendu & résultats é—',
    type: { code: '11502-2', label: "CR d'examens biologiques" },
    createdAt: '2026-03-14T09:30',
    serviceEventAt: { from: '2026-03-13', to: '2026-03-14T10:00' },
    patient: 'Marie Anne Marie DUPONT MARTIN',
    author: { name: 'Dr Jean BIOLO', organization: 'Laboratoire Central' },
    version: '2',
    acts: ['Bilan sanguin', 'X1'],
    patientIdentity: {
      ins: { matricule: '294037512000591', oid: '1.2.250.1.213.1.4.8', keyValid: true },
      birthLastName: 'DUPONT',
      firstNames: ['Marie', 'Anne'],
      birthDate: '1994-03-01',
      sex: 'F',
      birthPlaceCode: '75112',
    },
  });
});

test('a character reference beyond Unicode reads as U+FFFD', () => {
  assert.equal(readCdaHeader(cda('<title>A&#1114112;B&#x41;</title>'))?.title, 'A\uFFFDBA');
});

test('a text without ClinicalDocument has no header', () => {
  assert.equal(readCdaHeader('<?xml version="1.0"?><SubmitObjectsRequest/>'), undefined);
  assert.equal(readCdaBody('Bonjour'), undefined);
});

test('a code placed only in participant blocks is not the document type', () => {
  const meta = readCdaHeader(
    cda('<author><assignedAuthor><code code="SM26"/></assignedAuthor></author><title> </title>'),
  );
  assert.deepEqual(meta, { acts: [] });
});

test('received identity: what counts as an INS and which first names are kept', () => {
  const nir = '1.2.250.1.213.1.4.8';
  const nia = '1.2.250.1.213.1.4.9';
  const role = (ids: string, patient: string): string =>
    cda(
      `<recordTarget><patientRole>${ids}<patient>${patient}</patient></patientRole></recordTarget>`,
    );
  const cases: Array<[string, string, unknown]> = [
    [
      'wrong key',
      role(`<id root="${nir}" extension="294037512000592"/>`, ''),
      { ins: { matricule: '294037512000592', oid: nir, keyValid: false } },
    ],
    [
      'NIA key is not computed',
      role(`<id root="${nia}" extension="294037512000592"/>`, ''),
      { ins: { matricule: '294037512000592', oid: nia } },
    ],
    [
      'Corsican form',
      role(`<id root="${nir}" extension="253072B07300470"/>`, ''),
      { ins: { matricule: '253072B07300470', oid: nir, keyValid: true } },
    ],
    [
      'short extension',
      role(`<id root="${nir}" extension="29403751200059"/>`, '<birthTime value="1994"/>'),
      undefined,
    ],
    ['local id only', role(`<id root="1.2.3" extension="294037512000591"/>`, ''), undefined],
    [
      'first names without a birth name are not kept',
      role(
        '',
        '<name><given>Paul</given><family>DURAND</family></name><administrativeGenderCode code="UN"/>',
      ),
      undefined,
    ],
    [
      'birth-qualified given names when no plain one',
      role(
        '',
        '<name><given qualifier="BR">Paul Louis</given><family qualifier="BR">DURAND</family></name>',
      ),
      { birthLastName: 'DURAND', firstNames: ['Paul', 'Louis'] },
    ],
  ];
  for (const [name, xml, identity] of cases) {
    assert.deepEqual(readCdaHeader(xml)?.patientIdentity, identity, name);
  }
});

test('HL7 dates become ISO dates; other forms stay as written', () => {
  const cases: Array<[string, string]> = [
    ['20260314', '2026-03-14'],
    ['202603140930', '2026-03-14T09:30'],
    ['20260314093012.5-0500', '2026-03-14T09:30'],
    ['2026', '2026'],
    ['14/03/2026', '14/03/2026'],
  ];
  for (const [hl7, iso] of cases) assert.equal(isoFromHl7(hl7), iso, hl7);
});

test('reads the structured body, section by section', () => {
  assert.deepEqual(readCdaBody(report), {
    kind: 'text',
    text: 'Résultats\nGlucose 1,02 g/L\n\nConclusion\nRAS.',
  });
});

test('reads a non-XML body', () => {
  const pdf = Buffer.from('%PDF-1.4 compte rendu').toString('base64');
  const body = (text: string): string =>
    cda('', `<component><nonXMLBody>${text}</nonXMLBody></component>`);
  const cases: Array<[string, string, unknown]> = [
    [
      'base64 with its media type, wrapped over lines',
      `<text mediaType="application/pdf" representation="B64">${pdf.slice(0, 10)}\n  ${pdf.slice(10)}</text>`,
      {
        kind: 'document',
        mediaType: 'application/pdf',
        bytes: new Uint8Array(Buffer.from('%PDF-1.4 compte rendu')),
      },
    ],
    [
      'representation in lower case, media type by default',
      `<text representation="b64">${pdf}</text>`,
      {
        kind: 'document',
        mediaType: 'application/octet-stream',
        bytes: new Uint8Array(Buffer.from('%PDF-1.4 compte rendu')),
      },
    ],
    ['base64 outside the alphabet', `<text representation="B64">${pdf}*</text>`, undefined],
    ['too much padding', `<text representation="B64">QQ===</text>`, undefined],
    ['empty base64', `<text representation="B64"> </text>`, undefined],
    ['plain text', `<text>Ligne <b>un</b>\n deux</text>`, { kind: 'text', text: 'Ligne un deux' }],
    ['no text', '', undefined],
  ];
  for (const [name, xml, expected] of cases)
    assert.deepEqual(readCdaBody(body(xml)), expected, name);
});

test('sections opened inside unclosed titles are each read once, in time linear in the document', () => {
  // Every title is left open, so each section sits inside the title before it.
  const nested = (n: number) =>
    cda('', `<component><structuredBody><component>${'<section><title>Conclusion '.repeat(n)}`);
  const body = readCdaBody(nested(3));
  assert.deepEqual(body, { kind: 'text', text: 'Conclusion\n\nConclusion\n\nConclusion' });
  const growth = costGrowth(readCdaBody, nested, 200);
  assert.ok(growth < 3, `8 times the sections cost ×${growth.toFixed(1)} of 8 × the time`);
});
