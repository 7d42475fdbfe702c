// A tolerant XML reader for received clinical documents. Documents from the
// field are often slightly broken (stray closing tags, unclosed elements), and
// a broken part must read as absent rather than fail the whole document, so
// this builds a best-effort tree instead of validating. Every walk is
// iterative: a hostile document nested a million levels deep cannot overflow
// the stack.

export interface XmlElement {
  /** Local name, without any namespace prefix. */
  name: string;
  /** Attributes by their name as written (prefix included), values unescaped. */
  attrs: Record<string, string>;
  children: XmlNode[];
}

export type XmlNode = XmlElement | string;

const NAMED_ENTITIES: Record<string, string> = {
  amp: '&',
  lt: '<',
  gt: '>',
  quot: '"',
  apos: "'",
};

/** Decodes the five named entities and numeric references; unknown ones stay as written. */
export function decodeEntities(text: string): string {
  if (!text.includes('&')) return text;
  return text.replace(/&(#[xX][0-9a-fA-F]+|#[0-9]+|[a-zA-Z]+);/g, (whole, body: string) => {
    if (body.startsWith('#')) {
      const hex = body[1] === 'x' || body[1] === 'X';
      const code = Number.parseInt(body.slice(hex ? 2 : 1), hex ? 16 : 10);
      if (!Number.isFinite(code) || code > 0x10ffff) return '\uFFFD';
      return String.fromCodePoint(code);
    }
    return NAMED_ENTITIES[body] ?? whole;
  });
}

const isBlank = (c: string | undefined): boolean => c !== undefined && /\s/.test(c);
const endsAttributeName = (c: string | undefined): boolean =>
  c === undefined || c === '=' || c === '/' || c === '>' || isBlank(c);

/**
 * The attributes that carry a quoted value, in one pass: a name that is not
 * followed by "=" and a closed quote leads nowhere from any of its characters
 * either, so the reading jumps past it.
 */
function readAttributes(source: string): Record<string, string> {
  const attrs: Record<string, string> = Object.create(null) as Record<string, string>;
  let noCloseAfter: Record<string, number> = {};
  let i = 0;
  while (i < source.length) {
    if (endsAttributeName(source[i])) {
      i += 1;
      continue;
    }
    const nameStart = i;
    while (!endsAttributeName(source[i])) i++;
    const name = source.slice(nameStart, i);
    let j = i;
    while (isBlank(source[j])) j++;
    if (source[j] !== '=') continue;
    j++;
    while (isBlank(source[j])) j++;
    const quote = source[j];
    if (quote !== '"' && quote !== "'") continue;
    const close = j + 1 >= (noCloseAfter[quote] ?? Infinity) ? -1 : source.indexOf(quote, j + 1);
    if (close < 0) {
      noCloseAfter = { ...noCloseAfter, [quote]: j + 1 };
      continue;
    }
    if (!(name in attrs)) attrs[name] = decodeEntities(source.slice(j + 1, close));
    i = close + 1;
  }
  return attrs;
}

function localName(qualified: string): string {
  const colon = qualified.indexOf(':');
  return colon < 0 ? qualified : qualified.slice(colon + 1);
}

/** Index just past the `>` that ends the tag opened at `from`, skipping quoted values. */
function tagEnd(text: string, from: number): number {
  let quote = '';
  for (let i = from; i < text.length; i++) {
    const c = text[i];
    if (quote) {
      if (c === quote) quote = '';
    } else if (c === '"' || c === "'") {
      quote = c;
    } else if (c === '>') {
      return i + 1;
    }
  }
  return -1;
}

/**
 * Reads the text into a tree under a synthetic root named "#document".
 * Comments, processing instructions and declarations are skipped; a closing
 * tag with no open element of its name is ignored; one that skips open
 * elements closes them too.
 */
