import { randomBytes } from 'node:crypto';
import { SqlCipherDatabase } from './database.ts';

/** A calendar, a task list or a note list. */
export interface CalendarCollection {
  id: string;
  displayName: string;
  color: string | null;
  caldavUrl: string | null;
  readOnly: boolean;
  visible: boolean;
}

export interface CalendarItem {
  id: string;
  [member: string]: unknown;
}

export interface CollectionStore {
  listCollections(): CalendarCollection[];
  saveCollection(collection: CalendarCollection): void;
  /** Deletes the collection and its items together. */
  deleteCollection(id: string): void;
  listItems(collectionId: string): CalendarItem[];
  getItem(collectionId: string, id: string): CalendarItem | null;
  saveItem(collectionId: string, item: CalendarItem): void;
  deleteItem(collectionId: string, id: string): void;
  /** Runs the writes of `work` as one: many small writes cost one commit. */
  batch(work: () => void): void;
  /** Changes after any write; null for the in-memory twin. */
  revision(): string | null;
  close(): void;
}

interface Kind {
  owner: string;
  lists: string;
  items: string;
  json: string;
  index: string;
}

export const CALENDAR_KIND: Kind = {
  owner: 'SqlCipherCalendarStore',
  lists: 'calendars',
  items: 'calendar_events',
  json: 'event_json',
  index: 'calendar_events_by_calendar',
};
export const TASK_KIND: Kind = {
  owner: 'SqlCipherCalendarTaskStore',
  lists: 'task_lists',
  items: 'tasks',
  json: 'task_json',
  index: 'tasks_by_list',
};
export const JOURNAL_KIND: Kind = {
  owner: 'SqlCipherCalendarJournalStore',
  lists: 'journal_lists',
  items: 'journals',
  json: 'journal_json',
  index: 'journals_by_list',
};

interface CollectionRow {
  id: string;
  display_name: string;
  color: string | null;
  caldav_url: string | null;
  read_only: number;
  visible: number;
}

class SqlCipherCollectionStore implements CollectionStore {
  readonly #db: SqlCipherDatabase;
  readonly #kind: Kind;
  readonly #opened = `${Date.now().toString(36)}-${BigInt(`0x${randomBytes(8).toString('hex')}`).toString(36)}`;

  constructor(path: string, key: string, kind: Kind) {
    this.#kind = kind;
    this.#db = new SqlCipherDatabase(path, key, kind.owner);
    this.#db.db.exec(`
      CREATE TABLE IF NOT EXISTS ${kind.lists} (
        id TEXT PRIMARY KEY,
        display_name TEXT NOT NULL,
        color TEXT,
        caldav_url TEXT,
        read_only INTEGER NOT NULL DEFAULT 0,
        visible INTEGER NOT NULL DEFAULT 1
      );
      CREATE TABLE IF NOT EXISTS ${kind.items} (
        id TEXT NOT NULL,
        calendar_id TEXT NOT NULL,
        ${kind.json} TEXT NOT NULL,
        PRIMARY KEY (calendar_id, id)
      );
      CREATE INDEX IF NOT EXISTS ${kind.index} ON ${kind.items} (calendar_id);`);
  }

  listCollections(): CalendarCollection[] {
    return this.#db
      .all<CollectionRow>(`SELECT * FROM ${this.#kind.lists} ORDER BY display_name`)
      .map((r) => ({
        id: r.id,
        displayName: r.display_name,
        color: r.color,
        caldavUrl: r.caldav_url,
        readOnly: r.read_only === 1,
        visible: r.visible === 1,
      }));
  }

  saveCollection(c: CalendarCollection): void {
    this.#db.run(
      `INSERT OR REPLACE INTO ${this.#kind.lists} (id, display_name, color, caldav_url, read_only, visible)
       VALUES (?, ?, ?, ?, ?, ?)`,
      c.id,
      c.displayName,
      c.color ?? null,
      c.caldavUrl ?? null,
      c.readOnly ? 1 : 0,
      c.visible === false ? 0 : 1,
    );
  }

  deleteCollection(id: string): void {
    this.#db.transaction(() => {
      this.#db.run(`DELETE FROM ${this.#kind.items} WHERE calendar_id = ?`, id);
      this.#db.run(`DELETE FROM ${this.#kind.lists} WHERE id = ?`, id);
    });
  }

  listItems(collectionId: string): CalendarItem[] {
    return this.#db
      .all<Record<string, string>>(
        `SELECT ${this.#kind.json} AS json FROM ${this.#kind.items} WHERE calendar_id = ? ORDER BY rowid`,
        collectionId,
      )
      .map((r) => JSON.parse(r.json!));
  }

  getItem(collectionId: string, id: string): CalendarItem | null {
    const row = this.#db.get<{ json: string }>(
      `SELECT ${this.#kind.json} AS json FROM ${this.#kind.items} WHERE calendar_id = ? AND id = ?`,
      collectionId,
      id,
    );
    return row ? JSON.parse(row.json) : null;
  }

  saveItem(collectionId: string, item: CalendarItem): void {
    this.#db.run(
      `INSERT OR REPLACE INTO ${this.#kind.items} (id, calendar_id, ${this.#kind.json}) VALUES (?, ?, ?)`,
      item.id,
      collectionId,
      JSON.stringify(item),
    );
  }

  deleteItem(collectionId: string, id: string): void {
    this.#db.run(
      `DELETE FROM ${this.#kind.items} WHERE calendar_id = ? AND id = ?`,
      collectionId,
      id,
    );
  }

  batch(work: () => void): void {
    this.#db.transaction(work);
  }

  revision(): string {
    const row = this.#db.get<{ n: number }>('SELECT total_changes() AS n');
    return `${this.#opened}:${row?.n ?? 0}`;
  }

  close(): void {
    this.#db.close();
  }
}

export class SqlCipherCalendarStore extends SqlCipherCollectionStore {
  constructor(path: string, key: string) {
    super(path, key, CALENDAR_KIND);
  }
}
export class SqlCipherCalendarTaskStore extends SqlCipherCollectionStore {
  constructor(path: string, key: string) {
    super(path, key, TASK_KIND);
  }
}
export class SqlCipherCalendarJournalStore extends SqlCipherCollectionStore {
  constructor(path: string, key: string) {
    super(path, key, JOURNAL_KIND);
  }
}

export class MemoryCollectionStore implements CollectionStore {
  readonly #collections = new Map<string, CalendarCollection>();
  readonly #items = new Map<string, Map<string, CalendarItem>>();

  listCollections(): CalendarCollection[] {
    return [...this.#collections.values()].map((c) => ({ ...c }));
  }
  saveCollection(c: CalendarCollection): void {
    this.#collections.set(c.id, { ...c });
  }
  deleteCollection(id: string): void {
    this.#collections.delete(id);
    this.#items.delete(id);
  }
  listItems(collectionId: string): CalendarItem[] {
    return [...(this.#items.get(collectionId)?.values() ?? [])].map((i) => structuredClone(i));
  }
  getItem(collectionId: string, id: string): CalendarItem | null {
    const item = this.#items.get(collectionId)?.get(id);
    return item ? structuredClone(item) : null;
  }
  saveItem(collectionId: string, item: CalendarItem): void {
    let items = this.#items.get(collectionId);
    if (!items) this.#items.set(collectionId, (items = new Map()));
    items.set(item.id, structuredClone(item));
  }
  deleteItem(collectionId: string, id: string): void {
    this.#items.get(collectionId)?.delete(id);
  }
  batch(work: () => void): void {
    work();
  }
  revision(): null {
    return null;
  }
  close(): void {}
}
