// The address book as the screens use it: the agent's contacts and groups
// cached once, every write after the previous one, recipient suggestions
// (groups, contacts, then the LDAP directories), the collection of
// correspondents and the import of cards.

import { isValidEmail } from '@voldrane/contract/contact-record';
import { readDirectory, DIRECTORY_MIN_QUERY, type PageDirectory } from './directory.ts';
import {
  collectContacts,
  createContact,
  createGroup,
  findContactByAddress,
  mailboxesOf,
  nameMatch,
  type Contact,
  type ContactDraft,
  type ContactFields,
  type ContactGroup,
} from './records.ts';
import {
  SUGGESTION_LIMIT,
  suggestContacts,
  suggestGroups,
  type Suggestion,
} from './suggestions.ts';

/** The agent's address-book methods, as the service needs them. */
export interface AddressBookPort {
  list(): Promise<unknown[]>;
  save(contact: Contact): Promise<void>;
  remove(id: string): Promise<void>;
  listGroups(): Promise<unknown[]>;
  saveGroup(group: ContactGroup): Promise<void>;
  removeGroup(id: string): Promise<void>;
}

export interface DirectoryEntryAnswer {
  dn: string;
  displayName: string;
  emails: string[];
}

export interface DirectoryPort {
  search(
    directory: PageDirectory,
    query: string,
  ): Promise<{ ok: true; entries: DirectoryEntryAnswer[] } | { ok: false; reason: string }>;
}

export interface AddressBookOptions {
  book: AddressBookPort;
  directory?: DirectoryPort;
  /** The directories of the settings (`contacts.directories`). */
  directories?: () => unknown[];
  /** `security.collectRecipients`. */
  collectRecipients?: () => boolean;
  newId: () => string;
  now?: () => number;
}

export const DIRECTORY_CACHE_MS = 10_000;
export const DIRECTORY_CACHE_TEXTS = 32;

/** A stored record as a contact; null when it cannot be one. */
export function contactFromRecord(raw: unknown): Contact | null {
  if (typeof raw !== 'object' || raw === null) return null;
  const fields: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(raw)) if (value !== null) fields[key] = value;
  try {
    return createContact(fields as ContactFields);
  } catch {
    return null;
  }
}

function groupFromRecord(raw: unknown): ContactGroup | null {
  try {
    return createGroup(raw as Parameters<typeof createGroup>[0]);
  } catch {
    return null;
  }
}

export type AddressBookService = ReturnType<typeof createAddressBook>;

