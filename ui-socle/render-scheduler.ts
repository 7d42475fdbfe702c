// Views redraw at most once per animation frame, never while the page is
// hidden, and keep the keyboard focus on the "same" control across a redraw.

export interface RenderScheduler {
  request(): void;
  flush(): void;
  dispose(): void;
}

export interface RenderSchedulerOptions {
  /** Render at once on the first request of a frame instead of at its end. */
  leading?: boolean;
  /** The document whose visibility and frames are followed (default: the global one). */
  document?: Document;
}

export function createRenderScheduler(
  render: () => void,
  options: RenderSchedulerOptions = {},
): RenderScheduler {
  const doc = options.document ?? (typeof document === 'undefined' ? undefined : document);
  const view = doc?.defaultView ?? undefined;
  let pending = false;
  let frame = 0;
  let disposed = false;
  const hidden = (): boolean => doc?.visibilityState === 'hidden';

  const run = (): void => {
    pending = false;
    render();
  };
  const onFrame = (): void => {
    frame = 0;
    if (disposed || !pending) return;
    if (hidden()) return; // runs when the page shows again
    run();
  };
  const schedule = (): void => {
    if (frame) return;
    frame = view
      ? view.requestAnimationFrame(onFrame)
      : (setTimeout(onFrame, 16) as unknown as number);
  };
  const onVisibility = (): void => {
    if (!disposed && pending && !hidden()) run();
  };
  doc?.addEventListener('visibilitychange', onVisibility);

  return {
    request() {
      if (disposed) return;
      if (options.leading && !frame && !pending && !hidden()) {
        render();
        // Later requests of this frame wait for its end.
        frame = view
          ? view.requestAnimationFrame(onFrame)
          : (setTimeout(onFrame, 16) as unknown as number);
        return;
      }
      pending = true;
      if (!hidden()) schedule();
    },
    flush() {
      if (!disposed && pending) run();
    },
    dispose() {
      disposed = true;
      pending = false;
      if (frame) {
        if (view) view.cancelAnimationFrame(frame);
        else clearTimeout(frame);
      }
      frame = 0;
      doc?.removeEventListener('visibilitychange', onVisibility);
    },
  };
}

const KEY_ATTRIBUTES = new Set([
  'data-action',
  'data-role',
  'data-key',
  'data-tab',
  'data-pane',
  'name',
  'role',
  'aria-label',
]);

/** A key naming a control across redraws: its id, else its tag and identifying attributes. */
export function focusKey(element: Element): string {
  if (element.id) return `#${element.id}`;
  const parts = [...element.attributes]
    .filter((a) => KEY_ATTRIBUTES.has(a.name) || /^data-(?:.+-)?id$/.test(a.name))
    .map((a) => `${a.name}=${JSON.stringify(a.value)}`)
    .sort();
  return [element.tagName.toLowerCase(), ...parts].join('|');
}

/** The element of the root whose focus key is the given one. */
export function findByFocusKey(root: ParentNode, key: string): HTMLElement | null {
  if (key.startsWith('#')) {
    return root.querySelector<HTMLElement>(`[id=${JSON.stringify(key.slice(1))}]`);
  }
  const tag = key.split('|')[0] ?? '*';
  for (const candidate of root.querySelectorAll<HTMLElement>(tag)) {
    if (focusKey(candidate) === key) return candidate;
  }
  return null;
}

/** Runs the render and puts the focus back where the user had it. */
export function keepFocusAcross(root: HTMLElement, render: () => void): void {
  const doc = root.ownerDocument;
  const before = doc.activeElement;
  const noted = before && before !== doc.body && root.contains(before) ? focusKey(before) : null;
  const autofocusBefore = root.querySelector('[autofocus]');
  const autofocusKey = autofocusBefore ? focusKey(autofocusBefore) : null;

  render();

  const autofocus = root.querySelector<HTMLElement>('[autofocus]');
  if (autofocus && focusKey(autofocus) !== autofocusKey) {
    autofocus.focus();
    return;
  }
  if (!noted) return;
  const now = doc.activeElement;
  // The focus already moved elsewhere within the root during the render.
  if (now && now !== before && now !== doc.body && root.contains(now)) return;
  if (now === before && before?.isConnected) return;
  findByFocusKey(root, noted)?.focus();
}
