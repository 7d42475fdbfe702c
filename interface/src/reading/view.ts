// The reading pane's markup: toolbar, header, trust notes, what must be known
// before reading, the body, the extras below it, and the dock of tabs. A
// control is drawn only when what it needs exists (a hook, a folder, a header).

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { findInHtml, findInText, splitQuoted } from '../mail/content-checks.ts';
import { splitSender } from '../message-list/avatar.ts';
import type { ReadingPaneModel, ReadingState } from './pane-state.ts';
import { bodySrcdoc, type ReadingModel } from './reading-model.ts';
import { localTranslationBlock, markTranslatedBody, shownModel } from './local-translation.ts';
import { attr, button, errorLine, type T, type ReadingViewContext } from './view-parts.ts';
import { categoryPanel, organiseExtras } from './organise-view.ts';
import { toolbar } from './toolbar-view.ts';
import { header, trustNotes, beforeBody } from './header-view.ts';
import { attachmentsPanel, clinicalDocuments, labReports } from './attachments-view.ts';
import {
  clinicalPanel,
  scamPanel,
  linksPanel,
  threadPanel,
  quickReplyPanel,
  similarPanel,
} from './tab-panels-view.ts';

function body(model: ReadingModel, s: ReadingState, c: ReadingViewContext): string {
  if (model.bodyMissing)
    return (
      '<div data-role="message-body">' +
      `<p role="status" data-role="body-missing">${escapeHtml(c.t('readingPane.bodyMissing'))}</p></div>`
    );
  if (model.hasHtml && s.viewMode === 'html') {
    return (
      '<div data-role="message-body">' +
      `<iframe data-role="message-html-body" sandbox="allow-same-origin" referrerpolicy="no-referrer"` +
      `${attr('title', c.t('readingPane.bodyFrame'))}` +
      (s.clickableLinks ? ' data-links-clickable=""' : '') +
      `${attr('srcdoc', bodySrcdoc(foldQuoted(s.find?.text ? findInHtml(model.safeHtml, s.find.text, s.find.current).html : model.safeHtml, c.t), model.remoteContentAllowed, s.darkBodies && !s.lightBackground))}></iframe></div>`
    );
  }
  const { own, quoted } = splitQuoted({ text: model.text });
  const shown = quoted ? own : model.text;
  return (
    '<div data-role="message-body">' +
    `<pre data-role="message-text-body">${s.find?.text ? findInText(shown, s.find.text, s.find.current).html : escapeHtml(shown)}</pre>` +
    (quoted
      ? `<details data-role="quoted-history"><summary>${escapeHtml(c.t('readingPane.quotedHistory.show'))}</summary><pre>${escapeHtml(quoted)}</pre></details>`
      : '') +
    '</div>'
  );
}

/**
 * The quoted history of an HTML body folded under a toggle. The frame runs no
 * script, so the toggle is a details element; its summary carries both labels
 * and the frame's style shows the one that fits.
 */
function foldQuoted(html: string, t: T): string {
  const { own, quoted } = splitQuoted({ html });
  if (!quoted || !own) return html;
  return (
    own +
    '<details data-voldrane-quoted><summary>' +
    `<span data-show>${escapeHtml(t('readingPane.quotedHistory.show'))}</span>` +
    `<span data-hide>${escapeHtml(t('readingPane.quotedHistory.hide'))}</span>` +
    `</summary>${quoted}</details>`
  );
}

