// Contacts and contact groups as the agent stores them: checked, normalised
// and frozen. The interface sends the same members.
import type { Contact, ContactGroup } from '../stores/contacts.ts';

export class InvalidContactError extends Error {
  override name = 'InvalidContactError';
}
export class InvalidContactGroupError extends Error {
  override name = 'InvalidContactGroupError';
}

export interface PostalAddress {
  street: string;
  postalCode: string;
  locality: string;
  region: string;
  country: string;
}

const SOURCES = ['local', 'carddav', 'collected'];
const OPTIONAL_TEXTS = [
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

function daysIn(month: number, year: number | null): number {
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
  const [year, month, day] = full
    ? [Number(full[1]), Number(full[2]), Number(full[3])]
    : yearless
      ? [null, Number(yearless[1]), Number(yearless[2])]
      : [NaN, NaN, NaN];
  if (year !== null && !(year > 0)) return null;
  if (!(month >= 1 && month <= 12) || !(day >= 1 && day <= daysIn(month, year))) return null;
  return year === null ? `--${pad(month)}-${pad(day)}` : `${year}-${pad(month)}-${pad(day)}`;
}

function joinedLines(value: unknown): string {
  return typeof value === 'string'
    ? value
        .split(/\r\n|\r|\n/)
        .map((l) => l.trim())
        .filter((l) => l !== '')
        .join('\n')
    : '';
}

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
  return Object.values(address).some((p) => p !== '') ? address : null;
}

const MAX_PHOTO_BASE64 = 200_000;
export const MAX_PHOTO_BYTES = 150_000;

/** The image type the first bytes show, or null when they are not one we accept. */
export function imageType(bytes: Uint8Array): 'jpeg' | 'png' | 'gif' | 'webp' | null {
  const ascii = (from: number, to: number) => String.fromCharCode(...bytes.subarray(from, to));
  if (bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff) return 'jpeg';
  if (bytes[0] === 0x89 && ascii(1, 4) === 'PNG') return 'png';
  if (ascii(0, 4) === 'GIF8') return 'gif';
  if (ascii(0, 4) === 'RIFF' && ascii(8, 12) === 'WEBP') return 'webp';
  return null;
}

/** A photo as a data address typed by its bytes, from base64 text; null when it will not do. */
export function photoFromBase64(data: string): string | null {
  const clean = data.replace(/\s+/g, '');
  if (clean.length === 0 || clean.length > MAX_PHOTO_BASE64) return null;
  if (!/^[A-Za-z0-9+/]+={0,2}$/.test(clean)) return null;
  const head = Buffer.from(clean.slice(0, 24), 'base64');
  const type = imageType(head);
  return type ? `data:image/${type};base64,${clean}` : null;
}

export function photoFromBytes(bytes: Uint8Array): string | null {
  if (bytes.length === 0 || bytes.length > MAX_PHOTO_BYTES) return null;
  return photoFromBase64(Buffer.from(bytes).toString('base64'));
}

/** A "data:" address with base64 content, checked and retyped; null otherwise. */
export function photoFromDataAddress(text: string): string | null {
  const m = /^data:[^,;]*(?:;[^,;]*)*;base64,(.*)$/is.exec(text.trim());
  return m ? photoFromBase64(m[1]!) : null;
}

function optionalText(value: unknown): string | null | undefined {
  if (value === undefined) return undefined;
  return typeof value === 'string' ? value : null;
}

