// The list's answers to clicks, by their `data-action` value: sorting and
// grouping, the quick filters, selection, single and batch operations, quick
// steps, drops and the context menu. Each reads and changes the list through
// the core it is given.

import { SENDER_CATEGORIES, type SenderCategory } from '../mail/sorting-lists.ts';
import type { QuickFilter } from './filters.ts';
import type {
  Action,
  ActionElement,
  ListAccount,
  ListControllerOptions,
  MessageListModel,
} from './list-model.ts';
import {
  BULK_OPERATIONS,
  type ListCore,
  type ListOperations,
  type Operation,
} from './list-operations.ts';
import type { ListPrefs } from './list-settings.ts';
import { composeAction, standaloneSteps } from './quick-step-run.ts';
import type { MessageListItem } from './rows.ts';
import { extendRange, NO_SELECTION, toggleAll, toggleCheck, type Selection } from './selection.ts';
import { SORT_FIELDS, type SortField } from './sorting.ts';

/** What the actions read and change of the list they answer for (beyond its operations' core). */
export interface ActionCore extends ListCore {
  readonly ops: ListOperations;
  filter: QuickFilter;
  tagFilter: string | null;
  focus: 'all' | 'primary' | 'others';
  category: SenderCategory | null;
  contextMenu: MessageListModel['contextMenu'];
  shownAccounts(): readonly ListAccount[];
  /** Keeps the sorting choices in the settings. */
  storeSorting(): void;
  /** The row context made again (grouping changed). */
  refreshContext(): void;
  /** Draws more of the same rows. */
  showMore(): void;
  undo(): Promise<void>;
}

