// The one XML reader of the agent, the page and PRAVELON. Documents from the
// field (feeds, WebDAV and Exchange answers, received clinical documents) are
// often not well formed, so this builds a best-effort tree instead of
// validating: an end tag with no open element of its name is ignored, one that
// skips open elements closes them too, and what is left open at the end stays
// in the tree. It never expands an entity beyond the predefined and numeric
// references (a DTD is skipped whole), bounds depth, element count and input
// size, holds no recursion and reads in time linear in its input.

export interface XmlElement {
  /** The name as written, prefix included ("dc:creator"). */
  name: string;
  prefix: string;
  /** The name without its prefix. */
  local: string;
  /** By name as written (prefix included), values unescaped; the first of a repeated name is kept. */
  attrs: Record<string, string>;
  /** Child elements and text pieces, in document order. */
  content: XmlNode[];
}

export type XmlNode = XmlElement | string;

export interface XmlLimits {
  maxDepth: number;
  maxElements: number;
  /** Input length, in UTF-16 units. */
  maxLength: number;
}

export const XML_LIMITS: XmlLimits = {
  maxDepth: 100_000,
  maxElements: 4_000_000,
  maxLength: 256 * 1024 * 1024,
};

export interface XmlOptions extends Partial<XmlLimits> {
  /** Names and attribute names read in lower case, as feeds written like HTML need. */
  foldCase?: boolean;
}

export type XmlRefusal = 'too-deep' | 'too-many-elements' | 'too-large';

export type XmlReading =
  { ok: true; document: XmlElement } | { ok: false; kind: XmlRefusal; limit: number };

const PREDEFINED: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

const validCodePoint = (n: number): boolean =>
  Number.isInteger(n) && n > 0 && n <= 0x10ffff && !(n >= 0xd800 && n <= 0xdfff);

/**
 * The predefined entities (any case) and numeric references; a reference to
 * no character reads as U+FFFD, as browsers read it; an unknown name stays as
 * written.
 */
export function decodeEntities(text: string): string {
  if (!text.includes('&')) return text;
  return text.replace(/&(#x[0-9a-f]+|#[0-9]+|[a-z][a-z0-9]*);/gi, (whole, ref: string) => {
    if (ref[0] === '#') {
      const hex = ref[1] === 'x' || ref[1] === 'X';
      const n = parseInt(ref.slice(hex ? 2 : 1), hex ? 16 : 10);
      return validCodePoint(n) ? String.fromCodePoint(n) : '\uFFFD';
    }
    return PREDEFINED[ref.toLowerCase()] ?? whole;
  });
}

const isBlank = (c: string | undefined): boolean =>
  c === ' ' ||
  c === '\n' ||
  c === '\t' ||
  c === '\r' ||
  (c !== undefined && c > '~' && /\s/.test(c));
const NAME_START = /[A-Za-z_:\u00C0-\uFFFF]/;
const endsName = (c: string | undefined): boolean =>
  c === undefined || c === '=' || c === '/' || c === '>' || isBlank(c);

function splitName(name: string): { name: string; prefix: string; local: string } {
  const colon = name.indexOf(':');
  return colon < 0
    ? { name, prefix: '', local: name }
    : { name, prefix: name.slice(0, colon), local: name.slice(colon + 1) };
}

/**
 * `indexOf` whose repeated calls cost linear time overall: a search that
 * starts between an earlier start and what it found finds the same, and one
 * that starts past a failed search fails too.
 */
function finder(text: string): (what: string, from: number) => number {
  const hits = new Map<string, { from: number; at: number }>();
  const misses = new Map<string, number>();
  return (what, from) => {
    if (from >= (misses.get(what) ?? Infinity)) return -1;
    const hit = hits.get(what);
    if (hit && from >= hit.from && from <= hit.at) return hit.at;
    const at = text.indexOf(what, from);
    if (at < 0) misses.set(what, from);
    else hits.set(what, { from, at });
    return at;
  };
}

interface StartTag {
  name: string;
  attrs: [string, string][];
  selfClosing: boolean;
  end: number;
}

