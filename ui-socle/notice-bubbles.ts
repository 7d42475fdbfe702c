// Notices shown as bubbles stacked at the bottom of the window: each can be
// closed, alerts offer a report, plain status notices leave by themselves.

import { escapeHtml, type Translate } from './keys.ts';
import { warnIfOutsideSocleRoot } from './root-guard.ts';
import { DIAGNOSTIC_OPEN_ACTION } from './status-bar.ts';

export const NOTICE_BUBBLE_AUTO_HIDE_MS = 6_000;
export const NOTICE_BUBBLE_GAP = 8;

const BUBBLE = 'data-vd-bubble';
const SEQUENCE = 'data-vd-bubble-seq';
const CLOSE_GLYPH =
  '<svg viewBox="0 0 24 24" width="14" height="14" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" aria-hidden="true" focusable="false"><path d="M6 6l12 12 M18 6L6 18"/></svg>';

let sequence = 0;

/** Marks an element as a bubble of the stack, newest last. */
export function markBubble(element: Element): void {
  element.setAttribute(BUBBLE, '');
  element.setAttribute(SEQUENCE, String(++sequence));
}

/** Stacks the visible bubbles from the bottom, newest lowest, 8 px apart. */
export function stackNoticeBubbles(root: ParentNode): void {
  const bubbles = [...root.querySelectorAll<HTMLElement>(`[${BUBBLE}]`)]
    .filter((b) => !b.hidden && b.isConnected)
    .sort((a, b) => Number(b.getAttribute(SEQUENCE)) - Number(a.getAttribute(SEQUENCE)));
  let offset = 0;
  for (const bubble of bubbles) {
    bubble.style.setProperty('--vd-bubble-offset', `${offset}px`);
    offset += bubble.getBoundingClientRect().height + NOTICE_BUBBLE_GAP;
  }
}

interface BubbleState {
  selector: string;
  translate: Translate;
  /** Keys of notices the user closed, while they stay on the page. */
  closed: Set<string>;
  enhanced: WeakMap<Element, string>;
  timers: Map<Element, ReturnType<typeof setTimeout>>;
}

const states = new WeakMap<Element, BubbleState>();

function noticeKey(notice: Element): string {
  return `${notice.getAttribute('data-role') ?? ''}\u0000${(notice.textContent ?? '').trim()}`;
}

/** Closes a bubble; the same notice stays hidden while it remains on the page. */
export function dismissNoticeBubble(bubble: HTMLElement): void {
  const root = bubble.closest('#app') ?? bubble.ownerDocument.body;
  let state: BubbleState | undefined;
  for (let at: Element | null = bubble; at && !state; at = at.parentElement) state = states.get(at);
  const key = state?.enhanced.get(bubble);
  if (state && key !== undefined) state.closed.add(key);
  const timer = state?.timers.get(bubble);
  if (timer) clearTimeout(timer);
  bubble.hidden = true;
  stackNoticeBubbles(root);
}

/** One pass: enhances new notices, forgets closed notices that left, restacks. */
export function enhanceNoticeBubbles(root: HTMLElement): void {
  const state = states.get(root);
  if (!state) return;
  const present = new Set<string>();
  for (const notice of root.querySelectorAll<HTMLElement>(state.selector)) {
    if (notice.closest('[data-role="notice-bubble-close"], [data-role="notice-bubble-report"]'))
      continue;
    const known = state.enhanced.get(notice);
    if (known !== undefined) {
      present.add(known);
      continue;
    }
    const key = noticeKey(notice);
    present.add(key);
    state.enhanced.set(notice, key);
    markBubble(notice);
    if (state.closed.has(key)) {
      notice.hidden = true;
      continue;
    }
    const role = notice.getAttribute('role');
    const hadControls = notice.querySelector('button, a[href]') !== null;
    const label = escapeHtml(state.translate('socle.notice.close'));
    notice.insertAdjacentHTML(
      'beforeend',
      `<button type="button" data-role="notice-bubble-close" aria-label="${label}" data-tooltip="${label}">${CLOSE_GLYPH}</button>`,
    );
    if (role === 'alert') {
      notice.insertAdjacentHTML(
        'beforeend',
        `<button type="button" data-role="notice-bubble-report" data-action="${DIAGNOSTIC_OPEN_ACTION}">${escapeHtml(state.translate('socle.notice.report'))}</button>`,
      );
    } else if (role === 'status' && !hadControls) {
      state.timers.set(
        notice,
        setTimeout(() => {
          state.timers.delete(notice);
          dismissNoticeBubble(notice);
        }, NOTICE_BUBBLE_AUTO_HIDE_MS),
      );
    }
  }
  // A closed notice that left the page may come back later for a new reason.
  for (const key of [...state.closed]) if (!present.has(key)) state.closed.delete(key);
  for (const [notice, timer] of state.timers) {
    if (!notice.isConnected) {
      clearTimeout(timer);
      state.timers.delete(notice);
    }
  }
  stackNoticeBubbles(root);
}

export function bindNoticeBubbles(
  root: HTMLElement,
  options: { selector: string; translate: Translate },
): () => void {
  warnIfOutsideSocleRoot(root);
  const state: BubbleState = {
    selector: options.selector,
    translate: options.translate,
    closed: new Set(),
    enhanced: new WeakMap(),
    timers: new Map(),
  };
  states.set(root, state);
  let queued = false;
  const schedule = (): void => {
    if (queued) return;
    queued = true;
    queueMicrotask(() => {
      queued = false;
      if (states.get(root) === state) enhanceNoticeBubbles(root);
    });
  };
  const onClick = (event: Event): void => {
    const close = (event.target as Element | null)?.closest?.('[data-role="notice-bubble-close"]');
    const bubble = close?.closest<HTMLElement>(`[${BUBBLE}]`);
    if (bubble && root.contains(bubble)) dismissNoticeBubble(bubble);
  };
  const MutationObserverClass =
    root.ownerDocument.defaultView?.MutationObserver ?? MutationObserver;
  const observer = new MutationObserverClass(schedule);
  observer.observe(root, { childList: true, subtree: true, characterData: true });
  root.addEventListener('click', onClick);
  enhanceNoticeBubbles(root);
  return () => {
    observer.disconnect();
    root.removeEventListener('click', onClick);
    for (const timer of state.timers.values()) clearTimeout(timer);
    states.delete(root);
  };
}
