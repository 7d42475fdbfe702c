// The list side of the mail screen: loads the shown folder from the agent,
// keeps its rows fresh, orders and filters them and tracks the selection.
// The settings it reads are in list-settings.ts, the operations on messages
// (with their undo) in list-operations.ts, its answers to clicks in
// list-actions.ts. Views read `getModel()`; clicks reach `actions` by their
// `data-action` value.

import type { SenderCategory } from '../mail/sorting-lists.ts';
import { agentErrorKind, agentErrorText } from '../host/agent-caller.ts';
import { inboxPath, specialFolder, type FolderInfo, type SpecialRole } from './destinations.ts';
import {
  FIRST_ROWS,
  listTalliesSliced,
  MORE_ROWS,
  shownRows,
  type ListTallies,
  type FilterContext,
  type QuickFilter,
} from './filters.ts';
import {
  firstPage,
  indexById,
  joinNewestPageSliced,
  listUnified,
  LoadReplacedError,
  mergeWholeListingSliced,
  searchAccounts,
  singleRun,
  throttle,
  wholeFolder,
  realTimers,
  type Timers,
} from './loading.ts';
import { Prefetcher } from './prefetch.ts';
import { RowCache, type MessageListItem, type RowContext } from './rows.ts';
import { listRowsSliced } from './list-rows.ts';
import { runAtOnce, runInSlices, type Sliced } from './slices.ts';
import { NO_SELECTION, pruneSelection, type Selection } from './selection.ts';
import { UNIFIED_ACCOUNT, type MessageSummary } from './summary.ts';
import {
  emptyListPrefs,
  ListSettingsStore,
  readListPrefs,
  rowContext,
  section,
  sortingSection,
  type Json,
  type ListPrefs,
} from './list-settings.ts';
import { ListOperations } from './list-operations.ts';
import { listActions, type ActionCore } from './list-actions.ts';
import { listModel } from './list-view-model.ts';
import type {
  Action,
  ActionElement,
  ActionEvent,
  ListAccount,
  ListControllerOptions,
  MessageListModel,
} from './list-model.ts';
import type { UndoBatch } from './undo.ts';

export { NO_SETTINGS_STORE, type ListSettingsService } from './list-settings.ts';
export type {
  Action,
  ActionElement,
  ActionEvent,
  ListAccount,
  ListControllerOptions,
  MessageListModel,
  UndoAction,
} from './list-model.ts';

/** Listings longer than this have their rows made a slice at a time after a load. */
export const SLICED_FROM = 2_000;

export class MessageListController {
  readonly #o: ListControllerOptions;
  readonly #t: (key: string) => string;
  readonly #listeners = new Set<() => void>();
  readonly #seq = { current: 0 };
  readonly #cache = new RowCache();
  readonly #settingsStore: ListSettingsStore;
  readonly #ops: ListOperations;
  readonly #actionCore: ActionCore;
  /** The list's answers to clicks, by their `data-action` value. */
  readonly actions: Record<string, Action>;
  readonly #prefetch: Prefetcher;
  readonly #timers: Timers;
  readonly #refresh: () => Promise<void>;
  readonly #changes: { call: () => void; dispose: () => void };

  #folder: string;
  #search: unknown = null;
  #messages: MessageSummary[] = [];
  #byId = new Map<string, MessageSummary>();
  #hidden = new Set<string>();
  /**
   * Messages the user moved out of the search shown (row ids and Message-IDs):
   * kept out of its results, whether the search meets them again at their old
   * place (not yet synchronised) or at their new one.
   */
  #leftSearch = new Set<string>();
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
  #background: Promise<void> | null = null;
  /** The first page is shown and the rest of the folder is still being read. */
  #moreArriving = false;
  /** The whole shown folder has been listed (not only its newest page). */
  #complete = false;
  #contextMenu: MessageListModel['contextMenu'] = null;

  #prefs: ListPrefs = emptyListPrefs();
  #ctx: RowContext;
  #contacts: ReadonlySet<string> | null = null;

