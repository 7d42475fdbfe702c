// The mail screen's views, functions of the shell's model: the navigation
// rail, the list toolbar, the folder pane (mailbox sections, favourites,
// search folders) and the placeholder of a panel not built yet.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { inlineStyle } from '../host/inline-style.ts';
import type { MessageListModel } from '../message-list/controller.ts';
import { SORT_FIELDS } from '../message-list/sorting.ts';
import { UNIFIED_ACCOUNT } from '../message-list/summary.ts';
import { messageListView, type ListViewContext } from '../message-list/view.ts';
import type { VirtualRows } from '../message-list/virtual-rows.ts';
import { renderFolderTools } from './folder-manage.ts';
import { formatSize, renderFolderResult, renderQuota } from './folder-operations.ts';
import { renderFolderTree } from './folder-pane.ts';
import { renderFavoritesSection } from './favorites-bar.ts';
import { BUILT_IN_TAGS } from '@voldrane/contract/tag-keywords';
import { builtInPanels, createPanelRegistry, renderRail } from './panels.ts';

import {
  UNIFIED_ROLES,
  type AppShellModel,
  type FolderEntry,
  type Panel,
  type Plural,
  type T,
} from './shell-model.ts';

/** The rail of the built-in panels, with the mail badge (the mount keeps a registry of its own). */
export function renderNav(model: AppShellModel, t: T, plural: Plural, locale = 'fr'): string {
  const registry = createPanelRegistry(builtInPanels({ crValidation: () => false }));
  registry.setBadge('mail', model.mailUnread);
  return renderRail(registry, model.panel, { t, plural, locale });
}

const FOLDER_ORDER = ['inbox', 'drafts', 'sent', 'archive', 'junk', 'trash'];

export function folderLabel(folder: FolderEntry, t: T): string {
  return folder.specialUse && FOLDER_ORDER.includes(folder.specialUse)
    ? t(`inbox.folder.${folder.specialUse}`)
    : folder.name;
}

function formatDate(iso: string, locale: string): string {
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return '';
  const today = new Date();
  const sameDay = date.toDateString() === today.toDateString();
  return new Intl.DateTimeFormat(
    locale,
    sameDay ? { timeStyle: 'short' } : { dateStyle: 'medium' },
  ).format(date);
}

const QUICK_FILTERS = ['all', 'unread', 'flagged', 'attachments'] as const;
const BULK = [
  ['read', 'messageList.markRead'],
  ['unread', 'messageList.markUnread'],
  ['flag', 'messageList.flag'],
  ['unflag', 'messageList.unflag'],
  ['archive', 'messageList.archive'],
  ['junk', 'messageList.junk'],
  ['delete', 'messageList.delete'],
] as const;

const pressed = (on: boolean) => ` aria-pressed="${on}"`;

