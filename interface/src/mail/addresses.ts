// Address lists as they appear in headers, and the warnings the reading pane
// raises about senders (misleading names, diverted replies, look-alike domains).

import { scanAddressList, type MailboxAddress } from '@voldrane/contract/address-list';
import { headerValues } from './mime.ts';

export { scanAddressList, type MailboxAddress };

/** "Name <address>", the name quoted when it must be; either alone when the other is missing. */
export function formatAddress(name: string | null | undefined, address: string): string {
  const clean = (name ?? '').replace(/[\u0000-\u001f\u007f]/g, ' ').trim();
  if (!clean || !address) return clean || address;
  if (/["()<>[\]:;@\\,.]/.test(clean)) {
    return `"${clean.replace(/(["\\])/g, '\\$1')}" <${address}>`;
  }
  return `${clean} <${address}>`;
}

export function parseAddressList(value: string): string[] {
  return scanAddressList(value).map((a) => formatAddress(a.name, a.address));
}

export function headerAddresses(rawHeaders: string, headerName: string): MailboxAddress[] {
  return headerValues(rawHeaders, headerName).flatMap((v) => scanAddressList(v));
}

/** The Sender, formatted, when its address differs from every From address. */
export function visibleSender(rawHeaders: string): string | null {
  const sender = headerAddresses(rawHeaders, 'sender')[0];
  if (!sender) return null;
  const from = headerAddresses(rawHeaders, 'from').map((a) => a.address.toLowerCase());
  if (from.includes(sender.address.toLowerCase())) return null;
  return formatAddress(sender.name, sender.address);
}

// ------------------------------------------------------------ domains

const BASE = 36;

/** RFC 3492 decoding of one label (without "xn--"); null when it is not valid. */
export function punycodeDecode(input: string): string | null {
  const output: number[] = [];
  const basic = input.lastIndexOf('-');
  for (let j = 0; j < Math.max(0, basic); j++) {
    const c = input.charCodeAt(j);
    if (c >= 0x80) return null;
    output.push(c);
  }
  let n = 128;
  let i = 0;
  let bias = 72;
  for (let index = basic > 0 ? basic + 1 : 0; index < input.length;) {
    const oldi = i;
    let w = 1;
    for (let k = BASE; ; k += BASE) {
      if (index >= input.length) return null;
      const c = input.charCodeAt(index++);
      const digit = c - 48 < 10 ? c - 22 : c - 65 < 26 ? c - 65 : c - 97 < 26 ? c - 97 : BASE;
      if (digit >= BASE) return null;
      i += digit * w;
      if (i > 0x7fffffff) return null;
      const t = k <= bias ? 1 : k >= bias + 26 ? 26 : k - bias;
      if (digit < t) break;
      w *= BASE - t;
    }
    const length = output.length + 1;
    let delta = oldi === 0 ? Math.floor((i - oldi) / 700) : (i - oldi) >> 1;
    delta += Math.floor(delta / length);
    let k = 0;
    while (delta > ((BASE - 1) * 26) >> 1) {
      delta = Math.floor(delta / (BASE - 1));
      k += BASE;
    }
    bias = Math.floor(k + ((BASE - 1 + 1) * delta) / (delta + 38));
    n += Math.floor(i / length);
    i %= length;
    if (n > 0x10ffff) return null;
    output.splice(i, 0, n);
    i++;
  }
  // One by one: spreading a hostile label's code points as arguments overflows the stack.
  let text = '';
  for (const cp of output) text += String.fromCodePoint(cp);
  return text;
}

/** The domain of an address: after the last "@", lower case, IDNA labels decoded. */
export function addressDomain(address: string): string {
  const at = address.lastIndexOf('@');
  const domain = address
    .slice(at + 1)
    .trim()
    .toLowerCase();
  return domain
    .split('.')
    .map((label) => (label.startsWith('xn--') ? (punycodeDecode(label.slice(4)) ?? label) : label))
    .join('.');
}

function sameOrRelated(a: string, b: string): boolean {
  return a === b || a.endsWith('.' + b) || b.endsWith('.' + a);
}

export function misleadingName(fromValue: string): string | null {
  const from = scanAddressList(fromValue)[0];
  if (!from || !from.name) return null;
  const m = /[\p{L}\p{N}._%+-]+@(?:[\p{L}\p{N}-]+\.)+\p{L}{2,}/u.exec(from.name);
  if (!m) return null;
  return addressDomain(m[0]) !== addressDomain(from.address) ? m[0] : null;
}

export function divertedReplyTo(
  fromValue: string,
  replyTo: readonly string[],
  headerSignals: readonly string[] = [],
): string | null {
  if (headerSignals.includes('list') || headerSignals.includes('bulk')) return null;
  const from = scanAddressList(fromValue)[0];
  if (!from) return null;
  const fromDomain = addressDomain(from.address);
  for (const entry of replyTo) {
    for (const a of scanAddressList(entry)) {
      if (!sameOrRelated(addressDomain(a.address), fromDomain)) return a.address;
    }
  }
  return null;
}

const LATIN_LOOKING = /^[аеорсухіјѕһԁԛԝӏοαινκρτυχ]+$/u;

export function lookalikeDomain(fromValue: string): string | null {
  const from = scanAddressList(fromValue)[0];
  if (!from) return null;
  const domain = addressDomain(from.address);
  if (/[\u00ad\u200b-\u200f\u202a-\u202e\u2060-\u2064\u2066-\u2069\ufeff\u061c]/u.test(domain))
    return domain;
  const labels = domain.split('.');
  for (const label of labels) {
    let scripts = 0;
    if (/\p{Script=Cyrillic}/u.test(label)) scripts++;
    if (/\p{Script=Greek}/u.test(label)) scripts++;
    if (/\p{Script=Armenian}/u.test(label)) scripts++;
    if (/\p{Script=Latin}/u.test(label)) scripts++;
    if (scripts > 1) return domain;
  }
  const last = labels[labels.length - 1] ?? '';
  if (/^[\x00-\x7f]*$/.test(last)) {
    for (const label of labels.slice(0, -1)) if (LATIN_LOOKING.test(label)) return domain;
  }
  return null;
}

// ----------------------------------------------------------- identities

export interface IdentityAlias {
  address: string;
  name?: string;
}

/** The part of an account registry entry that names its addresses. */
export interface IdentityEntry {
  account: { email: string; displayName?: string };
  identity?: { fromName?: string; aliases?: readonly IdentityAlias[] };
}

function bareAddress(text: string): string {
  const m = /<([^<>]*)>/.exec(text);
  return (m ? m[1]! : text).trim().toLowerCase();
}

export function externalRecipients(entry: IdentityEntry, recipients: readonly string[]): string[] {
  const own = [entry.account.email, ...(entry.identity?.aliases ?? []).map((a) => a.address)].map(
    (a) => addressDomain(a),
  );
  const out: string[] = [];
  for (const r of recipients) {
    const address = bareAddress(r);
    if (!address.includes('@')) continue;
    const domain = addressDomain(address);
    if (own.some((d) => domain === d || domain.endsWith('.' + d))) continue;
    if (!out.includes(address)) out.push(address);
  }
  return out;
}

export function manyRecipientsCount(to: readonly string[], cc: readonly string[]): number {
  const distinct = new Set([...to, ...cc].map(bareAddress).filter((a) => a));
  return distinct.size >= 15 ? distinct.size : 0;
}

export function sendingAddresses(entry: IdentityEntry): MailboxAddress[] {
  const name = entry.identity?.fromName || entry.account.displayName || '';
  return [
    { address: entry.account.email, name },
    ...(entry.identity?.aliases ?? []).map((a) => ({ address: a.address, name: a.name || name })),
  ];
}

/** The alias that the replied message was addressed to, if any. */
export function replyFromAlias(
  entry: IdentityEntry,
  to: readonly string[],
  cc: readonly string[],
): IdentityAlias | null {
  const addressed = new Set(
    [...to, ...cc].flatMap((v) => scanAddressList(v)).map((a) => a.address.toLowerCase()),
  );
  return (
    (entry.identity?.aliases ?? []).find((a) => addressed.has(a.address.trim().toLowerCase())) ??
    null
  );
}

export function belongsToAccount(entry: IdentityEntry, address: string): boolean {
  const wanted = bareAddress(address);
  return sendingAddresses(entry).some((a) => a.address.trim().toLowerCase() === wanted);
}

export function isAcceptableAddress(address: string): boolean {
  if (/[\s"(),;:\\[\]<>]/.test(address)) return false;
  const parts = address.split('@');
  if (parts.length !== 2 || !parts[0]) return false;
  const labels = parts[1]!.split('.');
  return labels.length >= 2 && labels.every((l) => l.length > 0);
}

export function parseAliasLines(
  text: string,
  accountAddress: string,
): { aliases: string[]; invalid: string[] } {
  const aliases: string[] = [];
  const invalid: string[] = [];
  const own = accountAddress.trim().toLowerCase();
  for (const line of text.split(/\r?\n/)) {
    const value = line.trim();
    if (!value) continue;
    if (!isAcceptableAddress(value)) {
      invalid.push(value);
      continue;
    }
    const key = value.toLowerCase();
    if (key === own || aliases.some((a) => a.toLowerCase() === key)) continue;
    aliases.push(value);
  }
  return { aliases, invalid };
}

export function parseAddressInput(text: string): { addresses: string[]; invalid: string[] } {
  const addresses: string[] = [];
  const invalid: string[] = [];
  for (const piece of text.split(/[,;\r\n]+/)) {
    const value = piece.trim();
    if (!value) continue;
    if (!isAcceptableAddress(value)) invalid.push(value);
    else if (!addresses.some((a) => a.toLowerCase() === value.toLowerCase())) addresses.push(value);
  }
  return { addresses, invalid };
}

// ------------------------------------------------------------ mail tips

export interface RecipientTip {
  address: string;
  mailboxFull: boolean;
  automaticReply: string | null;
  maxMessageSize?: number;
  deliveryRestricted: boolean;
  moderated: boolean;
  invalidRecipient: boolean;
}

/** Cleans the agent's `recipientMailTips` answer; entries without an address are dropped. */
export function cleanRecipientTips(raw: unknown): RecipientTip[] {
  if (!Array.isArray(raw)) return [];
  const out: RecipientTip[] = [];
  for (const entry of raw as unknown[]) {
    if (!entry || typeof entry !== 'object') continue;
    const e = entry as Record<string, unknown>;
    if (typeof e['address'] !== 'string' || !e['address'].trim()) continue;
    const reply =
      typeof e['automaticReply'] === 'string'
        ? e['automaticReply'].replace(/\s+/g, ' ').trim()
        : '';
    const tip: RecipientTip = {
      address: e['address'].trim().toLowerCase(),
      mailboxFull: e['mailboxFull'] === true,
      automaticReply: reply ? [...reply].slice(0, 280).join('') : null,
      deliveryRestricted: e['deliveryRestricted'] === true,
      moderated: e['moderated'] === true,
      invalidRecipient: e['invalidRecipient'] === true,
    };
    const size = e['maxMessageSize'];
    const n =
      typeof size === 'number'
        ? size
        : typeof size === 'string' && /^\d{1,15}$/.test(size)
          ? Number(size)
          : NaN;
    if (Number.isSafeInteger(n) && n > 0) tip.maxMessageSize = n;
    out.push(tip);
  }
  return out;
}
