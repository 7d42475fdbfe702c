// The reading pane's organising controls: the "more" menu's pin, mute, VIP,
// flag and focus entries, the tag and due-date menus, the header's marks
// (expiry, flag request, voting, tags), the delivery report, the screener
// and sweep blocks, and the sender-category tab.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { MESSAGE_LIST_ICONS as ICON } from '@voldrane/ui-socle/icons';
import { isBuiltInTag, type CustomTag } from '@voldrane/contract/tag-keywords';
import { SCREENER_DECISIONS, SENDER_CATEGORIES } from '../mail/sorting-lists.ts';
import type { ReadingState } from './pane-state.ts';
import { attr, button, errorLine, menuSummary, type ReadingViewContext } from './view-parts.ts';

const date = (iso: string, locale: string, withTime = true): string => {
  const d = new Date(iso.length === 10 ? `${iso}T00:00:00` : iso);
  if (Number.isNaN(d.getTime())) return iso;
  return new Intl.DateTimeFormat(
    locale,
    withTime && iso.length > 10 ? { dateStyle: 'long', timeStyle: 'short' } : { dateStyle: 'long' },
  ).format(d);
};

export function tagName(tag: CustomTag, t: ReadingViewContext['t']): string {
  return isBuiltInTag(tag.keyword) ? t(`tags.standard.${tag.keyword.slice(1)}`) : tag.name;
}

/** Entries of the "more" menu: pin, mute, VIP, Exchange flag and focus, conversation tools, sweep. */
export function organiseMenuItems(s: ReadingState, c: ReadingViewContext): string[] {
  const { t } = c;
  const id = s.rowId;
  const o = s.organise;
  const items: string[] = [];
  const toggle = (action: string, on: boolean, onKey: string, offKey: string, key: string) =>
    button(id, action, t(on ? onKey : offKey), { 'aria-pressed': String(on) }, s, key);
  items.push(
    toggle(
      'message.togglePin',
      o.pinned,
      'readingPane.organise.unpin',
      'readingPane.organise.pin',
      'pin',
    ),
    toggle(
      'message.toggleMute',
      o.muted,
      'readingPane.organise.unmute',
      'readingPane.organise.mute',
      'mute',
    ),
  );
  if (s.message.from.includes('@'))
    items.push(
      toggle(
        'message.toggleVip',
        o.vip,
        'readingPane.organise.removeVip',
        'readingPane.organise.addVip',
        'vip',
      ),
    );
  if (o.exchange) {
    items.push(
      toggle(
        'message.toggleFlagComplete',
        o.flagComplete,
        'readingPane.organise.clearComplete',
        'readingPane.organise.markComplete',
        'flagComplete',
      ),
      button(
        id,
        'message.toggleInboxFocus',
        t(
          o.inboxFocus === 'other'
            ? 'readingPane.organise.moveToFocused'
            : 'readingPane.organise.moveToOther',
        ),
        { 'data-focus-to': o.inboxFocus === 'other' ? 'focused' : 'other' },
        s,
        'focus',
      ),
      button(
        id,
        'message.alwaysInboxFocus',
        t(
          o.inboxFocus === 'other'
            ? 'readingPane.organise.alwaysFocused'
            : 'readingPane.organise.alwaysOther',
        ),
        {},
        s,
        'focus',
      ),
    );
  }
  if (c.hooks.printDocument)
    items.push(
      button(
        id,
        'message.printConversation',
        t('readingPane.organise.printConversation'),
        {},
        s,
        'print',
      ),
    );
  if (s.folders.some((f) => f.specialUse === 'trash' || f.specialUse === 'archive'))
    items.push(
      button(
        id,
        'message.cleanUpConversation',
        t('readingPane.organise.cleanUp'),
        {},
        s,
        'cleanUp',
      ),
    );
  if (o.sweep.count > 1 && s.folders.some((f) => f.specialUse === 'trash'))
    items.push(
      button(
        id,
        'message.sweep',
        t('readingPane.organise.sweep', { count: o.sweep.count }),
        {},
        s,
        'sweep',
      ),
    );
  return items;
}

/** The tag menu and, on Exchange accounts, the follow-up dates menu. */
export function organiseMenus(s: ReadingState, c: ReadingViewContext): string {
  const { t } = c;
  const id = s.rowId;
  const o = s.organise;
  const tags =
    `<details data-role="tags-menu">${menuSummary(t('readingPane.tags.label'), ICON.tag)}<div role="menu">` +
    o.knownTags
      .map((tag) =>
        button(
          id,
          'message.toggleTag',
          tagName(tag, t),
          {
            'data-tag': tag.keyword,
            'data-color': tag.color,
            role: 'menuitemcheckbox',
            'aria-checked': String(s.message.tags.includes(tag.keyword)),
          },
          s,
          'tags',
        ),
      )
      .join('') +
    (s.message.tags.length
      ? button(
          id,
          'message.clearTags',
          t('readingPane.tags.clear'),
          { role: 'menuitem' },
          s,
          'tags',
        )
      : '') +
    '</div></details>';
  if (!o.exchange) return tags;
  const presets = (['today', 'tomorrow', 'thisWeek', 'nextWeek'] as const)
    .map((p) =>
      button(
        id,
        'message.setFlagDue',
        t(`readingPane.flagDue.${p}`),
        { 'data-preset': p, role: 'menuitem' },
        s,
        'flagDue',
      ),
    )
    .join('');
  return (
    tags +
    `<details data-role="flag-due-menu">${menuSummary(t('readingPane.flagDue.label'), ICON.today)}<div role="menu">` +
    presets +
    button(id, 'message.flagDueForm', t('readingPane.flagDue.custom'), { role: 'menuitem' }) +
    '</div></details>'
  );
}

