/**
 * The PRAVELON page's start: it signs in, reads the accounts and draws the
 * first view, then wires the keys, the search, the sheets and the host's
 * requests. It reads and condenses through the API; it never composes or sends.
 */

import { ApiError, api, sendProbe } from './api.ts';
import { accountForm, renderNoAccount } from './account-form.ts';
import { senderDigestRow } from './digest-view.ts';
import { byId, el } from './dom.ts';
import { act, toast } from './feedback.ts';
import { pollHealth, renderReleve } from './fetch-status.ts';
import { openHelp } from './help-sheet.ts';
import { detectLanguage, setLanguage, t } from './i18n.ts';
import { moveInList } from './mail-list.ts';
import { labelAccount, switchAccount } from './mailboxes.ts';
import { loadFolders, renderTabs } from './navigation.ts';
import { applySettings, bridge, translateChrome } from './page-host.ts';
import {
  flow,
  listShown,
  moreToLoad,
  state,
  type Account,
  type Health,
  type Settings,
} from './page-state.ts';
import { fillReview, loadMoreReview, select } from './review-list.ts';
import { openSettings } from './settings-sheet.ts';
import { closeSheet } from './sheet.ts';
import { signInCheck } from './sign-in-screen.ts';
import { renderView } from './views.ts';

export const FETCH_POLL_MS = 60_000;
export const SEARCH_DEBOUNCE_MS = 180;

flow.renderView = renderView;
flow.boot = boot;

byId('settings-open').addEventListener('click', () => void act(openSettings));
document.addEventListener('keydown', (event) => {
  if (byId('sheet').hidden) return;
  if (event.key === 'Escape') {
    event.preventDefault();
    closeSheet();
    return;
  }
  if (event.key !== 'Tab') return;
  // Focus stays inside the sheet while it is open.
  const focusable = [
    ...byId('sheet').querySelectorAll<HTMLElement>('input, select, button:not([disabled])'),
  ];
  const first = focusable[0];
  const last = focusable[focusable.length - 1];
  if (!first || !last) return;
  if (event.shiftKey && document.activeElement === first) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && document.activeElement === last) {
    event.preventDefault();
    first.focus();
  }
});
byId('sheet').querySelector('.sheet-backdrop')?.addEventListener('click', closeSheet);

// Start

async function boot(): Promise<void> {
  translateChrome();
  if (!(await signInCheck())) return;
  const health = await api<Health>('health');
  state.instance = typeof health.instance === 'string' ? health.instance : null;
  state.setup = health.setup;
  state.assistantChat = health.hestramo?.assistantChat === true;
  const privacy = byId('privacy');
  if (!health.encryptedAtRest)
    privacy.replaceChildren(
      el('strong', { 'data-i18n': 'privacy.unencryptedLabel' }, t('privacy.unencryptedLabel')),
      el('span', { 'data-i18n': 'privacy.unencryptedNote' }, t('privacy.unencryptedNote')),
    );
  privacy.classList.toggle('quiet', !health.encryptedAtRest);
  state.accounts = await api<Account[]>('accounts');
  const label = byId('account-label');
  if (state.accounts.length === 0) {
    label.textContent = t('nav.noAccount');
    renderTabs();
    renderReleve();
    renderNoAccount();
    return;
  }
  state.accountId = state.accounts[0]!.id;
  const all = await Promise.all(
    state.accounts.map((a) => api<Settings>(`settings?account=${encodeURIComponent(a.id)}`)),
  );
  state.reviewSelection = state.accounts
    .filter((_, i) => all[i]!.effective.inReview)
    .map((a) => a.id);
  applySettings(all[0]!);
  if (all[0]!.effective.domains.includes('sante'))
    state.validationsPending = await api<{ pending: number }>(
      `validations?account=${encodeURIComponent(state.accountId)}`,
    ).then(
      (q) => q.pending,
      () => 0,
    );
  labelAccount();
  label.addEventListener('click', () => void act(switchAccount));
  await pollHealth();
  await loadFolders();
  renderTabs();
  await renderView(true);
  state.started = true;
  if (senderWaiting !== null) {
    const address = senderWaiting;
    senderWaiting = null;
    showSender(address);
  }
}

let senderWaiting: string | null = null;

/** The host asks for a sender: that sender's own digest, else the word that there is none. */
function showSender(address: string): void {
  if (!state.started) {
    senderWaiting = address;
    return;
  }
  showSenderLoaded(address.trim().toLowerCase());
}

/** Looks among the entries loaded; when more remain, loads them all and looks again. */
function showSenderLoaded(address: string, again = true): void {
  const row = senderDigestRow(state.rows, address);
  if (row) select(row);
  else if (again && moreToLoad() && !listShown())
    void loadMoreReview(true)
      .then(() => showSenderLoaded(address, false))
      .catch(() => showNoSenderDigest(address));
  else showNoSenderDigest(address);
}

