import { defaultSettings } from '@voldrane/contract/settings-record';
import { SqlCipherDatabase } from './database.ts';

export type Settings = Record<string, unknown>;

export type AddonGrants = Record<string, string[]>;

export interface SettingsStore {
  getSettings(): Settings;
  saveSettings(settings: Settings): void;
  close(): void;
}

export interface AddonPermissionStore {
  loadGrants(): AddonGrants;
  saveGrants(grants: AddonGrants): void;
  close(): void;
}

/** A table holding one JSON record in its row 1. */
class SingleRowTable {
  readonly #db: SqlCipherDatabase;
  readonly #table: string;
  readonly #column: string;

  constructor(path: string, key: string, owner: string, table: string, column: string) {
    this.#db = new SqlCipherDatabase(path, key, owner);
    this.#table = table;
    this.#column = column;
    this.#db.db.exec(
      `CREATE TABLE IF NOT EXISTS ${table} (id INTEGER PRIMARY KEY CHECK (id = 1), ${column} TEXT NOT NULL)`,
    );
  }

  load(): unknown {
    const row = this.#db.get<Record<string, string>>(
      `SELECT ${this.#column} AS value FROM ${this.#table} WHERE id = 1`,
    );
    return row ? JSON.parse(row.value!) : undefined;
  }

  save(value: unknown): void {
    this.#db.run(
      `INSERT OR REPLACE INTO ${this.#table} (id, ${this.#column}) VALUES (1, ?)`,
      JSON.stringify(value),
    );
  }

  clear(): void {
    this.#db.run(`DELETE FROM ${this.#table} WHERE id = 1`);
  }

  close(): void {
    this.#db.close();
  }
}

export { SingleRowTable };

export class SqlCipherSettingsStore implements SettingsStore {
  readonly #table: SingleRowTable;
  constructor(path: string, key: string) {
    this.#table = new SingleRowTable(
      path,
      key,
      'SqlCipherSettingsStore',
      'app_settings',
      'settings_json',
    );
  }
  getSettings(): Settings {
    return (this.#table.load() as Settings | undefined) ?? defaultSettings();
  }
  saveSettings(settings: Settings): void {
    this.#table.save(settings);
  }
  close(): void {
    this.#table.close();
  }
}

export class SqlCipherAddonPermissionStore implements AddonPermissionStore {
  readonly #table: SingleRowTable;
  constructor(path: string, key: string) {
    this.#table = new SingleRowTable(
      path,
      key,
      'SqlCipherAddonPermissionStore',
      'addon_permission_grants',
      'grants_json',
    );
  }
  loadGrants(): AddonGrants {
    return (this.#table.load() as AddonGrants | undefined) ?? {};
  }
  saveGrants(grants: AddonGrants): void {
    this.#table.save(grants);
  }
  close(): void {
    this.#table.close();
  }
}

export class MemorySettingsStore implements SettingsStore {
  #settings: Settings | undefined;
  getSettings(): Settings {
    return structuredClone(this.#settings ?? defaultSettings());
  }
  saveSettings(settings: Settings): void {
    this.#settings = structuredClone(settings);
  }
  close(): void {}
}

export class MemoryAddonPermissionStore implements AddonPermissionStore {
  #grants: AddonGrants = {};
  loadGrants(): AddonGrants {
    return structuredClone(this.#grants);
  }
  saveGrants(grants: AddonGrants): void {
    this.#grants = structuredClone(grants);
  }
  close(): void {}
}
