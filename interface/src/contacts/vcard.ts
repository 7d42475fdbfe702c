// vCard 3.0 written for other address books, and a tolerant reader of the
// cards they export (2.1 and 4.0 habits included: item groups, bare TYPE
// words, quoted-printable with soft breaks and charsets).

import { foldLine } from '@voldrane/contract/ical/content';
import {
  readVCardText,
  splitEscaped,
  splitOutsideQuotes,
  typeParameter,
  unescapeVCardText,
  type VCardLine,
} from '@voldrane/contract/vcard';
import {
  photoFromBase64,
  photoFromDataAddress,
  photoParts,
} from '@voldrane/contract/contact-photo';
import {
  birthdayFromVCard,
  birthdayToVCard,
  isValidEmail,
  normalisePostalAddress,
} from '@voldrane/contract/contact-record';
import { decodeCharset } from '@voldrane/contract/mime/charsets';
import { type Contact, type ContactDraft } from './records.ts';

/** Backslash, line breaks, comma and semicolon escaped. */
export function escapeVCardText(text: string): string {
  return text
    .replace(/\\/g, '\\\\')
    .replace(/\r\n|\r|\n/g, '\\n')
    .replace(/,/g, '\\,')
    .replace(/;/g, '\\;');
}

/** One card, its lines folded at 75 bytes and joined with CR LF (no final line break). */
export function writeVCard(contact: Contact, categories: readonly string[] = []): string {
  const e = escapeVCardText;
  const lines = ['BEGIN:VCARD', 'VERSION:3.0', `FN:${e(contact.displayName)}`];
  const parts = [
    contact.familyName,
    contact.givenName,
    '',
    contact.namePrefix,
    contact.nameSuffix,
  ].map((p) => e(p ?? ''));
  lines.push(parts.some(Boolean) ? `N:${parts.join(';')}` : `N:${e(contact.displayName)};;;;`);
  if (contact.nickname) lines.push(`NICKNAME:${e(contact.nickname)}`);
  for (const { address, label } of contact.emails)
    lines.push(`EMAIL${label ? typeParameter(label) : ''}:${e(address)}`);
  for (const { number, label } of contact.phones)
    lines.push(`TEL${label ? typeParameter(label) : ''}:${e(number)}`);
  if (contact.organization || contact.department)
    lines.push(
      `ORG:${e(contact.organization ?? '')}${contact.department ? `;${e(contact.department)}` : ''}`,
    );
  if (contact.jobTitle) lines.push(`TITLE:${e(contact.jobTitle)}`);
  if (contact.website) lines.push(`URL:${e(contact.website)}`);
  const a = contact.postalAddress;
  if (a)
    lines.push(
      `ADR:;;${[a.street, a.locality, a.region, a.postalCode, a.country].map(e).join(';')}`,
    );
  if (contact.notes) lines.push(`NOTE:${e(contact.notes)}`);
  const names = [...new Set(categories.filter((c) => c.trim() !== ''))];
  if (names.length > 0) lines.push(`CATEGORIES:${names.map(e).join(',')}`);
  if (contact.birthday) lines.push(birthdayToVCard(contact.birthday));
  const photo = contact.photo ? photoParts(contact.photo) : null;
  if (photo) lines.push(`PHOTO;ENCODING=b;TYPE=${photo.type.toUpperCase()}:${photo.base64}`);
  lines.push(`UID:${e(contact.id)}`, 'END:VCARD');
  return lines.map(foldLine).join('\r\n');
}

/** Several cards joined with CR LF; `categoriesOf` names each card's groups. */
export function writeVCards(
  contacts: readonly Contact[],
  categoriesOf: (contact: Contact) => readonly string[] = () => [],
): string {
  return contacts.map((c) => writeVCard(c, categoriesOf(c))).join('\r\n');
}

export function isVCardAttachment(
  type: string | null | undefined,
  name: string | null | undefined,
): boolean {
  const t = (type ?? '').split(';')[0]!.trim().toLowerCase();
  return (
    t === 'text/vcard' ||
    t === 'text/x-vcard' ||
    t === 'text/directory' ||
    /\.vcf$/i.test((name ?? '').trim())
  );
}

interface CardLine {
  name: string;
  params: Map<string, string[]>;
  /** The value with its quoted-printable and charset undone (escapes still in). */
  value: string;
}

const BARE_ENCODINGS = new Set(['quoted-printable', 'base64', 'b', '8bit', '7bit']);

/** The card line with its parameters gathered: bare words as the encoding or a type. */
function cardLine(line: VCardLine): CardLine {
  const params = new Map<string, string[]>();
  const add = (key: string, values: string[]) => {
    const known = params.get(key);
    if (known) for (const v of values) known.push(v);
    else params.set(key, values);
  };
  for (const [key, raw] of line.params) {
    if (raw === '') {
      const word = key.trim().toLowerCase();
      if (BARE_ENCODINGS.has(word)) add('ENCODING', [word]);
      else if (word) add('TYPE', [word]);
      continue;
    }
    add(
      key,
      splitOutsideQuotes(raw, ',').map((v) => v.trim().replace(/^"(.*)"$/, '$1')),
    );
  }
  return { name: line.name, params, value: line.value };
}

