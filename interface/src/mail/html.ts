// A small HTML tokenizer for the sanitisers: it finds start tags and their
// attributes the way a browser does (comments, raw-text elements, unquoted
// values) so that attributes can be rewritten without re-serialising the rest.

const NAMED: Record<string, string> = {
  amp: '&',
  lt: '<',
  gt: '>',
  quot: '"',
  apos: "'",
  nbsp: '\u00a0',
  Tab: '\t',
  NewLine: '\n',
  excl: '!',
  num: '#',
  dollar: '$',
  percnt: '%',
  lpar: '(',
  rpar: ')',
  ast: '*',
  midast: '*',
  plus: '+',
  comma: ',',
  period: '.',
  sol: '/',
  colon: ':',
  semi: ';',
  equals: '=',
  quest: '?',
  commat: '@',
  lsqb: '[',
  lbrack: '[',
  bsol: '\\',
  rsqb: ']',
  rbrack: ']',
  Hat: '^',
  lowbar: '_',
  UnderBar: '_',
  grave: '`',
  DiacriticalGrave: '`',
  lcub: '{',
  lbrace: '{',
  verbar: '|',
  vert: '|',
  VerticalLine: '|',
  rcub: '}',
  rbrace: '}',
  AMP: '&',
  LT: '<',
  GT: '>',
  QUOT: '"',
  hyphen: '\u2010',
  dash: '\u2010',
  NonBreakingSpace: '\u00a0',
  shy: '\u00ad',
  copy: '\u00a9',
  reg: '\u00ae',
  trade: '\u2122',
  euro: '\u20ac',
  laquo: '\u00ab',
  raquo: '\u00bb',
  hellip: '\u2026',
  ndash: '\u2013',
  mdash: '\u2014',
  lsquo: '\u2018',
  rsquo: '\u2019',
  ldquo: '\u201c',
  rdquo: '\u201d',
  bull: '\u2022',
  middot: '\u00b7',
  deg: '\u00b0',
  sect: '\u00a7',
  para: '\u00b6',
  times: '\u00d7',
  divide: '\u00f7',
  iexcl: '\u00a1',
  iquest: '\u00bf',
  cent: '\u00a2',
  pound: '\u00a3',
  yen: '\u00a5',
  zwj: '\u200d',
  zwnj: '\u200c',
  lrm: '\u200e',
  rlm: '\u200f',
  ensp: '\u2002',
  emsp: '\u2003',
  thinsp: '\u2009',
  OElig: '\u0152',
  oelig: '\u0153',
  szlig: '\u00df',
  AElig: '\u00c6',
  aelig: '\u00e6',
  ccedil: '\u00e7',
  Ccedil: '\u00c7',
};
// Accented Latin-1 letters: &eacute; &Agrave; …
const ACCENTS: Record<string, string> = {
  grave: '\u0300',
  acute: '\u0301',
  circ: '\u0302',
  tilde: '\u0303',
  uml: '\u0308',
  ring: '\u030a',
  cedil: '\u0327',
};

// Numeric references to 0x80–0x9F name windows-1252 characters (HTML's rule).
const WINDOWS_1252 = new TextDecoder('windows-1252');

