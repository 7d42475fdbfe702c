import { SqlCipherDatabase } from './database.ts';
import { SingleRowTable } from './settings.ts';

/** One JSON record (identity session, inventory state): load, save, clear. */
export interface RecordStore<T = unknown> {
  load(): T | null;
  save(value: T): void;
  clear(): void;
  close(): void;
}

class SqlCipherRecordStore<T> implements RecordStore<T> {
  readonly #table: SingleRowTable;
  constructor(path: string, key: string, owner: string, table: string, column: string) {
    this.#table = new SingleRowTable(path, key, owner, table, column);
  }
  load(): T | null {
    return (this.#table.load() as T | undefined) ?? null;
  }
  save(value: T): void {
    this.#table.save(value);
  }
  clear(): void {
    this.#table.clear();
  }
  close(): void {
    this.#table.close();
  }
}

export class SqlCipherZortakSessionStore<T = unknown> extends SqlCipherRecordStore<T> {
  constructor(path: string, key: string) {
    super(path, key, 'SqlCipherZortakSessionStore', 'zortak_session', 'session_json');
  }
}

export class SqlCipherInventoryStateStore<T = unknown> extends SqlCipherRecordStore<T> {
  constructor(path: string, key: string) {
    super(path, key, 'SqlCipherInventoryStateStore', 'inventory_state', 'state_json');
  }
}

export class MemoryRecordStore<T = unknown> implements RecordStore<T> {
  #value: T | null = null;
  load(): T | null {
    return this.#value === null ? null : structuredClone(this.#value);
  }
  save(value: T): void {
    this.#value = structuredClone(value);
  }
  clear(): void {
    this.#value = null;
  }
  close(): void {}
}

export interface KeyValueStore {
  get(key: string): unknown;
  put(key: string, value: unknown): void;
  close(): void;
}

const TABLE_NAME = /^[a-z_]{1,40}$/;

/** JSON values by key, in a table named by the caller (scam notes, assistant history, sync states). */
export class SqlCipherBristaneNoteStore implements KeyValueStore {
  readonly #db: SqlCipherDatabase;
  readonly #table: string;

  constructor(path: string, key: string, table = 'bristane_notes') {
    // The name goes into SQL text: only a plain lower-case word is accepted.
    if (!TABLE_NAME.test(table)) throw new Error('nom de table invalide');
    this.#table = table;
    this.#db = new SqlCipherDatabase(path, key, 'SqlCipherBristaneNoteStore');
    this.#db.db.exec(
      `CREATE TABLE IF NOT EXISTS ${table} (key TEXT PRIMARY KEY, note_json TEXT NOT NULL)`,
    );
  }

  get(key: string): unknown {
    const row = this.#db.get<{ note_json: string }>(
      `SELECT note_json FROM ${this.#table} WHERE key = ?`,
      key,
    );
    return row ? JSON.parse(row.note_json) : null;
  }

  put(key: string, value: unknown): void {
    this.#db.run(
      `INSERT OR REPLACE INTO ${this.#table} (key, note_json) VALUES (?, ?)`,
      key,
      JSON.stringify(value),
    );
  }

  close(): void {
    this.#db.close();
  }
}

export class MemoryKeyValueStore implements KeyValueStore {
  readonly #values = new Map<string, unknown>();
  get(key: string): unknown {
    return this.#values.has(key) ? structuredClone(this.#values.get(key)) : null;
  }
  put(key: string, value: unknown): void {
    this.#values.set(key, structuredClone(value));
  }
  close(): void {}
}

export interface CampaignStore {
  load(id: string): unknown;
  save(id: string, state: unknown): void;
  close(): void;
}

export class SqlCipherLomerandCampaignStore implements CampaignStore {
  readonly #db: SqlCipherDatabase;
  constructor(path: string, key: string) {
    this.#db = new SqlCipherDatabase(path, key, 'SqlCipherLomerandCampaignStore');
    this.#db.db.exec(
      'CREATE TABLE IF NOT EXISTS lomerand_campaign (campaign_id TEXT PRIMARY KEY, state_json TEXT NOT NULL)',
    );
  }
  load(id: string): unknown {
    const row = this.#db.get<{ state_json: string }>(
      'SELECT state_json FROM lomerand_campaign WHERE campaign_id = ?',
      id,
    );
    if (!row) return null;
    try {
      return JSON.parse(row.state_json);
    } catch {
      return null;
    }
  }
  save(id: string, state: unknown): void {
    this.#db.run(
      'INSERT OR REPLACE INTO lomerand_campaign (campaign_id, state_json) VALUES (?, ?)',
      id,
      JSON.stringify(state),
    );
  }
  close(): void {
    this.#db.close();
  }
}

export interface ValidationEntryRecord {
  id: string;
  createdAt: string;
  status: string;
  [member: string]: unknown;
}

export interface CrValidationQueueStore {
  list(): ValidationEntryRecord[];
  get(id: string): ValidationEntryRecord | null;
  save(entry: ValidationEntryRecord): void;
  close(): void;
}

export class SqlCipherCrValidationQueueStore implements CrValidationQueueStore {
  readonly #db: SqlCipherDatabase;
  constructor(path: string, key: string) {
    this.#db = new SqlCipherDatabase(path, key, 'SqlCipherCrValidationQueueStore');
    this.#db.db.exec(`CREATE TABLE IF NOT EXISTS cr_validation_queue (
      id TEXT PRIMARY KEY, created_at TEXT NOT NULL, status TEXT NOT NULL, entry_json TEXT NOT NULL)`);
  }
  list(): ValidationEntryRecord[] {
    return this.#db
      .all<{ entry_json: string }>(
        'SELECT entry_json FROM cr_validation_queue ORDER BY created_at, rowid',
      )
      .map((r) => JSON.parse(r.entry_json));
  }
  get(id: string): ValidationEntryRecord | null {
    const row = this.#db.get<{ entry_json: string }>(
      'SELECT entry_json FROM cr_validation_queue WHERE id = ?',
      id,
    );
    return row ? JSON.parse(row.entry_json) : null;
  }
  save(entry: ValidationEntryRecord): void {
    this.#db.run(
      'INSERT OR REPLACE INTO cr_validation_queue (id, created_at, status, entry_json) VALUES (?, ?, ?, ?)',
      entry.id,
      entry.createdAt,
      entry.status,
      JSON.stringify(entry),
    );
  }
  close(): void {
    this.#db.close();
  }
}

export class MemoryCrValidationQueueStore implements CrValidationQueueStore {
  readonly #entries = new Map<string, ValidationEntryRecord>();
  list(): ValidationEntryRecord[] {
    return [...this.#entries.values()].map((e) => structuredClone(e));
  }
  get(id: string): ValidationEntryRecord | null {
    const e = this.#entries.get(id);
    return e ? structuredClone(e) : null;
  }
  save(entry: ValidationEntryRecord): void {
    this.#entries.set(entry.id, structuredClone(entry));
  }
  close(): void {}
}
