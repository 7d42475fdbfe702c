// What the list does to messages: archive, delete, move, junk and flags on
// one row or a batch (rows hidden at once, refusals reported), the undo
// offered after a change, the delete confirmation, mark-all-read, check
// mail, pins, VIP senders, tags, quick steps, clean-up and work offline.
// Each operation reloads the list through the core it is given.

import { agentErrorText } from '../host/agent-caller.ts';
import { trainJunk } from '../mail/junk-filter.ts';
import { setVip } from '../mail/sorting-lists.ts';
import { BUILT_IN_TAGS } from '@voldrane/contract/tag-keywords';
import type { QuickStep } from '../mail/quick-steps.ts';
import type { ArchiveLayout } from '../mail/message-files.ts';
import { cleanupPlan, normalizeCleanupKeeps } from './clean-up.ts';
import { runQuickStep, stepRunsOnRows, type QuickStepDeps } from './quick-step-run.ts';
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
} from './destinations.ts';
import type { Timers } from './loading.ts';
import type { ListAccount, ListControllerOptions, UndoAction } from './list-model.ts';
import { section, type Json, type ListPrefs } from './list-settings.ts';
import type { MessageListItem } from './rows.ts';
import { advanceTarget, NO_SELECTION, type Selection } from './selection.ts';
import { parseUnifiedId, type MessageSummary } from './summary.ts';
import {
  changedAnything,
  emptyUndo,
  runUndo,
  undoCount,
  UNDO_SHOWN_MS,
  type UndoBatch,
  type UndoKind,
} from './undo.ts';

export const BULK_OPERATIONS = [
  'read',
  'unread',
  'flag',
  'unflag',
  'archive',
  'junk',
  'notJunk',
  'delete',
] as const;
export type Operation = (typeof BULK_OPERATIONS)[number] | 'move';

export type { UndoAction } from './list-model.ts';

type CleanUpState = 'idle' | 'running' | 'nothing' | 'error' | 'done';

/** What the operations read and change of the list they run on. */
export interface ListCore {
  readonly options: ListControllerOptions;
  readonly timers: Timers;
  readonly unified: boolean;
  readonly folder: string;
  readonly searching: boolean;
  /** Neither a quick filter, a tag nor a category narrows the rows. */
  readonly narrowed: boolean;
  readonly messages: readonly MessageSummary[];
  readonly filtered: readonly MessageListItem[];
  /** The settings as the list read them; operations keep the record in step with their writes. */
  readonly prefs: ListPrefs;
  selection: Selection;
  selectedId: string | null;
  message(id: string): MessageSummary | undefined;
  /** Keeps messages the user moved out of the search shown out of its results. */
  leftSearch(messages: Iterable<MessageSummary>): void;
  hide(ids: Iterable<string>): void;
  unhide(ids: Iterable<string>): void;
  emit(): void;
  recompute(): void;
  load(options: { keepOpen: boolean; touched?: ReadonlySet<string> }): Promise<void>;
  refreshMessages(): Promise<void>;
  writeSettings(partial: Json): Promise<void>;
  settingsFailed(text: string): void;
  /** The catalogue's text of a key, for the failures the list shows. */
  t(key: string): string;
}

