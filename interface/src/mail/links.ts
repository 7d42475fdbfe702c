// Links and addresses found in a message, judged for the reading pane's
// warnings, and mailto: requests handed over by the shell or clicked.

import { punycodeDecode } from './addresses.ts';
import { replaceTags, tagRegion } from '@voldrane/contract/markup-spans';
import { decodeEntities } from './html.ts';
import { removeTrackingParameters } from './remote-content.ts';

export interface LinkEntry {
  url: string;
  host: string;
  secure: boolean;
  credentials: boolean;
  international: boolean;
  text: string;
  shownHost?: string;
}

export interface AddressLinkEntry {
  address: string;
  subject: string;
  text: string;
  shownAddress?: string;
}

export interface MailtoRequest {
  to: string[];
  cc: string[];
  bcc: string[];
  subject: string;
  body: string;
  inReplyTo: string;
  hiddenRecipients: boolean;
}

const MAX_LINKS = 100;

function decodeHost(host: string): string {
  return host
    .split('.')
    .map((l) => (l.toLowerCase().startsWith('xn--') ? (punycodeDecode(l.slice(4)) ?? l) : l))
    .join('.')
    .toLowerCase();
}

function related(a: string, b: string): boolean {
  return a === b || a.endsWith('.' + b) || b.endsWith('.' + a);
}

