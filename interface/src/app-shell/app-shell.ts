// The application shell mounted after the sign-in gate: the navigation rail,
// the mail screen (folders, the message list with its toolbar, the reading
// pane) and the panel view for the other screens. Views are functions of a
// plain model; clicks reach their handler by data-action, the list's own
// actions go to its controller.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { APP_NAV_ICONS, TASKS_ICONS } from '@voldrane/ui-socle/icons';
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
import { parseUnifiedId, UNIFIED_ACCOUNT } from '../message-list/summary.ts';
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

export const PANELS = [
  'mail',
  'contacts',
  'agenda',
  'tasks',
  'notes',
  'feeds',
  'addons',
  'settings',
] as const;
export type Panel = (typeof PANELS)[number];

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
  /** The words of the search the list shows, or "" for the folder. */
  searchQuery: string;
  /** The open folder editor or delete confirmation. */
  folderEditor: FolderEditor | null;
  /** The reading pane: the open message's reading model and state, or its failed opening. */
  readingPane: ReadingPaneModel;
}

export type T = (key: string, params?: Record<string, string | number>) => string;
export type Plural = (
  key: string,
  count: number,
  params?: Record<string, string | number>,
) => string;

const NAV_ICON: Record<Panel, string> = {
  mail: 'mail',
  contacts: 'contacts',
  agenda: 'agenda',
  tasks: 'tasks',
  notes: 'note',
  feeds: 'feeds',
  addons: 'addons',
  settings: 'settings',
};

const iconFor = (panel: Panel): string =>
  // Notes have no rail icon of their own: the notepad keeps them apart from tasks.
  panel === 'notes'
    ? (TASKS_ICONS.note ?? '')
    : ((APP_NAV_ICONS as Readonly<Record<string, string>>)[NAV_ICON[panel]] ?? '');

/** A rail badge: the count in the language's digits, 999 and a plus sign above that. */
export function badgeText(count: number, locale: string): string {
  const format = new Intl.NumberFormat(locale);
  return count > 999 ? `${format.format(999)}+` : format.format(count);
}

export function renderNav(model: AppShellModel, t: T, plural: Plural, locale = 'fr'): string {
  const unread = model.mailUnread;
  const buttons = PANELS.map((panel) => {
    const label = t(`app.nav.${panel}`);
    const current = model.panel === panel ? ' aria-current="page"' : '';
    const bottom = panel === 'settings' ? ' data-nav-bottom=""' : '';
    const badge =
      panel === 'mail' && unread > 0
        ? `<span data-role="nav-badge" aria-label="${escapeHtml(plural('app.badge.mailUnread', unread))}">${escapeHtml(badgeText(unread, locale))}</span>`
        : '';
    return (
      `<button type="button" data-action="app.panel" data-panel="${panel}"${current}${bottom}` +
      ` aria-label="${escapeHtml(label)}" data-tooltip="${escapeHtml(label)}">${iconFor(panel)}${badge}</button>`
    );
  });
  return buttons.join('');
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
      model.searchQuery ? button('mail.search.clear', 'messageList.search.clear') : '',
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
  const folders = model.folders
    .map((folder) => {
      const current =
        folder.path === model.folder ? ' aria-current="true" data-selected="true"' : '';
      const unread = model.unreadCounts[folder.path] ?? 0;
      return (
        `<li><button type="button" data-action="select-folder" data-folder="${escapeHtml(folder.path)}"` +
        (folder.specialUse ? ` data-special-use="${escapeHtml(folder.specialUse)}"` : '') +
        `${current}>` +
        `<span data-role="folder-name">${escapeHtml(folderLabel(folder, t))}</span>` +
        (unread > 0 ? `<span data-role="folder-unread">${unread}</span>` : '') +
        '</button></li>'
      );
    })
    .join('');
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
    `<nav data-role="panel-sidebar" aria-label="${escapeHtml(t('inbox.folders'))}">` +
    `<h2 class="app-account-name">${escapeHtml(model.account.name)}</h2>` +
    `<ul data-role="inbox-screen-folders" class="app-folders">${folders}</ul>` +
    (model.account.id === UNIFIED_ACCOUNT
      ? ''
      : renderFolderTools(
          {
            folders: model.folders,
            selected: model.folder,
            editor: model.folderEditor,
            label: (f) => folderLabel(f, t),
          },
          t,
        )) +
    '</nav>' +
    `<section data-list-pane="" tabindex="-1" aria-label="${escapeHtml(t('inbox.messages'))}">${list}</section>` +
    `<section data-role="panel-main" tabindex="-1">${reading}</section>` +
    '</div>'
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
  settingsService?: ListSettingsService | null;
  /** The folder last shown for an account, when remembered. */
  lastFolder?: (accountId: string) => string | undefined;
  onFolderShown?: (accountId: string, path: string) => void;
  reportFailure?: (report: { total: number; reasons: string[] }) => void;
  /** What the reading pane may use beyond the agent; without it no hook-backed control is drawn. */
  readingHooks?: ReadingPaneHooks;
  /** The interface journal, for failures the user cannot act on. */
  journal?: (line: string) => void;
}

