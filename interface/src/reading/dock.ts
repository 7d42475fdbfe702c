// The reading dock: its side and state as the settings keep them, the tab
// chosen for the page's life, the first look at a message's source, and the
// overflow of the head's items into a menu when they do not fit on one line.

import { onOneLine } from '../host/line-fit.ts';

export type DockSide = 'right' | 'bottom';
export type DockState = 'min' | 'open' | 'max';

export interface DockSettings {
  side: DockSide;
  state: DockState;
}

/** The stored dock state, anything unknown read as the bottom side, minimised. */
export function readDock(value: unknown): DockSettings {
  const v = (value && typeof value === 'object' ? value : {}) as Record<string, unknown>;
  return {
    side: v.side === 'right' ? 'right' : 'bottom',
    state: v.state === 'open' || v.state === 'max' ? v.state : 'min',
  };
}

export interface DockModel extends DockSettings {
  /** The tab last chosen, for the page's life. */
  chosenTab: string | null;
  /** Messages whose source tab was already shown once. */
  seenSource: ReadonlySet<string>;
}

export function createDock(stored: DockSettings, report: (dock: DockSettings) => void) {
  let model: DockModel = { ...stored, chosenTab: null, seenSource: new Set() };
  let shownMessage: string | null = null;
  const set = (change: Partial<DockModel>, store: boolean): void => {
    model = { ...model, ...change };
    if (store) report({ side: model.side, state: model.state });
  };
  return {
    getModel: (): DockModel => model,
    /** Settings read again (another window's change, a restore): the side and state follow. */
    restore(stored: DockSettings): void {
      model = { ...model, ...stored };
    },
    /** The tab shown among those the pane has: the chosen one, else the first. */
    selectedTab(tabs: readonly string[]): string | null {
      return model.chosenTab && tabs.includes(model.chosenTab)
        ? model.chosenTab
        : (tabs[0] ?? null);
    },
    /**
     * Another message is shown: the dock folds to its head (its tabs and their
     * counts), so the new message opens on its body, not behind the last one's
     * tab. The first message after a start keeps the state the user left.
     */
    messageShown(messageId: string): void {
      if (messageId === shownMessage) return;
      const first = shownMessage === null;
      shownMessage = messageId;
      if (!first && model.state !== 'min') set({ state: 'min' }, true);
    },
    /** A message's source tab shown for the first time is chosen and opens a minimised dock. */
    sourceShown(messageId: string): void {
      if (model.seenSource.has(messageId)) return;
      const seenSource = new Set(model.seenSource).add(messageId);
      const opening = model.state === 'min';
      set(
        { seenSource, chosenTab: 'source', ...(opening ? { state: 'open' as const } : {}) },
        opening,
      );
    },
    /** A click on a tab: the selected tab of an open dock minimises it; any tab of a minimised one opens it. */
    clickTab(tab: string, tabs: readonly string[]): void {
      const selected = this.selectedTab(tabs);
      if (model.state === 'min') set({ chosenTab: tab, state: 'open' }, true);
      else if (model.state === 'open' && selected === tab)
        set({ chosenTab: tab, state: 'min' }, true);
      else set({ chosenTab: tab }, false);
    },
    action(which: string): void {
      if (which === 'side') set({ side: model.side === 'right' ? 'bottom' : 'right' }, true);
      else if (which === 'min') set({ state: model.state === 'min' ? 'open' : 'min' }, true);
      else if (which === 'max') set({ state: model.state === 'max' ? 'open' : 'max' }, true);
    },
  };
}

export type Dock = ReturnType<typeof createDock>;

/**
 * Puts the head's items that do not fit on one line into the overflow menu:
 * first the unselected tabs from the last, then the command buttons from the
 * last. Nothing overflows on the right side. The menu lists copies of them.
 */
export function refreshDockOverflow(pane: HTMLElement): void {
  const head = pane.querySelector<HTMLElement>('[data-role="dock-head"]');
  const menu = pane.querySelector<HTMLDetailsElement>('details[data-role="dock-overflow"]');
  const list = menu?.querySelector<HTMLElement>('[data-role="dock-overflow-menu"]');
  if (!head || !menu || !list) return;
  const tabs = [...head.querySelectorAll<HTMLElement>('[data-role="dock-tabs"] > [role="tab"]')];
  const commands = [...head.querySelectorAll<HTMLElement>('[data-role="dock-commands"] > button')];
  for (const item of [...tabs, ...commands]) item.removeAttribute('data-dock-overflowed');
  menu.hidden = true;
  const oneLine = (): boolean =>
    onOneLine(
      [...tabs, menu.querySelector('summary'), ...commands].filter(
        (e) => !e?.hasAttribute('data-dock-overflowed'),
      ),
    );
  const overflowed: HTMLElement[] = [];
  if (pane.getAttribute('data-dock-side') !== 'right' && !oneLine()) {
    menu.hidden = false;
    const candidates = [
      ...tabs.filter((t) => t.getAttribute('aria-selected') !== 'true').reverse(),
      ...commands.slice().reverse(),
    ];
    for (const item of candidates) {
      item.setAttribute('data-dock-overflowed', '');
      overflowed.push(item);
      if (oneLine()) break;
    }
  }
  const ordered = [...tabs, ...commands].filter((e) => overflowed.includes(e));
  const keys = ordered
    .map((e) => e.getAttribute('data-dock-tab') ?? e.getAttribute('data-dock-action') ?? '')
    .join('|');
  if (list.getAttribute('data-keys') === keys) return;
  list.setAttribute('data-keys', keys);
  list.replaceChildren(
    ...ordered.map((item) => {
      const entry = pane.ownerDocument.createElement('button');
      entry.type = 'button';
      entry.setAttribute('role', 'menuitem');
      const tab = item.getAttribute('data-dock-tab');
      if (tab) {
        entry.setAttribute('data-dock-pick', tab);
        entry.textContent = item.textContent;
      } else {
        for (const name of item.getAttributeNames())
          if (name.startsWith('data-')) entry.setAttribute(name, item.getAttribute(name)!);
        entry.textContent = item.getAttribute('aria-label') ?? item.textContent;
      }
      return entry;
    }),
  );
  if (!ordered.length) menu.open = false;
}
