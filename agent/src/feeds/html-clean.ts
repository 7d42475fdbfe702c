// Feed content is written by strangers: before it is stored, only plain
// presentational markup stays, and only web (and, for links, mail) addresses.

import { decodeEntities } from './xml-reader.ts';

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

const TAG = /^<(\/?)([a-zA-Z][a-zA-Z0-9:-]*)((?:[^>"']|"[^"]*"|'[^']*')*)>/;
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

export function cleanHtml(html: string): string {
  let out = '';
  let i = 0;
  while (i < html.length) {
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
    const m = TAG.exec(html.slice(i));
    if (!m) {
      out += '&lt;';
      i += 1;
      continue;
    }
    i += m[0].length;
    const closing = m[1] === '/';
    const name = m[2]!.toLowerCase();
    if (DROPPED_WITH_CONTENT.has(name)) {
      if (closing || /\/\s*$/.test(m[3]!)) continue;
      const close = new RegExp(`</${name}\\s*>`, 'i').exec(html.slice(i));
      i = close ? i + close.index + close[0].length : html.length;
      continue;
    }
    if (!KEPT.has(name)) continue;
    if (closing) {
      if (!VOID.has(name)) out += `</${name}>`;
    } else {
      out += `<${name}${cleanAttributes(m[3]!)}>`;
    }
  }
  return out;
}