function extras(model: ReadingModel, s: ReadingState, c: ReadingViewContext): string {
  const { t } = c;
  const id = s.rowId;
  const parts: string[] = [organiseExtras(s, c)].filter(Boolean);
  if (s.readReceipt === 'offered')
    parts.push(
      `<section data-role="read-receipt"><p>${escapeHtml(t('readingPane.readReceipt.asked', { address: s.message.dispositionNotificationTo ?? '' }))}</p>` +
        button(
          id,
          'message.sendReadReceipt',
          t('readingPane.readReceipt.send'),
          {},
          s,
          'readReceipt',
        ) +
        button(id, 'message.dismissReadReceipt', t('readingPane.readReceipt.dismiss')) +
        errorLine(s, 'readReceipt') +
        '</section>',
    );
  if (s.readReceipt === 'sent')
    parts.push(
      `<p role="status" data-role="read-receipt-sent">${escapeHtml(t('readingPane.readReceipt.sent'))}</p>`,
    );
  const folder = (use: string) => s.folders.find((f) => f.specialUse === use)?.path ?? null;
  const canUnsubscribe =
    (model.unsubscribe || (model.unsubscribeWeb && c.hooks.openExternalLink)) &&
    s.message.folder !== folder('junk') &&
    // A message that looks like phishing offers no unsubscribe link to follow.
    (s.phishing === null || s.phishing.verdict === 'safe');
  if (canUnsubscribe) {
    let inner: string;
    if (s.unsubscribe === 'ask')
      inner =
        `<p>${escapeHtml(t(model.unsubscribe ? 'readingPane.unsubscribe.confirmMail' : 'readingPane.unsubscribe.confirmWeb'))}</p>` +
        button(
          id,
          'message.confirmUnsubscribe',
          t('readingPane.unsubscribe.confirm'),
          {},
          s,
          'unsubscribe',
        ) +
        button(id, 'message.cancelUnsubscribe', t('readingPane.cancel')) +
        errorLine(s, 'unsubscribe');
    else if (s.unsubscribe === 'sent' || s.unsubscribe === 'error')
      inner = `<p role="${s.unsubscribe === 'sent' ? 'status' : 'alert'}">${escapeHtml(t(`readingPane.unsubscribe.${s.unsubscribe}`))}</p>`;
    else inner = button(id, 'message.unsubscribe', t('readingPane.unsubscribe.offer'));
    parts.push(`<section data-role="unsubscribe">${inner}</section>`);
  }
  if (s.blockSender?.asking) {
    const address = splitSender(s.message.from).address.toLowerCase();
    parts.push(
      `<section data-role="block-sender"><p>${escapeHtml(t('readingPane.blockSender.ask'))}</p>` +
        button(
          id,
          'message.confirmBlockSender',
          t('readingPane.blockSender.address', { address }),
          { 'data-block-target': 'address' },
          s,
          'blockSender',
        ) +
        (s.blockSender.domain
          ? button(
              id,
              'message.confirmBlockSender',
              t('readingPane.blockSender.domain', { domain: s.blockSender.domain.slice(1) }),
              { 'data-block-target': 'domain' },
              s,
              'blockSender',
            )
          : '') +
        button(id, 'message.cancelBlockSender', t('readingPane.cancel')) +
        errorLine(s, 'blockSender') +
        '</section>',
    );
  }
  if (s.blockSender?.done)
    parts.push(
      `<p role="status" data-role="block-sender-done">${escapeHtml(t('readingPane.blockSender.done'))}</p>`,
    );
  return parts.length ? `<div data-role="reading-extras">${parts.join('')}</div>` : '';
}

