// The print pages of a message and of a conversation. Message bodies arrive
// already sanitised and lose their meta elements here; remote content stays out.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { printDocument, type PrintOptions } from '../host/print-page.ts';
import { visibleName } from '../mail/attachment-safety.ts';
import { replaceTags } from '@voldrane/contract/markup-spans';
import { formatSize } from '../mail/sizes.ts';
import { buildReadingModel } from './reading-model.ts';
import type { ReadingMessage } from './reading-message.ts';

export { PRINT_CSP, type PrintOptions } from '../host/print-page.ts';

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
    m.htmlView && m.html ? replaceTags(m.html, '', /<meta\b[^>]*>/gi) : `<pre>${e(m.text)}</pre>`;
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
  return printDocument(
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
  return printDocument(
    options.locale,
    title,
    MESSAGE_STYLE,
    `<h1>${e(title)}</h1><p>${e(options.t('readingPane.conversation.title'))} · ${e(count)}</p>` +
      messages.map((m) => article(m, options, false)).join('<hr>'),
  );
}

/** The print page of one message or of a conversation, in the chosen view mode; remote content stays out. */
export function printPage(
  messages: readonly ReadingMessage[],
  viewMode: 'html' | 'text',
  print: PrintOptions,
): string {
  const printed = messages.map((m): PrintedMessage => {
    const model = buildReadingModel(m, {
      remoteContentAllowed: false,
      offerReadReceipt: false,
      clickableLinks: false,
      htmlBody: viewMode === 'html',
    });
    return {
      subject: m.subject,
      from: m.from,
      to: m.to.join(', '),
      date: m.date,
      html: model.hasHtml ? model.safeHtml : null,
      text: model.text,
      htmlView: viewMode === 'html',
      attachments: m.attachments.map((a) => ({ name: visibleName(a.filename), size: a.size })),
    };
  });
  return printed.length === 1
    ? messagePrintPage(printed[0]!, print)
    : conversationPrintPage(printed, print);
}
