// Contacts and groups as the page keeps them: checked, normalised and frozen
// before they reach the agent, and the small lookups the other screens make
// (an address already known, correspondents to collect, a namesake sender).

import {
  CONTACT_GROUP_PROBLEM_TEXT,
  CONTACT_TEXT_FIELDS,
  checkContactMembers,
  checkGroupMembers,
  contactProblemText,
  isValidEmail,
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
  const checked = checkContactMembers(fields);
  if ('problem' in checked) throw new InvalidContactError(contactProblemText(checked.problem));
  const {
    emails,
    phones,
    groupIds,
    postalAddress,
    photo,
    birthday,
    carddavHref,
    carddavEtag,
    carddavDirty,
    ...members
  } = checked.members;
  const contact: Record<string, unknown> = {
    ...members,
    emails: Object.freeze(emails.map((entry) => Object.freeze(entry))),
    phones: Object.freeze(phones.map((entry) => Object.freeze(entry))),
    groupIds: Object.freeze(groupIds),
  };
  for (const name of CONTACT_TEXT_FIELDS) {
    const value = fields[name];
    if (typeof value === 'string' && value.trim() !== '')
      contact[name] = name === 'notes' ? value : value.trim();
  }
  if (postalAddress) contact.postalAddress = Object.freeze(postalAddress);
  if (photo) contact.photo = photo;
  if (birthday) contact.birthday = birthday;
  if (carddavHref !== undefined) contact.carddavHref = carddavHref;
  if (carddavEtag !== undefined) contact.carddavEtag = carddavEtag;
  if (carddavDirty !== undefined) contact.carddavDirty = carddavDirty;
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
  const checked = checkGroupMembers(fields);
  if ('problem' in checked)
    throw new InvalidContactGroupError(CONTACT_GROUP_PROBLEM_TEXT[checked.problem]);
  const { contactIds, ...members } = checked.members;
  return Object.freeze({ ...members, contactIds: Object.freeze(contactIds) });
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
