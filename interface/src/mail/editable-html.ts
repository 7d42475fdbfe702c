// Cleaning of HTML that the user edits (signatures, composed bodies, inserted
// snippets): an allow-list of elements, attributes and style properties.

import { decodeEntities, escapeAttribute, tagPattern } from './html.ts';

const KEPT = new Set([
  'a',
  'b',
  'blockquote',
  'br',
  'code',
  'div',
  'em',
  'h1',
  'h2',
  'h3',
  'h4',
  'hr',
  'i',
  'img',
  'li',
  'ol',
  'p',
  'pre',
  's',
  'span',
  'strike',
  'strong',
  'sub',
  'sup',
  'table',
  'tbody',
  'td',
  'tfoot',
  'th',
  'thead',
  'tr',
  'u',
  'ul',
]);
const VOID = new Set(['br', 'hr', 'img']);
const DROPPED_WITH_CONTENT = new Set([
  'script',
  'style',
  'iframe',
  'object',
  'embed',
  'noscript',
  'noembed',
  'noframes',
  'template',
  'textarea',
  'title',
  'xmp',
  'svg',
  'math',
  'select',
  'head',
]);
const TEXT_ALIGN_ON = new Set([
  'blockquote',
  'div',
  'h1',
  'h2',
  'h3',
  'h4',
  'li',
  'p',
  'pre',
  'td',
  'th',
]);
const MARGIN_ON = new Set(['blockquote', 'div', 'h1', 'h2', 'h3', 'h4', 'p', 'pre']);
const FONT_SIZES = new Set(['x-small', 'small', 'medium', 'large', 'x-large', 'xx-large']);
const FONT_FAMILIES = new Set([
  'sans-serif',
  'serif',
  'monospace',
  'arial, sans-serif',
  'verdana, sans-serif',
  'tahoma, sans-serif',
  'trebuchet ms, sans-serif',
  'georgia, serif',
  'times new roman, serif',
  'garamond, serif',
  'courier new, monospace',
]);
const ALIGNMENTS = new Set(['left', 'center', 'right', 'justify', 'start', 'end']);

// Named colours whose luminance decides whether they vanish on a light page.
const NAMED_COLOURS: Record<string, string> = {
  white: 'ffffff',
  snow: 'fffafa',
  ivory: 'fffff0',
  ghostwhite: 'f8f8ff',
  whitesmoke: 'f5f5f5',
  seashell: 'fff5ee',
  floralwhite: 'fffaf0',
  mintcream: 'f5fffa',
  azure: 'f0ffff',
  aliceblue: 'f0f8ff',
  honeydew: 'f0fff0',
  lavenderblush: 'fff0f5',
  oldlace: 'fdf5e6',
  linen: 'faf0e6',
  cornsilk: 'fff8dc',
  lightyellow: 'ffffe0',
  lemonchiffon: 'fffacd',
  beige: 'f5f5dc',
  lightgoldenrodyellow: 'fafad2',
  papayawhip: 'ffefd5',
  antiquewhite: 'faebd7',
  lightcyan: 'e0ffff',
  gainsboro: 'dcdcdc',
  yellow: 'ffff00',
  black: '000000',
  navy: '000080',
  darkblue: '00008b',
  midnightblue: '191970',
  mediumblue: '0000cd',
  blue: '0000ff',
  maroon: '800000',
  darkred: '8b0000',
  purple: '800080',
  indigo: '4b0082',
  darkgreen: '006400',
  green: '008000',
  darkslategray: '2f4f4f',
  darkslategrey: '2f4f4f',
  dimgray: '696969',
  dimgrey: '696969',
  teal: '008080',
  brown: 'a52a2a',
  saddlebrown: '8b4513',
  darkolivegreen: '556b2f',
  darkmagenta: '8b008b',
  darkviolet: '9400d3',
  firebrick: 'b22222',
  darkslateblue: '483d8b',
  sienna: 'a0522d',
  darkcyan: '008b8b',
  gray: '808080',
  grey: '808080',
  red: 'ff0000',
  silver: 'c0c0c0',
  orange: 'ffa500',
};

