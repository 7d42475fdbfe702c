import assert from 'node:assert/strict';
import { test } from 'node:test';
import { bytesToBase64 } from '@voldrane/contract/base64';
import { createAgentClient } from '../host/agent-client.ts';
import { createReadingPaneController } from './controller.ts';

// As a laboratory system writes it: lone CR line ends, Latin-1 bytes.
const REPORT = [
  'H|^~\\&|LABO01|Laboratoire des Alpes^LBM|ORDO|202603140915|ORU|P|H2.1|20260314091530',
  'P|1|TESTE^Alpha|TESTE-NEE^Alpha|19800301|F|LAB-12345',
  'OBX|1|NM|GLY^Glycémie||1,42|g/L|0,70-1,10|H',
  'OBX|2|NM|CREA^Créatinine||72|µmol/L|45-90|N',
  'L|1',
].join('\r');
const latin1 = (text: string) => Uint8Array.from([...text].map((ch) => ch.charCodeAt(0)));

test('an HPRIM attachment shows as a results table; an ordinary text file does not', async () => {
  const files: Record<string, { filename: string; bytes: Uint8Array }> = {
    '1': { filename: 'resultats.hpr', bytes: latin1(REPORT) },
    '2': { filename: 'notes.txt', bytes: new TextEncoder().encode('Tarif | 12 € | payé') },
  };
  const agent = createAgentClient(async (method, params: any) => {
    if (method === 'getMessage')
      return {
        id: 'm1',
        folder: 'INBOX',
        from: ['Labo <cr@labo.test>'],
        subject: 'Résultats',
        text: 'Ci-joint.',
        seen: true,
        attachments: Object.entries(files).map(([id, f]) => ({
          id,
          filename: f.filename,
          mimeType: 'application/octet-stream',
          size: f.bytes.length,
        })),
      };
    if (method === 'getAttachment')
      return { dataBase64: bytesToBase64(files[params.attachmentId as string]!.bytes) };
    return null;
  });
  const reading = createReadingPaneController({
    agent,
    settings: { getSettings: async () => ({}), updateSettings: async () => ({}) },
    hooks: {},
  });
  await reading.open({
    rowId: 'm1',
    accountId: 'a1',
    messageId: 'm1',
    accountAddress: 'moi@cabinet.test',
    folders: [],
  });
  for (let i = 0; i < 100; i += 1) {
    const shown = reading.getModel();
    if (shown && 'model' in shown && shown.options.labReports.length) break;
    await new Promise((r) => setTimeout(r, 10));
  }
  await new Promise((r) => setTimeout(r, 20));
  const pane = reading.getModel();
  assert.ok(pane && 'model' in pane);
  assert.equal(pane.options.labReports.length, 1);
  const [lab] = pane.options.labReports;
  assert.equal(lab!.attachmentId, '1');
  assert.equal(lab!.patient, 'TESTE-NEE Alpha', 'the birth name');
  assert.deepEqual(
    lab!.results.map((r) => [r.label, r.value, r.unit, r.range, r.abnormal]),
    [
      ['Glycémie', '1,42', 'g/L', '0,70-1,10', 'H'],
      ['Créatinine', '72', 'µmol/L', '45-90', 'N'],
    ],
  );
});
