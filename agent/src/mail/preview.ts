import {
  markupSpans,
  replaceElements,
  replaceMarkupSpans,
  replaceTags,
} from '@voldrane/contract/markup-spans';
import { decodeCommonEntities, decodeNamedEntities } from '@voldrane/contract/html-entities';
import { HIDDEN_ELEMENTS } from '@voldrane/contract/html-text';

export { htmlToText } from '@voldrane/contract/html-text';

/** The one-line preview of a message, from its text or its HTML. */

export const PREVIEW_LENGTH = 140;

const INVISIBLE_REFS =
  /&(?:zwnj|zwj|shy|lrm|rlm);|&#(?:173|847|820[3-7]|8288|65279);|&#[xX]0*(?:ad|34f|200[b-f]|2060|feff);/gi;
const INVISIBLE_CHARS =
  '\u00ad\u034f\u061c\u115f\u1160\u17b4\u17b5\u180e\u200b-\u200f\u202a-\u202e\u2060-\u206f\u3164\ufeff\uffa0';
const INVISIBLE_RUN = new RegExp(`(?:[${INVISIBLE_CHARS}][ \\t\\r\\n\\u00a0]*){2,}`, 'g');
const ONLY_INVISIBLE = new RegExp(`^[${INVISIBLE_CHARS}\\s…]*$`);
// A link between <>, () or [], to the first closer of its kind.
const BRACKETED_URL_START = /[<([](?:https?:\/\/|www\.)/gi;
const BRACKET_CLOSER: Record<string, RegExp> = { '<': />/, '(': /\)/, '[': /\]/ };
const bracketCloser = (open: RegExpExecArray) => BRACKET_CLOSER[open[0][0]!]!;
/** Whether a text holds a bracketed link at all: most have none to remove. */
const HAS_BRACKETED_URL = /[<([](?:https?:\/\/|www\.)/i;
const DECORATION = /([=\-_*~#•·])\1{3,}/g;
/**
 * The blanks to make one space: every run of two or more, and a lone blank
 * other than a space; the same text as every run made one space, without a
 * replacement per word.
 */
const BLANKS_TO_SPACE = /\s\s+|[^\S ]/g;

/** Removes what makes a preview unreadable: invisible padding, bracketed links, rules. */
export function cleanPreviewText(text: string): string {
  // Every invisible reference starts with "&": most texts have none to look for.
  const withoutRefs = text.includes('&') ? text.replace(INVISIBLE_REFS, '') : text;
  const withoutPadding = withoutRefs.replace(INVISIBLE_RUN, ' ');
  const withoutLinks = HAS_BRACKETED_URL.test(withoutPadding)
    ? replaceMarkupSpans(withoutPadding, BRACKETED_URL_START, bracketCloser, '')
    : withoutPadding;
  return withoutLinks.replace(DECORATION, '').replace(BLANKS_TO_SPACE, ' ').trim();
}

/** The first 140 characters of the cleaned text, "…" when it was longer; null when nothing visible remains. */
export function previewFromText(text: string | null | undefined): string | null {
  if (!text) return null;
  const clean = cleanPreviewText(text);
  // The first characters counted by code point, without splitting the whole text.
  let end = 0;
  for (let n = 0; n < PREVIEW_LENGTH && end < clean.length; n++)
    end += clean.codePointAt(end)! > 0xffff ? 2 : 1;
  const preview = end < clean.length ? `${clean.slice(0, end).trimEnd()}…` : clean;
  return ONLY_INVISIBLE.test(preview) ? null : preview;
}

/** A preview that shows nothing: only invisible characters, blanks and "…". */
export function isBlankPreview(preview: string): boolean {
  return ONLY_INVISIBLE.test(preview);
}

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
  'param',
  'source',
  'track',
  'wbr',
]);

const HIDING =
  /display\s*:\s*none|visibility\s*:\s*hidden|opacity\s*:\s*0(?![.\d]*[1-9])|font-size\s*:\s*0(?![.\d]*[1-9])|max-height\s*:\s*0(?![.\d]*[1-9])|text-indent\s*:\s*-\s*(?:\d{4,}|[1-9]\d{2})/i;

/** Classes and ids that a style sheet of the message hides. */
function hiddenSelectors(html: string): { classes: Set<string>; ids: Set<string> } {
  const classes = new Set<string>();
  const ids = new Set<string>();
  for (const sheet of markupSpans(html, /<style/gi, () => /<\/style>/i)) {
    // The sheet starts after the first ">" of its opening tag.
    const gt = html.indexOf('>', sheet.inner);
    if (gt < 0 || gt >= sheet.close) continue;
    for (const rule of cssRules(html.slice(gt + 1, sheet.close))) {
      if (!HIDING.test(rule.body)) continue;
      for (const sel of rule.selector.matchAll(/([.#])([A-Za-z_][\w-]*)/g)) {
        (sel[1] === '.' ? classes : ids).add(sel[2]!);
      }
    }
  }
  return { classes, ids };
}

/**
 * The rules "selector { body }" of a style sheet, as /([^{}]+)\{([^}]*)\}/g
 * reads them, in one pass: a selector is the run of text up to a "{", the
 * body what follows up to the next "}".
 */
function* cssRules(sheet: string): Generator<{ selector: string; body: string }> {
  let from = 0;
  let close = -1;
  for (;;) {
    const open = sheet.indexOf('{', from);
    if (open < 0) return;
    if (close <= open) close = sheet.indexOf('}', open + 1);
    if (close < 0) return;
    // The selector is the run before the "{", back to a "}" or where the last rule ended.
    let start = open;
    while (start > from && sheet[start - 1] !== '}') start--;
    if (start < open) {
      yield { selector: sheet.slice(start, open), body: sheet.slice(open + 1, close) };
      from = close + 1;
    } else from = open + 1;
  }
}

/** The HTML without its comments and its hidden elements. */
export function removeHiddenElements(html: string): string {
  const withoutComments = html.replace(/<!--[\s\S]*?(?:-->|$)/g, '');
  const { classes, ids } = hiddenSelectors(withoutComments);
  const tag = /<(\/?)([A-Za-z][A-Za-z0-9-]*)([^>]*)>/g;
  let out = '';
  let last = 0;
  let hiddenDepth = 0;
  let hiddenName = '';
  // A tag ends at the first ">" after it: none can start after the last one.
  const tagged = withoutComments.slice(0, withoutComments.lastIndexOf('>') + 1);
  for (const m of tagged.matchAll(tag)) {
    const [whole, slash, rawName, attrs] = m as unknown as [string, string, string, string];
    const name = rawName.toLowerCase();
    if (hiddenDepth === 0) out += withoutComments.slice(last, m.index);
    last = m.index! + whole.length;
    if (hiddenDepth > 0) {
      if (name === hiddenName && !VOID_ELEMENTS.has(name)) {
        if (slash) hiddenDepth--;
        else if (!attrs.endsWith('/')) hiddenDepth++;
      }
      continue;
    }
    if (!slash && !VOID_ELEMENTS.has(name) && !attrs.endsWith('/')) {
      const style = /\bstyle\s*=\s*("([^"]*)"|'([^']*)')/i.exec(attrs);
      const cls = /\bclass\s*=\s*("([^"]*)"|'([^']*)'|([^\s>]+))/i.exec(attrs);
      const id = /\bid\s*=\s*("([^"]*)"|'([^']*)'|([^\s>]+))/i.exec(attrs);
      const styleText = style ? (style[2] ?? style[3] ?? '') : '';
      const classList = cls ? (cls[2] ?? cls[3] ?? cls[4] ?? '').split(/\s+/) : [];
      const idText = id ? (id[2] ?? id[3] ?? id[4] ?? '') : '';
      if (HIDING.test(styleText) || classList.some((c) => classes.has(c)) || ids.has(idText)) {
        hiddenDepth = 1;
        hiddenName = name;
        continue;
      }
    }
    out += whole;
  }
  if (hiddenDepth === 0) out += withoutComments.slice(last);
  return out;
}

/** The visible text of an HTML body, on one line. */
export function visibleTextOfHtml(html: string): string {
  // A part cut short (previews read only its first bytes) may end inside a
  // style sheet: what follows an unclosed one is no text either.
  const withoutElements = replaceElements(removeHiddenElements(html), HIDDEN_ELEMENTS, ' ');
  const text = replaceTags(withoutElements.replace(/<(style|script)\b[\s\S]*$/i, ' '), ' ');
  return decodeNamedEntities(decodeCommonEntities(text));
}

export function previewFromHtml(html: string | null | undefined): string | null {
  if (!html) return null;
  return previewFromText(visibleTextOfHtml(html));
}

/** Plain text as a minimal HTML body (automatic replies). */
export function textToHtml(text: string): string {
  const escaped = text
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/\r?\n/g, '<br>');
  return `<div>${escaped}</div>`;
}