/** No digest of the sender: nothing stays selected, and the reader says so. */
function showNoSenderDigest(address: string): void {
  state.selectedKey = null;
  for (const node of byId('rows').querySelectorAll<HTMLElement>('[data-key]')) {
    node.setAttribute('aria-selected', 'false');
    node.tabIndex = -1;
  }
  state.readerSeq += 1;
  byId('reader').replaceChildren(
    el(
      'p',
      { class: 'empty', role: 'status', 'data-role': 'no-sender-digest' },
      t('digest.noneForSender', { address }),
    ),
  );
}

bridge.subscribe((event) => {
  if (event.kind === 'hello') applySettings(state.settings);
  else if (event.kind === 'showSender') showSender(event.address);
  else if (event.kind === 'result' && !event.found) toast(t('message.openInHostMissing'), true);
});

function startFailure(error: unknown): void {
  setLanguage(detectLanguage(navigator.language));
  const message = error instanceof Error ? error.message : String(error);
  const text =
    error instanceof ApiError && error.network
      ? t('boot.agentUnreachable', { message })
      : t('boot.loadFailed', { message });
  byId('rows').removeAttribute('aria-busy');
  delete byId('rows').dataset['shows'];
  byId('rows').replaceChildren();
  byId('reader').replaceChildren(el('div', { class: 'notice notice-warn', role: 'alert' }, text));
}

window.addEventListener('error', (event) => {
  sendProbe({
    kind: 'erreur',
    name: event.error instanceof Error ? event.error.name : 'Error',
    ...(event.filename ? { where: `${event.filename.split('/').pop()}:${event.lineno}` } : {}),
  });
});
window.addEventListener('unhandledrejection', (event) => {
  sendProbe({ kind: 'erreur', name: event.reason instanceof Error ? event.reason.name : 'Rejet' });
});
setInterval(() => {
  if (!document.hidden) void pollHealth();
}, FETCH_POLL_MS);
document.addEventListener('visibilitychange', () => {
  if (!document.hidden && state.accounts.length > 0) void pollHealth();
});

boot().catch(startFailure);

byId('rows').addEventListener('scroll', () => {
  if (!listShown() && moreToLoad()) fillReview();
});

// Lists: arrows, Home and End select and follow the focus; "/" goes to the search.
byId('rows').addEventListener('keydown', (event) => {
  const keys = ['ArrowDown', 'ArrowUp', 'Home', 'End'];
  if (keys.includes(event.key) && listShown()) {
    event.preventDefault();
    moveInList(event.key);
    return;
  }
  if (!keys.includes(event.key) || state.rows.length === 0) return;
  event.preventDefault();
  const at = state.rows.findIndex(
    (r) => `${r.account}\u0000${r.entry.digest.key}` === state.selectedKey,
  );
  const last = state.rows.length - 1;
  const next =
    event.key === 'Home'
      ? 0
      : event.key === 'End'
        ? last
        : event.key === 'ArrowDown'
          ? Math.min(last, at + 1)
          : Math.max(0, at - 1);
  select(state.rows[next]!);
  byId('rows').querySelector<HTMLElement>('[aria-selected="true"]')?.focus();
});
document.addEventListener('keydown', (event) => {
  const typing = (event.target as Element | null)?.closest?.(
    'input, select, textarea, [contenteditable]',
  );
  if (event.key === '/' && !typing && !event.ctrlKey && !event.metaKey && !event.altKey) {
    event.preventDefault();
    byId('search').focus();
  } else if (
    event.key === ',' &&
    !typing &&
    !event.ctrlKey &&
    !event.metaKey &&
    !event.altKey &&
    byId('sheet').hidden &&
    state.accounts.length > 0
  ) {
    event.preventDefault();
    void act(openSettings);
  } else if (
    event.key === '?' &&
    !typing &&
    !event.ctrlKey &&
    !event.metaKey &&
    !event.altKey &&
    byId('sheet').hidden
  ) {
    event.preventDefault();
    openHelp();
  } else if (event.key === 'Escape' && typing === byId('search')) {
    byId(`tab-${state.view}`)?.focus();
  }
});

// Search: 180 ms after the last keystroke; a blank field returns to the view.
let searchTimer: ReturnType<typeof setTimeout> | undefined;
byId<HTMLInputElement>('search').addEventListener('input', (event) => {
  clearTimeout(searchTimer);
  const value = (event.target as HTMLInputElement).value;
  searchTimer = setTimeout(() => {
    if (!state.accountId || value === state.query) return;
    state.query = value;
    state.selectedKey = null;
    void renderView(true);
  }, SEARCH_DEBOUNCE_MS);
});

byId('releve-repair').addEventListener('click', () => {
  const account = state.accounts.find((a) => a.id === state.accountId);
  if (!account) return;
  byId('reader').replaceChildren(
    accountForm(
      {
        operator: 'standard',
        address: account.address,
        host: '',
        port: '',
        secure: '',
        mailbox: '',
      },
      undefined,
      account.address,
    ),
  );
});
