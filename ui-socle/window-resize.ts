// Resize handles on the eight edges and corners of a frameless window.

import { warnIfOutsideSocleRoot } from './root-guard.ts';

export const WINDOW_MIN_SIZE = { width: 800, height: 600 } as const;
export const RESIZE_EDGES = ['n', 's', 'e', 'w', 'ne', 'nw', 'se', 'sw'] as const;
export type ResizeEdge = (typeof RESIZE_EDGES)[number];

export interface WindowRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface WindowResizeOptions {
  getRect: () => WindowRect | Promise<WindowRect>;
  setRect: (rect: WindowRect) => void;
  min?: { width: number; height: number };
}

/**
 * The window rectangle after moving an edge by the pointer delta: east and
 * south grow with it; west and north move the origin so that the opposite edge
 * stays put. Never below the minimum size; values rounded.
 */
export function resizedWindowRect(
  start: WindowRect,
  edge: ResizeEdge,
  dx: number,
  dy: number,
  min: { width: number; height: number } = WINDOW_MIN_SIZE,
): WindowRect {
  let { x, y, width, height } = start;
  if (edge.includes('e')) width = Math.max(min.width, start.width + dx);
  if (edge.includes('s')) height = Math.max(min.height, start.height + dy);
  if (edge.includes('w')) {
    width = Math.max(min.width, start.width - dx);
    x = start.x + start.width - width;
  }
  if (edge.includes('n')) {
    height = Math.max(min.height, start.height - dy);
    y = start.y + start.height - height;
  }
  return {
    x: Math.round(x),
    y: Math.round(y),
    width: Math.round(width),
    height: Math.round(height),
  };
}

export function bindWindowResizeHandles(
  host: HTMLElement,
  options: WindowResizeOptions,
): () => void {
  warnIfOutsideSocleRoot(host);
  const doc = host.ownerDocument;
  const view = doc.defaultView;
  const min = options.min ?? WINDOW_MIN_SIZE;
  const handles: HTMLElement[] = [];
  const cleanups: (() => void)[] = [];

  for (const edge of RESIZE_EDGES) {
    const handle = doc.createElement('div');
    handle.setAttribute('data-vd-resize', edge);
    handle.setAttribute('aria-hidden', 'true');
    host.appendChild(handle);
    handles.push(handle);

    let start: WindowRect | null = null;
    let origin = { x: 0, y: 0 };
    let latest = { x: 0, y: 0 };
    let frame = 0;
    let dragging = false;

    const apply = (): void => {
      frame = 0;
      if (start)
        options.setRect(
          resizedWindowRect(start, edge, latest.x - origin.x, latest.y - origin.y, min),
        );
    };
    const onDown = (event: PointerEvent): void => {
      if (event.button !== 0) return;
      event.preventDefault();
      dragging = true;
      start = null;
      origin = { x: event.screenX, y: event.screenY };
      latest = origin;
      try {
        handle.setPointerCapture(event.pointerId);
      } catch {
        // Capture is a convenience; moves still arrive while over the handle.
      }
      // The rectangle may come asynchronously from the window framework.
      void Promise.resolve(options.getRect()).then((rect) => {
        if (dragging) start = rect;
      });
    };
    const onMove = (event: PointerEvent): void => {
      if (!dragging) return;
      latest = { x: event.screenX, y: event.screenY };
      if (!frame && view) frame = view.requestAnimationFrame(apply);
    };
    const onUp = (event: PointerEvent): void => {
      if (!dragging) return;
      dragging = false;
      latest = { x: event.screenX, y: event.screenY };
      if (frame && view) view.cancelAnimationFrame(frame);
      apply();
      start = null;
      try {
        handle.releasePointerCapture(event.pointerId);
      } catch {
        // Already released.
      }
    };
    handle.addEventListener('pointerdown', onDown);
    handle.addEventListener('pointermove', onMove);
    handle.addEventListener('pointerup', onUp);
    handle.addEventListener('pointercancel', onUp);
    cleanups.push(() => {
      if (frame && view) view.cancelAnimationFrame(frame);
      handle.removeEventListener('pointerdown', onDown);
      handle.removeEventListener('pointermove', onMove);
      handle.removeEventListener('pointerup', onUp);
      handle.removeEventListener('pointercancel', onUp);
    });
  }

  return () => {
    for (const cleanup of cleanups) cleanup();
    for (const handle of handles) handle.remove();
  };
}
