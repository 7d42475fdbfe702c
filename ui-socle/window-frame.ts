// The frameless window: connects the title bar's controls, the drag regions,
// the resize handles and the window background to the page's window handle
// (the desktop bridge's current window). The handle is injected so that the
// same code drives the shell's window, a test double or nothing at all.

import { DRAG_REGION_ATTR, type WindowControl, type WindowControlsOptions } from './title-bar.ts';
import { applyPlatform, type NavigatorLike, type Platform } from './platform.ts';
import { bindWindowResizeHandles, type WindowRect } from './window-resize.ts';

/** What the frame needs of the page's window. Sizes and positions are logical unless said. */
export interface PageWindow {
  minimize(): unknown;
  toggleMaximize(): unknown;
  close(): unknown;
  /** Physical pixels. */
  outerPosition(): Promise<{ x: number; y: number }>;
  /** Physical pixels. */
  outerSize(): Promise<{ width: number; height: number }>;
  scaleFactor(): Promise<number>;
  setPosition(position: { x: number; y: number }): unknown;
  setSize(size: { width: number; height: number }): unknown;
  /** Starts moving the window with the pointer (drag regions). */
  startDragging?(): unknown;
  /** Sets the web view's own background colour (#rrggbb). */
  setBackgroundColor?(hex: string): unknown;
}

export interface WindowFrame {
  platform: Platform;
  /** The options to give mountTitleBar so that its controls drive this window. */
  windowControls: WindowControlsOptions;
  destroy(): void;
}

/** The window's rectangle in logical pixels: outer position and size over the scale factor. */
export async function readLogicalRect(win: PageWindow): Promise<WindowRect> {
  const [position, size, scale] = await Promise.all([
    win.outerPosition(),
    win.outerSize(),
    win.scaleFactor(),
  ]);
  const factor = scale > 0 ? scale : 1;
  return {
    x: position.x / factor,
    y: position.y / factor,
    width: size.width / factor,
    height: size.height / factor,
  };
}

function ignoreFailure(run: () => unknown): void {
  try {
    const result = run();
    if (result instanceof Promise) result.catch(() => undefined);
  } catch {
    // Window calls are best effort: a refused call leaves the window as it is.
  }
}

export function bindWindowFrame(
  app: HTMLElement,
  win: PageWindow,
  options: { navigator?: NavigatorLike } = {},
): WindowFrame {
  const doc = app.ownerDocument;
  const root = doc.documentElement;
  const platform = applyPlatform(root, options.navigator);
  const cleanups: (() => void)[] = [];

  const onControl = (control: WindowControl): void => {
    if (control === 'minimize') ignoreFailure(() => win.minimize());
    else if (control === 'maximize') ignoreFailure(() => win.toggleMaximize());
    else ignoreFailure(() => win.close());
  };

  if (platform === 'macos') {
    // The system keeps its own controls at the left; the page draws over the title area.
    root.setAttribute('data-vd-window', 'overlay');
  } else {
    root.setAttribute('data-vd-window', 'frameless');
    let lastPosition: { x: number; y: number } | null = null;
    cleanups.push(
      bindWindowResizeHandles(app, {
        getRect: async () => {
          const rect = await readLogicalRect(win);
          lastPosition = { x: rect.x, y: rect.y };
          return rect;
        },
        setRect: (rect) => {
          if (!lastPosition || lastPosition.x !== rect.x || lastPosition.y !== rect.y) {
            ignoreFailure(() => win.setPosition({ x: rect.x, y: rect.y }));
            lastPosition = { x: rect.x, y: rect.y };
          }
          ignoreFailure(() => win.setSize({ width: rect.width, height: rect.height }));
        },
      }),
    );
    const interactive = 'button, a, input, select, textarea, [role="button"], [data-action]';
    const onDown = (event: MouseEvent): void => {
      const target = event.target as Element | null;
      if (event.button !== 0 || !target?.closest) return;
      if (!target.closest(`[${DRAG_REGION_ATTR}]`) || target.closest(interactive)) return;
      if (event.detail === 2) ignoreFailure(() => win.toggleMaximize());
      else if (win.startDragging) ignoreFailure(() => win.startDragging?.());
    };
    app.addEventListener('mousedown', onDown);
    cleanups.push(() => app.removeEventListener('mousedown', onDown));
  }

  // The web view's background follows the page's --vd-bg so that no other
  // colour flashes while the window resizes.
  if (win.setBackgroundColor) {
    let last = '';
    const follow = (): void => {
      const value =
        doc.defaultView?.getComputedStyle(root).getPropertyValue('--vd-bg').trim() ?? '';
      if (/^#[0-9a-fA-F]{6}$/.test(value) && value !== last) {
        last = value;
        ignoreFailure(() => win.setBackgroundColor?.(value));
      }
    };
    follow();
    const scheme = doc.defaultView?.matchMedia?.('(prefers-color-scheme: dark)');
    scheme?.addEventListener('change', follow);
    const observer = new (doc.defaultView?.MutationObserver ?? MutationObserver)(follow);
    observer.observe(root, { attributes: true, attributeFilter: ['data-theme'] });
    cleanups.push(() => {
      scheme?.removeEventListener('change', follow);
      observer.disconnect();
    });
  }

  return {
    platform,
    windowControls: platform === 'macos' ? { platform } : { platform, onAction: onControl },
    destroy() {
      for (const cleanup of cleanups.splice(0)) cleanup();
    },
  };
}
