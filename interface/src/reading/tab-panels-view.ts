// The dock's tabs beside the attachments: clinical intake, scam check, links,
// conversation, quick reply and similar messages.

import { CISIS_DOCUMENT_TITLES } from '@voldrane/xdm';
import { escapeHtml } from '@voldrane/ui-socle/keys';
import { splitSender } from '../message-list/avatar.ts';
import type { ReadingState } from './pane-state.ts';
import type { ReadingModel } from './reading-model.ts';
import { attr, button, errorLine, type ReadingViewContext, formatDate } from './view-parts.ts';

/** The clinical report's tab: the document type, then towards the patient record. */
export function clinicalPanel(s: ReadingState, c: ReadingViewContext): string {
  const { t } = c;
  const id = s.rowId;
  const types = [...CISIS_DOCUMENT_TITLES]
    .map(([code, title]) => `<option value="${escapeHtml(code)}">${escapeHtml(title)}</option>`)
    .join('');
  const outcome = s.crIntake
    ? `<p role="status" data-role="cr-intake-outcome">${escapeHtml(t(`readingPane.crIntake.${s.crIntake.outcome}`))}${s.crIntake.reason ? ` ${escapeHtml(s.crIntake.reason)}` : ''}</p>`
    : '';
  return (
    `<form data-form="message.sendToCrIntake"${attr('data-message-id', id)}>` +
    `<p class="app-muted">${escapeHtml(t('readingPane.crIntake.intro'))}</p>` +
    `<label>${escapeHtml(t('readingPane.crIntake.type'))} <select name="crType">${types}</select></label> ` +
    `<button type="submit"${attr('data-message-id', id)}${s.pending.crIntake ? ' disabled aria-busy="true"' : ''}>${escapeHtml(t('readingPane.crIntake.send'))}</button>` +
    outcome +
    errorLine(s, 'crIntake') +
    '</form>'
  );
}

/** The scam engine's tab: check the message, report it, or say its sender is legitimate. */
export function scamPanel(s: ReadingState, c: ReadingViewContext): string {
  const { t } = c;
  const id = s.rowId;
  const verdict = s.scam.verdict;
  const parts = [
    `<p class="app-muted">${escapeHtml(verdict ? t('readingPane.scam.checked') : t('readingPane.scam.notChecked'))}</p>`,
  ];
  if (c.hooks.bristaneCheck)
    parts.push(
      button(id, 'message.bristaneCheck', t('readingPane.scam.check'), {}, s, 'scamCheck') +
        errorLine(s, 'scamCheck'),
    );
  if (c.hooks.bristaneReport) {
    parts.push(
      `<p data-role="scam-report">${escapeHtml(t('readingPane.scam.reportAs'))} ` +
        (['arnaque', 'spam', 'autre'] as const)
          .map((nature) =>
            button(
              id,
              'message.bristaneReport',
              t(`readingPane.scam.nature.${nature}`),
              { 'data-nature': nature },
              s,
              'scamReport',
            ),
          )
          .join(' ') +
        '</p>',
    );
    if (s.scam.report)
      parts.push(
        `<p role="status" data-role="scam-report-outcome">${escapeHtml(t(`readingPane.scam.report.${s.scam.report}`))}</p>`,
      );
    parts.push(errorLine(s, 'scamReport'));
  }
  if (verdict && verdict.level !== 'aucun_signal') {
    parts.push(
      button(
        id,
        'message.markLegitimate',
        t('readingPane.scam.legitimate'),
        {},
        s,
        'scamLegitimate',
      ) + errorLine(s, 'scamLegitimate'),
    );
    if (s.scam.legitimate)
      parts.push(
        `<p role="status" data-role="scam-legitimate-outcome">${escapeHtml(t(`readingPane.scam.legitimate.${s.scam.legitimate}`))}</p>`,
      );
  }
  return parts.join('');
}

