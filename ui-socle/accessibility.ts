// Accessibility helpers: modal dialogs that hold the focus and make the rest
// of the page inert, an announcer for screen readers, a relay that has them
// hear new notices once, plural forms and correspondents' monograms.

import { findByFocusKey, focusKey } from './render-scheduler.ts';
import { warnIfOutsideSocleRoot } from './root-guard.ts';

const INERT_MARK = 'data-vd-inert';
const FOCUSABLE =
  'a[href], area[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), iframe, [tabindex]:not([tabindex="-1"]), [contenteditable="true"]';

/** The focus as it was: the element and its focus key, for after a redraw. */
export interface RememberedFocus {
  element: Element | null;
  key: string | null;
}

export function rememberFocusKeys(doc: Document): RememberedFocus {
  const element = doc.activeElement && doc.activeElement !== doc.body ? doc.activeElement : null;
  return { element, key: element ? focusKey(element) : null };
}

function displayed(element: Element): boolean {
  if (element.closest('[hidden]')) return false;
  const style = element.ownerDocument.defaultView?.getComputedStyle(element);
  return style?.display !== 'none';
}

function focusables(container: Element): HTMLElement[] {
  return [...container.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (e) => displayed(e) && !e.closest('[inert]'),
  );
}

interface PosedState {
  modal: HTMLElement | null;
  before: RememberedFocus | null;
  onKey: (event: KeyboardEvent) => void;
}

const posed = new WeakMap<HTMLElement, PosedState>();

function releaseInert(root: HTMLElement): void {
  for (const element of root.querySelectorAll(`[${INERT_MARK}]`)) {
    element.removeAttribute('inert');
    element.removeAttribute(INERT_MARK);
  }
}

/**
 * Call after each render: the first displayed modal dialog makes everything
 * around it inert and takes the focus when it opens; when no modal remains the
 * page comes back and the focus returns where it was.
 */
export function syncPosedDialog(root: HTMLElement): HTMLElement | null {
  const doc = root.ownerDocument;
  let state = posed.get(root);
  if (!state) {
    const fresh: PosedState = {
      modal: null,
      before: null,
      // Tab wraps inside the dialog, so the focus never leaves it for the browser.
      onKey: (event) => {
        const modal = fresh.modal;
        if (event.key !== 'Tab' || !modal?.isConnected) return;
        const inside = focusables(modal);
        const first = inside[0];
        const last = inside[inside.length - 1];
        const active = doc.activeElement;
        if (!first || !last) {
          event.preventDefault();
          modal.focus();
        } else if (event.shiftKey && (active === first || !modal.contains(active))) {
          event.preventDefault();
          last.focus();
        } else if (!event.shiftKey && (active === last || !modal.contains(active))) {
          event.preventDefault();
          first.focus();
        }
      },
    };
    state = fresh;
    posed.set(root, state);
    doc.addEventListener('keydown', state.onKey);
  }

  const modal =
    [
      ...root.querySelectorAll<HTMLElement>(
        '[role="dialog"][aria-modal="true"], [role="alertdialog"][aria-modal="true"]',
      ),
    ].find(displayed) ?? null;

  releaseInert(root);
  if (modal) {
    for (let at: Element = modal; at !== root && at.parentElement; at = at.parentElement) {
      for (const sibling of at.parentElement.children) {
        if (sibling === at || sibling.hasAttribute('inert')) continue;
        sibling.setAttribute('inert', '');
        sibling.setAttribute(INERT_MARK, '');
      }
      if (at.parentElement === root) break;
    }
    if (state.modal !== modal) {
      const wasOpen = state.modal?.isConnected === true;
      if (!wasOpen) state.before = rememberFocusKeys(doc);
      state.modal = modal;
      const target =
        modal.querySelector<HTMLElement>('[autofocus]') ?? focusables(modal)[0] ?? modal;
      if (target === modal && !modal.hasAttribute('tabindex')) modal.tabIndex = -1;
      target.focus();
    }
    return modal;
  }

  if (state.modal) {
    const before = state.before;
    state.modal = null;
    state.before = null;
    const active = doc.activeElement;
    const elsewhere = active && active !== doc.body && active.isConnected;
    if (!elsewhere && before) {
      const back =
        before.element?.isConnected === true
          ? (before.element as HTMLElement)
          : before.key
            ? findByFocusKey(root, before.key)
            : null;
      back?.focus();
    }
  }
  return null;
}

export interface Announcer {
  announce(text: string, mode?: 'polite' | 'assertive'): void;
  destroy(): void;
}

/** Two hidden live regions; a repeated text is heard again. */
export function createAnnouncer(container: HTMLElement): Announcer {
  const doc = container.ownerDocument;
  const make = (mode: 'polite' | 'assertive'): HTMLElement => {
    const region = doc.createElement('div');
    region.setAttribute('aria-live', mode);
    region.setAttribute('aria-atomic', 'true');
    region.setAttribute('data-vd-announcer', mode);
    // Visually hidden but read.
    for (const [name, value] of Object.entries({
      position: 'absolute',
      width: '1px',
      height: '1px',
      overflow: 'hidden',
      'clip-path': 'inset(50%)',
      'white-space': 'nowrap',
    })) {
      region.style.setProperty(name, value);
    }
    container.appendChild(region);
    return region;
  };
  const regions = { polite: make('polite'), assertive: make('assertive') };
  return {
    announce(text, mode = 'polite') {
      const region = regions[mode];
      region.textContent = '';
      queueMicrotask(() => {
        region.textContent = text;
      });
    },
    destroy() {
      regions.polite.remove();
      regions.assertive.remove();
    },
  };
}