/** The list's toolbar in the messages section: batch actions while rows are checked, else the view switches. */
export function renderListToolbar(
  list: MessageListModel['messageList'],
  model: AppShellModel,
  t: T,
): string {
  const o = list.options;
  const checked = o.selection.checkedIds.length;
  const total = list.items.length;
  const allChecked = checked > 0 && checked >= total;
  const button = (action: string, key: string, extra = '') =>
    `<button type="button" data-action="${action}"${extra}>${escapeHtml(t(key))}</button>`;
  const parts = [
    `<div data-role="list-toolbar" role="toolbar" aria-label="${escapeHtml(t('messageList.toolbar.label'))}">`,
    `<input type="checkbox" data-action="messageList.toggleCheckAll" aria-label="${escapeHtml(t('messageList.selectAll'))}"${allChecked ? ' checked' : ''}>`,
  ];
  const busy = o.selection.pending ? ' disabled' : '';
  if (checked > 0) {
    for (const [operation, key] of BULK) {
      if (operation === 'archive' && !o.selection.canArchive) continue;
      // A batch delete asks before sending the checked messages to the trash.
      const ask = operation === 'delete' ? ' data-ask="true"' : '';
      parts.push(button('messageList.bulk', key, ` data-operation="${operation}"${ask}${busy}`));
    }
    const targets = model.account?.id === UNIFIED_ACCOUNT ? [] : model.folders;
    const options = targets
      .filter((f) => f.path !== model.folder)
      .map((f) => `<option value="${escapeHtml(f.path)}">${escapeHtml(folderLabel(f, t))}</option>`)
      .join('');
    if (options)
      parts.push(
        '<form data-role="bulk-move">',
        // No folder until the user picks one: a click never moves to a folder nobody chose.
        `<select name="destFolder" aria-label="${escapeHtml(t('messageList.bulkMove.label'))}"><option value="" selected>${escapeHtml(t('messageList.bulkMove.choose'))}</option>${options}</select>`,
        button('messageList.bulkMove', 'messageList.bulkMove.action', busy),
        '</form>',
      );
    parts.push(button('messageList.clearChecked', 'messageList.clearChecked'));
  } else {
    parts.push(
      `<form data-role="list-search" role="search">`,
      `<input type="search" name="query" value="${escapeHtml(model.searchQuery)}" aria-label="${escapeHtml(t('messageList.search.label'))}" placeholder="${escapeHtml(t('messageList.search.label'))}">`,
      button('mail.search', 'messageList.search.action'),
      model.searchQuery || model.searchFolder
        ? button('mail.search.clear', 'messageList.search.clear')
        : '',
      '</form>',
    );
    for (const filter of QUICK_FILTERS) {
      if (filter !== 'all' && !o.filters.includes(filter)) continue;
      parts.push(
        button(
          'messageList.filter',
          `messageList.filter.${filter}`,
          ` data-filter="${filter}"${pressed(o.filter === filter)}`,
        ),
      );
    }
    const fields = SORT_FIELDS.filter((f) => f !== 'account' || o.showAccount)
      .map((field) =>
        button(
          'messageList.sort',
          `messageList.sort.${field}`,
          ` role="menuitemradio" data-field="${field}" aria-checked="${list.sort.field === field}"`,
        ),
      )
      .join('');
    parts.push(
      '<details data-role="sort-menu">',
      `<summary>${escapeHtml(t('messageList.sort.label', { field: t(`messageList.sort.${list.sort.field}`) }))}</summary>`,
      `<div role="menu">${fields}</div></details>`,
      button('messageList.toggleThreads', 'messageList.toggleThreads', pressed(o.groupThreads)),
      button(
        'messageList.toggleDateGroups',
        'messageList.toggleDateGroups',
        pressed(o.groupByDate),
      ),
      button('messageList.toggleDirection', 'messageList.toggleDirection'),
      button('messageList.markAllRead', 'messageList.markAllRead'),
    );
    if (!model.demo) parts.push(button('messageList.checkMail', 'messageList.checkMail'));
    // The copilot's task plan over the messages shown, for one mailbox at a time.
    if (!model.demo && model.account?.id !== UNIFIED_ACCOUNT)
      parts.push(button('view.tasklet', 'messageList.tasklet'));
  }
  parts.push('</div>');
  return parts.join('');
}

export interface InboxView {
  /** The list's model, when a mailbox is open. */
  list: MessageListModel | null;
  locale: string;
  now: Date;
  /** The reading pane drawn by its own view; without it the open message shows as plain text. */
  readingHtml?: string;
  /** False without the local agent: the tools that need it are left out. */
  tools?: { agent?: boolean };
  /** The list's lines in and near view; every line is drawn without it. */
  rows?: VirtualRows;
}

function withWindow(
  rows: VirtualRows | undefined,
  list: MessageListModel['messageList'],
  context: ListViewContext,
): ListViewContext {
  return rows ? { ...context, rowWindow: rows.window(list, context) } : context;
}

