import { readMailboxes } from '@voldrane/contract/address-list';

// A name holding one of these would be read back as several addresses, a
// comment or a group: it travels quoted.
const NEEDS_QUOTES = /[",;:()<>@[\]\\]/;

/**
 * Header text as it is shown: a control character (a NUL, …) becomes a
 * replacement character, so that it is seen and never joins what surrounds
 * it; line breaks and tabs left by folding become blanks.
 */
export function shownHeaderText(text: string): string {
  return text.replace(/[\t\r\n]+/g, ' ').replace(/[\u0000-\u001f\u007f]/g, '\uFFFD');
}

/**
 * "Name <address>" or a bare address, as the message lists show them; the
 * name is quoted (RFC 5322) when it would not read back as one name.
 */
export function displayAddress(
  name: string | null | undefined,
  address: string | null | undefined,
): string {
  const n = shownHeaderText(name ?? '').trim();
  const a = (address ?? '').trim();
  if (n && a)
    return NEEDS_QUOTES.test(n) ? `"${n.replace(/(["\\])/g, '\\$1')}" <${a}>` : `${n} <${a}>`;
  return n || a;
}

/**
 * The entries of an address-list header, each decoded and on one line as the
 * lists show it: "Name <address>", the name quoted when it must be; an entry
 * that gives only a name shows it alone.
 */
export function addressList(value: string | undefined): string[] {
  if (!value) return [];
  return readMailboxes(value)
    .map((m) => displayAddress(m.name, m.address))
    .filter(Boolean);
}

const PLAIN_ADDRESS =
  /^[^\s<>"()[\],;:\\\u0000-\u001f\u007f@]+@[^\s<>"()[\],;:\\\u0000-\u001f\u007f@]+\.[^\s<>"()[\],;:\\\u0000-\u001f\u007f@]+$/;

/** Recipients for a MailTips request: plain addresses in lower case, each once, at most 100. */
export function mailTipsRecipients(list: unknown): string[] {
  const out: string[] = [];
  if (!Array.isArray(list)) return out;
  for (const entry of list) {
    if (typeof entry !== 'string') continue;
    const address = entry.trim().toLowerCase();
    if (address.length > 254 || !PLAIN_ADDRESS.test(address) || out.includes(address)) continue;
    out.push(address);
    if (out.length >= 100) break;
  }
  return out;
}
