// The application shell mounted after the sign-in gate: the navigation rail,
// the mail screen (folders, the message list with its toolbar, the reading
// pane) and the panel view for the other screens. Views are functions of a
// plain model; clicks reach their handler by data-action, the list's own
// actions go to its controller.

import { FOLDERS_READ_MARK, markStep } from '../host/paint-marks.ts';
import { escapeHtml } from '@voldrane/ui-socle/keys';
import { inlineStyle } from '../host/inline-style.ts';
import type { AgentClient } from '../host/agent-client.ts';
import {
  MessageListController,
  type ActionElement,
  type ActionEvent,
  type ListAccount,
  type ListSettingsService,
  type MessageListModel,
} from '../message-list/controller.ts';
import type { MessageListItem } from '../message-list/rows.ts';
import { SORT_FIELDS } from '../message-list/sorting.ts';
import { makeUnifiedId, parseUnifiedId, UNIFIED_ACCOUNT } from '../message-list/summary.ts';
import type { MessageSummary } from '../message-list/summary.ts';
import { messageListView } from '../message-list/view.ts';
import { parseQuery } from '../mail/search-query.ts';
import { htmlToText } from '../mail/text.ts';
import { isEmptyCriteria } from '@voldrane/contract/search-criteria';
import {
  createReadingPaneController,
  type ReadingPaneController,
  type ReadingPaneModel,
} from '../reading/controller.ts';
import type { ReadingPaneHooks } from '../reading/hooks.ts';
import {
  createFolderManager,
  renderFolderTools,
  type FolderEditor,
  type FolderEditorMode,
} from './folder-manage.ts';
import {
  exportFolder,
  formatSize,
  importFiles,
  importLocalFolders,
  readFavorites,
  readQuota,
  renderFolderResult,
  renderQuota,
  toggleFavorite,
  type FavoriteFolder,
  type FolderResult,
  type ImportFile,
  type Quota,
} from './folder-operations.ts';
import { renderFolderTree } from './folder-pane.ts';
import {
  moveFavorite,
  withoutFolder,
  readSmartFavorites,
  readUnifiedFavorites,
  renderFavoritesSection,
  toggleSmart,
  toggleUnifiedRole,
} from './favorites-bar.ts';
import { BUILT_IN_TAGS, normalizeCustomTags } from '@voldrane/contract/tag-keywords';
import {
  normalizeSavedSearches,
  searchFolderRequests,
  type SavedSearch,
} from '../mail/saved-searches.ts';
import { ancestorsOf, type FolderNamespace } from './folder-tree.ts';
import { badgeText, builtInPanels, createPanelRegistry, renderRail } from './panels.ts';

export { badgeText };

export const PANELS = [
  'mail',
  'contacts',
  'agenda',
  'tasks',
  'notes',
  'feeds',
  'addons',
  'settings',
  'validation',
] as const;
/** A panel id of the rail: the built-in ones above, or one a screen registered. */
export type Panel = string;

export const STATUS_LINES = [
  'local-agent-unavailable',
  'unsupported-version',
  'update-exit-refused',
  'account-offline',
  'notifications-paused',
  'key-store',
] as const;
export type StatusLine = (typeof STATUS_LINES)[number];

/** Unread counts are read again this long after the list last changed. */
export const UNREAD_COUNTS_DELAY_MS = 500;

export interface ShownAccount {
  id: string;
  name: string;
}

export interface FolderEntry {
  path: string;
  name: string;
  specialUse: string | null;
  delimiter?: string | null;
  parentPath?: string | null;
  /** False when the server's rights refuse deleting the mailbox. */
  canDelete?: boolean;
  id?: string;
  /** Absent counts as subscribed. */
  subscribed?: boolean;
  namespace?: FolderNamespace;
  /** True when the rights refuse adding messages. */
  readOnly?: boolean;
  /** False when an archive folder refuses moves across its boundary. */
  bankTransfer?: false;
}

export interface OpenedMessage {
  /** The list row the message was opened from. */
  id: string;
  from: string;
  subject: string;
  date: string;
  text: string;
}

/** What the mail screen shows: one account, or several merged under a unified role. */
export interface MailboxTarget {
  shown: ShownAccount;
  accounts: readonly ListAccount[];
  /** The unified role (inbox, sent, …) when `shown.id` is the unified marker. */
  role?: string;
}

