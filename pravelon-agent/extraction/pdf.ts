/** A PDF's text layer, page by page; a document with any page under the threshold is a scan. */

import { evaluateEgress, type ClientStatus } from '@voldrane/pravelon-core';
import type { OcrEngine } from './ocr.ts';

export type PdfSkipReason =
  'illisible' | 'page-illisible' | 'scan-sans-ocr' | 'ocr-refuse' | 'ocr-vide';
export type AttachmentSkipReason = PdfSkipReason | 'encodage' | 'format-non-lu';

export interface ExtractOptions {
  readonly ocr?: OcrEngine;
  /** Absent counts as isolated: a forgotten status never opens a remote OCR. */
  readonly clientStatus?: ClientStatus;
  readonly minCharsPerPage?: number;
  readonly onSkip?: (reason: AttachmentSkipReason) => void;
}

export interface Extraction {
  readonly text: string;
  readonly source: 'native' | 'ocr';
  readonly pageCount: number;
  readonly engine?: string;
}

export const MIN_CHARS_PER_PAGE = 30;

interface TextItem {
  readonly str?: string;
  readonly hasEOL?: boolean;
}

type PdfJs = typeof import('pdfjs-dist/legacy/build/pdf.mjs');
let pdfjs: Promise<PdfJs> | undefined;
const loadPdfJs = () => (pdfjs ??= import('pdfjs-dist/legacy/build/pdf.mjs'));

export function pageText(items: readonly TextItem[]): string {
  let text = '';
  for (const item of items) {
    text += item.str ?? '';
    if (item.hasEOL) text += '\n';
  }
  return text
    .replace(/[ \t]+/g, ' ')
    .replace(/ *\n */g, '\n')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}

/** OCR under the outside-service policy: a refused engine behaves as no engine. */
export async function recognizeWithPolicy(
  options: ExtractOptions,
  read: (engine: OcrEngine) => Promise<string>,
  canRead: (engine: OcrEngine) => boolean = () => true,
): Promise<{ text: string; engine: string } | undefined> {
  const engine = options.ocr;
  if (!engine || !canRead(engine)) {
    options.onSkip?.('scan-sans-ocr');
    return undefined;
  }
  const decision = evaluateEgress(options.clientStatus ?? 'isolated', {
    id: engine.name,
    location: engine.location,
    ...(engine.operator ? { operator: engine.operator } : {}),
    purpose: 'ocr',
  });
  if (!decision.allowed) {
    options.onSkip?.('ocr-refuse');
    return undefined;
  }
  const text = (await read(engine)).trim();
  if (text === '') {
    options.onSkip?.('ocr-vide');
    return undefined;
  }
  return { text, engine: engine.name };
}

export async function extractPdf(
  bytes: Uint8Array,
  options: ExtractOptions = {},
): Promise<Extraction | undefined> {
  const { getDocument } = await loadPdfJs();
  let document;
  try {
    // A copy: the library detaches the buffer it is given, and OCR needs the bytes after.
    document = await getDocument({
      data: new Uint8Array(bytes),
      isEvalSupported: false,
      useSystemFonts: true,
      disableFontFace: true,
      verbosity: 0,
    }).promise;
  } catch {
    options.onSkip?.('illisible');
    return undefined;
  }
  try {
    const pages: string[] = [];
    try {
      for (let n = 1; n <= document.numPages; n++) {
        const page = await document.getPage(n);
        const content = await page.getTextContent();
        pages.push(pageText(content.items as TextItem[]));
        page.cleanup();
      }
    } catch {
      options.onSkip?.('page-illisible');
      return undefined;
    }
    const min = options.minCharsPerPage ?? MIN_CHARS_PER_PAGE;
    // Per page, never on the whole: a cover page with text must not hide scanned result pages.
    if (pages.length > 0 && pages.every((p) => p.length >= min))
      return {
        text: pages.filter((p) => p !== '').join('\n\n'),
        source: 'native',
        pageCount: pages.length,
      };
    const read = await recognizeWithPolicy(options, (engine) => engine.recognize(bytes));
    return read
      ? { text: read.text, source: 'ocr', pageCount: pages.length, engine: read.engine }
      : undefined;
  } finally {
    await document.destroy();
  }
}
