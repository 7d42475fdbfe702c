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

/** Reads the document into a tree under a nameless root; unbalanced tags are tolerated. */
export function parseXml(text: string): XmlElement {
  const root: XmlElement = { name: '', attributes: {}, children: [], text: '' };
  const stack: XmlElement[] = [root];
  const source = text.replace(/<!--[\s\S]*?-->/g, '');
  const token =
    /<!\[CDATA\[([\s\S]*?)\]\]>|<\?[\s\S]*?\?>|<![^>]*>|<\/\s*([^\s>]+)\s*>|<([^\s/>!?]+)([^>]*?)(\/?)>|([^<]+)/g;
  for (let m = token.exec(source); m; m = token.exec(source)) {
    const top = stack[stack.length - 1]!;
    if (m[1] !== undefined) top.text += m[1];
    else if (m[2] !== undefined) {
      const name = localName(m[2]);
      const at = stack.findLastIndex((e) => e.name === name);
      if (at > 0) stack.length = at;
    } else if (m[3] !== undefined) {
      const element: XmlElement = {
        name: localName(m[3]),
        attributes: readAttributes(m[4] ?? ''),
        children: [],
        text: '',
      };
      top.children.push(element);
      if (m[5] !== '/') stack.push(element);
    } else if (m[6] !== undefined) top.text += decodeEntities(m[6]);
  }
  return root;
}

function readAttributes(text: string): Record<string, string> {
  const attributes: Record<string, string> = {};
  for (const m of text.matchAll(/([^\s=]+)\s*=\s*("([^"]*)"|'([^']*)')/g)) {
    attributes[localName(m[1]!)] = decodeEntities(m[3] ?? m[4] ?? '');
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
  const visit = (e: XmlElement) => {
    for (const c of e.children) {
      if (c.name.toLowerCase() === wanted) found.push(c);
      visit(c);
    }
  };
  visit(element);
  return found;
}

export function firstDescendant(element: XmlElement, name: string): XmlElement | null {
  return descendants(element, name)[0] ?? null;
}

/** The element's text and its descendants' texts, trimmed. */
export function textOf(element: XmlElement | null): string {
  if (!element) return '';
  const parts: string[] = [];
  const visit = (e: XmlElement) => {
    parts.push(e.text);
    for (const c of e.children) visit(c);
  };
  visit(element);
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
      for (const prop of childrenNamed(propstat, 'prop')) props.push(...prop.children);
    }
    return { href, status: own ? statusCode(textOf(own)) : null, props, element: response };
  });
}

/** The named property of a response, or null. */
export function propNamed(response: DavResponse, name: string): XmlElement | null {
  const wanted = name.toLowerCase();
  return response.props.find((p) => p.name.toLowerCase() === wanted) ?? null;
}
