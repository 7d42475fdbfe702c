// The contacts panel's controller: search and sort, groups, the contact form
// and its checks, import and export, duplicates with merge and undo, the
// collected addresses, the CardDAV account and the LDAP directories,
// printing and sending a card. Clicks arrive as data-action names, forms as
// their fields; the view draws the model.

import type { AddressBookService } from './address-book.ts';
import { checkBirthday } from './birthdays.ts';
import { readContactsCsv, writeContactsCsv } from './contacts-csv.ts';
import { readDirectory, type PageDirectory } from './directory.ts';
import {
  findDuplicates,
  mergeContacts,
  type DuplicateGroup,
  type MergeConflict,
} from './duplicates.ts';
import { photoFromBytes } from './photos.ts';
import {
  createContact,
  createGroup,
  findContactByAddress,
  foldName,
  isValidAddress,
  postalAddressLine,
  type Contact,
  type ContactFields,
  type ContactGroup,
} from './records.ts';
import { readVCards, writeVCard, writeVCards } from './vcard.ts';

export type SortKey = 'displayName' | 'givenName' | 'familyName';

export interface ContactFormValues {
  namePrefix: string;
  givenName: string;
  familyName: string;
  nameSuffix: string;
  displayName: string;
  nickname: string;
  primaryEmail: string;
  primaryEmailLabel: string;
  additionalEmails: { address: string; label: string }[];
  phones: { number: string; label: string }[];
  organization: string;
  department: string;
  jobTitle: string;
  website: string;
  addressStreet: string;
  addressPostalCode: string;
  addressLocality: string;
  addressRegion: string;
  addressCountry: string;
  notes: string;
  /** "YYYY-MM-DD" as the date field holds it. */
  birthday: string;
  birthdayNoYear: boolean;
  photo: string;
}

export type FormError = { field: string; key: string; value?: string };

export interface CardDavAccount {
  serverUrl: string;
  addressBookUrl: string;
  displayName: string;
  credentialsSecretRef: string;
  lastSyncAt?: string;
}

export type ContactsNoticeKind =
  | 'saved'
  | 'deleted'
  | 'duplicate'
  | 'photoInvalid'
  | 'imported'
  | 'importEmpty'
  | 'importTooLarge'
  | 'exported'
  | 'noDuplicates'
  | 'merged'
  | 'mergeUndone'
  | 'purged'
  | 'groupDuplicate'
  | 'composeBusy'
  | 'synced'
  | 'error';

export interface ContactsModel {
  contacts: Contact[];
  groups: ContactGroup[];
  query: string;
  sort: SortKey;
  groupFilter: string | null;
  selectedId: string | null;
  checkedIds: string[];
  editing: boolean;
  form: {
    id: string | null;
    values: ContactFormValues;
    groupIds: string[];
    errors: FormError[];
  } | null;
  groupEditor: { groupId?: string; name: string; invalid?: boolean } | null;
  confirm: 'delete' | 'deleteGroup' | 'purge' | null;
  duplicates: DuplicateGroup[] | null;
  duplicateSuggestion: number;
  canUndoMerge: boolean;
  /** What the last merge left out, shown beside its undo. */
  mergeConflicts: MergeConflict[];
  associate: Partial<ContactFormValues> | null;
  carddav: {
    account: CardDavAccount | null;
    form: {
      serverUrl: string;
      username: string;
      invalid?: 'serverUrl' | 'username' | 'password';
    } | null;
    found: { url: string; displayName: string }[] | null;
    pendingSecretRef: string | null;
    status: 'discovering' | 'syncing' | null;
    error: 'discover' | 'sync' | null;
    outcome: Record<string, unknown> | null;
  };
  directories: {
    directories: PageDirectory[];
    form: { values: Record<string, string>; invalid?: string } | null;
    testing: string | null;
    test: { id: string; ok: boolean; reason?: string } | null;
  };
  pending: boolean;
  notice: { kind: ContactsNoticeKind; count?: number; skipped?: number } | null;
  canImport: boolean;
  canChoosePhoto: boolean;
  canExport: boolean;
  canPrint: boolean;
  canCompose: boolean;
  canSendCard: boolean;
}

export interface PickedFile {
  name: string;
  size: number;
  bytes(): Promise<Uint8Array>;
}

export interface ContactsOptions {
  book: AddressBookService;
  /** The settings section `contacts` and a change to it (members set to undefined are removed). */
  settings: {
    read(): Record<string, unknown>;
    change(section: Record<string, unknown>): Promise<void>;
  };
  secrets: { set(value: string): Promise<string>; remove(ref: string): Promise<void> };
  carddav: {
    discover(serverUrl: string, ref: string): Promise<{ url: string; displayName?: string }[]>;
    sync(addressBookUrl: string, ref: string): Promise<Record<string, unknown>>;
  };
  directory: { test(directory: PageDirectory): Promise<{ ok: boolean; reason?: string }> };
  pickFiles?: (accept: string, multiple: boolean) => Promise<PickedFile[]>;
  saveFile?: (name: string, text: string, type: string) => Promise<void>;
  print?: (html: string) => void;
  compose?: {
    isComposing(): boolean;
    to(addresses: string[], field: 'to' | 'bcc'): boolean;
    withAttachment(
      subject: string,
      file: { filename: string; mimeType: string; data: Uint8Array },
    ): boolean;
  } | null;
  printDocument?: (contacts: readonly Contact[], groupName: string | null) => string;
  locale: () => string;
  newId: () => string;
}

