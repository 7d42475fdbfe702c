// Pane splitters: drag or use the keyboard to resize the folders column, the
// list column, the dock and editor groups. Sizes are previewed through the
// pane's CSS variable on the root and reported for the caller to store.

import { warnIfOutsideSocleRoot } from './root-guard.ts';

export interface PaneTarget {
  /** The size's name when reported ("folders", "messageListWidth", "dockHeight", ...). */
  key: string;
  /** The resized element. */
  pane: HTMLElement;
  min: number;
  max: number;
  cssVar: string;
  /** Resizes vertically. */
  row?: boolean;
  /** The pane comes after its splitter (it grows when the splitter moves back). */
  reverse?: boolean;
}

export const PANE_BOUNDS = {
  folders: { min: 160, max: 420 },
  messageListWidth: { min: 224, max: 1600 },
  dockHeight: { min: 96, max: 4000 },
  dockWidth: { min: 220, max: 4000 },
  group: { min: 160 },
} as const;

export const PANE_CSS_VARS: Readonly<Record<string, string>> = {
  folders: '--vd-pane-folders',
  messageListWidth: '--vd-pane-list-width',
  dockHeight: '--vd-dock-h',
  dockWidth: '--vd-dock-w',
  ...Object.fromEntries(
    [0, 1, 2, 3, 4, 5, 6, 7].map((i) => [`group-${i}`, `--vd-group-${i}-size`]),
  ),
};

/** Sizes that follow the text zoom: they are kept divided by it. */
const ZOOMED_KEYS = new Set(['folders', 'messageListWidth', 'dockWidth', 'sideLeft', 'sideRight']);
export const SPLITTER_STEP = 16;
export const SPLITTER_STEP_LARGE = 64;
export const SPLITTER_REPORT_DELAY_MS = 400;
export const MAX_EDITOR_GROUPS = 8;

export function clampPaneSize(size: number, min: number, max: number): number {
  return Math.round(Math.min(Math.max(size, min), Math.max(min, max)));
}

/** Whether a raw size arms the collapse of its pane (folders and dock, below half the minimum). */
export function snapsToCollapse(target: Pick<PaneTarget, 'key' | 'min'>, rawSize: number): boolean {
  const collapsible = target.key === 'folders' || target.key.startsWith('dock');
  return collapsible && rawSize < target.min / 2;
}

/** The size after a key press on a focused splitter, or null when the key does nothing. */
export function paneSizeAfterKeyPress(
  current: number,
  event: { key: string; shiftKey?: boolean },
  target: Pick<PaneTarget, 'min' | 'max' | 'row' | 'reverse'>,
): number | null {
  const step = event.shiftKey ? SPLITTER_STEP_LARGE : SPLITTER_STEP;
  const grow = target.row ? 'ArrowDown' : 'ArrowRight';
  const shrink = target.row ? 'ArrowUp' : 'ArrowLeft';
  const [more, less] = target.reverse ? [shrink, grow] : [grow, shrink];
  switch (event.key) {
    case more:
      return clampPaneSize(current + step, target.min, target.max);
    case less:
      return clampPaneSize(current - step, target.min, target.max);
    case 'Home':
      return target.min;
    case 'End':
      return target.max;
    default:
      return null;
  }
}

/** The text zoom factor in force on the root (1 when unset). */
export function textZoomOf(root: Element): number {
  const doc = root.ownerDocument;
  for (const element of [root, doc.documentElement]) {
    const inline = (element as HTMLElement).style?.getPropertyValue('--vd-text-zoom');
    if (inline) return Number.parseFloat(inline) || 1;
  }
  const computed = doc.defaultView?.getComputedStyle(root).getPropertyValue('--vd-text-zoom');
  const value = Number.parseFloat(computed ?? '');
  return Number.isFinite(value) && value > 0 ? value : 1;
}

function sizeOf(pane: HTMLElement, row: boolean | undefined): number {
  const rect = pane.getBoundingClientRect();
  return row ? rect.height : rect.width;
}

