import { addressList, displayAddress, shownHeaderText } from './addresses.ts';
import { parseMailDate } from './message-headers.ts';
import { decodeEncodedWords, type Headers } from './mime.ts';

// A row's subject, senders, recipients and date, read from the header fields
// fetched with the server's envelope, by the same reader as everywhere else
// (the page, local mailboxes, PRAVELON). The server's own reading of them
// differs where it matters: raw 8-bit text reaches us as replacement
// characters, an unreadable address as a placeholder, "alice@x <bob@y>" as
// alice@x, a date it cannot read as nothing. The envelope only stands in
// for a field the header lines did not bring.

export function envelopeSubject(subject: string | undefined, headers: Headers): string {
  const raw = headers.get('subject');
  return shownHeaderText(raw === undefined ? (subject ?? '') : decodeEncodedWords(raw));
}

/*
 * What servers put in an envelope for the part of an address they could not
 * read: named placeholders for a missing mailbox or domain, and for a domain
 * a syntax error cost ("joe@SYNTAX_ERROR", "joe@.SYNTAX-ERROR."). No real
 * domain is written in capitals with an underscore and no dot, nor between
 * dots.
 */
const PLACEHOLDER_MAILBOXES = new Set([
  'MISSING_MAILBOX',
  'INVALID_ADDRESS',
  'UNEXPECTED_DATA_AFTER_ADDRESS',
]);
const PLACEHOLDER_DOMAIN = /^(?:[A-Z]+(?:_[A-Z]+)+|\.[A-Z-]+\.)$/;

/** An envelope address without what the server made up: a placeholder stands for no address. */
function realAddress(address: string | undefined): string {
  const text = (address ?? '').trim();
  const at = text.lastIndexOf('@');
  const mailbox = at < 0 ? text : text.slice(0, at);
  const domain = at < 0 ? '' : text.slice(at + 1);
  if (PLACEHOLDER_MAILBOXES.has(mailbox) || PLACEHOLDER_DOMAIN.test(domain)) return '';
  return text;
}

export function envelopeAddresses(
  list: { name?: string; address?: string }[] | undefined,
  rawValue: string | undefined,
): string[] {
  if (rawValue !== undefined) return addressList(rawValue);
  return (list ?? []).map((a) => displayAddress(a.name, realAddress(a.address))).filter(Boolean);
}

/**
 * A row's date: the Date field as mail readers read it (an unknown zone
 * reads as UTC, an impossible year as no date), else the envelope's, else
 * `arrival`.
 */
export function envelopeDate(
  headers: Headers,
  envelopeDateValue: Date | string | undefined,
  arrival: Date,
): Date {
  const raw = headers.get('date');
  const read =
    raw !== undefined || typeof envelopeDateValue === 'string'
      ? parseMailDate(raw ?? (envelopeDateValue as string))
      : null;
  if (read !== null) return new Date(read);
  if (raw === undefined && envelopeDateValue instanceof Date) {
    if (!Number.isNaN(envelopeDateValue.getTime())) return envelopeDateValue;
  }
  return arrival;
}
