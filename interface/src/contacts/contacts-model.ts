// The contacts panel's model as the view draws it, and what the controller
// needs from the page and the agent.
import type { AddressBookService } from './address-book.ts';
import type { PageDirectory } from './directory.ts';
import type { DuplicateGroup, MergeConflict } from './duplicates.ts';
import type { Contact, ContactGroup } from './records.ts';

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

export type FormField = (name: string) => string;
export type FormFields = (name: string) => string[];