/** The host a link's shown text names, when the text reads as a host name. */
function shownHostOf(text: string): string | null {
  const m = /^(?:https?:\/\/)?([\p{L}\p{N}-]+(?:\.[\p{L}\p{N}-]+)+)\.?(?:[/:?#]\S*)?$/iu.exec(
    text.trim(),
  );
  if (!m) return null;
  const labels = m[1]!.split('.');
  const last = labels[labels.length - 1]!;
  if (!/^xn--[a-z0-9-]+$/i.test(last) && !/^\p{L}{2,63}$/u.test(last)) return null;
  return decodeHost(m[1]!).replace(/^www\./, '');
}

function linkEntry(href: string, text: string): LinkEntry | null {
  let url = href.replace(/[\t\r\n]/g, '').trim();
  url = url.replace(/^(https?:)[\\/]+/i, (_w, scheme: string) => scheme + '//');
  if (!/^https?:\/\//i.test(url)) return null;
  url = removeTrackingParameters(url);
  const authority = /^https?:\/\/([^/?#]*)/i.exec(url)![1]!;
  const credentials = authority.includes('@');
  const hostPort = authority.slice(authority.lastIndexOf('@') + 1);
  const host = hostPort.replace(/:\d*$/, '').replace(/\.$/, '').toLowerCase();
  const decoded = decodeHost(host);
  const entry: LinkEntry = {
    url,
    host,
    secure: /^https:/i.test(url),
    credentials,
    international: /[^\x00-\x7f]/.test(decoded),
    text,
  };
  const shown = shownHostOf(text);
  if (shown && !related(shown, decoded.replace(/^www\./, ''))) entry.shownHost = shown;
  return entry;
}

function collect(entries: Iterable<{ href: string; text: string }>): LinkEntry[] {
  const out: LinkEntry[] = [];
  const byUrl = new Map<string, LinkEntry>();
  for (const { href, text } of entries) {
    const entry = linkEntry(href, text);
    if (!entry) continue;
    const seen = byUrl.get(entry.url);
    if (seen) {
      if (!seen.shownHost && entry.shownHost) seen.shownHost = entry.shownHost;
      continue;
    }
    if (out.length >= MAX_LINKS) continue;
    byUrl.set(entry.url, entry);
    out.push(entry);
  }
  return out;
}

function visibleText(html: string): string {
  return decodeEntities(replaceTags(html, ' ')).replace(/\s+/g, ' ').trim();
}

/** Each link with its text, up to the first end tag after it; a link never closed has none. */
function* anchors(html: string): Generator<{ href: string; text: string }> {
  const start = /<a\b([^>]*)>/gi;
  const end = /<\/a\s*>/gi;
  const region = tagRegion(html);
  for (let m = start.exec(region); m; m = start.exec(region)) {
    end.lastIndex = start.lastIndex;
    const close = end.exec(region);
    // No end tag past this one means none past any later one either.
    if (!close) return;
    const inner = region.slice(start.lastIndex, close.index);
    start.lastIndex = end.lastIndex;
    const href = /\shref\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+))/i.exec(' ' + m[1]!);
    if (!href) continue;
    yield { href: decodeEntities(href[1] ?? href[2] ?? href[3] ?? ''), text: visibleText(inner) };
  }
}

export function extractLinks(html: string): LinkEntry[] {
  return collect(anchors(html));
}

export function extractTextLinks(text: string): LinkEntry[] {
  const urls = [...text.matchAll(/https?:\/\/[^\s<>"']+/gi)].map((m) => {
    let end = m[0].length;
    while (end > 0 && '.,;:!?'.includes(m[0][end - 1]!)) end--;
    return m[0].slice(0, end);
  });
  return collect(urls.map((u) => ({ href: u, text: u })));
}

const ADDRESS = /^[^\s@<>"(),;:]+@(?:[\p{L}\p{N}-]+\.)+\p{L}{2,63}$/u;

function mailtoEntry(href: string, text: string): AddressLinkEntry | null {
  const m = /^mailto:([^?]*)(?:\?(.*))?$/is.exec(href.trim());
  if (!m) return null;
  let address = m[1]!;
  try {
    address = decodeURIComponent(address);
  } catch {
    // keep as written
  }
  address = address.trim();
  if (!ADDRESS.test(address)) return null;
  let subject = '';
  for (const pair of (m[2] ?? '').split('&')) {
    const [name, value = ''] = pair.split('=');
    if ((name ?? '').toLowerCase() !== 'subject') continue;
    try {
      subject = decodeURIComponent(value.replace(/\+/g, '%20'));
    } catch {
      subject = value;
    }
    subject = subject
      .replace(/[\r\n]+/g, ' ')
      .trim()
      .slice(0, 500);
    break;
  }
  const entry: AddressLinkEntry = { address, subject, text };
  const shown = text.trim();
  if (ADDRESS.test(shown) && shown.toLowerCase() !== address.toLowerCase())
    entry.shownAddress = shown;
  return entry;
}

function collectAddresses(entries: Iterable<AddressLinkEntry | null>): AddressLinkEntry[] {
  const out: AddressLinkEntry[] = [];
  const keys = new Set<string>();
  for (const e of entries) {
    if (!e || out.length >= MAX_LINKS) continue;
    const key = e.address.toLowerCase() + '\n' + e.subject;
    if (keys.has(key)) continue;
    keys.add(key);
    out.push(e);
  }
  return out;
}

export function extractMailtoLinks(html: string): AddressLinkEntry[] {
  return collectAddresses([...anchors(html)].map((a) => mailtoEntry(a.href, a.text)));
}

const NOT_IN_LOCAL_PART = /[\s@<>"(),;:]/;
const DOMAIN = /(?:[\p{L}\p{N}-]+\.)+\p{L}{2,63}/uy;

/**
 * The addresses written out in a text. Each "@" is read once: its local part is
 * the run before it (back to the previous address at most), its domain what
 * follows, so that a long word without "@" costs no search from each position.
 */
export function extractTextAddresses(text: string): AddressLinkEntry[] {
  const found: string[] = [];
  let taken = 0;
  for (let at = text.indexOf('@'); at >= 0; at = text.indexOf('@', at + 1)) {
    let start = at;
    while (start > taken && !NOT_IN_LOCAL_PART.test(text[start - 1]!)) start--;
    if (start === at) continue;
    DOMAIN.lastIndex = at + 1;
    if (!DOMAIN.exec(text)) continue;
    found.push(text.slice(start, DOMAIN.lastIndex));
    taken = DOMAIN.lastIndex;
    at = taken - 1;
  }
  return collectAddresses(found.map((a) => ({ address: a, subject: '', text: a })));
}

// --------------------------------------------------------------- mailto

const MAX_MAILTO = 200_000;

function cleanLine(text: string, limit: number): string {
  return text
    .replace(/[\u0000-\u001f\u007f]+/g, ' ')
    .replace(/\s+/g, ' ')
    .trim()
    .slice(0, limit);
}

function addressList(value: string, into: string[]): void {
  for (const piece of value.split(',')) {
    const address = piece.replace(/[\u0000-\u001f\u007f]/g, '').trim();
    if (!address || address.length > 320 || !ADDRESS.test(address)) continue;
    if (!into.some((a) => a.toLowerCase() === address.toLowerCase())) into.push(address);
  }
}

function decodeComponent(value: string): string {
  try {
    return decodeURIComponent(value);
  } catch {
    return value;
  }
}

export function parseMailtoUrl(url: string): MailtoRequest | null {
  if (url.length > MAX_MAILTO) return null;
  const m = /^mailto:([^?#]*)(?:\?([^#]*))?/i.exec(url.trim());
  if (!m) return null;
  const to: string[] = [];
  const cc: string[] = [];
  const bcc: string[] = [];
  let subject = '';
  let body = '';
  let inReplyTo = '';
  addressList(decodeComponent(m[1]!), to);
  for (const pair of (m[2] ?? '').split('&')) {
    if (!pair) continue;
    const eq = pair.indexOf('=');
    const name = decodeComponent(eq < 0 ? pair : pair.slice(0, eq)).toLowerCase();
    const value = decodeComponent(eq < 0 ? '' : pair.slice(eq + 1));
    if (name === 'to') addressList(value, to);
    else if (name === 'cc') addressList(value, cc);
    else if (name === 'bcc') addressList(value, bcc);
    else if (name === 'subject' && !subject) subject = cleanLine(value, 500);
    else if (name === 'in-reply-to' && !inReplyTo) inReplyTo = cleanLine(value, 500);
    else if (name === 'body' && !body) {
      body = value
        .replace(/\r\n?/g, '\n')
        .replace(/[\u0000-\u0009\u000b-\u001f\u007f]/g, '')
        .slice(0, 100_000);
    }
  }
  const lower = (list: string[]) => new Set(list.map((a) => a.toLowerCase()));
  const toSet = lower(to);
  const ccKept = cc.filter((a) => !toSet.has(a.toLowerCase()));
  const ccSet = lower(ccKept);
  const bccKept = bcc.filter((a) => !toSet.has(a.toLowerCase()) && !ccSet.has(a.toLowerCase()));
  const request: MailtoRequest = {
    to: to.slice(0, 50),
    cc: ccKept.slice(0, 50),
    bcc: bccKept.slice(0, 50),
    subject,
    body,
    inReplyTo,
    hiddenRecipients: false,
  };
  request.hiddenRecipients = request.bcc.length > 0;
  if (!request.to.length && !request.cc.length && !request.bcc.length && !subject && !body)
    return null;
  return request;
}
