// The adapter every view is mounted on: it puts new markup in place without
// losing what the user is doing (focus, caret, scroll, the open message body),
// animates rows arriving and leaving, schedules renders, and hands the views
// simplified events and form values.

import { createRenderScheduler } from '@voldrane/ui-socle/render-scheduler';
import { cssEscape } from './css-escape.ts';
import {
  COMPOSE,
  noteEditorFocus,
  restoreEditorFocus,
  restoreTextSelection,
  textSelection,
} from './editor-focus.ts';
import { patchLines, replaceAround, syncAttributes } from './dom-patch.ts';
import { focusPlace, focusSelector } from './focus-place.ts';
import { noteTypedFields, restoreTypedFields } from './typed-fields.ts';

export const MOTION_FALLBACK_MS = 400;
const MAX_ENTERING_ROWS = 3;

const ROW = 'li[data-component="message-row"]';
const LIST_SCROLL = '[data-role="messages-pane-scroll"]';
const FOLDER_SCROLL = '[data-role="inbox-screen-folders"]';
const READING_PANE = '[data-component="reading-pane"]';
const MESSAGE_BODY = '[data-role="message-body"]';
// A slot whose content another module owns (a loaded frame): kept in place,
// content untouched, while the new markup draws a slot of the same key.
const KEPT_SLOT = '[data-kept-slot]';
// Parts that keep their place (marked "stay") while their key does not change.
const STAYING = [
  READING_PANE,
  '[data-component="message-context-menu"]',
  '[data-component="entity-context-menu"]',
  '[data-component="account-chooser"]',
  '[data-role="account-chooser-backdrop"]',
  '[data-ai-notice]',
];

export interface SimpleElement {
  getAttribute(name: string): string | null;
  closest(selector: string): SimpleElement | null;
  getFormFieldValue(name: string): string | boolean | null;
  toggleAttribute(name: string, force?: boolean): boolean;
}

export interface SimpleEvent {
  target: SimpleElement | null;
  shiftKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
  clientX?: number;
  clientY?: number;
  key?: string;
  /**
   * Whether the target lay inside an element matching the selector when the
   * event began: a redraw while the event is handled does not change it.
   */
  within(selector: string): boolean;
  preventDefault(): void;
}

export interface DragEventInfo {
  target: SimpleElement | null;
  dataTransfer: DataTransfer | null;
  ctrlKey?: boolean;
  altKey?: boolean;
  preventDefault(): void;
}

export interface RenderHost {
  readonly element: HTMLElement;
  innerHTML: string;
  scheduleRender(render: () => void): void;
  addEventListener(type: string, handler: (event: SimpleEvent) => void): () => void;
  addDocumentEventListener(type: string, handler: (event: SimpleEvent) => void): () => void;
  addDragEventListener(type: string, handler: (event: DragEventInfo) => void): () => void;
  fitMenus(selector: string): () => void;
  closeMenus(selector: string): void;
  moveFocus(selector: string, where: 'first' | 'last' | 'next' | 'previous'): void;
  focusField(selector: string): void;
  dispose(): void;
}

/**
 * Where an open menu is found again after a redraw: its place, and which of
 * the place's matches it is. Menus may be named alike (a header draws one
 * menu per address): the first match would be another address's menu.
 */
function menuPlace(menu: Element, root: Element): { place: string; index: number } {
  const place = focusPlace(menu, root);
  return { place, index: [...root.querySelectorAll(place)].indexOf(menu) };
}

function stayKey(element: Element): string {
  return ['data-message-id', 'data-entity-id', 'data-account-id', 'data-ai-notice', 'data-key']
    .map((name) => element.getAttribute(name) ?? '')
    .join('|');
}

function wrapElement(element: Element | null): SimpleElement | null {
  if (!element) return null;
  return {
    getAttribute: (name) => element.getAttribute(name),
    closest: (selector) => wrapElement(element.closest(selector)),
    getFormFieldValue: (name) => formFieldValue(element, name),
    toggleAttribute: (name, force) => element.toggleAttribute(name, force),
  };
}

