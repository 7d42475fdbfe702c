// The model the list's views draw, made from the list as its actions see it
// and from the rows it last built.

import { MORE_ROWS, type FilterContext, type ListTallies } from './filters.ts';
import type { ActionCore } from './list-actions.ts';
import type { MessageListModel } from './list-model.ts';
import { section } from './list-settings.ts';
import { standaloneSteps } from './quick-step-run.ts';
import type { MessageListItem } from './rows.ts';

/** What the list built and how its loading stands, beside its core. */
export interface ShownList {
  /** The rows drawn. */
  shown: MessageListItem[];
  tallies: ListTallies;
  fctx: FilterContext;
  focusApplies: boolean;
  moreCount: number;
  /** The rest of the folder still arriving. */
  moreArriving: boolean;
  loading: boolean;
  error: string | null;
  settingsError: string | null;
}

export function listModel(list: ActionCore, view: ShownList): MessageListModel {
  const { prefs, options } = list;
  const { fctx, tallies } = view;
  const split = prefs.sorting.splitInbox;
  const ops = list.ops.state();
  return {
    messageList: {
      items: view.shown,
      sort: prefs.sorting.listSort,
      options: {
        moreCount: view.moreCount,
        // While the rest of the folder is still arriving, more than the rows at hand will follow.
        moreStep: view.moreArriving ? MORE_ROWS : Math.min(view.moreCount, MORE_ROWS),
        loading: view.loading,
        error: view.error,
        settingsError: view.settingsError,
        groupThreads: prefs.sorting.groupThreads,
        groupCategories: split,
        groupByDate: prefs.sorting.groupByDate,
        categoryTabs: split ? { active: list.category, unread: tallies.categoryUnread } : null,
        focusTabs: view.focusApplies
          ? {
              active: list.focus,
              unread: tallies.focusUnread,
            }
          : null,
        selectedId: list.selectedId,
        deleteConfirmation: ops.deleteConfirmation,
        hasActiveSearch: list.searching,
        filter: list.filter,
        filters: tallies.offered,
        tagFilter: list.tagFilter,
        customTags: prefs.customTags,
        showAccount: list.unified,
        dueSort: prefs.sorting.listSort.field === 'flagDue',
        weekStart: fctx.weekStart,
        screener: fctx.screenerApplies ? { pending: tallies.screenerPending } : null,
        checkMail: ops.checkMail,
        markAllRead: ops.markAllRead,
        cleanUpFolder: ops.cleanUpFolder,
        emptyFolder: ops.emptyFolder,
        workOffline: section(prefs.record, 'network').workOffline === true,
        notice: ops.notice,
        quickSteps: list.ops.accountSteps().map((q) => ({ id: q.id, name: q.name })),
        standaloneQuickSteps:
          list.selection.checked.length === 0 && list.selectedId === null && options.compose
            ? standaloneSteps(prefs.quickSteps, options.accountId).map((q) => ({
                id: q.id,
                name: q.name,
              }))
            : [],
        selection: {
          checkedIds: list.selection.checked,
          canArchive: !list.unified || options.accounts.length > 0,
          pending: ops.pending !== null,
          pendingOperation: ops.pending,
          error: ops.selectionError,
        },
      },
    },
    undoAction: ops.undoAction,
    contextMenu: list.contextMenu,
  };
}
