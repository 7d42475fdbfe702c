// What the shell is given and what it shows: its panels and status lines,
// the model its views draw, its options and the controller's surface, and
// the folder list as the agent answers it.

import type { AgentClient } from '../host/agent-client.ts';
import {
  MessageListController,
  type ActionElement,
  type ActionEvent,
  type ListAccount,
  type ListSettingsService,
} from '../message-list/controller.ts';
import type { ReadingPaneController, ReadingPaneModel } from '../reading/controller.ts';
import type { ReadingPaneHooks } from '../reading/hooks.ts';
import type { FolderEditor } from './folder-manage.ts';
import type { FavoriteFolder, FolderResult, ImportFile, Quota } from './folder-operations.ts';
import type { SavedSearch } from '../mail/saved-searches.ts';
import type { FolderNamespace } from './folder-tree.ts';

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
  'account-refused',
  'notifications-paused',
  'key-store',
  'stores-set-aside',
  'cache-set-aside',
  'mailto-waiting',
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
  /** Every open account, whose inboxes the mail badge counts (the shown ones when absent). */
  counted?: readonly ListAccount[];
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
  /** An account is connected again: the shown mailbox reads its quota again when it is that account's. */
  accountConnected(accountId: string): void;
  dispose(): void;
}

type Json = Record<string, unknown>;
const text = (value: unknown): string => (typeof value === 'string' ? value : '');

export function readFolders(answer: unknown): FolderEntry[] {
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
export const NO_MAILBOX = {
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
