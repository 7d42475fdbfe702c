// Contacts and contact groups as the agent stores them: checked, normalised
// and frozen. The interface sends the same members.
import {
  CONTACT_GROUP_PROBLEM_TEXT,
  CONTACT_TEXT_FIELDS,
  checkContactMembers,
  checkGroupMembers,
  contactProblemText,
} from '@voldrane/contract/contact-record';
import type { Contact, ContactGroup } from '../stores/contacts.ts';

export class InvalidContactError extends Error {
  override name = 'InvalidContactError';
}
export class InvalidContactGroupError extends Error {
  override name = 'InvalidContactGroupError';
}

function optionalText(value: unknown): string | null | undefined {
  if (value === undefined) return undefined;
  return typeof value === 'string' ? value : null;
}

/** The contact as stored; throws InvalidContactError on what cannot be kept. */
export function validateContact(raw: unknown): Contact {
  const checked = checkContactMembers(raw);
  if ('problem' in checked) throw new InvalidContactError(contactProblemText(checked.problem));
  const c = raw as Record<string, unknown>;
  const { postalAddress, photo, birthday, carddavHref, carddavEtag, carddavDirty, ...members } =
    checked.members;
  const contact: Contact = { ...members };
  for (const name of CONTACT_TEXT_FIELDS) {
    const value = optionalText(c[name]);
    if (value !== undefined) contact[name] = value;
  }
  // Given empty, they stay as null: the address book's synchronisation tells "emptied" from "never had".
  if (postalAddress !== undefined) contact.postalAddress = postalAddress;
  if (photo !== undefined) contact.photo = photo;
  if (birthday !== undefined) contact.birthday = birthday;
  if (carddavHref !== undefined) contact.carddavHref = carddavHref;
  if (carddavEtag !== undefined) contact.carddavEtag = carddavEtag;
  if (carddavDirty !== undefined) contact.carddavDirty = carddavDirty;
  return Object.freeze(contact);
}

/** A copy with the changed members, checked again. */
export function updateContact(contact: Contact, changes: Partial<Contact>): Contact {
  return validateContact({ ...contact, ...changes });
}

/** The group as stored; throws InvalidContactGroupError. */
export function validateGroup(raw: unknown): ContactGroup {
  const checked = checkGroupMembers(raw);
  if ('problem' in checked)
    throw new InvalidContactGroupError(CONTACT_GROUP_PROBLEM_TEXT[checked.problem]);
  return Object.freeze(checked.members);
}
