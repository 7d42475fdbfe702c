import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { tempDir } from '@voldrane/testkit';
import { startTestMailbox, type TestMailbox } from '@voldrane/pravelon-ingestion/test-mailbox';
import {
  createLocalOcrEngine,
  createProbedAttachmentExtractor,
} from '@voldrane/pravelon-extraction';
import {
  bytesOf,
  ocrStandIn,
  scannedPdf,
  textPdf,
} from '@voldrane/pravelon-extraction/test-attachments';
import { AgentService } from './agent-service.ts';
import { ReleveScheduler } from './releve-scheduler.ts';
import { openTestStore } from './test-store.ts';

const dir = tempDir('pravelon-e2e-');
let mailbox: TestMailbox;
let ocrProgram: string;

function withPdf(messageId: string, subject: string, name: string, pdf: Uint8Array): string {
  const b64 = Buffer.from(pdf)
    .toString('base64')
    .replace(/(.{76})/g, '$1\r\n');
  return [
    'From: Laboratoire des Alpes <labo@bio.test>',
    'To: dr.martin@cabinet.test',
    `Subject: ${subject}`,
    `Date: ${new Date(Date.now() - 86_400_000).toUTCString()}`,
    `Message-ID: <${messageId}>`,
    'MIME-Version: 1.0',
    'Content-Type: multipart/mixed; boundary="b"',
    '',
    '--b',
    'Content-Type: text/plain; charset=utf-8',
    '',
    'Bonjour, ci-joint le compte rendu.',
    '--b',
    `Content-Type: application/pdf; name="${name}"`,
    `Content-Disposition: attachment; filename="${name}"`,
    'Content-Transfer-Encoding: base64',
    '',
    b64,
    '--b--',
    '',
  ].join('\r\n');
}

before(async () => {
  ocrProgram = ocrStandIn(dir.path);
  const text = textPdf(dir.path, 'cr', [
    [
      'Compte rendu de biologie',
      'Glycémie à jeun : 1,32 g/l',
      'Conclusion : à recontrôler dans un mois.',
    ],
  ]);
  const scan = scannedPdf(dir.path, 'scan', ['Kaliémie : 4,1 mmol/l', 'Conclusion : normale']);
  mailbox = await startTestMailbox([
    withPdf('cr@bio.test', 'Compte rendu', 'CR DUPONT.pdf', bytesOf(text)),
    withPdf('scan@bio.test', 'Résultat scanné', 'scan DUPONT.pdf', bytesOf(scan)),
  ]);
});
after(async () => {
  await mailbox?.stop();
  dir.remove();
});

test('a handed-over mailbox becomes citable text: PDF text layers and scans read by the OCR stand-in', async () => {
  const t = openTestStore();
  const probes: string[] = [];
  const extractAttachment = createProbedAttachmentExtractor(
    { ocr: createLocalOcrEngine(ocrProgram), clientStatus: 'isolated' },
    (l) => probes.push(l),
  );
  const service = new AgentService(t.store, { journal: () => {} });
  const scheduler = new ReleveScheduler({
    service,
    extractAttachment,
    log: () => {},
    uptimeSeconds: () => 3600,
  });
  try {
    const { accountId } = scheduler.onAccountProvisioned({
      address: 'dr.martin@cabinet.test',
      host: '127.0.0.1',
      port: mailbox.dovecot.imapsPort,
      user: mailbox.user,
      pass: mailbox.password,
    });
    await scheduler.runPass(accountId);
    assert.equal(service.releveView(accountId).lastStored, 2);
    const entries = service.review(accountId, { by: 'sender' });
    const quotes = entries.flatMap((e) =>
      e.digest.points.flatMap((p) => p.citations.map((c) => [p.provenance, c.quote])),
    );
    assert.ok(
      quotes.some(
        ([prov, q]) => prov === 'attachment-text' && /Glycémie à jeun : 1,32 g\/l/.test(q!),
      ),
      JSON.stringify(quotes),
    );
    assert.ok(
      quotes.some(([prov, q]) => prov === 'attachment-ocr' && /Kaliémie/.test(q!)),
      JSON.stringify(quotes),
    );
    assert.deepEqual(
      probes.map((l) => l.replace(/\d+ ms/, '… ms')),
      ['[sonde] pièce jointe lue par OCR : pdf (… ms)'],
    );
  } finally {
    await scheduler.stop();
    t.close();
  }
});

