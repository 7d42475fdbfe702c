// A lenient reader for WebDAV multistatus answers: elements are matched by
// local name whatever their prefix, since servers disagree on namespaces.

export interface XmlElement {
  /** Local name, as written (without prefix). */
  name: string;
  attributes: Record<string, string>;
  children: XmlElement[];
  /** The decoded text directly inside the element. */
  text: string;
}

const PREDEFINED: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

/** The five predefined entities and numeric references; invalid code points stay as written. */
export function decodeEntities(text: string): string {
  return text.replace(/&(#x[0-9a-f]+|#[0-9]+|[a-z]+);/gi, (whole, ref: string) => {
    if (ref[0] !== '#') return PREDEFINED[ref] ?? whole;
    const code =
      ref[1] === 'x' || ref[1] === 'X' ? parseInt(ref.slice(2), 16) : Number(ref.slice(1));
    if (!Number.isInteger(code) || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
      return whole;
    return String.fromCodePoint(code);
  });
}

/** Escapes what could end an element in a text written into a request. */
export function escapeXml(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

function localName(qualified: string): string {
  const colon = qualified.indexOf(':');
  return colon < 0 ? qualified : qualified.slice(colon + 1);
}

/** The text with its comments taken out; an unterminated one stays as written. */
function withoutComments(text: string): string {
  const kept: string[] = [];
  let i = 0;
  for (;;) {
    const open = text.indexOf('<!--', i);
    const close = open < 0 ? -1 : text.indexOf('-->', open + 4);
    if (close < 0) break;
    kept.push(text.slice(i, open));
    i = close + 3;
  }
  kept.push(text.slice(i));
  return kept.join('');
}

const isBlank = (c: string | undefined): boolean => c !== undefined && /\s/.test(c);
/** A character of an element's name: anything but a blank, "/", ">", "!" or "?". */
const isNameChar = (c: string | undefined): boolean =>
  c !== undefined && c !== '/' && c !== '>' && c !== '!' && c !== '?' && !isBlank(c);

/**
 * Reads the document into a tree under a nameless root; unbalanced tags are
 * tolerated. One pass over the text: every search for a markup's end starts
 * where the markup does and the reading moves past what it found, and a "<"
 * that opens no markup is dropped.
 */
export function parseXml(text: string): XmlElement {
  const root: XmlElement = { name: '', attributes: {}, children: [], text: '' };
  const stack: XmlElement[] = [root];
  // Where each name is open on the stack, so that an end tag finds its element
  // without scanning the stack.
  const openAt = new Map<string, number[]>();
  const source = withoutComments(text);
  // Past a search that found nothing, every later one finds nothing either.
  const missing = new Map<string, number>();
  const find = (what: string, from: number): number => {
    if (from >= (missing.get(what) ?? Infinity)) return -1;
    const at = source.indexOf(what, from);
    if (at < 0) missing.set(what, from);
    return at;
  };
  const popTo = (depth: number) => {
    while (stack.length > depth) {
      const gone = stack.pop()!;
      openAt.get(gone.name)!.pop();
    }
  };
  // An end tag whose name ran to here and was not closed by ">": any end tag
  // starting before it reads the same name's tail and fails the same way.
  let endTagFailsBefore = 0;
  let i = 0;
  while (i < source.length) {
    const top = stack[stack.length - 1]!;
    if (source[i] !== '<') {
      const lt = find('<', i);
      const end = lt < 0 ? source.length : lt;
      top.text += decodeEntities(source.slice(i, end));
      i = end;
      continue;
    }
    if (source.startsWith('<![CDATA[', i)) {
      const end = find(']]>', i + 9);
      if (end >= 0) {
        top.text += source.slice(i + 9, end);
        i = end + 3;
        continue;
      }
    }
    if (source[i + 1] === '?') {
      const end = find('?>', i + 2);
      if (end >= 0) {
        i = end + 2;
        continue;
      }
    } else if (source[i + 1] === '!') {
      const end = find('>', i + 2);
      if (end >= 0) {
        i = end + 1;
        continue;
      }
    } else if (source[i + 1] === '/' && i >= endTagFailsBefore) {
      let j = i + 2;
      while (isBlank(source[j])) j++;
      const nameStart = j;
      while (j < source.length && source[j] !== '>' && !isBlank(source[j])) j++;
      const qualified = source.slice(nameStart, j);
      const nameEnd = j;
      while (isBlank(source[j])) j++;
      if (qualified && source[j] === '>') {
        const positions = openAt.get(localName(qualified));
        if (positions?.length) popTo(positions[positions.length - 1]!);
        i = j + 1;
        continue;
      }
      endTagFailsBefore = nameEnd;
    } else if (isNameChar(source[i + 1])) {
      const end = find('>', i + 1);
      if (end >= 0) {
        let j = i + 1;
        while (j < end && isNameChar(source[j])) j++;
        const selfClosing = source[end - 1] === '/' && end - 1 >= j;
        const element: XmlElement = {
          name: localName(source.slice(i + 1, j)),
          attributes: readAttributes(source.slice(j, selfClosing ? end - 1 : end)),
          children: [],
          text: '',
        };
        top.children.push(element);
        if (!selfClosing) {
          let positions = openAt.get(element.name);
          if (!positions) openAt.set(element.name, (positions = []));
          positions.push(stack.length);
          stack.push(element);
        }
        i = end + 1;
        continue;
      }
    }
    i += 1;
  }
  return root;
}

/**
 * The attributes that carry a quoted value. One pass: a name runs to the next
 * blank or "=", and every start inside a name that led nowhere leads nowhere
 * too, so the reading jumps past it.
 */
function readAttributes(text: string): Record<string, string> {
  const attributes: Record<string, string> = {};
  let noQuoteAfter: Record<string, number> = {};
  let i = 0;
  while (i < text.length) {
    if (text[i] === '=' || isBlank(text[i])) {
      i += 1;
      continue;
    }
    const nameStart = i;
    while (i < text.length && text[i] !== '=' && !isBlank(text[i])) i++;
    const name = text.slice(nameStart, i);
    let j = i;
    while (isBlank(text[j])) j++;
    if (text[j] !== '=') continue;
    j++;
    while (isBlank(text[j])) j++;
    const quote = text[j];
    if (quote !== '"' && quote !== "'") continue;
    const close = j + 1 >= (noQuoteAfter[quote] ?? Infinity) ? -1 : text.indexOf(quote, j + 1);
    if (close < 0) {
      noQuoteAfter = { ...noQuoteAfter, [quote]: j + 1 };
      continue;
    }
    attributes[localName(name)] = decodeEntities(text.slice(j + 1, close));
    i = close + 1;
  }
  return attributes;
}

/** Direct children of that local name (case-insensitive). */
export function childrenNamed(element: XmlElement, name: string): XmlElement[] {
  const wanted = name.toLowerCase();
  return element.children.filter((c) => c.name.toLowerCase() === wanted);
}

/** Every descendant of that local name, in document order. */
export function descendants(element: XmlElement, name: string): XmlElement[] {
  const wanted = name.toLowerCase();
  const found: XmlElement[] = [];
  // A walk with its own stack: a document nested deeper than the call stack reads too.
  const pending = [...element.children].reverse();
  while (pending.length) {
    const e = pending.pop()!;
    if (e.name.toLowerCase() === wanted) found.push(e);
    for (let k = e.children.length - 1; k >= 0; k--) pending.push(e.children[k]!);
  }
  return found;
}

export function firstDescendant(element: XmlElement, name: string): XmlElement | null {
  return descendants(element, name)[0] ?? null;
}

/** The element's text and its descendants' texts, trimmed. */
export function textOf(element: XmlElement | null): string {
  if (!element) return '';
  const parts: string[] = [];
  const pending = [element];
  while (pending.length) {
    const e = pending.pop()!;
    parts.push(e.text);
    for (let k = e.children.length - 1; k >= 0; k--) pending.push(e.children[k]!);
  }
  return parts.join('').trim();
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
        for (const p of prop.children) props.push(p);
    }
    return { href, status: own ? statusCode(textOf(own)) : null, props, element: response };
  });
}

/** The named property of a response, or null. */
export function propNamed(response: DavResponse, name: string): XmlElement | null {
  const wanted = name.toLowerCase();
  return response.props.find((p) => p.name.toLowerCase() === wanted) ?? null;
}