export const IMPORT_MAX_BYTES = 5_242_880;
export const IMPORT_MAX_CONTACTS = 5_000;
export const IMPORT_TYPES = '.vcf,.vcard,.csv,text/vcard,text/x-vcard,text/csv';
export const PHOTO_TYPES = 'image/jpeg,image/png,image/gif,image/webp';
export const EMAIL_LABELS = ['work', 'home', ''] as const;
export const PHONE_LABELS = ['cell', 'work', 'home', 'fax', ''] as const;

const EMPTY_VALUES: ContactFormValues = {
  namePrefix: '',
  givenName: '',
  familyName: '',
  nameSuffix: '',
  displayName: '',
  nickname: '',
  primaryEmail: '',
  primaryEmailLabel: '',
  additionalEmails: [],
  phones: [],
  organization: '',
  department: '',
  jobTitle: '',
  website: '',
  addressStreet: '',
  addressPostalCode: '',
  addressLocality: '',
  addressRegion: '',
  addressCountry: '',
  notes: '',
  birthday: '',
  birthdayNoYear: false,
  photo: '',
};

export function formValuesOf(contact: Contact): ContactFormValues {
  const [primary, ...others] = contact.emails;
  const a = contact.postalAddress;
  const noYear = contact.birthday?.startsWith('--') ?? false;
  return {
    ...EMPTY_VALUES,
    namePrefix: contact.namePrefix ?? '',
    givenName: contact.givenName ?? '',
    familyName: contact.familyName ?? '',
    nameSuffix: contact.nameSuffix ?? '',
    displayName: contact.displayName,
    nickname: contact.nickname ?? '',
    primaryEmail: primary?.address ?? '',
    primaryEmailLabel: primary?.label ?? '',
    additionalEmails: others.map((e) => ({ address: e.address, label: e.label ?? '' })),
    phones: contact.phones.map((p) => ({ number: p.number, label: p.label ?? '' })),
    organization: contact.organization ?? '',
    department: contact.department ?? '',
    jobTitle: contact.jobTitle ?? '',
    website: contact.website ?? '',
    addressStreet: a?.street ?? '',
    addressPostalCode: a?.postalCode ?? '',
    addressLocality: a?.locality ?? '',
    addressRegion: a?.region ?? '',
    addressCountry: a?.country ?? '',
    notes: contact.notes ?? '',
    // A day without year is shown in a leap year so 29 February fits.
    birthday: contact.birthday
      ? noYear
        ? `2000${contact.birthday.slice(1)}`
        : contact.birthday
      : '',
    birthdayNoYear: noYear,
    photo: contact.photo ?? '',
  };
}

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

export type FormField = (name: string) => string;
export type FormFields = (name: string) => string[];

export type ContactsController = ReturnType<typeof createContactsController>;

