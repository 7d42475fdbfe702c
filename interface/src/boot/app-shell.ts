// The application shell mounted after the sign-in gate: the navigation rail,
// the mail view with its status lines and a first mailbox screen, the panel
// view for the other screens. Views are functions of a plain model; the
// controller finds its handlers by data-action.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { APP_NAV_ICONS } from '@voldrane/ui-socle/icons';
import type { FolderEntry, MailSource, MessageEntry, OpenedMessage } from './mail-source.ts';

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
] as const;
export type StatusLine = (typeof STATUS_LINES)[number];

export interface ShownAccount {
  id: string;
  name: string;
}

export interface AppShellModel {
  panel: Panel;
  demo: boolean;
  /** The mailbox shown, or null for the account-setup view. */
  account: ShownAccount | null;
  folders: FolderEntry[];
  folder: string;
  messages: MessageEntry[];
  loading: boolean;
  error: string | null;
  selected: OpenedMessage | null;
  /** Every account of the chosen mailbox waits for its credentials. */
  awaiting: boolean;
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
  notes: 'tasks',
  feeds: 'feeds',
  addons: 'addons',
  settings: 'settings',
};

const iconFor = (panel: Panel): string =>
  (APP_NAV_ICONS as Readonly<Record<string, string>>)[NAV_ICON[panel]] ?? '';

export function renderNav(model: AppShellModel, t: T, plural: Plural): string {
  const unread = model.messages.filter((m) => !m.seen).length;
  const buttons = PANELS.map((panel) => {
    const label = t(`app.nav.${panel}`);
    const current = model.panel === panel ? ' aria-current="page"' : '';
    const bottom = panel === 'settings' ? ' data-nav-bottom=""' : '';
    const badge =
      panel === 'mail' && unread > 0
        ? `<span data-role="nav-badge" aria-label="${escapeHtml(plural('app.badge.mailUnread', unread))}">${unread > 99 ? '99+' : unread}</span>`
        : '';
    return (
      `<button type="button" data-action="app.panel" data-panel="${panel}"${current}${bottom}` +
      ` aria-label="${escapeHtml(label)}" data-tooltip="${escapeHtml(label)}">${iconFor(panel)}${badge}</button>`
    );
  });
  return buttons.join('');
}

const FOLDER_ORDER = ['inbox', 'drafts', 'sent', 'archive', 'junk', 'trash'];

function folderLabel(folder: FolderEntry, t: T): string {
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

export function renderInbox(model: AppShellModel, t: T, locale: string): string {
  if (model.awaiting) {
    return (
      '<section class="app-setup" data-component="awaiting-credentials">' +
      `<p>${escapeHtml(t('settings.inventory.awaitingInbox'))}</p>` +
      `<button type="button" class="vd-primary" data-action="settings.inventory.open">${escapeHtml(t('settings.inventory.awaitingOpen'))}</button>` +
      '</section>'
    );
  }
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
      return (
        `<li><button type="button" data-action="select-folder" data-folder="${escapeHtml(folder.path)}"${current}>` +
        `${escapeHtml(folderLabel(folder, t))}</button></li>`
      );
    })
    .join('');
  let rows: string;
  if (model.error)
    rows = `<p role="alert" data-role="account-connect-error">${escapeHtml(model.error)}</p>`;
  else if (model.loading && model.messages.length === 0)
    rows = `<p class="app-muted">${escapeHtml(t('inbox.loading'))}</p>`;
  else if (model.messages.length === 0)
    rows = `<p class="app-muted">${escapeHtml(t('inbox.empty'))}</p>`;
  else
    rows =
      '<ul class="app-message-list" role="list">' +
      model.messages
        .map((m) => {
          const selected =
            model.selected?.id === m.id ? ' data-selected="true" aria-current="true"' : '';
          return (
            `<li data-component="message-row" data-message-id="${escapeHtml(m.id)}"${selected} data-seen="${m.seen}">` +
            `<button type="button" data-action="message.row" data-message-id="${escapeHtml(m.id)}">` +
            `<span class="app-row-from">${escapeHtml(m.from)}</span>` +
            `<time class="app-row-date" datetime="${escapeHtml(m.date)}">${escapeHtml(formatDate(m.date, locale))}</time>` +
            `<span class="app-row-subject">${escapeHtml(m.subject || t('inbox.noSubject'))}</span>` +
            `<span class="app-row-snippet">${escapeHtml(m.snippet)}</span>` +
            '</button></li>'
          );
        })
        .join('') +
      '</ul>';
  const selected = model.selected;
  const reading = selected
    ? `<article data-component="reading-pane" data-message-id="${escapeHtml(selected.id)}">` +
      `<h1>${escapeHtml(selected.subject || t('inbox.noSubject'))}</h1>` +
      `<p class="app-muted">${escapeHtml(t('inbox.from'))} : ${escapeHtml(selected.from)} · ${escapeHtml(formatDate(selected.date, locale))}</p>` +
      `<div data-role="message-body" class="app-message-text">${escapeHtml(selected.text)}</div></article>`
    : `<p class="app-muted app-reading-empty">${escapeHtml(t('inbox.select'))}</p>`;
  return (
    demo +
    '<div data-panel="mail" data-layout="split" class="app-mail-split">' +
    `<nav data-role="panel-sidebar" aria-label="${escapeHtml(t('inbox.folders'))}">` +
    `<h2 class="app-account-name">${escapeHtml(model.account.name)}</h2>` +
    `<ul data-role="inbox-screen-folders" class="app-folders">${folders}</ul></nav>` +
    `<section data-list-pane="" aria-label="${escapeHtml(t('inbox.messages'))}"><div data-role="messages-pane-scroll">${rows}</div></section>` +
    `<section data-role="panel-main">${reading}</section>` +
    '</div>'
  );
}

