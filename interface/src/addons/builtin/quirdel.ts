// Invoices: watches the inbox and lists the messages whose subject names an
// invoice in one of the interface's languages. It only reports.

import { escapeHtml } from '../../mail/html.ts';
import type { AddonApi } from '../addon-api.ts';
import type { BuiltInAddon } from '../catalogue.ts';
import {
  builtInText,
  formatWhen,
  messageRef,
  runInOrder,
  stateOf,
  watchLanguage,
  type Json,
} from './builtin-kit.ts';
import { QUIRDEL_TEXTS } from './quirdel-texts.ts';

export const QUIRDEL_MANIFEST = {
  id: 'voldrane.quirdel',
  name: 'Quirdel',
  version: '0.1.0',
  publisher: 'CALWEND',
  permissions: ['mail.subscribe', 'ui.panel', 'storage.private'],
  panels: [{ id: 'invoices', title: 'Quirdel' }],
};

export const MAX_INVOICES = 50;
const MAX_REMEMBERED = 1000;
const STORAGE_KEY = 'invoices';

const INVOICE_WORDS = [
  'factures?',
  'invoices?',
  'rechnung(?:en)?',
  'fattur[ae]',
  'facturas?',
  'faturas?',
  'faktur(?:a|y|or|er|aer)',
  'faktúr[ay]',
  'faktūr(?:a|os)',
  'factuur',
  'facturen',
  'factură',
  'facturi',
  'lasku(?:t|ja)?',
  'számlá(?:k|ja)',
  'számla',
  'arved?',
  'rēķin[si]',
  'račun[ai]?',
  'фактур[аи]',
  'τιμολόγι[οα]',
  'sonrasc',
];

/** A whole word: no letter right before or after it, any case. */
const INVOICE = new RegExp(`(?<!\\p{L})(?:${INVOICE_WORDS.join('|')})(?!\\p{L})`, 'iu');

/** The invoice word a subject names, or null. */
export function invoiceWord(subject: string): string | null {
  return INVOICE.exec(subject.normalize('NFC'))?.[0] ?? null;
}

export interface Invoice {
  messageId: string;
  subject: string;
  from: string;
  date: string | null;
  hasAttachment: boolean;
  evidence: string;
}

export interface QuirdelState {
  scanned: number;
  invoices: Invoice[];
  seen: string[];
}

export const emptyQuirdelState = (): QuirdelState => ({ scanned: 0, invoices: [], seen: [] });

export function recordInvoice(state: QuirdelState, row: Json): QuirdelState {
  const id = String(row.id ?? '');
  const subject = typeof row.subject === 'string' ? row.subject : '';
  const next = {
    ...state,
    scanned: state.scanned + 1,
    seen: [...state.seen, id].slice(-MAX_REMEMBERED),
  };
  const evidence = invoiceWord(subject);
  if (!evidence) return next;
  const invoice: Invoice = {
    messageId: id,
    subject,
    from: typeof row.from === 'string' ? row.from : '',
    date: typeof row.date === 'string' ? row.date : null,
    hasAttachment: row.hasAttachments === true,
    evidence,
  };
  return { ...next, invoices: [invoice, ...state.invoices].slice(0, MAX_INVOICES) };
}

export function renderQuirdelPanel(state: QuirdelState, language: string): string {
  const t = (key: string, params: Record<string, string | number> = {}) =>
    escapeHtml(builtInText(QUIRDEL_TEXTS, language, key, params));
  const count = state.invoices.length;
  const items = state.invoices.map(
    (invoice) =>
      `<li><p>${messageRef(invoice.messageId, 'INBOX', invoice.subject ? escapeHtml(invoice.subject) : t('noSubject'))}</p>` +
      `<p>${escapeHtml(invoice.from)}${invoice.date ? ` · ${escapeHtml(formatWhen(invoice.date, language))}` : ''}` +
      `${invoice.hasAttachment ? ` · ${t('attachment')}` : ''} · « ${escapeHtml(invoice.evidence)} »</p></li>`,
  );
  return (
    `<p>${t('scanned', { count: state.scanned })} · ${count ? t('invoices', { count }) : t('noInvoices')}</p>` +
    (items.length ? `<ul>${items.join('')}</ul>` : '') +
    `<p>${t('reportOnly')}</p>`
  );
}

function readState(value: unknown): QuirdelState {
  const v = stateOf(value);
  return {
    scanned: typeof v.scanned === 'number' ? v.scanned : 0,
    invoices: Array.isArray(v.invoices) ? (v.invoices as Invoice[]).slice(0, MAX_INVOICES) : [],
    seen: Array.isArray(v.seen) ? (v.seen as string[]).slice(-MAX_REMEMBERED) : [],
  };
}

async function activate(api: AddonApi): Promise<void> {
  let state = readState(api.storage.read(STORAGE_KEY));
  const draw = (language: string) =>
    api.panel.setContent('invoices', { html: renderQuirdelPanel(state, language) });
  const language = watchLanguage(api, draw);
  const queue = runInOrder();
  await api.subscribeMail({ folder: 'INBOX' }, (event) =>
    queue(async () => {
      const id = String(event.message.id ?? '');
      if (!id || state.seen.includes(id)) return;
      state = recordInvoice(state, event.message);
      try {
        api.storage.write(STORAGE_KEY, state);
      } catch {
        // A state that cannot be kept is shown all the same.
      }
      draw(language());
    }),
  );
}

export const QUIRDEL: Omit<BuiltInAddon, 'manifest'> = { activate };