export function createContactsController(options: ContactsOptions) {
  const { book } = options;
  const readAccount = (): CardDavAccount | null => {
    const value = options.settings.read().carddav as Partial<CardDavAccount> | undefined;
    return value &&
      typeof value.addressBookUrl === 'string' &&
      typeof value.credentialsSecretRef === 'string'
      ? (value as CardDavAccount)
      : null;
  };
  const readDirectories = (): PageDirectory[] => {
    const list = options.settings.read().directories;
    return Array.isArray(list) ? list.flatMap((d) => readDirectory(d) ?? []) : [];
  };
  let model: ContactsModel = {
    contacts: [],
    groups: [],
    query: '',
    sort: 'displayName',
    groupFilter: null,
    selectedId: null,
    checkedIds: [],
    editing: false,
    form: null,
    groupEditor: null,
    confirm: null,
    duplicates: null,
    duplicateSuggestion: 0,
    canUndoMerge: false,
    mergeConflicts: [],
    associate: null,
    carddav: {
      account: readAccount(),
      form: null,
      found: null,
      pendingSecretRef: null,
      status: null,
      error: null,
      outcome: null,
    },
    directories: { directories: readDirectories(), form: null, testing: null, test: null },
    pending: false,
    notice: null,
    canImport: options.pickFiles !== undefined,
    canChoosePhoto: options.pickFiles !== undefined,
    canExport: options.saveFile !== undefined,
    canPrint: options.print !== undefined,
    canCompose: Boolean(options.compose),
    canSendCard: Boolean(options.compose),
  };
  const listeners = new Set<(model: ContactsModel) => void>();
  const set = (changes: Partial<ContactsModel>) => {
    model = { ...model, ...changes };
    for (const listener of listeners) listener(model);
  };
  let duplicatesLater = false;
  let undo: { contacts: Contact[]; groups: ContactGroup[]; mergedId: string } | null = null;

  async function reload(): Promise<void> {
    const [contacts, groups] = await Promise.all([book.list(), book.listGroups()]);
    const ids = new Set(contacts.map((c) => c.id));
    set({
      contacts: [...contacts],
      groups: [...groups],
      selectedId: model.selectedId && ids.has(model.selectedId) ? model.selectedId : null,
      checkedIds: model.checkedIds.filter((id) => ids.has(id)),
      duplicateSuggestion: duplicatesLater ? 0 : findDuplicates(contacts).length,
      carddav: { ...model.carddav, account: readAccount() },
      directories: { ...model.directories, directories: readDirectories() },
    });
  }

  /** One action at a time; a failure shows the error notice and keeps the view. */
  async function run(work: () => Promise<void>): Promise<void> {
    if (model.pending) return;
    set({ pending: true, notice: null });
    try {
      await work();
    } catch {
      set({ notice: { kind: 'error' } });
    } finally {
      set({ pending: false });
    }
  }

  const selected = () => model.contacts.find((c) => c.id === model.selectedId) ?? null;
  const groupOf = (id: string | null) => model.groups.find((g) => g.id === id) ?? null;
  const firstAddresses = (group: ContactGroup) =>
    group.contactIds.flatMap((id) => {
      const a = model.contacts.find((c) => c.id === id)?.emails[0]?.address;
      return a ? [a] : [];
    });

  function openForm(contact: Contact | null, values?: Partial<ContactFormValues>): void {
    const groupIds = contact
      ? model.groups.filter((g) => g.contactIds.includes(contact.id)).map((g) => g.id)
      : model.groupFilter
        ? [model.groupFilter]
        : [];
    set({
      editing: true,
      form: {
        id: contact?.id ?? null,
        values: { ...(contact ? formValuesOf(contact) : EMPTY_VALUES), ...values },
        groupIds,
        errors: [],
      },
      confirm: null,
    });
  }

  /** The form's fields as a contact; the errors when they will not do. */
  function contactFromForm(
    values: ContactFormValues,
    base: Contact | null,
    id: string,
  ): { contact: Contact } | { errors: FormError[] } {
    const errors: FormError[] = [];
    const built = [values.namePrefix, values.givenName, values.familyName, values.nameSuffix]
      .map((p) => p.trim())
      .filter(Boolean)
      .join(' ');
    const displayName = values.displayName.trim() || built;
    if (!displayName) errors.push({ field: 'displayName', key: 'contacts.form.error.name' });
    const primary = values.primaryEmail.trim();
    if (primary && !isValidAddress(primary))
      errors.push({ field: 'primaryEmail', key: 'contacts.form.error.email', value: primary });
    const seen = new Set(primary ? [primary.toLowerCase()] : []);
    const additional: { address: string; label?: string }[] = [];
    for (const entry of values.additionalEmails)
      for (const address of entry.address
        .split(/[,\n\r]+/)
        .map((a) => a.trim())
        .filter(Boolean)) {
        if (!isValidAddress(address)) {
          errors.push({
            field: 'additionalEmails',
            key: 'contacts.form.error.email',
            value: address,
          });
          continue;
        }
        if (seen.has(address.toLowerCase())) continue;
        seen.add(address.toLowerCase());
        additional.push(entry.label ? { address, label: entry.label } : { address });
      }
    let birthday: string | undefined;
    if (values.birthday.trim()) {
      const day = values.birthday.trim();
      const checked = checkBirthday(
        values.birthdayNoYear && /^\d{4}-/.test(day) ? `--${day.slice(5)}` : day,
      );
      if (!checked)
        errors.push({ field: 'birthday', key: 'contacts.form.error.birthday', value: day });
      else birthday = checked;
    }
    if (errors.length) return { errors };
    const fields: ContactFields = {
      id,
      displayName,
      namePrefix: values.namePrefix,
      givenName: values.givenName,
      familyName: values.familyName,
      nameSuffix: values.nameSuffix,
      nickname: values.nickname,
      emails: [
        ...(primary
          ? [
              values.primaryEmailLabel
                ? { address: primary, label: values.primaryEmailLabel }
                : { address: primary },
            ]
          : []),
        ...additional,
      ],
      phones: values.phones
        .filter((p) => p.number.trim())
        .map((p) => (p.label ? { number: p.number, label: p.label } : { number: p.number })),
      organization: values.organization,
      department: values.department,
      jobTitle: values.jobTitle,
      website: values.website,
      postalAddress: {
        street: values.addressStreet,
        postalCode: values.addressPostalCode,
        locality: values.addressLocality,
        region: values.addressRegion,
        country: values.addressCountry,
      },
      notes: values.notes,
      birthday: birthday ?? null,
      photo: values.photo || null,
      groupIds: base?.groupIds ?? [],
      source: base && base.source !== 'collected' ? base.source : 'local',
      ...(base?.carddavHref
        ? { carddavHref: base.carddavHref, carddavEtag: base.carddavEtag, carddavDirty: true }
        : {}),
    };
    try {
      return { contact: createContact(fields) };
    } catch (error) {
      return {
        errors: [
          {
            field: 'displayName',
            key: 'contacts.form.error.other',
            value: String((error as Error).message),
          },
        ],
      };
    }
  }

  async function saveForm(values: ContactFormValues, groupIds: string[]): Promise<void> {
    const form = model.form;
    if (!form) return;
    const base = form.id ? (model.contacts.find((c) => c.id === form.id) ?? null) : null;
    const primary = values.primaryEmail.trim();
    const owner = primary ? findContactByAddress(model.contacts, primary) : null;
    if (owner && owner.id !== form.id && owner.source !== 'collected') {
      set({ form: { ...form, values, groupIds }, notice: { kind: 'duplicate' } });
      return;
    }
    // A new contact takes the place of the collected one with its address.
    const absorbed = owner && owner.id !== form.id && owner.source === 'collected' ? owner : null;
    const id = form.id ?? absorbed?.id ?? options.newId();
    const made = contactFromForm(values, base ?? (absorbed && !form.id ? absorbed : null), id);
    if ('errors' in made) {
      set({ form: { ...form, values, groupIds, errors: made.errors } });
      return;
    }
    const contact = createContact({
      ...made.contact,
      groupIds,
      source: made.contact.source === 'collected' ? 'local' : made.contact.source,
    });
    await book.save(contact);
    if (absorbed && form.id) await book.remove([absorbed.id]);
    for (const group of model.groups) {
      const wanted = groupIds.includes(group.id);
      if (wanted === group.contactIds.includes(id)) continue;
      await book.saveGroup(
        createGroup({
          ...group,
          contactIds: wanted ? [...group.contactIds, id] : group.contactIds.filter((c) => c !== id),
        }),
      );
    }
    await reload();
    set({ editing: false, form: null, selectedId: id, associate: null, notice: { kind: 'saved' } });
  }

  async function mergeGroup(contacts: readonly Contact[]): Promise<void> {
    const involved = new Set(contacts.map((c) => c.id));
    const snapshot = {
      contacts: [...contacts],
      groups: model.groups.filter((g) => g.contactIds.some((id) => involved.has(id))),
    };
    const result = mergeContacts(contacts);
    const groupIds = [...new Set([...result.merged.groupIds, ...snapshot.groups.map((g) => g.id)])];
    const merged = createContact({ ...result.merged, groupIds });
    await book.save(merged);
    await book.remove(result.removed.map((c) => c.id));
    for (const group of await book.listGroups())
      if (groupIds.includes(group.id) && !group.contactIds.includes(merged.id))
        await book.saveGroup(
          createGroup({ ...group, contactIds: [...group.contactIds, merged.id] }),
        );
    undo = { ...snapshot, mergedId: merged.id };
    set({ canUndoMerge: true, mergeConflicts: result.conflicts, selectedId: merged.id });
  }

  const ensureSecretGone = async (ref: string | null) => {
    if (ref) await options.secrets.remove(ref).catch(() => undefined);
  };

  async function syncAccount(account: CardDavAccount, silent: boolean): Promise<void> {
    if (!silent) set({ carddav: { ...model.carddav, status: 'syncing', error: null } });
    try {
      const outcome = await options.carddav.sync(
        account.addressBookUrl,
        account.credentialsSecretRef,
      );
      await options.settings.change({
        carddav: { ...account, lastSyncAt: new Date().toISOString() },
      });
      book.reload();
      await reload();
      set({
        carddav: {
          ...model.carddav,
          status: null,
          error: null,
          outcome: silent ? model.carddav.outcome : outcome,
        },
      });
    } catch (error) {
      set({
        carddav: { ...model.carddav, status: null, error: silent ? model.carddav.error : 'sync' },
      });
      if (!silent) throw error;
    }
  }

  /** Adds the waiting values to a contact and opens its form. */
  function associateWith(contactId: string): void {
    const contact = model.contacts.find((c) => c.id === contactId);
    const values = model.associate;
    if (!contact || !values) return;
    const current = formValuesOf(contact);
    const extra = values.primaryEmail?.trim();
    set({ associate: null, selectedId: contact.id });
    openForm(contact, {
      ...(extra && !contact.emails.some((e) => e.address.toLowerCase() === extra.toLowerCase())
        ? { additionalEmails: [...current.additionalEmails, { address: extra, label: '' }] }
        : {}),
      ...(values.phones ? { phones: [...current.phones, ...values.phones] } : {}),
    });
  }

  const actions: Record<string, (data: FormField, extra?: { toggle?: boolean }) => Promise<void>> =
    {
      'contacts.new': async () => openForm(null),
      'contacts.edit': async (data) => {
        const contact = model.contacts.find(
          (c) => c.id === (data('data-contact-id') || model.selectedId),
        );
        if (contact) openForm(contact);
      },
      'contacts.closeForm': async () => set({ editing: false, form: null }),
      'contacts.cancel': async () =>
        set({ editing: false, form: null, confirm: null, groupEditor: null }),
      'contacts.list': async () =>
        set({ editing: false, form: null, selectedId: null, duplicates: null }),
      'contacts.select': async (data, extra) => {
        const id = data('data-contact-id');
        if (!id) return;
        if (model.associate) {
          associateWith(id);
          return;
        }
        if (extra?.toggle) {
          const checked = new Set(model.checkedIds);
          if (model.selectedId && checked.size === 0) checked.add(model.selectedId);
          if (checked.has(id)) checked.delete(id);
          else checked.add(id);
          set({ checkedIds: [...checked] });
          return;
        }
        set({ selectedId: id, checkedIds: [], editing: false, form: null, confirm: null });
      },
      'contacts.selection.clear': async () => set({ checkedIds: [] }),
      'contacts.filterGroup': async (data) => set({ groupFilter: data('data-group-id') || null }),
      'contacts.compose': async (data) => {
        const contact = model.contacts.find(
          (c) => c.id === (data('data-contact-id') || model.selectedId),
        );
        const address = contact?.emails[0]?.address;
        if (address) options.compose?.to([address], 'to');
      },
      'contacts.group.compose': async (data) => {
        const group = groupOf(data('data-group-id') || model.groupFilter);
        if (group) options.compose?.to(firstAddresses(group), 'to');
      },
      'contacts.group.composeBcc': async (data) => {
        const group = groupOf(data('data-group-id') || model.groupFilter);
        if (group) options.compose?.to(firstAddresses(group), 'bcc');
      },
      'contacts.sendCard': async (data) => {
        const contact = model.contacts.find(
          (c) => c.id === (data('data-contact-id') || model.selectedId),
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
      'contacts.photo.choose': () =>
        run(async () => {
          const [file] = (await options.pickFiles?.(PHOTO_TYPES, false)) ?? [];
          if (!file || !model.form) return;
          const photo = file.size <= 150_000 ? photoFromBytes(await file.bytes()) : null;
          if (!photo) set({ notice: { kind: 'photoInvalid' } });
          else set({ form: { ...model.form, values: { ...model.form.values, photo } } });
        }),
      'contacts.photo.remove': async () => {
        if (model.form)
          set({ form: { ...model.form, values: { ...model.form.values, photo: '' } } });
      },
      'contacts.delete': async () => {
        if (model.checkedIds.length || model.selectedId) set({ confirm: 'delete' });
      },
      'contacts.confirmDelete': () =>
        run(async () => {
          const ids = model.checkedIds.length
            ? model.checkedIds
            : model.selectedId
              ? [model.selectedId]
              : [];
          await book.remove(ids);
          set({ confirm: null, selectedId: null, checkedIds: [], editing: false, form: null });
          await reload();
          set({ notice: { kind: 'deleted', count: ids.length } });
        }),
      'contacts.newGroup': async () => set({ groupEditor: { name: '' } }),
      'contacts.renameGroup': async (data) => {
        const group = groupOf(data('data-group-id') || model.groupFilter);
        if (group) set({ groupEditor: { groupId: group.id, name: group.name } });
      },
      'contacts.cancelGroup': async () => set({ groupEditor: null }),
      'contacts.deleteGroup': async (data) => {
        const id = data('data-group-id') || model.groupFilter;
        if (id) set({ confirm: 'deleteGroup', groupFilter: id });
      },
      'contacts.confirmDeleteGroup': () =>
        run(async () => {
          if (!model.groupFilter) return;
          await book.removeGroup(model.groupFilter);
          set({ confirm: null, groupFilter: null });
          await reload();
        }),
      'contacts.purge': async () => set({ confirm: 'purge' }),
      'contacts.confirmPurge': () =>
        run(async () => {
          const ids = model.contacts.filter((c) => c.source === 'collected').map((c) => c.id);
          await book.remove(ids);
          set({ confirm: null });
          await reload();
          set({ notice: { kind: 'purged', count: ids.length } });
        }),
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
          const kept = model.contacts.filter((c) => c.source !== 'collected');
          const names = (c: Contact) =>
            model.groups.filter((g) => g.contactIds.includes(c.id)).map((g) => g.name);
          await options.saveFile?.('contacts.vcf', `${writeVCards(kept, names)}\r\n`, 'text/vcard');
          set({ notice: { kind: 'exported', count: kept.length } });
        }),
      'contacts.export.csv': () =>
        run(async () => {
          const kept = model.contacts.filter((c) => c.source !== 'collected');
          await options.saveFile?.('contacts.csv', writeContactsCsv(kept), 'text/csv');
          set({ notice: { kind: 'exported', count: kept.length } });
        }),
      'contacts.print': async () => {
        if (!options.print || !options.printDocument) return;
        options.print(
          options.printDocument(
            visibleContacts(model, options.locale()),
            groupOf(model.groupFilter)?.name ?? null,
          ),
        );
      },
      'contacts.duplicates': async () => {
        const duplicates = findDuplicates(model.contacts);
        if (duplicates.length === 0) set({ duplicates: null, notice: { kind: 'noDuplicates' } });
        else set({ duplicates, editing: false, form: null });
      },
      'contacts.duplicates.close': async () => set({ duplicates: null }),
      'contacts.duplicates.later': async () => {
        duplicatesLater = true;
        set({ duplicateSuggestion: 0 });
      },
      'contacts.duplicates.merge': (data) =>
        run(async () => {
          const group = model.duplicates?.[Number(data('data-index'))];
          if (!group) return;
          await mergeGroup(group.contacts);
          await reload();
          const duplicates = findDuplicates(model.contacts);
          set({
            duplicates: duplicates.length ? duplicates : null,
            notice: { kind: 'merged', count: 1 },
          });
        }),
      'contacts.duplicates.mergeAll': () =>
        run(async () => {
          const groups = model.duplicates ?? findDuplicates(model.contacts);
          const conflicts: MergeConflict[] = [];
          const snapshots: { contacts: Contact[]; groups: ContactGroup[] } = {
            contacts: [],
            groups: [],
          };
          for (const group of groups) {
            await mergeGroup(group.contacts);
            conflicts.push(...model.mergeConflicts);
            snapshots.contacts.push(...undo!.contacts);
            for (const g of undo!.groups)
              if (!snapshots.groups.some((k) => k.id === g.id)) snapshots.groups.push(g);
          }
          undo = { ...snapshots, mergedId: '' };
          await reload();
          set({
            duplicates: null,
            mergeConflicts: conflicts,
            notice: { kind: 'merged', count: groups.length },
          });
        }),
      'contacts.mergeSelected': () =>
        run(async () => {
          const chosen = model.contacts.filter((c) => model.checkedIds.includes(c.id));
          if (chosen.length < 2) return;
          await mergeGroup(chosen);
          set({ checkedIds: [] });
          await reload();
          set({ notice: { kind: 'merged', count: 1 } });
        }),
      'contacts.duplicates.undo': () =>
        run(async () => {
          if (!undo) return;
          for (const contact of undo.contacts) await book.save(contact);
          for (const group of undo.groups) await book.saveGroup(group);
          undo = null;
          await reload();
          set({ canUndoMerge: false, mergeConflicts: [], notice: { kind: 'mergeUndone' } });
        }),
      'contacts.associate.cancel': async () => set({ associate: null }),
      'contacts.carddav.connect': async () =>
        set({
          selectedId: null,
          editing: false,
          form: null,
          carddav: {
            ...model.carddav,
            form: { serverUrl: 'https://', username: '' },
            found: null,
            error: null,
          },
        }),
      'contacts.carddav.cancel': async () => {
        await ensureSecretGone(model.carddav.pendingSecretRef);
        set({
          carddav: {
            ...model.carddav,
            form: null,
            found: null,
            pendingSecretRef: null,
            error: null,
          },
        });
      },
      'contacts.carddav.choose': (data) =>
        run(async () => {
          const ref = model.carddav.pendingSecretRef;
          const book = model.carddav.found?.find((b) => b.url === data('data-url'));
          if (!ref || !book || !model.carddav.form) return;
          const account: CardDavAccount = {
            serverUrl: model.carddav.form.serverUrl,
            addressBookUrl: book.url,
            displayName: book.displayName,
            credentialsSecretRef: ref,
          };
          await options.settings.change({ carddav: account });
          set({
            carddav: { ...model.carddav, account, form: null, found: null, pendingSecretRef: null },
          });
          await syncAccount(account, false);
          set({ notice: { kind: 'synced' } });
        }),
      'contacts.carddav.sync': () =>
        run(async () => {
          const account = model.carddav.account;
          if (account) await syncAccount(account, false);
          set({ notice: { kind: 'synced' } });
        }),
      'contacts.carddav.forget': () =>
        run(async () => {
          const account = model.carddav.account;
          if (!account) return;
          await options.settings.change({ carddav: undefined });
          await ensureSecretGone(account.credentialsSecretRef);
          set({ carddav: { ...model.carddav, account: null, outcome: null, error: null } });
        }),
      'contacts.directory.add': async () =>
        set({
          selectedId: null,
          editing: false,
          form: null,
          directories: { ...model.directories, form: { values: { mode: 'implicit-tls' } } },
        }),
      'contacts.directory.cancel': async () =>
        set({ directories: { ...model.directories, form: null } }),
      'contacts.directory.test': (data) =>
        run(async () => {
          const directory = model.directories.directories.find(
            (d) => d.id === data('data-directory-id'),
          );
          if (!directory) return;
          set({ directories: { ...model.directories, testing: directory.id, test: null } });
          const answer = await options.directory
            .test(directory)
            .catch(() => ({ ok: false, reason: 'failed' }) as const);
          set({
            directories: {
              ...model.directories,
              testing: null,
              test: {
                id: directory.id,
                ok: answer.ok,
                ...(answer.reason ? { reason: answer.reason } : {}),
              },
            },
          });
        }),
      'contacts.directory.toggle': (data) =>
        run(async () => {
          const list = (options.settings.read().directories as unknown[] | undefined) ?? [];
          const id = data('data-directory-id');
          await options.settings.change({
            directories: list.map((d) =>
              (d as { id?: string }).id === id
                ? { ...(d as object), enabled: (d as { enabled?: boolean }).enabled === false }
                : d,
            ),
          });
          await reload();
        }),
      'contacts.directory.remove': (data) =>
        run(async () => {
          const list = (options.settings.read().directories as unknown[] | undefined) ?? [];
          const id = data('data-directory-id');
          const gone = list.find((d) => (d as { id?: string }).id === id) as
            { passwordSecretRef?: string } | undefined;
          await options.settings.change({ directories: list.filter((d) => d !== gone) });
          await ensureSecretGone(gone?.passwordSecretRef ?? null);
          await reload();
        }),
    };

  const forms: Record<string, (field: FormField, fields: FormFields) => Promise<void>> = {
    contact: (field, fields) => {
      const additional = field('additionalEmails')
        .split(/[,\n\r]+/)
        .map((a) => a.trim())
        .filter(Boolean);
      const stored = model.form?.values.additionalEmails ?? [];
      const labels = fields('phoneLabel');
      const values: ContactFormValues = {
        ...EMPTY_VALUES,
        namePrefix: field('namePrefix'),
        givenName: field('givenName'),
        familyName: field('familyName'),
        nameSuffix: field('nameSuffix'),
        displayName: field('displayName'),
        nickname: field('nickname'),
        primaryEmail: field('primaryEmail'),
        primaryEmailLabel: field('primaryEmailLabel'),
        // Labels of addresses kept as they were stored.
        additionalEmails: additional.map((address) => ({
          address,
          label: stored.find((s) => s.address.toLowerCase() === address.toLowerCase())?.label ?? '',
        })),
        phones: fields('phoneNumber').map((number, i) => ({ number, label: labels[i] ?? '' })),
        organization: field('organization'),
        department: field('department'),
        jobTitle: field('jobTitle'),
        website: field('website'),
        addressStreet: field('addressStreet'),
        addressPostalCode: field('addressPostalCode'),
        addressLocality: field('addressLocality'),
        addressRegion: field('addressRegion'),
        addressCountry: field('addressCountry'),
        notes: field('notes'),
        birthday: field('birthday'),
        birthdayNoYear: field('birthdayNoYear') !== '',
        photo: model.form?.values.photo ?? '',
      };
      return run(() => saveForm(values, fields('groupIds')));
    },
    contactGroup: (field) =>
      run(async () => {
        const editor = model.groupEditor;
        if (!editor) return;
        const name = field('name').trim();
        if (!name) {
          set({ groupEditor: { ...editor, name, invalid: true } });
          return;
        }
        const collator = new Intl.Collator(options.locale(), { sensitivity: 'base' });
        if (
          model.groups.some((g) => g.id !== editor.groupId && collator.compare(g.name, name) === 0)
        ) {
          set({
            groupEditor: { ...editor, name, invalid: true },
            notice: { kind: 'groupDuplicate' },
          });
          return;
        }
        const old = groupOf(editor.groupId ?? null);
        const group = createGroup({ ...(old ?? {}), id: old?.id ?? options.newId(), name });
        await book.saveGroup(group);
        set({ groupEditor: null, groupFilter: group.id });
        await reload();
      }),
    contactsSort: async (field) => {
      const sort = field('sort');
      if (sort === 'displayName' || sort === 'givenName' || sort === 'familyName') {
        set({ sort });
        await options.settings.change({ sort }).catch(() => undefined);
      }
    },
    carddavServer: (field) =>
      run(async () => {
        const serverUrl = field('serverUrl').trim();
        const username = field('username').trim();
        const password = field('password');
        const invalid = !/^https:\/\/[^\s/?#]+/i.test(serverUrl)
          ? 'serverUrl'
          : !username
            ? 'username'
            : !password
              ? 'password'
              : undefined;
        if (invalid) {
          set({ carddav: { ...model.carddav, form: { serverUrl, username, invalid } } });
          return;
        }
        await ensureSecretGone(model.carddav.pendingSecretRef);
        const ref = await options.secrets.set(JSON.stringify({ username, password }));
        set({
          carddav: {
            ...model.carddav,
            form: { serverUrl, username },
            status: 'discovering',
            error: null,
            pendingSecretRef: ref,
          },
        });
        let found: { url: string; displayName?: string }[] = [];
        try {
          found = await options.carddav.discover(serverUrl, ref);
        } catch {
          found = [];
        }
        if (found.length === 0) {
          await ensureSecretGone(ref);
          set({
            carddav: { ...model.carddav, status: null, error: 'discover', pendingSecretRef: null },
          });
          return;
        }
        set({
          carddav: {
            ...model.carddav,
            status: null,
            found: found.map((b) => ({ url: b.url, displayName: b.displayName || b.url })),
          },
        });
      }),
    ldapDirectory: (field) =>
      run(async () => {
        const values = {
          name: field('name').trim(),
          host: field('host').trim(),
          port: field('port').trim(),
          mode: field('mode') === 'starttls' ? 'starttls' : 'implicit-tls',
          baseDn: field('baseDn').trim(),
          bindDn: field('bindDn').trim(),
        };
        const port =
          values.port === '' ? (values.mode === 'starttls' ? 389 : 636) : Number(values.port);
        const password = field('password');
        const invalid = !values.host
          ? 'host'
          : !Number.isInteger(port) || port < 1 || port > 65535
            ? 'port'
            : values.bindDn && !password
              ? 'password'
              : undefined;
        if (invalid) {
          set({ directories: { ...model.directories, form: { values, invalid } } });
          return;
        }
        const passwordSecretRef = values.bindDn ? await options.secrets.set(password) : undefined;
        const record = {
          id: options.newId(),
          name: values.name || values.host,
          host: values.host,
          port,
          tls: { mode: values.mode },
          baseDn: values.baseDn,
          scope: 'sub',
          maxResults: 25,
          enabled: true,
          ...(values.bindDn ? { bindDn: values.bindDn, passwordSecretRef } : {}),
        };
        const list = (options.settings.read().directories as unknown[] | undefined) ?? [];
        await options.settings.change({ directories: [...list, record] });
        set({ directories: { ...model.directories, form: null } });
        await reload();
      }),
  };

  return {
    actions,
    getModel: () => model,
    subscribe(listener: (model: ContactsModel) => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    has: (action: string) => action in actions,
    runAction: (action: string, data: FormField, extra?: { toggle?: boolean }) =>
      actions[action]?.(data, extra) ?? Promise.resolve(),
    hasForm: (name: string) => name in forms,
    submit: (name: string, field: FormField, fields: FormFields) =>
      forms[name]?.(field, fields) ?? Promise.resolve(),
    load: () =>
      run(async () => {
        const sort = options.settings.read().sort;
        if (sort === 'givenName' || sort === 'familyName') set({ sort });
        await reload();
      }),
    search: (query: string) => set({ query }),
    /** Opens the form of a new contact filled with these values. */
    startContact: (values: Partial<ContactFormValues>) => openForm(null, values),
    /** Shows the contact with this address, or a new form with it. */
    openByEmail: async (address: string) => {
      if (model.contacts.length === 0) await reload().catch(() => undefined);
      const contact = findContactByAddress(model.contacts, address);
      if (contact) set({ selectedId: contact.id, editing: false, form: null });
      else openForm(null, { primaryEmail: address.trim() });
    },
    /** Values waiting to be added to an existing contact (picked in the list). */
    associate: (values: Partial<ContactFormValues>) => set({ associate: values }),
    /** Account setup: discovers the books on a server, links the first and synchronises. */
    async connectServer(
      serverUrl: string,
      ref: string,
    ): Promise<'connected' | 'already' | 'none' | 'failed'> {
      if (readAccount()) return 'already';
      try {
        const [first] = await options.carddav.discover(serverUrl, ref);
        if (!first) return 'none';
        const account = {
          serverUrl,
          addressBookUrl: first.url,
          displayName: first.displayName || first.url,
          credentialsSecretRef: ref,
        };
        await options.settings.change({ carddav: account });
        await syncAccount(account, true);
        return 'connected';
      } catch {
        return 'failed';
      }
    },
    /** Synchronises quietly when an account exists. */
    async backgroundSync(): Promise<void> {
      const account = readAccount();
      if (account && !model.pending) await syncAccount(account, true).catch(() => undefined);
    },
    reload,
    /** Keeps what is typed in the search box and forms across redraws. */
    keepForm(values: Partial<ContactFormValues>) {
      if (model.form)
        model = { ...model, form: { ...model.form, values: { ...model.form.values, ...values } } };
    },
    foldName,
  };
}