export interface AppShellModel {
  panel: Panel;
  demo: boolean;
  /** The mailbox shown, or null for the account-setup view. */
  account: ShownAccount | null;
  /** A mailbox (or the account-setup view) was chosen; before that the mail view stays empty. */
  chosen: boolean;
  folders: FolderEntry[];
  folder: string;
  /** The folder list is being read. */
  loading: boolean;
  error: string | null;
  /** The last failed operation on a row, or a message that could not be opened. */
  actionError: string | null;
  selected: OpenedMessage | null;
  /** Every account of the chosen mailbox waits for its credentials. */
  awaiting: boolean;
  /** Unread messages of the shown accounts' inboxes. */
  mailUnread: number;
  /** Folder path → unread messages, for the shown account. */
  unreadCounts: Record<string, number>;
  /** Unread messages of each pinned search of the shown mailbox, by search id. */
  searchFolderUnread: Record<string, number>;
  /** The words of the search the list shows, or "" for the folder. */
  searchQuery: string;
  /** The open folder editor or delete confirmation. */
  folderEditor: FolderEditor | null;
  /** The reading pane: the open message's reading model and state, or its failed opening. */
  readingPane: ReadingPaneModel;
  /** The folders whose children the tree shows. */
  expanded: string[];
  /** The mailbox quota of the shown account, when the server gives one. */
  quota: Quota | null;
  /** The result (or progress) of the last folder tool. */
  folderResult: FolderResult | null;
  /** The favourite folders of every account. */
  favorites: FavoriteFolder[];
  /** Accounts of the unified view whose folders could not be read. */
  failedAccounts: string[];
  /** Unsubscribed folders are left out of the tree. */
  hideUnsubscribed: boolean;
  /** The accounts of the folder pane's mailbox sections, in listing order. */
  mailboxes: MailboxHead[];
  /** The unified roles and smart favourites shown in the favourites bar. */
  unifiedFavorites: string[];
  smartFavorites: string[];
  /** The tags offered as smart favourites. */
  tags: { keyword: string; name: string; color: string }[];
  favoritesCollapsed: boolean;
  /** A message was dropped on a favourite of another account. */
  favoritesCrossAccount: boolean;
  /** The pinned saved searches listed above the tree. */
  searchFolders: SavedSearch[];
  /** The search folder the list shows, if any. */
  searchFolder: string | null;
}

/** One mailbox section's head. */
export interface MailboxHead {
  id: string;
  name: string;
  color?: string;
  /** The account takes part in the unified view. */
  inUnified: boolean;
  /** A POP3 account (its folders are local): it can take a Local Folders import. */
  pop3?: boolean;
}

/** The unified roles the folder pane offers, in this order. */
export const UNIFIED_ROLES = ['inbox', 'sent', 'drafts', 'archive', 'junk', 'trash', 'flagged'];

export type T = (key: string, params?: Record<string, string | number>) => string;
export type Plural = (
  key: string,
  count: number,
  params?: Record<string, string | number>,
) => string;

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
        `<select name="destFolder" aria-label="${escapeHtml(t('messageList.bulkMove.label'))}">${options}</select>`,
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
      messageListView(view.list, {
        locale: language,
        now: view.now,
        listing: `${model.account?.id ?? ''}\u0000${model.folder}\u0000${model.searchQuery}`,
      });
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

export interface AppShellOptions {
  /** The agent (or the demonstration mailbox answering as one). */
  agent: AgentClient;
  demo: boolean;
  locale: () => string;
  /** The interface's texts in its language (the reading pane's print pages). */
  t?: (key: string, params?: Record<string, string | number>) => string;
  settingsService?: ListSettingsService | null;
  /** The folder last shown for an account, when remembered. */
  lastFolder?: (accountId: string) => string | undefined;
  onFolderShown?: (accountId: string, path: string) => void;
  reportFailure?: (report: { total: number; reasons: string[] }) => void;
  /** What the reading pane may use beyond the agent; without it no hook-backed control is drawn. */
  readingHooks?: ReadingPaneHooks;
  /** The interface journal, for failures the user cannot act on. */
  journal?: (line: string) => void;
  /** Whether a panel id is registered (the built-in ones without it). */
  isPanel?: (id: string) => boolean;
  /** Saves an exported file through the shell. */
  saveFile?: (bytes: Uint8Array, filename: string) => Promise<void>;
  /** Asks the user for message files to import (read one at a time later). */
  pickImportFiles?: (options?: { directory?: boolean }) => Promise<ImportFile[]>;
}

export interface AppShellController {
  getModel(): AppShellModel;
  /** The list of the shown mailbox, or null. */
  getList(): MessageListController | null;
  subscribe(listener: (model: AppShellModel) => void): () => void;
  /** Runs the handler of a clicked data-action of the shell; true when one ran. */
  handleAction(action: string, data: (name: string) => string | null): boolean;
  /** The accounts the folder pane lists as mailbox sections. */
  setMailboxes(mailboxes: MailboxHead[]): void;
  /** Runs the open folder editor with the fields typed in it. */
  submitFolderEditor(fields: { name: string; parent: string }): Promise<void>;
  /** Keeps what is typed in the folder editor, so redraws meanwhile do not undo it. */
  keepFolderEditorFields(fields: { name: string; parent: string }): void;
  /** The reading pane's controller (its actions, its texts). */
  reading: ReadingPaneController;
  /** Runs an action of the message list; true when the list has one by that name. */
  runListAction(action: string, element: ActionElement, event?: ActionEvent): boolean;
  /** Opens a mailbox (null: the account-setup view). */
  openMailbox(target: MailboxTarget | null): Promise<void>;
  showAwaiting(): void;
  showError(text: string): void;
  /** The agent's progress of a folder moved across the archive boundary. */
  folderTransfer(accountId: string, progress: unknown): void;
  /** A mail change in an account's inbox: the list refreshes when it shows that account. */
  mailChanged(accountId: string): void;
  dispose(): void;
}

const errorText = (error: unknown): string =>
  error instanceof Error ? error.message : String(error);

type Json = Record<string, unknown>;
const text = (value: unknown): string => (typeof value === 'string' ? value : '');

