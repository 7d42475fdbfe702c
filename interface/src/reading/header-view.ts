// The reading pane's header, its trust notes and what must be known before
// reading: remote content, read receipts, invitations, the find bar.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { MORE_ACTIONS_ICON } from '@voldrane/ui-socle/icons';
import { findInHtml, findInText, splitQuoted } from '../mail/content-checks.ts';
import { avatarInitials, avatarTone, splitSender } from '../message-list/avatar.ts';
import type { CalDateTime } from '@voldrane/contract/ical/values';
import { toInstant } from '@voldrane/contract/ical/zones';
import { renderMailTips, warningText } from '../compose/composer-view.ts';
import type { ReadingState } from './pane-state.ts';
import type { ReadingModel } from './reading-model.ts';
import {
  attr,
  button,
  errorLine,
  menuSummary,
  type T,
  type ReadingViewContext,
  formatDate,
} from './view-parts.ts';
import { deliveryReportBlock, headerMarks } from './organise-view.ts';

export function header(s: ReadingState, c: ReadingViewContext): string {
  const { t } = c;
  const m = s.message;
  const sender = splitSender(m.from);
  // Each address with its comma in one piece, so a line never starts with the comma; a
  // name shows without the quotes its header needed.
  const entry = (v: string, i: number, all: readonly string[]) =>
    `<span data-role="address-item">${addressLinks(v, escapeHtml(shownAddress(v)), s, c)}${i < all.length - 1 ? ',' : ''}</span>`;
  const line = (key: string, values: readonly string[]) =>
    values.length
      ? `<div data-role="header-${key}"><dt>${escapeHtml(t(`readingPane.header.${key}`))}</dt><dd>${values.map(entry).join(' ')}</dd></div>`
      : '';
  const priority =
    m.priority && m.priority !== 'normal'
      ? `<span data-role="priority" data-priority="${escapeHtml(m.priority)}">${escapeHtml(t(`readingPane.priority.${m.priority === 'high' ? 'high' : 'low'}`))}</span>`
      : '';
  const sensitivity = m.sensitivity
    ? `<span data-role="sensitivity">${escapeHtml(t('readingPane.sensitivity', { value: m.sensitivity }))}</span>`
    : '';
  return (
    '<header data-role="message-header">' +
    `<h1 data-role="message-subject">${escapeHtml(m.subject || t('inbox.noSubject'))}</h1>` +
    (priority || sensitivity ? `<p data-role="message-marks">${priority}${sensitivity}</p>` : '') +
    headerMarks(s, c) +
    '<div data-role="sender-block">' +
    `<span data-role="avatar" data-tone="${avatarTone(sender.address)}" aria-hidden="true">${escapeHtml(avatarInitials(m.from))}</span>` +
    '<div>' +
    // A division, not a paragraph: the address menu inside it is a block.
    `<div data-role="sender">${addressLinks(
      m.from,
      `<strong>${escapeHtml(sender.name || sender.address)}</strong>` +
        (sender.name
          ? ` <span class="app-muted">&lt;${escapeHtml(sender.address)}&gt;</span>`
          : ''),
      s,
      c,
    )}</div>` +
    `<p class="app-muted" data-role="message-date">${escapeHtml(formatDate(m.date, c.locale))}</p>` +
    '</div></div>' +
    '<dl data-role="recipients">' +
    (m.sender ? line('sender', [m.sender]) : '') +
    line('to', m.to) +
    line('cc', m.cc) +
    line('replyTo', m.replyTo) +
    '</dl></header>'
  );
}

/**
 * A header address with its links: the contact's card when the address book
 * knows it, else adding it or joining it to a contact; writing to it. Without
 * any of them the address stays plain text.
 */
/** "Name <address>" as read, without quotes; the text as it is when it holds no address. */
function shownAddress(text: string): string {
  const { name, address } = splitSender(text);
  if (!address.includes('@')) return text.trim();
  return name ? `${name} <${address}>` : address;
}