/** The value of a named field of the element's form (or of the element itself when it is one). */
export function formFieldValue(element: Element, name: string): string | boolean | null {
  const form = element.closest('form') ?? (element.tagName === 'FORM' ? element : null);
  const scope: ParentNode = form ?? element.ownerDocument;
  const fields = [...scope.querySelectorAll(`[name="${cssEscape(name)}"]`)] as HTMLInputElement[];
  const first = fields[0];
  if (first) {
    if (first.type === 'radio') return fields.find((f) => f.checked)?.value ?? null;
    if (first.type === 'checkbox') return first.checked;
    return first.value;
  }
  const editable = scope.querySelector(`[contenteditable="true"][data-name="${cssEscape(name)}"]`);
  return editable ? editable.innerHTML : null;
}

function simpleEvent(event: Event): SimpleEvent {
  const e = event as MouseEvent & KeyboardEvent;
  return {
    target: wrapElement(
      event.target instanceof Object && 'closest' in (event.target as object)
        ? (event.target as Element)
        : null,
    ),
    shiftKey: e.shiftKey === true,
    ctrlKey: e.ctrlKey === true,
    metaKey: e.metaKey === true,
    ...(typeof e.clientX === 'number' ? { clientX: e.clientX, clientY: e.clientY } : {}),
    ...(typeof e.key === 'string' ? { key: e.key } : {}),
    within: (selector) =>
      event
        .composedPath()
        .some(
          (node) =>
            node instanceof Object && 'matches' in node && (node as Element).matches(selector),
        ),
    preventDefault: () => event.preventDefault(),
  };
}

function removeAfterMotion(node: HTMLElement): void {
  const view = node.ownerDocument.defaultView;
  let done = false;
  const remove = (): void => {
    if (done) return;
    done = true;
    node.remove();
  };
  node.addEventListener('animationend', remove, { once: true });
  (view ?? globalThis).setTimeout(remove, MOTION_FALLBACK_MS);
}

/** The slot drawn before and again, by its key; null when none is drawn in both. */
function keptSlot(host: Element, fresh: DocumentFragment): readonly [Element, Element] | null {
  for (const incoming of fresh.querySelectorAll(KEPT_SLOT)) {
    const key = incoming.getAttribute('data-kept-slot');
    const before = [...host.querySelectorAll(KEPT_SLOT)].find(
      (node) => node.getAttribute('data-kept-slot') === key,
    );
    if (before) return [before, incoming];
  }
  return null;
}

export interface RenderHostOptions {
  /** Overrides the system's reduced-motion answer (tests). */
  motion?: () => boolean;
}

