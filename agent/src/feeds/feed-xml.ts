// Syndication documents and subscription lists over the one XML reader. Feeds
// are written like HTML as often as like XML, so names are read in lower case,
// and the reading is held to a depth and a size a feed never needs.

import {
  childElements,
  ownText as directText,
  readXml as readTree,
  type XmlElement,
} from '@voldrane/contract/xml';

export { childElements, textContent } from '@voldrane/contract/xml';
export type { XmlElement } from '@voldrane/contract/xml';

export const MAX_DEPTH = 64;
export const MAX_ELEMENTS = 100_000;

export class XmlParseError extends Error {
  override name = 'XmlParseError';
}

/** The document's first top-level element, or null when there is none. */
export function readXml(text: string): XmlElement | null {
  const reading = readTree(text, {
    foldCase: true,
    maxDepth: MAX_DEPTH,
    maxElements: MAX_ELEMENTS,
  });
  if (reading.ok) return childElements(reading.document)[0] ?? null;
  if (reading.kind === 'too-deep')
    throw new XmlParseError(`Document XML trop imbriqué (plus de ${MAX_DEPTH} niveaux) — refusé.`);
  if (reading.kind === 'too-many-elements')
    throw new XmlParseError(
      `Document XML trop volumineux (plus de ${MAX_ELEMENTS} éléments) — refusé.`,
    );
  throw new XmlParseError(
    `Document XML trop volumineux (plus de ${reading.limit} caractères) — refusé.`,
  );
}

export const children = (el: XmlElement, local: string): XmlElement[] => childElements(el, local);

export const child = (el: XmlElement, local: string): XmlElement | undefined =>
  childElements(el, local)[0];

/** The trimmed direct text. */
export const ownText = (el: XmlElement | undefined): string => directText(el).trim();

/** The direct text of the first child of that local name. */
export const childText = (el: XmlElement, local: string): string => ownText(child(el, local));