function addressLinks(text: string, shown: string, s: ReadingState, c: ReadingViewContext): string {
  const { t, hooks } = c;
  const address = splitSender(text).address;
  if (!address.includes('@')) return shown;
  const data = { 'data-address': address, role: 'menuitem' };
  const items: string[] = [];
  if (hooks.contacts) {
    if (s.knownAddresses[address.toLowerCase()])
      items.push(
        button(s.rowId, 'message.address.openContact', t('readingPane.address.openContact'), data),
      );
    else
      items.push(
        button(s.rowId, 'message.address.addContact', t('readingPane.address.addContact'), data),
        button(
          s.rowId,
          'message.address.associateContact',
          t('readingPane.address.associateContact'),
          data,
        ),
      );
  }
  if (hooks.compose?.writeTo)
    items.push(button(s.rowId, 'message.email.write', t('readingPane.address.write'), data));
  if (!items.length) return shown;
  return (
    `<details data-role="address-menu"${attr('data-address', address)}>` +
    `<summary${attr('title', address)}>${shown}</summary><div role="menu">${items.join('')}</div></details>`
  );
}

export function trustNotes(model: ReadingModel, s: ReadingState, t: T): string {
  const notes: string[] = [];
  const note = (kind: string, text: string) =>
    notes.push(`<p data-role="trust-note" data-note="${kind}" role="note">${escapeHtml(text)}</p>`);
  if (model.unverifiedSender)
    note(
      'unverified',
      t('readingPane.trust.unverified', {
        server: model.unverifiedSender.server,
        method: model.unverifiedSender.method.toUpperCase(),
      }),
    );
  if (s.message.serverSpam) note('serverSpam', t('readingPane.trust.serverSpam'));
  if (model.misleadingName)
    note(
      'misleadingName',
      t('readingPane.trust.misleadingName', { address: model.misleadingName }),
    );
  if (model.lookalikeDomain)
    note(
      'lookalikeDomain',
      t('readingPane.trust.lookalikeDomain', { domain: markScripts(model.lookalikeDomain) }),
    );
  if (model.divertedReplyTo)
    note(
      'divertedReplyTo',
      t('readingPane.trust.divertedReplyTo', { address: model.divertedReplyTo }),
    );
  if (s.impersonated)
    note(
      'impersonated',
      t('readingPane.impersonatedContact', {
        name: s.impersonated.name,
        address: s.impersonated.address,
      }),
    );
  return notes.length ? `<section data-role="trust-notes">${notes.join('')}</section>` : '';
}

/** Characters of scripts that imitate Latin letters, and invisible ones, shown by their code point. */
function markScripts(domain: string): string {
  return [...domain]
    .map((ch) =>
      /[\p{Script=Cyrillic}\p{Script=Greek}\p{Script=Armenian}\u00ad\u200b-\u200f\u202a-\u202e\u2060-\u2064\u2066-\u2069\ufeff\u061c]/u.test(
        ch,
      )
        ? `[U+${ch.codePointAt(0)!.toString(16).toUpperCase().padStart(4, '0')}]`
        : ch,
    )
    .join('');
}

function findCount(model: ReadingModel, s: ReadingState): number {
  if (!s.find?.text) return 0;
  if (model.hasHtml && s.viewMode === 'html') return findInHtml(model.safeHtml, s.find.text).count;
  const { own, quoted } = splitQuoted({ text: model.text });
  return findInText(quoted ? own : model.text, s.find.text).count;
}

