// A small tolerant XML reader for syndication and subscription lists: no
// namespaces, no validation, bounded depth and size. Real-world feeds are
// often not well formed, so unmatched end tags are ignored and an end tag
// closes whatever was left open inside it.

export const MAX_DEPTH = 64;
export const MAX_ELEMENTS = 100_000;

export class XmlParseError extends Error {
  override name = 'XmlParseError';
}

export interface XmlElement {
  /** Lower-cased, prefix included ("dc:creator"). */
  name: string;
  prefix: string;
  local: string;
  attrs: Map<string, string>;
  /** Child elements and text pieces, in document order. */
  content: (XmlElement | string)[];
}

const PREDEFINED: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

function validCodePoint(n: number): boolean {
  return Number.isInteger(n) && n > 0 && n <= 0x10ffff && !(n >= 0xd800 && n <= 0xdfff);
}

/** The predefined entities (any case) and numeric references; unknown names stay as written. */
export function decodeEntities(text: string): string {
  if (!text.includes('&')) return text;
  return text.replace(/&(#x[0-9a-f]+|#[0-9]+|[a-z][a-z0-9]*);/gi, (whole, ref: string) => {
    if (ref[0] === '#') {
      const n =
        ref[1] === 'x' || ref[1] === 'X' ? parseInt(ref.slice(2), 16) : parseInt(ref.slice(1), 10);
      return validCodePoint(n) ? String.fromCodePoint(n) : '';
    }
    return PREDEFINED[ref.toLowerCase()] ?? whole;
  });
}

function splitName(raw: string): { name: string; prefix: string; local: string } {
  const name = raw.toLowerCase();
  const colon = name.indexOf(':');
  return colon < 0
    ? { name, prefix: '', local: name }
    : { name, prefix: name.slice(0, colon), local: name.slice(colon + 1) };
}

const NAME_START = /[A-Za-z_:\u00C0-\uFFFF]/;
const TAG =
  /<([A-Za-z_:\u00C0-\uFFFF][^\s/>]*)((?:\s+[^\s=/>]+(?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s>]+))?)*)\s*(\/?)>/y;
const ATTR = /([^\s=/>]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))?/g;
const END_TAG = /<\/\s*([^\s>]+)\s*>/y;

/** The document's first top-level element, or null when there is none. */
export function readXml(text: string): XmlElement | null {
  const stack: XmlElement[] = [];
  let root: XmlElement | null = null;
  let count = 0;
  let i = 0;
  const addText = (piece: string) => {
    const top = stack[stack.length - 1];
    if (top && piece) top.content.push(piece);
  };
  while (i < text.length) {
    const lt = text.indexOf('<', i);
    if (lt < 0) {
      addText(decodeEntities(text.slice(i)));
      break;
    }
    if (lt > i) addText(decodeEntities(text.slice(i, lt)));
    i = lt;
    if (text.startsWith('<!--', i)) {
      const end = text.indexOf('-->', i + 4);
      i = end < 0 ? text.length : end + 3;
    } else if (text.startsWith('<![CDATA[', i)) {
      const end = text.indexOf(']]>', i + 9);
      addText(text.slice(i + 9, end < 0 ? text.length : end));
      i = end < 0 ? text.length : end + 3;
    } else if (text.startsWith('<?', i)) {
      const end = text.indexOf('?>', i + 2);
      i = end < 0 ? text.length : end + 2;
    } else if (text.startsWith('<!', i)) {
      // A declaration, with an internal subset in brackets when there is one.
      let depth = 0;
      let j = i + 2;
      for (; j < text.length; j++) {
        if (text[j] === '[') depth++;
        else if (text[j] === ']') depth--;
        else if (text[j] === '>' && depth <= 0) break;
      }
      i = j + 1;
    } else if (text[i + 1] === '/') {
      END_TAG.lastIndex = i;
      const m = END_TAG.exec(text);
      if (!m) break;
      i += m[0].length;
      const name = m[1]!.toLowerCase();
      for (let k = stack.length - 1; k >= 0; k--) {
        if (stack[k]!.name === name) {
          stack.length = k;
          break;
        }
      }
      if (root && stack.length === 0) break;
    } else if (NAME_START.test(text[i + 1] ?? '')) {
      TAG.lastIndex = i;
      const m = TAG.exec(text);
      if (!m) break;
      i += m[0].length;
      if (++count > MAX_ELEMENTS) {
        throw new XmlParseError(
          `Document XML trop volumineux (plus de ${MAX_ELEMENTS} éléments) — refusé.`,
        );
      }
      const attrs = new Map<string, string>();
      for (const a of m[2]!.matchAll(ATTR)) {
        const key = a[1]!.toLowerCase();
        if (!attrs.has(key)) attrs.set(key, decodeEntities(a[2] ?? a[3] ?? a[4] ?? ''));
      }
      const element: XmlElement = { ...splitName(m[1]!), attrs, content: [] };
      const parent = stack[stack.length - 1];
      if (parent) parent.content.push(element);
      else if (root) break;
      else root = element;
      if (m[3] !== '/') {
        if (stack.length >= MAX_DEPTH) {
          throw new XmlParseError(
            `Document XML trop imbriqué (plus de ${MAX_DEPTH} niveaux) — refusé.`,
          );
        }
        stack.push(element);
      } else if (!parent) break;
    } else {
      addText('<');
      i += 1;
    }
  }
  return root;
}

export const childElements = (el: XmlElement): XmlElement[] =>
  el.content.filter((c): c is XmlElement => typeof c !== 'string');

export const children = (el: XmlElement, local: string): XmlElement[] =>
  childElements(el).filter((c) => c.local === local);

export const child = (el: XmlElement, local: string): XmlElement | undefined =>
  childElements(el).find((c) => c.local === local);

/** The trimmed direct text. */
export const ownText = (el: XmlElement | undefined): string =>
  el
    ? el.content
        .filter((c): c is string => typeof c === 'string')
        .join('')
        .trim()
    : '';

/** The direct text of the first child of that local name. */
export const childText = (el: XmlElement, local: string): string => ownText(child(el, local));

/** All text inside, descendants included. */
export function textContent(el: XmlElement): string {
  return el.content.map((c) => (typeof c === 'string' ? c : textContent(c))).join('');
}