export function linksPanel(model: ReadingModel, s: ReadingState, c: ReadingViewContext): string {
  const { t } = c;
  if (!model.links.length && !model.addresses.length) return '';
  const copyButton = (kind: 'link' | 'email', value: string) =>
    c.hooks.copyText
      ? ' ' +
        button(s.rowId, `message.${kind}.copy`, t('readingPane.links.copy'), {
          [kind === 'link' ? 'data-link-index' : 'data-address-index']: value,
        })
      : '';
  const links = model.links.map(
    (l, i) =>
      `<li${l.credentials ? ' data-credentials=""' : ''}><span data-role="link-text">${escapeHtml(l.text || l.host)}</span> <code>${escapeHtml(l.url)}</code>` +
      (l.credentials
        ? ` <span role="note">${escapeHtml(t('readingPane.links.credentials'))}</span>`
        : c.hooks.openExternalLink
          ? ' ' +
            button(
              s.rowId,
              'message.link.open',
              t('readingPane.links.open'),
              { 'data-link-index': String(i) },
              s,
              'link',
            )
          : '') +
      copyButton('link', String(i)) +
      '</li>',
  );
  const addresses = model.addresses.map(
    (a, i) =>
      `<li data-role="address-link"><code>${escapeHtml(a.address)}</code>` +
      (c.hooks.compose?.writeTo
        ? ' ' +
          button(s.rowId, 'message.email.write', t('readingPane.address.write'), {
            'data-address-index': String(i),
          })
        : '') +
      copyButton('email', String(i)) +
      '</li>',
  );
  const copied = s.copied
    ? `<p role="status" data-role="copied"${s.copied.outcome === 'error' ? ' data-error=""' : ''}>${escapeHtml(t(`readingPane.links.${s.copied.outcome}`))}</p>`
    : '';
  return (
    (links.length ? `<ul data-role="link-list">${links.join('')}</ul>` : '') +
    (addresses.length ? `<ul data-role="address-list">${addresses.join('')}</ul>` : '') +
    copied
  );
}

export function threadPanel(s: ReadingState, c: ReadingViewContext): string {
  const { t } = c;
  return (
    '<ul data-role="thread-list">' +
    s.thread
      .map(
        (m, i) =>
          `<li><span data-role="thread-from">${escapeHtml(splitSender(m.from).name || m.from)}</span> ` +
          `<span data-role="thread-subject">${escapeHtml(m.subject)}</span>` +
          (m.date
            ? ` <time${attr('datetime', m.date)}>${escapeHtml(formatDate(m.date, c.locale))}</time>`
            : '') +
          ' ' +
          button(s.rowId, 'message.openInThread', t('readingPane.thread.open'), {
            'data-thread-index': String(i),
          }) +
          '</li>',
      )
      .join('') +
    '</ul>'
  );
}

export function quickReplyPanel(s: ReadingState, c: ReadingViewContext): string {
  const { t } = c;
  const id = s.rowId;
  const many = s.message.to.length + s.message.cc.length > 1;
  const mode = many
    ? `<select name="quickReplyMode"${attr('aria-label', t('readingPane.quickReply.mode'))}>` +
      `<option value="reply"${s.quickReply.replyAll ? '' : ' selected'}>${escapeHtml(t('readingPane.action.reply'))}</option>` +
      `<option value="replyAll"${s.quickReply.replyAll ? ' selected' : ''}>${escapeHtml(t('readingPane.action.replyAll'))}</option></select>`
    : '';
  return (
    `<form data-role="quick-reply" data-form="message.quickReply"${attr('data-message-id', id)}>` +
    `<textarea name="quickReplyBody" rows="4"${attr('aria-label', t('readingPane.quickReply.label'))}${attr('placeholder', t('readingPane.quickReply.label'))}>${escapeHtml(s.quickReply.body)}</textarea>` +
    '<div>' +
    mode +
    button(id, 'message.quickReply', t('readingPane.quickReply.send'), {}, s, 'quickReply') +
    button(
      id,
      'message.quickReply.expand',
      t('readingPane.quickReply.expand'),
      {},
      s,
      'quickReply',
    ) +
    '</div>' +
    (s.quickReply.outcome && s.quickReply.outcome !== 'opened'
      ? `<p role="status">${escapeHtml(t(`readingPane.quickReply.${s.quickReply.outcome}`))}</p>`
      : '') +
    errorLine(s, 'quickReply') +
    '</form>'
  );
}

export function similarPanel(s: ReadingState, c: ReadingViewContext): string {
  const { t } = c;
  if (s.similar === null)
    return (
      button(s.rowId, 'message.findSimilar', t('readingPane.similar.find'), {}, s, 'similar') +
      errorLine(s, 'similar')
    );
  if (!s.similar.length)
    return `<p class="app-muted">${escapeHtml(t('readingPane.similar.none'))}</p>`;
  return (
    '<ul data-role="similar-list">' +
    s.similar
      .map(
        (m, index) =>
          `<li><strong>${escapeHtml(m.subject || t('inbox.noSubject'))}</strong> <span class="app-muted">${escapeHtml(m.from)}</span>` +
          (c.canOpenMessages && m.folder
            ? ' ' +
              button(s.rowId, 'message.openSimilar', t('readingPane.similar.open'), {
                'data-similar-index': String(index),
              })
            : '') +
          '</li>',
      )
      .join('') +
    '</ul>'
  );
}
