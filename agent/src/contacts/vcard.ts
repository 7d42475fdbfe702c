// vCard text (versions 2.1, 3.0 and 4.0 read; 3.0 written): a tolerant
// reader, the writer, the in-place updater that keeps what a server's card
// holds beyond our fields, and group cards.
import { foldLine } from '@voldrane/contract/ical/icalendar';
import {
  readVCardLine,
  readVCardText,
  splitEscaped,
  typeParameter,
  unescapeVCardText,
  type VCard as Card,
  type VCardLine as CardLine,
} from '@voldrane/contract/vcard';
import { decodeCharset } from '@voldrane/contract/mime/charsets';
import type { Contact } from '../stores/contacts.ts';
import { photoFromBase64, photoFromDataAddress } from '@voldrane/contract/contact-photo';
import {
  birthdayFromVCard,
  birthdayToVCard,
  isValidEmail,
  type PostalAddress,
} from '@voldrane/contract/contact-record';

export type { VCardLine as CardLine, VCard as Card } from '@voldrane/contract/vcard';

/** The fields a card gives a contact. */
export interface CardContact {
  uid: string | null;
  displayName: string;
  givenName: string | null;
  familyName: string | null;
  namePrefix: string | null;
  nameSuffix: string | null;
  nickname: string | null;
  emails: { address: string; label?: string }[];
  phones: { number: string; label?: string }[];
  organization: string | null;
  department: string | null;
  jobTitle: string | null;
  website: string | null;
  postalAddress: PostalAddress | null;
  photo: string | null;
  notes: string | null;
  birthday: string | null;
  categories: string[];
}

