// The contact record's members as the agent stores them and the page edits
// them, and the checks of its members both sides make. Each side builds its
// own contact from these: the agent keeps "never had" apart from "emptied"
// for its address books' synchronisation, the page drops what a form leaves empty.

import { photoFromDataAddress } from './contact-photo.ts';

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

/** The year some address books write in place of an unknown one. */
export const OMIT_YEAR_MARKER = 1604;

/** A vCard BDAY value as a checked birthday; `omitYear` is the X-APPLE-OMIT-YEAR parameter when given. */
export function birthdayFromVCard(value: string, omitYear?: string | null): string | null {
  const date = value.trim().split(/[Tt]/)[0]!;
  const yearless = /^--(\d{2})-?(\d{2})$/.exec(date);
  if (yearless) return checkBirthday(`--${yearless[1]}-${yearless[2]}`);
  const full = /^(\d{4})-?(\d{2})-?(\d{2})$/.exec(date);
  if (!full) return null;
  const marker =
    omitYear && /^\d{1,4}$/.test(omitYear.trim()) ? Number(omitYear) : OMIT_YEAR_MARKER;
  if (Number(full[1]) === marker) return checkBirthday(`--${full[2]}-${full[3]}`);
  return checkBirthday(`${full[1]}-${full[2]}-${full[3]}`);
}

