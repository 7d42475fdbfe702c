// Brings drawn nodes to new markup in place, keeping the nodes that must
// stay in the document (a loaded frame, a list's scroll box, a list's lines).

import { applyInlineStyles } from './inline-style.ts';

export function syncAttributes(target: Element, source: Element): void {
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
export function replaceAround(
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
