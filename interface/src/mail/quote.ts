// The quoted part of replies and forwards, as text and as HTML.

import { sanitizeEditableHtml } from './editable-html.ts';
import { escapeHtml } from './html.ts';
import { blockRemoteContent, stripTrackingParameters } from './remote-content.ts';
import { htmlToPlain } from './text.ts';
import { text as localText, type MailLocale } from './texts.ts';

export interface QuotedMessage {
  from: string;
  date: string | null;
  subject: string;
  to: readonly string[];
  text: string | null;
  html: string | null;
}

export const QUOTE_STYLE = 'margin:0 0 0 0.8ex;border-left:2px solid #ccc;padding-left:1ex;';

function formatDate(locale: MailLocale, iso: string | null): string {
  if (!iso) return '';
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return iso;
  try {
    return new Intl.DateTimeFormat(locale.language, {
      dateStyle: 'long',
      timeStyle: 'short',
    }).format(date);
  } catch {
    return date.toISOString();
  }
}

function quotedBlock(
  message: QuotedMessage,
  selected?: string | null,
): { html: string; text: string } {
  const plain = selected?.trim()
    ? selected
    : (message.text ?? (message.html ? htmlToPlain(message.html) : ''));
  const text = plain
    .replace(/\r\n?/g, '\n')
    .split('\n')
    .map((l) => '> ' + l)
    .join('\n');
  const inner =
    !selected?.trim() && message.html
      ? // The quote becomes part of an editable body: it is cleaned like any other.
        sanitizeEditableHtml(blockRemoteContent(stripTrackingParameters(message.html)).html)
      : escapeHtml(plain).replace(/\r\n?|\n/g, '<br>');
  return { text, html: `<blockquote style="${QUOTE_STYLE}">${inner}</blockquote>` };
}

export function quoteForReply(
  message: QuotedMessage,
  locale: MailLocale,
  selectedText?: string | null,
): { html: string; text: string } {
  const attribution = localText(locale, 'compose.quote.wroteOn', {
    date: formatDate(locale, message.date),
    from: message.from,
  });
  const block = quotedBlock(message, selectedText);
  return {
    text: `\n\n${attribution}\n${block.text}`,
    html: `<br><br><p>${escapeHtml(attribution)}</p>${block.html}`,
  };
}

export function quoteForForward(
  message: QuotedMessage,
  locale: MailLocale,
): { html: string; text: string } {
  const lines = [
    localText(locale, 'compose.forward.divider'),
    localText(locale, 'compose.forward.from', { from: message.from }),
    localText(locale, 'compose.forward.date', { date: formatDate(locale, message.date) }),
    localText(locale, 'compose.forward.subject', { subject: message.subject }),
    localText(locale, 'compose.forward.to', { to: message.to.join(', ') }),
  ];
  const block = quotedBlock(message);
  return {
    text: `\n\n${lines.join('\n')}\n${block.text}`,
    html: `<br><br><p>${lines.map(escapeHtml).join('<br>')}</p>${block.html}`,
  };
}
