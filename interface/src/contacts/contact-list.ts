// The list of contacts as shown: search over every field, accents and case
// aside, the group filter and the sort in the user's locale.
import type { ContactsModel } from './contacts-model.ts';
import { postalAddressLine, type Contact } from './records.ts';

/** Accents removed, lower case: the form in which search words are compared. */
const searchFold = (text: string) => text.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();

const searchTexts = new WeakMap<Contact, string>();

/** Every searchable field of a contact, folded; kept while the contact object lives. */
export function searchText(contact: Contact): string {
  const known = searchTexts.get(contact);
  if (known !== undefined) return known;
  const text = searchFold(
    [
      contact.displayName,
      contact.namePrefix,
      contact.givenName,
      contact.familyName,
      contact.nameSuffix,
      contact.nickname,
      contact.jobTitle,
      contact.organization,
      contact.department,
      contact.website,
      postalAddressLine(contact.postalAddress),
      ...contact.emails.map((e) => e.address),
      ...contact.phones.map((p) => p.number),
    ]
      .filter(Boolean)
      .join(' '),
  );
  searchTexts.set(contact, text);
  return text;
}

const collators = new Map<string, Intl.Collator>();

/** The contacts the list shows: the group's members matching every word, sorted in the locale. */
export function visibleContacts(
  model: Pick<ContactsModel, 'contacts' | 'groups' | 'query' | 'sort' | 'groupFilter'>,
  locale: string,
): Contact[] {
  const words = searchFold(model.query).split(/\s+/).filter(Boolean);
  const group = model.groupFilter ? model.groups.find((g) => g.id === model.groupFilter) : null;
  const members = group ? new Set(group.contactIds) : null;
  let collator = collators.get(locale);
  if (!collator) {
    collator = new Intl.Collator(locale, { sensitivity: 'base', numeric: true });
    collators.set(locale, collator);
  }
  const key = (c: Contact) =>
    model.sort === 'familyName'
      ? `${c.familyName ?? ''} ${c.givenName ?? ''}`.trim() || c.displayName
      : model.sort === 'givenName'
        ? `${c.givenName ?? ''} ${c.familyName ?? ''}`.trim() || c.displayName
        : c.displayName;
  const shown = model.contacts
    .filter((c) => !members || members.has(c.id))
    .filter((c) => {
      if (words.length === 0) return true;
      const text = searchText(c);
      return words.every((w) => text.includes(w));
    })
    .map((contact) => ({ contact, key: key(contact) }));
  const compare = collator.compare;
  shown.sort(
    (a, b) => compare(a.key, b.key) || compare(a.contact.displayName, b.contact.displayName),
  );
  return shown.map((s) => s.contact);
}
