// The frame of a standalone page printed from the hidden sandboxed frame: it
// forbids every load but inline style and data: images and fonts, and sends
// no referrer.

import { escapeHtml } from '@voldrane/ui-socle/keys';

export type T = (key: string, params?: Record<string, string | number>) => string;

export const PRINT_CSP =
  "default-src 'none'; style-src 'unsafe-inline'; img-src data:; font-src data:";

export interface PrintOptions {
  t: T;
  locale: string;
}

const e = escapeHtml;

/** A whole document: the language, the title, the page's own style and its body. */
export function printDocument(lang: string, title: string, style: string, body: string): string {
  return (
    `<!doctype html><html lang="${e(lang)}"><head><meta charset="utf-8">` +
    `<meta http-equiv="Content-Security-Policy" content="${e(PRINT_CSP)}">` +
    '<meta name="referrer" content="no-referrer">' +
    `<title>${e(title)}</title><style>${style}</style></head><body>${body}</body></html>`
  );
}