export function parseXml(text: string): XmlElement {
  const root: XmlElement = { name: '#document', attrs: {}, children: [] };
  const stack: XmlElement[] = [root];
  // How many elements of each name are open, so that a stray closing tag is
  // ignored without scanning the stack.
  const open = new Map<string, number>();
  let i = 0;
  const top = (): XmlElement => stack[stack.length - 1] as XmlElement;
  const pushText = (value: string): void => {
    if (value) top().children.push(value);
  };
  while (i < text.length) {
    const lt = text.indexOf('<', i);
    if (lt < 0) {
      pushText(decodeEntities(text.slice(i)));
      break;
    }
    if (lt > i) pushText(decodeEntities(text.slice(i, lt)));
    if (text.startsWith('<!--', lt)) {
      const end = text.indexOf('-->', lt + 4);
      i = end < 0 ? text.length : end + 3;
      continue;
    }
    if (text.startsWith('<![CDATA[', lt)) {
      const end = text.indexOf(']]>', lt + 9);
      pushText(text.slice(lt + 9, end < 0 ? text.length : end));
      i = end < 0 ? text.length : end + 3;
      continue;
    }
    if (text.startsWith('<?', lt)) {
      const end = text.indexOf('?>', lt + 2);
      i = end < 0 ? text.length : end + 2;
      continue;
    }
    if (text.startsWith('<!', lt)) {
      const bracket = text.indexOf('[', lt);
      const close = text.indexOf('>', lt);
      const end =
        bracket >= 0 && (close < 0 || bracket < close) ? text.indexOf(']>', bracket) : close;
      i = end < 0 ? text.length : end + (text[end] === ']' ? 2 : 1);
      continue;
    }
    const end = tagEnd(text, lt + 1);
    if (end < 0) {
      pushText(decodeEntities(text.slice(lt)));
      break;
    }
    const body = text.slice(lt + 1, end - 1);
    i = end;
    if (body.startsWith('/')) {
      const name = localName(body.slice(1).trim());
      if (!open.get(name)) continue;
      for (;;) {
        const el = stack.pop() as XmlElement;
        open.set(el.name, (open.get(el.name) ?? 1) - 1);
        if (el.name === name) break;
      }
      continue;
    }
    const nameMatch = /^[^\s/>]+/.exec(body);
    if (!nameMatch) {
      pushText(decodeEntities(text.slice(lt, end)));
      continue;
    }
    const el: XmlElement = {
      name: localName(nameMatch[0]),
      attrs: readAttributes(body.slice(nameMatch[0].length)),
      children: [],
    };
    top().children.push(el);
    if (!body.endsWith('/')) {
      stack.push(el);
      open.set(el.name, (open.get(el.name) ?? 0) + 1);
    }
  }
  return root;
}

export function isElement(node: XmlNode | undefined): node is XmlElement {
  return typeof node === 'object' && node !== null;
}

/** Direct child elements, all or those of one local name. */
export function childElements(el: XmlElement | undefined, name?: string): XmlElement[] {
  if (!el) return [];
  const out: XmlElement[] = [];
  for (const c of el.children)
    if (isElement(c) && (name === undefined || c.name === name)) out.push(c);
  return out;
}

export function childElement(el: XmlElement | undefined, name: string): XmlElement | undefined {
  if (!el) return undefined;
  for (const c of el.children) if (isElement(c) && c.name === name) return c;
  return undefined;
}

/** Descendant elements in document order (the element itself excluded). */
export function* descendants(el: XmlElement | undefined): Generator<XmlElement> {
  if (!el) return;
  const stack: Array<{ el: XmlElement; next: number }> = [{ el, next: 0 }];
  while (stack.length > 0) {
    const frame = stack[stack.length - 1] as { el: XmlElement; next: number };
    if (frame.next >= frame.el.children.length) {
      stack.pop();
      continue;
    }
    const node = frame.el.children[frame.next++];
    if (isElement(node)) {
      yield node;
      stack.push({ el: node, next: 0 });
    }
  }
}

export function findElement(el: XmlElement | undefined, name: string): XmlElement | undefined {
  for (const d of descendants(el)) if (d.name === name) return d;
  return undefined;
}

export function findElements(el: XmlElement | undefined, name: string): XmlElement[] {
  const out: XmlElement[] = [];
  for (const d of descendants(el)) if (d.name === name) out.push(d);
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
  const stack: XmlNode[] = [...el.children].reverse();
  while (stack.length > 0) {
    const node = stack.pop() as XmlNode;
    if (typeof node === 'string') parts.push(node);
    else
      for (let k = node.children.length - 1; k >= 0; k--) stack.push(node.children[k] as XmlNode);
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
  const stack: XmlNode[] = [...el.children].reverse();
  while (stack.length > 0) {
    const node = stack.pop() as XmlNode;
    if (typeof node === 'string') {
      parts.push(node);
    } else if (node.name === name) {
      parts.push(' ');
    } else {
      parts.push(' ');
      stack.push(' ');
      for (let k = node.children.length - 1; k >= 0; k--) stack.push(node.children[k] as XmlNode);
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
