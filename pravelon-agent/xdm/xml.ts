// The paths clinical documents are read by, over the one XML reader. Documents
// from the field are often slightly broken, and a broken part must read as
// absent rather than fail the whole document; every walk is iterative, so a
// hostile document nested deeply cannot overflow the stack.

import {
  descendants,
  isElement,
  xmlTree,
  type XmlElement,
  type XmlNode,
} from '@voldrane/contract/xml';

export { childElements, decodeEntities, descendants, isElement } from '@voldrane/contract/xml';
export type { XmlElement, XmlNode } from '@voldrane/contract/xml';

/** The document's tree under a nameless document element. */
export function parseXml(text: string): XmlElement {
  return xmlTree(text);
}

export function childElement(el: XmlElement | undefined, name: string): XmlElement | undefined {
  if (!el) return undefined;
  for (const c of el.content) if (isElement(c) && c.local === name) return c;
  return undefined;
}

export function findElement(el: XmlElement | undefined, name: string): XmlElement | undefined {
  for (const d of descendants(el)) if (d.local === name) return d;
  return undefined;
}

export function findElements(el: XmlElement | undefined, name: string): XmlElement[] {
  const out: XmlElement[] = [];
  for (const d of descendants(el)) if (d.local === name) out.push(d);
  return out;
}

/** Follows a path of local names, first match at each step. */
export function pathElement(
  el: XmlElement | undefined,
  ...names: string[]
): XmlElement | undefined {
  let at = el;
  for (const n of names) at = childElement(at, n);
  return at;
}

/** An attribute's value, or nothing when absent or empty. */
export function attrOf(el: XmlElement | undefined, name: string): string | undefined {
  const v = el?.attrs[name];
  return v === undefined || v === '' ? undefined : v;
}

/** The raw text under an element, every descendant text joined as is. */
export function rawTextOf(el: XmlElement | undefined): string {
  if (!el) return '';
  const parts: string[] = [];
  const stack: XmlNode[] = [...el.content].reverse();
  while (stack.length > 0) {
    const node = stack.pop() as XmlNode;
    if (typeof node === 'string') parts.push(node);
    else for (let k = node.content.length - 1; k >= 0; k--) stack.push(node.content[k] as XmlNode);
  }
  return parts.join('');
}

/**
 * The readable text under an element: markup becomes a blank (so that
 * adjacent paragraphs never glue words together), white space collapses.
 */
export function textOf(el: XmlElement | undefined): string {
  return textLeavingOut(el, undefined);
}

/** `textOf`, leaving out the elements named `name` with what they hold. */
export function textLeavingOut(el: XmlElement | undefined, name: string | undefined): string {
  if (!el) return '';
  const parts: string[] = [];
  const stack: XmlNode[] = [...el.content].reverse();
  while (stack.length > 0) {
    const node = stack.pop() as XmlNode;
    if (typeof node === 'string') {
      parts.push(node);
    } else if (node.local === name) {
      parts.push(' ');
    } else {
      parts.push(' ');
      stack.push(' ');
      for (let k = node.content.length - 1; k >= 0; k--) stack.push(node.content[k] as XmlNode);
    }
  }
  return collapseSpaces(parts.join(''));
}

export function collapseSpaces(value: string): string {
  return value.replace(/\s+/g, ' ').trim();
}

/** Text of an element, or nothing when it is empty. */
export function textValue(el: XmlElement | undefined): string | undefined {
  const t = textOf(el);
  return t === '' ? undefined : t;
}
