// Contacts and groups as the page keeps them: checked, normalised and frozen
// before they reach the agent, and the small lookups the other screens make
// (an address already known, correspondents to collect, a namesake sender).

import { photoFromDataAddress } from '@voldrane/contract/contact-photo';
import {
  CONTACT_TEXT_FIELDS,
  checkBirthday,
  isValidEmail,
  normalisePostalAddress,
  type ContactSource,
  type EmailEntry,
  type PhoneEntry,
  type PostalAddress,
} from '@voldrane/contract/contact-record';
import { scanAddressList } from '../mail/addresses.ts';

export interface Contact {
  readonly id: string;
  readonly displayName: string;
  readonly givenName?: string;
  readonly familyName?: string;
  readonly namePrefix?: string;
  readonly nameSuffix?: string;
  readonly nickname?: string;
  readonly emails: readonly EmailEntry[];
  readonly phones: readonly PhoneEntry[];
  readonly organization?: string;
  readonly department?: string;
  readonly jobTitle?: string;
  readonly website?: string;
  readonly postalAddress?: PostalAddress;
  /** A data: URL of a JPEG, PNG, GIF or WebP image. */
  readonly photo?: string;
  readonly notes?: string;
  /** "YYYY-MM-DD" or "--MM-DD" (no year). */
  readonly birthday?: string;
  readonly groupIds: readonly string[];
  readonly source: ContactSource;
  readonly carddavHref?: string;
  readonly carddavEtag?: string;
  readonly carddavDirty?: boolean;
}

/** What a form, a card or a CSV row gives; checked by `createContact`. */
export interface ContactFields {
  id?: string;
  displayName?: string;
  givenName?: string;
  familyName?: string;
  namePrefix?: string;
  nameSuffix?: string;
  nickname?: string;
  emails?: readonly EmailEntry[];
  phones?: readonly PhoneEntry[];
  organization?: string;
  department?: string;
  jobTitle?: string;
  website?: string;
  postalAddress?: Partial<PostalAddress> | null;
  photo?: string | null;
  notes?: string;
  birthday?: string | null;
  groupIds?: readonly string[];
  source?: ContactSource;
  carddavHref?: string;
  carddavEtag?: string;
  carddavDirty?: boolean;
}

/** A contact read from a vCard or a CSV row, before it has an id. */
export interface ContactDraft extends Omit<ContactFields, 'id' | 'groupIds' | 'source'> {
  /** The card's CATEGORIES: group names. */
  categories?: string[];
  uid?: string;
}

export interface ContactGroup {
  readonly id: string;
  readonly name: string;
  readonly contactIds: readonly string[];
  readonly carddavHref?: string;
  readonly carddavEtag?: string;
  readonly carddavDirty?: boolean;
}

export class InvalidContactError extends Error {
  override name = 'InvalidContactError';
}

export class InvalidContactGroupError extends Error {
  override name = 'InvalidContactGroupError';
}

/** The address on one line, for searches and printing. */
export function postalAddressLine(address: PostalAddress | undefined): string {
  if (!address) return '';
  const town = [address.postalCode, address.locality].filter(Boolean).join(' ');
  return [address.street.replace(/\n/g, ', '), town, address.region, address.country]
    .filter(Boolean)
    .join(', ');
}

/** A checked, frozen contact; throws InvalidContactError with the text the form shows. */
export function createContact(fields: ContactFields): Contact {
  const id = (fields.id ?? '').trim();
  if (id === '') throw new InvalidContactError('Identifiant de contact requis.');
  const displayName = (fields.displayName ?? '').trim();
  if (displayName === '') throw new InvalidContactError('Nom du contact requis.');
  const emails = (fields.emails ?? []).map((entry) => {
    const address = (entry.address ?? '').trim();
    if (!isValidEmail(address))
      throw new InvalidContactError(`Adresse mail invalide : "${address}".`);
    const label = (entry.label ?? '').trim();
    return Object.freeze(label ? { address, label } : { address });
  });
  const phones = (fields.phones ?? []).flatMap((entry) => {
    const number = (entry.number ?? '').trim();
    const label = (entry.label ?? '').trim();
    return number ? [Object.freeze(label ? { number, label } : { number })] : [];
  });
  const contact: Record<string, unknown> = {
    id,
    displayName,
    emails: Object.freeze(emails),
    phones: Object.freeze(phones),
    groupIds: Object.freeze([...new Set(fields.groupIds ?? [])]),
    source: fields.source ?? 'local',
  };
  for (const name of CONTACT_TEXT_FIELDS) {
    const value = fields[name];
    if (typeof value === 'string' && value.trim() !== '')
      contact[name] = name === 'notes' ? value : value.trim();
  }
  const address = normalisePostalAddress(fields.postalAddress);
  if (address) contact.postalAddress = Object.freeze(address);
  if (fields.photo) {
    const photo = photoFromDataAddress(fields.photo);
    if (!photo)
      throw new InvalidContactError('Photo invalide : image JPEG, PNG, GIF ou WebP requise.');
    contact.photo = photo;
  }
  if (fields.birthday) {
    const birthday = checkBirthday(fields.birthday.trim());
    if (!birthday) throw new InvalidContactError(`Anniversaire invalide : "${fields.birthday}".`);
    contact.birthday = birthday;
  }
  if (fields.carddavHref) {
    contact.carddavHref = fields.carddavHref;
    if (fields.carddavEtag) contact.carddavEtag = fields.carddavEtag;
  }
  if (typeof fields.carddavDirty === 'boolean') contact.carddavDirty = fields.carddavDirty;
  return Object.freeze(contact) as unknown as Contact;
}

