// Editor tabs: a row of role="tab" children with roving focus, closing by
// middle click, close button or menu action, and a context menu report.

import { warnIfOutsideSocleRoot } from './root-guard.ts';

export const EDITOR_TAB_MENU_ACTIONS = ['this', 'others', 'left', 'right', 'all'] as const;
export type EditorTabMenuAction = (typeof EDITOR_TAB_MENU_ACTIONS)[number];

export interface EditorTabInfo {
  id: string;
  pinned?: boolean;
}

/** The tabs a menu action closes, relative to the target; pinned tabs never close. */
export function editorTabsToClose(
  tabs: readonly EditorTabInfo[],
  targetId: string,
  action: EditorTabMenuAction,
): string[] {
  const at = tabs.findIndex((t) => t.id === targetId);
  if (at < 0) return [];
  const chosen = tabs.filter((tab, index) => {
    switch (action) {
      case 'this':
        return index === at;
      case 'others':
        return index !== at;
      case 'left':
        return index < at;
      case 'right':
        return index > at;
      case 'all':
        return true;
    }
  });
  return chosen.filter((t) => !t.pinned).map((t) => t.id);
}

/** The tab to activate after closing: the active one if it survives, else the nearest survivor on its left, else on its right. */
export function editorTabAfterClose(
  tabs: readonly EditorTabInfo[],
  activeId: string | null,
  closedIds: readonly string[],
): string | null {
  const closed = new Set(closedIds);
  const at = tabs.findIndex((t) => t.id === activeId);
  if (at >= 0 && !closed.has(tabs[at]?.id ?? '')) return activeId;
  const from = at >= 0 ? at : 0;
  for (let i = from - 1; i >= 0; i--)
    if (!closed.has(tabs[i]?.id ?? '')) return tabs[i]?.id ?? null;
  for (let i = from + 1; i < tabs.length; i++)
    if (!closed.has(tabs[i]?.id ?? '')) return tabs[i]?.id ?? null;
  return null;
}

/** Scrolls a tab of the row into view. */
export function revealEditorTab(row: Element, id: string): void {
  const tab = [...row.querySelectorAll('[role="tab"]')].find(
    (t) => t.getAttribute('data-tab-id') === id,
  );
  tab?.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
}

export interface EditorTabsOptions {
  onActivate?: (id: string) => void;
  onClose?: (id: string) => void;
  onContextMenu?: (menu: { id: string; x: number; y: number }) => void;
}

export interface EditorTabs {
  /** Re-applies the roving tab index after the row changed. */
  refresh(): void;
  destroy(): void;
}

export function bindEditorTabs(root: HTMLElement, options: EditorTabsOptions = {}): EditorTabs {
  warnIfOutsideSocleRoot(root);
  const rows = (): HTMLElement[] => [
    ...(root.matches('[data-role="editor-tabs"]') ? [root] : []),
    ...root.querySelectorAll<HTMLElement>('[data-role="editor-tabs"]'),
  ];
  const tabsOf = (row: Element): HTMLElement[] =>
    [...row.children].filter((c): c is HTMLElement => c.getAttribute('role') === 'tab');
  const tabOf = (event: Event): HTMLElement | null => {
    const tab = (event.target as Element | null)?.closest?.('[role="tab"]');
    return tab && tab.parentElement?.matches('[data-role="editor-tabs"]') && root.contains(tab)
      ? (tab as HTMLElement)
      : null;
  };
  const idOf = (tab: Element): string => tab.getAttribute('data-tab-id') ?? '';
  const pinned = (tab: Element): boolean => tab.getAttribute('data-pinned') === 'true';

  const refresh = (): void => {
    for (const row of rows()) {
      const tabs = tabsOf(row);
      const selected = tabs.find((t) => t.getAttribute('aria-selected') === 'true') ?? tabs[0];
      for (const tab of tabs) tab.tabIndex = tab === selected ? 0 : -1;
      selected?.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
    }
  };
  const activate = (tab: HTMLElement): void => {
    tab.focus();
    options.onActivate?.(idOf(tab));
  };

  const onKey = (event: KeyboardEvent): void => {
    const tab = tabOf(event);
    if (!tab || !tab.parentElement) return;
    const tabs = tabsOf(tab.parentElement);
    const at = tabs.indexOf(tab);
    let next: HTMLElement | undefined;
    switch (event.key) {
      case 'Enter':
      case ' ':
        event.preventDefault();
        activate(tab);
        return;
      case 'ArrowLeft':
        next = tabs[Math.max(0, at - 1)];
        break;
      case 'ArrowRight':
        next = tabs[Math.min(tabs.length - 1, at + 1)];
        break;
      case 'Home':
        next = tabs[0];
        break;
      case 'End':
        next = tabs[tabs.length - 1];
        break;
      default:
        return;
    }
    event.preventDefault();
    if (next) activate(next);
  };
  const onClick = (event: MouseEvent): void => {
    const tab = tabOf(event);
    if (!tab) return;
    if ((event.target as Element).closest('[data-role="tab-close"]')) {
      event.stopPropagation();
      options.onClose?.(idOf(tab));
      return;
    }
    activate(tab);
  };
  const onMouseDown = (event: MouseEvent): void => {
    // A middle press would start the browser's auto-scroll.
    if (event.button === 1 && tabOf(event)) event.preventDefault();
  };
  const onAuxClick = (event: MouseEvent): void => {
    const tab = tabOf(event);
    if (event.button !== 1 || !tab) return;
    event.preventDefault();
    if (!pinned(tab)) options.onClose?.(idOf(tab));
  };
  const onContextMenu = (event: MouseEvent): void => {
    const tab = tabOf(event);
    if (!tab || !options.onContextMenu) return;
    event.preventDefault();
    options.onContextMenu({ id: idOf(tab), x: event.clientX, y: event.clientY });
  };
  const onWheel = (event: WheelEvent): void => {
    const row = (event.target as Element | null)?.closest?.(
      '[data-role="editor-tabs"]',
    ) as HTMLElement | null;
    if (
      !row ||
      !root.contains(row) ||
      event.deltaY === 0 ||
      Math.abs(event.deltaX) > Math.abs(event.deltaY)
    )
      return;
    event.preventDefault();
    row.scrollLeft += event.deltaY;
  };

  root.addEventListener('keydown', onKey);
  root.addEventListener('click', onClick);
  root.addEventListener('mousedown', onMouseDown);
  root.addEventListener('auxclick', onAuxClick);
  root.addEventListener('contextmenu', onContextMenu);
  root.addEventListener('wheel', onWheel, { passive: false });
  refresh();
  return {
    refresh,
    destroy() {
      root.removeEventListener('keydown', onKey);
      root.removeEventListener('click', onClick);
      root.removeEventListener('mousedown', onMouseDown);
      root.removeEventListener('auxclick', onAuxClick);
      root.removeEventListener('contextmenu', onContextMenu);
      root.removeEventListener('wheel', onWheel);
    },
  };
}