export function renderInbox(model: AppShellModel, t: T, view: InboxView): string {
  if (model.awaiting) {
    return (
      '<section class="app-setup" data-component="awaiting-credentials">' +
      `<p>${escapeHtml(t('settings.inventory.awaitingInbox'))}</p>` +
      `<button type="button" class="vd-primary" data-action="settings.inventory.open">${escapeHtml(t('settings.inventory.awaitingOpen'))}</button>` +
      '</section>'
    );
  }
  // Until the accounts are read, the first-run card would only flash before the mailbox.
  if (!model.chosen) return '<section data-component="mailbox-pending" aria-busy="true"></section>';
  if (!model.account) {
    return (
      '<section class="app-setup" data-component="account-setup">' +
      `<h1>${escapeHtml(t('accounts.setup.title'))}</h1>` +
      `<p>${escapeHtml(t('accounts.setup.message'))}</p>` +
      `<button type="button" class="vd-primary" data-action="accounts.setup.open">${escapeHtml(t('accounts.setup.open'))}</button>` +
      '</section>'
    );
  }
  const demo = model.demo
    ? `<p class="app-demo-notice" data-role="demo-notice" role="note">${escapeHtml(t('accounts.demo.notice'))}</p>`
    : '';
  const isUnified = model.account.id === UNIFIED_ACCOUNT;
  const tree = renderFolderTree(
    {
      accountId: model.account.id,
      folders: model.folders,
      // While a search folder is shown, no folder of the tree is the current one.
      selected: model.searchFolder ? '' : model.folder,
      expanded: model.expanded,
      unread: model.unreadCounts,
      hideUnsubscribed: model.hideUnsubscribed,
      locale: view.locale,
    },
    t,
  );
  const failed = model.failedAccounts.length
    ? `<p role="alert" data-role="unified-failed">${escapeHtml(t('folders.unified.failed', { accounts: model.failedAccounts.join(', ') }))}</p>`
    : '';
  let list: string;
  if (model.error)
    list = `<p role="alert" data-role="account-connect-error">${escapeHtml(model.error)}</p>`;
  else if (!view.list)
    list = `<p class="app-muted" data-role="messages-empty">${escapeHtml(t('messageList.loading'))}</p>`;
  else {
    const language = { language: view.locale, t: (key: string) => t(key) };
    const notice = view.list.messageList.options.notice;
    list =
      renderListToolbar(view.list.messageList, model, t) +
      (model.actionError
        ? `<p role="alert" data-role="list-action-error">${escapeHtml(model.actionError)}</p>`
        : '') +
      (notice
        ? `<p role="status" data-role="list-notice">${escapeHtml(t(`messageList.notice.${notice}`))}</p>`
        : '') +
      messageListView(
        view.list,
        withWindow(view.rows, view.list.messageList, {
          locale: language,
          now: view.now,
          listing: `${model.account?.id ?? ''}\u0000${model.folder}\u0000${model.searchQuery}`,
        }),
      );
  }
  // The reading pane shows the open row only; another row chosen meanwhile empties it.
  const selected =
    model.selected && view.list?.messageList.options.selectedId === model.selected.id
      ? model.selected
      : null;
  const reading =
    view.readingHtml !== undefined && (model.readingPane || !model.selected)
      ? view.readingHtml
      : selected
        ? `<article data-component="reading-pane" data-message-id="${escapeHtml(selected.id)}">` +
          `<h1>${escapeHtml(selected.subject || t('inbox.noSubject'))}</h1>` +
          `<p class="app-muted">${escapeHtml(t('inbox.from'))} : ${escapeHtml(selected.from)} · ${escapeHtml(formatDate(selected.date, view.locale))}</p>` +
          `<div data-role="message-body" class="app-message-text">${escapeHtml(selected.text)}</div></article>`
        : `<p class="app-muted app-reading-empty">${escapeHtml(t('inbox.select'))}</p>`;
  return (
    demo +
    '<div data-panel="mail" data-layout="split" class="app-mail-split">' +
    `<nav data-role="panel-sidebar" data-component="folder-pane" aria-label="${escapeHtml(t('inbox.folders'))}">` +
    renderFavorites(model, t, view.locale) +
    renderSearchFolders(model, t, view.locale) +
    renderMailboxSections(model, t, failed, isUnified ? '' : tree) +
    (isUnified
      ? ''
      : renderFolderTools(
          {
            folders: model.folders,
            selected: model.folder,
            editor: model.folderEditor,
            label: (f) => folderLabel(f, t),
            extra: renderMoreTools(model, view, t),
            locale: view.locale,
            formatBytes: (bytes) => formatSize(bytes, view.locale, t),
          },
          t,
        ) +
        renderFolderResult(model.folderResult, t, view.locale, renderSubscriptions(model, t)) +
        renderQuota(model.quota, t, view.locale)) +
    '</nav>' +
    `<div data-role="pane-splitter" data-pane="folders" role="separator" aria-orientation="vertical" tabindex="0" aria-label="${escapeHtml(t('folders.splitter'))}"></div>` +
    `<section data-list-pane="" tabindex="-1" aria-label="${escapeHtml(t('inbox.messages'))}">${list}</section>` +
    `<div data-role="pane-splitter" data-pane="messageList" role="separator" aria-orientation="vertical" tabindex="0" aria-label="${escapeHtml(t('messageList.splitter'))}"></div>` +
    `<section data-role="panel-main" tabindex="-1">${reading}</section>` +
    '</div>'
  );
}

/**
 * The folder tools beside new, rename and delete: the favourite toggle, then
 * a menu of the tools that act through the agent (left out without it).
 */
