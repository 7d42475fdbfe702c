/**
 * The view shown: the review and digests, the clinical queue, or a list of
 * messages, threads or search results; a redraw keeps the entry being read.
 */

import { api, askAgainOnDelay } from './api.ts';
import { reviewRows, type Digest, type ReviewEntry } from './digest-view.ts';
import { byId, el } from './dom.ts';
import { act, formatDate, showListFailure, toast } from './feedback.ts';
import { problemAlert } from './fetch-problem.ts';
import { t } from './i18n.ts';
import { renderMailList } from './mail-list.ts';
import { renderReviewMailboxes } from './mailboxes.ts';
import { openMessage } from './message-reader.ts';
import { renderTabs } from './navigation.ts';
import { DIGEST_VIEWS, state } from './page-state.ts';
import { entryRow, fillReview, REVIEW_PAGE, select } from './review-list.ts';
import { renderValidationView } from './validation-view.ts';

/**
 * Rows of another view or account are taken away at once: left in place while
 * the new list loads, a click on one would open what the tab no longer shows.
 */
function leaveStaleRows(): void {
  const rowsBox = byId('rows');
  const shows = `${state.accountId}\u0000${state.query.trim() !== '' ? 'search' : state.view}`;
  if (rowsBox.dataset['shows'] === shows) return;
  rowsBox.dataset['shows'] = shows;
  rowsBox.setAttribute('aria-busy', 'true');
  rowsBox.replaceChildren();
  state.listed = [];
  state.feeds = [];
  state.readerSeq += 1;
}

export async function renderView(arriving: boolean): Promise<void> {
  leaveStaleRows();
  renderReviewMailboxes();
  if (state.view !== 'validation' || state.query.trim() !== '')
    document.getElementById('validation-lead')?.remove();
  if (state.query.trim() === '' && state.view === 'validation') return renderValidation(arriving);
  if (state.query.trim() !== '' || !DIGEST_VIEWS.includes(state.view))
    return renderMailList(arriving);
  const seq = ++state.renderSeq;
  const rowsBox = byId('rows');
  const accountIds =
    state.view === 'review' && state.reviewSelection.length > 0
      ? state.reviewSelection
      : [state.accountId!];
  // A refresh loads as deep as the list was read, so the entry being read stays in it.
  const loaded = new Map(state.feeds.map((f) => [f.account, f.items.length]));
  try {
    const answers = await Promise.all(
      accountIds.map(async (account) => {
        if (state.view === 'review' || state.view === 'report') {
          const limit = Math.max(REVIEW_PAGE, loaded.get(account) ?? 0);
          return {
            account,
            // A first review of a large mailbox can outlast the relay's wait.
            review: await askAgainOnDelay(() =>
              api<{
                lastVisit: string | null;
                items: ReviewEntry[];
                total?: number;
                excluded?: number;
              }>(`review?account=${encodeURIComponent(account)}&limit=${limit}`),
            ),
          };
        }
        const digests = await api<Array<{ digest: Digest }>>(
          `digests?account=${encodeURIComponent(account)}`,
        );
        return {
          account,
          review: {
            lastVisit: null,
            items: digests.map((d) => ({
              digest: d.digest,
              attention: { score: 0, reasons: [] },
              settled: false,
              newMessageIds: [],
            })) as ReviewEntry[],
          },
        };
      }),
    );
    if (seq !== state.renderSeq) return;
    state.feeds = answers.map((answer) => ({
      account: answer.account,
      items: answer.review.items,
      total: 'total' in answer.review ? (answer.review.total ?? 0) : answer.review.items.length,
    }));
    state.rows = reviewRows(state.feeds);
    rowsBox.removeAttribute('aria-busy');
    const lead: HTMLElement[] = [];
    const lastVisit = answers[0]?.review.lastVisit;
    if (state.view === 'review' && lastVisit)
      lead.push(el('p', { class: 'since' }, t('review.since', { date: formatDate(lastVisit) })));
    const excluded = answers.reduce((n, a) => n + (a.review.excluded ?? 0), 0);
    if (excluded > 0)
      lead.push(el('p', { class: 'note' }, t('review.excludedByGuard', { n: excluded })));
    if (state.rows.length === 0) {
      const alert = problemAlert();
      rowsBox.replaceChildren(
        ...lead,
        alert ??
          (state.view === 'review'
            ? el(
                'div',
                { class: 'empty-state', role: 'status' },
                el('strong', {}, t('review.upToDateTitle')),
                el('p', {}, t('review.upToDateNote')),
              )
            : el('p', { class: 'empty' }, t('empty.noDigests'))),
      );
      byId('reader').replaceChildren(el('p', { class: 'empty' }, t('empty.selectEntry')));
    } else {
      rowsBox.replaceChildren(
        ...lead,
        ...state.rows.map((row) => entryRow(row, accountIds.length > 1)),
      );
      const still = state.rows.find(
        (r) => `${r.account}\u0000${r.entry.digest.key}` === state.selectedKey,
      );
      if (still) select(still);
      else if (arriving || state.selectedKey !== null) select(state.rows[0]!);
      fillReview();
    }
    // The report reads only: no decision, and the window since the last visit stays open.
    if (state.view === 'review')
      for (const account of accountIds)
        void api('visit', { method: 'POST', body: { account } }).catch(() => {});
  } catch (error) {
    if (seq !== state.renderSeq) return;
    showListFailure(rowsBox, error);
  }
}

async function renderValidation(arriving: boolean): Promise<void> {
  const seq = ++state.renderSeq;
  const account = state.accountId!;
  try {
    await renderValidationView(
      {
        account,
        address: state.accounts.find((a) => a.id === account)?.address ?? null,
        rows: byId('rows'),
        reader: byId('reader'),
        stillCurrent: () => seq === state.renderSeq && state.accountId === account,
        claimReader: () => {
          const turn = ++state.readerSeq;
          return () => turn === state.readerSeq;
        },
        act,
        toast: (text) => toast(text),
        formatDate,
        openSource: (id, back) => void act(() => openMessage(id, back)),
        listed: (entries) => (state.listed = entries),
        selected: (id) => (state.selectedKey = id),
        pendingChanged: (n) => {
          if (n === state.validationsPending) return;
          state.validationsPending = n;
          const focused = document.activeElement?.id;
          renderTabs();
          if (focused) document.getElementById(focused)?.focus();
        },
      },
      arriving ? null : state.selectedKey,
    );
  } catch (error) {
    if (seq !== state.renderSeq) return;
    byId('rows').removeAttribute('aria-busy');
    delete byId('rows').dataset['shows'];
    byId('rows').replaceChildren(
      el(
        'div',
        { class: 'notice notice-warn', role: 'alert' },
        error instanceof Error ? error.message : String(error),
      ),
    );
  }
}
