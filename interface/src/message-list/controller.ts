// The list side of the mail screen: loads the shown folder from the agent,
// keeps its rows fresh, orders and filters them, tracks the selection, and
// runs single and batch operations with an undo. Views read `getModel()`;
// clicks reach `actions` by their `data-action` value.

import type { AgentClient } from '../host/agent-client.ts';
import { readJunkModel, junkVerdict, trainJunk, type JunkModel } from '../mail/junk-filter.ts';
import {
  normalizeScreenerDecisions,
  normalizeVip,
  setVip,
  SENDER_CATEGORIES,
  type ScreenerDecision,
  type SenderCategory,
} from '../mail/sorting-lists.ts';
import { isValidMessageId, MAX_MUTED_IDS, MAX_PINNED_IDS } from '../mail/search-criteria.ts';
import { BUILT_IN_TAGS, normalizeCustomTags, type CustomTag } from '../mail/tags.ts';
import { normalizeQuickSteps, type QuickStep } from '../mail/quick-steps.ts';
import { cleanupPlan, normalizeCleanupKeeps } from './clean-up.ts';
import {
  composeAction,
  runQuickStep,
  standaloneSteps,
  stepRunsOnRows,
  type ComposeAction,
  type QuickStepDeps,
  type TaskSeed,
} from './quick-step-run.ts';
import type { ArchiveLayout } from '../mail/message-files.ts';
import {
  Chain,
  failureReport,
  flagBatch,
  moveBatch,
  type BatchOutcome,
  type BatchTarget,
  type FlagChange,
} from './batch.ts';
import {
  ArchiveFolders,
  junkDestination,
  specialFolder,
  trashDestination,
  type FolderInfo,
  type SpecialRole,
} from './destinations.ts';
import {
  categoryGroups,
  effectiveFilter,
  filterRowsSliced,
  FIRST_ROWS,
  listTalliesSliced,
  MORE_ROWS,
  shownRows,
  type ListTallies,
  type FilterContext,
  type QuickFilter,
  type WeekStart,
} from './filters.ts';
import {
  firstPage,
  joinNewestPageSliced,
  listUnified,
  LoadReplacedError,
  mergeWholeListingSliced,
  searchAccounts,
  singleRun,
  throttle,
  wholeFolder,
  type Timers,
} from './loading.ts';
import { Prefetcher } from './prefetch.ts';
import { buildRowsSliced, RowCache, type MessageListItem, type RowContext } from './rows.ts';
import { filterSliced, runAtOnce, runInSlices, SLICE_ITEMS, type Sliced } from './slices.ts';
import {
  advanceTarget,
  extendRange,
  NO_SELECTION,
  pruneSelection,
  toggleAll,
  toggleCheck,
  type Selection,
} from './selection.ts';
import {
  normalizeSort,
  sortRowsSliced,
  SORT_FIELDS,
  type ListSort,
  type SortField,
} from './sorting.ts';
import { parseUnifiedId, UNIFIED_ACCOUNT, type MessageSummary } from './summary.ts';
import {
  changedAnything,
  emptyUndo,
  runUndo,
  undoCount,
  UNDO_SHOWN_MS,
  type UndoBatch,
  type UndoKind,
} from './undo.ts';

type Json = Record<string, unknown>;

export interface ListAccount {
  id: string;
  email: string;
  aliases?: readonly string[];
  displayName?: string;
  color?: string;
  /** Special-folder overrides of the account record. */
  specialFolders?: Partial<Record<SpecialRole, string>>;
}

export interface ListSettingsService {
  getSettings(): Promise<Json>;
  updateSettings(partial: Json): Promise<unknown>;
}

export interface ListControllerOptions {
  agent: AgentClient;
  accounts: readonly ListAccount[];
  /** One account's id, or the unified marker. */
  accountId: string;
  folders: Readonly<Record<string, readonly FolderInfo[]>>;
  initialFolderPath: string;
  locale?: string;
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
  onOpen?: (row: MessageListItem) => void;
  lastOpened?: { save(id: string): void };
  timers?: Timers;
  now?: () => Date;
  sleep?: (ms: number) => Promise<void>;
  /** The agent takes `setMessagesFlags` (else flags change one by one). */
  groupedFlags?: boolean;
}

export interface UndoAction {
  kind: UndoKind;
  count: number;
  pending: boolean;
  error: boolean;
  stateError?: boolean;
  moveError?: boolean;
}

export interface MessageListModel {
  messageList: {
    items: MessageListItem[];
    sort: ListSort;
    options: {
      moreCount: number;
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

/** Listings longer than this have their rows made a slice at a time after a load. */
export const SLICED_FROM = 2_000;

export const NO_SETTINGS_STORE = 'Aucun magasin de réglages : tri non enregistrable.';
export const PINNED_FULL = `Liste des messages épinglés pleine (${MAX_PINNED_IDS}).`;
export const NO_MESSAGE_ID = 'Message sans Message-ID : rien à épingler.';

const BULK_OPERATIONS = [
  'read',
  'unread',
  'flag',
  'unflag',
  'archive',
  'junk',
  'notJunk',
  'delete',
] as const;
type Operation = (typeof BULK_OPERATIONS)[number] | 'move';

interface Sorting {
  groupThreads: boolean;
  splitInbox: boolean;
  groupByDate: boolean;
  listSort: ListSort;
  screener: boolean;
}

const realTimers: Timers = {
  setTimeout: (fn, ms) => setTimeout(fn, ms),
  clearTimeout: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
};

const section = (record: Json, name: string): Json => {
  const s = record[name];
  return s && typeof s === 'object' && !Array.isArray(s) ? (s as Json) : {};
};

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

export class MessageListController {
  readonly #o: ListControllerOptions;
  readonly #listeners = new Set<() => void>();
  readonly #seq = { current: 0 };
  readonly #cache = new RowCache();
  readonly #settingsChain = new Chain();
  readonly #batchChain = new Chain();
  readonly #archive: ArchiveFolders;
  readonly #prefetch: Prefetcher;
  readonly #timers: Timers;
  readonly #refresh: () => Promise<void>;
  readonly #changes: { call: () => void; dispose: () => void };

  #folder: string;
  #search: unknown = null;
  #messages: MessageSummary[] = [];
  #byId = new Map<string, MessageSummary>();
  #hidden = new Set<string>();
  #filtered: MessageListItem[] = [];
  #shown: MessageListItem[] = [];
  /** Every row of the loaded messages, sorted, before any narrowing. */
  #rows: MessageListItem[] = [];
  #tallies: ListTallies | null = null;
  /** Counts recomputations, so that one made in slices knows it was overtaken. */
  #recomputeSeq = 0;
  #moreCount = 0;
  #limit = FIRST_ROWS;
  #selection: Selection = NO_SELECTION;
  #selectedId: string | null = null;
  #filter: QuickFilter = 'all';
  #tagFilter: string | null = null;
  #category: SenderCategory | null = null;
  #focus: 'all' | 'primary' | 'others' = 'all';
  #loading = false;
  #error: string | null = null;
  #settingsError: string | null = null;
  #pending: string | null = null;
  #selectionError = false;
  #deleteConfirmation: {
    targets: BatchTarget[];
    conversations: number;
    /** The checked rows a confirmed batch delete sends to the trash. */
    trashRows?: string[];
  } | null = null;
  #undo: { batch: UndoBatch; action: UndoAction } | null = null;
  #undoTimer: unknown = null;
  #background: Promise<void> | null = null;
  /** The whole shown folder has been listed (not only its newest page). */
  #complete = false;
  #contextMenu: MessageListModel['contextMenu'] = null;
  #checkMail: MessageListModel['messageList']['options']['checkMail'] = 'idle';
  #markAllRead: MessageListModel['messageList']['options']['markAllRead'] = 'idle';

  #sorting: Sorting = {
    groupThreads: false,
    splitInbox: false,
    groupByDate: false,
    listSort: normalizeSort(null),
    screener: false,
  };
  #settingsText = '';
  #settings: Json = {};
  #ctx: RowContext;
  #contacts: ReadonlySet<string> | null = null;
  #junkModel: JunkModel | null = null;
  #pinned: string[] = [];
  #muted: string[] = [];
  #vip: string[] = [];
  #customTags: CustomTag[] = [];
  #quickSteps: QuickStep[] = [];
  #cleanUp: 'idle' | 'running' | 'nothing' | 'error' | 'done' = 'idle';
  #notice: string | null = null;
  #decisions: Record<string, ScreenerDecision> = {};

  constructor(options: ListControllerOptions) {
    this.#o = options;
    this.#folder = options.initialFolderPath;
    this.#timers = options.timers ?? realTimers;
    this.#archive = new ArchiveFolders(options.agent);
    this.#prefetch = new Prefetcher(options.agent);
    this.#ctx = this.#makeContext();
    this.#refresh = singleRun(() => this.#load({ keepOpen: true }));
    this.#changes = throttle(() => this.refreshMessages(), this.#timers);
  }

  get #unified(): boolean {
    return this.#o.accountId === UNIFIED_ACCOUNT;
  }

