import assert from 'node:assert/strict';
import { test } from 'node:test';
import { writeZip } from '../mail/zip.ts';
import {
  checkPreviewSize,
  declaredZipSize,
  pageScale,
  PDF_MAX_CANVAS_PIXELS,
  PDF_SCALE,
  PREVIEW_MAX_BYTES,
  PreviewRefusedError,
  previewKind,
  previewText,
  sheetsHtml,
  TEXT_MAX_BYTES,
} from './attachment-preview.ts';

test('the preview kind comes from the type, then the extension; never for a risky name', () => {
  const cases: [string, string, string | null][] = [
    ['image/pjpeg', 'scan', 'image'],
    ['application/octet-stream', 'Photo.JPG', 'image'],
    ['application/x-pdf', 'cr', 'pdf'],
    ['application/octet-stream', 'compte-rendu.pdf', 'pdf'],
    ['application/vnd.openxmlformats-officedocument.wordprocessingml.document', 'x', 'docx'],
    ['application/octet-stream', 'resultats.xlsx', 'xlsx'],
    ['text/csv', 'patients', 'text'],
    ['application/octet-stream', 'labo.hprim', 'text'],
    ['application/pdf', 'facture.pdf.exe', null],
    ['application/vnd.ms-excel.sheet.macroEnabled.12', 'budget.xlsm', null],
    ['application/zip', 'archive.zip', null],
  ];
  for (const [type, name, kind] of cases)
    assert.equal(previewKind(type, name), kind, `${type} ${name}`);
});

test('text files: UTF-8, else windows-1252; line ends made plain; NUL bytes refused; cut at 256 KiB', () => {
  assert.deepEqual(previewText(new Uint8Array(Buffer.from('Hélène;Orléans\r\nx\ry', 'latin1'))), {
    text: 'Hélène;Orléans\nx\ny',
    truncated: false,
  });
  assert.deepEqual(previewText(new TextEncoder().encode('déjà vu')), {
    text: 'déjà vu',
    truncated: false,
  });
  assert.throws(() => previewText(new Uint8Array([65, 0, 66])), PreviewRefusedError);
  // A character cut by the limit does not turn the whole file into windows-1252.
  const long = new TextEncoder().encode('a'.repeat(TEXT_MAX_BYTES - 1) + 'é' + 'b'.repeat(10));
  const cut = previewText(long);
  assert.equal(cut.truncated, true);
  assert.equal(cut.text, 'a'.repeat(TEXT_MAX_BYTES - 1));
});

test('sheets become sections in order, dates as ISO days, at most 1,000 rows each', () => {
  const rows = Array.from({ length: 1001 }, (_, i) => [`r${i}`, i, null]);
  const { html, truncated } = sheetsHtml([
    {
      sheet: 'Résultats <1>',
      data: [['Date', new Date(Date.UTC(2026, 2, 14)), new Date(NaN), true]],
    },
    { sheet: 'Notes', data: rows },
  ]);
  assert.equal(truncated, true);
  assert.ok(html.indexOf('<h2>Résultats &lt;1&gt;</h2>') < html.indexOf('<h2>Notes</h2>'));
  assert.match(html, /<tr><td>Date<\/td><td>2026-03-14<\/td><td><\/td><td>true<\/td><\/tr>/);
  assert.equal((html.match(/<tr>/g) ?? []).length, 1 + 1000);
  assert.equal(sheetsHtml([{ sheet: 'A', data: [[1]] }]).truncated, false);
});

test('previews are refused above 25 MiB, or for a ZIP declaring more than 64 MiB unpacked', () => {
  const small = writeZip([
    { name: new TextEncoder().encode('word/document.xml'), content: new Uint8Array(100) },
  ]);
  assert.equal(declaredZipSize(small), 100);
  checkPreviewSize('docx', small);
  // The same archive with its central directory claiming 65 MiB for the entry.
  const bomb = small.slice();
  const view = new DataView(bomb.buffer);
  for (let at = 0; at < bomb.length - 4; at += 1)
    if (view.getUint32(at, true) === 0x02014b50) view.setUint32(at + 24, 65 * 1024 * 1024, true);
  assert.throws(() => checkPreviewSize('xlsx', bomb), /too-large/);
  assert.throws(() => checkPreviewSize('docx', new Uint8Array(40)), /not-a-document/);
  assert.throws(() => checkPreviewSize('pdf', new Uint8Array(PREVIEW_MAX_BYTES + 1)), /too-large/);
  checkPreviewSize('pdf', new Uint8Array(1000));
});

test('a PDF page is drawn at scale 1.5 unless that passes the canvas pixel cap', () => {
  assert.equal(pageScale(595, 842), PDF_SCALE);
  const huge = pageScale(14_400, 14_400);
  assert.ok(huge < PDF_SCALE);
  assert.ok(Math.abs(14_400 * huge * 14_400 * huge - PDF_MAX_CANVAS_PIXELS) < 2);
});