/** The custom follow-up form, opened above the body like the other toolbar forms. */
export function flagDueForm(s: ReadingState, c: ReadingViewContext): string {
  if (!s.organise.dueForm) return '';
  const { t } = c;
  const id = s.rowId;
  const field = (name: string, type: string, label: string) =>
    `<label>${escapeHtml(t(label))} <input type="${type}" name="${name}"></label> `;
  return (
    `<form data-role="flag-due-form" data-form="message.setFlagDueDate"${attr('data-message-id', id)}>` +
    field('flagDueDate', 'date', 'readingPane.flagDue.due') +
    field('flagStartDate', 'date', 'readingPane.flagDue.start') +
    field('flagReminder', 'time', 'readingPane.flagDue.reminder') +
    button(id, 'message.setFlagDueDate', t('readingPane.flagDue.save'), {}, s, 'flagDue') +
    button(id, 'message.flagDueForm', t('readingPane.close')) +
    '</form>'
  );
}

/** Outcome and error lines of the organising actions, under the toolbar. */
export function organiseNotes(s: ReadingState, c: ReadingViewContext): string {
  const { t } = c;
  const o = s.organise;
  const notes: string[] = [];
  if (o.focusOutcome)
    notes.push(
      `<p role="${o.focusOutcome === 'error' || o.focusOutcome === 'unavailable' ? 'alert' : 'status'}" data-role="focus-outcome">${escapeHtml(t(`readingPane.focus.${o.focusOutcome}`))}</p>`,
    );
  if (o.cleanUp)
    notes.push(
      `<p role="${o.cleanUp === 'error' ? 'alert' : 'status'}" data-role="clean-up-outcome">${escapeHtml(t(`readingPane.cleanUp.${o.cleanUp}`))}</p>`,
    );
  return (
    notes.join('') +
    ['pin', 'mute', 'vip', 'tags', 'flagDue', 'flagComplete', 'focus', 'cleanUp', 'print']
      .map((k) => errorLine(s, k))
      .join('')
  );
}

/** The header's marks: expiry, flag request, due date, voting and the message's tags. */
export function headerMarks(s: ReadingState, c: ReadingViewContext): string {
  const { t } = c;
  const m = s.message;
  const id = s.rowId;
  const parts: string[] = [];
  if (m.expiry) {
    const past = new Date(m.expiry).getTime() < Date.now();
    parts.push(
      `<p data-role="expiry" role="note">${escapeHtml(t(past ? 'readingPane.expiry.past' : 'readingPane.expiry.future', { date: date(m.expiry, c.locale) }))}</p>`,
    );
  }
  if (m.flagRequest)
    parts.push(
      `<p data-role="flag-request" role="note">${escapeHtml(
        m.flagRequest.replyBy
          ? t('readingPane.flagRequest.by', {
              action: m.flagRequest.action,
              date: date(m.flagRequest.replyBy, c.locale),
            })
          : t('readingPane.flagRequest.plain', { action: m.flagRequest.action }),
      )}</p>`,
    );
  if (s.organise.flagDue && !s.organise.flagComplete)
    parts.push(
      `<p data-role="flag-due">${escapeHtml(t('readingPane.flagDue.shown', { date: date(s.organise.flagDue, c.locale, false) }))}</p>`,
    );
  if (s.organise.flagComplete)
    parts.push(`<p data-role="flag-complete">${escapeHtml(t('readingPane.flagDue.complete'))}</p>`);
  const tally = m.votingTally;
  if (tally && tally.counts.length)
    parts.push(
      `<section data-role="voting-tally"><p>${escapeHtml(t('readingPane.voting.tally', { awaiting: tally.awaitingCount }))}</p><ul>` +
        tally.counts
          .map((x) => `<li>${escapeHtml(x.option)} : <strong>${x.count}</strong></li>`)
          .join('') +
        '</ul></section>',
    );
  else if (m.voting && m.voting.options.length)
    parts.push(
      `<section data-role="voting"><p>${escapeHtml(t('readingPane.voting.ask'))}</p>` +
        m.voting.options
          .map((option, index) =>
            button(
              id,
              'message.vote',
              option,
              {
                'data-vote-index': String(index),
                'aria-pressed': String(s.organise.voted === option),
              },
              s,
              'vote',
            ),
          )
          .join(' ') +
        (s.organise.voted
          ? `<p role="status" data-role="vote-sent">${escapeHtml(t('readingPane.voting.sent', { option: s.organise.voted }))}</p>`
          : '') +
        errorLine(s, 'vote') +
        '</section>',
    );
  if (m.votingReply)
    parts.push(
      `<p data-role="voting-reply">${escapeHtml(t('readingPane.voting.reply', { option: m.votingReply }))}</p>`,
    );
  const known = s.organise.knownTags;
  const shown = m.tags
    .map((k) => known.find((tag) => tag.keyword === k))
    .filter((tag): tag is CustomTag => !!tag);
  if (shown.length)
    parts.push(
      `<p data-role="message-tags">` +
        shown
          .map(
            (tag) =>
              `<span data-role="tag"${attr('data-color', tag.color)}${attr('data-tag', tag.keyword)}>${escapeHtml(tagName(tag, t))}</span>`,
          )
          .join(' ') +
        '</p>',
    );
  return parts.join('');
}