/**
 * A copy with the changes, checked again. A member given as undefined (or an
 * empty text) is removed, so emptied form fields leave the stored contact.
 */
export function updateContact(contact: Contact, changes: ContactFields): Contact {
  const merged: Record<string, unknown> = { ...contact };
  for (const [key, value] of Object.entries(changes)) {
    if (value === undefined || value === null || value === '') delete merged[key];
    else merged[key] = value;
  }
  merged.id = contact.id;
  return createContact(merged as ContactFields);
}

export function createGroup(fields: {
  id?: string;
  name?: string;
  contactIds?: readonly string[];
  carddavHref?: string;
  carddavEtag?: string;
  carddavDirty?: boolean;
}): ContactGroup {
  const id = (fields.id ?? '').trim();
  if (id === '') throw new InvalidContactGroupError('Identifiant de groupe requis.');
  const name = (fields.name ?? '').trim();
  if (name === '') throw new InvalidContactGroupError('Nom du groupe requis.');
  const group: Record<string, unknown> = {
    id,
    name,
    contactIds: Object.freeze([...new Set(fields.contactIds ?? [])]),
  };
  if (fields.carddavHref) group.carddavHref = fields.carddavHref;
  if (fields.carddavEtag) group.carddavEtag = fields.carddavEtag;
  if (typeof fields.carddavDirty === 'boolean') group.carddavDirty = fields.carddavDirty;
  return Object.freeze(group) as unknown as ContactGroup;
}

export function addToGroup(group: ContactGroup, contactIds: readonly string[]): ContactGroup {
  return createGroup({ ...group, contactIds: [...group.contactIds, ...contactIds] });
}

export function removeFromGroup(group: ContactGroup, contactIds: readonly string[]): ContactGroup {
  const gone = new Set(contactIds);
  return createGroup({ ...group, contactIds: group.contactIds.filter((id) => !gone.has(id)) });
}

const sameAddress = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

export function findContactByAddress(
  contacts: readonly Contact[],
  address: string,
): Contact | null {
  if (address.trim() === '') return null;
  return contacts.find((c) => c.emails.some((e) => sameAddress(e.address, address))) ?? null;
}

/** Accents removed, lower case, anything not a letter or digit as one blank. */
export function foldName(text: string): string {
  return text
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .toLowerCase()
    .replace(/[^\p{L}\p{N}]+/gu, ' ')
    .trim();
}

/** The addresses of header-like texts ("Name <a@b.c>", "a@b.c"), with their names. */
export function mailboxesOf(texts: readonly string[]): { name: string; address: string }[] {
  return texts.flatMap((text) =>
    scanAddressList(text).filter((m) => isValidEmail(m.address.trim())),
  );
}

/** New contacts of source "collected" for the addresses the book does not know yet. */
export function collectContacts(
  contacts: readonly Contact[],
  addresses: readonly string[],
  newId: () => string,
): Contact[] {
  const known = new Set(contacts.flatMap((c) => c.emails.map((e) => e.address.toLowerCase())));
  const added: Contact[] = [];
  for (const { name, address } of mailboxesOf(addresses)) {
    const key = address.trim().toLowerCase();
    if (known.has(key)) continue;
    known.add(key);
    added.push(
      createContact({
        id: newId(),
        displayName: name.trim() || address.trim(),
        emails: [{ address: address.trim() }],
        source: 'collected',
      }),
    );
  }
  return added;
}

/**
 * A known contact with the same full name (two words at least) as the sender
 * but another address: the message may come from a namesake.
 */
export function nameMatch(
  contacts: readonly Contact[],
  sender: string,
): { name: string; address: string } | null {
  const [mailbox] = mailboxesOf([sender]);
  if (!mailbox) return null;
  const folded = foldName(mailbox.name);
  if (folded.split(' ').length < 2) return null;
  if (findContactByAddress(contacts, mailbox.address)) return null;
  const twin = contacts.find((c) => c.emails.length > 0 && foldName(c.displayName) === folded);
  return twin ? { name: twin.displayName, address: twin.emails[0]!.address } : null;
}
