// Feed content is written by strangers: before it is stored, only plain
// presentational markup stays, and only web (and, for links, mail) addresses.

import { decodeEntities } from '@voldrane/contract/xml';

const KEPT = new Set(
  (
    'a abbr b blockquote br caption cite code dd del div dl dt em figcaption figure h1 h2 h3 h4 h5 h6 ' +
    'hr i img ins li mark ol p pre q s small span strong sub sup table tbody td tfoot th thead tr u ul'
  ).split(' '),
);

/** Dropped together with everything inside them. */
const DROPPED_WITH_CONTENT = new Set(
  (
    'script style iframe object form svg math template noscript title head textarea select ' +
    'button frameset applet noembed audio video canvas'
  ).split(' '),
);

const VOID = new Set(['br', 'hr', 'img']);
const ATTRIBUTES = new Set([
  'href',
  'src',
  'alt',
  'title',
  'width',
  'height',
  'colspan',
  'rowspan',
]);

const escapeText = (text: string) =>
  text
    .replace(/&(?![a-z][a-z0-9]*;|#[0-9]+;|#x[0-9a-f]+;)/gi, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;');

export const escapeAttribute = (text: string) =>
  text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

/** Whether an address may stay: http(s), or mailto: for links. Control characters and blanks are not hiding places. */
export function safeAddress(value: string, attribute: 'href' | 'src'): boolean {
  const bare = decodeEntities(value).replace(/[\u0000-\u0020\u007f-\u009f]/g, '');
  return attribute === 'href' ? /^(https?|mailto):/i.test(bare) : /^https?:/i.test(bare);
}

const TAG_NAME = /<(\/?)([a-zA-Z][a-zA-Z0-9:-]*)/y;

/**
 * Where the tag whose name ends at a position ends: at the first ">" outside
 * quoted values, or nowhere when a quote never closes or no ">" comes. Each
 * ">" or quote is judged once for the whole text, so a text of unterminated
 * tags costs no scan to its end from each of them.
 */
class TagEnds {
  private readonly html: string;
  private readonly marks: number[] = [];
  private readonly quotes: Record<string, number[]> = { '"': [], "'": [] };
  /** Per mark (index into `marks`), the tag end reached from it outside quotes, or -1. */
  private readonly reached = new Map<number, number>();

  /** How far the text was read for marks: only as far as a tag needs. */
  private scanned = 0;

  constructor(html: string) {
    this.html = html;
  }

  /** Reads on until `done` holds or the text ends. */
  private readUntil(done: () => boolean): void {
    const html = this.html;
    while (this.scanned < html.length && !done()) {
      const c = html[this.scanned]!;
      if (c === '>' || c === '"' || c === "'") {
        this.marks.push(this.scanned);
        if (c !== '>') this.quotes[c]!.push(this.scanned);
      }
      this.scanned++;
    }
  }

  /** The index of the first mark at or after `from` (the mark count when none). */
  private markFrom(from: number): number {
    this.readUntil(
      () => this.scanned > from && this.marks.length > 0 && this.marks.at(-1)! >= from,
    );
    return TagEnds.firstFrom(this.marks, from);
  }

  /** The position of the first quote `c` after `at`, or undefined. */
  private quoteAfter(c: string, at: number): number | undefined {
    const same = this.quotes[c]!;
    this.readUntil(() => same.length > 0 && same.at(-1)! > at);
    return same[TagEnds.firstFrom(same, at + 1)];
  }

  /** The first index in a sorted list whose position is at or after `from`. */
  private static firstFrom(list: number[], from: number): number {
    let lo = 0;
    let hi = list.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (list[mid]! < from) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  /** The position of the ">" that ends a tag read from `from` outside quotes, or -1. */
  endFrom(from: number): number {
    const walked: number[] = [];
    let k = this.markFrom(from);
    let result = -1;
    for (;;) {
      if (k >= this.marks.length) break;
      const known = this.reached.get(k);
      if (known !== undefined) {
        result = known;
        break;
      }
      walked.push(k);
      const at = this.marks[k]!;
      const c = this.html[at]!;
      if (c === '>') {
        result = at;
        break;
      }
      const close = this.quoteAfter(c, at);
      if (close === undefined) break;
      k = this.markFrom(close + 1);
    }
    for (const w of walked) this.reached.set(w, result);
    return result;
  }
}

const ATTR = /([^\s=/>"']+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>"']+)))?/g;

function cleanAttributes(raw: string): string {
  let out = '';
  const seen = new Set<string>();
  for (const m of raw.matchAll(ATTR)) {
    const name = m[1]!.toLowerCase();
    if (!ATTRIBUTES.has(name) || seen.has(name)) continue;
    seen.add(name);
    const value = decodeEntities(m[2] ?? m[3] ?? m[4] ?? '');
    if ((name === 'href' || name === 'src') && !safeAddress(value, name)) continue;
    out += ` ${name}="${escapeAttribute(value.trim())}"`;
  }
  return out;
}

/**
 * The cleaned markup, its first `limit` characters: the cleaning stops there,
 * so an entry far over its stored size costs no more than one at it.
 */
export function cleanHtml(html: string, limit = Infinity): string {
  let out = '';
  let i = 0;
  let tagEnds: TagEnds | null = null;
  while (i < html.length && out.length < limit) {
    const lt = html.indexOf('<', i);
    if (lt < 0) {
      out += escapeText(html.slice(i));
      break;
    }
    out += escapeText(html.slice(i, lt));
    i = lt;
    if (html.startsWith('<!--', i)) {
      const end = html.indexOf('-->', i + 4);
      i = end < 0 ? html.length : end + 3;
      continue;
    }
    if (html[i + 1] === '!' || html[i + 1] === '?') {
      const end = html.indexOf('>', i);
      i = end < 0 ? html.length : end + 1;
      continue;
    }
    TAG_NAME.lastIndex = i;
    const m = TAG_NAME.exec(html);
    const end = m ? (tagEnds ??= new TagEnds(html)).endFrom(TAG_NAME.lastIndex) : -1;
    if (!m || end < 0) {
      out += '&lt;';
      i += 1;
      continue;
    }
    const attributes = html.slice(TAG_NAME.lastIndex, end);
    i = end + 1;
    const closing = m[1] === '/';
    const name = m[2]!.toLowerCase();
    if (DROPPED_WITH_CONTENT.has(name)) {
      if (closing || /\/\s*$/.test(attributes)) continue;
      const close = new RegExp(`</${name}\\s*>`, 'gi');
      close.lastIndex = i;
      i = close.exec(html) ? close.lastIndex : html.length;
      continue;
    }
    if (!KEPT.has(name)) continue;
    if (closing) {
      if (!VOID.has(name)) out += `</${name}>`;
    } else {
      out += `<${name}${cleanAttributes(attributes)}>`;
    }
  }
  return out.slice(0, limit);
}