export function beforeBody(model: ReadingModel, s: ReadingState, c: ReadingViewContext): string {
  const { t } = c;
  const id = s.rowId;
  const parts: string[] = [];
  if (s.find) {
    const count = findCount(model, s);
    parts.push(
      `<form data-role="find-bar" data-form="message.find"${attr('data-message-id', id)} role="search">` +
        `<input type="search" name="messageFind" data-autofocus data-action="message.find.input"${attr('data-message-id', id)}${attr('value', s.find.text)}${attr('aria-label', t('readingPane.find.label'))}${attr('placeholder', t('readingPane.find.label'))}>` +
        `<span data-role="find-count" aria-live="polite">${escapeHtml(s.find.text ? t('readingPane.find.count', { current: count ? (((s.find.current % count) + count) % count) + 1 : 0, total: count }) : '')}</span>` +
        button(id, 'message.find.previous', t('readingPane.find.previous')) +
        button(id, 'message.find.next', t('readingPane.find.next')) +
        button(id, 'message.find.close', t('readingPane.close')) +
        '</form>',
    );
  }
  if (s.leaving)
    parts.push(
      `<div data-role="leaving" role="alertdialog"><p>${escapeHtml(t('readingPane.links.leaving'))}</p><code>${escapeHtml(s.leaving.url)}</code>` +
        button(id, 'message.link.confirmOpen', t('readingPane.links.open'), {}, s, 'link') +
        button(
          id,
          s.leaving.from === 'body' ? 'message.link.dismissLeaving' : 'message.link.cancel',
          t('readingPane.cancel'),
        ) +
        errorLine(s, 'link') +
        '</div>',
    );
  if (s.redirect) {
    const outcome = s.redirect.outcome
      ? `<p role="${s.redirect.outcome === 'sent' ? 'status' : 'alert'}" data-role="redirect-outcome">${escapeHtml(t(`readingPane.redirect.${s.redirect.outcome}`))}</p>`
      : '';
    parts.push(
      `<form data-role="redirect-form" data-form="message.redirect"${attr('data-message-id', id)}>` +
        `<label>${escapeHtml(t('readingPane.redirect.to'))} <input type="text" name="redirectTo" data-autofocus${attr('value', s.redirect.to)}></label>` +
        button(id, 'message.redirect.send', t('readingPane.redirect.send'), {}, s, 'redirect') +
        button(id, 'message.redirect.close', t('readingPane.close')) +
        (s.redirect.warnings?.length
          ? `<div data-role="redirect-warnings" role="alert"><p>${escapeHtml(t('compose.warnings.title'))}</p><ul>` +
            s.redirect.warnings
              .map(
                (w) =>
                  `<li data-warning="${w.token}">${escapeHtml(warningText(w, t))}</li>` +
                  (w.token === 'mail-tips' ? renderMailTips(w.notices, t, c.locale) : ''),
              )
              .join('') +
            '</ul>' +
            button(
              id,
              'message.redirect.confirm',
              t('compose.warnings.confirm'),
              {},
              s,
              'redirect',
            ) +
            '</div>'
          : '') +
        outcome +
        errorLine(s, 'redirect') +
        '</form>',
    );
  }
  parts.push(deliveryReportBlock(s, c));
  if (s.phishing?.verdict === 'suspicious')
    parts.push(
      `<section data-role="phishing-verdict" role="note"><p><strong>${escapeHtml(c.t('readingPane.phishing.suspicious'))}</strong></p>` +
        `<ul>${s.phishing.reasons.map((r) => `<li>${escapeHtml(c.t(`readingPane.phishing.reason.${r}`))}</li>`).join('')}</ul></section>`,
    );
  if (s.invitation) parts.push(invitationBlock(s, c));
  else if (s.meetingSuggestion && c.hooks.createEventFromMessage) {
    const { day, start, service } = s.meetingSuggestion;
    const [y, m, d] = day.split('-').map(Number);
    const when = new Intl.DateTimeFormat(c.locale, {
      dateStyle: 'full',
      timeStyle: 'short',
    }).format(new Date(y!, m! - 1, d!, Math.floor(start / 60), start % 60));
    parts.push(
      `<section data-role="meeting-suggestion"><p>${escapeHtml(c.t('readingPane.meetingSuggestion', { service, date: when }))}</p>` +
        button(id, 'message.createEvent', c.t('readingPane.action.createEvent')) +
        '</section>',
    );
  }
  if (s.protection) {
    const p = s.protection;
    // Folded, the banner says what was found; unfolded, the warnings and the signer's fingerprint too.
    const hasDetails = p.warnings.length > 0 || p.signerFingerprint !== null;
    parts.push(
      `<section data-role="protection-banner" data-level="${escapeHtml(p.level)}">` +
        (s.protectionDetails || !hasDetails
          ? p.html
          : `<div data-role="message-security" data-level="${escapeHtml(p.level)}" role="status">` +
            `<p data-role="message-security-signature">${escapeHtml(p.signatureMessage)}</p>` +
            `<p data-role="message-security-encryption">${escapeHtml(p.encryptionMessage)}</p></div>`) +
        (hasDetails
          ? button(
              id,
              'message.protection.toggle',
              t(
                s.protectionDetails
                  ? 'readingPane.protection.hideDetails'
                  : 'readingPane.protection.showDetails',
              ),
              { 'aria-expanded': String(s.protectionDetails) },
            )
          : '') +
        '</section>',
    );
  }
  const summary: string[] = [];
  if (s.firstContact)
    summary.push(
      `<p data-role="first-contact" role="note"${attr('data-tooltip', t('readingPane.firstContact'))}>${escapeHtml(t('readingPane.firstContact'))}</p>`,
    );
  if (model.trackers.length) {
    const trackers = c.plural('readingPane.protection.trackers', model.trackers.length);
    summary.push(
      `<p data-role="trackers"${attr('data-tooltip', trackers)}>${escapeHtml(trackers)}</p>`,
    );
  }
  if (!model.remoteContentAllowed && model.blockedRemoteContentCount > 0 && s.viewMode === 'html') {
    // One line: the text gives way (its whole shown on hover), the lasting choice waits in a menu.
    const blocked = c.plural('readingPane.remoteContent.blocked', model.blockedRemoteContentCount);
    summary.push(
      `<div data-role="remote-content" role="note"><p${attr('data-tooltip', blocked)}>${escapeHtml(blocked)}</p>` +
        button(id, 'message.showRemoteContent', t('readingPane.remoteContent.showOnce')) +
        `<details data-role="remote-content-more">${menuSummary(t('readingPane.more'), MORE_ACTIONS_ICON)}<div role="menu">` +
        button(
          id,
          'message.showRemoteContentAlways',
          t('readingPane.remoteContent.always'),
          { role: 'menuitem' },
          s,
          'remoteContent',
        ) +
        '</div></details>' +
        '</div>' +
        errorLine(s, 'remoteContent'),
    );
  }
  if (summary.length)
    parts.push(`<section data-role="protection-summary">${summary.join('')}</section>`);
  const verdict = s.scam.verdict;
  if (verdict)
    parts.push(
      `<section data-role="scam-verdict" data-level="${escapeHtml(verdict.level)}" role="note">` +
        `<p><strong>${escapeHtml(t('readingPane.scam.title'))} : ${escapeHtml(verdict.levelLabel)}</strong> <span class="app-muted">${escapeHtml(verdict.scoreText)}</span></p>` +
        (verdict.signals.length
          ? '<ul>' +
            verdict.signals
              .map(
                (signal) =>
                  `<li><strong>${escapeHtml(signal.label)}</strong>${signal.detail ? ` — ${escapeHtml(signal.detail)}` : ''}</li>`,
              )
              .join('') +
            '</ul>'
          : '') +
        '</section>',
    );
  return parts.join('');
}