/** The BDAY line of a checked birthday; a day without a year carries the marker year. */
export function birthdayToVCard(birthday: string): string {
  return birthday.startsWith('--')
    ? `BDAY;X-APPLE-OMIT-YEAR=${OMIT_YEAR_MARKER}:${OMIT_YEAR_MARKER}${birthday.slice(1)}`
    : `BDAY:${birthday}`;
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

/** What keeps a contact from being kept. */
export type ContactProblem =
  | { kind: 'id-missing' }
  | { kind: 'name-missing' }
  | { kind: 'email-invalid'; value: string }
  | { kind: 'photo-invalid' }
  | { kind: 'birthday-invalid'; value: string };

/** The text the agent's refusal and the page's form give a problem. */
export function contactProblemText(problem: ContactProblem): string {
  switch (problem.kind) {
    case 'id-missing':
      return 'Identifiant de contact requis.';
    case 'name-missing':
      return 'Nom du contact requis.';
    case 'email-invalid':
      return `Adresse mail invalide : "${problem.value}".`;
    case 'photo-invalid':
      return 'Photo invalide : image JPEG, PNG, GIF ou WebP requise.';
    case 'birthday-invalid':
      return `Anniversaire invalide : "${problem.value}".`;
  }
}

/**
 * The members every contact holds, and those of its optional members that
 * are checked: absent when not given, null when given empty.
 */
export interface ContactMembers {
  id: string;
  displayName: string;
  emails: EmailEntry[];
  phones: PhoneEntry[];
  groupIds: string[];
  source: ContactSource;
  postalAddress?: PostalAddress | null;
  photo?: string | null;
  birthday?: string | null;
  /** Where an address book server keeps the card, its version there, and a change not sent yet. */
  carddavHref?: string;
  carddavEtag?: string;
  carddavDirty?: boolean;
}

const record = (value: unknown): Record<string, unknown> =>
  (typeof value === 'object' && value !== null ? value : {}) as Record<string, unknown>;
const trimmed = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');
const labelled = <T extends object>(entry: T, label: unknown): T & { label?: string } =>
  typeof label === 'string' && label !== '' ? { ...entry, label } : entry;

/** Given empty (null or ""), given, or not given at all. */
const optional = (value: unknown): 'absent' | 'empty' | 'given' =>
  value === undefined ? 'absent' : value === null || value === '' ? 'empty' : 'given';

/**
 * A contact's members checked and normalised (texts trimmed, empty phones
 * dropped, groups once each, an unknown source read as "local"), or the
 * first problem that keeps it from being kept.
 */
export function checkContactMembers(
  raw: unknown,
): { members: ContactMembers } | { problem: ContactProblem } {
  const c = record(raw);
  const id = trimmed(c.id);
  if (id === '') return { problem: { kind: 'id-missing' } };
  const displayName = trimmed(c.displayName);
  if (displayName === '') return { problem: { kind: 'name-missing' } };
  const emails: EmailEntry[] = [];
  for (const e of Array.isArray(c.emails) ? c.emails : []) {
    const entry = record(e);
    const address = trimmed(entry.address);
    if (!isValidEmail(address)) return { problem: { kind: 'email-invalid', value: address } };
    emails.push(labelled({ address }, entry.label));
  }
  const phones = (Array.isArray(c.phones) ? c.phones : []).flatMap((p): PhoneEntry[] => {
    const entry = record(p);
    const number = trimmed(entry.number);
    return number === '' ? [] : [labelled({ number }, entry.label)];
  });
  const groupIds = [
    ...new Set((Array.isArray(c.groupIds) ? c.groupIds : []).filter((g) => typeof g === 'string')),
  ] as string[];
  const members: ContactMembers = {
    id,
    displayName,
    emails,
    phones,
    groupIds,
    source: isContactSource(c.source) ? c.source : 'local',
  };
  if (c.postalAddress !== undefined)
    members.postalAddress = normalisePostalAddress(c.postalAddress);
  const photo = optional(c.photo);
  if (photo === 'empty') members.photo = null;
  else if (photo === 'given') {
    members.photo = typeof c.photo === 'string' ? photoFromDataAddress(c.photo) : null;
    if (!members.photo) return { problem: { kind: 'photo-invalid' } };
  }
  const birthday = optional(c.birthday);
  if (birthday === 'empty') members.birthday = null;
  else if (birthday === 'given') {
    members.birthday = typeof c.birthday === 'string' ? checkBirthday(c.birthday.trim()) : null;
    if (!members.birthday)
      return { problem: { kind: 'birthday-invalid', value: String(c.birthday) } };
  }
  if (typeof c.carddavHref === 'string' && c.carddavHref !== '') {
    members.carddavHref = c.carddavHref;
    if (typeof c.carddavEtag === 'string') members.carddavEtag = c.carddavEtag;
  }
  if (typeof c.carddavDirty === 'boolean') members.carddavDirty = c.carddavDirty;
  return { members };
}

export interface ContactGroupMembers {
  id: string;
  name: string;
  contactIds: string[];
  carddavHref?: string;
  carddavEtag?: string;
  carddavDirty?: boolean;
}

export type ContactGroupProblem = 'id-missing' | 'name-missing';

export const CONTACT_GROUP_PROBLEM_TEXT: Record<ContactGroupProblem, string> = {
  'id-missing': 'Identifiant de groupe requis.',
  'name-missing': 'Nom du groupe requis.',
};

/** A group's members checked: id and name trimmed, each contact once; or what keeps it from being kept. */
export function checkGroupMembers(
  raw: unknown,
): { members: ContactGroupMembers } | { problem: ContactGroupProblem } {
  const g = record(raw);
  const id = trimmed(g.id);
  if (id === '') return { problem: 'id-missing' };
  const name = trimmed(g.name);
  if (name === '') return { problem: 'name-missing' };
  const contactIds = [
    ...new Set(
      (Array.isArray(g.contactIds) ? g.contactIds : []).filter((m) => typeof m === 'string'),
    ),
  ] as string[];
  const members: ContactGroupMembers = { id, name, contactIds };
  if (typeof g.carddavHref === 'string' && g.carddavHref !== '') {
    members.carddavHref = g.carddavHref;
    if (typeof g.carddavEtag === 'string' && g.carddavEtag !== '')
      members.carddavEtag = g.carddavEtag;
    if (g.carddavDirty === true) members.carddavDirty = true;
  }
  return { members };
}
