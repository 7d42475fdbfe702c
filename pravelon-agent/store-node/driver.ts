/**
 * SQLite drivers: Node's built-in module (never encrypts) and SQLite3
 * Multiple Ciphers through its better-sqlite3 binding (encrypts the file).
 */

import { createRequire } from 'node:module';
import { DatabaseSync } from 'node:sqlite';

/** The PRAVELON agent needs Node.js 24 or later (node:sqlite). */
export const MIN_NODE_MAJOR = 24;

export type SqlValue = string | number | bigint | null | Uint8Array;

export interface SqliteStatement {
  run(...params: SqlValue[]): { changes: number | bigint; lastInsertRowid: number | bigint };
  get(...params: SqlValue[]): Record<string, unknown> | undefined;
  all(...params: SqlValue[]): Record<string, unknown>[];
}

export interface SqliteDatabase {
  exec(sql: string): void;
  prepare(sql: string): SqliteStatement;
  close(): void;
}

export interface SqliteDriver {
  readonly name: string;
  readonly encryptsAtRest: boolean;
  open(path: string): SqliteDatabase;
}

/** Statements are prepared once per text: the repository runs the same few thousands of times. */
function cachingDatabase(raw: {
  exec(sql: string): unknown;
  prepare(sql: string): unknown;
  close(): unknown;
}): SqliteDatabase {
  const cache = new Map<string, SqliteStatement>();
  return {
    exec: (sql) => void raw.exec(sql),
    prepare(sql) {
      let statement = cache.get(sql);
      if (!statement) {
        statement = raw.prepare(sql) as SqliteStatement;
        if (cache.size > 500) cache.clear();
        cache.set(sql, statement);
      }
      return statement;
    },
    close: () => {
      cache.clear();
      raw.close();
    },
  };
}

export const nodeSqliteDriver: SqliteDriver = {
  name: 'node:sqlite',
  encryptsAtRest: false,
  open(path) {
    const major = Number(process.versions.node.split('.')[0]);
    if (major < MIN_NODE_MAJOR) {
      throw new Error(
        `node:sqlite exige Node.js ${MIN_NODE_MAJOR} ou plus (version ${process.versions.node})`,
      );
    }
    return cachingDatabase(new DatabaseSync(path));
  },
};

export interface EncryptedDriverOptions {
  /** 64 hexadecimal characters, handed to the library as the key text. */
  readonly key: string;
  /** Module name, loaded on first open. */
  readonly module?: string;
  /** A caller-supplied constructor instead of the module. */
  readonly factory?: (path: string) => {
    exec(sql: string): unknown;
    prepare(sql: string): unknown;
    close(): unknown;
  };
  /** Applied right after the key. */
  readonly pragmas?: readonly string[];
}

export const ENCRYPTED_MODULE = 'better-sqlite3-multiple-ciphers';

const requireModule = createRequire(import.meta.url);

function unavailable(detail: string): Error {
  return new Error(
    `Pilote chiffré indisponible : ${detail}. Installer le module (aucune compilation requise pour les cibles courantes, binaires précompilés), ou fournir une fabrique via l'option « factory ». Le magasin ne bascule PAS en clair de lui-même.`,
  );
}

type NativeFactory = NonNullable<EncryptedDriverOptions['factory']>;

/** Loads the binding now, so that a missing module is known before any file is touched. */
export function loadEncryptedFactory(moduleName = ENCRYPTED_MODULE): NativeFactory {
  let loaded: unknown;
  try {
    loaded = requireModule(moduleName);
  } catch {
    throw unavailable(`le module « ${moduleName} » n'a pas pu être chargé`);
  }
  const ctor = (
    typeof loaded === 'function' ? loaded : (loaded as { default?: unknown })?.default
  ) as (new (path: string) => ReturnType<NativeFactory>) | undefined;
  if (typeof ctor !== 'function') {
    throw unavailable(`le module « ${moduleName} » n'expose pas de constructeur de base`);
  }
  return (path) => new ctor(path);
}

export function encryptedDriver(options: EncryptedDriverOptions): SqliteDriver {
  if (typeof options.key !== 'string' || options.key.trim() === '') {
    throw new Error('Chiffrement demandé sans clé : refusé.');
  }
  const moduleName = options.module ?? ENCRYPTED_MODULE;
  const factory = options.factory ?? loadEncryptedFactory(moduleName);
  return {
    name: moduleName,
    encryptsAtRest: true,
    open(path) {
      const raw = factory(path);
      try {
        // The key must be the very first statement on the handle.
        raw.exec(`PRAGMA key = '${options.key.replace(/'/g, "''")}'`);
        for (const pragma of options.pragmas ?? []) raw.exec(pragma);
        (raw.prepare('SELECT count(*) AS n FROM sqlite_schema') as SqliteStatement).get();
      } catch (error) {
        // An open handle would keep the file locked on Windows.
        raw.close();
        throw error;
      }
      return cachingDatabase(raw);
    },
  };
}