  constructor(options: ListControllerOptions) {
    this.#o = options;
    this.#t = options.t ?? ((key) => key);
    this.#folder = options.initialFolderPath;
    this.#timers = options.timers ?? realTimers;
    this.#settingsStore = new ListSettingsStore(options.settingsService ?? null);
    const core = this.#core();
    this.#actionCore = core;
    this.#ops = new ListOperations(core);
    this.actions = listActions(core);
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
    this.#ops.dispose();
    this.#seq.current += 1;
  }

  // ------------------------------------------------------------ settings

  async #readSettings(): Promise<void> {
    await this.#settingsStore.idle();
    const service = this.#o.settingsService;
    const record = service ? await service.getSettings().catch(() => ({}) as Json) : {};
    if (JSON.stringify(record) === this.#prefs.text) return;
    this.#prefs = readListPrefs(record);
    this.#ctx = this.#makeContext();
  }

  #writeSettings(partial: Json): Promise<void> {
    return this.#settingsStore.write(partial);
  }

  #storeSorting(): void {
    const sorting = sortingSection(this.#prefs);
    this.#prefs.record = { ...this.#prefs.record, sorting };
    this.#writeSettings({ sorting }).catch((e) => {
      this.#settingsError = agentErrorText(e, this.#t);
      this.#emit();
    });
  }

  #makeContext(): RowContext {
    return rowContext({
      prefs: this.#prefs,
      accounts: this.#shownAccounts(),
      folders: this.#o.folders,
      contacts: this.#contacts,
      accountOf: (m) => this.#accountOf(m),
      junkApplies: this.#junkApplies(),
      screenerApplies: this.#screenerApplies(),
    });
  }

  /** The list as its operations and actions see it. */
  #core(): ActionCore {
    // Getters and setters over the private state: the operations always see it as it stands.
    const list = this;
    return {
      get options() {
        return list.#o;
      },
      get timers() {
        return list.#timers;
      },
      get unified() {
        return list.#unified;
      },
      get folder() {
        return list.#folder;
      },
      get searching() {
        return list.#search !== null;
      },
      get narrowed() {
        return list.#filter !== 'all' || !!list.#tagFilter || !!list.#category;
      },
      get messages() {
        return list.#messages;
      },
      get filtered() {
        return list.#filtered;
      },
      get prefs() {
        return list.#prefs;
      },
      get selection() {
        return list.#selection;
      },
      set selection(value) {
        list.#selection = value;
      },
      get selectedId() {
        return list.#selectedId;
      },
      set selectedId(value) {
        list.#selectedId = value;
      },
      message: (id) => list.#byId.get(id),
      leftSearch: (messages) => {
        for (const m of messages) {
          list.#leftSearch.add(m.id);
          if (m.messageId) list.#leftSearch.add(`mid:${m.messageId}`);
        }
      },
      hide: (ids) => {
        for (const id of ids) list.#hidden.add(id);
      },
      unhide: (ids) => {
        for (const id of ids) list.#hidden.delete(id);
      },
      emit: () => list.#emit(),
      recompute: () => list.#recompute(),
      load: (options) => list.#load(options),
      refreshMessages: () => list.refreshMessages(),
      writeSettings: (partial) => list.#writeSettings(partial),
      settingsFailed: (text) => {
        list.#settingsError = text;
      },
      t: (key) => list.#t(key),
      get ops() {
        return list.#ops;
      },
      get filter() {
        return list.#filter;
      },
      set filter(value) {
        list.#filter = value;
      },
      get tagFilter() {
        return list.#tagFilter;
      },
      set tagFilter(value) {
        list.#tagFilter = value;
      },
      get focus() {
        return list.#focus;
      },
      set focus(value) {
        list.#focus = value;
      },
      get category() {
        return list.#category;
      },
      set category(value) {
        list.#category = value;
      },
      get contextMenu() {
        return list.#contextMenu;
      },
      set contextMenu(value) {
        list.#contextMenu = value;
      },
      shownAccounts: () => list.#shownAccounts(),
      storeSorting: () => list.#storeSorting(),
      refreshContext: () => {
        list.#ctx = list.#makeContext();
      },
      showMore: () => list.#showMore(),
      undo: () => list.undo(),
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
    const folders = this.#o.folders[this.#o.accountId] ?? [];
    return this.#folder === inboxPath(folders, this.#shownAccounts()[0]?.specialFolders);
  }

  #screenerApplies(): boolean {
    return this.#prefs.sorting.screener && this.#inboxShown();
  }

  #junkApplies(): boolean {
    if (!this.#prefs.junkModel || this.#unified) return !!this.#prefs.junkModel && this.#unified;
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

  /**
   * Rows whose messages left the folder through another part of the screen (the reading
   * pane's delete or move): gone from the list at once, then the folder is read again.
   */
  async dropRows(ids: readonly string[]): Promise<void> {
    for (const id of ids) this.#hidden.add(id);
    this.#recompute();
    this.#emit();
    try {
      await this.refreshMessages();
    } finally {
      for (const id of ids) this.#hidden.delete(id);
      this.#recompute();
      this.#emit();
    }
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
      this.#ops.clearSelectionError();
      this.#error = null;
      this.#filter = 'all';
      this.#tagFilter = null;
      this.#category = null;
      this.#focus = 'all';
      this.#messages = [];
      this.#complete = false;
      this.#ctx = this.#makeContext();
    }
    // The agent synchronises the folder now; its answer (or its finding the
    // folder gone from the server) refreshes the list while it is shown.
    const refresh = () => (this.#folder === path ? this.refreshMessages() : undefined);
    if (!this.#unified)
      this.#o.agent
        .syncOpenedFolder({ accountId: this.#o.accountId, folder: path })
        .then(refresh, (e: unknown) => {
          if (agentErrorKind(e) === 'folder-not-found') return refresh();
        })
        .catch(() => undefined);
    await this.#load({ keepOpen: false });
  }

  async showSearch(criteria: unknown | null): Promise<void> {
    this.#search = criteria;
    this.#leftSearch.clear();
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
    // A plain folder's first page does not depend on the settings: it is
    // asked at once, while they and the address book are read.
    const early =
      this.#search === null && !this.#unified
        ? firstPage(this.#o.agent, this.#o.accountId, folder)
        : null;
    early?.catch(() => undefined);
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
        messages = (
          await searchAccounts(this.#o.agent, this.#shownAccounts(), this.#search, this.#unified)
        ).filter(
          (m) =>
            !this.#leftSearch.has(m.id) &&
            !(m.messageId && this.#leftSearch.has(`mid:${m.messageId}`)),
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
        const page = await (early ?? firstPage(this.#o.agent, this.#o.accountId, folder));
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
      this.#error = agentErrorText(error, this.#t);
      if (agentErrorKind(error) === 'folder-not-found') this.#o.onFolderGone?.(folder, this.#error);
    } finally {
      if (current()) this.#loading = false;
    }
    if (!current()) return;
    if (this.#selectedId && !this.#byId.has(this.#selectedId)) this.#selectedId = null;
    await this.#recomputeInSlices();
    if (!current()) return;
    this.#o.onFolderShown?.(folder);
    void this.#prefetchRows();
    this.#moreArriving = background !== null;
    if (background) this.#background = this.#backgroundLoad(ticket, folder, background);
  }

  #unifiedFolder(account: ListAccount): string | null {
    const folders = this.#o.folders[account.id] ?? [];
    const role = this.#folder as SpecialRole;
    if (role === 'inbox') return inboxPath(folders, account.specialFolders);
    return specialFolder(folders, role, account.specialFolders)?.path ?? null;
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
    } finally {
      if (this.#seq.current === ticket && this.#moreArriving) {
        this.#moreArriving = false;
        this.#emit();
      }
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
    const calendar = section(this.#prefs.record, 'calendar');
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
    return !this.#prefs.sorting.splitInbox && this.#inboxShown();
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
    const split = this.#prefs.sorting.splitInbox;
    const made = yield* listRowsSliced({
      messages: this.#messages,
      hidden: this.#hidden,
      ctx: this.#ctx,
      cache: this.#cache,
      sort: this.#prefs.sorting.listSort,
      locale: this.#o.locale ?? 'fr',
      fctx: this.#filterContext(),
      narrowing: {
        filter: this.#filter,
        tagFilter: this.#tagFilter,
        category: split ? this.#category : null,
        focus: this.#focusApplies() ? this.#focus : null,
      },
      grouped: split && !this.#category,
    });
    const { rows, tallies, filter, filtered } = made;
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
    this.#o.onListRecomputed?.(performance.now() - started, made.visible);
    this.#emit();
    return true;
  }

  // ---------------------------------------------------------------- model

  getModel(): MessageListModel {
    const fctx = this.#filterContext();
    return listModel(this.#actionCore, {
      shown: this.#shown,
      // Counted with the rows, not at each drawing: a drawing must stay cheap.
      tallies: this.#tallies ?? runAtOnce(listTalliesSliced(this.#rows, fctx)),
      fctx,
      focusApplies: this.#focusApplies(),
      moreCount: this.#moreCount,
      moreArriving: this.#moreArriving,
      loading: this.#loading,
      error: this.#error,
      settingsError: this.#settingsError,
    });
  }

  async undo(): Promise<void> {
    await this.#ops.undo();
  }

  /** Shows the undo banner for moves the reading pane made. */
  offerUndo(batch: UndoBatch): void {
    this.#ops.offerUndo(batch);
  }

  setSenderVip(address: string, on: boolean): Promise<void> {
    return this.#ops.setSenderVip(address, on);
  }

  /** The loaded messages of a row (a conversation's, or the message's own), for the reading pane. */
  messagesOfRow(rowId: string): MessageSummary[] {
    return this.#ops.summariesOf(this.#ops.rowsOf([rowId]));
  }

  /** Every loaded message of the folder or search shown. */
  loadedMessages(): readonly MessageSummary[] {
    return this.#messages;
  }

  /** Rereads settings; rows are rebuilt only when the settings text or the day changed. */
  async reloadSortingSettings(): Promise<void> {
    const before = this.#prefs.text;
    const day = this.#day;
    await this.#readSettings();
    if (this.#prefs.text !== before || this.#today() !== day) this.#recompute();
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
      const account = this.#o.accounts.find((a) => a.id === this.#o.accountId);
      await this.showFolder(inboxPath(folders[this.#o.accountId] ?? [], account?.specialFolders));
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

  /**
   * Shows a folder and opens the message named by its Message-ID (and its
   * UID, which wins when given); true when it was found there.
   */
  async revealMessageByHeader(folder: string, messageId: string, uid?: number): Promise<boolean> {
    await this.showFolder(folder);
    const wanted = messageId.trim();
    const found = [...this.#byId.values()].find((m) =>
      uid !== undefined && m.uid !== undefined ? m.uid === uid : m.messageId?.trim() === wanted,
    );
    if (!found) return false;
    await this.revealMessageById(folder, found.id);
    return true;
  }

  #showMore(): void {
    // The rows are unchanged: only more of them are drawn.
    this.#limit = this.#shown.length + MORE_ROWS;
    const shown = shownRows(this.#filtered, this.#limit, this.#selectedId);
    this.#shown = shown.rows;
    this.#moreCount = shown.moreCount;
    this.#emit();
  }

  /** Runs an action by its `data-action` value; every action but the menu's closes the menu. */
  async runAction(name: string, element: ActionElement, event?: ActionEvent): Promise<void> {
    const action = this.actions[name];
    if (name !== 'messageList.contextMenu' && name !== 'messageList.closeContextMenu') {
      // Even an action the list does not answer leaves no menu open behind it.
      if (!action && this.#contextMenu) {
        this.#contextMenu = null;
        this.#emit();
      }
      this.#contextMenu = null;
    }
    if (!action) return;
    await action(element, event);
  }
}
