// What the message list is given and what it shows: its options, the
// accounts it lists, the model views draw and the shape of its actions.
// Kept apart from the controller so that the operations on messages read
// them without importing the controller back.

import type { AgentClient } from '../host/agent-client.ts';
import type { SenderCategory } from '../mail/sorting-lists.ts';
import type { CustomTag } from '@voldrane/contract/tag-keywords';
import type { ComposeAction, TaskSeed } from './quick-step-run.ts';
import type { FolderInfo, SpecialRole } from './destinations.ts';
import type { QuickFilter, WeekStart } from './filters.ts';
import type { Timers } from './loading.ts';
import type { ListSettingsService } from './list-settings.ts';
import type { MessageListItem } from './rows.ts';
import type { ListSort } from './sorting.ts';
import type { MessageSummary } from './summary.ts';
import type { UndoKind } from './undo.ts';

/** The undo banner after a change to messages. */
export interface UndoAction {
  kind: UndoKind;
  count: number;
  pending: boolean;
  error: boolean;
  stateError?: boolean;
  moveError?: boolean;
}

export interface ListAccount {
  id: string;
  email: string;
  aliases?: readonly string[];
  displayName?: string;
  /** The name its messages carry in From: the identity's, else the account's. */
  fromName?: string;
  color?: string;
  /** Special-folder overrides of the account record. */
  specialFolders?: Partial<Record<SpecialRole, string>>;
  /** An Exchange, EWS or Graph account (flag dates, completion, focused inbox). */
  exchange?: boolean;
  /** A health-messaging (MSSanté) mailbox. */
  mssante?: boolean;
}

export interface ListControllerOptions {
  agent: AgentClient;
  accounts: readonly ListAccount[];
  /** One account's id, or the unified marker. */
  accountId: string;
  folders: Readonly<Record<string, readonly FolderInfo[]>>;
  initialFolderPath: string;
  locale?: string;
  /** The catalogue, for the failures the list shows; absent, a text shows as its key. */
  t?: (key: string) => string;
  settingsService?: ListSettingsService | null;
  /** Address-book addresses; absent or failing: the contact filters fall back to "all". */
  contactAddresses?: () => Promise<readonly string[]>;
  /** Opens the editor for a quick step's compose action (reading pane and editor hooks). */
  compose?: (action: ComposeAction, messages: readonly MessageSummary[]) => void;
  /** Hands a task seed to the tasks panel. */
  createTask?: (seed: TaskSeed) => void;
  reportFailure?: (report: { total: number; reasons: string[] }) => void;
  onListRecomputed?: (ms: number, count: number) => void;
  onFolderShown?: (path: string) => void;
  /** The folder shown is gone from the server (`text` says so in the page's language). */
  onFolderGone?: (path: string, text: string) => void;
  onOpen?: (row: MessageListItem) => void;
  lastOpened?: { save(id: string): void };
  timers?: Timers;
  now?: () => Date;
  sleep?: (ms: number) => Promise<void>;
  /** The agent takes `setMessagesFlags` (else flags change one by one). */
  groupedFlags?: boolean;
}

export interface MessageListModel {
  messageList: {
    items: MessageListItem[];
    sort: ListSort;
    options: {
      moreCount: number;
      /** How many rows "show more" adds: the same for a folder until its end is in view. */
      moreStep: number;
      loading: boolean;
      error: string | null;
      settingsError: string | null;
      groupThreads: boolean;
      groupCategories: boolean;
      groupByDate: boolean;
      categoryTabs: {
        active: SenderCategory | null;
        unread: Partial<Record<SenderCategory, number>>;
      } | null;
      focusTabs: {
        active: 'all' | 'primary' | 'others';
        unread: { primary: number; others: number };
      } | null;
      selectedId: string | null;
      /** `toTrash`: the batch delete's own question, before moving to the trash. */
      deleteConfirmation: { messages: number; conversations: number; toTrash: boolean } | null;
      hasActiveSearch: boolean;
      filter: QuickFilter;
      filters: QuickFilter[];
      tagFilter: string | null;
      customTags: CustomTag[];
      showAccount: boolean;
      dueSort: boolean;
      weekStart: WeekStart;
      screener: { pending: number } | null;
      checkMail: 'idle' | 'running' | 'failed' | 'offline' | 'done';
      markAllRead: 'idle' | 'running' | 'failed' | 'done';
      cleanUpFolder: 'idle' | 'running' | 'nothing' | 'error' | 'done' | null;
      emptyFolder: boolean;
      workOffline: boolean;
      notice: string | null;
      quickSteps: { id: string; name: string }[];
      standaloneQuickSteps: { id: string; name: string }[];
      selection: {
        checkedIds: string[];
        canArchive: boolean;
        pending: boolean;
        pendingOperation: string | null;
        error: boolean;
      };
    };
  };
  undoAction: UndoAction | null;
  contextMenu: { id: string; x: number; y: number } | null;
}

export interface ActionElement {
  getAttribute(name: string): string | null;
  getFormFieldValue?(name: string): string | boolean | null;
}
export interface ActionEvent {
  shiftKey?: boolean;
  ctrlKey?: boolean;
  metaKey?: boolean;
  clientX?: number;
  clientY?: number;
}
export type Action = (element: ActionElement, event?: ActionEvent) => Promise<void>;
