/**
 * Real attachments made on the spot with Debian's tools: text PDFs from
 * Ghostscript, scanned pages from ImageMagick, an encrypted PDF from qpdf, a
 * Word file from python-docx; and the OCR stand-in `pravelon-ocr`, a small
 * script over pdftoppm and tesseract with French.
 */

import { execFileSync } from 'node:child_process';
import { chmodSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const run = (program: string, args: readonly string[], input?: string) =>
  execFileSync(program, [...args], {
    stdio: [input === undefined ? 'ignore' : 'pipe', 'pipe', 'pipe'],
    ...(input !== undefined ? { input } : {}),
  });

const psString = (text: string) => text.replace(/[\\()]/g, (c) => `\\${c}`);

/** One page per entry, each line of it written as text (Latin-1 letters allowed). */
export function textPdf(dir: string, name: string, pages: readonly (readonly string[])[]): string {
  const ps = pages
    .map((lines) =>
      [
        '/Helvetica findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall',
        '/Encoding ISOLatin1Encoding def currentdict end /Latin exch definefont pop',
        '/Latin findfont 14 scalefont setfont',
        ...lines.map((line, i) => `72 ${740 - i * 22} moveto (${psString(line)}) show`),
        'showpage',
      ].join('\n'),
    )
    .join('\n');
  const psFile = join(dir, `${name}.ps`);
  writeFileSync(psFile, Buffer.from(ps, 'latin1'));
  const out = join(dir, `${name}.pdf`);
  run('gs', [
    '-q',
    '-dNOPAUSE',
    '-dBATCH',
    '-dSAFER',
    '-sDEVICE=pdfwrite',
    `-sOutputFile=${out}`,
    psFile,
  ]);
  return out;
}

/** A page image with text on it, as a scanner would give: pixels only. */
export function pageImage(
  dir: string,
  name: string,
  lines: readonly string[],
  extra: readonly string[] = [],
): string {
  const out = join(dir, name);
  run('convert', [
    '-size',
    '1240x1754',
    'xc:white',
    '-fill',
    'black',
    '-font',
    'DejaVu-Sans',
    '-pointsize',
    '44',
    ...lines.flatMap((line, i) => ['-annotate', `+120+${220 + i * 90}`, line]),
    ...extra,
    out,
  ]);
  return out;
}

export function scannedPdf(dir: string, name: string, lines: readonly string[]): string {
  const image = pageImage(dir, `${name}.jpg`, lines);
  const out = join(dir, `${name}.pdf`);
  // ImageMagick's policy forbids writing PDF here: Ghostscript wraps the JPEG instead.
  const viewjpeg = execFileSync('sh', [
    '-c',
    'ls /usr/share/ghostscript/*/lib/viewjpeg.ps | head -1',
  ])
    .toString()
    .trim();
  run('gs', [
    '-q',
    '-dNOPAUSE',
    '-dBATCH',
    '-sDEVICE=pdfwrite',
    `-sOutputFile=${out}`,
    `--permit-file-read=${dir}/`,
    viewjpeg,
    '-c',
    `(${image}) << /PageSize 2 index viewJPEGgetsize 2 array astore >> setpagedevice viewJPEG showpage`,
  ]);
  return out;
}

/** A PNG left uncompressed, so that its size is what the test asks for. */
export function pngImage(
  dir: string,
  name: string,
  width: number,
  height: number,
  text?: string,
): string {
  const out = join(dir, name);
  run('convert', [
    '-size',
    `${width}x${height}`,
    'xc:white',
    '-fill',
    'black',
    '-font',
    'DejaVu-Sans',
    '-pointsize',
    '36',
    ...(text ? ['-annotate', '+20+80', text] : []),
    '-define',
    'png:compression-level=0',
    '-type',
    'TrueColor',
    `PNG24:${out}`,
  ]);
  return out;
}

export function webpImage(dir: string, name: string): string {
  const noise = join(dir, `${name}.png`);
  run('convert', ['-size', '400x250', 'xc:', '+noise', 'Random', noise]);
  const out = join(dir, name);
  run('cwebp', ['-quiet', '-lossless', noise, '-o', out]);
  return out;
}

export function joinPdfs(dir: string, name: string, parts: readonly string[]): string {
  const out = join(dir, `${name}.pdf`);
  run('qpdf', ['--empty', '--pages', ...parts, '--', out]);
  return out;
}

export function encryptedPdf(dir: string, source: string): string {
  const out = join(dir, 'protege.pdf');
  run('qpdf', ['--encrypt', 'lecture', 'proprietaire', '256', '--', source, out]);
  return out;
}

export function docx(dir: string, paragraph: string): string {
  const out = join(dir, 'courrier.docx');
  run('/usr/bin/python3', [
    '-c',
    'import sys, docx\nd = docx.Document()\nd.add_paragraph(sys.argv[1])\nd.save(sys.argv[2])',
    paragraph,
    out,
  ]);
  return out;
}

/** A stand-in for the OCR program: a file path (and a page limit for PDFs) in, pages separated by form feeds out. */
export function ocrStandIn(dir: string): string {
  const path = join(dir, 'pravelon-ocr');
  writeFileSync(
    path,
    `#!/bin/sh
set -e
# One thread: OpenMP spinning on a busy machine makes tesseract a hundred times slower.
export OMP_THREAD_LIMIT=1
file="$1"
case "$file" in
  *.pdf)
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    pdftoppm -r 72 -l "\${2:-30}" -png "$file" "$work/page"
    for page in "$work"/page*.png; do
      tesseract "$page" stdout -l fra 2>/dev/null
    done
    ;;
  *)
    tesseract "$file" stdout -l fra 2>/dev/null
    ;;
esac
`,
  );
  chmodSync(path, 0o755);
  return path;
}

export const bytesOf = (path: string) => new Uint8Array(readFileSync(path));
