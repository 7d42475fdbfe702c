// Makes received HTML quiet before it is shown: tracking parameters and pings,
// remote resources, trackers, and links that must go through the reading pane.

import {
  decodeEntities,
  escapeAttribute,
  escapeHtml,
  getAttribute,
  renameAttribute,
  rewriteAllStartTags,
  rewriteStartTags,
  serializeTag,
  type StartTag,
} from './html.ts';

const BLOCKED = 'data-voldrane-blocked-';
const MAX_SRCDOC_DEPTH = 8;
const MAX_PASSES = 4;
// Presentation attributes of SVG that take a url() reference.
const PRESENTATION_URLS = new Set([
  'fill',
  'stroke',
  'filter',
  'mask',
  'clip-path',
  'marker-start',
  'marker-mid',
  'marker-end',
  'cursor',
]);

/** A URL as a browser would read it from an attribute: entities decoded, controls removed, back-slashes as slashes. */
export function normalizeUrl(value: string): string {
  return decodeEntities(value)
    .replace(/[\u0000-\u001f\u007f]/g, '')
    .trim()
    .replace(/\\/g, '/');
}

export function isRemoteUrl(value: string): boolean {
  const url = normalizeUrl(value);
  // "http:host" without slashes also reaches the network once resolved.
  return url.startsWith('//') || /^https?:/i.test(url);
}

const DOCUMENT_DATA = /^data:\s*(text\/html|application\/xhtml\+xml|image\/svg\+xml)\b/i;
const DOCUMENT_HOSTS = new Set(['iframe', 'frame', 'object', 'embed']);
// SVG animations can set a resource attribute to a remote URL after the walk.
const ANIMATIONS = new Set(['set', 'animate']);
const ANIMATED_URLS = new Set(['href', 'xlink:href', 'src']);

const RESOURCE_ATTRIBUTES: Record<string, readonly string[]> = {
  img: ['src', 'srcset'],
  source: ['src', 'srcset'],
  video: ['src', 'poster'],
  audio: ['src'],
  iframe: ['src'],
  frame: ['src'],
  embed: ['src'],
  object: ['data'],
  input: ['src'],
  track: ['src'],
  image: ['src', 'srcset', 'href', 'xlink:href'],
  use: ['href', 'xlink:href'],
  feimage: ['href', 'xlink:href'],
  link: ['href', 'imagesrcset'],
};

function candidateUrls(attribute: string, raw: string): string[] {
  if (attribute === 'srcset' || attribute === 'imagesrcset') {
    return decodeEntities(raw)
      .split(',')
      .map((c) => c.trim().split(/\s+/)[0] ?? '')
      .filter((c) => c);
  }
  return [raw];
}

// ------------------------------------------------------------- trackers

/** Host suffixes of e-mail marketing, mailing-list and mail-tracking services. */
export const TRACKER_DOMAINS: readonly string[] = [
  'list-manage.com',
  'mailchimp.com',
  'mcusercontent.com',
  'sendgrid.net',
  'sendgrid.com',
  'mailgun.org',
  'mailgun.net',
  'mandrillapp.com',
  'mailjet.com',
  'mjt.lu',
  'sendinblue.com',
  'brevo.com',
  'sibautomation.com',
  'hubspot.com',
  'hubspotemail.net',
  'hs-analytics.net',
  'exacttarget.com',
  'salesforce-marketingcloud.com',
  'marketo.com',
  'mktoresp.com',
  'constantcontact.com',
  'createsend.com',
  'cmail19.com',
  'klaviyo.com',
  'campaign-archive.com',
  'mailtrack.io',
  'yesware.com',
  'mixmax.com',
  'getnotify.com',
  'sparkpostmail.com',
];

