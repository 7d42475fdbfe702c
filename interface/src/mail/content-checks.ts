// Checks over message content: sensitive numbers in outgoing text, own versus
// quoted text, redundant messages of a thread, find-in-message, and the
// sender-authentication verdict read from Authentication-Results.

import { tagRegion } from '@voldrane/contract/markup-spans';
import { decodeEntities, escapeHtml, namedEntity } from './html.ts';
import { headerValues } from './mime.ts';
import { htmlToText } from './text.ts';

// --------------------------------------------------------- sensitive data

export type SensitiveKind = 'payment-card' | 'iban' | 'social-security';

function mod97(digits: string): number {
  let r = 0;
  for (const ch of digits) r = (r * 10 + Number(ch)) % 97;
  return r;
}

/** The key check of a 15-character INS/NIR matricule (Corsican "2A"/"2B" allowed). */
export function insKeyValid(matricule: string): boolean {
  const m = /^(\d{5})(\d{2}|2A|2B)(\d{8})$/i.exec(matricule);
  if (!m) return false;
  const dept = m[2]!.toUpperCase();
  const number = m[1]! + (dept === '2A' ? '19' : dept === '2B' ? '18' : dept) + m[3]!.slice(0, 6);
  const key = Number(m[3]!.slice(6));
  return 97 - mod97(number) === key;
}

function isSocialSecurity(c: string): boolean {
  return /^[123478]/.test(c) && c.length === 15 && insKeyValid(c);
}

function luhn(digits: string): boolean {
  let sum = 0;
  for (let i = 0; i < digits.length; i++) {
    let d = Number(digits[digits.length - 1 - i]);
    if (i % 2 === 1) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
  }
  return sum % 10 === 0;
}

function isCard(c: string): boolean {
  return /^[2-6]\d{12,18}$/.test(c) && luhn(c);
}

function isIban(c: string): boolean {
  const upper = c.toUpperCase();
  if (!/^[A-Z]{2}\d{2}[A-Z0-9]{11,30}$/.test(upper)) return false;
  const moved = upper.slice(4) + upper.slice(0, 4);
  const digits = [...moved]
    .map((ch) => (/\d/.test(ch) ? ch : String(ch.charCodeAt(0) - 55)))
    .join('');
  return mod97(digits) === 1;
}

export function sensitiveData(text: string): SensitiveKind[] {
  const found = new Set<SensitiveKind>();
  // runs of letters and digits with the single separator that follows each
  const pieces = [...text.matchAll(/([\p{L}\p{N}]+)([ \u00a0.-](?=[\p{L}\p{N}]))?/gu)];
  for (let i = 0; i < pieces.length; i++) {
    let joined = '';
    for (let j = i; j < pieces.length; j++) {
      const piece = pieces[j]!;
      if (j > i) {
        const previous = pieces[j - 1]!;
        // the pieces must touch through exactly one separator
        if (!previous[2] || previous.index + previous[0].length !== piece.index) break;
      }
      joined += piece[1]!;
      if (joined.length > 34) break;
      if (joined.length < 13) continue;
      if (isCard(joined)) found.add('payment-card');
      if (isIban(joined)) found.add('iban');
      if (isSocialSecurity(joined)) found.add('social-security');
    }
  }
  return (['payment-card', 'iban', 'social-security'] as const).filter((k) => found.has(k));
}

// --------------------------------------------------------- quoted text

export interface SplitText {
  own: string;
  quoted: string;
}

