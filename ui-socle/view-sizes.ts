// Remembered pane sizes: what the splitters report, kept in the page's
// storage as one JSON object from pane key to size, and applied again later.

import { PANE_BOUNDS, PANE_CSS_VARS, clampPaneSize } from './splitters.ts';

export const VIEW_SIZES_STORAGE_KEY = 'vd-view-sizes';

/** The part of Web Storage the memory uses. */
export interface StorageLike {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

export interface ViewSizeMemory {
  onResize(paneKey: string, size?: number): void;
  /** Applies every stored size to its variable on the element; answers how many. */
  restore(element: HTMLElement): number;
}

function boundsOf(paneKey: string): { min: number; max: number } | null {
  if (!Object.hasOwn(PANE_CSS_VARS, paneKey)) return null;
  if (paneKey.startsWith('group-')) return { min: PANE_BOUNDS.group.min, max: 4000 };
  return PANE_BOUNDS[paneKey as 'folders' | 'messageListWidth' | 'dockHeight' | 'dockWidth'];
}

export function createViewSizeMemory(
  storage: StorageLike,
  key: string = VIEW_SIZES_STORAGE_KEY,
): ViewSizeMemory {
  const read = (): Record<string, number> => {
    try {
      const parsed: unknown = JSON.parse(storage.getItem(key) ?? '{}');
      return typeof parsed === 'object' && parsed !== null && !Array.isArray(parsed)
        ? (parsed as Record<string, number>)
        : {};
    } catch {
      return {}; // unreadable storage counts as empty
    }
  };
  const write = (sizes: Record<string, number>): void => {
    try {
      storage.setItem(key, JSON.stringify(sizes));
    } catch {
      // A full or refused storage loses the size, not the layout.
    }
  };
  return {
    onResize(paneKey, size) {
      if (!boundsOf(paneKey)) return;
      const sizes = read();
      if (size === undefined || !Number.isFinite(size)) delete sizes[paneKey];
      else sizes[paneKey] = size;
      write(sizes);
    },
    restore(element) {
      let applied = 0;
      for (const [paneKey, size] of Object.entries(read())) {
        const bounds = boundsOf(paneKey);
        const cssVar = PANE_CSS_VARS[paneKey];
        if (!bounds || !cssVar || typeof size !== 'number' || !Number.isFinite(size)) continue;
        element.style.setProperty(cssVar, `${clampPaneSize(size, bounds.min, bounds.max)}px`);
        applied++;
      }
      return applied;
    },
  };
}