export function createAddressBook(options: AddressBookOptions) {
  const { book } = options;
  const now = options.now ?? (() => Date.now());
  let contacts: Contact[] | null = null;
  let groups: ContactGroup[] | null = null;
  let chain: Promise<unknown> = Promise.resolve();
  const listeners = new Set<() => void>();
  const directoryCache = new Map<string, { at: number; results: Suggestion[] }>();

  const changed = () => {
    for (const listener of listeners) listener();
  };

  async function loadContacts(): Promise<Contact[]> {
    if (contacts) return contacts;
    const records = await book.list();
    contacts = records.flatMap((r) => contactFromRecord(r) ?? []);
    return contacts;
  }

  async function loadGroups(): Promise<ContactGroup[]> {
    if (groups) return groups;
    const records = await book.listGroups();
    groups = records.flatMap((r) => groupFromRecord(r) ?? []);
    return groups;
  }

  /** Runs after every earlier write, whatever became of it. */
  function write<T>(work: () => Promise<T>): Promise<T> {
    const run = chain.then(work, work);
    chain = run.catch(() => undefined);
    return run.finally(changed);
  }

  async function storeContact(contact: Contact): Promise<Contact> {
    const saved =
      contact.carddavHref && contact.carddavDirty !== true
        ? createContact({ ...contact, carddavDirty: true })
        : contact;
    await book.save(saved);
    const list = await loadContacts();
    contacts = [...list.filter((c) => c.id !== saved.id), saved];
    return saved;
  }

  async function storeGroup(group: ContactGroup): Promise<ContactGroup> {
    await book.saveGroup(group);
    const list = await loadGroups();
    groups = [...list.filter((g) => g.id !== group.id), group];
    return group;
  }

  async function removeContacts(ids: readonly string[]): Promise<void> {
    const gone = new Set(ids);
    for (const id of ids) {
      await book.remove(id);
      contacts = (await loadContacts()).filter((c) => c.id !== id);
    }
    for (const group of await loadGroups())
      if (group.contactIds.some((id) => gone.has(id)))
        await storeGroup(
          createGroup({ ...group, contactIds: group.contactIds.filter((id) => !gone.has(id)) }),
        );
  }

  async function directorySuggestions(text: string): Promise<Suggestion[]> {
    const key = text.trim().toLowerCase();
    const cached = directoryCache.get(key);
    if (cached && now() - cached.at < DIRECTORY_CACHE_MS) return cached.results;
    const directories = (options.directories?.() ?? [])
      .map(readDirectory)
      .filter((d): d is PageDirectory => d !== null && d.enabled);
    if (!options.directory || directories.length === 0) return [];
    const answers = await Promise.all(
      directories.map((d) =>
        options.directory!.search(d, text.trim()).then(
          (answer) => ({ directory: d, answer }),
          () => null,
        ),
      ),
    );
    const results = answers.flatMap((item): Suggestion[] =>
      item && item.answer.ok
        ? item.answer.entries.flatMap((entry) =>
            entry.emails[0]
              ? [
                  {
                    contactId: `ldap:${item.directory.id}:${entry.dn}`,
                    displayName: entry.displayName || entry.emails[0],
                    email: entry.emails[0],
                  },
                ]
              : [],
          )
        : [],
    );
    directoryCache.delete(key);
    directoryCache.set(key, { at: now(), results });
    while (directoryCache.size > DIRECTORY_CACHE_TEXTS)
      directoryCache.delete(directoryCache.keys().next().value!);
    return results;
  }

  return {
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    list: loadContacts,
    listGroups: loadGroups,
    /** Forgets the cached lists (after a CardDAV synchronisation). */
    reload(): void {
      contacts = null;
      groups = null;
      changed();
    },
    save: (contact: Contact) => write(() => storeContact(contact)),
    remove: (ids: readonly string[]) => write(() => removeContacts(ids)),
    saveGroup: (group: ContactGroup) => write(() => storeGroup(group)),
    removeGroup: (id: string) =>
      write(async () => {
        await book.removeGroup(id);
        groups = (await loadGroups()).filter((g) => g.id !== id);
      }),

    /** Groups, then contacts, then (from 3 characters) the enabled directories; 8 in all. */
    async suggest(text: string, chosen: readonly string[] = []): Promise<Suggestion[]> {
      if (text.trim() === '') return [];
      const [all, allGroups] = await Promise.all([loadContacts(), loadGroups()]);
      const taken = new Set(chosen.map((a) => a.trim().toLowerCase()));
      const found = [
        ...suggestGroups(allGroups, all, text, SUGGESTION_LIMIT, chosen),
        ...suggestContacts(all, text, SUGGESTION_LIMIT + chosen.length).filter(
          (s) => !taken.has(s.email.toLowerCase()),
        ),
      ];
      if (text.trim().length >= DIRECTORY_MIN_QUERY && found.length < SUGGESTION_LIMIT)
        found.push(
          ...(await directorySuggestions(text)).filter((s) => !taken.has(s.email.toLowerCase())),
        );
      const seen = new Set<string>();
      return found
        .filter((s) => {
          const key = s.email.toLowerCase();
          if (seen.has(key)) return false;
          seen.add(key);
          return true;
        })
        .slice(0, SUGGESTION_LIMIT);
    },

    /** Correspondents become collected contacts, when the setting allows it. */
    remember: (addresses: readonly string[]) =>
      write(async () => {
        if (options.collectRecipients && !options.collectRecipients()) return [];
        const added = collectContacts(await loadContacts(), addresses, options.newId);
        for (const contact of added) await storeContact(contact);
        return added;
      }),

    addSender: (text: string) =>
      write(async (): Promise<'created' | 'already-exists'> => {
        const [sender] = mailboxesOf([text]);
        if (!sender) throw new Error('Expéditeur sans adresse.');
        const address = sender.address.trim();
        const name = sender.name.trim();
        const existing = findContactByAddress(await loadContacts(), address);
        if (existing && existing.source !== 'collected') return 'already-exists';
        if (existing) {
          const onlyAddress = existing.displayName.trim().toLowerCase() === address.toLowerCase();
          await storeContact(
            createContact({
              ...existing,
              source: 'local',
              displayName: onlyAddress && name ? name : existing.displayName,
            }),
          );
          return 'created';
        }
        await storeContact(
          createContact({
            id: options.newId(),
            displayName: name || address,
            emails: [{ address }],
          }),
        );
        return 'created';
      }),

    /** Saves the drafts read from cards or CSV; CATEGORIES become groups. */
    importCards: (drafts: readonly ContactDraft[], maximum: number) =>
      write(async () => {
        let imported = 0;
        let skipped = 0;
        for (const draft of drafts) {
          const seen = new Set<string>();
          const emails = (draft.emails ?? []).flatMap((e) => {
            const address = e.address.trim();
            const key = address.toLowerCase();
            if (!isValidEmail(address) || seen.has(key)) return [];
            seen.add(key);
            return [e.label ? { address, label: e.label } : { address }];
          });
          const all = await loadContacts();
          const owners = all.filter((c) =>
            c.emails.some((e) => seen.has(e.address.trim().toLowerCase())),
          );
          if (
            emails.length === 0 ||
            imported >= maximum ||
            owners.some((c) => c.source !== 'collected')
          ) {
            skipped++;
            continue;
          }
          const { categories = [], uid: _uid, ...fields } = draft;
          let contact: Contact;
          try {
            contact = createContact({
              ...fields,
              id: owners[0]?.id ?? options.newId(),
              displayName: draft.displayName || draft.organization || emails[0]!.address,
              emails,
              source: 'local',
            });
          } catch {
            skipped++;
            continue;
          }
          await removeContacts(owners.slice(1).map((c) => c.id));
          const saved = await storeContact(contact);
          for (const name of categories) {
            const list = await loadGroups();
            const group =
              list.find((g) => g.name.toLowerCase() === name.trim().toLowerCase()) ??
              createGroup({ id: options.newId(), name });
            if (!group.contactIds.includes(saved.id))
              await storeGroup(
                createGroup({ ...group, contactIds: [...group.contactIds, saved.id] }),
              );
          }
          imported++;
        }
        return { imported, skipped };
      }),

    async knows(address: string): Promise<boolean> {
      const [mailbox] = mailboxesOf([address]);
      return findContactByAddress(await loadContacts(), mailbox?.address ?? address) !== null;
    },

    impersonatedContact: async (address: string) => nameMatch(await loadContacts(), address),
  };
}
