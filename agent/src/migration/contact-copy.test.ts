import { test } from 'node:test';
import assert from 'node:assert/strict';
import { MemoryAddressBookStore } from '../stores/contacts.ts';
import { copyContacts, type ContactSource, type SourceContact } from './contact-copy.ts';

const PNG =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';

/** One default folder whose contacts the test sets before each pass. */
function source(contacts: () => SourceContact[]): ContactSource {
  return {
    listFolders: async () => [{ id: 'carnet', displayName: 'Carnet', isDefault: true }],
    listContacts: async () => ({ contacts: contacts(), unreadable: 0 }),
  };
}

test('categories join existing groups by name, photos replace only with a valid image', async () => {
  const book = new MemoryAddressBookStore();
  book.saveGroup({ id: 'mine', name: ' Patients ', contactIds: [] });
  let photo = PNG;
  let version = '1';
  const contact = (): SourceContact => ({
    sourceId: 'c1',
    version,
    fields: { displayName: 'Anne Martin', emails: [{ address: 'anne@exemple.fr' }] },
    categories: ['patients', 'Suivi long', ' '],
    loadPhoto: async () => photo,
  });
  let report = await copyContacts(
    source(() => [contact()]),
    book,
    null,
  );
  assert.deepEqual([report.created, report.failedSourceIds], [1, []]);
  const copied = book.getContact('lomerand:c1')!;
  assert.deepEqual(copied.groupIds, ['mine', 'lomerand-category:suivi long']);
  assert.equal(book.getGroup('lomerand-category:suivi long')!.name, 'Suivi long');
  assert.deepEqual(book.getGroup('mine')!.contactIds, ['lomerand:c1']);
  assert.equal(copied.photo, PNG);

  // A new version whose photo is not an image: the target keeps its photo, nothing else changed.
  photo = 'data:text/plain;base64,aGVsbG8=';
  version = '2';
  report = await copyContacts(
    source(() => [contact()]),
    book,
    report.journal,
  );
  assert.deepEqual([report.unchanged, report.updated], [1, 0]);
  assert.equal(book.getContact('lomerand:c1')!.photo, PNG);
  assert.equal(report.journal.contacts.c1, '2');
});

test('a contact that cannot be saved is named and its journal entry stays as it was', async () => {
  const book = new MemoryAddressBookStore();
  let address = 'anne@exemple.fr';
  const contacts = () => [
    {
      sourceId: 'c1',
      version: address,
      fields: { displayName: 'Anne Martin', emails: [{ address }] },
    },
  ];
  const first = await copyContacts(source(contacts), book, null);
  address = 'pas une adresse';
  const second = await copyContacts(source(contacts), book, first.journal);
  assert.deepEqual(second.failedSourceIds, ['c1']);
  assert.equal(second.errorName, 'InvalidContactError');
  assert.equal(second.journal.contacts.c1, 'anne@exemple.fr');
  assert.deepEqual(book.getContact('lomerand:c1')!.emails, [{ address: 'anne@exemple.fr' }]);
});
