// Contacts in and out of the panel: vCard and CSV import and export, the
// printed list and a card sent as an attachment.
import { visibleContacts } from './contact-list.ts';
import { readContactsCsv, writeContactsCsv } from './contacts-csv.ts';
import {
  IMPORT_MAX_BYTES,
  IMPORT_MAX_CONTACTS,
  IMPORT_TYPES,
  type FormField,
} from './contacts-model.ts';
import type { ContactsState } from './contacts-state.ts';
import { createContact, type Contact, type ContactGroup } from './records.ts';
import { readVCards, writeVCard, writeVCards } from './vcard.ts';

export function createContactExchange(state: ContactsState) {
  const { options, book, set, run, reload } = state;
  const groupOf = (id: string | null): ContactGroup | null =>
    state.model.groups.find((g) => g.id === id) ?? null;

  const actions: Record<string, (data: FormField) => Promise<void>> = {
    'contacts.sendCard': async (data) => {
      const contact = state.model.contacts.find(
        (c) => c.id === (data('data-contact-id') || state.model.selectedId),
      );
      if (!contact || !options.compose) return;
      if (options.compose.isComposing()) {
        set({ notice: { kind: 'composeBusy' } });
        return;
      }
      const { notes: _notes, ...withoutNotes } = contact;
      const card = `${writeVCard(createContact(withoutNotes))}\r\n`;
      options.compose.withAttachment(contact.displayName, {
        filename: cardFileName(contact.displayName),
        mimeType: 'text/vcard',
        data: new TextEncoder().encode(card),
      });
    },
    'contacts.import': () =>
      run(async () => {
        const files = (await options.pickFiles?.(IMPORT_TYPES, true)) ?? [];
        if (files.length === 0) return;
        let imported = 0;
        let skipped = 0;
        let tooLarge = 0;
        for (const file of files) {
          if (imported >= IMPORT_MAX_CONTACTS) break;
          // The size is checked before anything is read.
          if (file.size > IMPORT_MAX_BYTES) {
            tooLarge++;
            continue;
          }
          const text = new TextDecoder('utf-8').decode(await file.bytes());
          const drafts = /^\uFEFF?\s*BEGIN:VCARD\s*$/im.test(
            text.slice(0, 200).split(/\r?\n/)[0] ?? '',
          )
            ? readVCards(text)
            : readContactsCsv(text);
          const answer = await book.importCards(drafts, IMPORT_MAX_CONTACTS - imported);
          imported += answer.imported;
          skipped += answer.skipped;
        }
        await reload();
        set({
          notice:
            imported > 0
              ? { kind: 'imported', count: imported, skipped }
              : { kind: tooLarge ? 'importTooLarge' : 'importEmpty', count: tooLarge, skipped },
        });
      }),
    'contacts.export': () =>
      run(async () => {
        const kept = state.model.contacts.filter((c) => c.source !== 'collected');
        const names = (c: Contact) =>
          state.model.groups.filter((g) => g.contactIds.includes(c.id)).map((g) => g.name);
        await options.saveFile?.('contacts.vcf', `${writeVCards(kept, names)}\r\n`, 'text/vcard');
        set({ notice: { kind: 'exported', count: kept.length } });
      }),
    'contacts.export.csv': () =>
      run(async () => {
        const kept = state.model.contacts.filter((c) => c.source !== 'collected');
        await options.saveFile?.('contacts.csv', writeContactsCsv(kept), 'text/csv');
        set({ notice: { kind: 'exported', count: kept.length } });
      }),
    'contacts.print': async () => {
      if (!options.print || !options.printDocument) return;
      options.print(
        options.printDocument(
          visibleContacts(state.model, options.locale()),
          groupOf(state.model.groupFilter)?.name ?? null,
        ),
      );
    },
  };

  return { actions };
}

/** A card's file name: unsafe characters as blanks, at most 80 characters, ".vcf". */
export function cardFileName(displayName: string): string {
  const safe = displayName
    .replace(/[\\/:*?"<>|\u0000-\u001f\u007f]/g, ' ')
    .replace(/\s+/g, ' ')
    .trim()
    .slice(0, 80)
    .trim();
  return `${safe || 'contact'}.vcf`;
}
