import { SqlCipherDatabase, parseJson } from './database.ts';

/** What the agent keeps of one mail account (no secrets: only their references). */
export interface AccountRecord {
  account: { id: string } & Record<string, unknown>;
  identity: Record<string, unknown>;
  includeInUnifiedInbox: boolean;
  specialFolderOverrides: Record<string, string>;
  order: number;
  /** Absent means "keep the rules already stored", not "no rules". */
  rules?: unknown[];
}

export interface AccountRecordStore {
  listAccountRecords(): AccountRecord[];
  saveAccountRecord(record: AccountRecord): void;
  removeAccountRecord(id: string): void;
  close(): void;
}

export class InvalidAccountRecordError extends Error {
  override name = 'InvalidAccountRecordError';
}

export function checkAccountRecord(record: unknown): AccountRecord {
  const r = record as Partial<AccountRecord> | null;
  if (typeof r !== 'object' || r === null || typeof r.account?.id !== 'string' || !r.account.id) {
    throw new InvalidAccountRecordError(
      'Fiche de compte invalide : identifiant de compte attendu.',
    );
  }
  return r as AccountRecord;
}

interface Row {
  account_json: string;
  identity_json: string;
  include_in_unified_inbox: number;
  special_folder_overrides_json: string;
  order_index: number;
  rules_json: string | null;
}

export class SqlCipherAccountRecordStore implements AccountRecordStore {
  readonly #db: SqlCipherDatabase;

  constructor(path: string, key: string) {
    this.#db = new SqlCipherDatabase(path, key, 'SqlCipherAccountRecordStore');
    this.#db.db.exec(`CREATE TABLE IF NOT EXISTS accounts (
      id TEXT PRIMARY KEY,
      account_json TEXT NOT NULL,
      identity_json TEXT NOT NULL,
      include_in_unified_inbox INTEGER NOT NULL,
      special_folder_overrides_json TEXT NOT NULL,
      order_index INTEGER NOT NULL
    )`);
    this.#db.addColumn('accounts', 'rules_json', 'TEXT');
  }

  listAccountRecords(): AccountRecord[] {
    return this.#db.all<Row>('SELECT * FROM accounts ORDER BY order_index').map((row) => {
      const record: AccountRecord = {
        account: JSON.parse(row.account_json),
        identity: JSON.parse(row.identity_json),
        includeInUnifiedInbox: row.include_in_unified_inbox === 1,
        specialFolderOverrides: JSON.parse(row.special_folder_overrides_json),
        order: row.order_index,
      };
      if (row.rules_json !== null) record.rules = parseJson(row.rules_json, []);
      return record;
    });
  }

  saveAccountRecord(input: AccountRecord): void {
    const record = checkAccountRecord(input);
    this.#db.run(
      `INSERT INTO accounts (id, account_json, identity_json, include_in_unified_inbox,
         special_folder_overrides_json, order_index, rules_json)
       VALUES (?, ?, ?, ?, ?, ?, ?)
       ON CONFLICT(id) DO UPDATE SET account_json = excluded.account_json,
         identity_json = excluded.identity_json,
         include_in_unified_inbox = excluded.include_in_unified_inbox,
         special_folder_overrides_json = excluded.special_folder_overrides_json,
         order_index = excluded.order_index,
         rules_json = coalesce(excluded.rules_json, accounts.rules_json)`,
      record.account.id,
      JSON.stringify(record.account),
      JSON.stringify(record.identity ?? {}),
      record.includeInUnifiedInbox === false ? 0 : 1,
      JSON.stringify(record.specialFolderOverrides ?? {}),
      Number.isInteger(record.order) ? record.order : 0,
      record.rules === undefined ? null : JSON.stringify(record.rules),
    );
  }

  removeAccountRecord(id: string): void {
    this.#db.run('DELETE FROM accounts WHERE id = ?', id);
  }

  close(): void {
    this.#db.close();
  }
}

export class MemoryAccountRecordStore implements AccountRecordStore {
  readonly #records = new Map<string, AccountRecord>();

  listAccountRecords(): AccountRecord[] {
    return [...this.#records.values()]
      .map((r) => structuredClone(r))
      .sort((a, b) => a.order - b.order);
  }

  saveAccountRecord(input: AccountRecord): void {
    const record = structuredClone(checkAccountRecord(input));
    const previous = this.#records.get(record.account.id);
    if (record.rules === undefined && previous?.rules !== undefined) record.rules = previous.rules;
    this.#records.set(record.account.id, record);
  }

  removeAccountRecord(id: string): void {
    this.#records.delete(id);
  }

  close(): void {}
}
