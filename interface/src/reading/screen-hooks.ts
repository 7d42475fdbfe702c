// The reading pane's controls that other screens answer: the agenda takes
// invitations and makes events and tasks of a message, the address book
// imports cards and knows the header's addresses, and the companion agent
// shows its digest of a sender once it is paired.

import type { AgendaController } from '../agenda/agenda-controller.ts';
import type { MessageForEvent } from '../agenda/from-message.ts';
import type { AddressBookService } from '../contacts/address-book.ts';
import type { ContactsController } from '../contacts/contacts-controller.ts';
import { readVCards } from '../contacts/vcard.ts';
import type { ReadingPaneHooks } from './hooks.ts';

export function screenReadingHooks(parts: {
  planning: {
    eventFromMessage(message: MessageForEvent): void;
    taskFromMessage(message: { subject: string; from: string; date: Date | null }): void;
    saveInvitation(icalendar: string): Promise<boolean>;
    applyInvitationReply: AgendaController['applyInvitationReply'];
  } | null;
  contacts: { book: AddressBookService; controller: ContactsController } | null;
  pravelon: { paired(): boolean; showSender(address: string): void } | null;
  showPanel(panel: string): void;
  t: (key: string) => string;
}): Partial<ReadingPaneHooks> {
  const { planning, contacts, pravelon, showPanel, t } = parts;
  return {
    ...(planning
      ? {
          saveInvitationToCalendar: async (icalendar: string) => {
            if (!(await planning.saveInvitation(icalendar)))
              throw new Error(t('readingPane.error.invitationNotSaved'));
          },
          applyInvitationReply: (icalendar: string, sender: string) =>
            planning.applyInvitationReply(icalendar, sender),
          createEventFromMessage: planning.eventFromMessage,
          createTaskFromMessage: planning.taskFromMessage,
        }
      : {}),
    ...(contacts
      ? {
          importCards: (text: string, maximum: number) =>
            contacts.book.importCards(readVCards(text), maximum),
          addSenderToContacts: (from: string) => contacts.book.addSender(from),
          // The header's addresses lead to the contacts panel.
          contacts: {
            knows: (address: string) => contacts.book.knows(address),
            add: (address: string, name: string) => {
              showPanel('contacts');
              contacts.controller.startContact({
                primaryEmail: address,
                ...(name ? { displayName: name } : {}),
              });
            },
            associate: (address: string) => {
              showPanel('contacts');
              contacts.controller.associate({ primaryEmail: address });
            },
            open: (address: string) => {
              showPanel('contacts');
              void contacts.controller.openByEmail(address);
            },
          },
        }
      : {}),
    // The companion agent's digest of a sender, once it is paired.
    ...(pravelon
      ? {
          senderDigest: {
            available: () => pravelon.paired(),
            open: (address: string) => pravelon.showSender(address),
          },
        }
      : {}),
  };
}
