// What WebDAV multistatus answers (and the Exchange Web Services answers read
// the same way) are read with, over the one XML reader: elements are matched
// by local name whatever their prefix, since servers disagree on namespaces.

import {
  childElements,
  descendants as allDescendants,
  textContent,
  xmlTree,
  type XmlElement,
} from '@voldrane/contract/xml';

export { childElements, decodeEntities, ownText } from '@voldrane/contract/xml';
export type { XmlElement } from '@voldrane/contract/xml';

/** Escapes what could end an element in a text written into a request. */
export function escapeXml(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

/** The answer's tree under a nameless document element; unbalanced tags are tolerated. */
export function parseXml(text: string): XmlElement {
  return xmlTree(text);
}

/** Direct children of that local name (case-insensitive). */
export function childrenNamed(element: XmlElement, name: string): XmlElement[] {
  const wanted = name.toLowerCase();
  return childElements(element).filter((c) => c.local.toLowerCase() === wanted);
}

/** Every descendant of that local name (case-insensitive), in document order. */
export function descendants(element: XmlElement | null, name: string): XmlElement[] {
  const wanted = name.toLowerCase();
  const found: XmlElement[] = [];
  for (const e of allDescendants(element ?? undefined))
    if (e.local.toLowerCase() === wanted) found.push(e);
  return found;
}

export function firstDescendant(element: XmlElement, name: string): XmlElement | null {
  const wanted = name.toLowerCase();
  for (const e of allDescendants(element)) if (e.local.toLowerCase() === wanted) return e;
  return null;
}

/** The element's text and its descendants' texts, trimmed. */
export function textOf(element: XmlElement | null): string {
  return textContent(element).trim();
}

export interface DavResponse {
  href: string;
  /** The status line of the response itself (when given), else null. */
  status: number | null;
  /** Properties found under a 2xx propstat. */
  props: XmlElement[];
  element: XmlElement;
}

function statusCode(line: string): number | null {
  const m = /\s(\d{3})(\s|$)/.exec(` ${line.trim()}`);
  return m ? Number(m[1]) : null;
}

/** The responses of a multistatus answer, with the properties the server found. */
export function readMultistatus(text: string): DavResponse[] {
  const root = parseXml(text);
  return descendants(root, 'response').map((response) => {
    const href = textOf(childrenNamed(response, 'href')[0] ?? null);
    const own = childrenNamed(response, 'status')[0];
    const props: XmlElement[] = [];
    for (const propstat of childrenNamed(response, 'propstat')) {
      const code = statusCode(textOf(childrenNamed(propstat, 'status')[0] ?? null));
      if (code !== null && (code < 200 || code > 299)) continue;
      for (const prop of childrenNamed(propstat, 'prop'))
        for (const p of childElements(prop)) props.push(p);
    }
    return { href, status: own ? statusCode(textOf(own)) : null, props, element: response };
  });
}

/** The named property of a response, or null. */
export function propNamed(response: DavResponse, name: string): XmlElement | null {
  const wanted = name.toLowerCase();
  return response.props.find((p) => p.local.toLowerCase() === wanted) ?? null;
}
