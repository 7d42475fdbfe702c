// Contacts and contact groups as the agent stores them: checked, normalised
// and frozen. The interface sends the same members.
import { photoFromDataAddress } from '@voldrane/contract/contact-photo';
import {
  CONTACT_TEXT_FIELDS,
  checkBirthday,
  isContactSource,
  isValidEmail,
  normalisePostalAddress,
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
    source: isContactSource(c.source) ? c.source : 'local',
  };
  for (const name of CONTACT_TEXT_FIELDS) {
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