const param = (line: CardLine, key: string): string | null => line.params.get(key)?.[0] ?? null;

const IGNORED_TYPES = new Set(['internet', 'pref', 'voice', 'x400']);

function labelOf(line: CardLine): string | undefined {
  const types = (line.params.get('TYPE') ?? []).flatMap((v) => v.split(','));
  const label = types.map((t) => t.trim().toLowerCase()).find((t) => t && !IGNORED_TYPES.has(t));
  return label || undefined;
}

function photoOf(line: CardLine): string | null {
  const value = line.value.trim();
  if (/^data:/i.test(value)) return photoFromDataAddress(value);
  const encoding = (param(line, 'ENCODING') ?? '').toLowerCase();
  return encoding === 'b' || encoding === 'base64' ? photoFromBase64(value) : null;
}

function readCard(lines: readonly CardLine[]): ContactDraft | null {
  const draft: ContactDraft = {};
  const emails: { address: string; label?: string }[] = [];
  const phones: { number: string; label?: string }[] = [];
  const categories: string[] = [];
  const categoryKeys = new Set<string>();
  const text = (line: CardLine) => unescapeVCardText(line.value).trim();
  let fromN = '';
  for (const line of lines) {
    switch (line.name) {
      case 'FN':
        draft.displayName = text(line);
        break;
      case 'N': {
        const [family = '', given = '', additional = '', prefix = '', suffix = ''] = splitEscaped(
          line.value,
          ';',
        ).map((p) => p.trim());
        if (family) draft.familyName = family;
        if (given) draft.givenName = given;
        if (prefix) draft.namePrefix = prefix;
        if (suffix) draft.nameSuffix = suffix;
        fromN = [prefix, given, additional, family, suffix].filter(Boolean).join(' ');
        break;
      }
      case 'NICKNAME':
        if (text(line)) draft.nickname = text(line);
        break;
      case 'TITLE':
        if (text(line)) draft.jobTitle = text(line);
        break;
      case 'URL':
        if (!draft.website && text(line)) draft.website = text(line);
        break;
      case 'ADR': {
        if (draft.postalAddress) break;
        const [
          box = '',
          extended = '',
          street = '',
          locality = '',
          region = '',
          code = '',
          country = '',
        ] = splitEscaped(line.value, ';');
        const address = normalisePostalAddress({
          street: [box, extended, street].join('\n'),
          locality,
          region,
          postalCode: code,
          country,
        });
        if (address) draft.postalAddress = address;
        break;
      }
      case 'PHOTO': {
        if (draft.photo !== undefined) break;
        const photo = photoOf(line);
        if (photo) draft.photo = photo;
        break;
      }
      case 'EMAIL': {
        // A value that is no address (a line split inside its parameters, a
        // note written in the field) is no way to write to the contact.
        const address = text(line);
        const label = labelOf(line);
        if (isValidEmail(address)) emails.push(label ? { address, label } : { address });
        break;
      }
      case 'TEL': {
        const number = text(line);
        const label = labelOf(line);
        if (number) phones.push(label ? { number, label } : { number });
        break;
      }
      case 'ORG': {
        const [organization = '', ...units] = splitEscaped(line.value, ';').map((p) => p.trim());
        if (organization) draft.organization = organization;
        const department = units.filter(Boolean).join(', ');
        if (department) draft.department = department;
        break;
      }
      case 'NOTE':
        if (text(line)) draft.notes = unescapeVCardText(line.value);
        break;
      case 'CATEGORIES':
        for (const name of splitEscaped(line.value, ',').map((c) => c.trim())) {
          if (!name || categoryKeys.has(name.toLowerCase())) continue;
          categoryKeys.add(name.toLowerCase());
          categories.push(name);
        }
        break;
      case 'UID':
        if (text(line)) draft.uid = text(line);
        break;
      case 'BDAY': {
        const birthday = birthdayFromVCard(text(line), param(line, 'X-APPLE-OMIT-YEAR'));
        if (birthday) draft.birthday = birthday;
        break;
      }
    }
  }
  if (!draft.displayName && fromN) draft.displayName = fromN;
  if (!draft.givenName && draft.familyName && draft.familyName === draft.displayName)
    delete draft.familyName;
  if (emails.length) draft.emails = emails;
  if (phones.length) draft.phones = phones;
  if (categories.length) draft.categories = categories;
  if (!draft.displayName && !emails.length && !phones.length && !draft.organization) return null;
  return draft;
}

/** Every card of the text as a draft; cards with nothing to keep are dropped. */
export function readVCards(text: string): ContactDraft[] {
  const drafts: ContactDraft[] = [];
  for (const card of readVCardText(text, decodeCharset)) {
    const draft = card.ended ? readCard(card.lines.map(cardLine)) : null;
    if (draft) drafts.push(draft);
  }
  return drafts;
}