export function renderPanel(panel: Panel, t: T): string {
  return (
    `<section class="app-panel-placeholder" data-panel="${panel}">` +
    `<h1>${escapeHtml(t(`app.nav.${panel}`))}</h1><p>${escapeHtml(t('app.panel.comingSoon'))}</p></section>`
  );
}

export interface AppShellController {
  getModel(): AppShellModel;
  subscribe(listener: (model: AppShellModel) => void): () => void;
  /** Runs the handler of a clicked data-action; true when one ran. */
  handleAction(action: string, data: (name: string) => string | null): boolean;
  /** Opens a mailbox (null: the account-setup view), optionally over another source. */
  openAccount(account: ShownAccount | null, over?: MailSource): Promise<void>;
  showAwaiting(): void;
  showError(text: string): void;
  /** Lists the shown folder again in place (new mail), keeping the selection. */
  refresh(): Promise<void>;
}

export function createAppShellController(initial: MailSource, demo: boolean): AppShellController {
  let source = initial;
  let model: AppShellModel = {
    panel: 'mail',
    demo,
    account: null,
    folders: [],
    folder: 'INBOX',
    messages: [],
    loading: false,
    error: null,
    selected: null,
    awaiting: false,
  };
  const listeners = new Set<(model: AppShellModel) => void>();
  const update = (patch: Partial<AppShellModel>): void => {
    model = { ...model, ...patch };
    for (const listener of [...listeners]) listener(model);
  };
  // A result is dropped when the mailbox or folder it concerns has changed meanwhile.
  let generation = 0;

  const openFolder = async (path: string): Promise<void> => {
    const account = model.account;
    if (!account) return;
    const mine = ++generation;
    update({ folder: path, loading: true, messages: [], selected: null, error: null });
    try {
      const messages = await source.listMessages(account.id, path);
      if (mine === generation) update({ messages, loading: false });
    } catch (error) {
      if (mine === generation)
        update({ loading: false, error: (error as Error).message ?? String(error) });
    }
  };

  const openMessage = async (id: string): Promise<void> => {
    const account = model.account;
    if (!account) return;
    const mine = generation;
    try {
      const message = await source.getMessage(account.id, id);
      if (mine !== generation) return;
      update({
        selected: message,
        messages: model.messages.map((m) => (m.id === id ? { ...m, seen: true } : m)),
      });
    } catch {
      // The row stays; the next click tries again.
    }
  };

  return {
    getModel: () => model,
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
          if (folder) void openFolder(folder);
          return true;
        }
        case 'message.row': {
          const id = data('data-message-id');
          if (id) void openMessage(id);
          return true;
        }
        default:
          return false;
      }
    },
    async openAccount(account, over) {
      generation += 1;
      if (over) source = over;
      update({ account, folders: [], messages: [], selected: null, error: null, awaiting: false });
      if (!account) return;
      update({ loading: true });
      try {
        const folders = await source.listFolders(account.id);
        const inbox =
          folders.find((f) => f.specialUse === 'inbox')?.path ?? folders[0]?.path ?? 'INBOX';
        update({ folders });
        await openFolder(inbox);
      } catch (error) {
        update({ loading: false, error: (error as Error).message ?? String(error) });
      }
    },
    async refresh() {
      const account = model.account;
      if (!account || model.loading) return;
      const mine = generation;
      try {
        const messages = await source.listMessages(account.id, model.folder);
        if (mine === generation) update({ messages });
      } catch {
        // The list stays as it was; the next change tries again.
      }
    },
    showAwaiting() {
      generation += 1;
      update({
        account: null,
        folders: [],
        messages: [],
        selected: null,
        error: null,
        awaiting: true,
      });
    },
    showError(text) {
      update({ error: text, loading: false });
    },
  };
}
