// The reading pane's markup: toolbar, header, trust notes, what must be known
// before reading, the body, the extras below it, and the dock of tabs. A
// control is drawn only when what it needs exists (a hook, a folder, a header).

import { CISIS_DOCUMENT_TITLES } from '@voldrane/xdm';
import { escapeHtml } from '@voldrane/ui-socle/keys';
import { attachmentDanger, visibleName } from '../mail/attachment-safety.ts';
import { findInHtml, findInText, splitQuoted } from '../mail/content-checks.ts';
import { isMessageAttachment } from '../mail/message-files.ts';
import { avatarInitials, avatarTone, splitSender } from '../message-list/avatar.ts';
import type { CalDateTime } from '@voldrane/contract/ical/values';
import { toInstant } from '@voldrane/contract/ical/zones';
import { previewKind } from './attachment-preview.ts';
import { renderMailTips, warningText } from '../compose/composer-view.ts';
import { isVcard, type ReadingPaneModel, type ReadingState } from './controller.ts';
import type { DockModel } from './dock.ts';
import type { ReadingPaneHooks } from './hooks.ts';
import { bodySrcdoc, type ReadingModel } from './reading-model.ts';
import {
  localTranslationBlock,
  markTranslatedBody,
  shownModel,
} from '../translation/reading-translation.ts';
import { attr, button, errorLine } from './view-parts.ts';
import {
  categoryPanel,
  deliveryReportBlock,
  flagDueForm,
  headerMarks,
  organiseExtras,
  organiseMenuItems,
  organiseMenus,
  organiseNotes,
} from './organise-view.ts';

export type T = (key: string, params?: Record<string, string | number>) => string;

export interface ReadingViewContext {
  t: T;
  plural(key: string, count: number, params?: Record<string, string | number>): string;
  locale: string;
  hooks: ReadingPaneHooks;
  dock: DockModel;
  selectedTab(tabs: readonly string[]): string | null;
  /** The pane can show another message of the list (not in the unified view). */
  canOpenMessages?: boolean;
  /** The list can run a search (for the sender's messages). */
  canSearch?: boolean;
}

function formatDate(iso: string, locale: string): string {
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return iso;
  return new Intl.DateTimeFormat(locale, { dateStyle: 'full', timeStyle: 'short' }).format(date);
}

function formatSize(bytes: number, locale: string): string {
  const units = ['B', 'kB', 'MB', 'GB'];
  let n = bytes;
  let u = 0;
  while (n >= 1024 && u < units.length - 1) {
    n /= 1024;
    u += 1;
  }
  return `${new Intl.NumberFormat(locale, { maximumFractionDigits: u ? 1 : 0 }).format(n)} ${units[u]}`;
}

const SPECIAL = ['inbox', 'drafts', 'sent', 'archive', 'junk', 'trash'];
const folderName = (f: { path: string; specialUse: string | null }, t: T): string =>
  f.specialUse && SPECIAL.includes(f.specialUse) ? t(`inbox.folder.${f.specialUse}`) : f.path;