function liveText(element: Element): string {
  const copy = element.cloneNode(true) as Element;
  for (const control of copy.querySelectorAll('input, select, textarea, button, option')) {
    control.remove();
  }
  return (copy.textContent ?? '').replace(/\s+/g, ' ').trim();
}

/** Notices of the root are heard once, through one announcer, instead of by their own live regions. */
export function bindLiveRelay(root: HTMLElement, announcer?: Announcer): () => void {
  warnIfOutsideSocleRoot(root);
  const own = announcer ? null : createAnnouncer(root);
  const voice = announcer ?? (own as Announcer);
  let previous: Set<string> | null = null;
  let queued = false;

  const pass = (): void => {
    queued = false;
    const polite: string[] = [];
    const assertive: string[] = [];
    const seen = new Set<string>();
    for (const element of root.querySelectorAll('[role="status"], [role="alert"]')) {
      if (element.getAttribute('aria-live') !== 'off') element.setAttribute('aria-live', 'off');
      if (element.closest('[hidden], [aria-hidden="true"], [aria-busy="true"]')) continue;
      const text = liveText(element);
      if (!text) continue;
      const alert = element.getAttribute('role') === 'alert';
      const key = `${alert ? 'a' : 's'}:${text}`;
      seen.add(key);
      if (previous && !previous.has(key)) (alert ? assertive : polite).push(text);
    }
    previous = seen;
    if (assertive.length) voice.announce(assertive.join(' '), 'assertive');
    if (polite.length) voice.announce(polite.join(' '), 'polite');
  };
  const schedule = (): void => {
    if (queued) return;
    queued = true;
    queueMicrotask(pass);
  };
  const MutationObserverClass =
    root.ownerDocument.defaultView?.MutationObserver ?? MutationObserver;
  const observer = new MutationObserverClass((records: MutationRecord[]) => {
    // The announcer's own regions change on every announcement.
    const inAnnouncer = (node: Node): boolean =>
      (node.nodeType === 1 ? (node as Element) : node.parentElement)?.closest(
        '[data-vd-announcer]',
      ) != null;
    if (records.every((r) => inAnnouncer(r.target))) return;
    schedule();
  });
  observer.observe(root, {
    subtree: true,
    childList: true,
    characterData: true,
    attributes: true,
    attributeFilter: ['hidden', 'aria-hidden', 'aria-busy', 'role'],
  });
  pass();
  return () => {
    observer.disconnect();
    own?.destroy();
  };
}

/** The plural category of a count in a locale (the platform's plural rules). */
export function pluralCategory(locale: string, count: number): Intl.LDMLPluralRule {
  try {
    return new Intl.PluralRules(locale).select(count);
  } catch {
    return new Intl.PluralRules('fr').select(count);
  }
}

/**
 * The plural forms a catalogue writes for each language, "other" always. The
 * languages not listed write one and other; a category a language's rules give
 * beyond its forms (French "many" for millions) reads "other".
 */
const PLURAL_FORMS: Readonly<Record<string, readonly Intl.LDMLPluralRule[]>> = {
  cs: ['one', 'few', 'other'],
  hr: ['one', 'few', 'other'],
  lt: ['one', 'few', 'other'],
  ro: ['one', 'few', 'other'],
  sk: ['one', 'few', 'other'],
  pl: ['one', 'few', 'many', 'other'],
  uk: ['one', 'few', 'many', 'other'],
  sl: ['one', 'two', 'few', 'other'],
  ga: ['one', 'two', 'few', 'many', 'other'],
  mt: ['one', 'two', 'few', 'many', 'other'],
  lv: ['zero', 'one', 'other'],
};

export function pluralForms(language: string): readonly Intl.LDMLPluralRule[] {
  return PLURAL_FORMS[language] ?? ['one', 'other'];
}

/** The form of the count's category (else "other") with {count} in the locale's number format. */
export function plural(
  locale: string,
  count: number,
  forms: Partial<Record<Intl.LDMLPluralRule, string>>,
): string {
  const form = forms[pluralCategory(locale, count)] ?? forms.other ?? '';
  let formatted: string;
  try {
    formatted = new Intl.NumberFormat(locale).format(count);
  } catch {
    formatted = String(count);
  }
  return form.replaceAll('{count}', formatted);
}

/** The avatar tones, as their tokens name them. */
export const AVATAR_TONES: readonly string[] = [0, 1, 2, 3, 4, 5, 6, 7].map(
  (i) => `--vd-avatar-${i}`,
);

export interface Monogram {
  address: string;
  name: string;
  initials: string;
  /** 0 to 7, stable for an address. */
  tone: number;
}

/** Initials and a stable tone for a correspondent written as `Name <address>` or an address. */
export function monogram(correspondent: string, locale?: string): Monogram {
  const text = correspondent.trim();
  const open = text.lastIndexOf('<');
  const close = text.lastIndexOf('>');
  const inBrackets = open >= 0 && close > open;
  const address = (inBrackets ? text.slice(open + 1, close) : text).trim().toLowerCase();
  const before = inBrackets ? text.slice(0, open).replace(/["']/g, '').trim() : '';
  const name = before || (address.split('@')[0] ?? '');
  const words = name
    .split(/[\s@._-]+/)
    .map((w) => /\p{L}/u.exec(w)?.[0])
    .filter((letter): letter is string => letter !== undefined);
  const letters = words.length > 1 ? [words[0], words[words.length - 1]] : words.slice(0, 1);
  let initials: string;
  try {
    initials = letters.join('').toLocaleUpperCase(locale);
  } catch {
    initials = letters.join('').toUpperCase();
  }
  let hash = 0;
  for (const char of address) hash = (Math.imul(hash, 31) + (char.codePointAt(0) ?? 0)) >>> 0;
  return { address, name, initials, tone: hash % AVATAR_TONES.length };
}
