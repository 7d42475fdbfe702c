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

/**
 * Modal dialogs this module keeps. One marked `data-keeps-itself` takes and
 * gives back the focus on its own (the command palette) and is left to it.
 */
const MODAL_SELECTOR =
  '[role="dialog"][aria-modal="true"]:not([data-keeps-itself]), [role="alertdialog"][aria-modal="true"]:not([data-keeps-itself])';

/** The first modal dialog the root shows; one behind a layer that made the page inert (the lock screen) waits. */
function displayedModal(root: HTMLElement): HTMLElement | null {
  return (
    [...root.querySelectorAll<HTMLElement>(MODAL_SELECTOR)].find(
      (m) => displayed(m) && !m.closest(`[inert]:not([${INERT_MARK}])`),
    ) ?? null
  );
}

interface PosedState {
  modal: HTMLElement | null;
  before: RememberedFocus | null;
  onKey: (event: KeyboardEvent) => void;
}

const posed = new WeakMap<HTMLElement, PosedState>();

/**
 * Makes exactly the given elements inert among those this module marked: an
 * element already right is not touched, so a pass over an unchanged page
 * changes nothing (an observer of the page is not woken again).
 */
function markInert(root: HTMLElement, wanted: ReadonlySet<Element>): void {
  for (const element of root.querySelectorAll(`[${INERT_MARK}]`)) {
    if (wanted.has(element)) continue;
    element.removeAttribute('inert');
    element.removeAttribute(INERT_MARK);
  }
  for (const element of wanted) {
    if (!element.hasAttribute(INERT_MARK)) element.setAttribute(INERT_MARK, '');
    if (!element.hasAttribute('inert')) element.setAttribute('inert', '');
  }
}

/** The elements a modal dialog makes inert: every sibling of it and of its ancestors up to the root. */
function aroundModal(root: HTMLElement, modal: HTMLElement): Set<Element> {
  const around = new Set<Element>();
  for (let at: Element = modal; at !== root && at.parentElement; at = at.parentElement) {
    for (const sibling of at.parentElement.children) {
      // The window's own title bar stays usable: the window can still be moved or closed.
      if (sibling === at || sibling.hasAttribute('data-vd-titlebar')) continue;
      // Made inert by someone else: theirs to give back.
      if (sibling.hasAttribute('inert') && !sibling.hasAttribute(INERT_MARK)) continue;
      around.add(sibling);
    }
    if (at.parentElement === root) break;
  }
  return around;
}

/**
 * Call after each render: the first displayed modal dialog makes everything
 * around it inert and takes the focus when it opens; when no modal remains the
 * page comes back and the focus returns where it was.
 */
export function syncPosedDialog(
  root: HTMLElement,
  opener: RememberedFocus | null = null,
): HTMLElement | null {
  const doc = root.ownerDocument;
  let state = posed.get(root);
  if (!state) {
    const fresh: PosedState = {
      modal: null,
      before: null,
      // Tab wraps inside the dialog, so the focus never leaves it for the browser.
      onKey: (event) => {
        // With Shift held, WebKitGTK names the key "Unidentified" (the keyboard's
        // left tab): its code still says Tab.
        if (event.key !== 'Tab' && event.code !== 'Tab' && event.keyCode !== 9) return;
        // The dialog as the page shows it now: a redraw may have made it anew.
        const modal = displayedModal(root);
        if (!modal) return;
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

  const modal = displayedModal(root);

  markInert(root, modal ? aroundModal(root, modal) : new Set());
  if (modal) {
    const previous = state.modal;
    state.modal = modal;
    // Where the focus was before the dialog: a dialog that took it as it opened hides that.
    if (!previous) state.before = opener ?? rememberFocusKeys(doc);
    // A focus already inside stays: the dialog placed it (on its safe
    // choice), or a redraw of the same dialog kept it.
    if (previous !== modal && !modal.contains(doc.activeElement)) {
      const target =
        modal.querySelector<HTMLElement>('[autofocus], [data-autofocus]') ??
        focusables(modal)[0] ??
        modal;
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

/** The control of a modal dialog that Escape presses: its cancel or close button. */
export const DISMISS_MARK = 'data-dismiss';

/**
 * Keeps every modal dialog of the root modal, whoever draws it and however
 * often: each change of the page poses the displayed one (`syncPosedDialog`),
 * and Escape presses its dismiss control, so the dialog closes the way a
 * click on "Annuler" closes it. Returns the undoing function.
 */
export function keepModalDialogs(root: HTMLElement): () => void {
  const doc = root.ownerDocument;
  let queued = false;
  // The last focus outside every modal: the place the focus goes back to, even
  // when a dialog (the palette) moved it into itself before this saw it open.
  let outside: RememberedFocus | null = null;
  const onFocusIn = (): void => {
    const active = doc.activeElement;
    if (active && active !== doc.body && !active.closest(MODAL_SELECTOR))
      outside = rememberFocusKeys(doc);
  };
  const pass = (): void => {
    queued = false;
    syncPosedDialog(root, outside);
  };
  const MutationObserverClass = doc.defaultView?.MutationObserver ?? MutationObserver;
  const observer = new MutationObserverClass(() => {
    if (queued) return;
    queued = true;
    queueMicrotask(pass);
  });
  observer.observe(root, {
    subtree: true,
    childList: true,
    attributes: true,
    // `inert` too: a redraw that takes it off the page around the dialog gets it back.
    attributeFilter: ['hidden', 'role', 'aria-modal', 'inert'],
  });
  const onKey = (event: KeyboardEvent): void => {
    if (event.key !== 'Escape' || event.defaultPrevented) return;
    const modal = syncPosedDialog(root);
    const dismiss = modal?.querySelector<HTMLElement>(`[${DISMISS_MARK}]`);
    if (!dismiss || (dismiss as HTMLButtonElement).disabled) return;
    event.preventDefault();
    dismiss.click();
  };
  doc.addEventListener('keydown', onKey);
  doc.addEventListener('focusin', onFocusIn);
  onFocusIn();
  pass();
  return () => {
    observer.disconnect();
    doc.removeEventListener('keydown', onKey);
    doc.removeEventListener('focusin', onFocusIn);
  };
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