function toolbar(model: ReadingModel, s: ReadingState, c: ReadingViewContext): string {
  const { t, hooks } = c;
  const id = s.rowId;
  const compose = hooks.compose ?? {};
  const folder = (use: string) => s.folders.find((f) => f.specialUse === use)?.path ?? null;
  const inJunk = folder('junk') !== null && s.message.folder === folder('junk');
  const main: string[] = [];
  main.push(button(id, 'message.backToList', t('readingPane.action.backToList')));
  if (compose.editDraft && folder('drafts') === s.message.folder)
    main.push(button(id, 'message.editDraft', t('readingPane.action.editDraft')));
  if (compose.reply) main.push(button(id, 'message.reply', t('readingPane.action.reply')));
  if (compose.replyAll) main.push(button(id, 'message.replyAll', t('readingPane.action.replyAll')));
  if (compose.forward) main.push(button(id, 'message.forward', t('readingPane.action.forward')));
  if (folder('archive') && s.message.folder !== folder('archive'))
    main.push(button(id, 'message.archive', t('readingPane.action.archive'), {}, s, 'archive'));
  main.push(button(id, 'message.delete', t('readingPane.action.delete'), {}, s, 'delete'));
  if (folder('junk'))
    main.push(
      inJunk
        ? button(id, 'message.notJunk', t('readingPane.action.notJunk'), {}, s, 'junk')
        : button(id, 'message.junk', t('readingPane.action.junk'), {}, s, 'junk'),
    );
  main.push(
    button(
      id,
      'message.toggleFlag',
      t(s.message.flagged ? 'readingPane.action.unflag' : 'readingPane.action.flag'),
      { 'aria-pressed': String(s.message.flagged) },
      s,
      'flag',
    ),
  );
  const targets = s.folders.filter((f) => f.path !== s.message.folder);
  const move = targets.length
    ? `<form data-role="move-form" data-form="message.move">` +
      `<select name="destFolder"${attr('aria-label', t('readingPane.move.label'))}>` +
      targets
        .map((f) => `<option${attr('value', f.path)}>${escapeHtml(folderName(f, t))}</option>`)
        .join('') +
      '</select>' +
      button(id, 'message.moveTo', t('readingPane.action.moveTo'), {}, s, 'move') +
      button(id, 'message.copyTo', t('readingPane.action.copyTo'), {}, s, 'move') +
      '</form>'
    : '';
  const presets = (kind: 'snooze' | 'followUp', action: string, values: readonly string[]) =>
    `<details data-role="${kind}-menu"><summary>${escapeHtml(t(`readingPane.${kind}.label`))}</summary><div role="menu">` +
    values
      .map((p) =>
        button(
          id,
          action,
          t(`readingPane.${kind}.${p}`),
          { 'data-preset': p, role: 'menuitem' },
          s,
          kind,
        ),
      )
      .join('') +
    '</div></details>';
  const organise =
    (compose.snooze
      ? presets('snooze', 'snooze.set', ['laterToday', 'tomorrow', 'nextWeek'])
      : '') +
    (compose.followUp
      ? presets('followUp', 'followUp.set', ['laterToday', 'tomorrow', 'twoDays', 'oneWeek'])
      : '');
  const more: string[] = [];
  if (model.hasHtml)
    more.push(
      button(id, 'message.viewMode', t('readingPane.view.html'), {
        'data-mode': 'html',
        role: 'menuitemradio',
        'aria-checked': String(s.viewMode === 'html'),
      }),
      button(id, 'message.viewMode', t('readingPane.view.text'), {
        'data-mode': 'text',
        role: 'menuitemradio',
        'aria-checked': String(s.viewMode === 'text'),
      }),
    );
  if (model.hasHtml && s.viewMode === 'html' && s.darkBodies)
    more.push(
      button(id, 'message.lightBackground', t('readingPane.action.lightBackground'), {
        role: 'menuitemcheckbox',
        'aria-checked': String(s.lightBackground),
      }),
    );
  if (compose.replyList && s.message.listPost)
    more.push(button(id, 'message.replyList', t('readingPane.action.replyList')));
  more.push(button(id, 'message.redirect', t('readingPane.action.redirect')));
  if (compose.forwardAsAttachment)
    more.push(
      button(id, 'message.forwardAsAttachment', t('readingPane.action.forwardAsAttachment')),
    );
  if (compose.editAsNew)
    more.push(button(id, 'message.editAsNew', t('readingPane.action.editAsNew')));
  more.push(
    button(
      id,
      'message.toggleRead',
      t(s.message.seen ? 'readingPane.action.markUnread' : 'readingPane.action.markRead'),
      {},
      s,
      'read',
    ),
  );
  const fromAddress = splitSender(s.message.from).address;
  if (hooks.addSenderToContacts && fromAddress)
    more.push(
      button(
        id,
        'message.addSenderToContacts',
        t('readingPane.action.addSenderToContacts'),
        {},
        s,
        'senderContact',
      ),
    );
  if (c.canSearch && fromAddress)
    more.push(button(id, 'message.searchSender', t('readingPane.action.searchSender')));
  if (hooks.senderDigest?.available() && fromAddress)
    more.push(button(id, 'message.senderDigest', t('readingPane.action.senderDigest')));
  if (hooks.createTaskFromMessage)
    more.push(button(id, 'message.createTask', t('readingPane.action.createTask')));
  if (hooks.createEventFromMessage)
    more.push(button(id, 'message.createEvent', t('readingPane.action.createEvent')));
  more.push(...organiseMenuItems(s, c));
  more.push(button(id, 'message.find', t('readingPane.action.find')));
  if (hooks.printDocument) more.push(button(id, 'message.print', t('readingPane.action.print')));
  more.push(button(id, 'message.viewSource', t('readingPane.action.viewSource'), {}, s, 'source'));
  if (hooks.saveAttachment)
    more.push(
      button(id, 'message.saveSource', t('readingPane.action.saveSource'), {}, s, 'source'),
    );
  if (hooks.speech?.available)
    more.push(
      button(
        id,
        'message.readAloud',
        t(s.speaking ? 'readingPane.action.stopReading' : 'readingPane.action.readAloud'),
        {
          'aria-pressed': String(s.speaking),
        },
      ),
    );
  const sender = splitSender(s.message.from).address.toLowerCase();
  if (folder('junk') && sender && sender !== s.accountAddress.toLowerCase())
    more.push(
      button(id, 'message.blockSender', t('readingPane.action.blockSender'), {}, s, 'blockSender'),
    );
  return (
    `<div data-role="reading-toolbar" role="toolbar"${attr('aria-label', t('readingPane.toolbar'))}>` +
    main.join('') +
    move +
    // The menus sit at the end of their line, so each opens inward, inside the pane.
    '<span data-role="reading-menus">' +
    organise +
    organiseMenus(s, c) +
    `<details data-role="reading-more"><summary>${escapeHtml(t('readingPane.more'))}</summary>` +
    `<div role="menu">${more.join('')}</div></details>` +
    '</span></div>' +
    (s.scheduled
      ? `<p role="status" data-role="scheduled">${escapeHtml(t(`readingPane.scheduled.${s.scheduled}`))}</p>`
      : '') +
    (s.senderContact
      ? `<p role="status" data-role="sender-contact">${escapeHtml(t(`readingPane.senderContact.${s.senderContact}`, { address: fromAddress }))}</p>`
      : '') +
    [
      'archive',
      'delete',
      'junk',
      'flag',
      'move',
      'read',
      'source',
      'blockSender',
      'senderContact',
      'snooze',
      'followUp',
    ]
      .map((k) => errorLine(s, k))
      .join('') +
    organiseNotes(s, c) +
    flagDueForm(s, c)
  );
}

