import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { InvalidZipArchiveError } from './zip.ts';
import { isXdmCandidateAttachment, isXdmDocumentPath, readXdmDocuments } from './xdm.ts';
import { infoZip, pythonZip } from './test-archives.ts';

const report = readFileSync(new URL('./fixtures/compte-rendu.xml', import.meta.url), 'utf8');
const metadata =
  '<?xml version="1.0"?><SubmitObjectsRequest><ClinicalDocument/></SubmitObjectsRequest>';

test('reads the CDA documents of an XDM archive made by Info-ZIP', async () => {
  const zip = infoZip({
    'INDEX.HTM': '<html></html>',
    'README.TXT': 'Paquet IHE XDM',
    'IHE_XDM/SUBSET01/METADATA.XML': metadata,
    'IHE_XDM/SUBSET01/DOC00001.XML': report,
    'IHE_XDM/SUBSET01/NOTES.xml': '<notes>pas un CDA</notes>',
    'IHE_XDM/SUBSET01/DOC00002.PDF': '%PDF',
    'AUTRE/DOC00003.XML': report,
  });
  const documents = await readXdmDocuments(zip);
  assert.equal(documents.length, 1);
  const [doc] = documents;
  assert.equal(doc?.path, 'IHE_XDM/SUBSET01/DOC00001.XML');
  assert.equal(doc?.metadata.type?.code, '11502-2');
  assert.equal(doc?.metadata.patientIdentity?.ins?.matricule, '294037512000591');
  assert.equal(doc?.body?.kind, 'text');
});

test('names that climb out of the submission folder are not documents', async () => {
  const zip = pythonZip([
    { name: '../IHE_XDM/SUBSET01/DOC00001.XML', data: report },
    { name: 'IHE_XDM/../DOC00001.XML', data: report },
    { name: 'IHE_XDM/SUBSET01/../../DOC00001.XML', data: report },
    { name: 'ihe_xdm/subset02/doc.xml', data: report },
  ]);
  const documents = await readXdmDocuments(zip);
  assert.deepEqual(
    documents.map((d) => d.path),
    ['ihe_xdm/subset02/doc.xml'],
  );
});

test('document paths', () => {
  const cases: Array<[string, boolean]> = [
    ['IHE_XDM/SUBSET01/DOC00001.XML', true],
    ['ihe_xdm/a/b.xml', true],
    ['IHE_XDM/SUBSET01/METADATA.XML', false],
    ['IHE_XDM/DOC00001.XML', false],
    ['IHE_XDM/A/B/C.XML', false],
    ['IHE_XDM/./C.XML', false],
    ['IHE_XDM\\A\\C.XML', false],
  ];
  for (const [path, expected] of cases) assert.equal(isXdmDocumentPath(path), expected, path);
});

test('an unreadable archive raises InvalidZipArchiveError', async () => {
  await assert.rejects(
    readXdmDocuments(new TextEncoder().encode('pas une archive du tout')),
    InvalidZipArchiveError,
  );
});

test('candidate attachments', () => {
  const mib = 1024 * 1024;
  const cases: Array<[string, string, number, boolean]> = [
    ['dossier.ZIP', 'application/octet-stream', 1000, true],
    ['dossier', 'application/x-zip-compressed', 1000, true],
    ['dossier.bin', 'Application/ZIP', 1000, true],
    ['dossier.zip', 'application/zip', 10 * mib, true],
    ['dossier.zip', 'application/zip', 10 * mib + 1, false],
    ['compte-rendu.pdf', 'application/pdf', 1000, false],
  ];
  assert.equal(isXdmCandidateAttachment({ size: 10 }), false, 'no name and no type');
  for (const [filename, mimeType, size, expected] of cases) {
    assert.equal(
      isXdmCandidateAttachment({ filename, mimeType, size }),
      expected,
      `${filename} ${mimeType} ${size}`,
    );
  }
});