test('an attachment left unread at fetch is read when the message is opened, once', async () => {
  const t = openTestStore();
  let extractions = 0;
  const extractAttachment = createProbedAttachmentExtractor({}, () => {});
  const counted = async (bytes: Uint8Array, meta: { filename: string; contentType: string }) => {
    extractions++;
    return extractAttachment(bytes, meta);
  };
  const service0 = new AgentService(t.store, { journal: () => {} });
  const fetchOnly = new ReleveScheduler({
    service: service0,
    log: () => {},
    uptimeSeconds: () => 3600,
  });
  const reader = new ReleveScheduler({
    service: service0,
    extractAttachment: counted,
    log: () => {},
    uptimeSeconds: () => 3600,
  });
  try {
    const hand = {
      address: 'dr.martin@cabinet.test',
      host: '127.0.0.1',
      port: mailbox.dovecot.imapsPort,
      user: mailbox.user,
      pass: mailbox.password,
    };
    const { accountId } = fetchOnly.onAccountProvisioned(hand);
    await fetchOnly.runPass(accountId);
    reader.onAccountProvisioned(hand);
    await reader.runPass(accountId);
    extractions = 0;
    const stored = service0.message('<cr@bio.test>', accountId)!;
    assert.equal(stored.attachments[0]!.text, undefined, 'fetched without an extractor');
    const service = new AgentService(t.store, {
      journal: () => {},
      rereadAttachments: reader.rereadPort,
    });
    const [a, b] = await Promise.all([
      service.openMessage(stored.id),
      service.openMessage(stored.id),
    ]);
    assert.match(a!.attachments[0]!.text ?? '', /Glycémie à jeun : 1,32 g\/l/);
    assert.equal(b!.attachments[0]!.textSource, 'native');
    assert.equal(extractions, 1, 'two openings share one re-read');
  } finally {
    await Promise.all([fetchOnly.stop(), reader.stop()]);
    t.close();
  }
});

test('after a pass, summaries are written in the background and their failures journalled without content', async () => {
  const t = openTestStore();
  const lines: string[] = [];
  const failing = {
    engine: 'Hestramo',
    location: 'remote' as const,
    operator: 'user' as const,
    summarize: async () => {
      throw Object.assign(new Error('Hestramo (Hestramo) a répondu 504 Gateway Timeout'), {
        stage: 'hub',
        status: 504,
        ms: 7,
      });
    },
  };
  const service = new AgentService(t.store, {
    journal: () => {},
    hestramo: { summarize: failing },
  });
  const scheduler = new ReleveScheduler({
    service,
    log: (l) => lines.push(l),
    uptimeSeconds: () => 3600,
  });
  try {
    const { accountId } = scheduler.onAccountProvisioned({
      address: 'dr.martin@cabinet.test',
      host: '127.0.0.1',
      port: mailbox.dovecot.imapsPort,
      user: mailbox.user,
      pass: mailbox.password,
      label: 'Cabinet',
    });
    service.setSetting('summaryConsent', 'true', accountId);
    await scheduler.runPass(accountId);
    for (let i = 0; i < 100 && !lines.some((l) => l.includes('résumé rédigé')); i++)
      await new Promise((r) => setTimeout(r, 20));
    assert.deepEqual(lines.slice(-3), [
      '  résumé rédigé : 0 message(s), 0 phrase(s) gardée(s), 0 écartée(s) par le garde-fou, 0 réponse(s) hors schéma, 2 échec(s) du moteur (HTTP 504 ×2)',
      '    tentative 1 en échec : étage hub 504, 7 ms',
      '    tentative 2 en échec : étage hub 504, 7 ms',
    ]);
    assert.equal(service.review(accountId)[0]?.summaryPending?.cause, 'HTTP 504');
  } finally {
    await scheduler.stop();
    t.close();
  }
});