function areaSize(area: Element | null, row: boolean): number {
  if (!area) return Number.POSITIVE_INFINITY;
  const rect = area.getBoundingClientRect();
  const size = row ? rect.height : rect.width;
  return size > 0 ? size : Number.POSITIVE_INFINITY;
}

/** The folders or list column resized by a splitter of a split view. */
export function viewPaneTarget(splitter: HTMLElement): PaneTarget | null {
  const name = splitter.getAttribute('data-pane') ?? '';
  const pane = splitter.previousElementSibling as HTMLElement | null;
  if (!pane) return null;
  if (name === 'folders') {
    return { key: 'folders', pane, cssVar: PANE_CSS_VARS.folders ?? '', ...PANE_BOUNDS.folders };
  }
  if (name === 'messageList' || name === '') {
    return {
      key: 'messageListWidth',
      pane,
      cssVar: PANE_CSS_VARS.messageListWidth ?? '',
      ...PANE_BOUNDS.messageListWidth,
    };
  }
  return null;
}

/** The dock panel after the splitter, at the bottom or at the right of its area. */
export function dockPaneTarget(splitter: HTMLElement): PaneTarget | null {
  const area = splitter.closest('[data-layout="dock"]');
  const pane = (splitter.nextElementSibling ??
    area?.querySelector('[data-role="dock-panel"]')) as HTMLElement | null;
  if (!pane) return null;
  const right = area?.getAttribute('data-dock-side') === 'right';
  if (right) {
    const max = Math.min(PANE_BOUNDS.dockWidth.max, areaSize(area, false) - 192);
    return {
      key: 'dockWidth',
      pane,
      cssVar: '--vd-dock-w',
      min: PANE_BOUNDS.dockWidth.min,
      max,
      reverse: true,
    };
  }
  const max = Math.min(PANE_BOUNDS.dockHeight.max, areaSize(area, true) - 120);
  return {
    key: 'dockHeight',
    pane,
    cssVar: '--vd-dock-h',
    min: PANE_BOUNDS.dockHeight.min,
    max,
    row: true,
    reverse: true,
  };
}

/** The editor group before the splitter. */
export function editorGroupTarget(splitter: HTMLElement): PaneTarget | null {
  const pane = splitter.previousElementSibling as HTMLElement | null;
  const area = splitter.closest('[data-layout="groups"]');
  if (!pane || !area) return null;
  const groups = [...area.querySelectorAll(':scope > [data-role="editor-group"]')];
  const index = groups.indexOf(pane);
  if (index < 0 || index >= MAX_EDITOR_GROUPS) return null;
  return {
    key: `group-${index}`,
    pane,
    cssVar: `--vd-group-${index}-size`,
    min: PANE_BOUNDS.group.min,
    max: areaSize(area, false) - PANE_BOUNDS.group.min,
  };
}

function defaultTarget(splitter: HTMLElement): PaneTarget | null {
  const name = splitter.getAttribute('data-pane') ?? '';
  if (name === 'side-left' || name === 'side-right') return null; // the side panels' own
  if (name === 'dock') return dockPaneTarget(splitter);
  if (name === 'group') return editorGroupTarget(splitter);
  return viewPaneTarget(splitter);
}

export interface ViewSplittersOptions {
  root: HTMLElement;
  /** A new size (already divided by the text zoom where it applies), or none after a reset. */
  onResize: (key: string, size?: number) => void;
  onCollapse?: (key: string) => void;
  /** Resolves what a splitter resizes; the default follows data-pane. */
  target?: (splitter: HTMLElement) => PaneTarget | null;
}

