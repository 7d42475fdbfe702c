import type { ContactGroupMembers } from '@voldrane/contract/contact-record';
import { SqlCipherDatabase, yieldToLoop } from './database.ts';

export interface Contact {
  id: string;
  displayName: string;
  emails: { address: string; label?: string }[];
  phones: { number: string; label?: string }[];
  groupIds: string[];
  source: string;
  carddavDirty?: boolean;
  [member: string]: unknown;
}

export type ContactGroup = ContactGroupMembers;

export interface CardDavTombstone {
  href: string;
  deletedAt: string;
}

export interface AddressBookStore {
  listContacts(): Promise<Contact[]>;
  getContact(id: string): Contact | null;
  saveContact(contact: Contact): void;
  deleteContact(id: string): void;
  listGroups(): ContactGroup[];
  getGroup(id: string): ContactGroup | null;
  saveGroup(group: ContactGroup): void;
  deleteGroup(id: string): void;
  listCardDavTombstones(): CardDavTombstone[];
  forgetCardDavTombstones(hrefs: string[]): void;
  close(): void;
}

/**
 * Optional text members and their columns. Absent is stored NULL and a cleared
 * member "" so that a sync can tell "never had" from "emptied here".
 */
const TEXT_FIELDS: [member: string, column: string][] = [
  ['organization', 'organization'],
  ['notes', 'notes'],
  ['carddavHref', 'carddav_href'],
  ['carddavEtag', 'carddav_etag'],
  ['birthday', 'birthday'],
  ['nickname', 'nickname'],
  ['jobTitle', 'job_title'],
  ['website', 'website'],
  ['department', 'department'],
  ['givenName', 'given_name'],
  ['familyName', 'family_name'],
  ['photo', 'photo'],
  ['namePrefix', 'name_prefix'],
  ['nameSuffix', 'name_suffix'],
];

/** Columns added over time; a card read before one existed must be read again from the server. */
const LATER_COLUMNS: string[][] = [
  ['birthday'],
  ['nickname'],
  ['job_title'],
  ['postal_address_json'],
  ['website'],
  ['department'],
  ['given_name', 'family_name'],
  ['photo'],
  ['name_prefix', 'name_suffix'],
];

function storedText(value: unknown): string | null {
  if (value === undefined) return null;
  if (value === null) return '';
  return String(value);
}

type Row = Record<string, string | number | null>;

function contactFromRow(row: Row): Contact {
  const contact: Contact = {
    id: String(row.id),
    displayName: String(row.display_name),
    emails: JSON.parse(String(row.emails_json)),
    phones: JSON.parse(String(row.phones_json)),
    groupIds: JSON.parse(String(row.group_ids_json)),
    source: String(row.source),
  };
  for (const [member, column] of TEXT_FIELDS) {
    const v = row[column];
    if (v === null || v === undefined) continue;
    contact[member] = v === '' ? null : v;
  }
  if (row.postal_address_json !== null && row.postal_address_json !== undefined) {
    contact.postalAddress =
      row.postal_address_json === '' ? null : JSON.parse(String(row.postal_address_json));
  }
  if (row.carddav_dirty !== null && row.carddav_dirty !== undefined) {
    contact.carddavDirty = row.carddav_dirty === 1;
  }
  return contact;
}

function groupFromRow(row: Row): ContactGroup {
  const group: ContactGroup = {
    id: String(row.id),
    name: String(row.name),
    contactIds: JSON.parse(String(row.contact_ids_json)),
  };
  if (row.carddav_href !== null) group.carddavHref = String(row.carddav_href);
  if (row.carddav_etag !== null) group.carddavEtag = String(row.carddav_etag);
  if (row.carddav_dirty !== null) group.carddavDirty = row.carddav_dirty === 1;
  return group;
}

const CONTACT_COLUMNS = `id, display_name, emails_json, phones_json, organization, notes, group_ids_json, source,
  carddav_href, carddav_etag, carddav_dirty, birthday, nickname, job_title, website, postal_address_json,
  department, given_name, family_name, photo, name_prefix, name_suffix`;

export class SqlCipherAddressBookStore implements AddressBookStore {
  readonly #db: SqlCipherDatabase;