function dock(model: ReadingModel, s: ReadingState, c: ReadingViewContext): string {
  const { t } = c;
  const panels: [string, string][] = [];
  if (s.message.attachments.length) panels.push(['attachments', attachmentsPanel(s, c)]);
  const links = linksPanel(model, s, c);
  if (links) panels.push(['links', links]);
  if (s.thread.length) panels.push(['conversation', threadPanel(s, c)]);
  const compose = c.hooks.compose ?? {};
  if (compose.quickReply) panels.push(['quickReply', quickReplyPanel(s, c)]);
  if (s.message.from.includes('@')) panels.push(['category', categoryPanel(s, c)]);
  if (s.similarOffered) panels.push(['similar', similarPanel(s, c)]);
  if (c.hooks.bristaneCheck || c.hooks.bristaneReport) panels.push(['scam', scamPanel(s, c)]);
  if (s.crIntakeOffered) panels.push(['clinical', clinicalPanel(s, c)]);
  if (s.source !== null)
    panels.push([
      'source',
      `<pre data-role="message-source">${escapeHtml(s.source)}</pre>` +
        button(s.rowId, 'message.closeSource', t('readingPane.close')),
    ]);
  if (!panels.length) return '';
  const keys = panels.map(([k]) => k);
  const selected = c.selectedTab(keys);
  // What a folded dock holds shows on its tabs: how many files, links and messages of the conversation.
  const counts: Record<string, number> = {
    attachments: s.message.attachments.length,
    links: model.links.length + model.addresses.length,
    conversation: s.thread.length,
  };
  const tabs = panels
    .map(
      ([k]) =>
        `<button type="button" role="tab" data-dock-tab="${k}" aria-selected="${k === selected}" tabindex="${k === selected ? 0 : -1}" aria-controls="dock-panel-${k}">${escapeHtml(t(`readingPane.dock.${k}`))}${counts[k] ? ` <span data-role="tab-count">${counts[k]}</span>` : ''}</button>`,
    )
    .join('');
  const commands = (['side', 'min', 'max'] as const)
    .map((which) => {
      const pressed =
        which === 'side'
          ? c.dock.side === 'right'
          : which === 'min'
            ? c.dock.state === 'min'
            : c.dock.state === 'max';
      const label = t(`readingPane.dock.${which}`);
      return `<button type="button" data-dock-action="${which}" aria-pressed="${pressed}"${attr('aria-label', label)}${attr('data-tooltip', label)}>${DOCK_ICONS[which]}</button>`;
    })
    .join('');
  const body = panels
    .map(
      ([k, html]) =>
        `<section role="tabpanel" id="dock-panel-${k}" data-dock-tab="${k}"${k === selected && c.dock.state !== 'min' ? '' : ' hidden'}>${html}</section>`,
    )
    .join('');
  return (
    // A minimised dock has no size to change: its splitter is only the border line.
    `<div data-role="pane-splitter" data-pane="dock" aria-orientation="${c.dock.side === 'right' ? 'vertical' : 'horizontal'}"` +
    (c.dock.state === 'min'
      ? ' aria-hidden="true"></div>'
      : ` role="separator" tabindex="0"${attr('aria-label', t(c.dock.side === 'right' ? 'readingPane.dock.splitterWidth' : 'readingPane.dock.splitterHeight'))}></div>`) +
    `<aside data-role="reading-dock"${attr('aria-label', t('readingPane.dock.label'))}>` +
    '<div data-role="dock-head">' +
    `<div data-role="dock-tabs" role="tablist">${tabs}</div>` +
    `<details data-role="dock-overflow" hidden><summary${attr('aria-label', t('readingPane.more'))}>…</summary><div data-role="dock-overflow-menu" role="menu"></div></details>` +
    `<div data-role="dock-commands">${commands}</div>` +
    '</div>' +
    `<div data-role="dock-body">${body}</div>` +
    '</aside>'
  );
}

const DOCK_ICONS = {
  side: '<svg viewBox="0 0 16 16" width="14" height="14" aria-hidden="true"><rect x="1.5" y="2.5" width="13" height="11" rx="1.5" fill="none" stroke="currentColor"/><path d="M10 3v10" stroke="currentColor"/></svg>',
  min: '<svg viewBox="0 0 16 16" width="14" height="14" aria-hidden="true"><path d="M3 11h10" stroke="currentColor" stroke-width="1.5"/></svg>',
  max: '<svg viewBox="0 0 16 16" width="14" height="14" aria-hidden="true"><rect x="3" y="3" width="10" height="10" fill="none" stroke="currentColor" stroke-width="1.5"/></svg>',
};

export type { ReadingViewContext, T } from './view-parts.ts';

export function renderReadingPane(pane: ReadingPaneModel, c: ReadingViewContext): string {
  const { t } = c;
  if (pane === null)
    return `<p class="app-muted app-reading-empty">${escapeHtml(t('inbox.select'))}</p>`;
  if ('loading' in pane)
    return `<article data-component="reading-pane"${attr('data-message-id', pane.loading.messageId)} aria-busy="true"><p class="app-muted">${escapeHtml(t('readingPane.loading'))}</p></article>`;
  if ('openFailed' in pane)
    return (
      `<article data-component="reading-pane"${attr('data-message-id', pane.openFailed.messageId)}>` +
      `<p role="alert" data-role="open-failed">${escapeHtml(t('readingPane.openFailed'))}</p>` +
      button(pane.openFailed.messageId, 'message.retryOpen', t('readingPane.retry')) +
      '</article>'
    );
  const { model, options: s } = pane;
  const docked = dock(model, s, c);
  return (
    `<article data-component="reading-pane"${attr('data-message-id', s.rowId)}` +
    (docked
      ? ` data-layout="dock" data-dock-side="${c.dock.side}" data-dock-state="${c.dock.state}"`
      : '') +
    '>' +
    '<div data-role="reading-main">' +
    toolbar(model, s, c) +
    header(s, c) +
    trustNotes(model, s, t) +
    beforeBody(model, s, c) +
    localTranslationBlock(s.rowId, s.localTranslation, t, c.locale) +
    clinicalDocuments(s, c) +
    labReports(s, c) +
    markTranslatedBody(body(shownModel(model, s.localTranslation), s, c), s.localTranslation) +
    extras(model, s, c) +
    '</div>' +
    docked +
    '</article>'
  );
}
