// Plain text out of message HTML: previews, search text, quoting text.

import { replaceTags, tagRegion } from '@voldrane/contract/markup-spans';
import { decodeEntities, tagPattern } from './html.ts';

const INVISIBLE =
  '\u00ad\u034f\u061c\u115f\u1160\u17b4\u17b5\u180e\u200b-\u200f\u202a-\u202e\u2060-\u206f\u3164\ufeff\uffa0';
const INVISIBLE_RUN = new RegExp(`(?:[${INVISIBLE}][ \\t\\u00a0]*){2,}`, 'gu');
const INVISIBLE_REFERENCE =
  /&#(?:x0*(?:200[b-f]|202[a-e]|206[0-9a-f]|feff)|0*(?:820[3-7]|823[4-8]|828[89]|829\d|830[0-3]|65279));?|&(?:zwnj|zwj|lrm|rlm|ZeroWidthSpace|NoBreak|InvisibleTimes|InvisibleComma|ic|it|af|ApplyFunction);/gi;

const BRACKETED_LINK = /([<([])\s*https?:\/\//gi;
const LINK_STOP: Record<string, RegExp> = { '<': /[>\s]/g, '(': /[)\s]/g, '[': /[\]\s]/g };
const LINK_CLOSER: Record<string, string> = { '<': '>', '(': ')', '[': ']' };

/**
 * The text without links written between "<>", "()" or "[]". A link runs to
 * the first closer or space; where that is not its closer it stays. Links
 * sharing a run share its end, found once, so a run of openers costs time
 * linear in its length.
 */
function withoutBracketedLinks(text: string): string {
  const stops: Record<string, { from: number; at: number }> = {};
  let out = '';
  let last = 0;
  for (const m of text.matchAll(BRACKETED_LINK)) {
    if (m.index < last) continue;
    const opener = m[1]!;
    const from = m.index + m[0].length;
    let stop = stops[opener];
    if (!stop || stop.from > from || stop.at < from) {
      const find = LINK_STOP[opener]!;
      find.lastIndex = from;
      stop = { from, at: find.exec(text)?.index ?? text.length };
      stops[opener] = stop;
    }
    if (text[stop.at] !== LINK_CLOSER[opener]) continue;
    out += text.slice(last, m.index);
    last = stop.at + 1;
  }
  return out + text.slice(last);
}

export function previewText(text: string, limit = 140): string {
  let t = text.replace(INVISIBLE_REFERENCE, '');
  t = t.replace(INVISIBLE_RUN, ' ');
  t = withoutBracketedLinks(t);
  t = t.replace(/([=\-_*~#•·])\1{3,}/g, '');
  t = t.replace(/\s+/g, ' ').trim();
  const chars = [...t];
  if (chars.length <= limit) return t;
  return chars.slice(0, limit).join('').trimEnd() + '…';
}

const HIDING =
  /display\s*:\s*none|visibility\s*:\s*hidden|opacity\s*:\s*0(?:\.0+)?(?![.\d])|font-size\s*:\s*0(?:\.0+)?(?:px|em|rem|pt|%)?(?![.\d])|max-height\s*:\s*0(?:px)?(?![.\d])|text-indent\s*:\s*-\d{3,}/i;
const VOID_ELEMENTS = new Set([
  'area',
  'base',
  'br',
  'col',
  'embed',
  'hr',
  'img',
  'input',
  'link',
  'meta',
  'source',
  'track',
  'wbr',
]);

/** The rules of a style sheet, as selector and declarations: the run of text before each "{" and what follows up to "}". */
function* cssRules(sheet: string): Generator<[selector: string, body: string]> {
  let i = 0;
  for (;;) {
    const open = sheet.indexOf('{', i);
    if (open < 0) return;
    let start = open;
    while (start > i && sheet[start - 1] !== '}') start--;
    if (start === open) {
      i = open + 1;
      continue;
    }
    const close = sheet.indexOf('}', open + 1);
    if (close < 0) return;
    yield [sheet.slice(start, open), sheet.slice(open + 1, close)];
    i = close + 1;
  }
}

/** The contents of the style elements, each closed by its end tag. */
function* styleSheets(html: string): Generator<string> {
  const start = /<style\b[^>]*>/gi;
  const end = /<\/style\s*>/gi;
  const region = tagRegion(html);
  for (let m = start.exec(region); m; m = start.exec(region)) {
    end.lastIndex = start.lastIndex;
    const close = end.exec(region);
    if (!close) return;
    yield region.slice(start.lastIndex, close.index);
    start.lastIndex = end.lastIndex;
  }
}

function hiddenSelectors(html: string): { classes: Set<string>; ids: Set<string> } {
  const classes = new Set<string>();
  const ids = new Set<string>();
  for (const sheet of styleSheets(html)) {
    for (const [selectors, body] of cssRules(sheet)) {
      if (!HIDING.test(body)) continue;
      for (const selector of selectors.split(',')) {
        const s = selector.trim();
        const m = /^[a-z0-9]*([.#])([\w-]+)$/i.exec(s);
        if (m) (m[1] === '.' ? classes : ids).add(m[2]!);
      }
    }
  }
  return { classes, ids };
}

function isHidden(
  attributes: string,
  selectors: { classes: Set<string>; ids: Set<string> },
): boolean {
  const style = /\sstyle\s*=\s*(?:"([^"]*)"|'([^']*)')/i.exec(attributes);
  if (style && HIDING.test(decodeEntities(style[1] ?? style[2] ?? ''))) return true;
  const cls = /\sclass\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+))/i.exec(attributes);
  if (cls && (cls[1] ?? cls[2] ?? cls[3] ?? '').split(/\s+/).some((c) => selectors.classes.has(c)))
    return true;
  const id = /\sid\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+))/i.exec(attributes);
  return !!id && selectors.ids.has(id[1] ?? id[2] ?? id[3] ?? '');
}