export class ListOperations {
  readonly #core: ListCore;
  readonly #batchChain = new Chain();
  readonly #archive: ArchiveFolders;
  #pending: string | null = null;
  #selectionError = false;
  #deleteConfirmation: {
    targets: BatchTarget[];
    conversations: number;
    /** The checked rows a confirmed batch delete moves to the trash. */
    trashRows?: string[];
  } | null = null;
  #undo: { batch: UndoBatch; action: UndoAction } | null = null;
  #undoTimer: unknown = null;
  #checkMail: 'idle' | 'running' | 'failed' | 'offline' | 'done' = 'idle';
  #markAllRead: 'idle' | 'running' | 'failed' | 'done' = 'idle';
  #cleanUp: CleanUpState = 'idle';
  #notice: string | null = null;

  constructor(core: ListCore) {
    this.#core = core;
    this.#archive = new ArchiveFolders(core.options.agent);
  }

  dispose(): void {
    if (this.#undoTimer !== null) this.#core.timers.clearTimeout(this.#undoTimer);
  }

  /** What the list's model shows of the operations. */
  state() {
    const confirmation = this.#deleteConfirmation;
    return {
      pending: this.#pending,
      selectionError: this.#selectionError,
      deleteConfirmation: confirmation
        ? {
            messages: confirmation.targets.length,
            conversations: confirmation.conversations,
            toTrash: confirmation.trashRows !== undefined,
          }
        : null,
      undoAction: this.#undo ? { ...this.#undo.action } : null,
      checkMail: this.#checkMail,
      markAllRead: this.#markAllRead,
      cleanUpFolder: this.#cleanUpOffered() ? this.#cleanUp : null,
      emptyFolder: this.#emptyFolderOffered(),
      notice: this.#notice,
    };
  }

  /** Another folder is shown: an earlier batch's refusal no longer applies. */
  clearSelectionError(): void {
    this.#selectionError = false;
  }

  rowsOf(ids: readonly string[]): MessageListItem[] {
    const set = new Set(ids);
    return this.#core.filtered.filter((r) => set.has(r.id));
  }

  target(m: MessageSummary): BatchTarget {
    const { options } = this.#core;
    const t: BatchTarget = this.#core.unified
      ? { accountId: parseUnifiedId(m.id).accountId, id: parseUnifiedId(m.id).messageId }
      : { accountId: options.accountId, id: m.id };
    if (m.folder !== undefined) t.folder = m.folder;
    if (m.messageId) t.messageId = m.messageId;
    return t;
  }

  summariesOf(rows: readonly MessageListItem[]): MessageSummary[] {
    return rows.flatMap((r) =>
      r.messageIds.map((id) => this.#core.message(id)).filter((m): m is MessageSummary => !!m),
    );
  }

  #account(id: string): ListAccount | undefined {
    return this.#core.options.accounts.find((a) => a.id === id);
  }

  #foldersOf(accountId: string): readonly FolderInfo[] {
    return this.#core.options.folders[accountId] ?? [];
  }

  async #destination(
    operation: Operation,
    t: BatchTarget,
    m: MessageSummary,
    dest?: string,
  ): Promise<string | null> {
    const folders = this.#foldersOf(t.accountId);
    const overrides = this.#account(t.accountId)?.specialFolders ?? {};
    const folder = t.folder ?? this.#core.folder;
    switch (operation) {
      case 'archive':
        return this.#archive.target(
          t.accountId,
          folders,
          { folder, ...(m.date ? { date: m.date } : {}) },
          (section(this.#core.prefs.record, 'folders').archive as Partial<ArchiveLayout> | null) ??
            null,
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
  async apply(
    operation: Operation,
    rowIds: readonly string[],
    how: { batch: boolean; destFolder?: string; advance?: string | null },
  ): Promise<void> {
    const core = this.#core;
    const rows = this.rowsOf(rowIds);
    const summaries = this.summariesOf(rows);
    if (summaries.length === 0) return;
    const touched = new Set(summaries.map((m) => m.id));
    const order = core.filtered.map((r) => r.id);
    let next: string | null | undefined;
    const moving =
      operation !== 'read' &&
      operation !== 'unread' &&
      operation !== 'flag' &&
      operation !== 'unflag';
    if (!how.batch && moving && rowIds[0] === core.selectedId) {
      const setting = section(core.prefs.record, 'keyboard').autoAdvance;
      next = advanceTarget(order, rowIds[0]!, setting, how.advance);
    }
    // A message that leaves the folder leaves the list at once, not when the folder is read again.
    if (how.batch || moving) {
      core.hide(touched);
      if (how.batch) {
        core.selection = NO_SELECTION;
        this.#selectionError = false;
      }
      core.recompute();
    }
    this.#pending = operation;
    core.emit();
    let failure: unknown = null;
    try {
      await this.#batchChain.run(async () => {
        const targets = summaries.map((m) => ({ m, t: this.target(m) }));
        let outcome: BatchOutcome;
        if (!moving) {
          const flags: FlagChange =
            operation === 'read' || operation === 'unread'
              ? { seen: operation === 'read' }
              : { flagged: operation === 'flag' };
          outcome = await flagBatch(
            core.options.agent,
            targets.map((x) => x.t),
            flags,
            {
              grouped: core.options.groupedFlags !== false,
              t: core.t,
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
            core.options.agent,
            targets.map((x) => x.t),
            (t) => dest.get(t) ?? null,
            { t: core.t },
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
          if (core.searching)
            core.leftSearch(targets.filter(({ t }) => outcome.done.includes(t)).map((x) => x.m));
          if ((operation === 'junk' || operation === 'notJunk') && core.prefs.junkModel) {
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
            core.options.reportFailure?.(failureReport(outcome));
          } else throw new Error(outcome.reasons[0] ?? 'refus sans raison donnée');
        }
      });
    } catch (error) {
      failure = error;
    } finally {
      this.#pending = null;
      core.unhide(touched);
    }
    if (next !== undefined) {
      core.selectedId = next;
      const row = next ? core.filtered.find((r) => r.id === next) : undefined;
      if (row) core.options.onOpen?.(row);
    }
    await core.load({ keepOpen: true, touched });
    if (failure !== null && !how.batch) throw failure;
  }

  #trainJunk(messages: MessageSummary[], operation: 'junk' | 'notJunk'): void {
    const prefs = this.#core.prefs;
    let model = prefs.junkModel!;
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
    prefs.junkModel = model;
    this.#core
      .writeSettings({ junk: { ...section(prefs.record, 'junk'), model } })
      .catch(() => undefined);
  }

  #recordRecentMove(accountId: string, path: string): void {
    const prefs = this.#core.prefs;
    const folders = section(prefs.record, 'folders');
    const recent = Array.isArray(folders.recentMoves)
      ? (folders.recentMoves as { accountId: string; path: string }[])
      : [];
    const next = [
      { accountId, path },
      ...recent.filter((r) => r.accountId !== accountId || r.path !== path),
    ].slice(0, 20);
    prefs.record = { ...prefs.record, folders: { ...folders, recentMoves: next } };
    this.#core.writeSettings({ folders: { ...folders, recentMoves: next } }).catch(() => undefined);
  }

  #offerUndo(batch: UndoBatch): void {
    if (!changedAnything(batch)) return;
    const { timers } = this.#core;
    if (this.#undoTimer !== null) timers.clearTimeout(this.#undoTimer);
    this.#undo = {
      batch,
      action: { kind: batch.kind, count: undoCount(batch), pending: false, error: false },
    };
    this.#undoTimer = timers.setTimeout(() => this.#closeUndo(), UNDO_SHOWN_MS);
  }

  #closeUndo(): void {
    this.#undoTimer = null;
    this.#undo = null;
    this.#core.emit();
  }

  /** Offers to take back moves made elsewhere (the reading pane's sweep or clean-up). */
  offerUndo(batch: UndoBatch): void {
    this.#offerUndo(batch);
    this.#core.emit();
  }

  dismissUndo(): void {
    if (this.#undoTimer !== null) this.#core.timers.clearTimeout(this.#undoTimer);
    this.#closeUndo();
  }

  async undo(): Promise<void> {
    const core = this.#core;
    const { timers } = core;
    const undo = this.#undo;
    if (!undo || undo.action.pending) return;
    if (this.#undoTimer !== null) timers.clearTimeout(this.#undoTimer);
    this.#undoTimer = null;
    undo.action.pending = true;
    core.emit();
    const result = await runUndo(undo.batch, {
      agent: core.options.agent,
      sleep: core.options.sleep ?? ((ms) => new Promise((r) => timers.setTimeout(r, ms))),
      restorePins: async (pins) => {
        let list = [...core.prefs.pinned];
        for (const [id, was] of Object.entries(pins)) {
          list = list.filter((p) => p !== id);
          if (was) list.push(id);
        }
        const sorting = { ...section(core.prefs.record, 'sorting'), pinnedMessages: list };
        await core.writeSettings({ sorting });
      },
    });
    undo.action.pending = false;
    if (result.moveError || result.stateError) {
      undo.action.error = true;
      if (result.moveError) undo.action.moveError = true;
      if (result.stateError) undo.action.stateError = true;
      this.#undoTimer = timers.setTimeout(() => this.#closeUndo(), UNDO_SHOWN_MS);
    } else this.#undo = null;
    await core.load({ keepOpen: true });
  }

  /** A batch delete asks first: the checked rows wait for the confirmation. */
  askDelete(rowIds: readonly string[]): void {
    const rows = this.rowsOf(rowIds);
    const targets = this.summariesOf(rows).map((m) => this.target(m));
    if (targets.length === 0) return;
    this.#deleteConfirmation = {
      targets,
      conversations: rows.length,
      trashRows: [...rowIds],
    };
    this.#core.emit();
  }

  cancelDelete(): void {
    this.#deleteConfirmation = null;
    this.#core.emit();
  }

  async confirmDelete(): Promise<void> {
    const core = this.#core;
    const pending = this.#deleteConfirmation;
    this.#deleteConfirmation = null;
    if (!pending) return;
    if (pending.trashRows) {
      await this.apply('delete', pending.trashRows, { batch: true });
      return;
    }
    const failures: string[] = [];
    for (const t of pending.targets) {
      try {
        await core.options.agent.deleteMessage({ accountId: t.accountId, messageId: t.id });
      } catch (error) {
        failures.push(agentErrorText(error, core.t));
      }
    }
    if (failures.length) {
      this.#selectionError = true;
      core.options.reportFailure?.(
        failureReport({ total: pending.targets.length, reasons: failures }),
      );
    }
    await core.load({ keepOpen: true, touched: new Set(pending.targets.map((t) => t.id)) });
  }

  async markAllRead(): Promise<void> {
    const core = this.#core;
    this.#markAllRead = 'running';
    core.emit();
    try {
      const plain = !core.unified && !core.searching && !core.narrowed;
      if (plain)
        await core.options.agent.markFolderRead({
          accountId: core.options.accountId,
          folder: core.folder,
        });
      else {
        const unread = this.summariesOf(core.filtered)
          .filter((m) => !m.seen)
          .map((m) => this.target(m));
        const outcome = await flagBatch(
          core.options.agent,
          unread,
          { seen: true },
          { grouped: core.options.groupedFlags !== false, t: core.t },
        );
        if (outcome.failed) throw new Error(outcome.reasons[0]);
      }
      this.#markAllRead = 'done';
    } catch {
      this.#markAllRead = 'failed';
    }
    await core.load({ keepOpen: true });
  }

  async checkMail(accounts: readonly ListAccount[]): Promise<void> {
    const core = this.#core;
    this.#checkMail = 'running';
    core.emit();
    const answers = await Promise.allSettled(
      accounts.map((a) => core.options.agent.checkMail({ accountId: a.id })),
    );
    if (answers.some((a) => a.status === 'rejected')) this.#checkMail = 'failed';
    else if (
      answers.some(
        (a) => (a as PromiseFulfilledResult<{ online?: boolean } | null>).value?.online === false,
      )
    )
      this.#checkMail = 'offline';
    else this.#checkMail = 'done';
    await core.refreshMessages();
  }

  async setSenderVip(address: string, on: boolean): Promise<void> {
    const core = this.#core;
    const vipSenders = setVip(core.prefs.vip, address, on);
    await core.writeSettings({
      sorting: { ...section(core.prefs.record, 'sorting'), vipSenders },
    });
    await core.load({ keepOpen: true });
  }

  knownTags(): string[] {
    return [
      ...BUILT_IN_TAGS.map((t) => t.keyword),
      ...this.#core.prefs.customTags.map((t) => t.keyword),
    ];
  }

  /** The quick steps of the shown account (none in the unified view). */
  accountSteps(): QuickStep[] {
    const core = this.#core;
    return core.unified
      ? []
      : core.prefs.quickSteps.filter((q) => q.accountId === core.options.accountId);
  }

  /** Adds or removes a tag on the checked messages (removed when all of them carry it). */
  async toggleTag(tag: string): Promise<void> {
    if (!this.knownTags().includes(tag)) return;
    const messages = this.summariesOf(this.rowsOf(this.#core.selection.checked));
    const on = !messages.every((m) => (m.tags ?? []).includes(tag));
    await this.#flagChecked({ tags: { [tag]: on } });
  }

  async clearTags(): Promise<void> {
    const messages = this.summariesOf(this.rowsOf(this.#core.selection.checked));
    const present = this.knownTags().filter((t) =>
      messages.some((m) => (m.tags ?? []).includes(t)),
    );
    if (present.length)
      await this.#flagChecked({ tags: Object.fromEntries(present.map((t) => [t, false])) });
  }

  async #flagChecked(change: FlagChange): Promise<void> {
    const core = this.#core;
    const rows = core.selection.checked;
    const targets = this.summariesOf(this.rowsOf(rows)).map((m) => this.target(m));
    if (!targets.length) return;
    const outcome = await this.#batchChain.run(() =>
      flagBatch(core.options.agent, targets, change, {
        grouped: core.options.groupedFlags !== false,
        t: core.t,
      }),
    );
    if (outcome.failed) {
      this.#selectionError = true;
      core.options.reportFailure?.(failureReport(outcome));
    }
    await core.load({ keepOpen: true, touched: new Set(targets.map((t) => t.id)) });
  }

  #stepDeps(): QuickStepDeps {
    const core = this.#core;
    const { options, prefs } = core;
    const accountId = options.accountId;
    const folders = this.#foldersOf(accountId);
    const overrides = this.#account(accountId)?.specialFolders ?? {};
    return {
      agent: options.agent,
      accountId,
      folder: core.folder,
      folders,
      knownTags: this.knownTags(),
      tagName: (k) =>
        [...BUILT_IN_TAGS, ...prefs.customTags].find((t) => t.keyword === k)?.name ?? k,
      archiveTarget: (m) => this.#destination('archive', this.target(m), m),
      trash: trashDestination(folders, core.folder, true, overrides),
      pinned: prefs.pinned,
      savePinned: async (list) => {
        const sorting = { ...section(core.prefs.record, 'sorting'), pinnedMessages: list };
        core.prefs.record = { ...core.prefs.record, sorting };
        await core.writeSettings({ sorting });
      },
      ...(options.compose ? { compose: options.compose } : {}),
      ...(options.createTask ? { createTask: options.createTask } : {}),
      t: core.t,
    };
  }

  async runStep(stepId: string, rowIds: readonly string[]): Promise<void> {
    const core = this.#core;
    const step = this.accountSteps().find((q) => q.id === stepId);
    const rows = this.rowsOf(rowIds);
    if (!step || !stepRunsOnRows(step, rows)) return;
    const messages = this.summariesOf(rows);
    const touched = new Set(messages.map((m) => m.id));
    core.hide(touched);
    core.selection = NO_SELECTION;
    this.#pending = 'quickStep';
    core.recompute();
    try {
      const { batch, reasons } = await this.#batchChain.run(() =>
        runQuickStep(step, messages, this.#stepDeps()),
      );
      this.#offerUndo(batch);
      if (reasons.length) {
        this.#selectionError = true;
        core.options.reportFailure?.(failureReport({ total: messages.length, reasons }));
      }
    } finally {
      this.#pending = null;
      core.unhide(touched);
    }
    await core.load({ keepOpen: true, touched });
  }

  /** Moves rows dropped on a folder; a drop across accounts only says it cannot. */
  drop(dest: string, account: string | null, rows: readonly string[]): Promise<void> {
    const messages = this.summariesOf(this.rowsOf(rows));
    if (account && messages.some((m) => this.target(m).accountId !== account)) {
      this.#notice = 'crossAccount';
      this.#core.emit();
      return Promise.resolve();
    }
    this.#notice = null;
    return this.apply('move', rows, { batch: rows.length > 1, destFolder: dest });
  }

  #cleanUpOffered(): boolean {
    const core = this.#core;
    const { options } = core;
    if (core.unified || core.searching || core.messages.length === 0) return false;
    const overrides = this.#account(options.accountId)?.specialFolders ?? {};
    return (
      trashDestination(this.#foldersOf(options.accountId), core.folder, true, overrides) !== null
    );
  }

  #emptyFolderOffered(): boolean {
    const core = this.#core;
    if (core.messages.length === 0) return false;
    return core.messages.every((m) => {
      const accountId = core.unified ? (m.accountId ?? '') : core.options.accountId;
      const folders = this.#foldersOf(accountId);
      const overrides = this.#account(accountId)?.specialFolders ?? {};
      const folder = m.folder ?? core.folder;
      return (
        specialFolder(folders, 'trash', overrides)?.path === folder ||
        specialFolder(folders, 'junk', overrides)?.path === folder
      );
    });
  }

  /** Every message of a trash or junk folder, to delete for good once confirmed. */
  askEmptyFolder(): void {
    const core = this.#core;
    if (!this.#emptyFolderOffered()) return;
    const targets = core.messages.map((m) => this.target(m));
    this.#deleteConfirmation = { targets, conversations: core.filtered.length };
    core.emit();
  }

  async cleanUpNow(): Promise<void> {
    const core = this.#core;
    if (!this.#cleanUpOffered()) return;
    this.#cleanUp = 'running';
    core.emit();
    const conversations = section(core.prefs.record, 'conversations');
    const keeps = normalizeCleanupKeeps(conversations.cleanupKeeps);
    const toArchive = conversations.cleanupDestination === 'archive';
    try {
      const ids = await cleanupPlan(core.messages, keeps, new Set(core.prefs.pinned), async (m) => {
        const body = (await core.options.agent.getMessage({
          accountId: core.options.accountId,
          messageId: m.id,
        })) as { text?: string | null; html?: string | null } | null;
        return body ?? {};
      });
      if (ids.length === 0) {
        this.#cleanUp = 'nothing';
        core.emit();
        return;
      }
      const messages = ids.map((id) => core.message(id)!).filter(Boolean);
      const dest = new Map<string, string | null>();
      for (const m of messages)
        dest.set(
          m.id,
          await this.#destination(toArchive ? 'archive' : 'delete', this.target(m), m),
        );
      const outcome = await this.#batchChain.run(() =>
        moveBatch(
          core.options.agent,
          messages.map((m) => this.target(m)),
          (t) => dest.get(t.id) ?? null,
          { t: core.t },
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
      await core.load({ keepOpen: true, touched: new Set(ids) });
    } catch {
      this.#cleanUp = 'error';
      core.emit();
    }
  }

  /** Switches work offline on or off, in the agent and in the settings. */
  async toggleWorkOffline(): Promise<void> {
    const core = this.#core;
    const network = section(core.prefs.record, 'network');
    const offline = network.workOffline !== true;
    await core.options.agent.setWorkOffline({ offline });
    core.prefs.record = { ...core.prefs.record, network: { ...network, workOffline: offline } };
    await core
      .writeSettings({ network: { ...network, workOffline: offline } })
      .catch((e) => core.settingsFailed(agentErrorText(e, core.t)));
    if (!offline) await core.refreshMessages();
    else core.emit();
  }
}