function fromCodePointSafe(cp: number): string {
  if (cp === 0 || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return '\ufffd';
  if (cp >= 0x80 && cp <= 0x9f) return WINDOWS_1252.decode(Uint8Array.of(cp));
  return String.fromCodePoint(cp);
}

/** The text of a named reference, or undefined when the name is unknown. */
export function namedEntity(name: string): string | undefined {
  const direct = NAMED[name];
  if (direct !== undefined) return direct;
  const m = /^([A-Za-z])(grave|acute|circ|tilde|uml|ring|cedil)$/.exec(name);
  if (m) return (m[1]! + ACCENTS[m[2]!]!).normalize('NFC');
  return undefined;
}

/** Decodes numeric references (with or without ";") and the known named ones; unknown names stay. */
export function decodeEntities(text: string): string {
  if (!text.includes('&')) return text;
  return text.replace(
    /&(?:#[xX]([0-9a-fA-F]+);?|#(\d+);?|([A-Za-z][A-Za-z0-9]*);?)/g,
    (whole, hex, dec, name) => {
      if (hex !== undefined) return fromCodePointSafe(parseInt(hex, 16));
      if (dec !== undefined) return fromCodePointSafe(Number(dec.length > 8 ? '99999999' : dec));
      if (
        !whole.endsWith(';') &&
        !['amp', 'lt', 'gt', 'quot', 'nbsp', 'AMP', 'LT', 'GT', 'QUOT'].includes(name)
      ) {
        return whole;
      }
      return namedEntity(name) ?? whole;
    },
  );
}

export function escapeHtml(text: string): string {
  return text
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

export function escapeAttribute(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/"/g, '&quot;');
}

export interface HtmlAttribute {
  /** The name as written. */
  name: string;
  lower: string;
  /** The value as written (entities not decoded), null for a bare attribute. */
  raw: string | null;
}

export interface StartTag {
  name: string;
  lower: string;
  attributes: HtmlAttribute[];
  selfClosing: boolean;
}

const WS = /[\t\n\f\r ]/;
const RAW_TEXT = new Set([
  'script',
  'style',
  'xmp',
  'iframe',
  'noembed',
  'noframes',
  'textarea',
  'title',
]);

interface ParsedTag {
  tag: StartTag;
  end: number;
}

function parseStartTag(html: string, at: number): ParsedTag {
  let i = at + 1;
  let name = '';
  while (i < html.length && !WS.test(html[i]!) && html[i] !== '/' && html[i] !== '>')
    name += html[i++];
  const attributes: HtmlAttribute[] = [];
  let selfClosing = false;
  while (i < html.length) {
    const c = html[i]!;
    if (WS.test(c)) {
      i++;
      continue;
    }
    if (c === '>') {
      i++;
      return { tag: { name, lower: name.toLowerCase(), attributes, selfClosing }, end: i };
    }
    if (c === '/') {
      selfClosing = html[i + 1] === '>';
      i++;
      continue;
    }
    let attrName = c;
    i++;
    while (
      i < html.length &&
      !WS.test(html[i]!) &&
      html[i] !== '/' &&
      html[i] !== '>' &&
      html[i] !== '='
    ) {
      attrName += html[i++];
    }
    while (i < html.length && WS.test(html[i]!)) i++;
    let raw: string | null = null;
    if (html[i] === '=') {
      i++;
      while (i < html.length && WS.test(html[i]!)) i++;
      const q = html[i];
      if (q === '"' || q === "'") {
        const close = html.indexOf(q, i + 1);
        const stop = close < 0 ? html.length : close;
        raw = html.slice(i + 1, stop);
        i = close < 0 ? html.length : close + 1;
      } else {
        let v = '';
        while (i < html.length && !WS.test(html[i]!) && html[i] !== '>') v += html[i++];
        raw = v;
      }
    }
    attributes.push({ name: attrName, lower: attrName.toLowerCase(), raw });
  }
  return { tag: { name, lower: name.toLowerCase(), attributes, selfClosing }, end: html.length };
}

export function serializeTag(tag: StartTag): string {
  let out = '<' + tag.name;
  for (const a of tag.attributes) {
    out += ' ' + a.name;
    if (a.raw !== null) out += '="' + a.raw.replace(/"/g, '&quot;') + '"';
  }
  return out + (tag.selfClosing ? ' />' : '>');
}

/**
 * How markup is read: `flat` as an HTML document with no SVG or MathML (comments
 * and raw-text elements everywhere), `markup` with every "<letter" as a tag (no
 * comments, no raw text), `tree` following foreign content the way a browser's
 * tree builder does: inside SVG and MathML, style, title and script hold
 * markup, and CDATA sections are text.
 */
export type MarkupReading = 'flat' | 'markup' | 'tree';

interface OpenElement {
  lower: string;
  ns: 'html' | 'svg' | 'math';
  /** Content read as HTML (SVG foreignObject, desc, title; MathML annotation-xml for HTML). */
  htmlPoint: boolean;
}

// Start tags that leave foreign content for HTML.
const BREAKOUT = new Set(
  (
    'b big blockquote body br center code dd div dl dt em embed h1 h2 h3 h4 h5 h6 head hr i img ' +
    'li listing menu meta nobr ol p pre ruby s small span strong strike sub sup table tt u ul var'
  ).split(' '),
);
const MATH_TEXT_POINTS = new Set(['mi', 'mo', 'mn', 'ms', 'mtext']);
const SVG_HTML_POINTS = new Set(['foreignobject', 'desc', 'title']);
const VOID = new Set(
  'area base br col embed hr img input link meta param source track wbr'.split(' '),
);

function foreignFor(stack: readonly OpenElement[], tag: StartTag): boolean {
  const top = stack[stack.length - 1];
  if (!top || top.ns === 'html' || top.htmlPoint) return false;
  if (top.ns === 'math' && MATH_TEXT_POINTS.has(top.lower))
    return tag.lower === 'mglyph' || tag.lower === 'malignmark';
  return true;
}

function popToHtml(stack: OpenElement[]): void {
  while (stack.length > 0) {
    const top = stack[stack.length - 1]!;
    if (
      top.ns === 'html' ||
      top.htmlPoint ||
      (top.ns === 'math' && MATH_TEXT_POINTS.has(top.lower))
    )
      break;
    stack.pop();
  }
}

/**
 * Calls `visit` for every start tag; a returned tag replaces the original text,
 * a returned text replaces the tag's text as it stands. In the `tree` reading,
 * `visitText` sees the text inside SVG and MathML and may replace it.
 */
export function rewriteStartTags(
  html: string,
  visit: (tag: StartTag) => StartTag | string | null,
  reading: MarkupReading = 'flat',
  visitText?: (text: string) => string | null,
): string {
  const markupOnly = reading === 'markup';
  const stack: OpenElement[] = [];
  const inForeignText = () => {
    const top = stack[stack.length - 1];
    return top !== undefined && top.ns !== 'html' && !top.htmlPoint;
  };
  // Where each closer was last found: searches only move forward, so one that
  // is ahead of the place asked for (or absent) is the answer again. Without
  // this, each comment of many would look for "--!>" to the end.
  const found = new Map<string, number>();
  const nextOf = (closer: string, from: number): number => {
    const at = found.get(closer);
    if (at !== undefined && (at < 0 || at >= from)) return at;
    const next = html.indexOf(closer, from);
    found.set(closer, next);
    return next;
  };
  let out = '';
  let i = 0;
  const text = (from: number, to: number) => {
    const chunk = html.slice(from, to);
    const replaced = chunk && visitText && inForeignText() ? visitText(chunk) : null;
    out += replaced ?? chunk;
  };
  while (i < html.length) {
    const lt = html.indexOf('<', i);
    if (lt < 0) break;
    text(i, lt);
    const next = html[lt + 1] ?? '';
    if (reading === 'tree' && inForeignText() && html.startsWith('<![CDATA[', lt)) {
      const close = html.indexOf(']]>', lt + 9);
      const end = close < 0 ? html.length : close + 3;
      out += html.slice(lt, end);
      i = end;
      continue;
    }
    if (!markupOnly && html.startsWith('<!--', lt)) {
      let end: number;
      if (html.startsWith('<!-->', lt)) end = lt + 5;
      else if (html.startsWith('<!--->', lt)) end = lt + 6;
      else {
        const a = nextOf('-->', lt + 4);
        const b = nextOf('--!>', lt + 4);
        const candidates = [a < 0 ? Infinity : a + 3, b < 0 ? Infinity : b + 4];
        end = Math.min(...candidates);
        if (end === Infinity) end = html.length;
      }
      out += html.slice(lt, end);
      i = end;
      continue;
    }
    if (
      !markupOnly &&
      (next === '!' || next === '?' || (next === '/' && !/[A-Za-z]/.test(html[lt + 2] ?? '')))
    ) {
      const gt = html.indexOf('>', lt + 1);
      const end = gt < 0 ? html.length : gt + 1;
      out += html.slice(lt, end);
      i = end;
      continue;
    }
    if (next === '/' && /[A-Za-z]/.test(html[lt + 2] ?? '')) {
      const gt = html.indexOf('>', lt + 1);
      const end = gt < 0 ? html.length : gt + 1;
      if (reading === 'tree') closeElement(stack, parseStartTag(html, lt + 1).tag.lower);
      out += html.slice(lt, end);
      i = end;
      continue;
    }
    if (!/[A-Za-z]/.test(next)) {
      out += '<';
      i = lt + 1;
      continue;
    }
    const { tag, end } = parseStartTag(html, lt);
    const replaced = visit(tag);
    out +=
      typeof replaced === 'string'
        ? replaced
        : replaced
          ? serializeTag(replaced)
          : html.slice(lt, end);
    i = end;
    if (reading === 'tree' && openElement(stack, tag)) continue;
    if (!markupOnly && (RAW_TEXT.has(tag.lower) || tag.lower === 'plaintext')) {
      if (tag.lower === 'plaintext') {
        out += html.slice(i);
        return out;
      }
      const close = tagPattern([tag.lower], '</NAMES[\\t\\n\\f\\r />]', 'gi');
      close.lastIndex = i;
      const m = close.exec(html);
      const stop = m ? m.index : html.length;
      out += html.slice(i, stop);
      i = stop;
    }
  }
  text(i, html.length);
  return out;
}

/** Tracks a start tag in the tree reading; true when it was read as foreign (never raw text). */
function openElement(stack: OpenElement[], tag: StartTag): boolean {
  if (foreignFor(stack, tag)) {
    const font =
      tag.lower === 'font' && tag.attributes.some((a) => /^(?:color|face|size)$/.test(a.lower));
    if (BREAKOUT.has(tag.lower) || font) {
      popToHtml(stack);
    } else {
      const top = stack[stack.length - 1]!;
      const ns =
        top.ns === 'svg' || (top.lower === 'annotation-xml' && tag.lower === 'svg')
          ? 'svg'
          : 'math';
      if (!tag.selfClosing) stack.push(foreignElement(tag, ns));
      return true;
    }
  }
  if (tag.lower === 'svg' || tag.lower === 'math') {
    if (!tag.selfClosing) stack.push(foreignElement(tag, tag.lower));
    return true;
  }
  if (stack.length > 0 && !VOID.has(tag.lower) && !RAW_TEXT.has(tag.lower))
    stack.push({ lower: tag.lower, ns: 'html', htmlPoint: false });
  return false;
}

function foreignElement(tag: StartTag, ns: 'svg' | 'math'): OpenElement {
  const encoding = decodeEntities(getAttribute(tag, 'encoding')?.raw ?? '')
    .trim()
    .toLowerCase();
  const htmlPoint =
    (ns === 'svg' && SVG_HTML_POINTS.has(tag.lower)) ||
    (ns === 'math' &&
      tag.lower === 'annotation-xml' &&
      (encoding === 'text/html' || encoding === 'application/xhtml+xml'));
  return { lower: tag.lower, ns, htmlPoint };
}

function closeElement(stack: OpenElement[], lower: string): void {
  const top = stack[stack.length - 1];
  if (!top) return;
  let k = stack.length - 1;
  if (top.ns !== 'html') {
    if (lower === 'br' || lower === 'p') {
      popToHtml(stack);
      return;
    }
    // A foreign end tag closes the nearest foreign element of its name, else
    // is read by HTML rules from the first HTML element met.
    for (; k >= 0 && stack[k]!.ns !== 'html'; k--) {
      if (stack[k]!.lower === lower) {
        stack.length = k;
        return;
      }
    }
  }
  // HTML end tags never close past the foreign element that holds them.
  for (; k >= 0 && stack[k]!.ns === 'html'; k--) {
    if (stack[k]!.lower === lower) {
      stack.length = k;
      return;
    }
  }
}

/** Runs a rewrite over every reading of the markup, so that a tag real in any is seen. */
export function rewriteAllStartTags(
  html: string,
  visit: (tag: StartTag) => StartTag | null,
  visitForeignText?: (text: string) => string | null,
): string {
  const tree = rewriteStartTags(html, visit, 'tree', visitForeignText);
  return rewriteStartTags(rewriteStartTags(tree, visit, 'flat'), visit, 'markup');
}

export function getAttribute(tag: StartTag, lower: string): HtmlAttribute | undefined {
  return tag.attributes.find((a) => a.lower === lower);
}

/** Renames an attribute in place (all occurrences), keeping its value. */
export function renameAttribute(tag: StartTag, lower: string, newName: string): boolean {
  let changed = false;
  for (const a of tag.attributes) {
    if (a.lower === lower) {
      a.name = newName;
      a.lower = newName.toLowerCase();
      changed = true;
    }
  }
  return changed;
}

const patternCache = new Map<string, RegExp>();
const PATTERN_CACHE_SIZE = 64;

/**
 * A cached regular expression built for a set of tag names; the cache holds
 * at most 64 sets and is emptied when full. The pattern text holds "NAMES"
 * where the alternation of the names goes.
 */
export function tagPattern(names: readonly string[], template: string, flags: string): RegExp {
  const key = `${names.join('|')}\u0000${template}\u0000${flags}`;
  let pattern = patternCache.get(key);
  if (!pattern) {
    if (patternCache.size >= PATTERN_CACHE_SIZE) patternCache.clear();
    pattern = new RegExp(template.replace('NAMES', `(?:${names.join('|')})`), flags);
    patternCache.set(key, pattern);
  }
  pattern.lastIndex = 0;
  return pattern;
}
