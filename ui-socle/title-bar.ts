// The integrated title bar: three drag zones holding the page's items, and,
// outside macOS, the window controls drawn by the page itself.

import { escapeHtml, type Translate } from './keys.ts';
import { detectPlatform, titlebarInsets, windowControlsSide, type Platform } from './platform.ts';
import { warnIfOutsideSocleRoot } from './root-guard.ts';

/**
 * The attribute marking the drag regions of the frameless window: the window
 * frame binder starts a window move on a press there (see window-frame.ts).
 */
export const DRAG_REGION_ATTR = 'data-vd-drag-region';

export type TitleBarSide = 'left' | 'center' | 'right';
export type WindowControl = 'minimize' | 'maximize' | 'close';

export interface TitleBarItem {
  side: TitleBarSide;
  order?: number;
  /** The data-action of the button. */
  action: string;
  label: string;
  /** SVG text. */
  icon?: string;
  variant?: 'search' | 'primary' | 'danger';
  pressed?: boolean;
  current?: boolean;
  disabled?: boolean;
  shortcut?: string;
  showLabel?: boolean;
}

export interface WindowControlsOptions {
  platform?: Platform;
  onAction?: (control: WindowControl) => void;
}

export interface TitleBarOptions {
  translate: Translate;
  windowControls?: WindowControlsOptions;
}

export interface TitleBar {
  setItem(id: string, item?: TitleBarItem): void;
  destroy(): void;
}

const SIDES: readonly TitleBarSide[] = ['left', 'center', 'right'];

// Thin one-unit strokes, as window frames draw them.
const CONTROL_GLYPHS: Record<WindowControl, string> = {
  minimize: 'M1 5.5h9',
  maximize: 'M1.5 1.5h8v8h-8z',
  close: 'M1 1l9 9 M10 1l-9 9',
};

function controlGlyph(control: WindowControl): string {
  return (
    '<svg viewBox="0 0 11 11" width="11" height="11" fill="none" stroke="currentColor"' +
    ` stroke-width="1" aria-hidden="true" focusable="false"><path d="${CONTROL_GLYPHS[control]}"/></svg>`
  );
}

/** The window control buttons for a platform (none on macOS, where the system draws them). */
export function renderWindowControlsHtml(translate: Translate, platform: Platform): string {
  if (platform === 'macos') return '';
  const controls: WindowControl[] = ['minimize', 'maximize', 'close'];
  const buttons = controls
    .map((control) => {
      const label = escapeHtml(translate(`socle.window.${control}`));
      return `<button type="button" data-vd-window-control="${control}" aria-label="${label}" data-tooltip="${label}">${controlGlyph(control)}</button>`;
    })
    .join('');
  return `<div data-vd-window-controls-buttons>${buttons}</div>`;
}

function renderItem(id: string, item: TitleBarItem): string {
  const attrs = [
    'type="button"',
    `data-vd-titlebar-item="${escapeHtml(id)}"`,
    `data-action="${escapeHtml(item.action)}"`,
    `aria-label="${escapeHtml(item.label)}"`,
  ];
  if (item.variant) attrs.push(`data-variant="${item.variant}"`);
  const tooltip =
    item.shortcut && item.variant !== 'search' ? `${item.label} (${item.shortcut})` : item.label;
  attrs.push(`data-tooltip="${escapeHtml(tooltip)}"`);
  if (item.pressed !== undefined) attrs.push(`aria-pressed="${item.pressed ? 'true' : 'false'}"`);
  if (item.current) attrs.push('aria-current="page"');
  if (item.disabled) attrs.push('disabled');
  const withLabel = item.variant === 'search' || !item.icon || item.showLabel === true;
  let content = item.icon ?? '';
  if (withLabel) {
    content += `<span data-role="titlebar-label">${escapeHtml(item.label)}</span>`;
    if (item.shortcut) content += `<kbd>${escapeHtml(item.shortcut)}</kbd>`;
  }
  return `<button ${attrs.join(' ')}>${content}</button>`;
}

/** The three zones with their items sorted by order (missing order last, ties by insertion). */
export function renderTitleBarHtml(
  items: Iterable<[string, TitleBarItem]>,
  translate: Translate,
  windowControls?: WindowControlsOptions,
): string {
  const list = [...items].map(([id, item], rank) => ({ id, item, rank }));
  const platform = windowControls ? (windowControls.platform ?? detectPlatform()) : undefined;
  return SIDES.map((side) => {
    const inZone = list
      .filter((entry) => entry.item.side === side)
      .sort(
        (a, b) =>
          (a.item.order ?? Number.POSITIVE_INFINITY) - (b.item.order ?? Number.POSITIVE_INFINITY) ||
          a.rank - b.rank,
      )
      .map((entry) => renderItem(entry.id, entry.item))
      .join('');
    const controls =
      side === 'right' && platform !== undefined
        ? renderWindowControlsHtml(translate, platform)
        : '';
    return `<div data-vd-titlebar-zone="${side}" ${DRAG_REGION_ATTR}>${inZone}${controls}</div>`;
  }).join('');
}

export function mountTitleBar(host: HTMLElement, options: TitleBarOptions): TitleBar {
  warnIfOutsideSocleRoot(host);
  const items = new Map<string, TitleBarItem>();
  const controls = options.windowControls;
  host.setAttribute('data-vd-titlebar', '');
  host.setAttribute(DRAG_REGION_ATTR, '');
  host.setAttribute('role', 'toolbar');
  host.setAttribute('aria-label', options.translate('socle.titlebar.label'));
  if (controls) {
    const platform = controls.platform ?? detectPlatform();
    host.setAttribute('data-vd-window-controls', windowControlsSide(platform));
    host.style.setProperty('--vd-titlebar-inset-left', `${titlebarInsets(platform).left}px`);
  }

  const render = (): void => {
    host.innerHTML = renderTitleBarHtml(items, options.translate, controls);
  };
  const onClick = (event: Event): void => {
    const target = event.target as Element | null;
    const button = target?.closest?.('[data-vd-window-control]');
    if (!button || !host.contains(button)) return;
    controls?.onAction?.(button.getAttribute('data-vd-window-control') as WindowControl);
  };
  host.addEventListener('click', onClick);
  render();

  return {
    setItem(id, item) {
      if (item) items.set(id, item);
      else items.delete(id);
      render();
    },
    destroy() {
      host.removeEventListener('click', onClick);
      host.innerHTML = '';
    },
  };
}
