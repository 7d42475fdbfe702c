// The contacts domain: local contacts and groups. Contacts of a CardDAV
// address book travel through their server, never through the locker.

import type { AddressBookStore, Contact, ContactGroup } from '../../stores/contacts.ts';
import type { DomainAdapter } from '../domain-merge.ts';

const isObject = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

export function contactsAdapter(book: AddressBookStore): DomainAdapter {
  return {
    async list() {
      const items = new Map<string, unknown>();
      for (const contact of await book.listContacts())
        if (contact.source !== 'carddav') items.set(`contact:${contact.id}`, contact);
      for (const group of book.listGroups()) items.set(`group:${group.id}`, group);
      return items;
    },
    put(id, value) {
      if (!isObject(value)) return false;
      if (id.startsWith('contact:')) {
        const contactId = id.slice('contact:'.length);
        if (value.source === 'carddav' || value.id !== contactId) return false;
        book.saveContact(value as Contact);
        return true;
      }
      if (id.startsWith('group:')) {
        if (value.id !== id.slice('group:'.length)) return false;
        book.saveGroup(value as unknown as ContactGroup);
        return true;
      }
      return false;
    },
    remove(id) {
      if (id.startsWith('contact:')) {
        const contact = book.getContact(id.slice('contact:'.length));
        if (contact && contact.source !== 'carddav') book.deleteContact(contact.id);
      } else if (id.startsWith('group:')) book.deleteGroup(id.slice('group:'.length));
    },
  };
}
