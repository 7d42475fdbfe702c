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
const SPACE = /\s/;
const END_TAG = /<\/\s*([^\s>]+)\s*>/y;
const ATTR = /([^\s=/>]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))?/g;

const isSpace = (c: string | undefined): boolean => c !== undefined && SPACE.test(c);
const endsName = (c: string | undefined): boolean =>
  c === undefined || c === '=' || c === '/' || c === '>' || SPACE.test(c);

interface StartTag {
  name: string;
  /** The attributes as written, from the name's end to the tag's end. */
  attrText: string;
  selfClosing: boolean;
  end: number;
}

/**
 * Where the start tag at `from` (a "<" before a name character) ends, found in
 * one pass: a value is quoted when its closing quote is followed by a blank or
 * the end of the tag, else it runs to the next blank or ">". Null when the tag
 * never ends well.
 */
function readStartTag(text: string, from: number): StartTag | null {
  let i = from + 1;
  while (i < text.length && !isSpace(text[i]) && text[i] !== '/' && text[i] !== '>') i++;
  const nameEnd = i;
  const tag = (selfClosing: boolean, at: number): StartTag => ({
    name: text.slice(from + 1, nameEnd),
    attrText: text.slice(nameEnd, at),
    selfClosing,
    end: at + (selfClosing ? 2 : 1),
  });
  for (;;) {
    const blank = i;
    while (isSpace(text[i])) i++;
    if (text[i] === '>') return tag(false, i);
    if (text[i] === '/' && text[i + 1] === '>') return tag(true, i);
    if (i === blank || i >= text.length) return null;
    const keyStart = i;
    while (!endsName(text[i])) i++;
    if (i === keyStart) return null;
    let j = i;
    while (isSpace(text[j])) j++;
    if (text[j] === '=') {
      j++;
      while (isSpace(text[j])) j++;
      const quote = text[j];
      const close = quote === '"' || quote === "'" ? text.indexOf(quote, j + 1) : -1;
      const after = text[close + 1];
      const tagGoesOn =
        after === '>' || isSpace(after) || (after === '/' && text[close + 2] === '>');
      if (close >= 0 && tagGoesOn) {
        i = close + 1;
      } else {
        const valueStart = j;
        while (j < text.length && text[j] !== '>' && !isSpace(text[j])) j++;
        if (j === valueStart) return null;
        i = j;
      }
    }
  }
}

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
      const tag = readStartTag(text, i);
      if (!tag) break;
      i = tag.end;
      if (++count > MAX_ELEMENTS) {
        throw new XmlParseError(
          `Document XML trop volumineux (plus de ${MAX_ELEMENTS} éléments) — refusé.`,
        );
      }
      const attrs = new Map<string, string>();
      for (const a of tag.attrText.matchAll(ATTR)) {
        const key = a[1]!.toLowerCase();
        if (!attrs.has(key)) attrs.set(key, decodeEntities(a[2] ?? a[3] ?? a[4] ?? ''));
      }
      const element: XmlElement = { ...splitName(tag.name), attrs, content: [] };
      const parent = stack[stack.length - 1];
      if (parent) parent.content.push(element);
      else if (root) break;
      else root = element;
      if (!tag.selfClosing) {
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