const TRACKER_PATH =
  /(?:wf\/open|track\/open|trk\/open|email\/open|open\.php|open\.aspx|open\.gif|open\.png)(?:[/?#.]|$)/i;

function urlHost(url: string): string {
  const m = /^(?:[a-z][a-z0-9+.-]*:)?\/\/([^/?#]*)/i.exec(url);
  if (!m) return '';
  return m[1]!.replace(/^.*@/, '').replace(/:\d*$/, '').replace(/\.$/, '').toLowerCase();
}

/** The tracker host of a URL, or null when it is not a known tracker. */
export function trackerHost(value: string): string | null {
  const url = normalizeUrl(value);
  if (!(url.startsWith('//') || /^https?:/i.test(url))) return null;
  const host = urlHost(url);
  if (TRACKER_DOMAINS.some((d) => host === d || host.endsWith('.' + d))) return host;
  const path = url.replace(/^(?:[a-z]+:)?\/\/[^/?#]*/i, '');
  if (TRACKER_PATH.test(path)) return host;
  return null;
}

// ------------------------------------------------------------------ CSS

const cssKeywordCache = new Map<string, string>();
/** A pattern for a CSS keyword whose letters may be written as CSS escapes, any case. */
function cssKeyword(word: string): string {
  const cached = cssKeywordCache.get(word);
  if (cached) return cached;
  const pattern = [...word]
    .map((ch) => {
      if (!/[a-z]/i.test(ch)) return '\\' + ch;
      const lo = ch.toLowerCase().charCodeAt(0).toString(16);
      const up = ch.toUpperCase().charCodeAt(0).toString(16);
      return `(?:${ch.toLowerCase()}|${ch.toUpperCase()}|\\\\0{0,4}(?:${lo}|${up})(?:\\r\\n|[ \\t\\n\\r\\f])?|\\\\[${ch.toLowerCase()}${ch.toUpperCase()}])`;
    })
    .join('');
  cssKeywordCache.set(word, pattern);
  return pattern;
}

export function decodeCssEscapes(text: string): string {
  return text.replace(
    /\\(?:([0-9a-fA-F]{1,6})(?:\r\n|[ \t\n\r\f])?|(\r\n|[\n\r\f])|([\s\S]))/g,
    (_w, hex, nl, ch) => {
      if (hex !== undefined) {
        const cp = parseInt(hex, 16);
        return cp === 0 || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)
          ? '\ufffd'
          : String.fromCodePoint(cp);
      }
      if (nl !== undefined) return '';
      return ch;
    },
  );
}

function blockedComment(url: string): string {
  const shown = url
    .replace(/\*\//g, '*∕')
    .replace(/[<>"']/g, (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase());
  return `/* bloqué par VOLDRANE : ${shown} */`;
}

// A string or a bare URL; a style sheet may end inside either (the browser
// closes them there), and a string cannot run past its line.
const URL_ARGUMENT = String.raw`\s*(?:"((?:[^"\\\n\r\f]|\\[\s\S])*)"?|'((?:[^'\\\n\r\f]|\\[\s\S])*)'?|((?:[^)\\\s"'(<]|\\[\s\S])*))\s*\)?`;
const URL_CALL = new RegExp(`${cssKeyword('url')}\\(${URL_ARGUMENT}`, 'g');
const IMPORT_URL = new RegExp(
  `@${cssKeyword('import')}\\s*${cssKeyword('url')}\\(${URL_ARGUMENT}`,
  'g',
);
const IMPORT_STRING = new RegExp(
  `@${cssKeyword('import')}\\s*(?:"((?:[^"\\\\\\n\\r\\f]|\\\\[\\s\\S])*)"?|'((?:[^'\\\\\\n\\r\\f]|\\\\[\\s\\S])*)'?)`,
  'g',
);
const IMAGE_SET = new RegExp(
  `(?:-${cssKeyword('webkit')}-)?${cssKeyword('image')}-${cssKeyword('set')}\\(`,
  'g',
);
const QUOTED = /"((?:[^"\\\n\r\f]|\\[\s\S])*)"?|'((?:[^'\\\n\r\f]|\\[\s\S])*)'?/g;

function cssUrlValue(raw: string): string {
  return normalizeUrl(decodeCssEscapes(raw));
}

/**
 * Blocks remote url(), @import and image-set() URLs in CSS text. `shouldBlock`
 * decides for each decoded URL; the count of blocked URLs is returned.
 */
function blockCssUrls(
  css: string,
  shouldBlock: (url: string) => boolean,
  shouldBlockImport: (url: string) => boolean = shouldBlock,
): { css: string; count: number } {
  let count = 0;
  // An imported sheet is a document of its own: a data: sheet can import remote ones.
  let out = css.replace(IMPORT_URL, (whole, dq, sq, bare) => {
    const url = cssUrlValue(dq ?? sq ?? bare ?? '');
    if (!shouldBlockImport(url)) return whole;
    count++;
    return blockedComment(url);
  });
  out = out.replace(URL_CALL, (whole, dq, sq, bare) => {
    const url = cssUrlValue(dq ?? sq ?? bare ?? '');
    if (!shouldBlock(url)) return whole;
    count++;
    return 'url() ' + blockedComment(url);
  });
  out = out.replace(IMPORT_STRING, (whole, dq, sq) => {
    const url = cssUrlValue(dq ?? sq ?? '');
    if (!shouldBlockImport(url)) return whole;
    count++;
    return blockedComment(url);
  });
  // Strings inside image-set( … ) are image URLs too.
  let result = '';
  let last = 0;
  for (const m of out.matchAll(IMAGE_SET)) {
    const start = m.index + m[0].length;
    if (start < last) continue;
    let depth = 1;
    let j = start;
    for (; j < out.length && depth > 0; j++) {
      if (out[j] === '(') depth++;
      else if (out[j] === ')') depth--;
    }
    const inner = out.slice(start, j);
    const replaced = inner.replace(QUOTED, (whole, dq, sq) => {
      const url = cssUrlValue(dq ?? sq ?? '');
      if (!shouldBlock(url)) return whole;
      count++;
      return '"" ' + blockedComment(url);
    });
    result += out.slice(last, start) + replaced;
    last = j;
  }
  out = result + out.slice(last);
  return { css: out, count };
}

const remoteCss = (url: string) => url.startsWith('//') || /^https?:/i.test(url);

// ------------------------------------------------------- shared walk

interface WalkOptions {
  /** Whether a resource URL on this element is blocked. */
  blockResource: (tag: StartTag, attribute: string, url: string) => boolean;
  /** Whether a CSS URL is blocked. */
  blockCss: (url: string) => boolean;
  /** Whether an imported style sheet is blocked (defaults to blockCss). */
  blockImport?: (url: string) => boolean;
  /** Whether remote style `background` attributes and meta referrers are handled (display blocking). */
  full: boolean;
  onBlockedHost?: (url: string) => void;
}

function metaRefreshTarget(content: string): string | null {
  const m = /^\s*[\d.]*\s*[;,]?\s*(?:url\s*=\s*)?(.*)$/is.exec(decodeEntities(content));
  if (!m) return null;
  return m[1]!.trim().replace(/^["']|["']$/g, '');
}

function walk(html: string, options: WalkOptions, depth: number): { html: string; count: number } {
  let count = 0;
  // srcdoc values this walk already cleaned (the second reading of the markup meets them again)
  const produced = new Set<string>();
  const visit = (tag: StartTag): StartTag | null => {
    let changed = false;
    const srcdoc = getAttribute(tag, 'srcdoc');
    if (tag.lower === 'iframe' && srcdoc && srcdoc.raw !== null && !produced.has(srcdoc.raw)) {
      if (depth >= MAX_SRCDOC_DEPTH) {
        renameAttribute(tag, 'srcdoc', BLOCKED + 'srcdoc');
        count++;
      } else {
        const inner = walkUntilStable(decodeEntities(srcdoc.raw), options, depth + 1);
        srcdoc.raw = escapeAttribute(inner.html);
        produced.add(srcdoc.raw);
        count += inner.count;
      }
      changed = true;
    }
    if (options.full && tag.lower === 'base') {
      const href = getAttribute(tag, 'href');
      if (
        href?.raw != null &&
        (isRemoteUrl(href.raw) || /^[a-z][a-z0-9+.-]*:/i.test(normalizeUrl(href.raw)))
      ) {
        changed = renameAttribute(tag, 'href', BLOCKED + 'href') || changed;
      }
    }
    if (tag.lower === 'meta') {
      const equiv = getAttribute(tag, 'http-equiv');
      const content = getAttribute(tag, 'content');
      if (
        equiv?.raw != null &&
        decodeEntities(equiv.raw).trim().toLowerCase() === 'refresh' &&
        content?.raw != null
      ) {
        const target = metaRefreshTarget(content.raw);
        if (target !== null && isRemoteUrl(target)) {
          renameAttribute(tag, 'http-equiv', BLOCKED + 'http-equiv');
          renameAttribute(tag, 'content', BLOCKED + 'content');
          options.onBlockedHost?.(normalizeUrl(target));
          count++;
          changed = true;
        }
      }
      const name = getAttribute(tag, 'name');
      if (
        options.full &&
        name?.raw != null &&
        decodeEntities(name.raw).trim().toLowerCase() === 'referrer'
      ) {
        renameAttribute(tag, 'name', BLOCKED + 'name');
        renameAttribute(tag, 'content', BLOCKED + 'content');
        changed = true;
      }
    }
    if (options.full && renameAttribute(tag, 'referrerpolicy', BLOCKED + 'referrerpolicy'))
      changed = true;
    const resources = RESOURCE_ATTRIBUTES[tag.lower];
    if (resources) {
      let blockedHere = false;
      for (const attribute of resources) {
        const a = getAttribute(tag, attribute);
        if (!a || a.raw === null) continue;
        const urls = candidateUrls(attribute, a.raw);
        if (urls.some((u) => options.blockResource(tag, attribute, u))) {
          renameAttribute(tag, attribute, BLOCKED + attribute);
          blockedHere = true;
        }
      }
      if (blockedHere) {
        count++;
        changed = true;
      }
    }
    const background = getAttribute(tag, 'background');
    if (background?.raw != null && options.blockCss(normalizeUrl(background.raw))) {
      renameAttribute(tag, 'background', BLOCKED + 'background');
      count++;
      changed = true;
    }
    if (ANIMATIONS.has(tag.lower)) {
      const target = decodeEntities(getAttribute(tag, 'attributename')?.raw ?? '')
        .trim()
        .toLowerCase();
      if (ANIMATED_URLS.has(target)) {
        let blockedHere = false;
        for (const attribute of ['to', 'from', 'by', 'values']) {
          const a = getAttribute(tag, attribute);
          if (a?.raw == null) continue;
          const urls = decodeEntities(a.raw)
            .split(';')
            .map((u) => u.trim());
          if (urls.some((u) => options.blockResource(tag, attribute, u))) {
            renameAttribute(tag, attribute, BLOCKED + attribute);
            blockedHere = true;
          }
        }
        if (blockedHere) {
          count++;
          changed = true;
        }
      }
    }
    const style = getAttribute(tag, 'style');
    if (style?.raw != null) {
      const decoded = decodeEntities(style.raw);
      const blocked = blockCssUrls(decoded, options.blockCss, options.blockImport);
      count += blocked.count;
      style.raw = escapeAttribute(blocked.css);
      changed = true;
    }
    // SVG presentation attributes are CSS values, read after their references are decoded.
    for (const a of tag.attributes) {
      if (a.raw === null || !PRESENTATION_URLS.has(a.lower)) continue;
      const blocked = blockCssUrls(decodeEntities(a.raw), options.blockCss, options.blockImport);
      if (blocked.count === 0) continue;
      count += blocked.count;
      a.raw = escapeAttribute(blocked.css);
      changed = true;
    }
    return changed ? tag : null;
  };
  // Text inside SVG and MathML (their style elements included) has its references
  // decoded before the CSS in it is read.
  const foreignText = (text: string): string | null => {
    if (!text.includes('&')) return null;
    const blocked = blockCssUrls(decodeEntities(text), options.blockCss, options.blockImport);
    if (blocked.count === 0) return null;
    count += blocked.count;
    return escapeHtml(blocked.css);
  };
  let out = rewriteAllStartTags(html, visit, foreignText);
  const sheets = blockCssUrls(out, options.blockCss, options.blockImport);
  out = sheets.css;
  count += sheets.count;
  return { html: out, count };
}

/**
 * Blocks until nothing changes: rewriting CSS found anywhere in the markup can
 * remove text that hid a tag, and the next pass reads that tag.
 */
function walkUntilStable(
  html: string,
  options: WalkOptions,
  depth = 0,
): { html: string; count: number } {
  let result = walk(html, options, depth);
  for (let pass = 0; pass < MAX_PASSES; pass++) {
    const again = walk(result.html, options, depth);
    if (again.html === result.html) return result;
    result = { html: again.html, count: result.count + again.count };
  }
  // Still moving after many passes: keep nothing that could still fetch.
  return { html: escapeHtml(result.html), count: result.count };
}

function isDocumentData(tag: StartTag, url: string): boolean {
  return DOCUMENT_HOSTS.has(tag.lower) && DOCUMENT_DATA.test(normalizeUrl(url));
}

/** Blocks every remote resource; the count is the number of blocked elements and URLs. */
export function blockRemoteContent(html: string): { html: string; blockedCount: number } {
  const result = walkUntilStable(html, {
    full: true,
    blockResource: (tag, _attribute, url) =>
      isRemoteUrl(url) ||
      isDocumentData(tag, url) ||
      (tag.lower === 'link' && /^data:/i.test(normalizeUrl(url))),
    blockCss: remoteCss,
    blockImport: (url) => remoteCss(url) || /^data:/i.test(url),
  });
  return { html: result.html, blockedCount: result.count };
}

const SIZE_ATTRIBUTES = ['width', 'height'];

function invisibleOrTiny(tag: StartTag): boolean {
  const style = decodeEntities(getAttribute(tag, 'style')?.raw ?? '').toLowerCase();
  if (/display\s*:\s*none|visibility\s*:\s*hidden|opacity\s*:\s*0(?:\.0*)?\s*(?:;|$|!)/.test(style))
    return true;
  const sizes: number[] = [];
  for (const name of SIZE_ATTRIBUTES) {
    const v = getAttribute(tag, name)?.raw;
    if (v != null) {
      const n = parseFloat(decodeEntities(v));
      if (!Number.isNaN(n)) sizes.push(n);
    }
  }
  for (const m of style.matchAll(
    /(?:^|[;\s])(?:max-)?(?:width|height)\s*:\s*([\d.]+)\s*(?:px)?\s*(?:;|$|!)/g,
  )) {
    sizes.push(parseFloat(m[1]!));
  }
  const hasWidth =
    /(?:^|[;\s])(?:max-)?width\s*:/.test(style) || getAttribute(tag, 'width') !== undefined;
  const hasHeight =
    /(?:^|[;\s])(?:max-)?height\s*:/.test(style) || getAttribute(tag, 'height') !== undefined;
  return hasWidth && hasHeight && sizes.length > 0 && sizes.every((s) => s <= 2);
}

/** Blocks only trackers (used when the user allowed remote content); lists each tracker host once. */
export function blockTrackers(html: string): { html: string; trackers: string[] } {
  const trackers: string[] = [];
  const note = (url: string) => {
    const host = urlHost(url) || url;
    if (!trackers.includes(host)) trackers.push(host);
  };
  const result = walkUntilStable(html, {
    full: false,
    blockResource: (tag, _attribute, url) => {
      if (isDocumentData(tag, url)) return true;
      const known = trackerHost(url);
      if (known !== null) {
        note(normalizeUrl(url));
        return true;
      }
      if (tag.lower === 'img' && isRemoteUrl(url) && invisibleOrTiny(tag)) {
        note(normalizeUrl(url));
        return true;
      }
      return false;
    },
    blockCss: (url) => {
      if (trackerHost(url) === null) return false;
      note(url);
      return true;
    },
    onBlockedHost: note,
  });
  return { html: result.html, trackers };
}

// -------------------------------------------------- tracking parameters

const TRACKING_PARAMETER =
  /^(?:utm_\w+|fbclid|gclid|gclsrc|dclid|msclkid|yclid|twclid|igshid|mc_eid|mc_cid|_hsenc|_hsmi|vero_id|mkt_tok)$/i;

/** Removes tracking parameters from a URL's query, keeping the separators as written. */
export function removeTrackingParameters(url: string): string {
  const hash = url.indexOf('#');
  const fragment = hash >= 0 ? url.slice(hash) : '';
  const beforeHash = hash >= 0 ? url.slice(0, hash) : url;
  const q = beforeHash.indexOf('?');
  if (q < 0) return url;
  const tokens = beforeHash.slice(q + 1).split(/(&amp;|&|;)/);
  let query = '';
  let kept = 0;
  for (let i = 0; i < tokens.length; i += 2) {
    const param = tokens[i]!;
    let name = param.split('=')[0]!;
    try {
      name = decodeURIComponent(name);
    } catch {
      // keep the name as written
    }
    if (TRACKING_PARAMETER.test(name)) continue;
    if (kept > 0) query += i > 0 ? tokens[i - 1]! : '&';
    query += param;
    kept++;
  }
  return beforeHash.slice(0, q) + (query ? '?' + query : '') + fragment;
}

export function stripTrackingParameters(html: string): string {
  return rewriteStartTags(html, (tag) => {
    if (tag.lower !== 'a' && tag.lower !== 'area') return null;
    let changed = false;
    const ping = getAttribute(tag, 'ping');
    if (ping?.raw != null && ping.raw.split(/\s+/).some((u) => u && isRemoteUrl(u))) {
      renameAttribute(tag, 'ping', BLOCKED + 'ping');
      changed = true;
    }
    const href = getAttribute(tag, 'href');
    if (href?.raw != null && /^https?:/i.test(normalizeUrl(href.raw))) {
      const cleaned = removeTrackingParameters(href.raw);
      if (cleaned !== href.raw) {
        href.raw = cleaned;
        changed = true;
      }
    }
    return changed ? tag : null;
  });
}

// ----------------------------------------------------------- links

/** Where a link in a received body may lead: the web, or a new message. */
const LINK_TARGET = /^(?:https?|mailto):/i;
const LINK_ATTRIBUTES = new Set(['href', 'xlink:href']);

/**
 * Links and refreshes that lead anywhere else (a script, the workstation's
 * own scheme, a file, a document in data:, the message itself) are taken out
 * of the body: such a link keeps its text and leads nowhere, such a refresh
 * is dropped. A refresh to the web is already blocked as remote content.
 */
export function removeForeignTargets(html: string): string {
  return rewriteAllStartTags(html, (tag) => {
    if (tag.lower === 'a' || tag.lower === 'area') {
      // The reading pane's own mark is ours to set, never the sender's.
      const attributes = tag.attributes.filter(
        (a) =>
          a.lower !== 'data-voldrane-link' &&
          !(
            LINK_ATTRIBUTES.has(a.lower) &&
            (a.raw === null || !LINK_TARGET.test(normalizeUrl(a.raw)))
          ),
      );
      return attributes.length === tag.attributes.length ? null : { ...tag, attributes };
    }
    if (tag.lower !== 'meta') return null;
    const equiv = getAttribute(tag, 'http-equiv');
    if (equiv?.raw == null || decodeEntities(equiv.raw).trim().toLowerCase() !== 'refresh')
      return null;
    const target = metaRefreshTarget(getAttribute(tag, 'content')?.raw ?? '') ?? '';
    if (/^https?:/i.test(normalizeUrl(target))) return null;
    const attributes = tag.attributes.filter(
      (a) => a.lower !== 'http-equiv' && a.lower !== 'content',
    );
    return { ...tag, attributes };
  });
}

export function rewriteLinks(html: string, openPrefix?: string | null): string {
  return rewriteStartTags(html, (tag) => {
    if (tag.lower !== 'a') return null;
    const href = getAttribute(tag, 'href');
    if (!href || href.raw === null) return null;
    const url = normalizeUrl(href.raw);
    const attributes = tag.attributes.filter(
      (a) =>
        a.lower !== 'title' &&
        a.lower !== 'data-voldrane-link' &&
        a.lower !== 'href' &&
        !(openPrefix && (a.lower === 'target' || a.lower === 'download')),
    );
    attributes.push({
      name: 'data-voldrane-link',
      lower: 'data-voldrane-link',
      raw: escapeAttribute(url),
    });
    attributes.push({ name: 'title', lower: 'title', raw: escapeAttribute(url) });
    if (openPrefix) {
      attributes.push({
        name: 'href',
        lower: 'href',
        raw: escapeAttribute(openPrefix + encodeURIComponent(url)),
      });
      attributes.push({ name: 'target', lower: 'target', raw: '_self' });
    }
    return { ...tag, attributes };
  });
}

export const LINK_OPEN_PREFIX = 'about:blank#voldrane-link=';

export function showBlockedImageText(html: string): string {
  return rewriteStartTags(html, (tag) => {
    if (tag.lower !== 'img') return null;
    if (!tag.attributes.some((a) => a.lower === BLOCKED + 'src' || a.lower === BLOCKED + 'srcset'))
      return null;
    const alt = decodeEntities(getAttribute(tag, 'alt')?.raw ?? '');
    if (!alt.trim()) return null;
    return serializeTag(tag) + `<span data-voldrane-blocked-alt="">${escapeHtml(alt)}</span>`;
  });
}

/** The body with remote content blocked (trackers still counted) or, when allowed, only trackers removed. */
export function quietBody(
  html: string,
  choices: { remoteContentAllowed: boolean; clickableLinks: boolean },
): { html: string; blocked: number; trackers: string[] } {
  const stripped = stripTrackingParameters(html);
  const tracked = blockTrackers(stripped);
  let quiet = tracked.html;
  let blocked = 0;
  if (!choices.remoteContentAllowed) {
    const result = blockRemoteContent(tracked.html);
    quiet = result.html;
    blocked = result.blockedCount;
  }
  // The frame's own no-referrer rule holds: a referrer rule in the body is set aside.
  quiet = rewriteStartTags(quiet, (tag) => {
    const name = tag.lower === 'meta' ? getAttribute(tag, 'name')?.raw : null;
    if (name == null || decodeEntities(name).trim().toLowerCase() !== 'referrer') return null;
    renameAttribute(tag, 'name', 'data-voldrane-blocked-name');
    return tag;
  });
  quiet = removeForeignTargets(quiet);
  const linked = rewriteLinks(quiet, choices.clickableLinks ? LINK_OPEN_PREFIX : null);
  return { html: showBlockedImageText(linked), blocked, trackers: tracked.trackers };
}