export function createRenderHost(
  element: HTMLElement,
  options: RenderHostOptions = {},
): RenderHost {
  const doc = element.ownerDocument;
  const view = doc.defaultView;
  let last: string | null = null;
  let lastBodyMarkup: string | null = null;
  let pending: (() => void) | null = null;
  const cleanups: (() => void)[] = [];
  // Editors' markup as drawn, and forms the user has just sent: a sent form is
  // redrawn as the model has it.
  const drawnMarkup = new WeakMap<Element, string>();
  const sentForms = new Set<string>();
  const scheduler = createRenderScheduler(
    () => {
      const render = pending;
      pending = null;
      render?.();
    },
    { leading: true, document: doc },
  );

  const motionAllowed = (): boolean => {
    if (options.motion) return options.motion();
    const query = view?.matchMedia?.('(prefers-reduced-motion: reduce)');
    return query ? !query.matches : false;
  };

  const morph = (text: string, motion: boolean): void => {
    const template = doc.createElement('template');
    template.innerHTML = text;
    const fresh = template.content;

    // What the user has in hand before the change.
    const oldRows = new Map<string, HTMLElement>();
    for (const row of element.querySelectorAll<HTMLElement>(`${ROW}[data-message-id]`)) {
      oldRows.set(row.getAttribute('data-message-id')!, row);
    }
    const newIds = new Set(
      [...fresh.querySelectorAll(`${ROW}[data-message-id]`)].map((r) =>
        r.getAttribute('data-message-id')!,
      ),
    );
    const oldOrder = [...oldRows.keys()];
    const leaving = new Map<string, number>();
    if (motion) {
      for (const [id, row] of oldRows)
        if (!newIds.has(id)) leaving.set(id, row.getBoundingClientRect().height);
    }
    const editor = motion
      ? element.querySelector<HTMLElement>(`${COMPOSE}:not([data-motion])`)
      : null;
    const editorRect = editor?.getBoundingClientRect() ?? null;
    const sending = motion
      ? [...element.querySelectorAll<HTMLElement>('[data-motion="send"]')]
      : [];
    const oldList = element.querySelector(LIST_SCROLL);
    const listScroll = oldList?.scrollTop ?? null;
    const listing = oldList?.getAttribute('data-listing') ?? null;
    const folderScroll = element.querySelector(FOLDER_SCROLL)?.scrollTop ?? null;
    const stayBefore = new Map<string, string>();
    for (const selector of STAYING) {
      for (const node of element.querySelectorAll(selector))
        stayBefore.set(`${selector}#${stayKey(node)}`, selector);
    }
    const editorFocus = noteEditorFocus(element);
    const typed = noteTypedFields(element, drawnMarkup, sentForms);
    sentForms.clear();
    // Menus the user opened stay open while their control is still drawn.
    const openMenus = [...element.querySelectorAll('details[open]')].map((menu) =>
      menuPlace(menu, element),
    );

    // The new markup, around the open message body when it is unchanged.
    const oldPane = element.querySelector(READING_PANE);
    const newPane = fresh.querySelector(READING_PANE);
    const oldBody = oldPane?.querySelector(MESSAGE_BODY) ?? null;
    const newBody = newPane?.querySelector(MESSAGE_BODY) ?? null;
    const samePane =
      oldPane &&
      newPane &&
      oldBody &&
      newBody &&
      oldPane.getAttribute('data-message-id') !== null &&
      oldPane.getAttribute('data-message-id') === newPane.getAttribute('data-message-id') &&
      lastBodyMarkup !== null &&
      oldBody.innerHTML === lastBodyMarkup &&
      newBody.innerHTML === lastBodyMarkup;
    const around = samePane ? ([oldBody, newBody] as const) : keptSlot(element, fresh);
    // The list's scroll box stays the same element: its place, and a scroll
    // under way, go on; its lines are brought to the new ones.
    const newList = oldList ? fresh.querySelector<HTMLElement>(LIST_SCROLL) : null;
    const listPair = oldList && newList ? ([oldList, newList] as const) : null;
    const keptList =
      listPair !== null && replaceAround(element, fresh, around ? [around, listPair] : [listPair]);
    if (keptList) patchLines(oldList as HTMLElement, newList!);
    else if (!(around && replaceAround(element, fresh, [around]))) element.replaceChildren(fresh);
    lastBodyMarkup = element.querySelector(`${READING_PANE} ${MESSAGE_BODY}`)?.innerHTML ?? null;

    // Parts whose key did not change stay.
    for (const selector of STAYING) {
      for (const node of element.querySelectorAll(selector)) {
        if (stayBefore.has(`${selector}#${stayKey(node)}`))
          node.setAttribute('data-motion', 'stay');
      }
    }

    // Rows that were there before are reused.
    let kept = 0;
    const entering: HTMLElement[] = [];
    for (const row of [...element.querySelectorAll<HTMLElement>(`${ROW}[data-message-id]`)]) {
      const old = oldRows.get(row.getAttribute('data-message-id')!);
      if (!old) {
        entering.push(row);
        continue;
      }
      kept += 1;
      if (old === row) continue;
      row.replaceWith(old);
      syncAttributes(old, row);
      if (old.innerHTML !== row.innerHTML) old.replaceChildren(...row.childNodes);
    }

    for (const { place, index } of openMenus)
      element.querySelectorAll(place)[index]?.setAttribute('open', '');
    restoreTypedFields(element, typed, drawnMarkup);

    // Scroll, focus and caret.
    // Setting a scroll position lays the new markup out at once, which the
    // next frame would do anyway: a pane at its top needs none (a new pane
    // starts there, a kept one stays there).
    const list = listScroll ? element.querySelector(LIST_SCROLL) : null;
    // Another folder or search opens at its top, even when it shares rows with the last.
    const sameListing = list?.getAttribute('data-listing') === listing;
    if (keptList && list && !sameListing) list.scrollTop = 0;
    else if (list && !keptList && kept > 0 && sameListing) list.scrollTop = listScroll!;
    const folders = folderScroll ? element.querySelector(FOLDER_SCROLL) : null;
    if (folders) folders.scrollTop = folderScroll!;
    if (editorFocus) restoreEditorFocus(element, editorFocus);

    // Motion.
    if (!motion) return;
    for (const node of sending) if (!node.isConnected) element.append(node);
    if (editor && editorRect && !element.querySelector(COMPOSE)) {
      const ghost = editor.cloneNode(true) as HTMLElement;
      ghost.setAttribute('data-motion', 'send');
      ghost.setAttribute('aria-hidden', 'true');
      ghost.setAttribute('inert', '');
      ghost.style.position = 'fixed';
      ghost.style.left = `${editorRect.left}px`;
      ghost.style.top = `${editorRect.top}px`;
      ghost.style.width = `${editorRect.width}px`;
      ghost.style.height = `${editorRect.height}px`;
      element.append(ghost);
      removeAfterMotion(ghost);
    }
    if (kept === 0) return;
    if (entering.length <= MAX_ENTERING_ROWS)
      for (const row of entering) row.setAttribute('data-motion', 'enter');
    for (const [id, height] of leaving) {
      const row = oldRows.get(id)!;
      const index = oldOrder.indexOf(id);
      const before = oldOrder
        .slice(0, index)
        .reverse()
        .find((other) => newIds.has(other));
      const afterId = oldOrder.slice(index + 1).find((other) => newIds.has(other));
      const anchor = before ? oldRows.get(before) : afterId ? oldRows.get(afterId) : null;
      if (!anchor?.isConnected) continue;
      if (before) anchor.after(row);
      else anchor.before(row);
      row.removeAttribute('data-message-id');
      row.setAttribute('data-motion', 'leave');
      row.setAttribute('aria-hidden', 'true');
      row.setAttribute('inert', '');
      row.style.setProperty('--vd-row-h', `${height}px`);
      removeAfterMotion(row);
    }
  };

  const withFocusKept = (change: () => void): void => {
    const active = doc.activeElement;
    const focused =
      active && active !== element && element.contains(active) ? focusPlace(active, element) : null;
    const selected = focused ? textSelection(active) : null;
    const autofocusBefore = element.querySelector('[autofocus]');
    const autofocusKey = autofocusBefore ? focusSelector(autofocusBefore) : null;
    change();
    const autofocus = element.querySelector<HTMLElement>('[autofocus]');
    if (autofocus && autofocus !== autofocusBefore && focusSelector(autofocus) !== autofocusKey) {
      autofocus.focus();
      return;
    }
    if (!focused) return;
    const now = doc.activeElement;
    if (now && now !== element && element.contains(now) && now !== active) return;
    if (now === active && active?.isConnected) return;
    const target = element.querySelector<HTMLElement>(focused);
    target?.focus({ preventScroll: true });
    // The new field would put the caret at its start: text typed next, or
    // typed over a whole selection, would land there.
    if (target && selected) restoreTextSelection(target, selected);
  };

  const listen = (
    target: EventTarget,
    type: string,
    handler: (event: Event) => void,
  ): (() => void) => {
    target.addEventListener(type, handler);
    const remove = () => target.removeEventListener(type, handler);
    cleanups.push(remove);
    return remove;
  };

  const onSubmit = (event: Event): void => {
    const form = (event.target as Element | null)?.closest?.('form');
    if (form) sentForms.add(focusSelector(form));
  };
  element.addEventListener('submit', onSubmit, true);
  cleanups.push(() => element.removeEventListener('submit', onSubmit, true));

  return {
    element,
    get innerHTML() {
      return element.innerHTML;
    },
    set innerHTML(text: string) {
      if (text === last) return;
      last = text;
      const motion = motionAllowed();
      withFocusKept(() => morph(text, motion));
    },
    scheduleRender(render) {
      pending = render;
      scheduler.request();
    },
    addEventListener: (type, handler) => listen(element, type, (e) => handler(simpleEvent(e))),
    addDocumentEventListener: (type, handler) => listen(doc, type, (e) => handler(simpleEvent(e))),
    addDragEventListener: (type, handler) =>
      listen(element, type, (event) => {
        const e = event as DragEvent & ClipboardEvent & KeyboardEvent;
        handler({
          target: wrapElement(
            (event.target as Element | null)?.closest ? (event.target as Element) : null,
          ),
          dataTransfer: e.dataTransfer ?? e.clipboardData ?? null,
          ...(typeof e.ctrlKey === 'boolean' ? { ctrlKey: e.ctrlKey, altKey: e.altKey } : {}),
          preventDefault: () => event.preventDefault(),
        });
      }),
    fitMenus(selector) {
      const onToggle = (event: Event): void => {
        const details = event.target as HTMLDetailsElement;
        if (!details?.matches?.(selector) || !details.open) return;
        const menu = [...details.children].find((c) => c.tagName !== 'SUMMARY') as
          HTMLElement | undefined;
        if (!menu || !view) return;
        let bottom = view.innerHeight;
        for (let n = details.parentElement; n; n = n.parentElement) {
          const overflow = view.getComputedStyle(n).overflowY;
          if (overflow === 'auto' || overflow === 'scroll')
            bottom = Math.min(bottom, n.getBoundingClientRect().bottom);
        }
        const style = view.getComputedStyle(menu);
        const chrome = ['paddingTop', 'paddingBottom', 'borderTopWidth', 'borderBottomWidth']
          .map((name) => parseFloat(style[name as 'paddingTop']) || 0)
          .reduce((a, b) => a + b, 0);
        const room = bottom - 8 - menu.getBoundingClientRect().top - chrome;
        menu.style.setProperty('--vd-menu-place', `${Math.max(0, room)}px`);
      };
      element.addEventListener('toggle', onToggle, true);
      const remove = () => element.removeEventListener('toggle', onToggle, true);
      cleanups.push(remove);
      return remove;
    },
    closeMenus(selector) {
      for (const node of doc.querySelectorAll(selector)) node.removeAttribute('open');
    },
    moveFocus(selector, where) {
      const items = [...element.querySelectorAll<HTMLElement>(selector)];
      if (items.length === 0) return;
      const index = items.indexOf(doc.activeElement as HTMLElement);
      let target: HTMLElement | undefined;
      if (where === 'first') target = items[0];
      else if (where === 'last') target = items.at(-1);
      else if (where === 'next') target = index < 0 ? items[0] : items[(index + 1) % items.length];
      else target = index < 0 ? items.at(-1) : items[(index - 1 + items.length) % items.length];
      target?.focus();
    },
    focusField(selector) {
      const field = element.querySelector<HTMLInputElement>(selector);
      if (!field) return;
      field.focus();
      try {
        const end = field.value?.length ?? 0;
        field.setSelectionRange(end, end);
      } catch {
        // Not a text field.
      }
    },
    dispose() {
      scheduler.dispose();
      for (const cleanup of cleanups.splice(0)) cleanup();
    },
  };
}