export interface AppShellController {
  getModel(): AppShellModel;
  /** The list of the shown mailbox, or null. */
  getList(): MessageListController | null;
  subscribe(listener: (model: AppShellModel) => void): () => void;
  /** Runs the handler of a clicked data-action of the shell; true when one ran. */
  handleAction(action: string, data: (name: string) => string | null): boolean;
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
  searchQuery: '',
  folderEditor: null,
  readingPane: null,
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
    searchQuery: '',
    folderEditor: null,
    readingPane: null,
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
  };
  const countsSoon = (): void => {
    clearTimeout(countsTimer);
    countsTimer = setTimeout(() => void readCounts(), UNREAD_COUNTS_DELAY_MS);
  };

  let foldersByAccount: Record<string, FolderEntry[]> = {};
  const reading = createReadingPaneController({
    agent,
    settings: {
      getSettings: async () =>
        ((await options.settingsService?.getSettings()) ?? {}) as Record<string, Json>,
      updateSettings: async (partial) =>
        ((await options.settingsService?.updateSettings(partial)) ?? {}) as Record<string, Json>,
    },
    hooks: options.readingHooks ?? {},
    ...(options.journal ? { journal: options.journal } : {}),
    onMarkedRead: () => {
      const mine = generation;
      void list?.refreshMessages().then(() => {
        if (mine === generation) countsSoon();
      });
    },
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
    await reading.open({
      rowId: row.id,
      ...where,
      accountAddress: members.find((a) => a.id === where.accountId)?.email ?? '',
      folders: unified() ? (foldersByAccount[where.accountId] ?? []) : model.folders,
    });
  };

  const showFolder = (path: string): void => {
    const current = list;
    if (!current) return;
    // Choosing a folder ends the search shown.
    const searching = model.searchQuery !== '';
    reading.close();
    update({ folder: path, selected: null, actionError: null, searchQuery: '' });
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
    update({ searchQuery: shown ? query : '', selected: null, actionError: null });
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
          if (panel && (PANELS as readonly string[]).includes(panel))
            update({ panel: panel as Panel });
          return true;
        }
        case 'accounts.setup.open':
        case 'settings.inventory.open':
          update({ panel: 'settings' });
          return true;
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
        case 'folder.delete.confirm':
          void folderManager.confirmDelete();
          return true;
        default:
          return false;
      }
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
      foldersByAccount = byAccount;
      const failure = answers.find((r): r is PromiseRejectedResult => r.status === 'rejected');
      if (failure && (!isUnified || answers.every((r) => r.status === 'rejected'))) {
        update({ loading: false, error: errorText(failure.reason) });
        return;
      }
      let folders: FolderEntry[];
      let initial: string;
      if (isUnified) {
        const role = target.role ?? 'inbox';
        folders = [{ path: role, name: role, specialUse: role }];
        initial = role;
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
      update({ folders, folder: initial, loading: false });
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