function renderMoreTools(model: AppShellModel, view: InboxView, t: T): string {
  const busy = model.folderEditor?.pending || model.folderResult?.pending ? ' disabled' : '';
  const folder = model.folders.find((f) => f.path === model.folder);
  const tool = (action: string, key: string, extra = '') =>
    `<button type="button" data-action="${action}" data-folder="${escapeHtml(model.folder)}" data-tooltip="${escapeHtml(t(key))}"${extra}${busy}>${escapeHtml(t(key))}</button>`;
  const favorite = model.favorites.some(
    (f) => f.accountId === model.account?.id && f.path === model.folder,
  );
  const agentTools = view.tools?.agent !== false;
  const items = agentTools
    ? [
        folder && !folder.readOnly
          ? tool('folder.import', 'folders.manage.import', ' role="menuitem"')
          : '',
        model.mailboxes.some((m) => m.id === model.account?.id && m.pop3)
          ? tool('folder.importLocal', 'folders.manage.importThunderbirdLocal', ' role="menuitem"')
          : '',
        folder ? tool('folder.export', 'folders.manage.export', ' role="menuitem"') : '',
        folder ? tool('folder.runRules', 'folders.manage.runRules', ' role="menuitem"') : '',
        tool('folder.compact', 'folders.manage.compact', ' role="menuitem"'),
        tool('folder.subscriptions', 'folders.manage.subscriptions', ' role="menuitem"'),
      ].join('')
    : '';
  const hide = model.folders.some((f) => f.subscribed === false)
    ? `<button type="button" role="menuitemcheckbox" data-action="folder.hideUnsubscribed" aria-checked="${model.hideUnsubscribed}">${escapeHtml(t('folders.subscriptions.hideUnsubscribed'))}</button>`
    : '';
  return (
    (folder
      ? tool(
          'folder.toggleFavorite',
          favorite ? 'folders.favorites.remove' : 'folders.favorites.add',
          ` aria-pressed="${favorite}"`,
        )
      : '') +
    (items || hide
      ? `<details data-role="folder-more"><summary data-tooltip="${escapeHtml(t('folders.manage.more'))}">${escapeHtml(t('folders.manage.more'))}</summary>` +
        `<div role="menu" aria-label="${escapeHtml(t('folders.manage.more'))}">${items}${hide}</div></details>`
      : '')
  );
}

/**
 * The mailbox sections: the unified view (with two accounts or more in it),
 * then one head per account; the shown one holds its folders, the others
 * switch to their account.
 */
function renderMailboxSections(model: AppShellModel, t: T, failed: string, tree: string): string {
  const shownId = model.account?.id ?? '';
  const name = (id: string, text: string) =>
    `<h2 class="app-account-name" data-account-id="${escapeHtml(id)}">${text}</h2>`;
  const head = (id: string, text: string, role?: string) =>
    `<button type="button" class="app-mailbox-head" data-action="select-account" data-account-id="${escapeHtml(id)}"` +
    (role ? ` data-unified-role="${escapeHtml(role)}"` : '') +
    `>${text}</button>`;
  const dot = (color?: string) =>
    `<span data-role="account-dot" aria-hidden="true"${inlineStyle({ 'background-color': color ?? null })}></span>`;
  const parts: string[] = [];
  if (model.mailboxes.filter((m) => m.inUnified).length >= 2) {
    const label = escapeHtml(t('accounts.switcher.unifiedInbox'));
    if (shownId === UNIFIED_ACCOUNT) {
      const roles = UNIFIED_ROLES.map(
        (r) =>
          '<li data-role="folder-row" data-depth="0"><span data-role="folder-expander" aria-hidden="true"></span>' +
          `<button type="button" data-action="select-account" data-account-id="${UNIFIED_ACCOUNT}" data-unified-role="${r}"` +
          (r === model.folder ? ' aria-current="true" data-selected="true"' : '') +
          `><span data-role="folder-name">${escapeHtml(t(`folders.special.${r}`))}</span></button></li>`,
      ).join('');
      parts.push(
        `<section data-role="mailbox-section" data-account-id="${UNIFIED_ACCOUNT}" aria-current="true">` +
          name(UNIFIED_ACCOUNT, label) +
          failed +
          `<ul class="app-folders" data-role="unified-roles">${roles}</ul></section>`,
      );
    } else
      parts.push(
        `<section data-role="mailbox-section" data-account-id="${UNIFIED_ACCOUNT}">${head(UNIFIED_ACCOUNT, label, 'inbox')}</section>`,
      );
  }
  // Before the list of accounts arrives, the shown mailbox still heads its folders.
  const heads =
    model.mailboxes.length || !model.account
      ? model.mailboxes
      : [{ id: model.account.id, name: model.account.name, inUnified: false }];
  for (const m of heads) {
    const text = dot(m.color) + `<span>${escapeHtml(m.name)}</span>`;
    parts.push(
      m.id === shownId
        ? `<section data-role="mailbox-section" data-account-id="${escapeHtml(m.id)}" aria-current="true">` +
            name(m.id, text) +
            failed +
            tree +
            '</section>'
        : `<section data-role="mailbox-section" data-account-id="${escapeHtml(m.id)}">${head(m.id, text)}</section>`,
    );
  }
  if (shownId && shownId !== UNIFIED_ACCOUNT && !heads.some((m) => m.id === shownId))
    parts.unshift(name(shownId, escapeHtml(model.account?.name ?? '')) + failed + tree);
  return parts.join('');
}

