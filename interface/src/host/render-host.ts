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
import { applyInlineStyles } from './inline-style.ts';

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

const FOCUS_ATTRIBUTES = [
  'data-action',
  'data-role',
  'data-key',
  'data-tab',
  'data-pane',
  'name',
  'role',
  'aria-label',
];

/** A selector that finds "the same" control after a redraw. */
export function focusSelector(element: Element): string {
  if (element.id) return `#${cssEscape(element.id)}`;
  const names = element
    .getAttributeNames()
    .filter(
      (name) =>
        FOCUS_ATTRIBUTES.includes(name) || (name.startsWith('data-') && name.endsWith('id')),
    )
    .sort();
  return (
    element.tagName.toLowerCase() +
    names.map((name) => `[${name}="${cssEscape(element.getAttribute(name) ?? '')}"]`).join('')
  );
}

/**
 * Where the focused control is found again after a redraw: its own selector,
 * or, for a control nothing names (a dialog's plain "Enregistrer"), its place
 * under the nearest ancestor that is named. A bare tag would find the first
 * control of its kind, anywhere in the host.
 */
export function focusPlace(element: Element, root: Element): string {
  const named = (at: Element): string | null => {
    const selector = focusSelector(at);
    return selector === at.tagName.toLowerCase() ? null : selector;
  };
  const steps: string[] = [];
  for (let at: Element = element; ;) {
    const own = named(at);
    if (own) return [own, ...steps].join(' > ');
    const parent = at.parentElement;
    const twins = parent ? [...parent.children].filter((c) => c.tagName === at.tagName) : [at];
    steps.unshift(`${at.tagName.toLowerCase()}:nth-of-type(${twins.indexOf(at) + 1})`);
    if (!parent || parent === root) return [':scope', ...steps].join(' > ');
    at = parent;
  }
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

function syncAttributes(target: Element, source: Element): void {
  for (const name of target.getAttributeNames())
    if (!source.hasAttribute(name)) target.removeAttribute(name);
  for (const name of source.getAttributeNames()) {
    const value = source.getAttribute(name)!;
    if (target.getAttribute(name) === value) continue;
    target.setAttribute(name, value);
    // A field once typed in no longer follows its value attribute: a new value
    // from the model is put in (an unchanged attribute keeps what is typed).
    if (
      name === 'value' &&
      target.tagName === 'INPUT' &&
      target.ownerDocument.activeElement !== target
    )
      (target as HTMLInputElement).value = value;
  }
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

/** The element's ancestors from below `top` down to it, or null when `top` does not hold it. */
function chainFrom(top: ParentNode, node: Element): Element[] | null {
  const chain: Element[] = [];
  let n: Node | null = node;
  for (; n && n !== top; n = n.parentNode) chain.unshift(n as Element);
  return n === top ? chain : null;
}

/**
 * Puts the new markup in place around nodes that must never leave the
 * document (the body of the reading pane and its loaded frame, the list's
 * scroll box): every level from the host down to each of them takes the new
 * attributes and the new nodes around the path. The kept nodes themselves
 * are left as they are. False when a path does not match the new markup.
 */
function replaceAround(
  host: Element,
  fresh: DocumentFragment,
  pairs: readonly (readonly [Element, Element])[],
): boolean {
  const oldOf = new Map<Node, Element>();
  const newOf = new Map<Element, Node>();
  const kept = new Set<Element>();
  for (const [oldNode, newNode] of pairs) {
    const oldChain = chainFrom(host, oldNode);
    const newChain = chainFrom(fresh, newNode);
    if (!oldChain || !newChain || oldChain.length !== newChain.length) return false;
    for (let i = 0; i < oldChain.length; i += 1) {
      const [o, n] = [oldChain[i]!, newChain[i]!];
      if (o.tagName !== n.tagName) return false;
      if ((oldOf.get(n) ?? o) !== o || (newOf.get(o) ?? n) !== n) return false;
      oldOf.set(n, o);
      newOf.set(o, n);
    }
    kept.add(oldNode);
  }
  const graft = (oldParent: ParentNode, newParent: ParentNode): void => {
    const wanted = [...newParent.childNodes].map((node) => {
      const old = oldOf.get(node);
      if (!old) return node;
      if (!kept.has(old)) {
        syncAttributes(old, node as Element);
        graft(old, node as Element);
      }
      return old;
    });
    const staying = new Set<Node>(wanted);
    for (const child of [...oldParent.childNodes]) if (!staying.has(child)) child.remove();
    let at = oldParent.firstChild;
    for (const node of wanted) {
      if (node === at) at = at.nextSibling;
      else oldParent.insertBefore(node, at);
    }
  };
  graft(host, fresh);
  return true;
}

/** What finds "the same" line of a list after a redraw: its message id, else its role and key. */
export function lineKey(element: Element): string {
  const id = element.getAttribute('data-message-id');
  if (id !== null) return `#${id}`;
  return `${element.tagName}|${element.getAttribute('data-role') ?? ''}|${element.getAttribute('data-key') ?? ''}`;
}

/** The markup each line was last made from by `patchLineMarkup` (a line changed otherwise has none). */
const lineMarkup = new WeakMap<Element, string>();

/** The list's lines by key, the first of each. */
function linesByKey(list: Element): Map<string, Element> {
  const lines = new Map<string, Element>();
  for (const child of list.children) {
    const key = lineKey(child);
    if (!lines.has(key)) lines.set(key, child);
  }
  return lines;
}

/** A kept line takes the new line's attributes and content. */
function bringLine(kept: Element, line: Element): void {
  syncAttributes(kept, line);
  if (kept.innerHTML !== line.innerHTML) kept.replaceChildren(...line.childNodes);
}

/**
 * Puts the wanted lines in the list in order, moving none that keeps its
 * place; the lines left over are removed. The focus left in a removed line
 * goes to the list itself.
 */
function placeLines(list: HTMLElement, wanted: readonly Element[], gone: Iterable<Element>): void {
  const active = list.ownerDocument.activeElement;
  let focusLost = false;
  for (const line of gone) {
    if (active && line.contains(active)) focusLost = true;
    line.remove();
  }
  for (const node of [...list.childNodes]) if (node.nodeType !== 1) node.remove();
  let at = list.firstElementChild;
  for (const line of wanted) {
    if (line === at) at = at.nextElementSibling;
    else list.insertBefore(line, at);
  }
  applyInlineStyles(list);
  if (focusLost) list.focus({ preventScroll: true });
}

/**
 * Brings a list's element to the new markup's lines without replacing it:
 * lines found again by their key are kept (and take the new content), the
 * others are made or removed.
 */
export function patchLines(list: HTMLElement, incoming: Element): void {
  syncAttributes(list, incoming);
  const old = linesByKey(list);
  const wanted = [...incoming.children].map((line) => {
    const key = lineKey(line);
    const kept = old.get(key);
    if (!kept || kept.tagName !== line.tagName) return line;
    old.delete(key);
    lineMarkup.delete(kept);
    bringLine(kept, line);
    return kept;
  });
  placeLines(list, wanted, old.values());
}

/**
 * The same from lines given one by one with their keys: a line whose markup
 * is the one it was last made from stays as it is, unparsed (a scroll moves
 * the window by a few lines, the rest unchanged).
 */
export function patchLineMarkup(
  list: HTMLElement,
  lines: readonly { key: string; html: string }[],
): void {
  const old = linesByKey(list);
  const template = list.ownerDocument.createElement('template');
  const wanted = lines.map(({ key, html }) => {
    const kept = old.get(key);
    if (kept && lineMarkup.get(kept) === html) {
      old.delete(key);
      return kept;
    }
    template.innerHTML = html;
    const line = template.content.firstElementChild!;
    if (kept && kept.tagName === line.tagName) {
      old.delete(key);
      bringLine(kept, line);
      lineMarkup.set(kept, html);
      return kept;
    }
    line.remove();
    lineMarkup.set(line, html);
    return line;
  });
  placeLines(list, wanted, old.values());
}

// ------------------------------------------------------------ typed fields

const FIELDS = 'input, textarea, select, [contenteditable="true"][data-name]';
const UNTYPED = new Set(['hidden', 'file', 'submit', 'button', 'reset', 'image']);

/** What a drawn field showed and what the user made of it. */
interface TypedField {
  key: string;
  drawn: string;
  now: string;
}

function fieldState(field: Element, drawnMarkup: WeakMap<Element, string>): TypedField | null {
  if (field.tagName === 'SELECT') {
    const select = field as HTMLSelectElement;
    const options = [...select.options];
    let drawn = options.filter((o) => o.defaultSelected);
    // A single choice drawn without a selected option shows its first usable one.
    if (!select.multiple) {
      const first = options.find((o) => !o.disabled);
      drawn = drawn.length > 0 ? drawn.slice(-1) : first ? [first] : [];
    }
    return {
      key: '',
      drawn: JSON.stringify(drawn.map((o) => o.value)),
      now: JSON.stringify(options.filter((o) => o.selected).map((o) => o.value)),
    };
  }
  if (field.tagName === 'TEXTAREA' || field.tagName === 'INPUT') {
    const input = field as HTMLInputElement;
    if (field.tagName === 'INPUT' && UNTYPED.has(input.type)) return null;
    if (input.type === 'checkbox' || input.type === 'radio')
      return { key: '', drawn: String(input.defaultChecked), now: String(input.checked) };
    return { key: '', drawn: input.defaultValue, now: input.value };
  }
  const drawn = drawnMarkup.get(field);
  return drawn === undefined ? null : { key: '', drawn, now: field.innerHTML };
}

/** Keys that find "the same" field after a redraw, counting twins in order. */
function fieldKeys(element: HTMLElement): Map<Element, string> {
  const keys = new Map<Element, string>();
  const seen = new Map<string, number>();
  for (const field of element.querySelectorAll(FIELDS)) {
    const form = field.closest('form');
    const input = field as HTMLInputElement;
    const checkable = input.type === 'checkbox' || input.type === 'radio';
    const base =
      (form ? focusSelector(form) + ' ' : '') +
      focusSelector(field) +
      (checkable ? `[value="${cssEscape(input.value)}"]` : '');
    const count = seen.get(base) ?? 0;
    seen.set(base, count + 1);
    keys.set(field, `${base}#${count}`);
  }
  return keys;
}

/** Fields whose value the user changed since they were drawn. */
function noteTypedFields(
  element: HTMLElement,
  drawnMarkup: WeakMap<Element, string>,
  sentForms: ReadonlySet<string>,
): TypedField[] {
  const typed: TypedField[] = [];
  for (const [field, key] of fieldKeys(element)) {
    const form = field.closest('form');
    if (form && sentForms.has(focusSelector(form))) continue;
    const state = fieldState(field, drawnMarkup);
    if (state && state.now !== state.drawn) typed.push({ ...state, key });
  }
  return typed;
}

/**
 * Puts typed values back into the redrawn fields, unless the model now draws
 * the field with another value (then the model's value wins).
 */
function restoreTypedFields(
  element: HTMLElement,
  typed: readonly TypedField[],
  drawnMarkup: WeakMap<Element, string>,
): void {
  for (const field of element.querySelectorAll('[contenteditable="true"][data-name]'))
    if (!drawnMarkup.has(field)) drawnMarkup.set(field, field.innerHTML);
  if (typed.length === 0) return;
  const byKey = new Map(typed.map((t) => [t.key, t]));
  const unchecked: HTMLInputElement[] = [];
  const checked: HTMLInputElement[] = [];
  for (const [field, key] of fieldKeys(element)) {
    const entry = byKey.get(key);
    if (!entry) continue;
    const state = fieldState(field, drawnMarkup);
    if (!state || state.drawn !== entry.drawn || state.now === entry.now) continue;
    const input = field as HTMLInputElement;
    if (field.tagName === 'SELECT') {
      const wanted = JSON.parse(entry.now) as string[];
      for (const option of (field as HTMLSelectElement).options)
        option.selected = wanted.includes(option.value);
    } else if (input.type === 'checkbox' || input.type === 'radio') {
      (entry.now === 'true' ? checked : unchecked).push(input);
    } else if (field.tagName === 'INPUT' || field.tagName === 'TEXTAREA') {
      input.value = entry.now;
    } else {
      field.innerHTML = entry.now;
    }
  }
  // Unchecked first, so that a radio put back is not undone by its group.
  for (const input of unchecked) input.checked = false;
  for (const input of checked) input.checked = true;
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
