// The contact record's members as the agent stores them and the page edits
// them, and the checks of its members both sides make. Each side builds its
// own contact from these: the agent keeps "never had" apart from "emptied"
// for its address books' synchronisation, the page drops what a form leaves empty.

export interface EmailEntry {
  address: string;
  label?: string;
}

export interface PhoneEntry {
  number: string;
  label?: string;
}

export interface PostalAddress {
  /** Street lines joined with line breaks. */
  street: string;
  postalCode: string;
  locality: string;
  region: string;
  country: string;
}

/** Where a contact comes from: the user, an address book server, or a correspondent collected. */
export const CONTACT_SOURCES = ['local', 'carddav', 'collected'] as const;
export type ContactSource = (typeof CONTACT_SOURCES)[number];

export const isContactSource = (value: unknown): value is ContactSource =>
  (CONTACT_SOURCES as readonly unknown[]).includes(value);

/** The optional members held as plain text. */
export const CONTACT_TEXT_FIELDS = [
  'givenName',
  'familyName',
  'namePrefix',
  'nameSuffix',
  'nickname',
  'organization',
  'department',
  'jobTitle',
  'website',
  'notes',
] as const;
export type ContactTextField = (typeof CONTACT_TEXT_FIELDS)[number];

/**
 * Something, "@", something, ".", something, with no blank: what
 * /^\S+@\S+\.\S+$/ accepts, read in one pass (the pattern backtracks over
 * every "@" and "." of a long blank-free value).
 */
export function isValidEmail(address: string): boolean {
  if (/\s/.test(address)) return false;
  const at = address.indexOf('@', 1);
  const dot = address.lastIndexOf('.', address.length - 2);
  return at > 0 && dot > at + 1;
}

const pad = (n: number) => String(n).padStart(2, '0');

/** Days in a month; a February of no known year may hold a 29th. */
export function daysIn(month: number, year: number | null): number {
  if (month === 2) {
    if (year === null) return 29;
    return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0 ? 29 : 28;
  }
  return [4, 6, 9, 11].includes(month) ? 30 : 31;
}

/** "YYYY-MM-DD" (a real date, year above 0) or "--MM-DD"; null otherwise. */
export function checkBirthday(text: string): string | null {
  const full = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  const yearless = /^--(\d{2})-(\d{2})$/.exec(text);
  if (!full && !yearless) return null;
  const year = full ? Number(full[1]) : null;
  const month = Number(full ? full[2] : yearless![1]);
  const day = Number(full ? full[3] : yearless![2]);
  if (year !== null && year <= 0) return null;
  if (month < 1 || month > 12 || day < 1 || day > daysIn(month, year)) return null;
  return year === null ? `--${pad(month)}-${pad(day)}` : `${year}-${pad(month)}-${pad(day)}`;
}

const joinedLines = (text: unknown): string =>
  typeof text === 'string'
    ? text
        .split(/\r\n|\r|\n/)
        .map((line) => line.trim())
        .filter((line) => line !== '')
        .join('\n')
    : '';

/** Each part trimmed line by line, empty lines dropped; null when every part is empty. */
export function normalisePostalAddress(value: unknown): PostalAddress | null {
  if (typeof value !== 'object' || value === null) return null;
  const v = value as Record<string, unknown>;
  const address: PostalAddress = {
    street: joinedLines(v.street),
    postalCode: joinedLines(v.postalCode),
    locality: joinedLines(v.locality),
    region: joinedLines(v.region),
    country: joinedLines(v.country),
  };
  return Object.values(address).some((part) => part !== '') ? address : null;
}
