/** The view tabs and the folder list: choosing either draws the view again. */

import { api } from './api.ts';
import { cutLongRuns } from './digest-view.ts';
import { byId, el } from './dom.ts';
import { firstSentence, helpFor } from './help.ts';
import { t } from './i18n.ts';
import { flow, state, visibleViews, type Folder } from './page-state.ts';

export function renderTabs(): void {
  const tabs = byId('tabs');
  // The list and its pane are named by the view shown.
  byId('rows').setAttribute('aria-label', t(`tabs.${state.view}`));
  document.querySelector('[data-list-pane]')?.setAttribute('aria-label', t(`tabs.${state.view}`));
  const VIEWS = visibleViews();
  if (!VIEWS.includes(state.view)) state.view = 'review';
  byId('view-help').textContent = firstSentence(helpFor(state.view, null).text);
  tabs.replaceChildren(
    ...VIEWS.map((view) => {
      const tab = el(
        'button',
        {
          type: 'button',
          role: 'tab',
          id: `tab-${view}`,
          'aria-selected': String(view === state.view),
          tabindex: view === state.view ? '0' : '-1',
        },
        t(`tabs.${view}`),
        view === 'validation' && state.validationsPending > 0
          ? el(
              'span',
              { class: 'tab-count', id: 'validation-pending' },
              t('tabs.pendingCount', { n: state.validationsPending }),
            )
          : null,
      );
      tab.addEventListener('click', () => {
        state.view = view;
        state.selectedKey = null;
        renderTabs();
        renderFolders();
        void flow.renderView(true);
      });
      return tab;
    }),
  );
  tabs.onkeydown = (event) => {
    const at = VIEWS.indexOf(state.view);
    const next =
      event.key === 'ArrowRight'
        ? (at + 1) % VIEWS.length
        : event.key === 'ArrowLeft'
          ? (at - 1 + VIEWS.length) % VIEWS.length
          : event.key === 'Home'
            ? 0
            : event.key === 'End'
              ? VIEWS.length - 1
              : -1;
    if (next < 0) return;
    event.preventDefault();
    state.view = VIEWS[next]!;
    renderTabs();
    byId(`tab-${state.view}`).focus();
    void flow.renderView(true);
  };
}

export async function loadFolders(): Promise<void> {
  const account = state.accountId;
  if (!account) return;
  const folders = await api<Folder[]>(`folders?account=${encodeURIComponent(account)}`);
  if (account !== state.accountId) return;
  state.folders = folders;
  if (!folders.some((f) => f.id === state.folderId))
    state.folderId = (folders.find((f) => f.role === 'inbox') ?? folders[0])?.id ?? null;
  renderFolders();
}

export function renderFolders(): void {
  byId('folders').replaceChildren(
    ...state.folders.map((folder) => {
      const button = el(
        'button',
        {
          type: 'button',
          class: 'folder',
          'data-folder': folder.id,
          'aria-current':
            folder.id === state.folderId && state.view === 'messages' ? 'true' : undefined,
        },
        el('span', {}, cutLongRuns(folder.name)),
        folder.unread > 0 ? el('span', { class: 'count' }, String(folder.unread)) : null,
      );
      button.addEventListener('click', () => {
        state.folderId = folder.id;
        state.view = 'messages';
        state.selectedKey = null;
        renderTabs();
        renderFolders();
        void flow.renderView(true);
      });
      return el('li', {}, button);
    }),
  );
}
