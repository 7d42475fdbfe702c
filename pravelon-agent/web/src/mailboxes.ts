/** Several mailboxes: the label moves to the next one; the review may gather several. */

import { api } from './api.ts';
import { byId, el } from './dom.ts';
import { act } from './feedback.ts';
import { pollHealth, renderReleve } from './fetch-status.ts';
import { t } from './i18n.ts';
import { loadFolders, renderFolders, renderTabs } from './navigation.ts';
import { applySettings, translateChrome } from './page-host.ts';
import { flow, state, type Settings } from './page-state.ts';

/** The label names the mailbox shown and, with several, offers the next one. */
export function labelAccount(): void {
  const label = byId('account-label');
  const shown = state.accounts.find((a) => a.id === state.accountId);
  label.textContent = shown?.address ?? t('nav.noAccount');
  if (shown) label.title = t('nav.switchAccount', { address: shown.address });
}

export async function switchAccount(): Promise<void> {
  if (state.accounts.length < 2) return;
  const at = state.accounts.findIndex((a) => a.id === state.accountId);
  const next = state.accounts[(at + 1) % state.accounts.length]!;
  state.accountId = next.id;
  state.selectedKey = null;
  state.folderId = null;
  state.folders = [];
  state.validationsPending = 0;
  if (!['review', 'report', 'validation'].includes(state.view))
    byId('reader').replaceChildren(el('p', { class: 'empty' }, t('empty.selectEntry')));
  // The fetch banner was the other account's.
  state.releve = null;
  renderReleve();
  labelAccount();
  const settings = await api<Settings>(`settings?account=${encodeURIComponent(next.id)}`);
  if (state.accountId !== next.id) return;
  applySettings(settings);
  translateChrome();
  labelAccount();
  await pollHealth();
  await loadFolders();
  if (state.accountId !== next.id) return;
  renderTabs();
  renderFolders();
  await flow.renderView(true);
}

/** The review's mailboxes, above the list when there are several: the last one chosen stays. */
export function renderReviewMailboxes(): void {
  const focused = document.activeElement?.closest('#review-mailboxes')
    ? document.activeElement.id
    : '';
  document.getElementById('review-mailboxes')?.remove();
  if (state.view !== 'review' || state.query.trim() !== '' || state.accounts.length < 2) return;
  const chosen = new Set(state.reviewSelection);
  const box = el(
    'fieldset',
    { id: 'review-mailboxes', class: 'review-mailboxes' },
    el('legend', {}, t('review.mailboxes')),
  );
  for (const account of state.accounts) {
    const id = `in-review-${account.id}`;
    const input = el('input', {
      type: 'checkbox',
      id,
      checked: chosen.has(account.id),
      disabled: chosen.size === 1 && chosen.has(account.id),
    });
    input.addEventListener('change', () =>
      act(async () => {
        const value = input.checked;
        await api('settings', {
          method: 'POST',
          body: { key: 'inReview', value: String(value), account: account.id },
        });
        // The choice as it is now: another box ticked since this one was drawn is kept.
        state.reviewSelection = value
          ? state.accounts
              .filter((a) => a.id === account.id || state.reviewSelection.includes(a.id))
              .map((a) => a.id)
          : state.reviewSelection.filter((a) => a !== account.id);
        state.selectedKey = null;
        await flow.renderView(true);
      }),
    );
    box.append(el('label', { for: id }, input, ' ', account.address));
  }
  byId('rows').before(box);
  if (focused) document.getElementById(focused)?.focus();
}