function splitPlain(text: string): SplitText {
  const lines = text.replace(/\r\n?/g, '\n').split('\n');
  let start = lines.findIndex(
    (l) =>
      /^_{20,}\s*$/.test(l) ||
      /^-{5}[^-].{1,38}[^-]-{5}\s*$/.test(l) ||
      /^-{5}.{3,40}-{5}\s*$/.test(l),
  );
  if (start < 0) {
    let k = lines.length;
    while (k > 0 && (lines[k - 1]!.startsWith('>') || lines[k - 1]!.trim() === '')) k--;
    const block = lines.slice(k);
    if (block.some((l) => l.startsWith('>'))) {
      start = k;
      if (k > 0 && lines[k - 1]!.trimEnd().endsWith(':')) start = k - 1;
    }
  }
  if (start < 0) return { own: text, quoted: '' };
  const own = lines.slice(0, start).join('\n').trimEnd();
  return { own: own.trim() ? own : '', quoted: lines.slice(start).join('\n') };
}

const QUOTE_TAG = /<(div|blockquote)\b/gi;
const REPLY_ID = /\bid\s*=\s*["']?(?:divRplyFwdMsg|appendonsend)\b/gi;
const CITE_TYPE = /\btype\s*=\s*["']?cite\b/gi;
const CLASS_VALUE = /\bclass\s*=\s*["']?/gi;
const QUOTE_CLASS = /\b(?:gmail_quote|moz-cite-prefix)\b/gi;

/**
 * Where the first start tag of a quoted reply begins, or -1: a div with the
 * reply id, a div or blockquote of a quote class, or a blockquote of type
 * cite. Each search moves forward only and keeps where it last found its
 * mark, so many tags never closed, or many class attributes in one, cost time
 * linear in the body (a single pattern rescanned the tag from each "<").
 */
function quoteStart(html: string): number {
  const next = (pattern: RegExp) => {
    const find = new RegExp(pattern.source, pattern.flags);
    let found = { from: 0, at: -2 };
    return (from: number): number => {
      if (found.at === -1 || (found.at >= from && found.from <= from)) return found.at;
      find.lastIndex = from;
      found = { from, at: find.exec(html)?.index ?? -1 };
      return found.at;
    };
  };
  const nextId = next(REPLY_ID);
  const nextType = next(CITE_TYPE);
  const nextQuoteClass = next(QUOTE_CLASS);
  const nextStop = next(/["'>]/g);
  // Class attributes whose value, before any quote or ">", holds a quote class.
  const quoting: number[] = [];
  for (const c of html.matchAll(CLASS_VALUE)) {
    const value = c.index + c[0].length;
    const mark = nextQuoteClass(value);
    const stop = nextStop(value);
    if (mark >= 0 && (stop < 0 || mark < stop)) quoting.push(c.index);
  }
  let quotingAt = 0;
  let gt = -1;
  for (const m of html.matchAll(QUOTE_TAG)) {
    const from = m.index + m[0].length;
    if (gt < from) gt = html.indexOf('>', from);
    if (gt < 0) return -1;
    const inTag = (at: number) => at >= from && at < gt;
    const name = m[1]!.toLowerCase();
    if (name === 'div' && inTag(nextId(from))) return m.index;
    while (quotingAt < quoting.length && quoting[quotingAt]! < from) quotingAt++;
    if (quotingAt < quoting.length && quoting[quotingAt]! < gt) return m.index;
    if (name === 'blockquote' && inTag(nextType(from))) return m.index;
  }
  return -1;
}

function splitHtml(html: string): SplitText {
  const start = quoteStart(html);
  if (start < 0) return { own: html, quoted: '' };
  const lastClose = html.toLowerCase().lastIndexOf('</blockquote');
  if (lastClose >= 0) {
    const after = html.slice(html.indexOf('>', lastClose) + 1);
    if (htmlToText(after).trim() !== '') return { own: html, quoted: '' };
  }
  const quoted = html.slice(start);
  if (htmlToText(quoted).startsWith('--------')) return { own: html, quoted: '' };
  const own = html.slice(0, start);
  return { own: htmlToText(own) ? own : '', quoted };
}

export function splitQuoted(message: { text?: string | null; html?: string | null }): SplitText {
  if (message.text != null) return splitPlain(message.text);
  if (message.html != null) return splitHtml(message.html);
  return { own: '', quoted: '' };
}

export interface ThreadMessage {
  id: string;
  messageId?: string | null;
  inReplyTo?: string | null;
  references?: readonly string[] | string | null;
  date: string;
  hasAttachments: boolean;
  text?: string | null;
  html?: string | null;
}

function comparable(text: string): string {
  return text
    .split('\n')
    .map((l) => l.replace(/^(?:>\s?)+/, ''))
    .join(' ')
    .replace(/\s+/g, ' ')
    .trim()
    .toLowerCase();
}

function plainOf(part: string, html: boolean): string {
  return html ? htmlToText(part) : part;
}

export function redundantMessages(thread: readonly ThreadMessage[]): string[] {
  const ordered = [...thread].sort((a, b) => Date.parse(a.date) - Date.parse(b.date));
  const out: string[] = [];
  for (const [i, message] of ordered.entries()) {
    if (message.hasAttachments || !message.messageId) continue;
    const split = splitQuoted(message);
    const own = comparable(plainOf(split.own, message.text == null));
    if (!own) continue;
    const redundant = ordered.slice(i + 1).some((later) => {
      const refs =
        typeof later.references === 'string'
          ? later.references.split(/\s+/)
          : (later.references ?? []);
      if (later.inReplyTo !== message.messageId && !refs.includes(message.messageId!)) return false;
      const q = splitQuoted(later);
      return comparable(plainOf(q.quoted, later.text == null)).includes(own);
    });
    if (redundant) out.push(message.id);
  }
  return out;
}

// ------------------------------------------------------- find in message

interface FoldedChar {
  ch: string;
  segment: number;
  start: number;
  end: number;
}

const QUOTES: Record<string, string> = {
  '\u2018': "'",
  '\u2019': "'",
  '\u201a': "'",
  '\u201b': "'",
  '\u2032': "'",
  '\u201c': '"',
  '\u201d': '"',
  '\u201e': '"',
  '\u201f': '"',
  '\u00ab': '"',
  '\u00bb': '"',
  '\u2033': '"',
};

function foldChar(ch: string): string {
  const lower = ch.toLowerCase();
  if (lower === 'œ') return 'oe';
  if (lower === 'æ') return 'ae';
  if (lower === 'ß') return 'ss';
  if (QUOTES[ch]) return QUOTES[ch]!;
  return lower.normalize('NFD').replace(/\p{M}/gu, '');
}

export function foldText(text: string): string {
  let out = '';
  for (const ch of text) out += /\s/.test(ch) ? ' ' : foldChar(ch);
  return out.replace(/ +/g, ' ');
}

function appendFolded(
  into: FoldedChar[],
  ch: string,
  segment: number,
  start: number,
  end: number,
): void {
  if (/\s/.test(ch)) {
    if (into.length && into[into.length - 1]!.ch === ' ') {
      into[into.length - 1]!.end = Math.max(into[into.length - 1]!.end, end);
      return;
    }
    into.push({ ch: ' ', segment, start, end });
    return;
  }
  for (const f of foldChar(ch)) into.push({ ch: f, segment, start, end });
}

function findMatches(folded: FoldedChar[], query: string): [number, number][] {
  const q = foldText(query).trim();
  if (!q) return [];
  const hay = folded.map((f) => f.ch).join('');
  const out: [number, number][] = [];
  for (let at = hay.indexOf(q); at >= 0; at = hay.indexOf(q, at + q.length))
    out.push([at, at + q.length]);
  return out;
}

function markSegments(
  segments: string[],
  folded: FoldedChar[],
  matches: [number, number][],
  current: number,
  escapeSegment: (s: string) => string,
): string[] {
  // per segment, the source ranges to wrap with their match number
  const ranges: { start: number; end: number; match: number; first: boolean }[][] = segments.map(
    () => [],
  );
  matches.forEach(([a, b], index) => {
    let first = true;
    for (let k = a; k < b; k++) {
      const f = folded[k]!;
      if (f.segment < 0) continue;
      const list = ranges[f.segment]!;
      const last = list[list.length - 1];
      if (last && last.match === index && f.start <= last.end) last.end = Math.max(last.end, f.end);
      else {
        list.push({ start: f.start, end: f.end, match: index, first });
        first = false;
      }
    }
  });
  return segments.map((seg, i) => {
    const list = ranges[i]!;
    if (!list.length) return escapeSegment(seg);
    let out = '';
    let at = 0;
    for (const r of list) {
      out += escapeSegment(seg.slice(at, r.start));
      const attrs =
        r.match === current
          ? ` data-voldrane-find="current"${r.first ? ' tabindex="-1"' : ''}`
          : ' data-voldrane-find=""';
      out += `<mark${attrs}>${escapeSegment(seg.slice(r.start, r.end))}</mark>`;
      at = r.end;
    }
    return out + escapeSegment(seg.slice(at));
  });
}

export function findInText(
  content: string,
  query: string,
  currentIndex = 0,
): { html: string; count: number } {
  const folded: FoldedChar[] = [];
  let at = 0;
  for (const ch of content) {
    appendFolded(folded, ch, 0, at, at + ch.length);
    at += ch.length;
  }
  const matches = findMatches(folded, query);
  const [html] = markSegments([content], folded, matches, currentIndex, escapeHtml);
  return { html: html!, count: matches.length };
}

const SKIPPED = new Set([
  'script',
  'style',
  'title',
  'textarea',
  'xmp',
  'template',
  'iframe',
  'noembed',
  'noframes',
]);
const BLOCKS = new Set([
  'address',
  'article',
  'aside',
  'blockquote',
  'br',
  'dd',
  'div',
  'dl',
  'dt',
  'fieldset',
  'figure',
  'footer',
  'form',
  'h1',
  'h2',
  'h3',
  'h4',
  'h5',
  'h6',
  'header',
  'hr',
  'li',
  'main',
  'nav',
  'ol',
  'p',
  'pre',
  'section',
  'table',
  'td',
  'th',
  'tr',
  'ul',
]);

function decodeSourceEntity(entity: string): string {
  const decoded = decodeEntities(entity);
  if (decoded !== entity) return decoded;
  const m = /^&([A-Za-z])[a-z]+;$/.exec(entity);
  if (m && namedEntity(entity.slice(1, -1)) === undefined) return m[1]!;
  return entity;
}

export function findInHtml(
  content: string,
  query: string,
  currentIndex = 0,
): { html: string; count: number } {
  // split into markup (kept verbatim) and text segments (searched)
  const pieces: { markup: boolean; text: string }[] = [];
  const tag = /<!--[\s\S]*?(?:-->|$)|<\/?([A-Za-z][A-Za-z0-9-]*)\b[^>]*>|<![^>]*>/g;
  let last = 0;
  let skipping: string | null = null;
  // Past the last ">" only a comment left open can start, and it runs to the
  // end: the pattern is kept off that tail, where it would rescan it from each "<".
  const region = tagRegion(content);
  let m: RegExpExecArray | null;
  while (last < content.length && (m = tag.exec(region))) {
    const open = m[0].startsWith('<!--') && m[0].indexOf('-->', 4) < 0;
    const text = open ? content.slice(m.index) : m[0];
    if (m.index > last)
      pieces.push({ markup: skipping !== null, text: content.slice(last, m.index) });
    pieces.push({ markup: true, text });
    const name = (m[1] ?? '').toLowerCase();
    if (skipping === null && SKIPPED.has(name) && !text.startsWith('</')) skipping = name;
    else if (skipping === name && text.startsWith('</')) skipping = null;
    last = m.index + text.length;
  }
  const comment = content.indexOf('<!--', Math.max(last, region.length));
  if (comment >= 0) {
    if (comment > last)
      pieces.push({ markup: skipping !== null, text: content.slice(last, comment) });
    pieces.push({ markup: true, text: content.slice(comment) });
    last = content.length;
  }
  if (last < content.length) pieces.push({ markup: skipping !== null, text: content.slice(last) });

  const segments: string[] = [];
  const folded: FoldedChar[] = [];
  for (const piece of pieces) {
    if (piece.markup) {
      const name = /^<\/?([A-Za-z][A-Za-z0-9-]*)/.exec(piece.text)?.[1]?.toLowerCase();
      if (name && BLOCKS.has(name)) appendFolded(folded, '\n', -1, 0, 0);
      continue;
    }
    const segment = segments.length;
    segments.push(piece.text);
    const entity = /&(?:#[xX][0-9a-fA-F]+|#\d+|[A-Za-z][A-Za-z0-9]*);?/y;
    for (let i = 0; i < piece.text.length;) {
      entity.lastIndex = i;
      const e = piece.text[i] === '&' ? entity.exec(piece.text) : null;
      if (e) {
        for (const ch of decodeSourceEntity(e[0]))
          appendFolded(folded, ch, segment, i, i + e[0].length);
        i += e[0].length;
        continue;
      }
      const cp = piece.text.codePointAt(i)!;
      const ch = String.fromCodePoint(cp);
      appendFolded(folded, ch, segment, i, i + ch.length);
      i += ch.length;
    }
  }
  const matches = findMatches(folded, query);
  const marked = markSegments(segments, folded, matches, currentIndex, (s) => s);
  let out = '';
  let k = 0;
  for (const piece of pieces) out += piece.markup ? piece.text : marked[k++];
  return { html: out, count: matches.length };
}

// -------------------------------------------------- sender authentication

export interface SenderVerdict {
  server: string;
  method: 'dmarc' | 'spf';
}

function withoutComments(value: string): string {
  let v = value;
  for (;;) {
    const next = v.replace(/\([^()]*\)/g, '');
    if (next === v) return v;
    v = next;
  }
}

export function senderAuthentication(rawHeaders: string): SenderVerdict | null {
  let server: string | null = null;
  const results: Record<string, string> = {};
  for (const header of headerValues(rawHeaders, 'authentication-results')) {
    const value = withoutComments(header);
    const [head = '', ...rest] = value.split(';');
    const id = head.trim().split(/\s+/)[0] ?? '';
    if (server === null) server = id;
    if (id !== server) continue;
    const own: Record<string, string> = {};
    for (const clause of rest) {
      const m = /^\s*(spf|dkim|dmarc)(?:\/[\d.]+)?\s*=\s*([A-Za-z]+)/i.exec(clause);
      if (!m) continue;
      const method = m[1]!.toLowerCase();
      const result = m[2]!.toLowerCase();
      if (own[method] === undefined || result === 'pass') own[method] = result;
    }
    for (const [method, result] of Object.entries(own))
      if (results[method] === undefined) results[method] = result;
  }
  if (server === null) return null;
  if (results['dmarc'] === 'fail') return { server, method: 'dmarc' };
  if (results['dmarc'] !== 'pass' && results['spf'] === 'fail' && results['dkim'] !== 'pass') {
    return { server, method: 'spf' };
  }
  return null;
}

export type Sensitivity = 'personal' | 'private' | 'confidential';

export function readSensitivity(value: string | null | undefined): Sensitivity | null {
  switch ((value ?? '').trim().toLowerCase()) {
    case 'personal':
      return 'personal';
    case 'private':
      return 'private';
    case 'company-confidential':
      return 'confidential';
    default:
      return null;
  }
}

export function sensitivityHeader(value: Sensitivity): string {
  return value === 'personal'
    ? 'Personal'
    : value === 'private'
      ? 'Private'
      : 'Company-Confidential';
}