function readFolders(answer: unknown): FolderEntry[] {
  const list = Array.isArray(answer)
    ? answer
    : Array.isArray((answer as Json | null)?.folders)
      ? ((answer as Json).folders as unknown[])
      : [];
  return list.flatMap((value): FolderEntry[] => {
    const f = (value ?? {}) as Json;
    if (typeof f.path !== 'string') return [];
    return [
      {
        path: f.path,
        name: text(f.name) || f.path,
        specialUse: typeof f.specialUse === 'string' ? f.specialUse : null,
        ...(typeof f.delimiter === 'string' ? { delimiter: f.delimiter } : {}),
        ...(typeof f.parentPath === 'string' ? { parentPath: f.parentPath } : {}),
        ...((f.rights as Json | null)?.canDeleteMailbox === false ? { canDelete: false } : {}),
        ...(typeof f.id === 'string' ? { id: f.id } : {}),
        ...(f.subscribed === false ? { subscribed: false } : {}),
        ...(f.namespace === 'archive' || f.namespace === 'otherUsers' || f.namespace === 'shared'
          ? { namespace: f.namespace }
          : {}),
        ...((f.rights as Json | null)?.canInsert === false ? { readOnly: true } : {}),
        ...(f.bankTransfer === false ? { bankTransfer: false as const } : {}),
      },
    ];
  });
}

/** What a newly chosen mailbox starts from, whatever was shown before. */
const NO_MAILBOX = {
  folders: [],
  selected: null,
  error: null,
  actionError: null,
  mailUnread: 0,
  unreadCounts: {},
  searchFolderUnread: {},
  searchQuery: '',
  folderEditor: null,
  readingPane: null,
  expanded: [],
  quota: null,
  folderResult: null,
  failedAccounts: [],
  favoritesCrossAccount: false,
  searchFolder: null,
} satisfies Partial<AppShellModel>;

