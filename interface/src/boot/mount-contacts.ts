// The contacts panel of the rail, over the agent: the address-book service
// (shared with the composer and the reading pane), the panel's controller and
// its view, with the CardDAV account and LDAP directories kept in the settings
// section `contacts` and their passwords in the agent's secret store.

import { createAddressBook, type AddressBookService } from '../contacts/address-book.ts';
import {
  createContactsController,
  type ContactsController,
} from '../contacts/contacts-controller.ts';
import type { ContactFormValues } from '../contacts/contacts-model.ts';
import { renderContactsPanel } from '../contacts/contacts-view.ts';
import { contactListPrintPage } from '../app-shell/print-pages.ts';
import { attachRecipientSuggestions } from '../contacts/recipient-suggestions.ts';
import { attachMentions } from '../compose/mentions.ts';
import { pickFiles, printHtml, saveFile } from '../host/desktop.ts';
import type { MountedCompose } from '../compose/compose-bar.ts';
import { addressBook, directory } from '../contacts/agent-port.ts';
import { section, type MountContext } from '../host/mount-context.ts';
import type { MailView } from './mount-mail-view.ts';
import type { PageSettings } from '../settings/page-settings.ts';
import { wirePanel } from '../host/panel-events.ts';

export interface PageContacts {
  /** The address book the composer's suggestions and the reading pane use. */
  book: AddressBookService;
  /** The panel's controller: menus and commands call its actions and entry points. */
  controller: ContactsController;
}

export function mountContacts(
  context: MountContext,
  mail: MailView,
  settings: PageSettings,
  compose: MountedCompose | null,
): PageContacts | null {
  const { agent, doc, bridge, t, locale } = context;
  if (!agent) return null;
  const newId = () => crypto.randomUUID();
  const contactsSection = () => section(settings.current(), 'contacts');
  const book = createAddressBook({
    book: addressBook(agent),
    directory: directory(agent),
    directories: () => {
      const list = contactsSection().directories;
      return Array.isArray(list) ? list : [];
    },
    collectRecipients: () => section(settings.current(), 'security').collectRecipients !== false,
    newId,
  });
  const composer = compose?.controller ?? null;
  const controller = createContactsController({
    book,
    settings: {
      read: contactsSection,
      change: (changes) => settings.change({ contacts: changes }),
    },
    secrets: {
      set: async (value) => (await agent.setSecret({ value })).ref,
      remove: (ref) => agent.deleteSecret({ ref }),
    },
    carddav: {
      discover: (serverUrl, credentialsSecretRef) =>
        agent.addressBookCardDavDiscover({ serverUrl, credentialsSecretRef }),
      sync: (addressBookUrl, credentialsSecretRef) =>
        agent.addressBookCardDavSync({ addressBookUrl, credentialsSecretRef }),
    },
    directory: { test: (dir) => agent.directoryLdapTest({ directory: dir }) },
    pickFiles: async (accept) =>
      (await pickFiles(doc, accept)).map((file) => ({
        name: file.filename,
        size: file.data.length,
        bytes: async () => file.data,
      })),
    saveFile: (name, text) => saveFile(bridge, doc, new TextEncoder().encode(text), name),
    print: (html) => printHtml(doc, html, () => context.journal.noteModalWait(), context.bridge),
    printDocument: (list, groupName) =>
      contactListPrintPage(list, groupName, { t, locale: locale.getLocale() }),
    compose: composer
      ? {
          isComposing: () => composer.isComposing(),
          to: (addresses, field) => composer.composeTo(addresses, field),
          withAttachment: (subject, file) => composer.composeWithAttachment(subject, file),
        }
      : null,
    locale: () => locale.getLocale(),
    newId,
  });
  const draw = () =>
    mail.setPanelRenderer('contacts', () =>
      renderContactsPanel(controller.getModel(), { t, locale: locale.getLocale() }),
    );
  wirePanel(context, 'contacts', {
    has: controller.has,
    run: (action, data, toggle) => controller.runAction(action, data, { toggle }),
    hasForm: controller.hasForm,
    submit: controller.submit,
    search: controller.search,
    keep: (name, field, fields) => {
      if (name === 'contact') controller.keepForm(formValues(field, fields));
    },
  });
  draw();
  controller.subscribe(draw);
  if (composer) attachRecipientSuggestions(doc, (text, chosen) => book.suggest(text, chosen));
  if (composer) attachMentions(doc, (text, chosen) => book.suggest(text, chosen));
  book.subscribe(() => {
    if (mail.controller.getModel().panel === 'contacts' && !controller.getModel().pending)
      void controller.reload().catch(() => undefined);
  });
  let shown = false;
  let synced = false;
  mail.controller.subscribe((model) => {
    const now = model.panel === 'contacts';
    if (now && !shown) {
      void controller.load().then(() => {
        if (!synced) {
          synced = true;
          void controller.backgroundSync();
        }
      });
    }
    shown = now;
  });
  return { book, controller };
}

/** What is typed in the contact form, so a redraw meanwhile keeps it. */
function formValues(
  field: (n: string) => string,
  fields: (n: string) => string[],
): Partial<ContactFormValues> {
  const names = [
    'namePrefix',
    'givenName',
    'familyName',
    'nameSuffix',
    'displayName',
    'nickname',
    'primaryEmail',
    'primaryEmailLabel',
    'organization',
    'department',
    'jobTitle',
    'website',
    'addressStreet',
    'addressPostalCode',
    'addressLocality',
    'addressRegion',
    'addressCountry',
    'notes',
    'birthday',
  ] as const;
  const values: Partial<ContactFormValues> = {};
  for (const name of names) values[name] = field(name);
  values.birthdayNoYear = field('birthdayNoYear') !== '';
  const labels = fields('phoneLabel');
  values.phones = fields('phoneNumber')
    .map((number, i) => ({ number, label: labels[i] ?? '' }))
    .filter((p) => p.number.trim() !== '');
  values.additionalEmails = field('additionalEmails')
    .split(/[,\n\r]+/)
    .map((address) => address.trim())
    .filter(Boolean)
    .map((address) => ({ address, label: '' }));
  return values;
}