  get folderPath(): string {
    return this.#folder;
  }

  subscribe(listener: () => void): () => void {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  }

  #emit(): void {
    for (const listener of [...this.#listeners]) listener();
  }

  dispose(): void {
    this.#changes.dispose();
    if (this.#undoTimer !== null) this.#timers.clearTimeout(this.#undoTimer);
    this.#seq.current += 1;
  }

  // ------------------------------------------------------------ settings

  async #readSettings(): Promise<void> {
    await this.#settingsChain.idle();
    const service = this.#o.settingsService;
    const record = service ? await service.getSettings().catch(() => ({}) as Json) : {};
    const text = JSON.stringify(record);
    if (text === this.#settingsText) return;
    this.#settingsText = text;
    this.#settings = record;
    const sorting = section(record, 'sorting');
    this.#sorting = {
      groupThreads: sorting.groupThreads === true,
      splitInbox: sorting.splitInbox === true,
      groupByDate: sorting.groupByDate === true,
      listSort: normalizeSort(sorting.listSort),
      screener: sorting.screener === true,
    };
    this.#decisions = normalizeScreenerDecisions(sorting.screenerDecisions);
    this.#vip = normalizeVip(sorting.vipSenders);
    this.#pinned = idList(sorting.pinnedMessages, MAX_PINNED_IDS, false);
    this.#muted = idList(section(record, 'conversations').muted, MAX_MUTED_IDS, true);
    this.#customTags = normalizeCustomTags(section(record, 'tags').custom);
    this.#quickSteps = normalizeQuickSteps(sorting.quickSteps);
    const junk = section(record, 'junk');
    this.#junkModel = junk.adaptive === false ? null : readJunkModel(junk.model);
    this.#ctx = this.#makeContext();
  }

  #writeSettings(partial: Json): Promise<void> {
    return this.#settingsChain.run(async () => {
      const service = this.#o.settingsService;
      if (!service) throw new Error(NO_SETTINGS_STORE);
      await service.updateSettings(partial);
    });
  }

  #storeSorting(): void {
    const sorting = { ...section(this.#settings, 'sorting') };
    Object.assign(sorting, {
      groupThreads: this.#sorting.groupThreads,
      splitInbox: this.#sorting.splitInbox,
      groupByDate: this.#sorting.groupByDate,
      listSort: this.#sorting.listSort,
    });
    this.#settings = { ...this.#settings, sorting };
    this.#writeSettings({ sorting }).catch((e) => {
      this.#settingsError = errorText(e);
      this.#emit();
    });
  }

  #makeContext(): RowContext {
    const own = new Set<string>();
    for (const a of this.#shownAccounts()) {
      own.add(a.email.trim().toLowerCase());
      for (const alias of a.aliases ?? []) own.add(alias.trim().toLowerCase());
    }
    const sent = new Map<string, Set<string>>();
    for (const a of this.#shownAccounts()) {
      const folders = this.#o.folders[a.id] ?? [];
      const paths = new Set<string>();
      for (const role of ['sent', 'drafts'] as const) {
        const f = specialFolder(folders, role, a.specialFolders);
        if (f) paths.add(f.path);
      }
      sent.set(a.id, paths);
    }
    const model = this.#junkModel;
    const junkApplies = this.#junkApplies();
    return {
      groupThreads: this.#sorting.groupThreads,
      customTags: this.#customTags,
      mutedIds: new Set(this.#muted),
      vip: this.#vip,
      pinnedIds: new Set(this.#pinned),
      ownAddresses: own,
      contactAddresses: this.#contacts,
      isOutgoing: (m) => !!m.folder && !!sent.get(this.#accountOf(m))?.has(m.folder),
      ...(model && junkApplies
        ? {
            junkSuspected: (m: MessageSummary) =>
              junkVerdict(model, {
                from: m.from ?? '',
                subject: m.subject ?? '',
                headerSignals: m.headerSignals ?? [],
                body: m.snippet ?? null,
              })?.junk ?? false,
          }
        : {}),
      screenerDecisions: this.#screenerApplies() ? this.#decisions : null,
      senderCategories:
        (section(this.#settings, 'sorting').senderCategories as Record<string, SenderCategory>) ??
        {},
    };
  }

  #shownAccounts(): readonly ListAccount[] {
    return this.#unified
      ? this.#o.accounts
      : this.#o.accounts.filter((a) => a.id === this.#o.accountId);
  }

  #accountOf(m: MessageSummary): string {
    return this.#unified ? (m.accountId ?? '') : this.#o.accountId;
  }

  #inboxShown(): boolean {
    if (this.#search !== null) return false;
    if (this.#unified) return this.#folder === 'inbox';
    const account = this.#shownAccounts()[0];
    const inbox = specialFolder(
      this.#o.folders[this.#o.accountId] ?? [],
      'inbox',
      account?.specialFolders,
    );
    return this.#folder === (inbox?.path ?? 'INBOX');
  }

  #screenerApplies(): boolean {
    return this.#sorting.screener && this.#inboxShown();
  }

  #junkApplies(): boolean {
    if (!this.#junkModel || this.#unified) return !!this.#junkModel && this.#unified;
    const account = this.#shownAccounts()[0];
    const junk = specialFolder(
      this.#o.folders[this.#o.accountId] ?? [],
      'junk',
      account?.specialFolders,
    );
    return junk?.path !== this.#folder;
  }

  // -------------------------------------------------------------- loading

  /** Reads settings and the address book, then lists the shown folder. */
  async load(): Promise<void> {
    await this.#load({ keepOpen: false });
  }

  refreshMessages(): Promise<void> {
    return this.#refresh();
  }

  /** A mail change event of a shown account: refreshes, at most once per pause. */
  mailChanged(): void {
    this.#changes.call();
  }

  async showFolder(path: string): Promise<void> {
    if (path !== this.#folder) {
      this.#folder = path;
      this.#limit = FIRST_ROWS;
      this.#selection = NO_SELECTION;
      this.#selectionError = false;
      this.#error = null;
      this.#filter = 'all';
      this.#tagFilter = null;
      this.#category = null;
      this.#focus = 'all';
      this.#messages = [];
      this.#complete = false;
      this.#ctx = this.#makeContext();
    }
    if (!this.#unified) {
      // The agent synchronises the folder now; its answer refreshes the list
      // when the folder is still the one shown.
      this.#o.agent
        .syncOpenedFolder({ accountId: this.#o.accountId, folder: path })
        .then(() => (this.#folder === path ? this.refreshMessages() : undefined))
        .catch(() => undefined);
    }
    await this.#load({ keepOpen: false });
  }

  async showSearch(criteria: unknown | null): Promise<void> {
    this.#search = criteria;
    this.#complete = false;
    this.#limit = FIRST_ROWS;
    this.#selection = NO_SELECTION;
    await this.#load({ keepOpen: false });
  }

  async #load(options: { keepOpen: boolean; touched?: ReadonlySet<string> }): Promise<void> {
    const ticket = ++this.#seq.current;
    const folder = this.#folder;
    const current = () => this.#seq.current === ticket && this.#folder === folder;
    if (!options.keepOpen) this.#selectedId = null;
    this.#loading = true;
    this.#emit();
    await this.#readSettings();
    if (this.#o.contactAddresses && this.#contacts === null) {
      try {
        this.#contacts = new Set(
          (await this.#o.contactAddresses()).map((a) => a.trim().toLowerCase()),
        );
        this.#ctx = this.#makeContext();
      } catch {
        this.#contacts = null;
      }
    }
    let background: MessageSummary[] | null = null;
    let complete = false;
    try {
      let messages: MessageSummary[];
      if (this.#search !== null) {
        messages = await searchAccounts(
          this.#o.agent,
          this.#shownAccounts(),
          this.#search,
          this.#unified,
        );
      } else if (this.#unified) {
        const accounts = this.#shownAccounts().map((a) => ({
          ...a,
          folder: this.#unifiedFolder(a),
        }));
        messages = (
          await listUnified(this.#o.agent, accounts.filter((a) => a.folder !== null) as never)
        ).messages;
      } else {
        const page = await firstPage(this.#o.agent, this.#o.accountId, folder);
        messages = page.messages;
        if (page.full) {
          // Once the whole folder is known, a newer page joins the older
          // messages; the folder is read again only when one of them changed.
          const joined = this.#complete
            ? await runInSlices(
                joinNewestPageSliced(page.messages, this.#messages, options.touched ?? new Set()),
                current,
              )
            : null;
          if (joined) messages = joined;
          else background = page.messages;
        }
        complete = background === null;
      }
      if (!current()) return;
      this.#setMessages(messages);
      this.#complete = complete;
      this.#error = null;
    } catch (error) {
      if (!current()) return;
      if (this.#search !== null) this.#setMessages([]);
      this.#error = errorText(error);
    } finally {
      if (current()) this.#loading = false;
    }
    if (!current()) return;
    if (this.#selectedId && !this.#byId.has(this.#selectedId)) this.#selectedId = null;
    await this.#recomputeInSlices();
    if (!current()) return;
    this.#o.onFolderShown?.(folder);
    void this.#prefetchRows();
    if (background) this.#background = this.#backgroundLoad(ticket, folder, background);
  }

  #unifiedFolder(account: ListAccount): string | null {
    const folders = this.#o.folders[account.id] ?? [];
    const role = this.#folder as SpecialRole;
    return (
      specialFolder(folders, role, account.specialFolders)?.path ??
      (role === 'inbox' ? 'INBOX' : null)
    );
  }

  async #backgroundLoad(ticket: number, folder: string, first: MessageSummary[]): Promise<void> {
    try {
      const whole = await wholeFolder(
        this.#o.agent,
        this.#o.accountId,
        folder,
        () => this.#seq.current === ticket && this.#folder === folder,
      );
      const current = () => this.#seq.current === ticket && this.#folder === folder;
      if (!current()) return;
      // A large folder merges a slice at a time: the page keeps drawing and
      // scrolling meanwhile.
      const merged = await runInSlices(
        mergeWholeListingSliced(first, this.#messages, whole),
        current,
      );
      const byId = merged && (await runInSlices(indexById(merged), current));
      if (!merged || !byId || !current()) return;
      this.#messages = merged;
      this.#byId = byId;
      this.#complete = true;
      await this.#recomputeInSlices();
      if (!current()) return;
      void this.#prefetchRows();
    } catch (error) {
      // A replaced or failed background load leaves the first page in place.
      void (error instanceof LoadReplacedError);
    }
  }

  /** Resolves once the background load of the shown folder (if any) is over. */
  async whenIdle(): Promise<void> {
    let job: Promise<void> | null;
    do {
      job = this.#background;
      await job;
    } while (job !== this.#background);
  }

  #setMessages(messages: MessageSummary[]): void {
    this.#messages = messages;
    this.#byId = new Map(messages.map((m) => [m.id, m]));
  }

  async #prefetchRows(): Promise<void> {
    const fetched = await this.#prefetch
      .run(this.#shown, () => this.#o.accountId, this.#unified)
      .catch(() => false);
    if (fetched) void this.refreshMessages();
  }

  // ---------------------------------------------------------- recompute

  #filterContext(): FilterContext {
    const calendar = section(this.#settings, 'calendar');
    const weekStart = ([0, 1, 6] as const).find((d) => d === calendar.weekStart) ?? 1;
    return {
      now: this.#o.now?.() ?? new Date(),
      weekStart,
      selectedId: this.#selectedId,
      screenerApplies: this.#screenerApplies(),
      junkApplies: this.#junkApplies(),
      contactsAvailable: this.#contacts !== null,
    };
  }

  #focusApplies(): boolean {
    return !this.#sorting.splitInbox && this.#inboxShown();
  }

  /** Rows rebuilt at once (after an action: the user waits for its outcome). */
  #recompute(): void {
    this.#recomputeSeq += 1;
    runAtOnce(this.#recomputeWork());
  }

  /**
   * Rows rebuilt a slice at a time (after a load, so that a large folder
   * never holds the page). Dropped when rows are rebuilt at once meanwhile;
   * made again when the open row or the shown count changed under it.
   */
  async #recomputeInSlices(): Promise<void> {
    // A first page takes a few milliseconds: its rows are drawn sooner at once.
    if (this.#messages.length <= SLICED_FROM) return this.#recompute();
    const seq = ++this.#recomputeSeq;
    const current = () => this.#recomputeSeq === seq;
    while ((await runInSlices(this.#recomputeWork(), current)) === false && current());
  }

  /** Builds, sorts and narrows the rows; false when what it read changed before it ended. */
  *#recomputeWork(): Sliced<boolean> {
    const started = performance.now();
    const selectedId = this.#selectedId;
    const limit = this.#limit;
    const hidden = this.#hidden;
    const visible = hidden.size
      ? yield* filterSliced(this.#messages, (m) => !hidden.has(m.id))
      : this.#messages;
    const built = yield* buildRowsSliced(visible, this.#ctx, this.#cache);
    const rows = yield* sortRowsSliced(built, this.#sorting.listSort, this.#o.locale ?? 'fr');
    const fctx = this.#filterContext();
    const filter = effectiveFilter(this.#filter, rows, fctx);
    let filtered = yield* filterRowsSliced(
      rows,
      {
        filter,
        tagFilter: this.#tagFilter,
        category: this.#sorting.splitInbox ? this.#category : null,
        focus: this.#focusApplies() ? this.#focus : null,
      },
      fctx,
    );
    if (this.#sorting.splitInbox && !this.#category)
      filtered = categoryGroups(filtered).flatMap((g) => g.rows);
    const tallies = yield* listTalliesSliced(rows, fctx);
    if (this.#selectedId !== selectedId || this.#limit !== limit) return false;
    this.#rows = rows;
    this.#tallies = tallies;
    this.#filter = filter;
    this.#filtered = filtered;
    if (this.#selection.checked.length || this.#selection.anchor)
      this.#selection = pruneSelection(
        this.#selection,
        filtered.map((r) => r.id),
      );
    const shown = shownRows(filtered, this.#limit, this.#selectedId);
    this.#shown = shown.rows;
    this.#moreCount = shown.moreCount;
    this.#day = this.#today();
    this.#o.onListRecomputed?.(performance.now() - started, visible.length);
    this.#emit();
    return true;
  }

  // ---------------------------------------------------------------- model

  getModel(): MessageListModel {
    const fctx = this.#filterContext();
    const split = this.#sorting.splitInbox;
    // Counted with the rows, not at each drawing: a drawing must stay cheap.
    const tallies = this.#tallies ?? runAtOnce(listTalliesSliced(this.#rows, fctx));
    const focusApplies = this.#focusApplies();
    return {
      messageList: {
        items: this.#shown,
        sort: this.#sorting.listSort,
        options: {
          moreCount: this.#moreCount,
          loading: this.#loading,
          error: this.#error,
          settingsError: this.#settingsError,
          groupThreads: this.#sorting.groupThreads,
          groupCategories: split,
          groupByDate: this.#sorting.groupByDate,
          categoryTabs: split ? { active: this.#category, unread: tallies.categoryUnread } : null,
          focusTabs: focusApplies
            ? {
                active: this.#focus,
                unread: tallies.focusUnread,
              }
            : null,
          selectedId: this.#selectedId,
          deleteConfirmation: this.#deleteConfirmation
            ? {
                messages: this.#deleteConfirmation.targets.length,
                conversations: this.#deleteConfirmation.conversations,
                toTrash: this.#deleteConfirmation.trashRows !== undefined,
              }
            : null,
          hasActiveSearch: this.#search !== null,
          filter: this.#filter,
          filters: tallies.offered,
          tagFilter: this.#tagFilter,
          customTags: this.#customTags,
          showAccount: this.#unified,
          dueSort: this.#sorting.listSort.field === 'flagDue',
          weekStart: fctx.weekStart,
          screener: fctx.screenerApplies ? { pending: tallies.screenerPending } : null,
          checkMail: this.#checkMail,
          markAllRead: this.#markAllRead,
          cleanUpFolder: this.#cleanUpOffered() ? this.#cleanUp : null,
          emptyFolder: this.#emptyFolderOffered(),
          workOffline: section(this.#settings, 'network').workOffline === true,
          notice: this.#notice,
          quickSteps: this.#accountSteps().map((q) => ({ id: q.id, name: q.name })),
          standaloneQuickSteps:
            this.#selection.checked.length === 0 && this.#selectedId === null && this.#o.compose
              ? standaloneSteps(this.#quickSteps, this.#o.accountId).map((q) => ({
                  id: q.id,
                  name: q.name,
                }))
              : [],
          selection: {
            checkedIds: this.#selection.checked,
            canArchive: !this.#unified || this.#o.accounts.length > 0,
            pending: this.#pending !== null,
            pendingOperation: this.#pending,
            error: this.#selectionError,
          },
        },
      },
      undoAction: this.#undo ? { ...this.#undo.action } : null,
      contextMenu: this.#contextMenu,
    };
  }

  // --------------------------------------------------------- operations

  #rowsOf(ids: readonly string[]): MessageListItem[] {
    const set = new Set(ids);
    return this.#filtered.filter((r) => set.has(r.id));
  }

  #target(m: MessageSummary): BatchTarget {
    const t: BatchTarget = this.#unified
      ? { accountId: parseUnifiedId(m.id).accountId, id: parseUnifiedId(m.id).messageId }
      : { accountId: this.#o.accountId, id: m.id };
    if (m.folder !== undefined) t.folder = m.folder;
    if (m.messageId) t.messageId = m.messageId;
    return t;
  }

  #summariesOf(rows: readonly MessageListItem[]): MessageSummary[] {
    return rows.flatMap((r) =>
      r.messageIds.map((id) => this.#byId.get(id)).filter((m): m is MessageSummary => !!m),
    );
  }

  #account(id: string): ListAccount | undefined {
    return this.#o.accounts.find((a) => a.id === id);
  }

  #foldersOf(accountId: string): readonly FolderInfo[] {
    return this.#o.folders[accountId] ?? [];
  }

  async #destination(
    operation: Operation,
    t: BatchTarget,
    m: MessageSummary,
    dest?: string,
  ): Promise<string | null> {
    const folders = this.#foldersOf(t.accountId);
    const overrides = this.#account(t.accountId)?.specialFolders ?? {};
    const folder = t.folder ?? this.#folder;
    switch (operation) {
      case 'archive':
        return this.#archive.target(
          t.accountId,
          folders,
          { folder, ...(m.date ? { date: m.date } : {}) },
          (section(this.#settings, 'folders').archive as Partial<ArchiveLayout> | null) ?? null,
          overrides,
        );
      case 'junk':
      case 'notJunk':
        return junkDestination(folders, folder, operation, overrides);
      case 'delete':
        return trashDestination(folders, folder, true, overrides);
      case 'move':
        return dest && dest !== folder ? dest : null;
      default:
        return null;
    }
  }

  /**
   * Runs one operation on the messages of some rows. A batch hides them at
   * once and reports refusals; a single row lets its error reach the caller.
   */
  async #apply(
    operation: Operation,
    rowIds: readonly string[],
    how: { batch: boolean; destFolder?: string; advance?: string | null },
  ): Promise<void> {
    const rows = this.#rowsOf(rowIds);
    const summaries = this.#summariesOf(rows);
    if (summaries.length === 0) return;
    const touched = new Set(summaries.map((m) => m.id));
    const order = this.#filtered.map((r) => r.id);
    let next: string | null | undefined;
    const moving =
      operation !== 'read' &&
      operation !== 'unread' &&
      operation !== 'flag' &&
      operation !== 'unflag';
    if (!how.batch && moving && rowIds[0] === this.#selectedId) {
      const setting = section(this.#settings, 'keyboard').autoAdvance;
      next = advanceTarget(order, rowIds[0]!, setting, how.advance);
    }
    if (how.batch) {
      for (const id of touched) this.#hidden.add(id);
      this.#selection = NO_SELECTION;
      this.#selectionError = false;
      this.#recompute();
    }
    this.#pending = operation;
    this.#emit();
    let failure: unknown = null;
    try {
      await this.#batchChain.run(async () => {
        const targets = summaries.map((m) => ({ m, t: this.#target(m) }));
        let outcome: BatchOutcome;
        if (!moving) {
          const flags: FlagChange =
            operation === 'read' || operation === 'unread'
              ? { seen: operation === 'read' }
              : { flagged: operation === 'flag' };
          outcome = await flagBatch(
            this.#o.agent,
            targets.map((x) => x.t),
            flags,
            {
              grouped: this.#o.groupedFlags !== false,
            },
          );
        } else {
          const dest = new Map<BatchTarget, string | null>();
          for (const { m, t } of targets)
            dest.set(t, await this.#destination(operation, t, m, how.destFolder));
          if (operation === 'delete' && [...dest.values()].some((d) => d === null)) {
            this.#deleteConfirmation = {
              targets: targets.filter(({ t }) => dest.get(t) === null).map((x) => x.t),
              conversations: rows.length,
            };
          }
          outcome = await moveBatch(
            this.#o.agent,
            targets.map((x) => x.t),
            (t) => dest.get(t) ?? null,
          );
          const kind: UndoKind =
            operation === 'delete'
              ? 'trash'
              : operation === 'archive'
                ? 'archive'
                : operation === 'move'
                  ? 'move'
                  : operation;
          const batch = emptyUndo(kind);
          for (const t of outcome.done)
            if (t.messageId && t.folder)
              batch.moves.push({
                accountId: t.accountId,
                messageId: t.messageId,
                from: t.folder,
                to: dest.get(t)!,
              });
          this.#offerUndo(batch);
          if ((operation === 'junk' || operation === 'notJunk') && this.#junkModel) {
            this.#trainJunk(
              targets.filter(({ t }) => outcome.done.includes(t)).map((x) => x.m),
              operation,
            );
          }
          if (operation === 'move' && how.destFolder && outcome.done.length)
            this.#recordRecentMove(outcome.done[0]!.accountId, how.destFolder);
        }
        if (outcome.failed > 0) {
          if (how.batch) {
            this.#selectionError = true;
            this.#o.reportFailure?.(failureReport(outcome));
          } else throw new Error(outcome.reasons[0] ?? 'refus sans raison donnée');
        }
      });
    } catch (error) {
      failure = error;
    } finally {
      this.#pending = null;
      for (const id of touched) this.#hidden.delete(id);
    }
    if (next !== undefined) {
      this.#selectedId = next;
      const row = next ? this.#filtered.find((r) => r.id === next) : undefined;
      if (row) this.#o.onOpen?.(row);
    }
    await this.#load({ keepOpen: true, touched });
    if (failure !== null && !how.batch) throw failure;
  }

  #trainJunk(messages: MessageSummary[], operation: 'junk' | 'notJunk'): void {
    let model = this.#junkModel!;
    for (const m of messages)
      model = trainJunk(
        model,
        {
          from: m.from ?? '',
          subject: m.subject ?? '',
          headerSignals: m.headerSignals ?? [],
          body: m.snippet ?? null,
        },
        operation === 'junk' ? 'junk' : 'ham',
      );
    this.#junkModel = model;
    this.#writeSettings({ junk: { ...section(this.#settings, 'junk'), model } }).catch(
      () => undefined,
    );
  }

  #recordRecentMove(accountId: string, path: string): void {
    const folders = section(this.#settings, 'folders');
    const recent = Array.isArray(folders.recentMoves)
      ? (folders.recentMoves as { accountId: string; path: string }[])
      : [];
    const next = [
      { accountId, path },
      ...recent.filter((r) => r.accountId !== accountId || r.path !== path),
    ].slice(0, 20);
    this.#settings = { ...this.#settings, folders: { ...folders, recentMoves: next } };
    this.#writeSettings({ folders: { ...folders, recentMoves: next } }).catch(() => undefined);
  }

  #offerUndo(batch: UndoBatch): void {
    if (!changedAnything(batch)) return;
    if (this.#undoTimer !== null) this.#timers.clearTimeout(this.#undoTimer);
    this.#undo = {
      batch,
      action: { kind: batch.kind, count: undoCount(batch), pending: false, error: false },
    };
    this.#undoTimer = this.#timers.setTimeout(() => this.#closeUndo(), UNDO_SHOWN_MS);
  }

  #closeUndo(): void {
    this.#undoTimer = null;
    this.#undo = null;
    this.#emit();
  }

  async undo(): Promise<void> {
    const undo = this.#undo;
    if (!undo || undo.action.pending) return;
    if (this.#undoTimer !== null) this.#timers.clearTimeout(this.#undoTimer);
    this.#undoTimer = null;
    undo.action.pending = true;
    this.#emit();
    const result = await runUndo(undo.batch, {
      agent: this.#o.agent,
      sleep: this.#o.sleep ?? ((ms) => new Promise((r) => this.#timers.setTimeout(r, ms))),
      restorePins: async (pins) => {
        let list = [...this.#pinned];
        for (const [id, was] of Object.entries(pins)) {
          list = list.filter((p) => p !== id);
          if (was) list.push(id);
        }
        const sorting = { ...section(this.#settings, 'sorting'), pinnedMessages: list };
        await this.#writeSettings({ sorting });
      },
    });
    undo.action.pending = false;
    if (result.moveError || result.stateError) {
      undo.action.error = true;
      if (result.moveError) undo.action.moveError = true;
      if (result.stateError) undo.action.stateError = true;
      this.#undoTimer = this.#timers.setTimeout(() => this.#closeUndo(), UNDO_SHOWN_MS);
    } else this.#undo = null;
    await this.#load({ keepOpen: true });
  }

  async #confirmDelete(): Promise<void> {
    const pending = this.#deleteConfirmation;
    this.#deleteConfirmation = null;
    if (!pending) return;
    if (pending.trashRows) {
      await this.#apply('delete', pending.trashRows, { batch: true });
      return;
    }
    const failures: string[] = [];
    for (const t of pending.targets) {
      try {
        await this.#o.agent.deleteMessage({ accountId: t.accountId, messageId: t.id });
      } catch (error) {
        failures.push(errorText(error));
      }
    }
    if (failures.length) {
      this.#selectionError = true;
      this.#o.reportFailure?.(failureReport({ total: pending.targets.length, reasons: failures }));
    }
    await this.#load({ keepOpen: true, touched: new Set(pending.targets.map((t) => t.id)) });
  }

  async #markAllReadNow(): Promise<void> {
    this.#markAllRead = 'running';
    this.#emit();
    try {
      const plain =
        !this.#unified &&
        this.#search === null &&
        this.#filter === 'all' &&
        !this.#tagFilter &&
        !this.#category;
      if (plain)
        await this.#o.agent.markFolderRead({
          accountId: this.#o.accountId,
          folder: this.#folder,
        });
      else {
        const unread = this.#summariesOf(this.#filtered)
          .filter((m) => !m.seen)
          .map((m) => this.#target(m));
        const outcome = await flagBatch(
          this.#o.agent,
          unread,
          { seen: true },
          { grouped: this.#o.groupedFlags !== false },
        );
        if (outcome.failed) throw new Error(outcome.reasons[0]);
      }
      this.#markAllRead = 'done';
    } catch {
      this.#markAllRead = 'failed';
    }
    await this.#load({ keepOpen: true });
  }

  async #checkMailNow(): Promise<void> {
    this.#checkMail = 'running';
    this.#emit();
    const answers = await Promise.allSettled(
      this.#shownAccounts().map((a) => this.#o.agent.checkMail({ accountId: a.id })),
    );
    if (answers.some((a) => a.status === 'rejected')) this.#checkMail = 'failed';
    else if (
      answers.some(
        (a) => (a as PromiseFulfilledResult<{ online?: boolean } | null>).value?.online === false,
      )
    )
      this.#checkMail = 'offline';
    else this.#checkMail = 'done';
    await this.refreshMessages();
  }

  /** Pins or unpins the messages of a row (pinned list of at most 200 Message-IDs). */
  async setPinned(rowId: string, on: boolean): Promise<void> {
    const ids = this.#summariesOf(this.#rowsOf([rowId])).map((m) => m.messageId);
    if (ids.some((id) => !id)) throw new Error(NO_MESSAGE_ID);
    let list = this.#pinned.filter((p) => !ids.includes(p));
    if (on) {
      if (list.length + ids.length > MAX_PINNED_IDS) throw new Error(PINNED_FULL);
      list = [...list, ...(ids as string[])];
    }
    const sorting = { ...section(this.#settings, 'sorting'), pinnedMessages: list };
    await this.#writeSettings({ sorting });
    await this.#load({ keepOpen: true });
  }

  async setSenderVip(address: string, on: boolean): Promise<void> {
    const vipSenders = setVip(this.#vip, address, on);
    await this.#writeSettings({ sorting: { ...section(this.#settings, 'sorting'), vipSenders } });
    await this.#load({ keepOpen: true });
  }

  #knownTags(): string[] {
    return [...BUILT_IN_TAGS.map((t) => t.keyword), ...this.#customTags.map((t) => t.keyword)];
  }

  #accountSteps(): QuickStep[] {
    return this.#unified ? [] : this.#quickSteps.filter((q) => q.accountId === this.#o.accountId);
  }

  async #flagChecked(change: FlagChange): Promise<void> {
    const rows = this.#selection.checked;
    const targets = this.#summariesOf(this.#rowsOf(rows)).map((m) => this.#target(m));
    if (!targets.length) return;
    const outcome = await this.#batchChain.run(() =>
      flagBatch(this.#o.agent, targets, change, { grouped: this.#o.groupedFlags !== false }),
    );
    if (outcome.failed) {
      this.#selectionError = true;
      this.#o.reportFailure?.(failureReport(outcome));
    }
    await this.#load({ keepOpen: true, touched: new Set(targets.map((t) => t.id)) });
  }

  #stepDeps(): QuickStepDeps {
    const accountId = this.#o.accountId;
    const folders = this.#foldersOf(accountId);
    const overrides = this.#account(accountId)?.specialFolders ?? {};
    return {
      agent: this.#o.agent,
      accountId,
      folder: this.#folder,
      folders,
      knownTags: this.#knownTags(),
      tagName: (k) =>
        [...BUILT_IN_TAGS, ...this.#customTags].find((t) => t.keyword === k)?.name ?? k,
      archiveTarget: (m) => this.#destination('archive', this.#target(m), m),
      trash: trashDestination(folders, this.#folder, true, overrides),
      pinned: this.#pinned,
      savePinned: async (list) => {
        const sorting = { ...section(this.#settings, 'sorting'), pinnedMessages: list };
        this.#settings = { ...this.#settings, sorting };
        await this.#writeSettings({ sorting });
      },
      ...(this.#o.compose ? { compose: this.#o.compose } : {}),
      ...(this.#o.createTask ? { createTask: this.#o.createTask } : {}),
    };
  }

  async #runStep(stepId: string, rowIds: readonly string[]): Promise<void> {
    const step = this.#accountSteps().find((q) => q.id === stepId);
    const rows = this.#rowsOf(rowIds);
    if (!step || !stepRunsOnRows(step, rows)) return;
    const messages = this.#summariesOf(rows);
    const touched = new Set(messages.map((m) => m.id));
    for (const id of touched) this.#hidden.add(id);
    this.#selection = NO_SELECTION;
    this.#pending = 'quickStep';
    this.#recompute();
    try {
      const { batch, reasons } = await this.#batchChain.run(() =>
        runQuickStep(step, messages, this.#stepDeps()),
      );
      this.#offerUndo(batch);
      if (reasons.length) {
        this.#selectionError = true;
        this.#o.reportFailure?.(failureReport({ total: messages.length, reasons }));
      }
    } finally {
      this.#pending = null;
      for (const id of touched) this.#hidden.delete(id);
    }
    await this.#load({ keepOpen: true, touched });
  }

  #cleanUpOffered(): boolean {
    if (this.#unified || this.#search !== null || this.#messages.length === 0) return false;
    const overrides = this.#account(this.#o.accountId)?.specialFolders ?? {};
    return (
      trashDestination(this.#foldersOf(this.#o.accountId), this.#folder, true, overrides) !== null
    );
  }

  #emptyFolderOffered(): boolean {
    if (this.#messages.length === 0) return false;
    return this.#messages.every((m) => {
      const accountId = this.#accountOf(m);
      const folders = this.#foldersOf(accountId);
      const overrides = this.#account(accountId)?.specialFolders ?? {};
      const folder = m.folder ?? this.#folder;
      return (
        specialFolder(folders, 'trash', overrides)?.path === folder ||
        specialFolder(folders, 'junk', overrides)?.path === folder
      );
    });
  }

  async #cleanUpNow(): Promise<void> {
    if (!this.#cleanUpOffered()) return;
    this.#cleanUp = 'running';
    this.#emit();
    const conversations = section(this.#settings, 'conversations');
    const keeps = normalizeCleanupKeeps(conversations.cleanupKeeps);
    const toArchive = conversations.cleanupDestination === 'archive';
    try {
      const ids = await cleanupPlan(this.#messages, keeps, new Set(this.#pinned), async (m) => {
        const body = (await this.#o.agent.getMessage({
          accountId: this.#o.accountId,
          messageId: m.id,
        })) as { text?: string | null; html?: string | null } | null;
        return body ?? {};
      });
      if (ids.length === 0) {
        this.#cleanUp = 'nothing';
        this.#emit();
        return;
      }
      const messages = ids.map((id) => this.#byId.get(id)!).filter(Boolean);
      const dest = new Map<string, string | null>();
      for (const m of messages)
        dest.set(
          m.id,
          await this.#destination(toArchive ? 'archive' : 'delete', this.#target(m), m),
        );
      const outcome = await this.#batchChain.run(() =>
        moveBatch(
          this.#o.agent,
          messages.map((m) => this.#target(m)),
          (t) => dest.get(t.id) ?? null,
        ),
      );
      const batch = emptyUndo(toArchive ? 'archive' : 'trash');
      for (const t of outcome.done)
        if (t.messageId && t.folder)
          batch.moves.push({
            accountId: t.accountId,
            messageId: t.messageId,
            from: t.folder,
            to: dest.get(t.id)!,
          });
      this.#offerUndo(batch);
      this.#cleanUp = outcome.failed ? 'error' : 'done';
      await this.#load({ keepOpen: true, touched: new Set(ids) });
    } catch {
      this.#cleanUp = 'error';
      this.#emit();
    }
  }

  /** Rereads settings; rows are rebuilt only when the settings text or the day changed. */
  async reloadSortingSettings(): Promise<void> {
    const before = this.#settingsText;
    const day = this.#day;
    await this.#readSettings();
    if (this.#settingsText !== before || this.#today() !== day) this.#recompute();
  }

  /** Rows are rebuilt when the local day changed. */
  refreshToday(): void {
    if (this.#today() !== this.#day) this.#recompute();
  }

  #day = '';
  #today(): string {
    const now = this.#o.now?.() ?? new Date();
    return `${now.getFullYear()}-${now.getMonth()}-${now.getDate()}`;
  }

  /** A new folder list; a shown folder that disappeared falls back to the inbox. */
  async replaceFolders(folders: Readonly<Record<string, readonly FolderInfo[]>>): Promise<void> {
    (this.#o as { folders: Readonly<Record<string, readonly FolderInfo[]>> }).folders = folders;
    this.#ctx = this.#makeContext();
    if (
      !this.#unified &&
      !(folders[this.#o.accountId] ?? []).some((f) => f.path === this.#folder)
    ) {
      const account = this.#account(this.#o.accountId);
      await this.showFolder(
        specialFolder(folders[this.#o.accountId] ?? [], 'inbox', account?.specialFolders)?.path ??
          'INBOX',
      );
    } else this.#recompute();
  }

  /** Shows a folder and opens one of its messages by id. */
  async revealMessageById(folder: string, id: string): Promise<void> {
    await this.showFolder(folder);
    if (!this.#byId.has(id)) return;
    this.#selectedId = id;
    this.#recompute();
    const row = this.#filtered.find((r) => r.id === id || r.messageIds.includes(id));
    if (row) this.#o.onOpen?.(row);
  }

  // -------------------------------------------------------------- actions

  readonly actions: Record<string, Action> = {
    'messageList.sort': async (el) => {
      const field = el.getAttribute('data-field');
      if (!SORT_FIELDS.includes(field as SortField)) return;
      const same = this.#sorting.listSort.field === field;
      this.#sorting.listSort = {
        field: field as SortField,
        direction: same
          ? this.#sorting.listSort.direction
          : field === 'subject' || field === 'sender'
            ? 'asc'
            : 'desc',
      };
      this.#storeSorting();
      this.#recompute();
    },
    'messageList.toggleDirection': async () => {
      const s = this.#sorting.listSort;
      this.#sorting.listSort = { ...s, direction: s.direction === 'asc' ? 'desc' : 'asc' };
      this.#storeSorting();
      this.#recompute();
    },
    'messageList.toggleThreads': async () => {
      this.#sorting.groupThreads = !this.#sorting.groupThreads;
      this.#ctx = this.#makeContext();
      this.#storeSorting();
      this.#recompute();
    },
    'messageList.toggleDateGroups': async () => {
      this.#sorting.groupByDate = !this.#sorting.groupByDate;
      this.#storeSorting();
      this.#recompute();
    },
    'messageList.toggleCategories': async () => {
      this.#sorting.splitInbox = !this.#sorting.splitInbox;
      this.#category = null;
      this.#storeSorting();
      this.#recompute();
    },
    'messageList.filter': async (el) => {
      this.#filter = (el.getAttribute('data-filter') ?? 'all') as QuickFilter;
      this.#recompute();
    },
    'messageList.filterTag': async (el) => {
      const tag = el.getAttribute('data-tag');
      this.#tagFilter = tag && tag !== this.#tagFilter ? tag : null;
      this.#recompute();
    },
    'messageList.focus': async (el) => {
      const focus = el.getAttribute('data-focus');
      this.#focus = focus === 'primary' || focus === 'others' ? focus : 'all';
      this.#recompute();
    },
    'messageList.category': async (el) => {
      const c = el.getAttribute('data-category');
      this.#category = SENDER_CATEGORIES.includes(c as SenderCategory)
        ? (c as SenderCategory)
        : null;
      this.#recompute();
    },
    'messageList.showMore': async () => {
      // The rows are unchanged: only more of them are drawn.
      this.#limit = this.#shown.length + MORE_ROWS;
      const shown = shownRows(this.#filtered, this.#limit, this.#selectedId);
      this.#shown = shown.rows;
      this.#moreCount = shown.moreCount;
      this.#emit();
    },
    'message.select': async (el, event = {}) => {
      const id = el.getAttribute('data-message-id');
      if (!id) return;
      const order = this.#filtered.map((r) => r.id);
      if (el.getAttribute('data-extend') === 'range') {
        const pivot =
          el.getAttribute('data-extend-pivot') ?? this.#selection.anchor ?? this.#selectedId ?? id;
        this.#selection = extendRange(order, pivot, id);
      } else if (event.shiftKey || event.ctrlKey || event.metaKey) {
        this.#selection = toggleCheck(
          this.#selection,
          order,
          id,
          this.#selectedId,
          event.shiftKey === true,
        );
      } else {
        this.#selectedId = id;
        const row = this.#filtered.find((r) => r.id === id);
        if (row) {
          this.#o.onOpen?.(row);
          this.#o.lastOpened?.save(id);
        }
      }
      this.#recompute();
    },
    'messageList.toggleChecked': async (el) => {
      const id = el.getAttribute('data-message-id');
      if (!id) return;
      this.#selection = toggleCheck(
        this.#selection,
        this.#filtered.map((r) => r.id),
        id,
        null,
        false,
      );
      this.#recompute();
    },
    'messageList.toggleCheckAll': async () => {
      this.#selection = toggleAll(
        this.#selection,
        this.#filtered.map((r) => r.id),
      );
      this.#recompute();
    },
    'messageList.clearChecked': async () => {
      this.#selection = NO_SELECTION;
      this.#recompute();
    },
    'messageList.bulk': async (el) => {
      const op = el.getAttribute('data-operation') as Operation | null;
      if (!op || !(BULK_OPERATIONS as readonly string[]).includes(op)) return;
      if (op === 'delete' && el.getAttribute('data-ask') === 'true') {
        const rows = this.#rowsOf(this.#selection.checked);
        const targets = this.#summariesOf(rows).map((m) => this.#target(m));
        if (targets.length === 0) return;
        this.#deleteConfirmation = {
          targets,
          conversations: rows.length,
          trashRows: [...this.#selection.checked],
        };
        this.#emit();
        return;
      }
      await this.#apply(op, this.#selection.checked, { batch: true });
    },
    'messageList.bulkMove': async (el) => {
      const dest = el.getFormFieldValue?.('destFolder');
      if (typeof dest !== 'string' || !dest) return;
      await this.#apply('move', this.#selection.checked, { batch: true, destFolder: dest });
    },
    'message.toggleRead': async (el) => {
      const row = this.#rowsOf([el.getAttribute('data-message-id') ?? ''])[0];
      if (row) await this.#apply(row.unread ? 'read' : 'unread', [row.id], { batch: false });
    },
    'message.toggleFlag': async (el) => {
      const row = this.#rowsOf([el.getAttribute('data-message-id') ?? ''])[0];
      if (row) await this.#apply(row.flagged ? 'unflag' : 'flag', [row.id], { batch: false });
    },
    'message.archive': async (el) => this.#single('archive', el),
    'message.delete': async (el) => this.#single('delete', el),
    'message.junk': async (el) => this.#single('junk', el),
    'message.notJunk': async (el) => this.#single('notJunk', el),
    'message.confirmDelete': async () => this.#confirmDelete(),
    'message.cancelDelete': async () => {
      this.#deleteConfirmation = null;
      this.#emit();
    },
    'messageList.undo': async () => this.undo(),
    'messageList.undo.dismiss': async () => {
      if (this.#undoTimer !== null) this.#timers.clearTimeout(this.#undoTimer);
      this.#closeUndo();
    },
    'messageList.markAllRead': async () => this.#markAllReadNow(),
    'messageList.checkMail': async () => this.#checkMailNow(),
    'messageList.quickStep': async (el) => {
      const rowId = el.getAttribute('data-message-id');
      await this.#runStep(
        el.getAttribute('data-step-id') ?? '',
        rowId ? [rowId] : this.#selection.checked,
      );
    },
    'messageList.standaloneQuickStep': async (el) => {
      const step = standaloneSteps(this.#quickSteps, this.#o.accountId).find(
        (q) => q.id === el.getAttribute('data-step-id'),
      );
      const action = step ? composeAction(step) : null;
      if (action) this.#o.compose?.(action, []);
    },
    'messageList.bulkTag': async (el) => {
      const tag = el.getAttribute('data-tag');
      if (!tag || !this.#knownTags().includes(tag)) return;
      const messages = this.#summariesOf(this.#rowsOf(this.#selection.checked));
      const on = !messages.every((m) => (m.tags ?? []).includes(tag));
      await this.#flagChecked({ tags: { [tag]: on } });
    },
    'messageList.bulkClearTags': async () => {
      const messages = this.#summariesOf(this.#rowsOf(this.#selection.checked));
      const present = this.#knownTags().filter((t) =>
        messages.some((m) => (m.tags ?? []).includes(t)),
      );
      if (present.length)
        await this.#flagChecked({ tags: Object.fromEntries(present.map((t) => [t, false])) });
    },
    'message.drop': async (el) => {
      const dest = el.getAttribute('data-folder');
      const account = el.getAttribute('data-account-id');
      const rowId = el.getAttribute('data-message-id');
      const rows =
        rowId && !this.#selection.checked.includes(rowId) ? [rowId] : this.#selection.checked;
      if (!dest || rows.length === 0) return;
      const messages = this.#summariesOf(this.#rowsOf(rows));
      if (account && messages.some((m) => this.#target(m).accountId !== account)) {
        this.#notice = 'crossAccount';
        this.#emit();
        return;
      }
      this.#notice = null;
      await this.#apply('move', rows, { batch: rows.length > 1, destFolder: dest });
    },
    'messageList.cleanUpFolder': async () => this.#cleanUpNow(),
    'messageList.emptyFolder': async () => {
      if (!this.#emptyFolderOffered()) return;
      const targets = this.#messages.map((m) => this.#target(m));
      this.#deleteConfirmation = { targets, conversations: this.#filtered.length };
      this.#emit();
    },
    'messageList.workOffline': async () => {
      const network = section(this.#settings, 'network');
      const offline = network.workOffline !== true;
      await this.#o.agent.setWorkOffline({ offline });
      this.#settings = { ...this.#settings, network: { ...network, workOffline: offline } };
      await this.#writeSettings({ network: { ...network, workOffline: offline } }).catch((e) => {
        this.#settingsError = errorText(e);
      });
      if (!offline) await this.refreshMessages();
      else this.#emit();
    },
    'messageList.contextMenu': async (el, event = {}) => {
      const id = el.getAttribute('data-message-id');
      if (id) this.#contextMenu = { id, x: event.clientX ?? 0, y: event.clientY ?? 0 };
      this.#emit();
    },
    'messageList.closeContextMenu': async () => {
      this.#contextMenu = null;
      this.#emit();
    },
  };

  /** Runs an action by its `data-action` value; every action but the menu's closes the menu. */
  async runAction(name: string, element: ActionElement, event?: ActionEvent): Promise<void> {
    const action = this.actions[name];
    if (!action) return;
    if (name !== 'messageList.contextMenu' && name !== 'messageList.closeContextMenu')
      this.#contextMenu = null;
    await action(element, event);
  }

  async #single(operation: Operation, el: ActionElement): Promise<void> {
    const id = el.getAttribute('data-message-id') ?? this.#selectedId;
    if (!id) return;
    await this.#apply(operation, [id], { batch: false, advance: el.getAttribute('data-advance') });
  }
}

function idList(value: unknown, limit: number, newest: boolean): string[] {
  if (!Array.isArray(value)) return [];
  const ids = [...new Set(value.filter(isValidMessageId))];
  return newest ? ids.slice(-limit) : ids.slice(0, limit);
}

/** The messages by id, in steps (see slices.ts). */
function* indexById(messages: readonly MessageSummary[]): Sliced<Map<string, MessageSummary>> {
  const byId = new Map<string, MessageSummary>();
  for (let i = 0; i < messages.length; i += 1) {
    byId.set(messages[i]!.id, messages[i]!);
    if (i % SLICE_ITEMS === SLICE_ITEMS - 1) yield;
  }
  return byId;
}