export function createAppShellController(options: AppShellOptions): AppShellController {
  const { agent } = options;
  let model: AppShellModel = {
    panel: 'mail',
    demo: options.demo,
    account: null,
    chosen: false,
    folders: [],
    folder: 'INBOX',
    loading: false,
    error: null,
    actionError: null,
    selected: null,
    awaiting: false,
    mailUnread: 0,
    unreadCounts: {},
    searchFolderUnread: {},
    searchQuery: '',
    folderEditor: null,
    readingPane: null,
    expanded: [],
    quota: null,
    folderResult: null,
    favorites: [],
    failedAccounts: [],
    hideUnsubscribed: false,
    mailboxes: [],
    unifiedFavorites: ['inbox'],
    smartFavorites: [],
    tags: [],
    favoritesCollapsed: false,
    favoritesCrossAccount: false,
    searchFolders: [],
    searchFolder: null,
  };
  const listeners = new Set<(model: AppShellModel) => void>();
  const emit = (): void => {
    for (const listener of [...listeners]) listener(model);
  };
  const update = (patch: Partial<AppShellModel>): void => {
    model = { ...model, ...patch };
    emit();
  };
  let list: MessageListController | null = null;
  let stopList: (() => void) | null = null;
  let members: readonly ListAccount[] = [];
  // A result is dropped when the mailbox it concerns has changed meanwhile.
  let generation = 0;
  let opening = 0;
  let countsTimer: ReturnType<typeof setTimeout> | undefined;

  const closeList = (): void => {
    reading.close();
    stopList?.();
    stopList = null;
    list?.dispose();
    list = null;
    clearTimeout(countsTimer);
  };

  const unified = (): boolean => model.account?.id === UNIFIED_ACCOUNT;

  /** The account and agent identifier of a message id of the list. */
  const locate = (id: string): { accountId: string; messageId: string } =>
    unified() ? parseUnifiedId(id) : { accountId: model.account?.id ?? '', messageId: id };

  const readCounts = async (): Promise<void> => {
    const mine = generation;
    const answers = await Promise.allSettled(
      members.map(async (a): Promise<[string, unknown]> => [
        a.id,
        await agent.folderUnreadCounts({ accountId: a.id }),
      ]),
    );
    if (mine !== generation) return;
    const ok = answers.filter(
      (r): r is PromiseFulfilledResult<[string, unknown]> => r.status === 'fulfilled',
    );
    // When every account failed the counts stay as they were.
    if (ok.length === 0) return;
    let inboxes = 0;
    let shown: Record<string, number> = {};
    for (const { value } of ok) {
      const counts = (value[1] ?? {}) as Record<string, unknown>;
      const clean: Record<string, number> = {};
      for (const [path, n] of Object.entries(counts))
        if (typeof n === 'number' && Number.isInteger(n) && n > 0) clean[path] = n;
      for (const [path, n] of Object.entries(clean))
        if (path.toUpperCase() === 'INBOX') inboxes += n;
      if (!unified()) shown = clean;
    }
    if (
      inboxes !== model.mailUnread ||
      JSON.stringify(shown) !== JSON.stringify(model.unreadCounts)
    )
      update({ mailUnread: inboxes, unreadCounts: shown });
    await readSearchFolderCounts();
  };
  /** The pinned searches' unread counts for the shown mailbox; kept as they were on a failure. */
  const readSearchFolderCounts = async (): Promise<void> => {
    const account = model.account;
    if (!account || unified() || model.searchFolders.length === 0) return;
    const mine = generation;
    try {
      const counts = (await agent.searchFolderUnreadCounts({
        accountId: account.id,
        searches: searchFolderRequests(model.searchFolders),
      })) as Record<string, unknown>;
      if (mine !== generation) return;
      const clean: Record<string, number> = {};
      for (const [id, n] of Object.entries(counts ?? {}))
        if (typeof n === 'number' && Number.isInteger(n) && n > 0) clean[id] = n;
      if (JSON.stringify(clean) !== JSON.stringify(model.searchFolderUnread))
        update({ searchFolderUnread: clean });
    } catch {
      // The counts stay as they were.
    }
  };
  const countsSoon = (): void => {
    clearTimeout(countsTimer);
    countsTimer = setTimeout(() => void readCounts(), UNREAD_COUNTS_DELAY_MS);
  };

  let foldersByAccount: Record<string, FolderEntry[]> = {};
  /** Listed messages with where the agent finds them, for the reading pane. */
  const listedMessages = (summaries: readonly MessageSummary[]) =>
    summaries.flatMap((summary) => {
      try {
        return [{ place: locate(summary.id), summary }];
      } catch {
        return [];
      }
    });
  const reading = createReadingPaneController({
    agent,
    settings: {
      getSettings: async () =>
        ((await options.settingsService?.getSettings()) ?? {}) as Record<string, Json>,
      updateSettings: async (partial) =>
        ((await options.settingsService?.updateSettings(partial)) ?? {}) as Record<string, Json>,
    },
    hooks: options.readingHooks ?? {},
    ...(options.t ? { t: options.t } : {}),
    locale: options.locale,
    ...(options.journal ? { journal: options.journal } : {}),
    conversation: (rowId) => listedMessages(list?.messagesOfRow(rowId) ?? []),
    listed: () => listedMessages(list?.loadedMessages() ?? []),
    onListChanged: () => void list?.reloadSortingSettings(),
    openMessage: (place, folder) => {
      // The unified view keeps its rows: the message opens in the pane alone.
      if (unified()) {
        void openPlace(makeUnifiedId(place.accountId, place.messageId), place);
        return;
      }
      if (place.accountId !== model.account?.id) return;
      reading.close();
      update({ folder, selected: null, searchQuery: '' });
      void list?.revealMessageById(folder, place.messageId);
    },
    // The copy left by an attachment removal opens in the pane; the list finds its row as it reloads.
    openCopy: (place) =>
      void openPlace(
        unified() ? makeUnifiedId(place.accountId, place.messageId) : place.messageId,
        place,
      ),
    onMarkedRead: () => {
      const mine = generation;
      void list?.refreshMessages().then(() => {
        if (mine === generation) countsSoon();
      });
    },
    onUndoable: (batch) => list?.offerUndo(batch),
    searchSender: (address) => search(`from:${address}`),
    onRemoved: () => {
      const mine = generation;
      void list?.refreshMessages().then(() => {
        if (mine === generation) countsSoon();
      });
    },
  });
  // The shell's model mirrors the pane's, and keeps the open message's summary for the list.
  reading.subscribe(() => {
    const pane = reading.getModel();
    const selected =
      pane && 'model' in pane
        ? {
            id: pane.options.rowId,
            from: pane.options.message.from,
            subject: pane.options.message.subject,
            date: pane.options.message.date,
            text: pane.model.text,
          }
        : pane && 'loading' in pane
          ? model.selected
          : null;
    update({ readingPane: pane, selected });
  });

  const openRow = async (row: MessageListItem): Promise<void> => {
    // A conversation opens on its newest message.
    const id = row.messageIds.at(-1) ?? row.id;
    let where: { accountId: string; messageId: string };
    try {
      where = locate(id);
    } catch (error) {
      update({ actionError: errorText(error) });
      return;
    }
    if (model.actionError) update({ actionError: null });
    await openPlace(row.id, where);
  };
  const openPlace = (rowId: string, where: { accountId: string; messageId: string }) =>
    reading.open({
      rowId,
      ...where,
      accountAddress: members.find((a) => a.id === where.accountId)?.email ?? '',
      exchange: members.find((a) => a.id === where.accountId)?.exchange === true,
      mssante: members.find((a) => a.id === where.accountId)?.mssante === true,
      folders: unified() ? (foldersByAccount[where.accountId] ?? []) : model.folders,
    });

  const showFolder = (path: string): void => {
    const current = list;
    if (!current) return;
    // Choosing a folder ends the search shown.
    const searching = model.searchQuery !== '' || model.searchFolder !== null;
    reading.close();
    // Selecting a folder opens the folders above it.
    const expanded = [...new Set([...model.expanded, ...ancestorsOf(model.folders, path)])];
    update({
      folder: path,
      selected: null,
      actionError: null,
      searchQuery: '',
      searchFolder: null,
      expanded,
    });
    void (async () => {
      if (searching) await current.showSearch(null);
      await current.showFolder(path);
    })();
  };

  /** Shows the messages matching the typed words (the search syntax of the mail screen). */
  const search = (query: string): void => {
    const current = list;
    if (!current) return;
    const criteria = query
      ? parseQuery(query, {
          folders: model.folders.map((f) => ({
            id: f.path,
            name: f.name,
            specialUse: f.specialUse,
          })),
          ownAddresses: members.map((a) => a.email),
        }).criteria
      : null;
    const shown = criteria && !isEmptyCriteria(criteria) ? criteria : null;
    reading.close();
    update({
      searchQuery: shown ? query : '',
      searchFolder: null,
      selected: null,
      actionError: null,
    });
    const mine = generation;
    current.showSearch(shown).catch((error: unknown) => {
      if (mine === generation) update({ actionError: errorText(error) });
    });
  };

  /** Reads the shown account's folders again (keeping them on a failure) and shows `select`. */
  const reloadFolders = async (select: string): Promise<void> => {
    const account = model.account;
    if (!account || unified()) return;
    const mine = generation;
    try {
      const folders = readFolders(await agent.listFolders({ accountId: account.id }));
      if (mine !== generation) return;
      update({ folders });
      await list?.replaceFolders({ [account.id]: folders });
    } catch {
      // The previous list stays.
    }
    if (mine !== generation) return;
    const exists = model.folders.some((f) => f.path === select);
    const inbox = model.folders.find((f) => f.specialUse === 'inbox')?.path ?? 'INBOX';
    showFolder(exists ? select : inbox);
  };

  const folderManager = createFolderManager({
    agent,
    accountId: () => (model.account && !unified() ? model.account.id : null),
    folders: () => model.folders,
    selected: () => model.folder,
    editor: () => model.folderEditor,
    setEditor: (folderEditor) => update({ folderEditor }),
    reload: reloadFolders,
  });

  // The folder tools beyond the editor; their results stay until dismissed.
  const shownAccount = (): string | null => (model.account && !unified() ? model.account.id : null);
  const busy = (): boolean =>
    model.folderEditor?.pending === true || model.folderResult?.pending === true;
  type Lines = FolderResult['lines'];
  const runTool = (
    tool: FolderResult['tool'],
    run: (
      accountId: string,
      report: (done: number, total: number) => void,
    ) => Promise<Lines | null>,
  ): void => {
    const accountId = shownAccount();
    if (!accountId || busy()) return;
    const mine = generation;
    update({ folderResult: { tool, pending: true, lines: [{ key: 'folders.manage.pending' }] } });
    const report = (done: number, total: number): void => {
      if (mine === generation && model.folderResult?.pending)
        update({ folderResult: { ...model.folderResult, progress: { done, total } } });
    };
    void run(accountId, report).then(
      (lines) => {
        if (mine === generation)
          update({ folderResult: lines ? { tool, pending: false, lines } : null });
      },
      (error: unknown) => {
        if (mine !== generation) return;
        const key = `folders.${tool === 'runRules' ? 'rules' : tool}.failed`;
        update({
          folderResult: {
            tool,
            pending: false,
            lines: [
              { key, alert: true },
              { key: 'folders.detail', params: { detail: errorText(error) } },
            ],
          },
        });
      },
    );
  };
  /** The list and the unread counts after a tool changed messages. */
  const refreshAfterTool = (): void => {
    const mine = generation;
    void list?.refreshMessages().then(() => {
      if (mine === generation) countsSoon();
    });
  };
  const folderName = (path: string): string =>
    model.folders.find((f) => f.path === path)?.name ?? path;
  const tools: Record<string, (path: string) => void> = {
    'folder.export': (path) =>
      runTool('export', async (accountId, report) => {
        const save = options.saveFile;
        if (!save) return null;
        const outcome = await exportFolder({
          agent,
          accountId,
          folder: path,
          folderName: folderName(path),
          save,
          onProgress: report,
        });
        if (outcome.kind === 'tooLarge')
          return [{ key: 'folders.export.error.tooLarge', alert: true }];
        if (outcome.kind === 'failed')
          return [
            { key: 'folders.export.error.failed', alert: true },
            { key: 'folders.detail', params: { detail: outcome.detail } },
          ];
        return [
          {
            key: 'folders.export.done',
            params: { count: outcome.exported, failed: outcome.failed, file: outcome.filename },
          },
        ];
      }),
    'folder.import': (path) => {
      const pick = options.pickImportFiles;
      if (!pick || !shownAccount() || busy()) return;
      void pick().then((files) => {
        if (files.length === 0) return;
        runTool('import', async (accountId, report) => {
          const outcome = await importFiles(files, {
            agent,
            accountId,
            folder: path,
            onProgress: report,
          });
          refreshAfterTool();
          const lines: Lines = [
            {
              key: 'folders.import.result',
              params: {
                deposited: outcome.deposited,
                failed: outcome.failed,
                skipped: outcome.skipped,
              },
            },
          ];
          if (outcome.tooLarge.length)
            lines.push({
              key: 'folders.import.tooLarge',
              params: { files: outcome.tooLarge.join(', ') },
              alert: true,
            });
          return lines;
        });
      });
    },
    'folder.importLocal': () => {
      const pick = options.pickImportFiles;
      if (!pick || !shownAccount() || busy()) return;
      void pick({ directory: true }).then((files) => {
        if (files.length === 0) return;
        runTool('import', async (accountId, report) => {
          const outcome = await importLocalFolders(files, {
            agent,
            accountId,
            folders: model.folders,
            onProgress: report,
          });
          await reloadFolders(model.folder);
          refreshAfterTool();
          const lines: Lines = [
            {
              key: 'folders.import.result',
              params: {
                deposited: outcome.deposited,
                failed: outcome.failed,
                skipped: outcome.skipped,
              },
            },
          ];
          if (outcome.notCreated.length)
            lines.push({
              key: 'folders.import.notCreated',
              params: { folders: outcome.notCreated.join(', ') },
              alert: true,
            });
          if (outcome.tooLarge.length)
            lines.push({
              key: 'folders.import.tooLarge',
              params: { files: outcome.tooLarge.join(', ') },
              alert: true,
            });
          return lines;
        });
      });
    },
    'folder.compact': () =>
      runTool('compact', async (accountId) => {
        const answer = await agent.compactFolders({ accountId });
        const purged = Number(answer?.purged) || 0;
        const failed = Number(answer?.failed) || 0;
        const lines: Lines =
          purged === 0 && failed === 0
            ? [{ key: 'folders.compact.nothing' }]
            : [
                {
                  key: 'folders.compact.done',
                  params: { count: purged, size: Number(answer?.reclaimedBytes) || 0 },
                },
              ];
        if (failed > 0)
          lines.push({ key: 'folders.compact.partial', params: { count: failed }, alert: true });
        refreshAfterTool();
        return lines;
      }),
    'folder.runRules': (path) =>
      runTool('runRules', async (accountId) => {
        const answer = await agent.runRulesOnFolder({ accountId, folder: path });
        const rules = Number(answer?.rules) || 0;
        const changed = Number(answer?.changed) || 0;
        if (changed > 0) refreshAfterTool();
        return [
          rules === 0
            ? { key: 'folders.rules.none' }
            : changed === 0
              ? { key: 'folders.rules.noMatch' }
              : { key: 'folders.rules.done', params: { count: changed } },
        ];
      }),
    'folder.subscriptions': () => {
      if (!shownAccount() || busy()) return;
      update({ folderResult: { tool: 'subscriptions', pending: false, lines: [] } });
    },
    'folder.subscription': (path) => {
      const accountId = shownAccount();
      const folder = model.folders.find((f) => f.path === path);
      if (!accountId || !folder || busy() || folder.specialUse === 'inbox') return;
      const mine = generation;
      update({ folderResult: { tool: 'subscriptions', pending: true, lines: [] } });
      void agent
        .setFolderSubscription({ accountId, path, subscribed: folder.subscribed === false })
        .then(
          async () => {
            if (mine !== generation) return;
            await reloadFolders(model.folder);
            if (mine === generation)
              update({ folderResult: { tool: 'subscriptions', pending: false, lines: [] } });
          },
          () => {
            if (mine === generation)
              update({
                folderResult: {
                  tool: 'subscriptions',
                  pending: false,
                  lines: [{ key: 'folders.subscriptions.error.failed', alert: true }],
                },
              });
          },
        );
    },
    'folder.toggleFavorite': (path) => {
      const accountId = shownAccount();
      if (!accountId) return;
      const next = toggleFavorite(model.favorites, { accountId, path });
      if ('error' in next) {
        update({
          folderResult: {
            tool: 'favorite',
            pending: false,
            lines: [{ key: next.error, alert: true }],
          },
        });
        return;
      }
      void saveFavorites(next.list);
    },
  };
  const saveFavorites = (favorites: FavoriteFolder[]): Promise<void> =>
    saveFolderSettings({ favorites });
  /** Writes part of the `folders` settings; the bar then shows what the settings kept. */
  const saveFolderSettings = async (partial: Json): Promise<void> => {
    const service = options.settingsService;
    if (!service) return;
    try {
      const stored = (await service.updateSettings({ folders: partial })) as Json;
      applyFolderSettings(stored);
    } catch {
      update({
        folderResult: {
          tool: 'favorite',
          pending: false,
          lines: [{ key: 'folders.favorites.error.failed', alert: true }],
        },
      });
    }
  };
  const applyFolderSettings = (settings: Json): void => {
    const folders = (settings.folders ?? {}) as Json;
    update({
      favorites: readFavorites(folders.favorites),
      unifiedFavorites: readUnifiedFavorites(folders.unifiedFavorites),
      smartFavorites: readSmartFavorites(folders.smartFavorites),
    });
  };
  const readFavoritesSetting = async (): Promise<void> => {
    try {
      const settings = ((await options.settingsService?.getSettings()) ?? {}) as Json;
      applyFolderSettings(settings);
      const tags = [...BUILT_IN_TAGS, ...normalizeCustomTags((settings.tags as Json)?.custom)];
      const searchFolders = normalizeSavedSearches((settings.search as Json)?.saved).filter(
        (s) => s.pinned,
      );
      update({ tags: tags.map((x) => ({ ...x })), searchFolders });
      void readSearchFolderCounts();
    } catch {
      // No favourites shown.
    }
  };
  /** Shows a search folder's messages in the list. */
  const openSearchFolder = (id: string): void => {
    const current = list;
    const found = model.searchFolders.find((s) => s.id === id);
    if (!current || !found) return;
    reading.close();
    update({ searchFolder: id, searchQuery: '', selected: null, actionError: null });
    const mine = generation;
    current.showSearch(found.criteria).catch((error: unknown) => {
      if (mine === generation) update({ actionError: errorText(error) });
    });
  };
  /** The quota, read when the mailbox opens, redrawn only when it changed. */
  const readQuotaOf = async (accountId: string): Promise<void> => {
    const mine = generation;
    try {
      const quota = readQuota(await agent.mailboxQuota({ accountId }));
      if (mine === generation && JSON.stringify(quota) !== JSON.stringify(model.quota))
        update({ quota });
    } catch {
      // No quota shown.
    }
  };

  return {
    getModel: () => model,
    getList: () => list,
    reading,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    handleAction(action, data) {
      switch (action) {
        case 'app.panel': {
          const panel = data('data-panel');
          const known = options.isPanel ?? ((id) => (PANELS as readonly string[]).includes(id));
          if (panel && known(panel)) update({ panel });
          return true;
        }
        case 'accounts.setup.open':
        case 'settings.inventory.open':
          update({ panel: 'settings' });
          return true;
        case 'folder.openFavorite':
        case 'select-folder': {
          const folder = data('data-folder');
          // Choosing a folder closes an idle editor.
          if (model.folderEditor && !model.folderEditor.pending) update({ folderEditor: null });
          if (folder) showFolder(folder);
          return true;
        }
        case 'folder.new':
        case 'folder.rename':
        case 'folder.delete': {
          const modes: Record<string, FolderEditorMode> = {
            'folder.new': 'create',
            'folder.rename': 'rename',
            'folder.delete': 'delete',
          };
          folderManager.open(modes[action]!, data('data-folder'));
          return true;
        }
        case 'folder.editor.dismiss':
          folderManager.dismiss();
          return true;
        case 'folder.transfer.stop':
          void folderManager.stopTransfer();
          return true;
        case 'folder.drop': {
          const path = data('data-folder');
          const parent = data('data-parent');
          if (path) void folderManager.move(path, parent ? parent : null);
          return true;
        }
        case 'folder.toggle': {
          const path = data('data-folder');
          if (path === null) return true;
          const open = model.expanded.includes(path);
          update({
            expanded: open ? model.expanded.filter((p) => p !== path) : [...model.expanded, path],
          });
          return true;
        }
        case 'folder.result.dismiss':
          if (!model.folderResult?.pending) update({ folderResult: null });
          return true;
        case 'folder.export':
        case 'folder.import':
        case 'folder.compact':
        case 'folder.runRules':
        case 'folder.subscriptions':
        case 'folder.subscription':
        case 'folder.toggleFavorite':
          tools[action]!(data('data-folder') ?? model.folder);
          return true;
        case 'folder.delete.confirm': {
          // The favourites of the deleted folder and its subfolders go with it.
          const path = model.folderEditor?.path ?? null;
          const accountId = shownAccount();
          const delimiter = model.folders.find((f) => f.path === path)?.delimiter ?? '';
          void folderManager.confirmDelete().then(() => {
            if (path === null || !accountId || model.folders.some((f) => f.path === path)) return;
            const kept = withoutFolder(model.favorites, accountId, path, delimiter);
            if (kept.length !== model.favorites.length) void saveFavorites(kept);
          });
          return true;
        }
        case 'folder.importLocal':
          tools[action]!(model.folder);
          return true;
        case 'folder.openSearch': {
          const id = data('data-search-id');
          if (id) openSearchFolder(id);
          return true;
        }
        case 'folder.hideUnsubscribed':
          update({ hideUnsubscribed: !model.hideUnsubscribed });
          return true;
        case 'folder.favorites.collapse':
          update({ favoritesCollapsed: !model.favoritesCollapsed });
          return true;
        case 'folder.favorites.role': {
          const role = data('data-unified-role');
          if (role)
            void saveFolderSettings({
              unifiedFavorites: toggleUnifiedRole(model.unifiedFavorites, role),
            });
          return true;
        }
        case 'folder.favorites.smart': {
          const entry = data('data-smart');
          const next = entry ? toggleSmart(model.smartFavorites, entry) : null;
          if (next) void saveFolderSettings({ smartFavorites: next });
          return true;
        }
        case 'folder.favorites.move': {
          const from = Number(data('data-from'));
          const to = Number(data('data-to'));
          if (Number.isInteger(from) && Number.isInteger(to) && from !== to)
            void saveFavorites(moveFavorite(model.favorites, from, to));
          return true;
        }
        case 'folder.favorites.crossAccount':
          update({ favoritesCrossAccount: true });
          return true;
        default:
          return false;
      }
    },
    setMailboxes(mailboxes) {
      if (JSON.stringify(mailboxes) !== JSON.stringify(model.mailboxes)) update({ mailboxes });
    },
    submitFolderEditor: (fields) => folderManager.submit(fields),
    keepFolderEditorFields(fields) {
      const editor = model.folderEditor;
      // No redraw: the fields already show what they hold.
      if (editor && !editor.pending) model = { ...model, folderEditor: { ...editor, ...fields } };
    },
    runListAction(action, element, event) {
      const current = list;
      if (current && (action === 'mail.search' || action === 'mail.search.clear')) {
        const typed = action === 'mail.search' ? element.getFormFieldValue?.('query') : '';
        search(typeof typed === 'string' ? typed.trim() : '');
        return true;
      }
      if (!current) return false;
      if (!current.actions[action]) {
        // Not the list's: the list still closes a menu left open (its own run does that).
        if (current.getModel().contextMenu) void current.runAction(action, element, event);
        return false;
      }
      if (model.actionError) update({ actionError: null });
      const mine = generation;
      current.runAction(action, element, event).catch((error: unknown) => {
        if (mine === generation) update({ actionError: errorText(error) });
      });
      return true;
    },
    async openMailbox(target) {
      const mine = ++generation;
      closeList();
      members = target?.accounts ?? [];
      update({
        ...NO_MAILBOX,
        account: target?.shown ?? null,
        chosen: true,
        awaiting: false,
        loading: target !== null,
      });
      if (!target) return;
      const isUnified = target.shown.id === UNIFIED_ACCOUNT;
      const byAccount: Record<string, FolderEntry[]> = {};
      const answers = await Promise.allSettled(
        target.accounts.map(async (a) => {
          byAccount[a.id] = readFolders(await agent.listFolders({ accountId: a.id }));
        }),
      );
      if (mine !== generation) return;
      markStep(null, FOLDERS_READ_MARK);
      foldersByAccount = byAccount;
      const failure = answers.find((r): r is PromiseRejectedResult => r.status === 'rejected');
      if (failure && (!isUnified || answers.every((r) => r.status === 'rejected'))) {
        update({ loading: false, error: errorText(failure.reason) });
        return;
      }
      // The unified view shows the accounts that answered and names the others.
      const failedAccounts = target.accounts
        .filter((_, i) => answers[i]?.status === 'rejected')
        .map((a) => a.displayName || a.email || a.id);
      if (failedAccounts.length) update({ failedAccounts });
      void readFavoritesSetting();
      if (!isUnified) void readQuotaOf(target.shown.id);
      let folders: FolderEntry[];
      let initial: string;
      if (isUnified) {
        const role = target.role ?? 'inbox';
        folders = [{ path: role, name: role, specialUse: role }];
        initial = role;
        const criteria =
          role === 'flagged'
            ? { flagged: true }
            : role.startsWith('tag:')
              ? { tag: role.slice(4) }
              : null;
        // The flagged and tag views are searches over the inboxes' accounts.
        if (criteria) {
          const searchList = new MessageListController({
            agent,
            accounts: target.accounts,
            accountId: UNIFIED_ACCOUNT,
            folders: byAccount,
            initialFolderPath: 'inbox',
            locale: options.locale(),
            settingsService: options.settingsService ?? null,
            onOpen: (row) => void openRow(row),
            ...(options.reportFailure ? { reportFailure: options.reportFailure } : {}),
          });
          list = searchList;
          stopList = searchList.subscribe(emit);
          update({ folders, folder: role, loading: false, expanded: [] });
          await searchList.showSearch(criteria);
          return;
        }
      } else {
        folders = byAccount[target.shown.id] ?? [];
        const remembered = options.lastFolder?.(target.shown.id);
        initial =
          remembered && folders.some((f) => f.path === remembered)
            ? remembered
            : (folders.find((f) => f.specialUse === 'inbox')?.path ?? folders[0]?.path ?? 'INBOX');
      }
      const created = new MessageListController({
        agent,
        accounts: target.accounts,
        accountId: isUnified ? UNIFIED_ACCOUNT : target.shown.id,
        folders: byAccount,
        initialFolderPath: initial,
        locale: options.locale(),
        settingsService: options.settingsService ?? null,
        onOpen: (row) => void openRow(row),
        onFolderShown: (path) => {
          if (mine !== generation) return;
          if (!isUnified) options.onFolderShown?.(target.shown.id, path);
          countsSoon();
        },
        ...(options.reportFailure ? { reportFailure: options.reportFailure } : {}),
      });
      list = created;
      stopList = created.subscribe(emit);
      update({
        folders,
        folder: initial,
        loading: false,
        expanded: ancestorsOf(folders, initial),
      });
      await created.showFolder(initial);
    },
    showAwaiting() {
      generation += 1;
      closeList();
      members = [];
      update({ ...NO_MAILBOX, account: null, chosen: true, awaiting: true, loading: false });
    },
    showError(message) {
      update({ error: message, loading: false });
    },
    folderTransfer(accountId, progress) {
      const p = (progress ?? {}) as Json;
      const count = (v: unknown) =>
        typeof v === 'number' && Number.isFinite(v) && v >= 0 ? v : undefined;
      const done = count(p.done);
      const total = count(p.total);
      if (typeof p.fromPath !== 'string' || done === undefined || total === undefined) return;
      const bytesDone = count(p.bytesDone);
      const bytesTotal = count(p.bytesTotal);
      folderManager.transferProgress(accountId, p.fromPath, {
        done,
        total,
        ...(bytesDone !== undefined ? { bytesDone } : {}),
        ...(bytesTotal !== undefined ? { bytesTotal } : {}),
      });
    },
    mailChanged(accountId) {
      if (list && members.some((a) => a.id === accountId)) {
        list.mailChanged();
        countsSoon();
      }
    },
    dispose() {
      generation += 1;
      closeList();
    },
  };
}