export function bindViewSplitters(options: ViewSplittersOptions): () => void {
  const { root } = options;
  warnIfOutsideSocleRoot(root);
  const view = root.ownerDocument.defaultView;
  const resolve = options.target ?? defaultTarget;
  const keyTimers = new Map<string, ReturnType<typeof setTimeout>>();
  let drag: {
    splitter: HTMLElement;
    target: PaneTarget;
    pointerId: number;
    origin: number;
    startSize: number;
    startValue: string;
    size: number;
    snapped: boolean;
    frame: number;
    zoom: number;
  } | null = null;

  const splitterOf = (event: Event): HTMLElement | null => {
    const element = (event.target as Element | null)?.closest?.('[data-role="pane-splitter"]');
    return element && root.contains(element) ? (element as HTMLElement) : null;
  };
  const stored = (target: PaneTarget, size: number, zoom: number): number =>
    ZOOMED_KEYS.has(target.key) ? Math.round((size / zoom) * 100) / 100 : size;
  const preview = (target: PaneTarget, size: number, zoom: number): void => {
    root.style.setProperty(target.cssVar, `${stored(target, size, zoom)}px`);
  };
  const describe = (splitter: HTMLElement, target: PaneTarget): void => {
    splitter.setAttribute('aria-orientation', target.row ? 'horizontal' : 'vertical');
    splitter.setAttribute('aria-valuemin', String(Math.round(target.min)));
    splitter.setAttribute('aria-valuemax', String(Math.round(target.max)));
    splitter.setAttribute(
      'aria-valuenow',
      String(clampPaneSize(sizeOf(target.pane, target.row), target.min, target.max)),
    );
  };

  const onFocus = (event: FocusEvent): void => {
    const splitter = splitterOf(event);
    const target = splitter && resolve(splitter);
    if (splitter && target) describe(splitter, target);
  };

  const onDown = (event: PointerEvent): void => {
    if (event.button !== 0) return;
    const splitter = splitterOf(event);
    const target = splitter && resolve(splitter);
    if (!splitter || !target) return;
    event.preventDefault();
    // A drag supersedes a size still waiting to be reported from the keyboard.
    const pending = keyTimers.get(target.key);
    if (pending) clearTimeout(pending);
    keyTimers.delete(target.key);
    describe(splitter, target);
    const startSize = sizeOf(target.pane, target.row);
    drag = {
      splitter,
      target,
      pointerId: event.pointerId,
      origin: target.row ? event.clientY : event.clientX,
      startSize,
      startValue: root.style.getPropertyValue(target.cssVar),
      size: startSize,
      snapped: false,
      frame: 0,
      zoom: textZoomOf(root),
    };
    try {
      splitter.setPointerCapture(event.pointerId);
    } catch {
      // Without capture the drag still follows while the pointer stays over the root.
    }
    splitter.setAttribute('data-dragging', '');
    root.setAttribute('data-pane-resizing', target.row ? 'row' : 'column');
  };

  /** Follows the pointer; answers false when the collapse is armed. */
  const follow = (event: PointerEvent): boolean => {
    if (!drag) return false;
    const { target } = drag;
    const delta = (target.row ? event.clientY : event.clientX) - drag.origin;
    const raw = drag.startSize + (target.reverse ? -delta : delta);
    drag.snapped = snapsToCollapse(target, raw);
    if (drag.snapped) {
      root.setAttribute('data-pane-snap', target.key.startsWith('dock') ? 'dock' : target.key);
      return false;
    }
    root.removeAttribute('data-pane-snap');
    drag.size = clampPaneSize(raw, target.min, target.max);
    return true;
  };

  const onMove = (event: PointerEvent): void => {
    if (!drag || event.pointerId !== drag.pointerId) return;
    const { target } = drag;
    if (!follow(event)) return;
    if (!drag.frame) {
      const current = drag;
      const apply = (): void => {
        current.frame = 0;
        if (drag === current && !current.snapped) preview(target, current.size, current.zoom);
      };
      drag.frame = view ? view.requestAnimationFrame(apply) : 0;
      if (!view) apply();
    }
  };

  const end = (event: PointerEvent): void => {
    if (!drag || event.pointerId !== drag.pointerId) return;
    if (event.type === 'pointerup') follow(event);
    const finished = drag;
    drag = null;
    if (finished.frame && view) view.cancelAnimationFrame(finished.frame);
    finished.splitter.removeAttribute('data-dragging');
    root.removeAttribute('data-pane-resizing');
    root.removeAttribute('data-pane-snap');
    const { target } = finished;
    if (finished.snapped) {
      // Collapsing keeps the size the pane had, for when it comes back.
      if (finished.startValue) root.style.setProperty(target.cssVar, finished.startValue);
      else root.style.removeProperty(target.cssVar);
      options.onCollapse?.(target.key);
      return;
    }
    if (finished.size !== Math.round(finished.startSize)) {
      preview(target, finished.size, finished.zoom);
      finished.splitter.setAttribute('aria-valuenow', String(finished.size));
      options.onResize(target.key, stored(target, finished.size, finished.zoom));
    }
  };

  const onKey = (event: KeyboardEvent): void => {
    const splitter = splitterOf(event);
    const target = splitter && resolve(splitter);
    if (!splitter || !target) return;
    const zoom = textZoomOf(root);
    const current = clampPaneSize(sizeOf(target.pane, target.row), target.min, target.max);
    const fromAttr = Number(splitter.getAttribute('aria-valuenow'));
    // Between reports the pane may not have been laid out yet: trust the last value.
    const base = keyTimers.has(target.key) && Number.isFinite(fromAttr) ? fromAttr : current;
    const next = paneSizeAfterKeyPress(base, event, target);
    if (next === null) return;
    event.preventDefault();
    preview(target, next, zoom);
    describe(splitter, target);
    splitter.setAttribute('aria-valuenow', String(next));
    const previous = keyTimers.get(target.key);
    if (previous) clearTimeout(previous);
    keyTimers.set(
      target.key,
      setTimeout(() => {
        keyTimers.delete(target.key);
        options.onResize(target.key, stored(target, next, zoom));
      }, SPLITTER_REPORT_DELAY_MS),
    );
  };

  const onDoubleClick = (event: MouseEvent): void => {
    const splitter = splitterOf(event);
    const target = splitter && resolve(splitter);
    if (!splitter || !target) return;
    root.style.removeProperty(target.cssVar);
    options.onResize(target.key, undefined);
  };

  root.addEventListener('focusin', onFocus);
  root.addEventListener('pointerdown', onDown);
  root.addEventListener('pointermove', onMove);
  root.addEventListener('pointerup', end);
  root.addEventListener('pointercancel', end);
  root.addEventListener('keydown', onKey);
  root.addEventListener('dblclick', onDoubleClick);
  return () => {
    root.removeEventListener('focusin', onFocus);
    root.removeEventListener('pointerdown', onDown);
    root.removeEventListener('pointermove', onMove);
    root.removeEventListener('pointerup', end);
    root.removeEventListener('pointercancel', end);
    root.removeEventListener('keydown', onKey);
    root.removeEventListener('dblclick', onDoubleClick);
    for (const timer of keyTimers.values()) clearTimeout(timer);
    keyTimers.clear();
  };
}

/** Arrow keys, Home and End move between the tabs of a dock head, focusing and activating. */
export function bindDockTabs(root: HTMLElement): () => void {
  const onKey = (event: KeyboardEvent): void => {
    const tab = (event.target as Element | null)?.closest?.('[role="tab"]');
    const row = tab?.closest('[data-role="dock-tabs"]');
    if (!tab || !row || !root.contains(row)) return;
    const tabs = [...row.querySelectorAll<HTMLElement>('[role="tab"]')];
    const at = tabs.indexOf(tab as HTMLElement);
    let next: number;
    switch (event.key) {
      case 'ArrowRight':
      case 'ArrowDown':
        next = (at + 1) % tabs.length;
        break;
      case 'ArrowLeft':
      case 'ArrowUp':
        next = (at - 1 + tabs.length) % tabs.length;
        break;
      case 'Home':
        next = 0;
        break;
      case 'End':
        next = tabs.length - 1;
        break;
      default:
        return;
    }
    event.preventDefault();
    const chosen = tabs[next];
    chosen?.focus();
    chosen?.click();
  };
  root.addEventListener('keydown', onKey);
  return () => root.removeEventListener('keydown', onKey);
}
