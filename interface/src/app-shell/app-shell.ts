// The application shell mounted after the sign-in gate: the navigation rail,
// the mail screen (folders, the message list with its toolbar, the reading
// pane) and the panel view for the other screens. Views are functions of a
// plain model; clicks reach their handler by data-action, the list's own
// actions go to its controller.

import { agentErrorText } from '../host/agent-caller.ts';
import { FOLDERS_READ_MARK, markStep } from '../host/paint-marks.ts';
import { MessageListController, type ListAccount } from '../message-list/controller.ts';
import type { MessageListItem } from '../message-list/rows.ts';
import { makeUnifiedId, parseUnifiedId, UNIFIED_ACCOUNT } from '../message-list/summary.ts';
import type { MessageSummary } from '../message-list/summary.ts';
import { parseQuery } from '../mail/search-query.ts';
import { isEmptyCriteria } from '@voldrane/contract/search-criteria';
import { createReadingPaneController } from '../reading/controller.ts';
import { createFolderManager, type FolderEditorMode } from './folder-manage.ts';
import { readFavorites, readQuota, type FavoriteFolder } from './folder-operations.ts';
import {
  moveFavorite,
  withoutFolder,
  readSmartFavorites,
  readUnifiedFavorites,
  toggleSmart,
  toggleUnifiedRole,
} from './favorites-bar.ts';
import { BUILT_IN_TAGS, normalizeCustomTags } from '@voldrane/contract/tag-keywords';
import { normalizeSavedSearches, searchFolderRequests } from '../mail/saved-searches.ts';
import { ancestorsOf } from './folder-tree.ts';

export { badgeText } from './panels.ts';
import {
  NO_MAILBOX,
  PANELS,
  readFolders,
  UNIFIED_ROLES,
  UNREAD_COUNTS_DELAY_MS,
  type AppShellController,
  type AppShellModel,
  type AppShellOptions,
  type FolderEntry,
  type MailboxHead,
  type MailboxTarget,
  type Panel,
} from './shell-model.ts';
import { folderLabel, renderInbox } from './mail-screen-view.ts';
import { folderTools } from './folder-tools.ts';

export {
  PANELS,
  STATUS_LINES,
  UNIFIED_ROLES,
  UNREAD_COUNTS_DELAY_MS,
  type AppShellController,
  type AppShellModel,
  type AppShellOptions,
  type FolderEntry,
  type MailboxHead,
  type MailboxTarget,
  type OpenedMessage,
  type Panel,
  type Plural,
  type ShownAccount,
  type StatusLine,
  type T,
} from './shell-model.ts';
export {
  folderLabel,
  renderInbox,
  renderListToolbar,
  renderNav,
  renderPanel,
  type InboxView,
} from './mail-screen-view.ts';

type Json = Record<string, unknown>;

export function createAppShellController(options: AppShellOptions): AppShellController {
  const { agent } = options;
  /** The catalogue's text of a key, for the failures the shell shows; without one, the key. */
  const t = options.t ?? ((key: string) => key);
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
  // The accounts whose inboxes the mail badge counts: every open one, shown or not.
  let counted: readonly ListAccount[] = [];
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
      counted.map(async (a): Promise<[string, unknown]> => [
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
      if (!unified() && value[0] === model.account?.id) shown = clean;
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
    onRemoved: (place) => {
      const mine = generation;
      const row = unified() ? makeUnifiedId(place.accountId, place.messageId) : place.messageId;
      void list?.dropRows([row]).then(() => {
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
      update({ actionError: agentErrorText(error, t) });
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
      accountName: members.find((a) => a.id === where.accountId)?.fromName ?? '',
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
      if (mine === generation) update({ actionError: agentErrorText(error, t) });
    });
  };

  /** The folder shown is gone from the server: the tree is read again, the inbox shown, and the page says why. */
  const folderGone = async (text: string): Promise<void> => {
    const mine = generation;
    await reloadFolders(model.folder);
    if (mine === generation) update({ actionError: text });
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
    t,
  });

  const shownAccount = (): string | null => (model.account && !unified() ? model.account.id : null);
  const tools = folderTools({
    agent,
    options,
    t,
    model: () => model,
    update,
    generation: () => generation,
    list: () => list,
    shownAccount,
    countsSoon,
    reloadFolders,
    saveFavorites: (favorites) => saveFavorites(favorites),
  });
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
      if (mine === generation) update({ actionError: agentErrorText(error, t) });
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
        if (mine === generation) update({ actionError: agentErrorText(error, t) });
      });
      return true;
    },
    async openMailbox(target) {
      const mine = ++generation;
      // The same mailbox opened again (another account connected) keeps its open folders.
      const kept = target && model.account?.id === target.shown.id ? model.expanded : [];
      closeList();
      members = target?.accounts ?? [];
      counted = target?.counted ?? members;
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
        update({ loading: false, error: agentErrorText(failure.reason, t) });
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
            t,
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
        t,
        settingsService: options.settingsService ?? null,
        onOpen: (row) => void openRow(row),
        onFolderShown: (path) => {
          if (mine !== generation) return;
          if (!isUnified) options.onFolderShown?.(target.shown.id, path);
          countsSoon();
        },
        onFolderGone: (_path, text) => {
          if (mine === generation) void folderGone(text);
        },
        ...(options.reportFailure ? { reportFailure: options.reportFailure } : {}),
      });
      list = created;
      stopList = created.subscribe(emit);
      update({
        folders,
        folder: initial,
        loading: false,
        expanded: [...new Set([...kept, ...ancestorsOf(folders, initial)])],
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
    accountConnected(accountId) {
      if (model.account?.id === accountId) void readQuotaOf(accountId);
    },
    dispose() {
      generation += 1;
      closeList();
    },
  };
}
