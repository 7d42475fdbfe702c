/**
 * The review's rows: one entry per digest, several mailboxes merged, loaded a
 * page at a time as the list is read.
 */

import { api } from './api.ts';
import { avatar } from './avatars.ts';
import {
  cutLongRuns,
  entryTitle,
  HOT_SCORE,
  orderedReasons,
  patientNames,
  reviewRows,
  splitTitle,
  type ReviewFeed,
  type ReviewEntry,
  type ReviewRow,
} from './digest-view.ts';
import { openDigest } from './digest-reader.ts';
import { byId, el } from './dom.ts';
import { formatDate } from './feedback.ts';
import { t } from './i18n.ts';
import { listShown, moreToLoad, state } from './page-state.ts';

export function entryRow(row: ReviewRow, several: boolean): HTMLElement {
  const { entry } = row;
  const digest = entry.digest;
  const title = splitTitle(entryTitle(digest));
  const fresh = entry.newMessageIds.length;
  const extra = fresh > 0 ? t('review.newSuffix', { n: fresh }) : '';
  const patients = digest.kind === 'entity' ? null : patientNames(entry);
  const reasons = orderedReasons(entry.attention.reasons);
  const first = reasons[0];
  const flag = first
    ? t(`attentionReasons.${first.code}`, { n: first.n ?? 0 }) +
      (reasons.length > 1 ? ` +${reasons.length - 1}` : '')
    : null;
  const key = `${row.account}\u0000${digest.key}`;
  const node = el(
    'div',
    {
      class: `row${entry.attention.score >= HOT_SCORE ? ' hot' : ''}`,
      role: 'option',
      'data-key': key,
      'aria-selected': String(state.selectedKey === key),
      tabindex: state.selectedKey === key ? '0' : '-1',
    },
    avatar(digest),
    el(
      'div',
      { class: 'row-main' },
      el(
        'div',
        { class: 'row-head' },
        el('span', { class: 'row-title' }, cutLongRuns(title.name)),
        el('time', {}, formatDate(digest.period.to)),
      ),
      several
        ? el(
            'div',
            { class: 'row-mailbox' },
            state.accounts.find((a) => a.id === row.account)?.address ?? '',
          )
        : null,
      el('div', { class: 'row-meta' }, t('review.countWithNew', { n: digest.messageCount, extra })),
      patients && patients.names.length > 0
        ? el(
            'div',
            { class: 'row-patients' },
            t('review.patients', {
              names: patients.names.join(', ') + (patients.more ? ` (+${patients.more})` : ''),
            }),
          )
        : null,
      flag ? el('div', { class: `row-flag flag-${first!.code}` }, flag) : null,
    ),
  );
  node.addEventListener('click', () => select(row));
  return node;
}

export function select(row: ReviewRow): void {
  state.selectedKey = `${row.account}\u0000${row.entry.digest.key}`;
  for (const node of byId('rows').querySelectorAll<HTMLElement>('[data-key]')) {
    const on = node.dataset['key'] === state.selectedKey;
    node.setAttribute('aria-selected', String(on));
    node.tabIndex = on ? 0 : -1;
  }
  openDigest(row, state.view === 'review');
}

/** Entries asked at a time from each mailbox's review. */
export const REVIEW_PAGE = 20;
/** How close to the list's end the next page is asked, in pixels. */
const REVIEW_AHEAD = 600;

/** The next page of each mailbox that has more (all the rest with `all`), added below the rows shown. */
export async function loadMoreReview(all = false): Promise<void> {
  if (state.feedsLoading || !moreToLoad() || listShown()) return;
  const seq = state.renderSeq;
  state.feedsLoading = true;
  try {
    const feeds = await Promise.all(
      state.feeds.map(async (feed): Promise<ReviewFeed> => {
        if (feed.items.length >= feed.total) return feed;
        const limit = all ? Math.max(1, feed.total - feed.items.length) : REVIEW_PAGE;
        const page = await api<{ items: ReviewEntry[]; total?: number }>(
          `review?account=${encodeURIComponent(feed.account)}&limit=${limit}&offset=${feed.items.length}`,
        );
        const known = new Set(feed.items.map((e) => e.digest.key));
        const added = page.items.filter((e) => !known.has(e.digest.key));
        return {
          account: feed.account,
          items: [...feed.items, ...added],
          // A page that brings nothing new ends the list rather than asking again.
          total: added.length === 0 ? feed.items.length : (page.total ?? feed.total),
        };
      }),
    );
    if (seq !== state.renderSeq) return;
    const shown = state.rows.length;
    state.feeds = feeds;
    state.rows = reviewRows(feeds);
    byId('rows').append(...state.rows.slice(shown).map((row) => entryRow(row, feeds.length > 1)));
  } finally {
    state.feedsLoading = false;
  }
  fillReview();
}

/** Asks the next page once the list is read near its end, or does not fill its box. */
export function fillReview(): void {
  const box = byId('rows');
  if (box.scrollTop + box.clientHeight + REVIEW_AHEAD >= box.scrollHeight)
    void loadMoreReview().catch(() => {});
}