function header(s: ReadingState, c: ReadingViewContext): string {
  const { t } = c;
  const m = s.message;
  const sender = splitSender(m.from);
  const line = (key: string, values: readonly string[]) =>
    values.length
      ? `<div data-role="header-${key}"><dt>${escapeHtml(t(`readingPane.header.${key}`))}</dt><dd>${values.map((v) => addressLinks(v, escapeHtml(v), s, c)).join(', ')}</dd></div>`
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

function trustNotes(model: ReadingModel, s: ReadingState, t: T): string {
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

function beforeBody(model: ReadingModel, s: ReadingState, c: ReadingViewContext): string {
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
      `<p data-role="first-contact" role="note">${escapeHtml(t('readingPane.firstContact'))}</p>`,
    );
  if (model.trackers.length)
    summary.push(
      `<p data-role="trackers">${escapeHtml(c.plural('readingPane.protection.trackers', model.trackers.length))}</p>`,
    );
  if (!model.remoteContentAllowed && model.blockedRemoteContentCount > 0 && s.viewMode === 'html')
    summary.push(
      `<div data-role="remote-content" role="note"><p>${escapeHtml(c.plural('readingPane.remoteContent.blocked', model.blockedRemoteContentCount))}</p>` +
        button(id, 'message.showRemoteContent', t('readingPane.remoteContent.showOnce')) +
        button(
          id,
          'message.showRemoteContentAlways',
          t('readingPane.remoteContent.always'),
          {},
          s,
          'remoteContent',
        ) +
        errorLine(s, 'remoteContent') +
        '</div>',
    );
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

/** The clinical report's tab: the document type, then towards the patient record. */
function clinicalPanel(s: ReadingState, c: ReadingViewContext): string {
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
function scamPanel(s: ReadingState, c: ReadingViewContext): string {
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

/** Clinical documents read from the message's archives, above its body. */
function clinicalDocuments(s: ReadingState, c: ReadingViewContext): string {
  if (!s.clinicalDocuments.length) return '';
  const { t } = c;
  return (
    `<section data-role="clinical-documents"${attr('aria-label', t('readingPane.clinical.title'))}>` +
    s.clinicalDocuments
      .map(
        (d, index) =>
          '<article data-role="clinical-document">' +
          `<h2>${escapeHtml(d.title)}</h2>` +
          `<p class="app-muted">${escapeHtml(
            [
              d.typeLabel,
              d.patient ? t('readingPane.clinical.patient', { patient: d.patient }) : null,
              d.author ? t('readingPane.clinical.author', { author: d.author }) : null,
              d.createdAt ? formatDate(d.createdAt, c.locale) : null,
            ]
              .filter(Boolean)
              .join(' · '),
          )}</p>` +
          (d.text ? `<pre data-role="clinical-text">${escapeHtml(d.text)}</pre>` : '') +
          (d.file && c.hooks.attachmentViewer && previewKind(d.file.mediaType, '') === 'pdf'
            ? s.clinicalPreview?.index === index
              ? button(
                  s.rowId,
                  'message.clinicalDocument.closePreview',
                  t('readingPane.clinical.closePreview'),
                  { 'data-document-index': String(index) },
                )
              : button(
                  s.rowId,
                  'message.clinicalDocument.preview',
                  t('readingPane.clinical.preview'),
                  { 'data-document-index': String(index) },
                  s,
                  'clinicalDocument',
                )
            : '') +
          (d.file && c.hooks.saveAttachment
            ? button(
                s.rowId,
                'message.clinicalDocument.save',
                t('readingPane.clinical.save', { type: d.file.mediaType }),
                { 'data-document-index': String(index) },
                s,
                'clinicalDocument',
              )
            : '') +
          (s.clinicalPreview?.index === index
            ? pdfPages(s.clinicalPreview, c) +
              (s.clinicalPreview.truncated
                ? `<p role="note" data-role="preview-truncated">${escapeHtml(t('readingPane.attachments.previewTruncated'))}</p>`
                : '')
            : '') +
          '</article>',
      )
      .join('') +
    errorLine(s, 'clinicalDocument') +
    '</section>'
  );
}

/** Laboratory reports read from the message's HPRIM attachments, above its body. */
function labReports(s: ReadingState, c: ReadingViewContext): string {
  if (!s.labReports.length) return '';
  const { t } = c;
  const cell = (v: string | null) => `<td>${escapeHtml(v ?? '')}</td>`;
  return s.labReports
    .map(
      (r) =>
        `<section data-role="lab-report"${attr('data-attachment-id', r.attachmentId)}>` +
        `<h2>${escapeHtml(t('readingPane.lab.title', { file: r.filename }))}</h2>` +
        `<p class="app-muted">${escapeHtml(
          [
            r.patient ? t('readingPane.clinical.patient', { patient: r.patient }) : null,
            r.birthDate ? t('readingPane.lab.born', { date: r.birthDate }) : null,
            r.sender ? t('readingPane.lab.sender', { sender: r.sender }) : null,
          ]
            .filter(Boolean)
            .join(' · '),
        )}</p>` +
        `<table><thead><tr><th>${escapeHtml(t('readingPane.lab.test'))}</th><th>${escapeHtml(t('readingPane.lab.value'))}</th><th>${escapeHtml(t('readingPane.lab.unit'))}</th><th>${escapeHtml(t('readingPane.lab.range'))}</th></tr></thead><tbody>` +
        r.results
          .map(
            (o) =>
              `<tr${o.abnormal && o.abnormal !== 'N' ? ` data-abnormal="${escapeHtml(o.abnormal)}"` : ''}>` +
              cell(o.label) +
              cell(o.value) +
              cell(o.unit) +
              cell(o.range) +
              '</tr>',
          )
          .join('') +
        '</tbody></table>' +
        r.comments.map((text) => `<p>${escapeHtml(text)}</p>`).join('') +
        '</section>',
    )
    .join('');
}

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
        button(id, 'message.cancelUnsubscribe', t('readingPane.cancel'));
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

function attachmentsPanel(s: ReadingState, c: ReadingViewContext): string {
  const { t, hooks } = c;
  const id = s.rowId;
  const inline = new Set(s.inlineImages.map((i) => i.attachmentId));
  const here = s.folders.find((f) => f.path === s.message.folder);
  const canRemove =
    s.folders.some((f) => f.specialUse === 'trash') &&
    here?.specialUse !== 'all' &&
    here?.specialUse !== 'flagged';
  const items = s.message.attachments.map((a) => {
    const danger = attachmentDanger(a.filename);
    const kind = previewKind(a.mimeType, a.filename);
    const documentKind = kind === 'pdf' || kind === 'docx' || kind === 'xlsx';
    const previewable = kind && !inline.has(a.id) && (!documentKind || hooks.attachmentViewer);
    const data = { 'data-attachment-id': a.id };
    return (
      `<li data-role="attachment"${attr('data-attachment-id', a.id)}${danger ? attr('data-danger', danger) : ''}>` +
      `<span data-role="attachment-name">${escapeHtml(visibleName(a.filename) || t('readingPane.attachments.unnamed'))}</span>` +
      `<span class="app-muted">${escapeHtml(formatSize(a.size, c.locale))}</span>` +
      (danger
        ? `<span data-role="attachment-danger" role="note">${escapeHtml(t(`readingPane.attachments.danger.${danger}`))}</span>`
        : '') +
      (isMessageAttachment(a.mimeType, a.filename)
        ? button(
            id,
            'attachment.openMessage',
            t('readingPane.attachments.openMessage'),
            data,
            s,
            'preview',
          )
        : previewable
          ? button(
              id,
              'attachment.preview',
              t('readingPane.attachments.preview'),
              data,
              s,
              'preview',
            )
          : '') +
      (hooks.importCards && isVcard(a)
        ? button(
            id,
            'attachment.importContacts',
            t('readingPane.attachments.importContacts'),
            data,
            s,
            `attachment:${a.id}`,
          )
        : '') +
      (s.cards?.attachmentId === a.id
        ? `<span role="${s.cards.outcome === 'error' ? 'alert' : 'status'}" data-role="cards-outcome">${escapeHtml(c.plural(`readingPane.attachments.cards.${s.cards.outcome}`, s.cards.count))}</span>`
        : '') +
      (hooks.saveAttachment
        ? button(
            id,
            'attachment.download',
            t('readingPane.attachments.download'),
            data,
            s,
            `attachment:${a.id}`,
          )
        : '') +
      (canRemove
        ? button(
            id,
            'message.removeAttachments',
            t('readingPane.attachments.remove.one'),
            data,
            s,
            'removal',
          )
        : '') +
      errorLine(s, `attachment:${a.id}`) +
      '</li>'
    );
  });
  const all =
    hooks.saveAttachment && s.message.attachments.length > 1
      ? button(
          id,
          'attachment.downloadAll',
          t('readingPane.attachments.downloadAll'),
          {},
          s,
          'attachments',
        )
      : '';
  const confirm = s.confirmDownload
    ? `<div data-role="download-confirm" role="alertdialog"><p>${escapeHtml(t('readingPane.attachments.confirmRisky'))}</p>` +
      button(id, 'attachment.confirmDownload', t('readingPane.attachments.confirm')) +
      button(id, 'attachment.cancelDownload', t('readingPane.cancel')) +
      '</div>'
    : '';
  const removal = s.removal
    ? s.removal.asking
      ? `<div data-role="remove-confirm" role="alertdialog"><p>${escapeHtml(t(s.removal.asking === 'all' ? 'readingPane.attachments.remove.askAll' : 'readingPane.attachments.remove.askOne'))}</p>` +
        button(
          id,
          'message.confirmRemoveAttachments',
          t('readingPane.attachments.remove.confirm'),
          {},
          s,
          'removal',
        ) +
        button(id, 'message.cancelRemoveAttachments', t('readingPane.cancel')) +
        errorLine(s, 'removal') +
        '</div>'
      : s.removal.outcome
        ? `<p role="status" data-role="remove-outcome">${escapeHtml(t(`readingPane.attachments.remove.${s.removal.outcome}`))}</p>`
        : ''
    : '';
  const removeAll =
    canRemove && s.message.attachments.length > 1
      ? button(
          id,
          'message.removeAttachments',
          t('readingPane.attachments.remove.all'),
          {},
          s,
          'removal',
        )
      : '';
  const pictures = s.inlineImages.length
    ? `<div data-role="inline-images">${s.inlineImages.map((i) => `<img${attr('src', i.src)} alt="" data-attachment-id="${escapeHtml(i.attachmentId)}">`).join('')}</div>`
    : '';
  return (
    `<ul data-role="attachment-list">${items.join('')}</ul>` +
    all +
    removeAll +
    removal +
    errorLine(s, 'attachments') +
    confirm +
    (s.errors.preview
      ? `<p role="alert" data-role="action-error" data-error-of="preview">${escapeHtml(t('readingPane.attachments.error'))}</p>`
      : '') +
    previewFigure(s, c) +
    attachedMessage(s, c) +
    pictures
  );
}

function previewFigure(s: ReadingState, c: ReadingViewContext): string {
  const p = s.preview;
  if (!p) return '';
  const { t } = c;
  const a = s.message.attachments.find((x) => x.id === p.attachmentId);
  let content: string;
  let truncated = false;
  if (p.kind === 'image') content = `<img data-role="preview-image"${attr('src', p.src)} alt="">`;
  else if (p.kind === 'pdf') {
    truncated = p.truncated;
    content = pdfPages(p, c);
  } else if (p.kind === 'document') {
    truncated = p.truncated;
    content = `<iframe data-role="preview-document" sandbox="" referrerpolicy="no-referrer"${attr('title', visibleName(a?.filename ?? ''))}${attr('srcdoc', p.srcdoc)}></iframe>`;
  } else {
    truncated = p.truncated;
    content = `<pre data-role="preview-text">${escapeHtml(p.text)}</pre>`;
  }
  return (
    `<figure data-role="attachment-preview" data-kind="${p.kind}">` +
    `<figcaption><span>${escapeHtml(visibleName(a?.filename ?? ''))}</span>` +
    button(s.rowId, 'attachment.closePreview', t('readingPane.close')) +
    '</figcaption>' +
    content +
    (truncated
      ? `<p role="note" data-role="preview-truncated">${escapeHtml(t('readingPane.attachments.previewTruncated'))}</p>`
      : '') +
    '</figure>'
  );
}

/** A PDF's pages as a scrolling column of pictures, each named by its number. */
function pdfPages(
  p: { pages: readonly string[]; truncated: boolean },
  c: ReadingViewContext,
): string {
  return (
    '<div data-role="preview-pages">' +
    p.pages
      .map(
        (src, i) =>
          `<img${attr('src', src)}${attr('alt', c.t('readingPane.attachments.page', { number: i + 1 }))}>`,
      )
      .join('') +
    '</div>'
  );
}

function attachedMessage(s: ReadingState, c: ReadingViewContext): string {
  const m = s.attachedMessage;
  if (!m) return '';
  const { t } = c;
  return (
    '<figure data-role="attached-message">' +
    `<figcaption><strong>${escapeHtml(m.view.subject || t('inbox.noSubject'))}</strong> · ${escapeHtml(m.view.from)}` +
    button(s.rowId, 'attachment.closeMessage', t('readingPane.close')) +
    '</figcaption>' +
    `<p role="note">${escapeHtml(t('readingPane.attachedMessage.unverified'))}</p>` +
    `<iframe data-role="attached-message-body" sandbox="" referrerpolicy="no-referrer"${attr('title', m.view.subject)}${attr('srcdoc', m.srcdoc)}></iframe>` +
    '</figure>'
  );
}

function findCount(model: ReadingModel, s: ReadingState): number {
  if (!s.find?.text) return 0;
  if (model.hasHtml && s.viewMode === 'html') return findInHtml(model.safeHtml, s.find.text).count;
  const { own, quoted } = splitQuoted({ text: model.text });
  return findInText(quoted ? own : model.text, s.find.text).count;
}

function linksPanel(model: ReadingModel, s: ReadingState, c: ReadingViewContext): string {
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

function threadPanel(s: ReadingState, c: ReadingViewContext): string {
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

function quickReplyPanel(s: ReadingState, c: ReadingViewContext): string {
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

function similarPanel(s: ReadingState, c: ReadingViewContext): string {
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
  const tabs = panels
    .map(
      ([k]) =>
        `<button type="button" role="tab" data-dock-tab="${k}" aria-selected="${k === selected}" tabindex="${k === selected ? 0 : -1}" aria-controls="dock-panel-${k}">${escapeHtml(t(`readingPane.dock.${k}`))}${k === 'attachments' ? ` <span data-role="tab-count">${s.message.attachments.length}</span>` : ''}</button>`,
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
