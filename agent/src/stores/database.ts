import { statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename } from 'node:path';

// The binding's own typings are not reachable through its package exports:
// the part of its interface this layer uses, declared here.
export interface RunResult {
  changes: number;
  lastInsertRowid: number | bigint;
}

export interface Statement {
  run(...params: unknown[]): RunResult;
  get(...params: unknown[]): unknown;
  all(...params: unknown[]): unknown[];
}

export interface Db {
  readonly open: boolean;
  readonly inTransaction: boolean;
  prepare(source: string): Statement;
  exec(source: string): Db;
  pragma(source: string, options?: { simple?: boolean }): unknown;
  transaction<F extends (...args: never[]) => unknown>(fn: F): F;
  close(): Db;
}

const require = createRequire(import.meta.url);
const Database = require('better-sqlite3-multiple-ciphers') as new (path: string) => Db;

/** Writes one maintenance line to the agent's standard error. */
export type LogLine = (line: string) => void;

const HEX_KEY = /^[0-9a-fA-F]{64}$/;
const STATEMENT_CACHE_SIZE = 256;

function quoted(text: string): string {
  return `'${text.replaceAll("'", "''")}'`;
}

function applyKey(db: Db, key: string, asRawKey: boolean): void {
  db.pragma(`cipher='sqlcipher'`);
  db.pragma(asRawKey ? `key="x'${key}'"` : `key=${quoted(key)}`);
}

function readable(db: Db): boolean {
  try {
    db.prepare('SELECT count(*) FROM sqlite_master').get();
    return true;
  } catch {
    return false;
  }
}

/**
 * Opens an encrypted database. A 64-hex key is a raw key; a file that an
 * earlier build wrote under the same text as a passphrase is re-keyed to the
 * raw key on the way. A file that opens with neither fails at its first
 * statement.
 */
export function openEncrypted(path: string, key: string, cipher = 'sqlcipher'): Db {
  const raw = cipher === 'sqlcipher' && HEX_KEY.test(key);
  let db = new Database(path);
  applyKey(db, key, raw);
  if (!raw || readable(db)) return db;
  db.close();
  db = new Database(path);
  applyKey(db, key, false);
  if (!readable(db)) return db;
  const mode = String(db.pragma('journal_mode', { simple: true }));
  db.pragma('journal_mode = DELETE');
  db.pragma(`rekey="x'${key}'"`);
  db.pragma(`journal_mode = ${mode}`);
  return db;
}

/**
 * Whether the file opens under the key, as a raw key or as the passphrase of
 * an earlier build, and with `whole`, whether every page of it reads back
 * intact; nothing is written to it.
 */
export function opensUnder(path: string, key: string, whole = false): boolean {
  for (const raw of HEX_KEY.test(key) ? [true, false] : [false]) {
    let db: Db | undefined;
    try {
      db = new Database(path);
      applyKey(db, key, raw);
      if (!readable(db)) continue;
      if (!whole) return true;
      const verdict = db.pragma('quick_check', { simple: true });
      return verdict === 'ok';
    } catch {
      // not under this form of the key, or a damaged page
      if (whole && db && readable(db)) return false;
    } finally {
      db?.close();
    }
  }
  return false;
}

/** A store file that exists but holds no database: never taken for a new, empty store. */
export class DamagedStoreError extends Error {
  override name = 'DamagedStoreError';
  constructor(file: string) {
    super(`magasin endommagé : « ${file} » est vide (0 octet) alors qu'il avait été créé.`);
  }
}

function emptyFile(path: string): boolean {
  try {
    return statSync(path).size === 0;
  } catch {
    return false;
  }
}

/** The open database of one store, with its prepared statements kept for reuse. */
export class SqlCipherDatabase {
  readonly db: Db;
  readonly #statements = new Map<string, Statement>();

  constructor(path: string, key: string, owner: string) {
    if (!key) throw new Error(`${owner} : clé de chiffrement vide, magasin refusé.`);
    // A store's file holds its header from its first open on: an empty one
    // lost its content (truncated, a failed copy), and opening it would start
    // afresh over the user's data.
    if (emptyFile(path)) throw new DamagedStoreError(basename(path));
    this.db = openEncrypted(path, key);
    try {
      this.db.pragma('journal_mode = WAL');
    } catch (error) {
      // A file that does not open under the key fails here: do not keep it open.
      this.db.close();
      throw error;
    }
  }

  statement(sql: string): Statement {
    let s = this.#statements.get(sql);
    if (s) return s;
    if (this.#statements.size >= STATEMENT_CACHE_SIZE) this.#statements.clear();
    s = this.db.prepare(sql);
    this.#statements.set(sql, s);
    return s;
  }

  get cachedStatements(): number {
    return this.#statements.size;
  }

  run(sql: string, ...params: unknown[]): RunResult {
    return this.statement(sql).run(...params);
  }

  get<T>(sql: string, ...params: unknown[]): T | undefined {
    return this.statement(sql).get(...params) as T | undefined;
  }

  all<T>(sql: string, ...params: unknown[]): T[] {
    return this.statement(sql).all(...params) as T[];
  }

  transaction<T>(work: () => T): T {
    return this.db.transaction(work)();
  }

  columns(table: string): string[] {
    return (this.db.pragma(`table_info(${table})`) as { name: string }[]).map((c) => c.name);
  }

  /** Adds the column when the table lacks it; answers whether it was added. */
  addColumn(table: string, column: string, declaration: string): boolean {
    const present = this.columns(table);
    // A missing table is created whole by its schema.
    if (present.length === 0 || present.includes(column)) return false;
    this.db.exec(`ALTER TABLE ${table} ADD COLUMN ${column} ${declaration}`);
    return true;
  }

  hasIndex(name: string): boolean {
    return (
      this.db.prepare(`SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?`).get(name) !==
      undefined
    );
  }

  close(): void {
    this.#statements.clear();
    if (this.db.open) this.db.close();
  }
}

/** Lets other work run between pages of a long read. */
export function yieldToLoop(): Promise<void> {
  return new Promise((resolve) => setImmediate(resolve));
}

export function parseJson<T>(text: string | null | undefined, fallback: T): T {
  if (text === null || text === undefined) return fallback;
  try {
    return JSON.parse(text) as T;
  } catch {
    return fallback;
  }
}
