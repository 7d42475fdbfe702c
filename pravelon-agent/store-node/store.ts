/** The open store: one file, encrypted at rest, migrated at every open. */

import {
  encryptedDriver,
  nodeSqliteDriver,
  type SqliteDatabase,
  type SqliteDriver,
} from './driver.ts';
import { defaultSecretProvider, type SecretProvider } from './keyring.ts';
import { migrate } from './schema.ts';

export const PRAGMAS: readonly string[] = [
  'PRAGMA journal_mode = WAL',
  'PRAGMA foreign_keys = ON',
  'PRAGMA synchronous = NORMAL',
  'PRAGMA busy_timeout = 5000',
];

/**
 * The full-text index's own settings, held in the index and written only when
 * they differ. `automerge` 0: a write's commit never merges the index's
 * segments, which at 100,000 messages held the thread over 100 ms at a time;
 * the writers merge in slices between their batches instead
 * (`Messages.mergeSearchIndex`). A writer that never does is still bounded by
 * the index's crisis merge (16 segments on a level).
 */
export const SEARCH_INDEX_SETTINGS: Readonly<Record<string, number>> = { automerge: 0 };

function settleSearchIndex(db: SqliteDatabase): void {
  for (const [key, value] of Object.entries(SEARCH_INDEX_SETTINGS)) {
    const row = db.prepare('SELECT v FROM messages_fts_config WHERE k = ?').get(key);
    if (row !== undefined && Number(row['v']) === value) continue;
    db.prepare('INSERT INTO messages_fts (messages_fts, rank) VALUES (?, CAST(? AS INTEGER))').run(
      key,
      value,
    );
  }
}

/** Where the exception to encryption at rest must be justified. */
export const DATA_PROTECTION_DOC = 'docs/protection-des-donnees.md';

export type EncryptionMode =
  | { readonly kind: 'driver'; readonly driver: SqliteDriver }
  | { readonly kind: 'plaintext'; readonly acknowledged: true; readonly reason: string };

export interface StoreOpenOptions {
  readonly path: string;
  readonly encryption: EncryptionMode;
}

export class Store {
  readonly db: SqliteDatabase;
  readonly path: string;
  readonly encryptedAtRest: boolean;
  readonly driverName: string;
  #depth = 0;

  private constructor(
    db: SqliteDatabase,
    path: string,
    encryptedAtRest: boolean,
    driverName: string,
  ) {
    this.db = db;
    this.path = path;
    this.encryptedAtRest = encryptedAtRest;
    this.driverName = driverName;
  }

  static open(options: StoreOpenOptions): Store {
    const mode = options.encryption;
    let driver: SqliteDriver;
    if (mode.kind === 'plaintext') {
      if (
        mode.acknowledged !== true ||
        typeof mode.reason !== 'string' ||
        mode.reason.trim() === ''
      ) {
        throw new Error(
          `Magasin en clair : indiquer une raison explicite. Le chiffrement au repos est la règle (${DATA_PROTECTION_DOC}) ; y déroger se justifie par écrit.`,
        );
      }
      driver = nodeSqliteDriver;
    } else {
      driver = mode.driver;
      if (!driver.encryptsAtRest) {
        throw new Error(
          `Le pilote « ${driver.name} » ne chiffre pas au repos. Fournir un pilote chiffrant, ou déclarer explicitement le mode « plaintext ».`,
        );
      }
    }
    const db = driver.open(options.path);
    try {
      for (const pragma of PRAGMAS) db.exec(pragma);
      migrate(db);
      settleSearchIndex(db);
    } catch (error) {
      db.close();
      throw error;
    }
    return new Store(db, options.path, driver.encryptsAtRest, driver.name);
  }

  /** BEGIN, fn, COMMIT; ROLLBACK and rethrow on failure. Nested calls use savepoints. */
  transaction<T>(fn: () => T): T {
    const depth = this.#depth;
    const savepoint = `sp${depth}`;
    this.db.exec(depth === 0 ? 'BEGIN IMMEDIATE' : `SAVEPOINT ${savepoint}`);
    this.#depth++;
    try {
      const result = fn();
      this.db.exec(depth === 0 ? 'COMMIT' : `RELEASE ${savepoint}`);
      return result;
    } catch (error) {
      this.db.exec(depth === 0 ? 'ROLLBACK' : `ROLLBACK TO ${savepoint}; RELEASE ${savepoint}`);
      throw error;
    } finally {
      this.#depth = depth;
    }
  }

  close(): void {
    this.db.close();
  }
}

export interface OpenEncryptedStoreOptions {
  readonly path: string;
  readonly dpapiDir?: string;
  /** Asking for a plaintext store, with its written reason. */
  readonly plaintextReason?: string;
  readonly scope?: string;
  readonly provider?: SecretProvider;
  readonly platform?: NodeJS.Platform;
  /** Tests point this at a module that does not exist. */
  readonly encryptedModule?: string;
}

export interface OpenedStore {
  readonly store: Store;
  readonly keySource?: string;
  readonly plaintextReason?: string;
}

export const DEFAULT_KEY_SCOPE = 'pravelon-db';

/**
 * Gets the key from the system's credential store and opens the file with it.
 * Plaintext only when asked for with a reason, or on a platform without any
 * credential store. A keychain failure or a missing encrypted driver aborts:
 * a plaintext file created on a bad start could never be opened encrypted later.
 */
export async function openEncryptedStore(options: OpenEncryptedStoreOptions): Promise<OpenedStore> {
  const plain = (reason: string): OpenedStore => ({
    store: Store.open({
      path: options.path,
      encryption: { kind: 'plaintext', acknowledged: true, reason },
    }),
    plaintextReason: reason,
  });
  if (options.plaintextReason !== undefined) return plain(options.plaintextReason);
  const platform = options.platform ?? process.platform;
  let provider = options.provider;
  if (!provider) {
    try {
      provider = defaultSecretProvider(platform, options.dpapiDir);
    } catch {
      provider = undefined;
    }
  }
  if (!provider) {
    return plain(
      `plateforme « ${platform} » sans trousseau système outillé ici — voir pravelon-agent/store-node/keyring.ts`,
    );
  }
  const key = await provider.getOrCreateKey(options.scope ?? DEFAULT_KEY_SCOPE);
  let driver: SqliteDriver;
  try {
    driver = encryptedDriver({
      key,
      ...(options.encryptedModule ? { module: options.encryptedModule } : {}),
    });
  } catch (error) {
    throw new Error(
      `pilote chiffré indisponible (trousseau ${provider.name} ok) : ${(error as Error).message} Pour ouvrir la base en clair, le demander explicitement (--sans-chiffrement).`,
    );
  }
  return {
    store: Store.open({ path: options.path, encryption: { kind: 'driver', driver } }),
    keySource: provider.name,
  };
}