/** A delivery report: the outcome, then each recipient with why. */
export function deliveryReportBlock(s: ReadingState, c: ReadingViewContext): string {
  const report = s.message.deliveryReport;
  if (!report) return '';
  const { t } = c;
  return (
    `<section data-role="delivery-report"${attr('data-outcome', report.outcome)}>` +
    `<h2>${escapeHtml(t(`readingPane.delivery.outcome.${report.outcome}`))}</h2>` +
    (report.originalSubject
      ? `<p>${escapeHtml(t('readingPane.delivery.subject', { subject: report.originalSubject }))}</p>`
      : '') +
    '<ul>' +
    report.recipients
      .map(
        (r) =>
          `<li${attr('data-action-kind', r.action)}><strong>${escapeHtml(r.recipient ?? '?')}</strong> — ${escapeHtml(t(`readingPane.delivery.action.${r.action}`))}` +
          (r.action !== 'delivered'
            ? ` · ${escapeHtml(t(`readingPane.delivery.reason.${r.reason}`))}`
            : '') +
          (r.status ? ` <code>${escapeHtml(r.status)}</code>` : '') +
          (r.diagnostic ? `<br><span class="app-muted">${escapeHtml(r.diagnostic)}</span>` : '') +
          '</li>',
      )
      .join('') +
    '</ul>' +
    (report.reportingServer
      ? `<p class="app-muted">${escapeHtml(t('readingPane.delivery.server', { server: report.reportingServer }))}</p>`
      : '') +
    '</section>'
  );
}

/** Below the body: the screener's question and the sweep's. */
export function organiseExtras(s: ReadingState, c: ReadingViewContext): string {
  const { t } = c;
  const id = s.rowId;
  const o = s.organise;
  const parts: string[] = [];
  if (o.screener === 'undecided' || o.screener === 'blocked')
    parts.push(
      `<section data-role="screener"><p>${escapeHtml(t(o.screener === 'blocked' ? 'readingPane.screener.blocked' : 'readingPane.screener.ask'))}</p>` +
        SCREENER_DECISIONS.map((d) =>
          button(
            id,
            'message.screenerDecide',
            t(`settings.sorting.screener.${d}`),
            { 'data-destination': d },
            s,
            'screener',
          ),
        ).join(' ') +
        errorLine(s, 'screener') +
        '</section>',
    );
  else if (o.screener)
    parts.push(
      `<p role="status" data-role="screener-decided">${escapeHtml(t('readingPane.screener.decided', { place: t(`settings.sorting.screener.${o.screener}`) }))}</p>`,
    );
  if (o.sweep.asking)
    parts.push(
      `<section data-role="sweep" role="alertdialog"><p>${escapeHtml(t('readingPane.sweep.ask', { count: o.sweep.count }))}</p>` +
        button(id, 'message.confirmSweep', t('readingPane.sweep.confirm'), {}, s, 'sweep') +
        button(id, 'message.cancelSweep', t('readingPane.cancel')) +
        errorLine(s, 'sweep') +
        '</section>',
    );
  else if (o.sweep.done)
    parts.push(
      `<p role="status" data-role="sweep-done">${escapeHtml(t('readingPane.sweep.done', { count: o.sweep.count }))}</p>`,
    );
  else parts.push(errorLine(s, 'sweep'));
  return parts.join('');
}

/** The sender-category tab: one choice per category, and none. */
export function categoryPanel(s: ReadingState, c: ReadingViewContext): string {
  const { t } = c;
  const id = s.rowId;
  const current = s.organise.category;
  return (
    `<p class="app-muted">${escapeHtml(t('readingPane.category.intro'))}</p><div data-role="category-choices" role="group">` +
    SENDER_CATEGORIES.map((k) =>
      button(
        id,
        'message.setSenderCategory',
        t(`settings.sorting.category.${k}`),
        { 'data-category': k, 'aria-pressed': String(current === k) },
        s,
        'category',
      ),
    ).join(' ') +
    button(
      id,
      'message.setSenderCategory',
      t('readingPane.category.none'),
      { 'data-category': '', 'aria-pressed': String(current === null) },
      s,
      'category',
    ) +
    '</div>' +
    errorLine(s, 'category')
  );
}