function channel(v: number): number {
  const c = v / 255;
  return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

function luminance(r: number, g: number, b: number): number {
  return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

interface Colour {
  text: string;
  luminance: number | null;
  transparent: boolean;
}

function readColour(value: string): Colour | null {
  const v = value.trim().toLowerCase();
  let m = /^#([0-9a-f]{3,8})$/.exec(v);
  if (m) {
    const hex = m[1]!;
    if (hex.length === 5 || hex.length === 7) return null;
    const full = hex.length <= 4 ? [...hex].map((c) => c + c).join('') : hex;
    const rgb = [0, 2, 4].map((i) => parseInt(full.slice(i, i + 2), 16)) as [
      number,
      number,
      number,
    ];
    const alpha = full.length === 8 ? parseInt(full.slice(6, 8), 16) : 255;
    return { text: v, luminance: luminance(...rgb), transparent: alpha === 0 };
  }
  m = /^rgba?\(\s*([^)]*)\)$/.exec(v);
  if (m) {
    const parts = m[1]!.split(/\s*,\s*/);
    if (parts.length !== 3 && parts.length !== 4) return null;
    const rgb: number[] = [];
    for (const p of parts.slice(0, 3)) {
      const pm = /^(\d{1,3})(%?)$/.exec(p);
      if (!pm) return null;
      const n = Number(pm[1]);
      if (pm[2] ? n > 100 : n > 255) return null;
      rgb.push(pm[2] ? Math.round((n * 255) / 100) : n);
    }
    let alpha = 1;
    if (parts.length === 4) {
      const a = parts[3]!;
      if (!/^(?:0|1|0?\.\d+)$/.test(a)) return null;
      alpha = Number(a);
    }
    return {
      text: `${parts.length === 4 ? 'rgba' : 'rgb'}(${parts.join(', ')})`,
      luminance: luminance(rgb[0]!, rgb[1]!, rgb[2]!),
      transparent: alpha === 0,
    };
  }
  if (/^[a-z]{3,20}$/.test(v)) {
    const hex = NAMED_COLOURS[v];
    if (v === 'transparent') return { text: v, luminance: null, transparent: true };
    return {
      text: v,
      luminance: hex
        ? luminance(
            parseInt(hex.slice(0, 2), 16),
            parseInt(hex.slice(2, 4), 16),
            parseInt(hex.slice(4, 6), 16),
          )
        : null,
      transparent: false,
    };
  }
  return null;
}

function cleanStyle(element: string, style: string): string {
  const kept: string[] = [];
  const seen = new Set<string>();
  for (const declaration of style.split(';')) {
    const colon = declaration.indexOf(':');
    if (colon < 0) continue;
    const property = declaration.slice(0, colon).trim().toLowerCase();
    const value = declaration
      .slice(colon + 1)
      .trim()
      .replace(/\s*!important$/i, '')
      .replace(/\s+/g, ' ');
    if (seen.has(property)) continue;
    let written: string | null = null;
    const lower = value.toLowerCase();
    switch (property) {
      case 'color':
      case 'background-color': {
        const c = readColour(value);
        if (!c || c.transparent) break;
        if (property === 'color' && c.luminance !== null && c.luminance > 0.85) break;
        if (property === 'background-color' && c.luminance !== null && c.luminance < 0.2) break;
        written = c.text;
        break;
      }
      case 'font-size':
        if (FONT_SIZES.has(lower)) written = lower;
        break;
      case 'font-family': {
        const family = lower
          .replace(/["']/g, '')
          .split(',')
          .map((p) => p.trim())
          .join(', ');
        if (FONT_FAMILIES.has(family)) {
          written = family
            .split(', ')
            .map((p) => (p.includes(' ') ? `'${p}'` : p))
            .join(', ');
        }
        break;
      }
      case 'text-align':
        if (TEXT_ALIGN_ON.has(element) && ALIGNMENTS.has(lower)) written = lower;
        break;
      case 'margin-left': {
        const m = /^(\d+)px$/.exec(lower);
        const n = m ? Number(m[1]) : NaN;
        if (MARGIN_ON.has(element) && n >= 40 && n <= 400 && n % 40 === 0) written = `${n}px`;
        break;
      }
      case 'border-collapse':
        if (element === 'table' && lower === 'collapse') written = 'collapse';
        break;
      case 'border': {
        const m = /^([123])px solid (.+)$/.exec(lower);
        const c = m ? readColour(m[2]!) : null;
        if ((element === 'td' || element === 'th') && m && c) written = `${m[1]}px solid ${c.text}`;
        break;
      }
      case 'padding':
        if (
          (element === 'td' || element === 'th') &&
          /^(?:(?:\d{1,2}px|0)(?: |$)){1,4}$/.test(lower + ' ')
        ) {
          written = lower;
        }
        break;
    }
    if (written !== null) {
      seen.add(property);
      kept.push(`${property}: ${written}`);
    }
  }
  return kept.join('; ');
}

interface RawAttribute {
  name: string;
  value: string;
}

function readAttributes(text: string): RawAttribute[] {
  const out: RawAttribute[] = [];
  const pattern = /([^\s"'>/=]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))?/g;
  for (const m of text.matchAll(pattern)) {
    out.push({ name: m[1]!.toLowerCase(), value: decodeEntities(m[2] ?? m[3] ?? m[4] ?? '') });
  }
  return out;
}

const DATA_IMAGE = /^data:image\/(?:png|jpeg|gif|webp);base64,[A-Za-z0-9+/=\s]+$/i;

export interface SanitizeOptions {
  /** `data-*` attributes kept on every element (their values as text). */
  dataAttributes?: readonly string[];
  /** false drops every style attribute (markup inserted into the page itself). */
  styles?: boolean;
}

function keptAttributes(
  element: string,
  attributes: RawAttribute[],
  options: SanitizeOptions,
): string | null {
  const first = new Map<string, string>();
  for (const a of attributes) if (!first.has(a.name)) first.set(a.name, a.value);
  const out: string[] = [];
  if (element === 'a') {
    const href = first.get('href');
    if (href !== undefined) {
      const compact = href.replace(/[\u0000-\u0020\u007f]/g, '');
      if (/^(?:https?:\/\/|mailto:)/i.test(compact)) out.push(`href="${escapeAttribute(compact)}"`);
    }
  }
  if (element === 'img') {
    const src = (first.get('src') ?? '').trim();
    if (!DATA_IMAGE.test(src)) return null;
    out.push(`src="${escapeAttribute(src.replace(/\s+/g, ''))}"`);
    const alt = first.get('alt');
    if (alt !== undefined)
      out.push(`alt="${escapeAttribute(alt).replace(/</g, '&lt;').replace(/>/g, '&gt;')}"`);
  }
  if (element === 'td' || element === 'th') {
    for (const name of ['colspan', 'rowspan']) {
      const v = first.get(name)?.trim();
      if (v !== undefined && /^\d{1,3}$/.test(v)) out.push(`${name}="${v}"`);
    }
  }
  for (const name of options.dataAttributes ?? []) {
    const value = first.get(name);
    if (value !== undefined) out.push(`${name}="${escapeAttribute(value)}"`);
  }
  const style = options.styles === false ? undefined : first.get('style');
  if (style !== undefined && element !== 'img') {
    const cleaned = cleanStyle(element, style);
    if (cleaned) out.push(`style="${escapeAttribute(cleaned)}"`);
  }
  return out.length ? ' ' + out.join(' ') : '';
}

function escapeText(text: string): string {
  return text.replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

/** A tag as the sanitiser reads it: what `TAG_SHAPE` matches at a "<". */
interface ReadTag {
  /** The whole tag. */
  whole: string;
  closing: boolean;
  name: string;
  /** Its attributes as written. */
  attributes: string;
  selfClosed: boolean;
}

// What a tag is, as a pattern: /<(\/?)([A-Za-z][A-Za-z0-9-]*)((?:\s+[^\s"'>/=]+
// (?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s>]+))?)*)\s*(\/?)>/y. Run by the engine, a
// quoted value also reads as an unquoted one, so a tag that never closes is
// tried once per way of reading each value: time exponential in its
// attributes. `readTagAt` reads the same shape, in the same order of
// choices, trying each place in the tag at most once.
const BLANK = /\s/;
const isBlank = (c: string | undefined) => c !== undefined && BLANK.test(c);
const isNameChar = (c: string | undefined) =>
  c !== undefined && !BLANK.test(c) && !'"\'>/='.includes(c);

/** Where one more attribute starting at `at` may end, in the pattern's order of choice. */
function attributeEnds(html: string, at: number): number[] {
  let w = at;
  while (isBlank(html[w])) w++;
  if (w === at) return [];
  let nameEnd = w;
  while (isNameChar(html[nameEnd])) nameEnd++;
  if (nameEnd === w) return [];
  const ends: number[] = [];
  let eq = nameEnd;
  while (isBlank(html[eq])) eq++;
  if (html[eq] === '=') {
    let v = eq + 1;
    while (isBlank(html[v])) v++;
    const q = html[v];
    if (q === '"' || q === "'") {
      const close = html.indexOf(q, v + 1);
      if (close >= 0) ends.push(close + 1);
    }
    let u = v;
    while (u < html.length && !isBlank(html[u]) && html[u] !== '>') u++;
    if (u > v) ends.push(u);
  }
  ends.push(nameEnd);
  return ends;
}

/** The tag starting at the "<" at `lt`, or null where the pattern finds none. */
export function readTagAt(html: string, lt: number): ReadTag | null {
  const closing = html[lt + 1] === '/';
  let i = lt + (closing ? 2 : 1);
  if (!/[A-Za-z]/.test(html[i] ?? '')) return null;
  const nameStart = i;
  while (/[A-Za-z0-9-]/.test(html[i] ?? '')) i++;
  const name = html.slice(nameStart, i);
  const attributesStart = i;
  // Depth first over the places where the attributes may end, more
  // attributes tried before fewer; a place that led nowhere is not tried again.
  const failed = new Set<number>();
  const stack: { at: number; ends: number[]; next: number }[] = [
    { at: i, ends: attributeEnds(html, i), next: 0 },
  ];
  while (stack.length > 0) {
    const top = stack[stack.length - 1]!;
    if (top.next < top.ends.length) {
      const end = top.ends[top.next++]!;
      if (!failed.has(end)) stack.push({ at: end, ends: attributeEnds(html, end), next: 0 });
      continue;
    }
    let t = top.at;
    while (isBlank(html[t])) t++;
    const selfClosed = html[t] === '/' && html[t + 1] === '>';
    if (selfClosed || html[t] === '>') {
      const end = t + (selfClosed ? 2 : 1);
      return {
        whole: html.slice(lt, end),
        closing,
        name,
        attributes: html.slice(attributesStart, top.at),
        selfClosed,
      };
    }
    failed.add(top.at);
    stack.pop();
  }
  return null;
}

export function sanitizeEditableHtml(html: string, options: SanitizeOptions = {}): string {
  let out = '';
  let i = 0;
  while (i < html.length) {
    const lt = html.indexOf('<', i);
    if (lt < 0) {
      out += escapeText(html.slice(i));
      break;
    }
    out += escapeText(html.slice(i, lt));
    if (html.startsWith('<!--', lt)) {
      const end = html.indexOf('-->', lt + 4);
      i = end < 0 ? html.length : end + 3;
      continue;
    }
    if (html[lt + 1] === '!' || html[lt + 1] === '?') {
      const end = html.indexOf('>', lt);
      i = end < 0 ? html.length : end + 1;
      continue;
    }
    const m = readTagAt(html, lt);
    if (!m) {
      if (/^<\/?[A-Za-z]/.test(html.slice(lt, lt + 3))) {
        // something that looks like a tag but cannot be read: keep the rest as text
        out += escapeText(html.slice(lt));
        break;
      }
      out += '&lt;';
      i = lt + 1;
      continue;
    }
    i = lt + m.whole.length;
    const closing = m.closing;
    const name = m.name.toLowerCase();
    const selfClosed = m.selfClosed;
    if (DROPPED_WITH_CONTENT.has(name)) {
      if (!closing && !selfClosed) {
        const close = tagPattern([name], '</NAMES\\s*>', 'gi');
        close.lastIndex = i;
        const found = close.exec(html);
        i = found ? found.index + found[0].length : html.length;
      }
      continue;
    }
    if (!KEPT.has(name)) continue;
    if (closing) {
      if (!VOID.has(name)) out += `</${name}>`;
      continue;
    }
    const attributes = keptAttributes(name, readAttributes(m.attributes), options);
    if (attributes === null) continue;
    out += `<${name}${attributes}>`;
  }
  return out;
}