function calendarDate(value: CalDateTime | null, locale: string): string {
  if (!value) return '';
  const { instant } = toInstant(value);
  return new Intl.DateTimeFormat(
    locale,
    value.dateOnly
      ? { dateStyle: 'full', timeZone: 'UTC' }
      : { dateStyle: 'full', timeStyle: 'short' },
  ).format(instant);
}

function invitationBlock(s: ReadingState, c: ReadingViewContext): string {
  const { t } = c;
  const held = s.invitation!;
  const inv = held.invitation;
  const when = calendarDate(inv.start, c.locale);
  const answers = (['ACCEPTED', 'TENTATIVE', 'DECLINED'] as const)
    .map((r) =>
      button(
        s.rowId,
        'invitation.respond',
        t(`readingPane.invitation.respond.${r}`),
        { 'data-response': r, 'aria-pressed': String(held.response === r) },
        s,
        'invitation',
      ),
    )
    .join('');
  return (
    `<section data-role="invitation"${attr('data-method', inv.method ?? '')}>` +
    `<h2>${escapeHtml(inv.summary || t('readingPane.invitation.untitled'))}</h2>` +
    (when ? `<p data-role="invitation-when">${escapeHtml(when)}</p>` : '') +
    (inv.location ? `<p data-role="invitation-where">${escapeHtml(inv.location)}</p>` : '') +
    (inv.organizer
      ? `<p class="app-muted">${escapeHtml(t('readingPane.invitation.organizer', { organizer: inv.organizer.name || inv.organizer.email }))}</p>`
      : '') +
    (held.canRespond ? `<div data-role="invitation-answers">${answers}</div>` : '') +
    (held.response
      ? `<p role="status" data-role="invitation-sent">${escapeHtml(t(held.exchange === 'answered' ? 'readingPane.invitation.answered' : 'readingPane.invitation.sent', { response: t(`readingPane.invitation.response.${held.response}`) }))}</p>`
      : '') +
    (held.exchange === 'denied'
      ? `<p role="alert" data-role="invitation-denied">${escapeHtml(t('readingPane.invitation.denied'))}</p>`
      : '') +
    (inv.method === 'REPLY' && c.hooks.applyInvitationReply
      ? button(
          s.rowId,
          'invitation.applyReply',
          t('readingPane.invitation.applyReply'),
          {},
          s,
          'invitation',
        )
      : '') +
    (held.applied
      ? `<p role="${held.applied === 'error' ? 'alert' : 'status'}" data-role="invitation-applied">${escapeHtml(t(`readingPane.invitation.applied.${held.applied}`))}</p>`
      : '') +
    errorLine(s, 'invitation') +
    '</section>'
  );
}
