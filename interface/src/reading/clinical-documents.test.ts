import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { bytesToBase64 } from '@voldrane/contract/base64';
import { infoZip } from '@voldrane/xdm/test-archives';
import { createAgentClient } from '../host/agent-client.ts';
import { createReadingPaneController } from './controller.ts';

const report = readFileSync(
  new URL('../../../pravelon-agent/xdm/fixtures/compte-rendu.xml', import.meta.url),
  'utf8',
);

test('the CDA documents of an XDM archive show above the body; a plain ZIP stays an attachment', async () => {
  const archives: Record<string, Uint8Array> = {
    '1': infoZip({
      'IHE_XDM/SUBSET01/METADATA.XML': '<SubmitObjectsRequest/>',
      'IHE_XDM/SUBSET01/DOC00001.XML': report,
    }),
    '2': infoZip({ 'photos/a.txt': 'rien' }),
  };
  const journal: string[] = [];
  const agent = createAgentClient(async (method, params: any) => {
    if (method === 'getMessage')
      return {
        id: 'm1',
        folder: 'INBOX',
        from: ['Laboratoire <cr@labo.test>'],
        subject: 'Résultats',
        text: 'Ci-joint.',
        seen: true,
        attachments: Object.entries(archives).map(([id, bytes]) => ({
          id,
          filename: `envoi-${id}.zip`,
          mimeType: 'application/zip',
          size: bytes.length,
        })),
      };
    if (method === 'getAttachment')
      return { dataBase64: bytesToBase64(archives[params.attachmentId as string]!) };
    return null;
  });
  const reading = createReadingPaneController({
    agent,
    settings: { getSettings: async () => ({}), updateSettings: async () => ({}) },
    hooks: {},
    journal: (line) => journal.push(line),
  });
  await reading.open({
    rowId: 'm1',
    accountId: 'a1',
    messageId: 'm1',
    accountAddress: 'cabinet@morvan.example',
    folders: [],
  });
  // The archives are read in the background.
  for (let i = 0; i < 100; i += 1) {
    const shown = reading.getModel();
    if (shown && 'model' in shown && shown.options.clinicalDocuments.length) break;
    await new Promise((r) => setTimeout(r, 20));
  }
  const pane = reading.getModel();
  assert.ok(pane && 'model' in pane);
  const docs = pane.options.clinicalDocuments;
  assert.equal(docs.length, 1);
  assert.equal(docs[0]!.attachmentId, '1');
  assert.equal(docs[0]!.title, 'Compte rendu & résultats é—');
  assert.ok(docs[0]!.text, 'the document brings its own text');
  assert.equal(docs[0]!.file, null);
  assert.deepEqual(journal, []);
});

test('the PDF a clinical document carries is previewed as pages under it, from a copy of its bytes', async () => {
  const pdf = new TextEncoder().encode('%PDF-1.4 compte rendu');
  const cda =
    '<?xml version="1.0"?><ClinicalDocument xmlns="urn:hl7-org:v3"><title>Compte rendu opératoire</title>' +
    `<component><nonXMLBody><text mediaType="application/pdf" representation="B64">${bytesToBase64(pdf)}</text></nonXMLBody></component></ClinicalDocument>`;
  const archive = infoZip({
    'IHE_XDM/SUBSET01/METADATA.XML': '<SubmitObjectsRequest/>',
    'IHE_XDM/SUBSET01/DOC00001.XML': cda,
  });
  const agent = createAgentClient(async (method) => {
    if (method === 'getMessage')
      return {
        id: 'm1',
        folder: 'INBOX',
        from: ['Clinique <cr@clinique.test>'],
        subject: 'Compte rendu',
        text: 'Ci-joint.',
        seen: true,
        attachments: [
          { id: '1', filename: 'envoi.zip', mimeType: 'application/zip', size: archive.length },
        ],
      };
    if (method === 'getAttachment') return { dataBase64: bytesToBase64(archive) };
    return null;
  });
  const given: Uint8Array[] = [];
  const reading = createReadingPaneController({
    agent,
    settings: { getSettings: async () => ({}), updateSettings: async () => ({}) },
    hooks: {
      attachmentViewer: {
        pdfPages: async (bytes) => {
          given.push(bytes);
          bytes.fill(0);
          return { pages: ['data:image/png;base64,AAAA'], truncated: true };
        },
        docxHtml: async () => '',
        xlsxSheets: async () => [],
      },
    },
  });
  await reading.open({
    rowId: 'm1',
    accountId: 'a1',
    messageId: 'm1',
    accountAddress: 'cabinet@morvan.example',
    folders: [],
  });
  const state = () => {
    const pane = reading.getModel();
    assert.ok(pane && 'model' in pane);
    return pane.options;
  };
  for (let i = 0; i < 100 && !state().clinicalDocuments.length; i += 1)
    await new Promise((r) => setTimeout(r, 20));
  const el = (action: string) => ({
    getAttribute: (name: string) =>
      ({ 'data-message-id': 'm1', 'data-document-index': '0' })[name] ?? null,
    action,
  });
  await reading.runAction('message.clinicalDocument.preview', el('preview'));
  assert.deepEqual(state().clinicalPreview, {
    index: 0,
    pages: ['data:image/png;base64,AAAA'],
    truncated: true,
  });
  assert.equal(given.length, 1);
  // What the viewer did to its bytes leaves the document's own whole, for saving.
  assert.deepEqual(state().clinicalDocuments[0]!.file?.bytes, pdf);
  await reading.runAction('message.clinicalDocument.closePreview', el('close'));
  assert.equal(state().clinicalPreview, null);
});
