import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { statSync } from 'node:fs';
import { tempDir } from '@voldrane/testkit';
import { pythonZip } from '@voldrane/xdm/test-archives';
import { buildCda, buildXdmPackage } from '@voldrane/pravelon-clinical';
import { documentInput, packageInput } from '@voldrane/pravelon-clinical/test-documents';
import {
  createDefaultAttachmentExtractor,
  createProbedAttachmentExtractor,
  extractorFromEnv,
} from './extractor.ts';
import { createLocalOcrEngine } from './ocr.ts';
import { extractPdf, type AttachmentSkipReason } from './pdf.ts';
import {
  bytesOf,
  docx,
  encryptedPdf,
  joinPdfs,
  ocrStandIn,
  pngImage,
  scannedPdf,
  textPdf,
  webpImage,
} from './test-attachments.ts';

const dir = tempDir('pravelon-extract-');
let files: Record<string, string>;
let ocrProgram: string;

before(() => {
  const d = dir.path;
  ocrProgram = ocrStandIn(d);
  const text = textPdf(d, 'texte', [
    [
      'Compte rendu de biologie',
      'Glycémie à jeun : 1,32 g/l',
      'Conclusion : à recontrôler dans un mois.',
    ],
    ['Page deux du compte rendu', 'Créatinine : 72 µmol/l, normale.'],
  ]);
  const cover = textPdf(d, 'couverture', [
    ['Laboratoire des Alpes - envoi de résultats', 'Trois pages de résultats suivent.'],
  ]);
  const scan = scannedPdf(d, 'scan', ['Kaliémie : 4,1 mmol/l', 'Conclusion : normale']);
  files = {
    text,
    scan,
    mixed: joinPdfs(d, 'mixte', [cover, scan, scan, scan]),
    encrypted: encryptedPdf(d, text),
    docx: docx(d, 'Courrier de sortie'),
    png300: pngImage(d, 'resultat.png', 320, 320, 'Ferritine : 35 µg/l'),
    png20: pngImage(d, 'logo.png', 80, 80),
    webp300: webpImage(d, 'photo.webp'),
  };
});
after(() => dir.remove());

const skips = () => {
  const reasons: AttachmentSkipReason[] = [];
  return { reasons, onSkip: (r: AttachmentSkipReason) => reasons.push(r) };
};

test('a PDF text layer is read page by page, and agrees with pdftotext', async () => {
  const read = await extractPdf(bytesOf(files.text!));
  assert.equal(read?.source, 'native');
  assert.equal(read?.pageCount, 2);
  assert.match(read!.text, /Glycémie à jeun : 1,32 g\/l/);
  // pdf.js folds compatibility characters (the micro sign becomes mu): compare folded.
  const reference = execFileSync('pdftotext', ['-layout', files.text!, '-'])
    .toString()
    .normalize('NFKC');
  for (const line of read!.text.split('\n').filter((l) => l !== ''))
    assert.ok(reference.replace(/[ \t]+/g, ' ').includes(line.normalize('NFKC')), line);
});

test('unreadable PDFs and scans without OCR give their reason and no text', async () => {
  const whole = bytesOf(files.text!);
  const cases: [string, Uint8Array, AttachmentSkipReason][] = [
    ['protected', bytesOf(files.encrypted!), 'illisible'],
    ['truncated', whole.slice(0, Math.floor(whole.length / 3)), 'illisible'],
    ['scan', bytesOf(files.scan!), 'scan-sans-ocr'],
    // A cover page with text must not hide three scanned result pages.
    ['cover over scans', bytesOf(files.mixed!), 'scan-sans-ocr'],
  ];
  for (const [name, bytes, reason] of cases) {
    const s = skips();
    assert.equal(await extractPdf(bytes, { onSkip: s.onSkip }), undefined, name);
    assert.deepEqual(s.reasons, [reason], name);
  }
});

test('scans are read by the local OCR program, under the outside-service policy', async () => {
  const ocr = createLocalOcrEngine(ocrProgram);
  const read = await extractPdf(bytesOf(files.mixed!), { ocr });
  assert.equal(read?.source, 'ocr');
  assert.equal(read?.engine, 'ocr-local-vision');
  assert.equal(read?.pageCount, 4);
  assert.match(read!.text, /Kaliémie : 4,1 mmol\/l/);
  assert.match(read!.text, /Laboratoire des Alpes/);
  const remote = { ...ocr, location: 'remote' as const, operator: 'vendor' as const };
  const s = skips();
  assert.equal(
    await extractPdf(bytesOf(files.scan!), { ocr: remote, onSkip: s.onSkip }),
    undefined,
  );
  assert.deepEqual(s.reasons, ['ocr-refuse'], 'no status counts as isolated');
  const broken = createLocalOcrEngine('/bin/false');
  await assert.rejects(extractPdf(bytesOf(files.scan!), { ocr: broken }), {
    message: 'outil OCR en échec (1)',
  });
});

