// Reading RSS 2.0, Atom 1.0 and RDF/RSS 1.0 documents into plain entries.

import { replaceTags } from '@voldrane/contract/markup-spans';
import { cleanHtml, escapeAttribute } from './html-clean.ts';
import {
  child,
  childElements,
  children,
  childText,
  ownText,
  readXml,
  textContent,
  type XmlElement,
} from './feed-xml.ts';

export const MAX_ITEMS = 500;
export const MAX_CONTENT = 65_536;

export class InvalidFeedError extends Error {
  override name = 'InvalidFeedError';
}

export interface Enclosure {
  url: string;
  type?: string;
  bytes?: number;
}

export interface ParsedEntry {
  id: string;
  title?: string;
  link?: string;
  author?: string;
  publishedAt?: string;
  contentHtml?: string;
  enclosures: Enclosure[];
  categories: string[];
}

export interface ParsedFeed {
  title?: string;
  homeUrl?: string;
  description?: string;
  entries: ParsedEntry[];
}

/** Web addresses only, and none with blanks. */
export const webAddress = (text: string | undefined): string | undefined => {
  const t = (text ?? '').trim();
  return /^https?:\/\/\S+$/i.test(t) ? t : undefined;
};

const collapse = (text: string) => replaceTags(text, ' ').replace(/\s+/g, ' ').trim();
const nonBlank = (text: string | undefined) => (text && text.trim() ? text.trim() : undefined);

// --- dates -----------------------------------------------------------------

const MONTHS = ['jan', 'feb', 'mar', 'apr', 'may', 'jun', 'jul', 'aug', 'sep', 'oct', 'nov', 'dec'];
const ZONES: Record<string, number> = {
  UT: 0,
  GMT: 0,
  Z: 0,
  EST: -300,
  EDT: -240,
  CST: -360,
  CDT: -300,
  MST: -420,
  MDT: -360,
  PST: -480,
  PDT: -420,
};

function instant(
  y: number,
  mo: number,
  d: number,
  h: number,
  mi: number,
  s: number,
  ms: number,
  offsetMin: number,
): string | undefined {
  const daysInMonth = new Date(Date.UTC(y, mo, 0)).getUTCDate();
  if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth || h > 23 || mi > 59 || s > 60)
    return undefined;
  const t =
    Date.UTC(y, mo - 1, d, h, mi, Math.min(s, 59), ms) + (s === 60 ? 1000 : 0) - offsetMin * 60_000;
  const date = new Date(t);
  return Number.isNaN(date.getTime()) ? undefined : date.toISOString();
}

const ISO =
  /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)?)?\s*(Z|[+-]\d{2}:?\d{2})?$/i;
const MAIL =
  /^(?:[a-z]+,?\s*)?(\d{1,2})\s+([a-z]+)\s+(\d{2}|\d{4})\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([+-]\d{4}|[a-z]+)?$/i;

/** ISO or mail-form date to a UTC ISO instant; anything else is no date. */
export function parseFeedDate(text: string | undefined): string | undefined {
  const t = (text ?? '').trim();
  let m = ISO.exec(t);
  if (m) {
    let offset = 0;
    const zone = m[8];
    if (zone && zone.toUpperCase() !== 'Z') {
      const digits = zone.replace(':', '');
      offset =
        (digits[0] === '-' ? -1 : 1) *
        (Number(digits.slice(1, 3)) * 60 + Number(digits.slice(3, 5)));
    }
    const ms = m[7] ? Math.floor(Number(`0.${m[7]}`) * 1000) : 0;
    return instant(+m[1]!, +m[2]!, +m[3]!, +(m[4] ?? 0), +(m[5] ?? 0), +(m[6] ?? 0), ms, offset);
  }
  m = MAIL.exec(t);
  if (!m) return undefined;
  const month = MONTHS.indexOf(m[2]!.slice(0, 3).toLowerCase());
  if (month < 0 || m[2]!.length < 3) return undefined;
  let year = +m[3]!;
  if (m[3]!.length === 2) year += year >= 70 ? 1900 : 2000;
  let offset = 0;
  const zone = m[7];
  if (zone) {
    if (/^[+-]\d{4}$/.test(zone)) {
      offset =
        (zone[0] === '-' ? -1 : 1) * (Number(zone.slice(1, 3)) * 60 + Number(zone.slice(3, 5)));
    } else if (zone.toUpperCase() in ZONES) offset = ZONES[zone.toUpperCase()]!;
    else return undefined;
  }
  return instant(year, month + 1, +m[1]!, +m[4]!, +m[5]!, +(m[6] ?? 0), 0, offset);
}