export function listActions(list: ActionCore): Record<string, Action> {
  return {
    'messageList.sort': async (el) => {
      const field = el.getAttribute('data-field');
      if (!SORT_FIELDS.includes(field as SortField)) return;
      const same = list.prefs.sorting.listSort.field === field;
      list.prefs.sorting.listSort = {
        field: field as SortField,
        direction: same
          ? list.prefs.sorting.listSort.direction
          : field === 'subject' || field === 'sender'
            ? 'asc'
            : 'desc',
      };
      list.storeSorting();
      list.recompute();
    },
    'messageList.toggleDirection': async () => {
      const s = list.prefs.sorting.listSort;
      list.prefs.sorting.listSort = { ...s, direction: s.direction === 'asc' ? 'desc' : 'asc' };
      list.storeSorting();
      list.recompute();
    },
    'messageList.toggleThreads': async () => {
      list.prefs.sorting.groupThreads = !list.prefs.sorting.groupThreads;
      list.refreshContext();
      list.storeSorting();
      list.recompute();
    },
    'messageList.toggleDateGroups': async () => {
      list.prefs.sorting.groupByDate = !list.prefs.sorting.groupByDate;
      list.storeSorting();
      list.recompute();
    },
    'messageList.toggleCategories': async () => {
      list.prefs.sorting.splitInbox = !list.prefs.sorting.splitInbox;
      list.category = null;
      list.storeSorting();
      list.recompute();
    },
    'messageList.filter': async (el) => {
      list.filter = (el.getAttribute('data-filter') ?? 'all') as QuickFilter;
      list.recompute();
    },
    'messageList.filterTag': async (el) => {
      const tag = el.getAttribute('data-tag');
      list.tagFilter = tag && tag !== list.tagFilter ? tag : null;
      list.recompute();
    },
    'messageList.focus': async (el) => {
      const focus = el.getAttribute('data-focus');
      list.focus = focus === 'primary' || focus === 'others' ? focus : 'all';
      list.recompute();
    },
    'messageList.category': async (el) => {
      const c = el.getAttribute('data-category');
      list.category = SENDER_CATEGORIES.includes(c as SenderCategory)
        ? (c as SenderCategory)
        : null;
      list.recompute();
    },
    'messageList.showMore': async () => list.showMore(),
    'message.select': async (el, event = {}) => {
      const id = el.getAttribute('data-message-id');
      if (!id) return;
      const order = list.filtered.map((r) => r.id);
      if (el.getAttribute('data-extend') === 'range') {
        const pivot =
          el.getAttribute('data-extend-pivot') ?? list.selection.anchor ?? list.selectedId ?? id;
        list.selection = extendRange(order, pivot, id);
      } else if (event.shiftKey || event.ctrlKey || event.metaKey) {
        list.selection = toggleCheck(
          list.selection,
          order,
          id,
          list.selectedId,
          event.shiftKey === true,
        );
      } else {
        list.selectedId = id;
        const row = list.filtered.find((r) => r.id === id);
        if (row) {
          list.options.onOpen?.(row);
          list.options.lastOpened?.save(id);
        }
      }
      list.recompute();
    },
    'messageList.toggleChecked': async (el) => {
      const id = el.getAttribute('data-message-id');
      if (!id) return;
      list.selection = toggleCheck(
        list.selection,
        list.filtered.map((r) => r.id),
        id,
        null,
        false,
      );
      list.recompute();
    },
    'messageList.toggleCheckAll': async () => {
      list.selection = toggleAll(
        list.selection,
        list.filtered.map((r) => r.id),
      );
      list.recompute();
    },
    // The rows named (a JSON list of ids) become the checked ones, drawn or not.
    'messageList.checkRows': async (el) => {
      let ids: unknown;
      try {
        ids = JSON.parse(el.getAttribute('data-message-ids') ?? '[]');
      } catch {
        return;
      }
      if (!Array.isArray(ids)) return;
      const wanted = new Set(ids);
      const checked = list.filtered.map((r) => r.id).filter((id) => wanted.has(id));
      list.selection = checked.length ? { checked, anchor: null } : NO_SELECTION;
      list.recompute();
    },
    'messageList.clearChecked': async () => {
      list.selection = NO_SELECTION;
      list.recompute();
    },
    'messageList.bulk': async (el) => {
      const op = el.getAttribute('data-operation') as Operation | null;
      if (!op || !(BULK_OPERATIONS as readonly string[]).includes(op)) return;
      if (op === 'delete' && el.getAttribute('data-ask') === 'true')
        list.ops.askDelete(list.selection.checked);
      else await list.ops.apply(op, list.selection.checked, { batch: true });
    },
    'messageList.bulkMove': async (el) => {
      const dest = el.getFormFieldValue?.('destFolder');
      if (typeof dest !== 'string' || !dest) return;
      await list.ops.apply('move', list.selection.checked, { batch: true, destFolder: dest });
    },
    'message.toggleRead': async (el) => {
      const row = list.ops.rowsOf([el.getAttribute('data-message-id') ?? ''])[0];
      if (row) await list.ops.apply(row.unread ? 'read' : 'unread', [row.id], { batch: false });
    },
    'message.toggleFlag': async (el) => {
      const row = list.ops.rowsOf([el.getAttribute('data-message-id') ?? ''])[0];
      if (row) await list.ops.apply(row.flagged ? 'unflag' : 'flag', [row.id], { batch: false });
    },
    'message.archive': async (el) => single(list, 'archive', el),
    'message.delete': async (el) => single(list, 'delete', el),
    'message.junk': async (el) => single(list, 'junk', el),
    'message.notJunk': async (el) => single(list, 'notJunk', el),
    'message.confirmDelete': async () => list.ops.confirmDelete(),
    'message.cancelDelete': async () => list.ops.cancelDelete(),
    'messageList.undo': async () => list.undo(),
    'messageList.undo.dismiss': async () => list.ops.dismissUndo(),
    'messageList.markAllRead': async () => list.ops.markAllRead(),
    'messageList.checkMail': async () => list.ops.checkMail(list.shownAccounts()),
    'messageList.quickStep': async (el) => {
      const rowId = el.getAttribute('data-message-id');
      await list.ops.runStep(
        el.getAttribute('data-step-id') ?? '',
        rowId ? [rowId] : list.selection.checked,
      );
    },
    'messageList.standaloneQuickStep': async (el) => {
      const step = standaloneSteps(list.prefs.quickSteps, list.options.accountId).find(
        (q) => q.id === el.getAttribute('data-step-id'),
      );
      const action = step ? composeAction(step) : null;
      if (action) list.options.compose?.(action, []);
    },
    'messageList.bulkTag': async (el) => {
      const tag = el.getAttribute('data-tag');
      if (tag) await list.ops.toggleTag(tag);
    },
    'messageList.bulkClearTags': async () => list.ops.clearTags(),
    'message.drop': (el) => {
      const dest = el.getAttribute('data-folder');
      const account = el.getAttribute('data-account-id');
      const rowId = el.getAttribute('data-message-id');
      const rows =
        rowId && !list.selection.checked.includes(rowId) ? [rowId] : list.selection.checked;
      if (!dest || rows.length === 0) return Promise.resolve();
      return list.ops.drop(dest, account, rows);
    },
    'messageList.cleanUpFolder': async () => list.ops.cleanUpNow(),
    'messageList.emptyFolder': async () => list.ops.askEmptyFolder(),
    'messageList.workOffline': async () => list.ops.toggleWorkOffline(),
    'messageList.contextMenu': async (el, event = {}) => {
      const id = el.getAttribute('data-message-id');
      if (id) list.contextMenu = { id, x: event.clientX ?? 0, y: event.clientY ?? 0 };
      list.emit();
    },
    'messageList.closeContextMenu': async () => {
      list.contextMenu = null;
      list.emit();
    },
  };
}

async function single(list: ActionCore, operation: Operation, el: ActionElement): Promise<void> {
  const id = el.getAttribute('data-message-id') ?? list.selectedId;
  if (!id) return;
  await list.ops.apply(operation, [id], {
    batch: false,
    advance: el.getAttribute('data-advance'),
  });
}
