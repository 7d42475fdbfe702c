/**
 * The interface library's error pages and error journal, loaded at run time
 * from the web folder, with plain fallbacks when the library is missing: the
 * process still starts and answers without it.
 */

import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

export type ErrorPageKind = 'not-found' | 'server' | 'unavailable' | 'forbidden';

const FALLBACK_STATUS: Record<ErrorPageKind, number> = {
  'not-found': 404,
  server: 500,
  unavailable: 503,
  forbidden: 403,
};

export interface ErrorPage {
  readonly status: number;
  readonly contentType: string;
  readonly body: string;
}

export interface FrontJournal {
  record(kind: string, detail?: string): void;
}

export interface FrontLibrary {
  errorPage(kind: ErrorPageKind, language: string, reference?: string): ErrorPage;
  readonly journal: FrontJournal;
}

interface ErrorPageModule {
  ERROR_PAGE_STATUS: Record<string, number | null>;
  renderErrorPageHtml(options: {
    kind: string;
    language?: string | null;
    productName: string;
    reference?: string | null;
  }): string;
}

interface ErrorJournalModule {
  createErrorJournal(options: { product: string; sink?: (line: string) => void }): FrontJournal;
}

const REFERENCE = /^[0-9A-F]{8}\b/;

/** Without the library: the kind and the incident reference only, never the detail. */
export function fallbackJournal(
  sink: (line: string) => void,
  now: () => Date = () => new Date(),
): FrontJournal {
  return {
    record(kind, detail) {
      const reference = detail ? REFERENCE.exec(detail)?.[0] : undefined;
      sink(`${now().toISOString()} [pravelon-agent] ${kind}${reference ? ` ${reference}` : ''}`);
    },
  };
}

async function load<T>(folder: string, name: string): Promise<T | null> {
  try {
    return (await import(pathToFileURL(join(folder, `${name}.js`)).href)) as T;
  } catch {
    return null;
  }
}

/** `<web>/vendor/ui-socle/error-page.js` and `error-journal.js`, each with its fallback. */
export async function loadFrontLibrary(
  webRoot: string,
  sink: (line: string) => void = (line) => process.stderr.write(`${line}\n`),
): Promise<FrontLibrary> {
  const folder = join(webRoot, 'vendor', 'ui-socle');
  const pages = await load<ErrorPageModule>(folder, 'error-page');
  const journals = await load<ErrorJournalModule>(folder, 'error-journal');
  const journal =
    journals?.createErrorJournal({ product: 'pravelon-agent', sink }) ?? fallbackJournal(sink);
  return {
    journal,
    errorPage(kind, language, reference) {
      const status = pages?.ERROR_PAGE_STATUS[kind] ?? FALLBACK_STATUS[kind];
      if (pages) {
        try {
          return {
            status,
            contentType: 'text/html; charset=utf-8',
            body: pages.renderErrorPageHtml({
              kind,
              language,
              productName: 'Pravelon',
              reference: reference ?? null,
            }),
          };
        } catch {
          // The plain answer below.
        }
      }
      return {
        status: FALLBACK_STATUS[kind],
        contentType: 'text/plain; charset=utf-8',
        body: reference ? `${kind} (${reference})` : kind,
      };
    },
  };
}