// --- ids -------------------------------------------------------------------

/** FNV-1a 32 over the UTF-8 bytes. */
export function fnv1a32(text: string): number {
  let hash = 0x811c9dc5;
  for (const byte of Buffer.from(text, 'utf8')) {
    hash ^= byte;
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash >>> 0;
}

export const contentId = (title: string, published: string, content: string) =>
  `sha0:${fnv1a32(`${title}\0${published}\0${content.slice(0, 512)}`)
    .toString(16)
    .padStart(8, '0')}`;

// --- Atom text constructs ----------------------------------------------------

const escapeText = (text: string) =>
  text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

/** xhtml content written back as markup: element names, safe href/src, escaped text. */
function writeXhtml(el: XmlElement): string {
  return el.content
    .map((c) => {
      if (typeof c === 'string') return escapeText(c);
      let attrs = '';
      for (const name of ['href', 'src'] as const) {
        const value = c.attrs[name];
        if (value !== undefined && webAddress(value))
          attrs += ` ${name}="${escapeAttribute(value.trim())}"`;
        else if (value !== undefined && name === 'href' && /^mailto:\S+$/i.test(value.trim())) {
          attrs += ` ${name}="${escapeAttribute(value.trim())}"`;
        }
      }
      return `<${c.local}${attrs}>${writeXhtml(c)}</${c.local}>`;
    })
    .join('');
}

function atomText(el: XmlElement | undefined): string | undefined {
  if (!el) return undefined;
  if ((el.attrs['type'] ?? '').toLowerCase() === 'xhtml') {
    return writeXhtml(child(el, 'div') ?? el).trim();
  }
  return textContent(el).trim();
}

// --- shared pieces ---------------------------------------------------------

function enclosuresOf(item: XmlElement): Enclosure[] {
  const found: Enclosure[] = [];
  for (const c of childElements(item)) {
    if ((c.local === 'enclosure' || c.local === 'content') && 'url' in c.attrs) {
      const url = webAddress(c.attrs['url']);
      if (!url) continue;
      const e: Enclosure = { url };
      const type = nonBlank(c.attrs['type']);
      if (type) e.type = type;
      const size = Number(c.attrs['length'] ?? c.attrs['filesize']);
      if (Number.isFinite(size) && size > 0) e.bytes = size;
      found.push(e);
    }
  }
  for (const l of children(item, 'link')) {
    if ((l.attrs['rel'] ?? '').toLowerCase() !== 'enclosure') continue;
    const url = webAddress(l.attrs['href']);
    if (!url) continue;
    const type = nonBlank(l.attrs['type']);
    found.push(type ? { url, type } : { url });
  }
  return found;
}

function categoriesOf(item: XmlElement): string[] {
  const set = new Set<string>();
  for (const c of childElements(item)) {
    if (c.local === 'category') {
      const v = (c.attrs['term'] ?? ownText(c)).trim();
      if (v) set.add(v);
    } else if (c.local === 'subject') {
      const v = ownText(c);
      if (v) set.add(v);
    }
  }
  return [...set];
}

function firstDate(item: XmlElement, names: string[]): string | undefined {
  for (const n of names) {
    const date = parseFeedDate(childText(item, n));
    if (date) return date;
  }
  return undefined;
}

function finish(
  raw: {
    id?: string;
    title?: string;
    link?: string;
    author?: string;
    publishedAt?: string;
    content?: string;
  },
  item: XmlElement,
): ParsedEntry {
  const title = raw.title === undefined ? undefined : collapse(raw.title);
  const content = raw.content ? cleanHtml(raw.content, MAX_CONTENT) : undefined;
  const entry: ParsedEntry = {
    id:
      nonBlank(raw.id) ?? raw.link ?? contentId(title ?? '', raw.publishedAt ?? '', content ?? ''),
    enclosures: enclosuresOf(item),
    categories: categoriesOf(item),
  };
  if (title) entry.title = title;
  if (raw.link) entry.link = raw.link;
  const author = nonBlank(raw.author);
  if (author) entry.author = author;
  if (raw.publishedAt) entry.publishedAt = raw.publishedAt;
  if (content) entry.contentHtml = content;
  return entry;
}

function alternateLink(el: XmlElement): string | undefined {
  const links = children(el, 'link');
  const rel = (l: XmlElement) => (l.attrs['rel'] ?? 'alternate').toLowerCase();
  const type = (l: XmlElement) => (l.attrs['type'] ?? 'text/html').toLowerCase();
  const pick =
    links.find((l) => rel(l) === 'alternate' && type(l) === 'text/html' && 'href' in l.attrs) ??
    links.find((l) => rel(l) === 'alternate' && 'href' in l.attrs);
  return webAddress(pick?.attrs['href']);
}

function parseAtom(root: XmlElement): ParsedFeed {
  const entries = children(root, 'entry')
    .slice(0, MAX_ITEMS)
    .map((e) => {
      const contentEl = child(e, 'content') ?? child(e, 'summary');
      return finish(
        {
          id: childText(e, 'id'),
          title: atomText(child(e, 'title')),
          link: alternateLink(e) ?? webAddress(childText(e, 'link')),
          author: childText(child(e, 'author') ?? e, 'name') || undefined,
          publishedAt: firstDate(e, ['published', 'updated', 'date', 'modified']),
          content: atomText(contentEl),
        },
        e,
      );
    });
  return {
    title: nonBlank(collapse(atomText(child(root, 'title')) ?? '')),
    homeUrl: alternateLink(root),
    description: nonBlank(atomText(child(root, 'subtitle'))),
    entries,
  };
}

function parseRss(root: XmlElement): ParsedFeed {
  const channel = child(root, 'channel');
  if (!channel) {
    throw new InvalidFeedError("Le document RSS n'a pas de canal (`channel`) — flux illisible.");
  }
  const ownItems = children(channel, 'item');
  const items = (ownItems.length ? ownItems : children(root, 'item')).slice(0, MAX_ITEMS);
  const entries = items.map((item) => {
    const guidEl = child(item, 'guid');
    const guid = ownText(guidEl);
    const permalink = (guidEl?.attrs['ispermalink'] ?? '').toLowerCase() !== 'false';
    const contentEl = child(item, 'encoded') ?? child(item, 'description');
    return finish(
      {
        id: guid,
        title: child(item, 'title') ? textContent(child(item, 'title')!) : undefined,
        link: webAddress(childText(item, 'link')) ?? (permalink ? webAddress(guid) : undefined),
        author: childText(item, 'creator') || childText(item, 'author') || undefined,
        publishedAt: firstDate(item, ['pubdate', 'updated', 'date', 'modified']),
        content: contentEl ? textContent(contentEl).trim() : undefined,
      },
      item,
    );
  });
  return {
    title: nonBlank(collapse(childText(channel, 'title'))),
    homeUrl: webAddress(childText(channel, 'link')),
    description: nonBlank(childText(channel, 'description')),
    entries,
  };
}

/** Throws InvalidFeedError, or XmlParseError for a document over the reader's limits. */
export function parseFeedDocument(text: string): ParsedFeed {
  const root = readXml(text);
  if (!root) {
    throw new InvalidFeedError(
      "La réponse n'est pas un document XML — ce n'est pas un flux de syndication.",
    );
  }
  if (root.local === 'feed') return parseAtom(root);
  if (root.local === 'rss' || root.local === 'rdf') return parseRss(root);
  throw new InvalidFeedError(
    `Format inconnu (\`${root.name}\`) — seuls RSS 2.0, Atom 1.0 et RDF/RSS 1.0 sont lus.`,
  );
}