/** The contact as stored; throws InvalidContactError on what cannot be kept. */
export function validateContact(raw: unknown): Contact {
  const c = (typeof raw === 'object' && raw !== null ? raw : {}) as Record<string, unknown>;
  const id = typeof c.id === 'string' ? c.id.trim() : '';
  if (id === '') throw new InvalidContactError('Identifiant de contact requis.');
  const displayName = typeof c.displayName === 'string' ? c.displayName.trim() : '';
  if (displayName === '') throw new InvalidContactError('Nom du contact requis.');
  const emails = (Array.isArray(c.emails) ? c.emails : []).map((e) => {
    const entry = (typeof e === 'object' && e !== null ? e : {}) as Record<string, unknown>;
    const address = typeof entry.address === 'string' ? entry.address.trim() : '';
    if (!isValidEmail(address)) {
      throw new InvalidContactError(`Adresse mail invalide : "${address}".`);
    }
    return typeof entry.label === 'string' && entry.label !== ''
      ? { address, label: entry.label }
      : { address };
  });
  const phones = (Array.isArray(c.phones) ? c.phones : []).flatMap((p) => {
    const entry = (typeof p === 'object' && p !== null ? p : {}) as Record<string, unknown>;
    const number = typeof entry.number === 'string' ? entry.number.trim() : '';
    if (number === '') return [];
    return [
      typeof entry.label === 'string' && entry.label !== ''
        ? { number, label: entry.label }
        : { number },
    ];
  });
  const contact: Contact = {
    id,
    displayName,
    emails,
    phones,
    groupIds: [
      ...new Set(
        (Array.isArray(c.groupIds) ? c.groupIds : []).filter((g) => typeof g === 'string'),
      ),
    ] as string[],
    source: typeof c.source === 'string' && SOURCES.includes(c.source) ? c.source : 'local',
  };
  for (const name of OPTIONAL_TEXTS) {
    const value = optionalText(c[name]);
    if (value !== undefined) contact[name] = value;
  }
  if (c.postalAddress !== undefined)
    contact.postalAddress = normalisePostalAddress(c.postalAddress);
  if (c.photo !== undefined) {
    if (c.photo === null || c.photo === '') contact.photo = null;
    else {
      const photo = typeof c.photo === 'string' ? photoFromDataAddress(c.photo) : null;
      if (!photo)
        throw new InvalidContactError('Photo invalide : image JPEG, PNG, GIF ou WebP requise.');
      contact.photo = photo;
    }
  }
  if (c.birthday !== undefined) {
    if (c.birthday === null || c.birthday === '') contact.birthday = null;
    else {
      const birthday = typeof c.birthday === 'string' ? checkBirthday(c.birthday.trim()) : null;
      if (!birthday)
        throw new InvalidContactError(`Anniversaire invalide : "${String(c.birthday)}".`);
      contact.birthday = birthday;
    }
  }
  if (typeof c.carddavHref === 'string' && c.carddavHref !== '') {
    contact.carddavHref = c.carddavHref;
    if (typeof c.carddavEtag === 'string') contact.carddavEtag = c.carddavEtag;
  }
  if (typeof c.carddavDirty === 'boolean') contact.carddavDirty = c.carddavDirty;
  return Object.freeze(contact);
}

/** A copy with the changed members, checked again. */
export function updateContact(contact: Contact, changes: Partial<Contact>): Contact {
  return validateContact({ ...contact, ...changes });
}

/** The group as stored; throws InvalidContactGroupError. */
export function validateGroup(raw: unknown): ContactGroup {
  const g = (typeof raw === 'object' && raw !== null ? raw : {}) as Record<string, unknown>;
  const id = typeof g.id === 'string' ? g.id.trim() : '';
  if (id === '') throw new InvalidContactGroupError('Identifiant de groupe requis.');
  const name = typeof g.name === 'string' ? g.name.trim() : '';
  if (name === '') throw new InvalidContactGroupError('Nom du groupe requis.');
  const contactIds = [
    ...new Set(
      (Array.isArray(g.contactIds) ? g.contactIds : []).filter((m) => typeof m === 'string'),
    ),
  ] as string[];
  const group: ContactGroup = { id, name, contactIds };
  if (typeof g.carddavHref === 'string' && g.carddavHref !== '') {
    group.carddavHref = g.carddavHref;
    if (typeof g.carddavEtag === 'string' && g.carddavEtag !== '')
      group.carddavEtag = g.carddavEtag;
    if (g.carddavDirty === true) group.carddavDirty = true;
  }
  return Object.freeze(group);
}