/**
 * The start tag at `from` (a "<" before a name character), read in one pass.
 * A value is quoted when its closing quote is followed by a blank, the end of
 * the tag, or a name with no markup between the quotes; else it runs to the
 * next blank or ">". A "/" inside the tag parts names; a name with no value
 * reads as empty. Null when the text ends before the tag does.
 */
function readStartTag(
  text: string,
  from: number,
  find: (what: string, from: number) => number,
): StartTag | null {
  let i = from + 1;
  while (!endsName(text[i])) i++;
  const name = text.slice(from + 1, i);
  const attrs: [string, string][] = [];
  for (;;) {
    while (isBlank(text[i]) || (text[i] === '/' && text[i + 1] !== '>')) i++;
    if (i >= text.length) return null;
    if (text[i] === '>') return { name, attrs, selfClosing: text[i - 1] === '/', end: i + 1 };
    if (text[i] === '/') return { name, attrs, selfClosing: true, end: i + 2 };
    const keyStart = i;
    while (!endsName(text[i])) i++;
    if (i === keyStart) {
      i++; // a stray "="
      continue;
    }
    const key = text.slice(keyStart, i);
    let j = i;
    while (isBlank(text[j])) j++;
    if (text[j] !== '=') {
      attrs.push([key, '']);
      continue;
    }
    j++;
    while (isBlank(text[j])) j++;
    const quote = text[j];
    if (quote === '"' || quote === "'") {
      const close = find(quote, j + 1);
      const after = text[close + 1];
      const inside = (what: string) => {
        const at = find(what, j + 1);
        return at >= 0 && at < close;
      };
      const closes =
        close >= 0 &&
        (after === '>' ||
          after === '/' ||
          after === undefined ||
          isBlank(after) ||
          // glued to the next name, when no markup sits between the quotes
          (!inside('<') && !inside('>')));
      if (closes) {
        attrs.push([key, text.slice(j + 1, close)]);
        i = close + 1;
        continue;
      }
    }
    const valueStart = j;
    while (j < text.length && text[j] !== '>' && !isBlank(text[j])) j++;
    attrs.push([key, text.slice(valueStart, j)]);
    i = j;
  }
}