test('texts are strict UTF-8, XDM packages are read through the clinical reader', async () => {
  const s = skips();
  const extract = createDefaultAttachmentExtractor({ onSkip: s.onSkip });
  const hprim = 'H|\\^&|||LABO\nP|1||||DUPONT^Hélène\n';
  assert.deepEqual(
    await extract(new Uint8Array(Buffer.from(hprim, 'utf8')), {
      filename: 'CR.HPR',
      contentType: 'application/octet-stream',
    }),
    {
      text: hprim,
      source: 'native',
    },
  );
  assert.equal(
    await extract(new Uint8Array(Buffer.from(hprim, 'latin1')), {
      filename: 'CR.HPR',
      contentType: '',
    }),
    undefined,
  );
  assert.deepEqual(s.reasons, ['encodage']);

  const cda = buildCda(documentInput());
  const zipped = (doc: string) =>
    pythonZip(
      buildXdmPackage(packageInput(cda)).entries.map((e) => ({
        name: e.path,
        data: e.path.endsWith('DOC00001.XML') ? doc : e.content,
      })),
    );
  const structured = await extract(zipped(cda), {
    filename: 'IHE_XDM.ZIP',
    contentType: 'application/zip',
  });
  assert.match(structured!.text, /^Bilan sanguin du 14 mars\nPatient : /);
  assert.match(structured!.text, /À contrôler dans un mois\./);
  const pdfBody = `<nonXMLBody><text mediaType="application/pdf" representation="B64">${Buffer.from(bytesOf(files.text!)).toString('base64')}</text></nonXMLBody>`;
  const withPdf = cda.replace(/<structuredBody>[\s\S]*<\/structuredBody>/, pdfBody);
  assert.notEqual(withPdf, cda);
  const fromPdf = await extract(zipped(withPdf), {
    filename: 'envoi.zip',
    contentType: 'application/zip',
  });
  assert.match(
    fromPdf!.text,
    /^Bilan sanguin du 14 mars\nPatient : .+\nCompte rendu de biologie\nGlycémie à jeun : 1,32 g\/l/,
  );
  const big = pythonZip([
    { name: 'IHE_XDM/SUBSET01/DOC00001.XML', data: cda },
    { name: 'bourrage.bin', zeros: 11 * 1024 * 1024, stored: true },
  ]);
  assert.equal(
    await extract(big, { filename: 'gros.zip', contentType: 'application/zip' }),
    undefined,
  );
});

test('the probe names the kind only, tells what was not read, and keeps logos quiet', async () => {
  const lines: string[] = [];
  const ocr = createLocalOcrEngine(ocrProgram);
  const probe = createProbedAttachmentExtractor({ ocr, clientStatus: 'standard' }, (l) =>
    lines.push(l),
  );
  const size = (p: string) => Math.round(statSync(p).size / 1024);
  assert.ok(statSync(files.png300!).size >= 300 * 1024);
  assert.ok(statSync(files.webp300!).size >= 100 * 1024);
  const png = await probe(bytesOf(files.png300!), {
    filename: 'image001',
    contentType: 'image/png',
  });
  assert.match(png!.text, /Ferritine/);
  await probe(bytesOf(files.png20!), { filename: 'logo.png', contentType: 'image/png' });
  await probe(bytesOf(files.webp300!), { filename: 'image002', contentType: 'image/webp' });
  await probe(bytesOf(files.docx!), {
    filename: 'Courrier DUPONT Hélène.docx',
    contentType: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  });
  const noOcr = extractorFromEnv({}, (l) => lines.push(l));
  await noOcr(bytesOf(files.scan!), {
    filename: 'scan DUPONT.pdf',
    contentType: 'application/pdf',
  });
  const shown = lines.map((l) => l.replace(/\(\d+ ms\)/, '(… ms)'));
  assert.deepEqual(shown, [
    '[sonde] pièce jointe lue par OCR : image (… ms)',
    `[sonde] pièce jointe non lue : image (image/webp, ${size(files.webp300!)} Ko) — format non pris en charge`,
    `[sonde] pièce jointe non lue : autre (.docx, ${size(files.docx!)} Ko) — format non pris en charge`,
    '[sonde] pièce jointe non lue : pdf — scan-sans-ocr (… ms)',
  ]);
  assert.ok(lines.every((l) => !/DUPONT|image00|logo/.test(l)));
});