/** The favourites section above the mailboxes (see favorites-bar.ts). */
function renderFavorites(model: AppShellModel, t: T, locale: string): string {
  const accountId = model.account?.id ?? null;
  if (!accountId) return '';
  const unifiedView = accountId === UNIFIED_ACCOUNT;
  const unifiedOffered = model.mailboxes.filter((m) => m.inUnified).length >= 2;
  return renderFavoritesSection(
    {
      accountId,
      unifiedView,
      unifiedOffered,
      shownRole: unifiedView ? model.folder : null,
      currentFolder: unifiedView ? null : model.folder,
      currentIsFavorite: model.favorites.some(
        (f) => f.accountId === accountId && f.path === model.folder,
      ),
      favorites: model.favorites,
      unifiedRoles: model.unifiedFavorites,
      smart: model.smartFavorites,
      // The standard tags are named in the interface's language.
      tags: model.tags.map((tag) =>
        BUILT_IN_TAGS.some((b) => b.keyword === tag.keyword)
          ? { ...tag, name: t(`tags.standard.${tag.keyword.slice(1)}`) }
          : tag,
      ),
      collapsed: model.favoritesCollapsed,
      label: (f) => {
        const folder =
          f.accountId === accountId ? model.folders.find((x) => x.path === f.path) : undefined;
        return folder ? folderLabel(folder, t) : (f.path.split(/[/.]/).at(-1) ?? f.path);
      },
      unread: (f) => (f.accountId === accountId ? (model.unreadCounts[f.path] ?? 0) : 0),
      crossAccount: model.favoritesCrossAccount,
      locale,
    },
    t,
  );
}

/** The pinned saved searches, listed above the tree; each shows its search in the list. */
function renderSearchFolders(model: AppShellModel, t: T, locale: string): string {
  if (!model.account || model.searchFolders.length === 0) return '';
  const format = new Intl.NumberFormat(locale);
  const rows = model.searchFolders
    .map((s) => {
      const unread = model.searchFolderUnread[s.id] ?? 0;
      return (
        '<li data-role="folder-row" data-depth="0"><span data-role="folder-expander" aria-hidden="true"></span>' +
        `<button type="button" data-action="folder.openSearch" data-role="search-folder" data-search-id="${escapeHtml(s.id)}"` +
        (model.searchFolder === s.id ? ' aria-current="true" data-selected="true"' : '') +
        `><span data-role="folder-name">${escapeHtml(s.name)}</span>` +
        (unread > 0
          ? `<span data-role="folder-unread">${escapeHtml(format.format(unread))}</span>`
          : '') +
        '</button></li>'
      );
    })
    .join('');
  return (
    `<section data-role="search-folders" aria-label="${escapeHtml(t('search.folders.title'))}">` +
    `<h2 class="app-account-name">${escapeHtml(t('search.folders.title'))}</h2>` +
    `<ul class="app-folders">${rows}</ul></section>`
  );
}

/** The subscriptions list: a switch per folder; the inbox stays subscribed. */
function renderSubscriptions(model: AppShellModel, t: T): string {
  if (model.folderResult?.tool !== 'subscriptions') return '';
  const busy = model.folderResult.pending ? ' disabled' : '';
  const rows = model.folders
    .filter((f) => f.specialUse !== 'inbox' && f.path.toUpperCase() !== 'INBOX')
    .map(
      (f) =>
        `<li><label><input type="checkbox" role="switch" data-action="folder.subscription" data-folder="${escapeHtml(f.path)}"${f.subscribed === false ? '' : ' checked'}${busy}> ${escapeHtml(folderLabel(f, t))}</label></li>`,
    )
    .join('');
  return (
    `<section data-role="folder-subscriptions" aria-label="${escapeHtml(t('folders.manage.subscriptions'))}">` +
    `<p class="app-muted">${escapeHtml(t('folders.subscriptions.note'))}</p><ul>${rows}</ul></section>`
  );
}

export function renderPanel(panel: Panel, t: T): string {
  return (
    `<section class="app-panel-placeholder" data-panel="${panel}">` +
    `<h1>${escapeHtml(t(`app.nav.${panel}`))}</h1><p>${escapeHtml(t('app.panel.comingSoon'))}</p></section>`
  );
}
