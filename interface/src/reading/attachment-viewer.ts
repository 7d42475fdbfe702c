// The document renderers behind attachment previews: PDF pages drawn by
// pdf.js (its worker beside the bundle), word-processing files turned into
// HTML by docx-preview, spreadsheets read by read-excel-file. Each library is
// its own chunk, loaded the first time a preview needs it, and each gets a
// copy of the bytes so the attachment stays intact.

import { rewriteLinks } from '../mail/remote-content.ts';
import { PDF_MAX_PAGES, pageScale, type Sheet } from './attachment-preview.ts';

export interface AttachmentViewer {
  pdfPages(bytes: Uint8Array): Promise<{ pages: string[]; truncated: boolean }>;
  docxHtml(bytes: Uint8Array): Promise<string>;
  xlsxSheets(bytes: Uint8Array): Promise<Sheet[]>;
}

/** The pdf.js worker, copied beside the bundle's chunks at build time. */
export const PDF_WORKER_FILE = 'pdf.worker.mjs';

type Props = Record<string, unknown> & {
  ns?: string;
  tagName: string;
  className?: string;
  style?: string | Record<string, string>;
  children?: unknown[];
};

/**
 * An element maker over an inert document: nothing made in it loads or runs,
 * so a hostile file cannot reach out before it sits in its sandboxed frame.
 */
function inertMaker(doc: Document) {
  const make = (item: unknown): Node => {
    if (typeof item === 'string') return doc.createTextNode(item);
    if (typeof (item as Node | null)?.nodeType === 'number') return item as Node;
    const { ns, tagName, className, style, children, ...props } = item as Props;
    if (tagName === '#fragment') {
      const fragment = doc.createDocumentFragment();
      for (const child of children ?? []) fragment.append(make(child));
      return fragment;
    }
    if (tagName === '#comment') return doc.createComment(String(children?.[0] ?? ''));
    const element = ns ? doc.createElementNS(ns, tagName) : doc.createElement(tagName);
    if (className) element.setAttribute('class', className);
    if (typeof style === 'string') element.setAttribute('style', style);
    else if (style) Object.assign((element as HTMLElement).style, style);
    for (const [key, value] of Object.entries(props))
      if (value !== undefined) (element as unknown as Record<string, unknown>)[key] = value;
    for (const child of children ?? []) element.append(make(child));
    return element;
  };
  return make;
}

export function createAttachmentViewer(doc: Document): AttachmentViewer {
  return {
    async pdfPages(bytes) {
      const pdfjs = await import('pdfjs-dist');
      pdfjs.GlobalWorkerOptions.workerSrc = new URL(PDF_WORKER_FILE, import.meta.url).href;
      const task = pdfjs.getDocument({
        data: bytes.slice(),
        isEvalSupported: false,
        enableXfa: false,
        useSystemFonts: false,
        stopAtErrors: false,
      });
      const pdf = await task.promise;
      try {
        const count = Math.min(pdf.numPages, PDF_MAX_PAGES);
        const pages: string[] = [];
        for (let n = 1; n <= count; n += 1) {
          const page = await pdf.getPage(n);
          try {
            const base = page.getViewport({ scale: 1 });
            const viewport = page.getViewport({ scale: pageScale(base.width, base.height) });
            const canvas = doc.createElement('canvas');
            canvas.width = Math.ceil(viewport.width);
            canvas.height = Math.ceil(viewport.height);
            await page.render({ canvas, viewport }).promise;
            pages.push(canvas.toDataURL('image/png'));
            canvas.width = 0;
            canvas.height = 0;
          } finally {
            page.cleanup();
          }
        }
        return { pages, truncated: pdf.numPages > PDF_MAX_PAGES };
      } finally {
        await task.destroy();
      }
    },
    async docxHtml(bytes) {
      const { renderAsync } = await import('docx-preview');
      const inert = doc.implementation.createHTMLDocument('');
      const styles = inert.createElement('div');
      const body = inert.createElement('div');
      await renderAsync(bytes.slice(), body, styles, {
        useBase64URL: true,
        renderAltChunks: false,
        renderComments: false,
        experimental: false,
        inWrapper: true,
        h: inertMaker(inert) as never,
      });
      // Links stay visible but lead nowhere.
      return rewriteLinks(styles.innerHTML + body.innerHTML, null);
    },
    async xlsxSheets(bytes) {
      const { default: readXlsxFile } = await import('read-excel-file/browser');
      const sheets = await readXlsxFile(new Blob([bytes.slice()]));
      return sheets.map((s) => ({ sheet: s.sheet, data: s.data as Sheet['data'] }));
    },
  };
}
