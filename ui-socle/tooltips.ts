// Delegated tooltips for every element with data-tooltip: after a short
// hover, or at once on keyboard focus; placed above (else below) the element
// and kept inside the window. The system's title tooltips are not used.

import { warnIfOutsideSocleRoot } from './root-guard.ts';

export const TOOLTIP_DELAY_MS = 500;
const GAP = 8;
const MARGIN = 4;

let tooltipSequence = 0;

export interface TooltipPlacement {
  left: number;
  top: number;
  placement: 'top' | 'bottom';
  arrowX: number;
}

/** Where a tooltip of the given size goes for an anchor rectangle in a window. */
export function placeTooltip(
  anchor: { left: number; top: number; width: number; height: number },
  tip: { width: number; height: number },
  viewport: { width: number; height: number },
): TooltipPlacement {
  const centre = anchor.left + anchor.width / 2;
  const maxLeft = Math.max(MARGIN, viewport.width - tip.width - MARGIN);
  const left = Math.min(Math.max(centre - tip.width / 2, MARGIN), maxLeft);
  const above = anchor.top - GAP - tip.height;
  const placement = above >= MARGIN ? 'top' : 'bottom';
  const top =
    placement === 'top'
      ? above
      : Math.min(anchor.top + anchor.height + GAP, viewport.height - tip.height - MARGIN);
  return { left, top: Math.max(MARGIN, top), placement, arrowX: centre - left };
}

export function installTooltips(
  root: Document | HTMLElement,
  options: { delay?: number } = {},
): () => void {
  warnIfOutsideSocleRoot(root);
  const doc = 'documentElement' in root ? root : root.ownerDocument;
  const view = doc.defaultView;
  const delay = options.delay ?? TOOLTIP_DELAY_MS;
  const host = (): HTMLElement =>
    ('documentElement' in root ? null : root.closest<HTMLElement>('#app')) ??
    doc.getElementById('app') ??
    doc.body;
  let anchor: HTMLElement | null = null;
  let tip: HTMLElement | null = null;
  let showTimer: ReturnType<typeof setTimeout> | null = null;
  let presence: MutationObserver | null = null;
  let keyboard = false;

  const hide = (): void => {
    if (showTimer) clearTimeout(showTimer);
    showTimer = null;
    presence?.disconnect();
    presence = null;
    if (anchor && tip) {
      const rest = (anchor.getAttribute('aria-describedby') ?? '')
        .split(/\s+/)
        .filter((id) => id && id !== tip?.id);
      if (rest.length) anchor.setAttribute('aria-describedby', rest.join(' '));
      else anchor.removeAttribute('aria-describedby');
    }
    tip?.remove();
    tip = null;
    anchor = null;
  };

  const show = (element: HTMLElement): void => {
    const text = element.getAttribute('data-tooltip');
    if (!text || !element.isConnected) return;
    hide();
    anchor = element;
    tip = doc.createElement('div');
    tip.id = `vd-tooltip-${++tooltipSequence}`;
    tip.setAttribute('role', 'tooltip');
    tip.setAttribute('data-vd-tooltip', '');
    tip.textContent = text;
    host().appendChild(tip);
    const described = element.getAttribute('aria-describedby');
    element.setAttribute('aria-describedby', described ? `${described} ${tip.id}` : tip.id);
    const rect = element.getBoundingClientRect();
    const size = tip.getBoundingClientRect();
    const place = placeTooltip(
      { left: rect.left, top: rect.top, width: rect.width, height: rect.height },
      { width: size.width, height: size.height },
      { width: view?.innerWidth ?? 0, height: view?.innerHeight ?? 0 },
    );
    tip.setAttribute('data-placement', place.placement);
    tip.style.setProperty('left', `${Math.round(place.left)}px`);
    tip.style.setProperty('top', `${Math.round(place.top)}px`);
    tip.style.setProperty('--vd-tooltip-arrow-x', `${Math.round(place.arrowX)}px`);
    // The element may leave the page without any event of its own: the page's
    // changes tell, while the tooltip shows, and no timer runs meanwhile.
    presence = new (view?.MutationObserver ?? MutationObserver)(() => {
      if (!anchor?.isConnected) hide();
    });
    presence.observe(doc, { childList: true, subtree: true });
  };

  const tooltipOf = (target: EventTarget | null): HTMLElement | null => {
    const element = (target as Element | null)?.closest?.<HTMLElement>('[data-tooltip]') ?? null;
    if (!element) return null;
    if (!('documentElement' in root) && !root.contains(element)) return null;
    return element;
  };

  const onOver = (event: Event): void => {
    keyboard = false;
    const element = tooltipOf(event.target);
    if (!element || element === anchor) return;
    if (showTimer) clearTimeout(showTimer);
    showTimer = setTimeout(() => {
      showTimer = null;
      show(element);
    }, delay);
  };
  const onOut = (event: Event): void => {
    const element = tooltipOf(event.target);
    const to = (event as PointerEvent).relatedTarget as Node | null;
    if (!element || (to && element.contains(to))) return;
    if (showTimer) clearTimeout(showTimer);
    showTimer = null;
    if (element === anchor) hide();
  };
  const onFocusIn = (event: Event): void => {
    const element = tooltipOf(event.target);
    if (!element) return;
    let visible = keyboard;
    try {
      visible = element.matches(':focus-visible');
    } catch {
      // Engines without :focus-visible: trust the last input.
    }
    if (visible) show(element);
  };
  const onKey = (event: KeyboardEvent): void => {
    keyboard = true;
    if (event.key === 'Escape') hide();
  };
  const onAnyDown = (): void => {
    keyboard = false;
    hide();
  };

  const target: EventTarget = root;
  target.addEventListener('pointerover', onOver);
  target.addEventListener('pointerout', onOut);
  target.addEventListener('focusin', onFocusIn);
  target.addEventListener('focusout', hide);
  doc.addEventListener('pointerdown', onAnyDown, true);
  doc.addEventListener('keydown', onKey as EventListener, true);
  doc.addEventListener('scroll', hide, true);
  return () => {
    hide();
    target.removeEventListener('pointerover', onOver);
    target.removeEventListener('pointerout', onOut);
    target.removeEventListener('focusin', onFocusIn);
    target.removeEventListener('focusout', hide);
    doc.removeEventListener('pointerdown', onAnyDown, true);
    doc.removeEventListener('keydown', onKey as EventListener, true);
    doc.removeEventListener('scroll', hide, true);
  };
}
