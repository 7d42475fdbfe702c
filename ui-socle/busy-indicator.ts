// The busy indicator: a control running a long action carries
// aria-busy="true"; past 400 ms a bubble says what is being waited for.

import type { Translate } from './keys.ts';
import { markBubble, stackNoticeBubbles } from './notice-bubbles.ts';
import { warnIfOutsideSocleRoot } from './root-guard.ts';

export const BUSY_DELAY_MS = 400;
const NAME_MAX = 80;

/** Whether an element shows: connected, not hidden, not under aria-hidden. */
export function isShown(element: Element): boolean {
  if (!element.isConnected) return false;
  if (element.closest('[hidden], [aria-hidden="true"]')) return false;
  const style = element.ownerDocument.defaultView?.getComputedStyle(element);
  return style?.display !== 'none' && style?.visibility !== 'hidden';
}

/** The name of a busy element: its aria-label, title or text, blanks collapsed, at most 80 characters. */
export function busyTaskName(element: Element): string {
  const raw =
    element.getAttribute('aria-label') ||
    element.getAttribute('title') ||
    element.textContent ||
    '';
  return raw.replace(/\s+/g, ' ').trim().slice(0, NAME_MAX);
}

/**
 * The task to name: the user's last action when its element is busy; else the
 * only busy element's name; several and none the user's: no name.
 */
export function pickBusyTaskName(
  busy: readonly Element[],
  lastAction: { action: string; element: Element } | null,
): string | null {
  if (lastAction && busy.includes(lastAction.element)) {
    return busyTaskName(lastAction.element) || null;
  }
  if (lastAction) {
    const same = busy.find((b) => b.getAttribute('data-action') === lastAction.action);
    if (same) return busyTaskName(same) || null;
  }
  if (busy.length === 1 && busy[0]) return busyTaskName(busy[0]) || null;
  return null;
}

export function busyMessage(translate: Translate, task: string | null): string {
  return task ? translate('socle.busy', { task }) : translate('socle.busy.generic');
}

/** Where the busy text goes: a bubble in the stack, or the product's own report (its status bar). */
export function busyOutput(
  root: HTMLElement,
  report?: (text: string | null) => void,
): { show(text: string): void; hide(): void } {
  if (report) return { show: (text) => report(text), hide: () => report(null) };
  let bubble: HTMLElement | null = null;
  return {
    show(text) {
      if (!bubble) {
        bubble = root.ownerDocument.createElement('div');
        bubble.setAttribute('role', 'status');
        bubble.setAttribute('aria-live', 'polite');
        bubble.setAttribute('data-vd-busy-bubble', '');
        markBubble(bubble);
        root.appendChild(bubble);
      }
      if (bubble.textContent !== text) bubble.textContent = text;
      stackNoticeBubbles(root);
    },
    hide() {
      bubble?.remove();
      bubble = null;
      stackNoticeBubbles(root);
    },
  };
}

export function bindBusyIndicator(
  root: HTMLElement,
  translate: Translate,
  options: { report?: (text: string | null) => void } = {},
): () => void {
  warnIfOutsideSocleRoot(root);
  const output = busyOutput(root, options.report);
  let lastAction: { action: string; element: Element } | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let showing = false;

  const busyElements = (): Element[] =>
    [...root.querySelectorAll('[aria-busy="true"]')].filter(
      // The library's own waiting bubbles already say that something runs.
      (e) => !e.matches('[data-vd-busy-bubble], [data-vd-thinking]') && isShown(e),
    );
  const update = (): void => {
    const busy = busyElements();
    if (busy.length === 0) {
      if (timer) clearTimeout(timer);
      timer = null;
      if (showing) output.hide();
      showing = false;
      return;
    }
    if (showing) {
      output.show(busyMessage(translate, pickBusyTaskName(busy, lastAction)));
      return;
    }
    if (!timer) {
      timer = setTimeout(() => {
        timer = null;
        const still = busyElements();
        if (still.length === 0) return;
        showing = true;
        output.show(busyMessage(translate, pickBusyTaskName(still, lastAction)));
      }, BUSY_DELAY_MS);
    }
  };
  const noteAction = (event: Event): void => {
    if (event.type === 'keydown') {
      const key = (event as KeyboardEvent).key;
      if (key !== 'Enter' && key !== ' ') return;
    }
    const element = (event.target as Element | null)?.closest?.('[data-action]');
    if (element && root.contains(element)) {
      lastAction = { action: element.getAttribute('data-action') ?? '', element };
    }
  };
  const MutationObserverClass =
    root.ownerDocument.defaultView?.MutationObserver ?? MutationObserver;
  const observer = new MutationObserverClass(update);
  observer.observe(root, {
    subtree: true,
    childList: true,
    attributes: true,
    attributeFilter: ['aria-busy', 'hidden', 'aria-hidden'],
  });
  root.addEventListener('click', noteAction, true);
  root.addEventListener('keydown', noteAction, true);
  update();
  return () => {
    observer.disconnect();
    root.removeEventListener('click', noteAction, true);
    root.removeEventListener('keydown', noteAction, true);
    if (timer) clearTimeout(timer);
    if (showing) output.hide();
  };
}
