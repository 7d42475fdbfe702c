// Side panels of a layout (left and right), with their open state and width
// remembered in the page's storage, and info cards remembering whether they
// are open.

import { warnIfOutsideSocleRoot } from './root-guard.ts';
import { bindViewSplitters, type PaneTarget } from './splitters.ts';
import type { StorageLike } from './view-sizes.ts';

export type Side = 'left' | 'right';

export const SIDE_BOUNDS: Readonly<Record<Side, { min: number; max: number }>> = {
  left: { min: 200, max: 480 },
  right: { min: 260, max: 640 },
};
export const SIDE_CSS_VARS: Readonly<Record<Side, string>> = {
  left: '--vd-side-left-w',
  right: '--vd-side-right-w',
};

export interface SidePanelsOptions {
  /** Names the layout in the storage keys (default "vue"). */
  id?: string;
  storage?: StorageLike | null;
  onChange?: (side: Side, state: { open: boolean; width?: number }) => void;
}

export interface SidePanels {
  isOpen(side: Side): boolean;
  setOpen(side: Side, open: boolean): void;
  toggle(side: Side): void;
  destroy(): void;
}

function defaultStorage(): StorageLike | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

function safeGet(storage: StorageLike | null, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

function safeSet(storage: StorageLike | null, key: string, value: string): void {
  try {
    storage?.setItem(key, value);
  } catch {
    // The state still applies for this session.
  }
}

/** The side panel resized by a side splitter; the right one grows to the left. */
export function sidePaneTarget(root: HTMLElement, side: Side): PaneTarget | null {
  const layout = root.matches('[data-vd-sides]') ? root : root.querySelector('[data-vd-sides]');
  const pane = layout?.querySelector<HTMLElement>(`[data-vd-side="${side}"]`);
  if (!pane) return null;
  return {
    key: side === 'left' ? 'sideLeft' : 'sideRight',
    pane,
    cssVar: SIDE_CSS_VARS[side],
    ...SIDE_BOUNDS[side],
    reverse: side === 'right',
  };
}

export function bindSidePanels(root: HTMLElement, options: SidePanelsOptions = {}): SidePanels {
  warnIfOutsideSocleRoot(root);
  const id = options.id ?? 'vue';
  const storage = options.storage === undefined ? defaultStorage() : options.storage;
  const doc = root.ownerDocument;
  const keyOf = (side: Side, what: 'open' | 'w'): string => `vd.side.${id}.${side}.${what}`;
  const layouts = (): HTMLElement[] => [
    ...(root.matches('[data-vd-sides]') ? [root] : []),
    ...root.querySelectorAll<HTMLElement>('[data-vd-sides]'),
  ];
  const state: Record<Side, boolean> = { left: true, right: true };

  for (const side of ['left', 'right'] as const) {
    const attr = `data-vd-${side}`;
    const marked = layouts()
      .find((l) => l.hasAttribute(attr))
      ?.getAttribute(attr);
    if (marked) state[side] = marked !== 'closed';
    const stored = safeGet(storage, keyOf(side, 'open'));
    if (stored === '1' || stored === '0') state[side] = stored === '1';
    const width = Number.parseFloat(safeGet(storage, keyOf(side, 'w')) ?? '');
    if (Number.isFinite(width) && width > 0)
      root.style.setProperty(SIDE_CSS_VARS[side], `${width}px`);
  }

  const reflect = (): void => {
    for (const layout of layouts()) {
      layout.setAttribute('data-vd-left', state.left ? 'open' : 'closed');
      layout.setAttribute('data-vd-right', state.right ? 'open' : 'closed');
    }
    for (const button of doc.querySelectorAll('[data-vd-side-toggle]')) {
      const side = button.getAttribute('data-vd-side-toggle');
      if (side === 'left' || side === 'right') {
        button.setAttribute('aria-expanded', state[side] ? 'true' : 'false');
      }
    }
  };
  const setOpen = (side: Side, open: boolean): void => {
    state[side] = open;
    safeSet(storage, keyOf(side, 'open'), open ? '1' : '0');
    reflect();
    options.onChange?.(side, { open });
  };
  reflect();

  const onDocumentClick = (event: Event): void => {
    const toggle = (event.target as Element | null)?.closest?.('[data-vd-side-toggle]');
    const side = toggle?.getAttribute('data-vd-side-toggle');
    if (side === 'left' || side === 'right') setOpen(side, !state[side]);
  };
  const onRootClick = (event: Event): void => {
    const close = (event.target as Element | null)?.closest?.('[data-vd-side-close]');
    if (!close || !root.contains(close)) return;
    const side =
      close.getAttribute('data-vd-side-close') ||
      close.closest('[data-vd-side]')?.getAttribute('data-vd-side');
    if (side === 'left' || side === 'right') setOpen(side, false);
  };
  doc.addEventListener('click', onDocumentClick);
  root.addEventListener('click', onRootClick);

  const unbindSplitters = bindViewSplitters({
    root,
    target: (splitter) => {
      const pane = splitter.getAttribute('data-pane');
      if (pane === 'side-left') return sidePaneTarget(root, 'left');
      if (pane === 'side-right') return sidePaneTarget(root, 'right');
      return null;
    },
    onResize: (key, size) => {
      const side: Side = key === 'sideLeft' ? 'left' : 'right';
      safeSet(storage, keyOf(side, 'w'), size === undefined ? '' : String(size));
      options.onChange?.(
        side,
        size === undefined ? { open: state[side] } : { open: state[side], width: size },
      );
    },
  });

  return {
    isOpen: (side) => state[side],
    setOpen,
    toggle: (side) => setOpen(side, !state[side]),
    destroy() {
      doc.removeEventListener('click', onDocumentClick);
      root.removeEventListener('click', onRootClick);
      unbindSplitters();
    },
  };
}

/** Info cards (details elements) that keep their open state under vd.info.<key>. */
export function bindInfoCards(
  root: HTMLElement,
  options: { storage?: StorageLike | null } = {},
): () => void {
  warnIfOutsideSocleRoot(root);
  const storage = options.storage === undefined ? defaultStorage() : options.storage;
  const seen = new WeakSet<Element>();
  const selector = 'details[data-vd-info-card][data-vd-info-key]';
  const apply = (): void => {
    for (const card of root.querySelectorAll<HTMLDetailsElement>(selector)) {
      if (seen.has(card)) continue;
      seen.add(card);
      const stored = safeGet(storage, `vd.info.${card.getAttribute('data-vd-info-key')}`);
      if (stored === '1') card.open = true;
      else if (stored === '0') card.open = false;
    }
  };
  const onToggle = (event: Event): void => {
    const card = event.target as HTMLDetailsElement | null;
    if (!card?.matches?.(selector) || !root.contains(card)) return;
    safeSet(storage, `vd.info.${card.getAttribute('data-vd-info-key')}`, card.open ? '1' : '0');
  };
  apply();
  const MutationObserverClass =
    root.ownerDocument.defaultView?.MutationObserver ?? MutationObserver;
  const observer = new MutationObserverClass(apply);
  observer.observe(root, { childList: true, subtree: true });
  // toggle does not bubble: listen while it goes down.
  root.addEventListener('toggle', onToggle, true);
  return () => {
    observer.disconnect();
    root.removeEventListener('toggle', onToggle, true);
  };
}