/** Reads the text into a tree under a nameless document element. */
export function readXml(text: string, options: XmlOptions = {}): XmlReading {
  const limits = { ...XML_LIMITS, ...options };
  const fold = options.foldCase === true;
  if (text.length > limits.maxLength)
    return { ok: false, kind: 'too-large', limit: limits.maxLength };
  const document: XmlElement = { name: '', prefix: '', local: '', attrs: {}, content: [] };
  const stack: XmlElement[] = [document];
  // Where each local name is open on the stack, so that an end tag finds its
  // element without scanning the stack.
  const openAt = new Map<string, number[]>();
  const find = finder(text);
  let count = 0;
  // An end tag whose name ran to here without ">": any end tag starting before
  // reads the same tail and fails the same way.
  let endTagFailsBefore = 0;
  const addText = (piece: string) => {
    if (!piece) return;
    const content = stack[stack.length - 1]!.content;
    const last = content.length - 1;
    if (typeof content[last] === 'string') content[last] += piece;
    else content.push(piece);
  };
  const popTo = (depth: number) => {
    while (stack.length > depth) openAt.get(stack.pop()!.local)!.pop();
  };
  let i = 0;
  while (i < text.length) {
    const lt = find('<', i);
    if (lt < 0) {
      addText(decodeEntities(text.slice(i)));
      break;
    }
    if (lt > i) addText(decodeEntities(text.slice(i, lt)));
    i = lt;
    if (text.startsWith('<!--', i)) {
      const end = find('-->', i + 4);
      i = end < 0 ? text.length : end + 3;
    } else if (text.startsWith('<![CDATA[', i)) {
      const end = find(']]>', i + 9);
      addText(text.slice(i + 9, end < 0 ? text.length : end));
      i = end < 0 ? text.length : end + 3;
    } else if (text.startsWith('<?', i)) {
      const end = find('?>', i + 2);
      i = end < 0 ? text.length : end + 2;
    } else if (text.startsWith('<!', i)) {
      // A declaration, skipped whole with its internal subset in brackets.
      let depth = 0;
      let j = i + 2;
      for (; j < text.length; j++) {
        if (text[j] === '[') depth++;
        else if (text[j] === ']') depth--;
        else if (text[j] === '>' && depth <= 0) break;
      }
      i = j + 1;
    } else if (text[i + 1] === '/' && i >= endTagFailsBefore) {
      let j = i + 2;
      while (isBlank(text[j])) j++;
      const nameStart = j;
      while (j < text.length && text[j] !== '>' && !isBlank(text[j])) j++;
      const nameEnd = j;
      while (isBlank(text[j])) j++;
      if (nameEnd > nameStart && text[j] === '>') {
        const name = text.slice(nameStart, nameEnd);
        const positions = openAt.get(splitName(fold ? name.toLowerCase() : name).local);
        if (positions?.length) popTo(positions[positions.length - 1]!);
        i = j + 1;
      } else {
        endTagFailsBefore = nameEnd;
        addText('<');
        i += 1;
      }
    } else if (NAME_START.test(text[i + 1] ?? '')) {
      const tag = readStartTag(text, i, find);
      if (!tag) {
        addText(decodeEntities(text.slice(i)));
        break;
      }
      i = tag.end;
      if (++count > limits.maxElements)
        return { ok: false, kind: 'too-many-elements', limit: limits.maxElements };
      const attrs: Record<string, string> = Object.create(null) as Record<string, string>;
      for (const [key, value] of tag.attrs) {
        const k = fold ? key.toLowerCase() : key;
        if (!(k in attrs)) attrs[k] = decodeEntities(value);
      }
      const element: XmlElement = {
        ...splitName(fold ? tag.name.toLowerCase() : tag.name),
        attrs,
        content: [],
      };
      stack[stack.length - 1]!.content.push(element);
      if (!tag.selfClosing) {
        if (stack.length > limits.maxDepth)
          return { ok: false, kind: 'too-deep', limit: limits.maxDepth };
        let positions = openAt.get(element.local);
        if (!positions) openAt.set(element.local, (positions = []));
        positions.push(stack.length);
        stack.push(element);
      }
    } else {
      addText('<');
      i += 1;
    }
  }
  return { ok: true, document };
}

/** The tree of a reading, or an empty document when it was refused: a refused part reads as absent. */
export function xmlTree(text: string, options?: XmlOptions): XmlElement {
  const reading = readXml(text, options);
  return reading.ok
    ? reading.document
    : { name: '', prefix: '', local: '', attrs: {}, content: [] };
}

export const isElement = (node: XmlNode | undefined): node is XmlElement =>
  typeof node === 'object' && node !== null;

/** Direct child elements, all or those of one local name. */
export function childElements(el: XmlElement | undefined, local?: string): XmlElement[] {
  if (!el) return [];
  const out: XmlElement[] = [];
  for (const c of el.content)
    if (isElement(c) && (local === undefined || c.local === local)) out.push(c);
  return out;
}

/** Descendant elements in document order (the element itself left out). */
export function* descendants(el: XmlElement | undefined): Generator<XmlElement> {
  if (!el) return;
  const stack: { el: XmlElement; next: number }[] = [{ el, next: 0 }];
  while (stack.length > 0) {
    const frame = stack[stack.length - 1]!;
    if (frame.next >= frame.el.content.length) {
      stack.pop();
      continue;
    }
    const node = frame.el.content[frame.next++];
    if (isElement(node)) {
      yield node;
      stack.push({ el: node, next: 0 });
    }
  }
}

/** The direct text pieces, joined. */
export function ownText(el: XmlElement | undefined | null): string {
  if (!el) return '';
  let out = '';
  for (const c of el.content) if (typeof c === 'string') out += c;
  return out;
}

/** Every text under the element, descendants included, joined as is. */
export function textContent(el: XmlElement | undefined | null): string {
  if (!el) return '';
  const parts: string[] = [];
  const pending: XmlNode[] = [...el.content].reverse();
  while (pending.length > 0) {
    const node = pending.pop()!;
    if (typeof node === 'string') parts.push(node);
    else for (let k = node.content.length - 1; k >= 0; k--) pending.push(node.content[k]!);
  }
  return parts.join('');
}
