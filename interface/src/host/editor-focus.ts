// Where the caret stood in the field or editor that had the focus, noted
// before the page is drawn again and put back after, so that a redraw never
// moves what the user is typing.

import { cssEscape } from './css-escape.ts';

/** The compose form, whose editor the caret is noted in. */
export const COMPOSE = 'form[data-form="compose"]';

interface EditorFocus {
  name: string;
  editable: boolean;
  path?: number[];
  offset?: number;
  chars?: number;
  selection?: TextSelection | null;
}

function childPath(root: Node, node: Node): number[] | null {
  const path: number[] = [];
  let current: Node | null = node;
  while (current && current !== root) {
    const parent: Node | null = current.parentNode;
    if (!parent) return null;
    path.unshift(Array.prototype.indexOf.call(parent.childNodes, current));
    current = parent;
  }
  return current === root ? path : null;
}

function nodeAtPath(root: Node, path: readonly number[]): Node | null {
  let current: Node | null = root;
  for (const index of path) current = current?.childNodes[index] ?? null;
  return current;
}

/** The character count from the start of root up to (node, offset). */
function charCount(root: Node, node: Node, offset: number): number {
  const range = root.ownerDocument!.createRange();
  range.setStart(root, 0);
  range.setEnd(node, offset);
  return range.toString().length;
}

export interface TextSelection {
  start: number;
  end: number;
  direction: 'forward' | 'backward' | 'none';
}

/** The selection in a text field, or null for anything else. */
export function textSelection(element: Element | null): TextSelection | null {
  const field = element as HTMLInputElement | null;
  if (!field || (field.tagName !== 'INPUT' && field.tagName !== 'TEXTAREA')) return null;
  try {
    if (field.selectionStart === null || field.selectionEnd === null) return null;
    return {
      start: field.selectionStart,
      end: field.selectionEnd,
      direction: field.selectionDirection ?? 'none',
    };
  } catch {
    // Inputs without a text selection (check boxes, numbers…).
    return null;
  }
}

/** Puts a noted selection back in a text field; anything else is left as it is. */
export function restoreTextSelection(element: Element, selection: TextSelection): void {
  if (element.tagName !== 'INPUT' && element.tagName !== 'TEXTAREA') return;
  try {
    (element as HTMLInputElement).setSelectionRange(
      selection.start,
      selection.end,
      selection.direction,
    );
  } catch {
    // The new field takes no text selection.
  }
}

function placeByChars(root: Node, chars: number): [Node, number] {
  const walker = root.ownerDocument!.createTreeWalker(root, 4 /* text */);
  let left = chars;
  let last: Node | null = null;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const length = node.textContent?.length ?? 0;
    if (left <= length) return [node, left];
    left -= length;
    last = node;
  }
  return last ? [last, last.textContent?.length ?? 0] : [root, root.childNodes.length];
}

export function noteEditorFocus(element: HTMLElement): EditorFocus | null {
  const doc = element.ownerDocument;
  const active = doc.activeElement as HTMLElement | null;
  if (!active || !element.contains(active) || !active.closest(COMPOSE)) return null;
  const editable = active.closest('[contenteditable="true"][data-name]');
  if (editable) {
    const selection = doc.getSelection();
    if (!selection || selection.rangeCount === 0)
      return { name: editable.getAttribute('data-name')!, editable: true };
    const range = selection.getRangeAt(0);
    const path = childPath(editable, range.startContainer) ?? undefined;
    return {
      name: editable.getAttribute('data-name')!,
      editable: true,
      ...(path ? { path } : {}),
      offset: range.startOffset,
      chars: charCount(editable, range.startContainer, range.startOffset),
    };
  }
  const name = active.getAttribute('name');
  if (!name) return null;
  return { name, editable: false, selection: textSelection(active) };
}

export function restoreEditorFocus(element: HTMLElement, focus: EditorFocus): void {
  const doc = element.ownerDocument;
  const form = element.querySelector(COMPOSE);
  if (!form) return;
  if (focus.editable) {
    const editable = form.querySelector(
      `[contenteditable="true"][data-name="${cssEscape(focus.name)}"]`,
    ) as HTMLElement | null;
    if (!editable) return;
    editable.focus({ preventScroll: true });
    let target: [Node, number] | null = null;
    const node = focus.path ? nodeAtPath(editable, focus.path) : null;
    const limit = node
      ? node.nodeType === 3
        ? (node.textContent?.length ?? 0)
        : node.childNodes.length
      : -1;
    if (node && focus.offset !== undefined && focus.offset <= limit) target = [node, focus.offset];
    else if (focus.chars !== undefined) target = placeByChars(editable, focus.chars);
    if (!target) return;
    const selection = doc.getSelection();
    const range = doc.createRange();
    range.setStart(target[0], target[1]);
    range.collapse(true);
    selection?.removeAllRanges();
    selection?.addRange(range);
    return;
  }
  const field = form.querySelector(`[name="${cssEscape(focus.name)}"]`) as HTMLInputElement | null;
  if (!field) return;
  field.focus({ preventScroll: true });
  if (focus.selection) restoreTextSelection(field, focus.selection);
}