  constructor(path: string, key: string) {
    this.#db = new SqlCipherDatabase(path, key, 'SqlCipherAddressBookStore');
    const isNew = this.#db.columns('contacts').length === 0;
    this.#db.db.exec(`
      CREATE TABLE IF NOT EXISTS contacts (
        id TEXT PRIMARY KEY, display_name TEXT NOT NULL, emails_json TEXT NOT NULL,
        phones_json TEXT NOT NULL, organization TEXT, notes TEXT, group_ids_json TEXT NOT NULL,
        source TEXT NOT NULL, carddav_href TEXT, carddav_etag TEXT, carddav_dirty INTEGER,
        birthday TEXT, nickname TEXT, job_title TEXT, website TEXT, postal_address_json TEXT,
        department TEXT, given_name TEXT, family_name TEXT, photo TEXT, name_prefix TEXT,
        name_suffix TEXT
      );
      CREATE TABLE IF NOT EXISTS carddav_tombstones (href TEXT PRIMARY KEY, deleted_at TEXT NOT NULL);
      CREATE TABLE IF NOT EXISTS contact_groups (
        id TEXT PRIMARY KEY, name TEXT NOT NULL, contact_ids_json TEXT NOT NULL,
        carddav_href TEXT, carddav_etag TEXT, carddav_dirty INTEGER
      );`);
    if (!isNew) this.#migrate();
  }

  #migrate(): void {
    this.#db.addColumn('contacts', 'carddav_dirty', 'INTEGER');
    for (const group of LATER_COLUMNS) {
      let added = false;
      for (const column of group) added = this.#db.addColumn('contacts', column, 'TEXT') || added;
      if (added) {
        this.#db.run(
          `UPDATE contacts SET carddav_etag = NULL
           WHERE carddav_href IS NOT NULL AND coalesce(carddav_dirty, 0) = 0`,
        );
      }
    }
    this.#db.addColumn('contact_groups', 'carddav_href', 'TEXT');
    this.#db.addColumn('contact_groups', 'carddav_etag', 'TEXT');
    this.#db.addColumn('contact_groups', 'carddav_dirty', 'INTEGER');
  }

  async listContacts(): Promise<Contact[]> {
    const rows = this.#db.all<Row>(`SELECT ${CONTACT_COLUMNS} FROM contacts ORDER BY display_name`);
    const contacts: Contact[] = [];
    for (let i = 0; i < rows.length; i++) {
      contacts.push(contactFromRow(rows[i]!));
      if (i % 200 === 199) await yieldToLoop();
    }
    return contacts;
  }

  getContact(id: string): Contact | null {
    const row = this.#db.get<Row>(`SELECT ${CONTACT_COLUMNS} FROM contacts WHERE id = ?`, id);
    return row ? contactFromRow(row) : null;
  }

  saveContact(c: Contact): void {
    const text = Object.fromEntries(TEXT_FIELDS.map(([m, col]) => [col, storedText(c[m])]));
    this.#db.transaction(() => {
      this.#db.run(
        `INSERT OR REPLACE INTO contacts (${CONTACT_COLUMNS}) VALUES (${Array(22).fill('?').join(', ')})`,
        c.id,
        c.displayName,
        JSON.stringify(c.emails ?? []),
        JSON.stringify(c.phones ?? []),
        text.organization,
        text.notes,
        JSON.stringify(c.groupIds ?? []),
        c.source ?? 'local',
        text.carddav_href,
        text.carddav_etag,
        c.carddavDirty === undefined ? null : c.carddavDirty ? 1 : 0,
        text.birthday,
        text.nickname,
        text.job_title,
        text.website,
        c.postalAddress === undefined
          ? null
          : c.postalAddress === null
            ? ''
            : JSON.stringify(c.postalAddress),
        text.department,
        text.given_name,
        text.family_name,
        text.photo,
        text.name_prefix,
        text.name_suffix,
      );
      if (typeof c.carddavHref === 'string' && c.carddavHref) {
        this.#db.run('DELETE FROM carddav_tombstones WHERE href = ?', c.carddavHref);
      }
    });
  }

  #bury(table: 'contacts' | 'contact_groups', id: string): void {
    this.#db.transaction(() => {
      const row = this.#db.get<{ href: string | null }>(
        `SELECT carddav_href AS href FROM ${table} WHERE id = ?`,
        id,
      );
      if (row?.href) {
        this.#db.run(
          'INSERT OR REPLACE INTO carddav_tombstones (href, deleted_at) VALUES (?, ?)',
          row.href,
          new Date().toISOString(),
        );
      }
      this.#db.run(`DELETE FROM ${table} WHERE id = ?`, id);
    });
  }

  deleteContact(id: string): void {
    this.#bury('contacts', id);
  }

  listGroups(): ContactGroup[] {
    return this.#db.all<Row>('SELECT * FROM contact_groups ORDER BY name').map(groupFromRow);
  }

  getGroup(id: string): ContactGroup | null {
    const row = this.#db.get<Row>('SELECT * FROM contact_groups WHERE id = ?', id);
    return row ? groupFromRow(row) : null;
  }

  saveGroup(g: ContactGroup): void {
    this.#db.transaction(() => {
      this.#db.run(
        `INSERT OR REPLACE INTO contact_groups (id, name, contact_ids_json, carddav_href, carddav_etag, carddav_dirty)
         VALUES (?, ?, ?, ?, ?, ?)`,
        g.id,
        g.name,
        JSON.stringify(g.contactIds ?? []),
        g.carddavHref ?? null,
        g.carddavEtag ?? null,
        g.carddavDirty === undefined ? null : g.carddavDirty ? 1 : 0,
      );
      if (g.carddavHref)
        this.#db.run('DELETE FROM carddav_tombstones WHERE href = ?', g.carddavHref);
    });
  }

  deleteGroup(id: string): void {
    this.#bury('contact_groups', id);
  }

  listCardDavTombstones(): CardDavTombstone[] {
    return this.#db
      .all<{ href: string; deleted_at: string }>(
        'SELECT href, deleted_at FROM carddav_tombstones ORDER BY deleted_at',
      )
      .map((r) => ({ href: r.href, deletedAt: r.deleted_at }));
  }

  forgetCardDavTombstones(hrefs: string[]): void {
    this.#db.transaction(() => {
      for (const href of hrefs) this.#db.run('DELETE FROM carddav_tombstones WHERE href = ?', href);
    });
  }

  close(): void {
    this.#db.close();
  }
}

export class MemoryAddressBookStore implements AddressBookStore {
  readonly #contacts = new Map<string, Contact>();
  readonly #groups = new Map<string, ContactGroup>();
  readonly #tombstones = new Map<string, string>();

  async listContacts(): Promise<Contact[]> {
    return [...this.#contacts.values()].map((c) => structuredClone(c));
  }
  getContact(id: string): Contact | null {
    const c = this.#contacts.get(id);
    return c ? structuredClone(c) : null;
  }
  saveContact(contact: Contact): void {
    this.#contacts.set(contact.id, structuredClone(contact));
    if (typeof contact.carddavHref === 'string') this.#tombstones.delete(contact.carddavHref);
  }
  deleteContact(id: string): void {
    const href = this.#contacts.get(id)?.carddavHref;
    if (typeof href === 'string' && href) this.#tombstones.set(href, new Date().toISOString());
    this.#contacts.delete(id);
  }
  listGroups(): ContactGroup[] {
    return [...this.#groups.values()].map((g) => structuredClone(g));
  }
  getGroup(id: string): ContactGroup | null {
    const g = this.#groups.get(id);
    return g ? structuredClone(g) : null;
  }
  saveGroup(group: ContactGroup): void {
    this.#groups.set(group.id, structuredClone(group));
    if (group.carddavHref) this.#tombstones.delete(group.carddavHref);
  }
  deleteGroup(id: string): void {
    const href = this.#groups.get(id)?.carddavHref;
    if (href) this.#tombstones.set(href, new Date().toISOString());
    this.#groups.delete(id);
  }
  listCardDavTombstones(): CardDavTombstone[] {
    return [...this.#tombstones].map(([href, deletedAt]) => ({ href, deletedAt }));
  }
  forgetCardDavTombstones(hrefs: string[]): void {
    for (const href of hrefs) this.#tombstones.delete(href);
  }
  close(): void {}
}