/** Parameter values are used here without their quotes. */
const withoutQuotes = (line: CardLine): CardLine => ({
  ...line,
  params: line.params.map(([k, v]): [string, string] => [k, v.replace(/"/g, '')]),
});

/** A line of a card being rewritten, its parameters as written so they are kept as they were. */
function lineAsWritten(raw: string): CardLine | null {
  return readVCardLine(raw, decodeCharset);
}

/** The cards of a text, each with its lines. */
export function parseCards(text: string): Card[] {
  return readVCardText(text, decodeCharset).map((card) => ({
    ...card,
    lines: card.lines.map(withoutQuotes),
  }));
}

export const unescapeValue = unescapeVCardText;

export function escapeValue(text: string): string {
  return text
    .replace(/\\/g, '\\\\')
    .replace(/\r\n|\r|\n/g, '\\n')
    .replace(/,/g, '\\,')
    .replace(/;/g, '\\;');
}

/** Splits at separators not escaped by a backslash, then unescapes and trims each part. */
function components(value: string, separator: ';' | ','): string[] {
  return splitEscaped(value, separator).map((p) => p.trim());
}

const IGNORED_TYPES = ['internet', 'pref', 'voice', 'x400'];

function labelOf(line: CardLine): string | undefined {
  for (const [key, value] of line.params) {
    const values = key === 'TYPE' ? value.split(',') : value === '' ? [key] : [];
    for (const v of values) {
      const type = v.trim().toLowerCase();
      if (type !== '' && !IGNORED_TYPES.includes(type) && !['encoding', 'charset'].includes(type))
        return type;
    }
  }
  return undefined;
}

function readBirthday(line: CardLine): string | null {
  const omit = line.params.find(([k]) => k === 'X-APPLE-OMIT-YEAR')?.[1];
  return birthdayFromVCard(unescapeValue(line.value), omit);
}

function readPhoto(line: CardLine): string | null {
  const value = line.value.trim();
  if (/^data:/i.test(value)) return photoFromDataAddress(value);
  const encoding = line.params.find(([k]) => k === 'ENCODING')?.[1].toUpperCase();
  const bare = line.params.some(([k, v]) => v === '' && (k === 'BASE64' || k === 'B'));
  return encoding === 'B' || encoding === 'BASE64' || bare ? photoFromBase64(value) : null;
}

const nonEmpty = (s: string | undefined | null) => (s && s.trim() !== '' ? s.trim() : null);

/** The contact fields of one card; null for a card that gives nothing to keep. */
export function readCardContact(card: Card): CardContact | null {
  const out: CardContact = {
    uid: null,
    displayName: '',
    givenName: null,
    familyName: null,
    namePrefix: null,
    nameSuffix: null,
    nickname: null,
    emails: [],
    phones: [],
    organization: null,
    department: null,
    jobTitle: null,
    website: null,
    postalAddress: null,
    photo: null,
    notes: null,
    birthday: null,
    categories: [],
  };
  let fn: string | null = null;
  let nameParts: string[] = [];
  let seenUrl = false;
  let seenAdr = false;
  let seenPhoto = false;
  const seenEmails = new Set<string>();
  for (const line of card.lines) {
    const text = () => nonEmpty(unescapeValue(line.value));
    switch (line.name) {
      case 'FN':
        fn = text();
        break;
      case 'N': {
        const [family, given, , prefix, suffix] = components(line.value, ';');
        out.familyName = nonEmpty(family);
        out.givenName = nonEmpty(given);
        out.namePrefix = nonEmpty(prefix);
        out.nameSuffix = nonEmpty(suffix);
        nameParts = [prefix, given, family, suffix].flatMap((p) => nonEmpty(p) ?? []);
        break;
      }
      case 'NICKNAME':
        out.nickname = text();
        break;
      case 'TITLE':
        out.jobTitle = text();
        break;
      case 'URL':
        if (!seenUrl) out.website = text();
        seenUrl = true;
        break;
      case 'ADR':
        if (!seenAdr) {
          const [box, extended, street, locality, region, postalCode, country] = components(
            line.value,
            ';',
          );
          const joined = [box, extended, street].flatMap((p) => nonEmpty(p) ?? []).join('\n');
          out.postalAddress = normalisedAddress({
            street: joined,
            locality: locality ?? '',
            region: region ?? '',
            postalCode: postalCode ?? '',
            country: country ?? '',
          });
        }
        seenAdr = true;
        break;
      case 'PHOTO':
        if (!seenPhoto) {
          const photo = readPhoto(line);
          if (photo) {
            out.photo = photo;
            seenPhoto = true;
          }
        }
        break;
      case 'EMAIL': {
        const address = (text() ?? '').trim();
        if (!isValidEmail(address) || seenEmails.has(address.toLowerCase())) break;
        seenEmails.add(address.toLowerCase());
        const label = labelOf(line);
        out.emails.push(label ? { address, label } : { address });
        break;
      }
      case 'TEL': {
        const number = text();
        if (!number) break;
        const label = labelOf(line);
        out.phones.push(label ? { number, label } : { number });
        break;
      }
      case 'ORG': {
        const [organization, ...units] = components(line.value, ';');
        out.organization = nonEmpty(organization);
        const department = units.filter((u) => u !== '').join(', ');
        out.department = department === '' ? null : department;
        break;
      }
      case 'NOTE':
        out.notes = text();
        break;
      case 'CATEGORIES':
        for (const c of components(line.value, ',')) {
          if (c !== '' && !out.categories.some((k) => k.toLowerCase() === c.toLowerCase()))
            out.categories.push(c);
        }
        break;
      case 'UID':
        out.uid = text();
        break;
      case 'BDAY':
        out.birthday = readBirthday(line);
        break;
    }
  }
  const displayName = fn ?? (nameParts.length ? nameParts.join(' ') : null);
  if (out.familyName !== null && !out.givenName && out.familyName === displayName?.trim()) {
    out.familyName = null;
  }
  if (!displayName && out.emails.length === 0 && out.phones.length === 0 && !out.organization) {
    return null;
  }
  out.displayName =
    displayName ?? out.emails[0]?.address ?? out.organization ?? out.phones[0]?.number ?? '';
  return out;
}

function normalisedAddress(a: PostalAddress): PostalAddress | null {
  const clean = (s: string) =>
    s
      .split(/\r\n|\r|\n/)
      .map((l) => l.trim())
      .filter(Boolean)
      .join('\n');
  const address = {
    street: clean(a.street),
    postalCode: clean(a.postalCode),
    locality: clean(a.locality),
    region: clean(a.region),
    country: clean(a.country),
  };
  return Object.values(address).some((p) => p !== '') ? address : null;
}

/** Every contact a text holds, group cards left out. */
export function readVCards(text: string): CardContact[] {
  return parseCards(text).flatMap((card) =>
    isGroupCard(card) ? [] : (readCardContact(card) ?? []),
  );
}

const s = (v: unknown) => (typeof v === 'string' ? v : '');

function photoSubtype(photo: string): string {
  return (/^data:image\/([a-z]+)/i.exec(photo)?.[1] ?? 'jpeg').toUpperCase();
}
function photoData(photo: string): string {
  return photo.slice(photo.indexOf(',') + 1);
}

function nameLine(contact: Contact, additional = ''): string {
  const parts = [contact.familyName, contact.givenName, contact.namePrefix, contact.nameSuffix].map(
    s,
  );
  if (parts.every((p) => p === '') && additional === '') {
    return `N:${escapeValue(contact.displayName)};;;;`;
  }
  const [family, given, prefix, suffix] = parts.map(escapeValue);
  return `N:${family};${given};${additional};${prefix};${suffix}`;
}

const typed = (name: string, label: string | undefined) =>
  label ? `${name}${typeParameter(label)}:` : `${name}:`;

function postalValue(a: PostalAddress): string {
  return [
    '',
    '',
    escapeValue(a.street),
    escapeValue(a.locality),
    escapeValue(a.region),
    escapeValue(a.postalCode),
    escapeValue(a.country),
  ].join(';');
}

/** The lines of each of our properties, as written for a new card. */
function propertyLines(contact: Contact, version = '3.0'): Record<string, string[]> {
  const address = contact.postalAddress as PostalAddress | null | undefined;
  const photo = s(contact.photo);
  const org = s(contact.organization);
  const dept = s(contact.department);
  const birthday = s(contact.birthday);
  return {
    FN: [`FN:${escapeValue(contact.displayName)}`],
    N: [nameLine(contact)],
    NICKNAME: s(contact.nickname) ? [`NICKNAME:${escapeValue(s(contact.nickname))}`] : [],
    EMAIL: contact.emails.map((e) => typed('EMAIL', e.label) + escapeValue(e.address)),
    TEL: contact.phones.map((p) => typed('TEL', p.label) + escapeValue(p.number)),
    ORG: org || dept ? [`ORG:${escapeValue(org)};${escapeValue(dept)}`] : [],
    TITLE: s(contact.jobTitle) ? [`TITLE:${escapeValue(s(contact.jobTitle))}`] : [],
    URL: s(contact.website) ? [`URL:${escapeValue(s(contact.website))}`] : [],
    ADR: address ? [`ADR:${postalValue(address)}`] : [],
    NOTE: s(contact.notes) ? [`NOTE:${escapeValue(s(contact.notes))}`] : [],
    BDAY: birthday ? [birthdayToVCard(birthday)] : [],
    PHOTO: photo
      ? [
          version.startsWith('4')
            ? `PHOTO:${photo}`
            : `PHOTO;ENCODING=b;TYPE=${photoSubtype(photo)}:${photoData(photo)}`,
        ]
      : [],
  };
}

const fold = (lines: string[]) => lines.map(foldLine).join('\r\n') + '\r\n';

/** A new 3.0 card in the fixed line order, folded, CRLF. */
export function writeVCard(contact: Contact, categories: readonly string[] = []): string {
  const p = propertyLines(contact);
  const lines = [
    'BEGIN:VCARD',
    'VERSION:3.0',
    ...p.FN!,
    ...p.N!,
    ...p.NICKNAME!,
    ...p.EMAIL!,
    ...p.TEL!,
    ...p.ORG!,
    ...p.TITLE!,
    ...p.URL!,
    ...p.ADR!,
    ...p.NOTE!,
    ...(categories.length ? [`CATEGORIES:${categories.map(escapeValue).join(',')}`] : []),
    ...p.BDAY!,
    ...p.PHOTO!,
    `UID:${escapeValue(contact.id)}`,
    'END:VCARD',
  ];
  return fold(lines);
}

export function writeVCards(contacts: readonly Contact[]): string {
  return contacts.map((c) => writeVCard(c).replace(/\r\n$/, '')).join('\r\n') + '\r\n';
}

type Field =
  | 'FN'
  | 'N'
  | 'NICKNAME'
  | 'EMAIL'
  | 'TEL'
  | 'ORG'
  | 'TITLE'
  | 'URL'
  | 'ADR'
  | 'PHOTO'
  | 'NOTE'
  | 'BDAY';

const blank = (v: unknown) => (v === undefined || v === null ? '' : String(v));

/** The properties whose content differs between the card and the contact (undefined = unchanged). */
function changedFields(card: CardContact, contact: Contact): Field[] {
  const changed: Field[] = [];
  const differs = (member: string, cardValue: unknown) =>
    contact[member] !== undefined && blank(contact[member]) !== blank(cardValue);
  if (contact.displayName !== card.displayName) changed.push('FN');
  if (
    differs('familyName', card.familyName) ||
    differs('givenName', card.givenName) ||
    differs('namePrefix', card.namePrefix) ||
    differs('nameSuffix', card.nameSuffix)
  )
    changed.push('N');
  if (differs('nickname', card.nickname)) changed.push('NICKNAME');
  const list = (items: { label?: string }[], key: string) =>
    JSON.stringify(items.map((i) => [(i as Record<string, string>)[key], i.label ?? '']));
  if (list(contact.emails, 'address') !== list(card.emails, 'address')) changed.push('EMAIL');
  if (list(contact.phones, 'number') !== list(card.phones, 'number')) changed.push('TEL');
  if (differs('organization', card.organization) || differs('department', card.department))
    changed.push('ORG');
  if (differs('jobTitle', card.jobTitle)) changed.push('TITLE');
  if (differs('website', card.website)) changed.push('URL');
  if (
    contact.postalAddress !== undefined &&
    JSON.stringify(contact.postalAddress ?? null) !== JSON.stringify(card.postalAddress)
  )
    changed.push('ADR');
  if (differs('photo', card.photo)) changed.push('PHOTO');
  if (differs('notes', card.notes)) changed.push('NOTE');
  if (differs('birthday', card.birthday)) changed.push('BDAY');
  return changed;
}

const IN_PLACE: Field[] = ['N', 'URL', 'ADR'];

/** The line's parameters as written (a TYPE list stays a list), but for its encoding. */
function keptParams(line: CardLine): string {
  return line.params
    .filter(
      ([k, v]) => !['ENCODING', 'CHARSET'].includes(k) && !(v === '' && k === 'QUOTED-PRINTABLE'),
    )
    .map(([k, v]) => (v === '' ? `;${k}` : `;${k}=${v}`))
    .join('');
}

/**
 * The server's card with the contact's changes: what we do not model stays;
 * a card that does not parse is replaced by a new one.
 */
export function updateVCard(cardText: string, contact: Contact): string {
  const card = parseCards(cardText)[0];
  const read = card && card.ended ? readCardContact(card) : null;
  if (!card || !card.ended || !read) return writeVCard(contact);
  const changed = changedFields(read, contact);
  if (changed.length === 0) return cardText;
  const fresh = propertyLines(contact, card.version);
  const removedGroups = new Set<string>();
  for (const line of card.lines) {
    if (
      changed.includes(line.name as Field) &&
      !IN_PLACE.includes(line.name as Field) &&
      line.group
    )
      removedGroups.add(line.group);
  }
  const replaced = new Set<Field>();
  const out: string[] = [];
  for (const raw of card.rawLines) {
    if (/^END:VCARD\s*$/i.test(raw)) break;
    const line = /^BEGIN:VCARD\s*$/i.test(raw) ? null : lineAsWritten(raw);
    if (!line) {
      if (raw.trim() !== '') out.push(raw);
      continue;
    }
    const field = line.name as Field;
    if (changed.includes(field) && IN_PLACE.includes(field)) {
      if (replaced.has(field)) {
        out.push(raw);
        continue;
      }
      replaced.add(field);
      const prefix = (line.group ? `${line.group}.` : '') + field + keptParams(line);
      if (field === 'N') {
        const additional = components(line.value, ';')[2] ?? '';
        out.push(`${prefix}:${nameLine(contact, escapeValue(additional)).slice(2)}`);
      } else {
        const value = fresh[field]![0];
        if (value) out.push(`${prefix}:${value.slice(value.indexOf(':') + 1)}`);
      }
      continue;
    }
    if (changed.includes(field) || (line.group && removedGroups.has(line.group))) continue;
    out.push(raw);
  }
  for (const field of changed) {
    if (IN_PLACE.includes(field) && replaced.has(field)) continue;
    out.push(...fresh[field]!);
  }
  out.push('END:VCARD');
  return fold(out.filter((l) => l.trim() !== ''));
}

export function isGroupCard(card: Card): boolean {
  return card.lines.some(
    (l) =>
      (l.name === 'KIND' || l.name === 'X-ADDRESSBOOKSERVER-KIND') &&
      l.value.trim().toLowerCase() === 'group',
  );
}

export interface GroupCard {
  uid: string | null;
  name: string;
  members: string[];
}

/** A group card's name and member UIDs; null when it has no name. */
export function readGroupCard(card: Card): GroupCard | null {
  let fn: string | null = null;
  let nFirst: string | null = null;
  let uid: string | null = null;
  const members: string[] = [];
  for (const line of card.lines) {
    if (line.name === 'FN') fn = nonEmpty(unescapeValue(line.value));
    else if (line.name === 'N') nFirst = nonEmpty(components(line.value, ';')[0]);
    else if (line.name === 'UID') uid = nonEmpty(unescapeValue(line.value));
    else if (line.name === 'MEMBER' || line.name === 'X-ADDRESSBOOKSERVER-MEMBER') {
      const member = line.value.trim().replace(/^urn:uuid:/i, '');
      if (member && !members.includes(member)) members.push(member);
    }
  }
  const name = fn ?? nFirst;
  return name ? { uid, name, members } : null;
}

export function writeGroupCard(uid: string, name: string, members: readonly string[]): string {
  return fold([
    'BEGIN:VCARD',
    'VERSION:3.0',
    `N:${escapeValue(name)};;;;`,
    `FN:${escapeValue(name)}`,
    'X-ADDRESSBOOKSERVER-KIND:group',
    ...members.map((m) => `X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:${m}`),
    `UID:${escapeValue(uid)}`,
    'END:VCARD',
  ]);
}

/** The server's group card with our name and members; its other lines stay. */
export function updateGroupCard(
  cardText: string,
  uid: string,
  name: string,
  members: readonly string[],
): string {
  const card = parseCards(cardText)[0];
  if (!card || !card.ended) return writeGroupCard(uid, name, members);
  const usesMember = card.version.startsWith('4') || card.lines.some((l) => l.name === 'MEMBER');
  const memberLines = members.map(
    (m) => `${usesMember ? 'MEMBER' : 'X-ADDRESSBOOKSERVER-MEMBER'}:urn:uuid:${m}`,
  );
  const out: string[] = [];
  let hasFn = false;
  for (const raw of card.rawLines) {
    if (/^END:VCARD\s*$/i.test(raw)) break;
    const line = /^BEGIN:VCARD\s*$/i.test(raw) ? null : lineAsWritten(raw);
    if (!line) {
      if (raw.trim() !== '') out.push(raw);
      continue;
    }
    if (line.name === 'FN') {
      hasFn = true;
      out.push(`${line.group ? `${line.group}.` : ''}FN${keptParams(line)}:${escapeValue(name)}`);
    } else if (line.name === 'N') out.push(`N:${escapeValue(name)};;;;`);
    else if (line.name === 'MEMBER' || line.name === 'X-ADDRESSBOOKSERVER-MEMBER') continue;
    else out.push(raw);
  }
  if (!hasFn) out.push(`FN:${escapeValue(name)}`);
  out.push(...memberLines, 'END:VCARD');
  return fold(out);
}
