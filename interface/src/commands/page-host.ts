// The commands' host adapter over the page: it finds the controls the mail
// screen draws, clicks or focuses them, and reads the visible rows, folders
// and panes. Selectors built from ids and paths go through CSS escaping.

import { cssEscape } from '../host/css-escape.ts';
import type { CommandHost, FolderTarget, Pane, QuickStepTarget } from './binding.ts';

const ROW = 'li[data-component="message-row"]';
const QUICK_STEP = '[data-action="messageList.quickStep"][data-step-id]';
const GOTO_LIST = '[data-role="folder-goto-list"]';
const GOTO_BUTTON = `${GOTO_LIST} [data-role="folder-goto"]`;
const LIST_SCROLL = '[data-role="messages-pane-scroll"]';
const PANES: readonly [Pane, string][] = [
  ['folders', '[data-role="panel-sidebar"]'],
  ['list', '[data-list-pane]'],
  ['reading', '[data-role="panel-main"]'],
];

export const rowSelector = (id: string): string => `${ROW}[data-message-id="${cssEscape(id)}"]`;

/** Turns a data name ("extendPivot") into its attribute ("data-extend-pivot"). */
const dataAttribute = (name: string): string =>
  `data-${name.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`)}`;

function usable(element: Element): boolean {
  if ((element as HTMLButtonElement).disabled) return false;
  // A control in a closed disclosure counts: clicking it opens the disclosure.
  const closed = element.closest('details:not([open])');
  if (closed && !closed.querySelector(':scope > summary')?.contains(element)) {
    return !closed.parentElement?.closest('[hidden]');
  }
  if (element.closest('[hidden]')) return false;
  const visible = (element as { checkVisibility?: () => boolean }).checkVisibility;
  return visible ? visible.call(element) : true;
}

/**
 * The message list as its controller holds it: a long list draws only the
 * rows near view, so the commands read its rows here rather than in the page.
 */
export interface ListRows {
  /** The rows in order, or null when no list is shown. */
  rows(): readonly { id: string; unread: boolean; flagged: boolean }[] | null;
  checked(): readonly string[];
  selected(): string | null;
  /** Draws the row and scrolls it into view. */
  reveal(id: string): void;
  /** Checks exactly these rows. */
  check(ids: readonly string[]): void;
}

/** What the boot step adds to the page host (zoom, lock, notification pause, the list's rows). */
export type HostExtras = Pick<CommandHost, 'zoomText' | 'appLock' | 'notificationPause'> & {
  list?: ListRows;
};

export function createPageHost(root: HTMLElement, extras: HostExtras = {}): CommandHost {
  const doc = root.ownerDocument;
  /** The folders the tree does not show, kept as [path, label] pairs in one attribute. */
  const hiddenFolders = (): FolderTarget[] => {
    const text = root.querySelector(GOTO_LIST)?.getAttribute('data-folders') ?? '';
    try {
      const pairs = JSON.parse(text || '[]') as unknown;
      return Array.isArray(pairs)
        ? pairs.flatMap((p: unknown) =>
            Array.isArray(p) && typeof p[0] === 'string' && typeof p[1] === 'string' && p[1]
              ? [{ path: p[0], label: p[1] }]
              : [],
          )
        : [];
    } catch {
      return [];
    }
  };
  const find = (selector: string): HTMLElement | null => {
    if (!selector) return null;
    for (const element of root.querySelectorAll<HTMLElement>(selector))
      if (usable(element)) return element;
    return null;
  };
  const rows = () => [...root.querySelectorAll<HTMLElement>(ROW)];
  const { list, ...hostExtras } = extras;
  const listRows = () => list?.rows() ?? null;
  const idsOf = (list: HTMLElement[]) =>
    list.map((r) => r.getAttribute('data-message-id') ?? '').filter((id) => id !== '');
  const revealSelected = (): void => {
    const selected = list?.selected();
    if (selected) list!.reveal(selected);
  };
  const paneElement = (pane: Pane) =>
    root.querySelector<HTMLElement>(PANES.find(([p]) => p === pane)![1]);
  return {
    ...hostExtras,
    quickStepTargets(): QuickStepTarget[] {
      const seen = new Set<string>();
      return [...root.querySelectorAll<HTMLElement>(QUICK_STEP)].flatMap((button) => {
        const id = button.getAttribute('data-step-id') ?? '';
        if (!id || seen.has(id) || !usable(button)) return [];
        seen.add(id);
        return [
          { id, name: button.getAttribute('data-step-name') || button.textContent?.trim() || id },
        ];
      });
    },
    runQuickStep(id) {
      find(`${QUICK_STEP.replace('[data-step-id]', '')}[data-step-id="${cssEscape(id)}"]`)?.click();
    },
    has: (selector) => find(selector) !== null,
    click(selector, data = {}) {
      const element = find(selector);
      if (!element) return;
      for (const details of ancestorsClosed(element)) details.open = true;
      const names = Object.keys(data).map(dataAttribute);
      Object.entries(data).forEach(([name, value]) =>
        element.setAttribute(dataAttribute(name), value),
      );
      try {
        element.click();
      } finally {
        for (const name of names) element.removeAttribute(name);
      }
    },
    focus(selector) {
      const element = find(selector);
      if (!element) return;
      // A field in a closed disclosure is shown before it takes the focus.
      for (const details of ancestorsClosed(element)) details.open = true;
      element.focus();
    },
    reveal(selector) {
      const view = doc.defaultView;
      view?.requestAnimationFrame(() =>
        root.querySelector(selector)?.scrollIntoView?.({ block: 'nearest' }),
      );
    },
    messageRowIds: () => listRows()?.map((r) => r.id) ?? idsOf(rows()),
    checkedMessageRowIds: () =>
      list && listRows()
        ? [...list.checked()]
        : idsOf(rows().filter((r) => r.getAttribute('data-checked') === 'true')),
    unreadMessageRowIds: () =>
      listRows()
        ?.filter((r) => r.unread)
        .map((r) => r.id) ?? idsOf(rows().filter((r) => r.getAttribute('data-unread') === 'true')),
    flaggedMessageRowIds: () =>
      listRows()
        ?.filter((r) => r.flagged)
        .map((r) => r.id) ??
      idsOf(
        rows().filter((r) => r.querySelector('[data-role="flag-button"][aria-pressed="true"]')),
      ),
    selectedMessageRowId: () =>
      list && listRows()
        ? list.selected()
        : (root.querySelector(`${ROW}[aria-selected="true"]`)?.getAttribute('data-message-id') ??
          null),
    ...(list
      ? {
          revealMessageRow: (id: string) => list.reveal(id),
          checkMessageRows: (ids: readonly string[]) => list.check(ids),
        }
      : {}),
    messagePageSize() {
      const scroll = root.querySelector<HTMLElement>(LIST_SCROLL);
      const row = rows()[0];
      const height = row?.getBoundingClientRect().height ?? 0;
      if (!scroll || !height || !scroll.clientHeight) return 10;
      return Math.max(1, Math.floor(scroll.clientHeight / height) - 1);
    },
    folderTargets(): FolderTarget[] {
      const shown = [
        ...root.querySelectorAll<HTMLElement>(
          '[data-action="select-folder"]:not([data-role="folder-goto"])',
        ),
      ].flatMap((button) => {
        const path = button.getAttribute('data-folder');
        const label =
          button.querySelector('[data-role="folder-name"]')?.textContent?.trim() ||
          button.getAttribute('data-label') ||
          '';
        return path && label ? [{ path, label }] : [];
      });
      return [...shown, ...hiddenFolders()];
    },
    openFolder(path) {
      const row = root.querySelector<HTMLElement>(
        `[data-action="select-folder"][data-folder="${cssEscape(path)}"]`,
      );
      if (row) {
        row.click();
        return;
      }
      // A folder out of sight opens through the hidden list's button.
      const button = root.querySelector<HTMLElement>(GOTO_BUTTON);
      if (!button) return;
      button.setAttribute('data-folder', path);
      try {
        button.click();
      } finally {
        button.removeAttribute('data-folder');
      }
    },
    focusedPane() {
      const active = doc.activeElement;
      if (!active || !root.contains(active)) return null;
      return PANES.find(([, selector]) => active.closest(selector))?.[0] ?? null;
    },
    panes: () => PANES.filter(([pane]) => paneElement(pane) !== null).map(([pane]) => pane),
    focusPane(pane) {
      const element = paneElement(pane);
      if (!element) return;
      const inner =
        pane === 'folders'
          ? (element.querySelector<HTMLElement>(
              '[data-action="select-folder"][aria-current="true"]',
            ) ?? element.querySelector<HTMLElement>('[data-action="select-folder"]'))
          : pane === 'list'
            ? (revealSelected(),
              element.querySelector<HTMLElement>(`${ROW}[aria-selected="true"]`) ??
                element.querySelector<HTMLElement>(ROW))
            : null;
      (inner ?? element).focus();
    },
  };
}

function ancestorsClosed(element: Element): HTMLDetailsElement[] {
  const found: HTMLDetailsElement[] = [];
  let at = element.parentElement?.closest('details:not([open])') as HTMLDetailsElement | null;
  while (at) {
    found.push(at);
    at = at.parentElement?.closest('details:not([open])') as HTMLDetailsElement | null;
  }
  return found;
}
