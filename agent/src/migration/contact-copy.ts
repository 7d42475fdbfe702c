/**
 * Copies the contacts of a migration source into the local address book, a
 * pass at a time: only the fields the source changed since the last pass are
 * applied, folders and categories become groups, and addresses that were
 * merely gathered from mail give way to the copied contact.
 */

import { hash53Base36 } from '@voldrane/contract/hash53';
import { photoFromDataAddress } from '@voldrane/contract/contact-photo';
import { validateContact } from '../contacts/contact-record.ts';
import type { AddressBookStore, Contact, ContactGroup } from '../stores/contacts.ts';
import { errorName, readContactJournal, type ContactCopyJournal } from './campaign-state.ts';
import { TARGET_PREFIX } from './calendar-copy.ts';

export const CATEGORY_PREFIX = 'lomerand-category:';

/** The copied fields, in the order they are compared and applied. */
export const COPIED_FIELDS = [
  'displayName',
  'givenName',
  'familyName',
  'namePrefix',
  'nameSuffix',
  'nickname',
  'emails',
  'phones',
  'organization',
  'department',
  'jobTitle',
  'website',
  'postalAddress',
  'notes',
  'birthday',
] as const;
export type CopiedField = (typeof COPIED_FIELDS)[number];
export type ContactFields = Partial<Record<CopiedField, unknown>>;

export interface SourceFolder {
  id: string;
  displayName: string;
  isDefault: boolean;
}

export interface SourceContact {
  sourceId: string;
  /** The source's version of the contact (an etag); empty when it has none. */
  version: string;
  fields: ContactFields;
  /** A "data:" image address, read only when the contact is copied. */
  loadPhoto?: () => Promise<string | null>;
  categories?: string[];
}

/** Where a pass reads contacts: a CardDAV server, a Google account, a Graph mailbox. */
export interface ContactSource {
  listFolders(): Promise<SourceFolder[]>;
  listContacts(folderId: string): Promise<{ contacts: SourceContact[]; unreadable: number }>;
}

export interface ContactCopyReport {
  journal: ContactCopyJournal;
  created: number;
  updated: number;
  unchanged: number;
  unreadable: number;
  absorbed: number;
  failedSourceIds: string[];
  errorName?: string;
}

const isEmpty = (value: unknown): boolean =>
  value === undefined ||
  value === null ||
  value === '' ||
  (Array.isArray(value) && value.length === 0);

const valueText = (value: unknown): string => JSON.stringify(isEmpty(value) ? null : value);

const addresses = (contact: Pick<Contact, 'emails'>): Set<string> =>
  new Set(contact.emails.map((e) => e.address.toLowerCase()));

/** Only a display name and one address, gathered from mail and never touched since. */
function isGathered(contact: Contact): boolean {
  if (contact.source !== 'collected' || contact.carddavHref || contact.photo) return false;
  if (contact.emails.length !== 1) return false;
  return COPIED_FIELDS.every((f) => f === 'displayName' || f === 'emails' || isEmpty(contact[f]));
}

const sameGroupName = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

export async function copyContacts(
  source: ContactSource,
  target: AddressBookStore,
  journalValue: unknown,
): Promise<ContactCopyReport> {
  const journal = readContactJournal(journalValue);
  const report: ContactCopyReport = {
    journal,
    created: 0,
    updated: 0,
    unchanged: 0,
    unreadable: 0,
    absorbed: 0,
    failedSourceIds: [],
  };
  const groupFor = (id: string, name: string): ContactGroup => {
    const held = target.getGroup(id);
    if (held) return held;
    const made: ContactGroup = { id, name, contactIds: [] };
    target.saveGroup(made);
    return made;
  };
  const categoryGroup = (category: string): string => {
    const existing = target.listGroups().find((g) => sameGroupName(g.name, category));
    if (existing) return existing.id;
    const id = CATEGORY_PREFIX + category.trim().toLowerCase();
    groupFor(id, category.trim());
    return id;
  };

  for (const folder of await source.listFolders()) {
    const listed = await source.listContacts(folder.id);
    report.unreadable += listed.unreadable;
    const folderGroup = folder.isDefault ? null : TARGET_PREFIX + folder.id;
    if (folderGroup) groupFor(folderGroup, folder.displayName);
    for (const item of listed.contacts) {
      if (item.version !== '' && journal.contacts[item.sourceId] === item.version) {
        report.unchanged++;
        continue;
      }
      try {
        await copyOne(item, folderGroup);
      } catch (error) {
        report.failedSourceIds.push(item.sourceId);
        report.errorName ??= errorName(error);
      }
    }
  }
  return report;

  async function copyOne(item: SourceContact, folderGroup: string | null): Promise<void> {
    const id = TARGET_PREFIX + item.sourceId;
    const held = target.getContact(id);
    const sourceHashes: Record<string, string> = {};
    for (const field of COPIED_FIELDS)
      sourceHashes[field] = hash53Base36(valueText(item.fields[field]));
    const recorded = journal.fields[item.sourceId];

    // Which fields to take: all for a new contact; those the source changed
    // since the last copy; with no record of the last copy, only those the
    // target lacks, so nothing edited on the target is overwritten.
    const take = (field: CopiedField): boolean =>
      !held || (recorded ? recorded[field] !== sourceHashes[field] : isEmpty(held[field]));
    const next: Record<string, unknown> = held ? { ...held } : { id, source: 'local' };
    for (const field of COPIED_FIELDS) if (take(field)) next[field] = item.fields[field] ?? null;
    const loaded = item.loadPhoto ? await item.loadPhoto() : null;
    const photo = loaded ? photoFromDataAddress(loaded) : null;
    if (photo) next.photo = photo;

    const groupIds = new Set<string>(held?.groupIds ?? []);
    if (folderGroup) groupIds.add(folderGroup);
    const categories = new Set(
      (item.categories ?? []).map((c) => c.trim()).filter((c) => c !== ''),
    );
    for (const category of categories) groupIds.add(categoryGroup(category));

    // Gathered addresses of this contact give way to it, with their groups.
    const absorbed: Contact[] = [];
    if (!held || take('emails')) {
      const mine = addresses({ emails: (next.emails as Contact['emails']) ?? [] });
      for (const other of await target.listContacts()) {
        if (other.id === id || !isGathered(other)) continue;
        if (!mine.has(other.emails[0]!.address.toLowerCase())) continue;
        absorbed.push(other);
        for (const g of target.listGroups())
          if (g.contactIds.includes(other.id)) groupIds.add(g.id);
      }
    }
    next.groupIds = [...groupIds];
    const contact = validateContact(next);

    const same =
      held &&
      COPIED_FIELDS.every((f) => valueText(contact[f]) === valueText(held[f])) &&
      (contact.photo ?? null) === (held.photo ?? null) &&
      contact.groupIds.length === held.groupIds.length;
    if (same) report.unchanged++;
    else {
      target.saveContact(contact);
      if (held) report.updated++;
      else report.created++;
    }
    const gone = new Set(absorbed.map((c) => c.id));
    for (const groupId of contact.groupIds) {
      const group = target.getGroup(groupId);
      if (!group) continue;
      const members = group.contactIds.filter((m) => !gone.has(m));
      if (!members.includes(id)) members.push(id);
      if (
        members.length !== group.contactIds.length ||
        members.some((m, i) => m !== group.contactIds[i])
      )
        target.saveGroup({ ...group, contactIds: members });
    }
    for (const other of absorbed) {
      target.deleteContact(other.id);
      report.absorbed++;
    }
    journal.contacts[item.sourceId] = item.version;
    journal.fields[item.sourceId] = sourceHashes;
  }
}
