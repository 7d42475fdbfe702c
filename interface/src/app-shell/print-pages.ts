// Standalone pages printed from the hidden sandboxed frame: a message, a
// conversation and a contact list. Each page forbids every load but inline
// style and data: images and fonts, and sends no referrer; message bodies
// arrive already sanitised and lose their meta elements here.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import type { Contact } from '../contacts/records.ts';
import { postalAddressLine } from '../contacts/records.ts';
import { formatSize } from './folder-operations.ts';

export type T = (key: string, params?: Record<string, string | number>) => string;

export const PRINT_CSP =
  "default-src 'none'; style-src 'unsafe-inline'; img-src data:; font-src data:";

export interface PrintOptions {
  t: T;
  locale: string;
}

export interface PrintedMessage {
  subject: string;
  from: string;
  to: string;
  /** ISO date. */
  date: string;
  /** The sanitised HTML body, or null. */
  html: string | null;
  text: string;
  /** The HTML view was chosen (else the text is printed). */
  htmlView: boolean;
  attachments: readonly { name: string; size: number }[];
}

const e = escapeHtml;

function page(lang: string, title: string, style: string, body: string): string {
  return (
    `<!doctype html><html lang="${e(lang)}"><head><meta charset="utf-8">` +
    `<meta http-equiv="Content-Security-Policy" content="${e(PRINT_CSP)}">` +
    '<meta name="referrer" content="no-referrer">' +
    `<title>${e(title)}</title><style>${style}</style></head><body>${body}</body></html>`
  );
}

const MESSAGE_STYLE =
  '@page{margin:16mm 18mm}body{font:11pt/1.5 system-ui,sans-serif;color:#000}' +
  'h1{font-size:15pt;margin:0 0 8pt}table.headers{border-collapse:collapse;margin-bottom:10pt}' +
  'table.headers th{text-align:start;padding-inline-end:10pt;font-weight:600;vertical-align:top}' +
  'pre{white-space:pre-wrap;font:inherit}hr{border:0;border-top:1px solid #999;margin:14pt 0}' +
  'ul.attachments{padding-inline-start:16pt}article h2{font-size:12pt;margin:10pt 0 4pt}';

/** One message's article: the headers table, the body and the attachments. */
function article(m: PrintedMessage, options: PrintOptions, heading: boolean): string {
  const { t, locale } = options;
  const date = Number.isNaN(Date.parse(m.date))
    ? m.date
    : new Intl.DateTimeFormat(locale, { dateStyle: 'full', timeStyle: 'short' }).format(
        new Date(m.date),
      );
  const body =
    m.htmlView && m.html ? m.html.replace(/<meta\b[^>]*>/gi, '') : `<pre>${e(m.text)}</pre>`;
  const attachments = m.attachments.length
    ? `<h2>${e(t('print.attachments'))}</h2><ul class="attachments">` +
      m.attachments
        .map((a) => `<li>${e(a.name)} (${e(formatSize(a.size, locale, t))})</li>`)
        .join('') +
      '</ul>'
    : '';
  return (
    `<article>${heading ? `<h1>${e(m.subject || t('inbox.noSubject'))}</h1>` : `<h2>${e(m.subject || t('inbox.noSubject'))}</h2>`}` +
    '<table class="headers">' +
    `<tr><th>${e(t('print.from'))}</th><td>${e(m.from)}</td></tr>` +
    `<tr><th>${e(t('print.to'))}</th><td>${e(m.to)}</td></tr>` +
    `<tr><th>${e(t('print.date'))}</th><td>${e(date)}</td></tr></table>` +
    `<div class="body">${body}</div>${attachments}</article>`
  );
}

export function messagePrintPage(message: PrintedMessage, options: PrintOptions): string {
  return page(
    options.locale,
    message.subject || options.t('inbox.noSubject'),
    MESSAGE_STYLE,
    article(message, options, true),
  );
}

/** The first subject as title, the count line, one article per message separated by a rule. */
export function conversationPrintPage(
  messages: readonly PrintedMessage[],
  options: PrintOptions,
): string {
  const title = messages[0]?.subject || options.t('inbox.noSubject');
  const count = new Intl.NumberFormat(options.locale).format(messages.length);
  return page(
    options.locale,
    title,
    MESSAGE_STYLE,
    `<h1>${e(title)}</h1><p>${e(options.t('readingPane.conversation.title'))} · ${e(count)}</p>` +
      messages.map((m) => article(m, options, false)).join('<hr>'),
  );
}

const CONTACTS_STYLE =
  '@page{size:A4 portrait;margin:14mm 14mm 16mm}body{font:10pt/1.4 system-ui,sans-serif;color:#000}' +
  'h1{font-size:15pt;margin:0 0 10pt}.contacts{columns:2;column-gap:10mm}' +
  '.contact{break-inside:avoid;margin:0 0 8pt}.contact h2{font-size:11pt;margin:0}' +
  '.role{color:#333;margin:0}.contact p{margin:0}footer{margin-top:12pt;font-size:9pt;color:#333}';

/** A contact list: the title (and group), each contact's name, role line, addresses and phones. */
export function contactListPrintPage(
  contacts: readonly Contact[],
  groupName: string | null,
  options: PrintOptions,
): string {
  const { t, locale } = options;
  const title = groupName ? `${t('app.contacts.title')} — ${groupName}` : t('app.contacts.title');
  const typed = (value: string, label?: string) =>
    `<p>${label ? `${e(label)} : ` : ''}${e(value)}</p>`;
  const cards = contacts
    .map((c) => {
      const role = [c.jobTitle, c.department, c.organization].filter(Boolean).join(' · ');
      const postal = postalAddressLine(c.postalAddress);
      return (
        `<section class="contact"><h2>${e(c.displayName)}</h2>` +
        (role ? `<p class="role">${e(role)}</p>` : '') +
        c.emails.map((m) => typed(m.address, m.label)).join('') +
        c.phones.map((p) => typed(p.number, p.label)).join('') +
        (postal ? `<p>${e(postal)}</p>` : '') +
        '</section>'
      );
    })
    .join('');
  const date = new Intl.DateTimeFormat(locale, { dateStyle: 'long' }).format(new Date());
  return page(
    locale,
    title,
    CONTACTS_STYLE,
    `<h1>${e(title)}</h1><div class="contacts">${cards}</div>` +
      `<footer>${e(t('agenda.print.printedOn', { date }))}</footer>`,
  );
}