function removeHidden(html: string): string {
  const selectors = hiddenSelectors(html);
  const tag = /<(\/?)([a-z][a-z0-9]*)\b([^>]*)>/gi;
  const region = tagRegion(html);
  let out = '';
  let last = 0;
  let m: RegExpExecArray | null;
  while ((m = tag.exec(region))) {
    if (m[1] || VOID_ELEMENTS.has(m[2]!.toLowerCase()) || !isHidden(m[3]!, selectors)) continue;
    const name = m[2]!.toLowerCase();
    out += html.slice(last, m.index);
    // find the matching end tag, counting nested elements of the same name
    const inner = tagPattern([name], '<(/?)NAMES\\b[^>]*>', 'gi');
    inner.lastIndex = m.index + m[0].length;
    let depth = 1;
    let end = html.length;
    let n: RegExpExecArray | null;
    while ((n = inner.exec(region))) {
      depth += n[1] ? -1 : 1;
      if (depth === 0) {
        end = n.index + n[0].length;
        break;
      }
    }
    last = end;
    tag.lastIndex = end;
  }
  return out + html.slice(last);
}

/** Each element the start pattern finds, to its end tag or the end of the text, replaced. */
function withoutElements(html: string, start: RegExp, by: string): string {
  const region = tagRegion(html);
  let out = '';
  let last = 0;
  for (let m = start.exec(region); m; m = start.exec(region)) {
    const end = new RegExp(`</${m[1]!}\\s*>`, 'gi');
    end.lastIndex = start.lastIndex;
    const close = end.exec(region);
    out += html.slice(last, m.index) + by;
    last = close ? end.lastIndex : html.length;
    start.lastIndex = last;
  }
  return out + html.slice(last);
}

export function htmlToText(html: string): string {
  let t = html.replace(/<!--[\s\S]*?(?:-->|$)/g, '');
  t = removeHidden(t);
  t = withoutElements(t, /<(head|style|script|title)\b[^>]*>/gi, ' ');
  t = replaceTags(t, ' ');
  return decodeEntities(t).replace(/\s+/g, ' ').trim();
}

export function htmlToPlain(html: string): string {
  let t = withoutElements(html, /<(script|style)\b[^>]*>/gi, '');
  t = replaceTags(t, '\n', /<br\b[^>]*>/gi).replace(/<\/(?:p|div|li|tr|h[1-6])\s*>/gi, '\n');
  t = replaceTags(t, '');
  t = t
    .replace(/&nbsp;/g, '\u00a0')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&#39;|&apos;/g, "'")
    .replace(/&amp;/g, '&');
  return t
    .replace(/\r\n?/g, '\n')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}
