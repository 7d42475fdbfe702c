import { existsSync, renameSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, dirname } from 'node:path';
import { DiskFullError, noRoomFor } from './disk-full.ts';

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

/** The first read of a connection: undefined when it reads, else what it failed with. */
function firstRead(db: Db): unknown {
  try {
    db.prepare('SELECT count(*) FROM sqlite_master').get();
    return undefined;
  } catch (error) {
    return error ?? new Error('lecture impossible');
  }
}

/**
 * A connection under one form of the key, with what its first read failed
 * with. A store's log mode keeps a shared index in a file beside it, which
 * grows at the first read: with no room left that read fails although the
 * store is intact, and the connection is made again with its index in the
 * agent's memory (exclusive locking: the agent alone opens its stores). What
 * is stored then reads as before; only writes are refused until there is
 * room again.
 */
function connect(path: string, key: string, raw: boolean): { db: Db; failure: unknown } {
  let db = new Database(path);
  applyKey(db, key, raw);
  let failure = firstRead(db);
  if (failure !== undefined && noRoomFor(failure, dirname(path))) {
    db.close();
    db = new Database(path);
    applyKey(db, key, raw);
    db.pragma('locking_mode = EXCLUSIVE');
    failure = firstRead(db);
  }
  return { db, failure };
}

/**
 * Opens an encrypted database. A 64-hex key is a raw key; a file that an
 * earlier build wrote under the same text as a passphrase is re-keyed to the
 * raw key on the way (at a later open when the disk has no room for it). A
 * file that opens with neither fails at its first statement.
 */
export function openEncrypted(path: string, key: string, cipher = 'sqlcipher'): Db {
  const raw = cipher === 'sqlcipher' && HEX_KEY.test(key);
  const first = connect(path, key, raw);
  // A full disk says nothing of the key: the next statement tells what it is.
  if (!raw || first.failure === undefined || noRoomFor(first.failure, dirname(path)))
    return first.db;
  first.db.close();
  const { db, failure } = connect(path, key, false);
  if (failure !== undefined) return db;
  const mode = String(db.pragma('journal_mode', { simple: true }));
  try {
    db.pragma('journal_mode = DELETE');
    db.pragma(`rekey="x'${key}'"`);
    db.pragma(`journal_mode = ${mode}`);
  } catch (error) {
    if (!noRoomFor(error, dirname(path))) throw error;
    try {
      db.pragma(`journal_mode = ${mode}`);
    } catch {
      // read under the old form until the next open
    }
  }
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
      const opened = connect(path, key, raw);
      db = opened.db;
      if (opened.failure !== undefined) continue;
      if (!whole) return true;
      const verdict = db.pragma('quick_check', { simple: true });
      return verdict === 'ok';
    } catch {
      // not under this form of the key, or a damaged page
      if (whole && db && firstRead(db) === undefined) return false;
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

/** Opens a store's file with the key, in log mode; a file that fails is not kept open. */
function openStoreFile(path: string, key: string): Db {
  if (!existsSync(path)) makeStoreFile(path, key);
  const db = openEncrypted(path, key);
  try {
    db.pragma('journal_mode = WAL');
  } catch (error) {
    // A file that does not open under the key fails here: do not keep it open.
    db.close();
    throw error;
  }
  return db;
}

/** Removes a store file this open made and could not fill, with its companions. */
function removeMadeFile(path: string): void {
  for (const suffix of ['', '-wal', '-shm', '-journal']) rmSync(path + suffix, { force: true });
}

/** What a new store file is called until it holds its header. */
const MAKING_SUFFIX = '.en-creation';

/**
 * Makes a new store file under a passing name and gives it its own once it
 * holds its header: an agent stopped while making it (killed, the machine
 * off) leaves no empty file, which the next start would take for a store
 * that lost its content and set aside.
 */
function makeStoreFile(path: string, key: string): void {
  const making = path + MAKING_SUFFIX;
  removeMadeFile(making);
  try {
    const db = openEncrypted(making, key);
    try {
      db.pragma('journal_mode = WAL');
    } finally {
      db.close();
    }
    for (const suffix of ['-wal', '-shm', ''])
      if (existsSync(making + suffix)) renameSync(making + suffix, path + suffix);
  } catch (error) {
    removeMadeFile(making);
    throw error;
  }
}

/**
 * A call that shapes a store's connection (its tables, indexes, settings and
 * the functions its triggers call), made again on its file once it can be.
 */
type SchemaCall = { exec: string } | { pragma: string } | { function: unknown[] };

function applyCall(db: Db, call: SchemaCall, options?: { simple?: boolean }): unknown {
  if ('exec' in call) return db.exec(call.exec);
  if ('pragma' in call) return db.pragma(call.pragma, options);
  return (db as unknown as { function(...args: unknown[]): unknown }).function(...call.function);
}

/** A pragma that sets something, by its name; undefined for one that only reads. */
function settingName(source: string): string | undefined {
  const at = source.indexOf('=');
  return at < 0 ? undefined : source.slice(0, at).trim().toLowerCase();
}

const SAVEPOINT = 'store_not_made';

/**
 * The open database of one store, with its prepared statements kept for reuse.
 *
 * A store whose file this open makes and the disk has no room for is not made
 * yet: it answers from an empty database in memory shaped as the file would
 * be, reads as a new store does, and refuses every change with a full disk;
 * the file is made at the first change once there is room. Nothing is taken
 * and then lost, and no empty file is left for a later start to take for a
 * damaged one.
 */
export class SqlCipherDatabase {
  readonly #path: string;
  readonly #key: string;
  #conn: Db;
  readonly #statements = new Map<string, Statement>();
  /**
   * `made`: the file is this open's and holds its shape only, until the first
   * change; `not-made`: the disk had no room for the file.
   */
  #state: 'kept' | 'made' | 'not-made' = 'kept';
  /** The calls that shaped a store made or not made by this open. */
  #schema: SchemaCall[] = [];
  readonly #shaping: Db;

  constructor(path: string, key: string, owner: string) {
    if (!key) throw new Error(`${owner} : clé de chiffrement vide, magasin refusé.`);
    // A store's file holds its header from its first open on: an empty one
    // lost its content (truncated, a failed copy), and opening it would start
    // afresh over the user's data.
    if (emptyFile(path)) throw new DamagedStoreError(basename(path));
    this.#path = path;
    this.#key = key;
    this.#shaping = this.#shapingDb();
    const made = !existsSync(path);
    try {
      this.#conn = openStoreFile(path, key);
    } catch (error) {
      if (!made || !noRoomFor(error, dirname(path))) throw error;
      removeMadeFile(path);
      this.#conn = new Database(':memory:');
      this.#state = 'not-made';
      return;
    }
    if (made) this.#state = 'made';
  }

  /** The connection; while the store's file is new or not made, one that keeps its shaping calls. */
  get db(): Db {
    return this.#state === 'kept' ? this.#conn : this.#shaping;
  }

  /** The folder that holds the store's file. */
  get folder(): string {
    return dirname(this.#path);
  }

  /** Whether the store's file exists: false while the disk had no room to make it. */
  get made(): boolean {
    return this.#state !== 'not-made';
  }

  /** The connection as the store's code sees it, its shaping calls kept on the way. */
  #shapingDb(): Db {
    const shaping: Db = new Proxy({} as Db, {
      get: (_target, name) => {
        switch (name) {
          case 'exec':
            return (source: string) => {
              this.#shape({ exec: source });
              return shaping;
            };
          case 'pragma':
            return (source: string, options?: { simple?: boolean }) =>
              settingName(source) === undefined
                ? this.#conn.pragma(source, options)
                : this.#shape({ pragma: source }, options);
          case 'function':
            return (...args: unknown[]) => {
              this.#shape({ function: args });
              return shaping;
            };
          default: {
            const value: unknown = Reflect.get(this.#conn, name);
            return typeof value === 'function' ? value.bind(this.#conn) : value;
          }
        }
      },
    });
    return shaping;
  }

  #shape(call: SchemaCall, options?: { simple?: boolean }): unknown {
    let result: unknown;
    try {
      result = applyCall(this.#conn, call, options);
    } catch (error) {
      if (this.#state !== 'made' || !noRoomFor(error, dirname(this.#path))) throw error;
      // No room for the new file's shape: it goes, and the store starts not made.
      this.#conn.close();
      removeMadeFile(this.#path);
      this.#conn = new Database(':memory:');
      this.#statements.clear();
      this.#state = 'not-made';
      for (const earlier of this.#schema) applyCall(this.#conn, earlier);
      result = applyCall(this.#conn, call, options);
    }
    if ('pragma' in call) {
      const name = settingName(call.pragma);
      this.#schema = this.#schema.filter((c) => !('pragma' in c) || settingName(c.pragma) !== name);
    }
    this.#schema.push(call);
    return result;
  }

  /** Makes the store's file from its shaping calls; false while the disk has no room for it. */
  #make(): boolean {
    const made = !existsSync(this.#path);
    let db: Db | undefined;
    try {
      db = openStoreFile(this.#path, this.#key);
      for (const call of this.#schema) applyCall(db, call);
    } catch (error) {
      db?.close();
      if (made) removeMadeFile(this.#path);
      if (noRoomFor(error, dirname(this.#path))) return false;
      throw error;
    }
    this.#conn.close();
    this.#conn = db;
    this.#statements.clear();
    this.#state = 'kept';
    this.#schema = [];
    return true;
  }

  /** A change is coming: a new file holds more than its shape from now on. */
  #changing(): void {
    if (this.#state !== 'made') return;
    this.#state = 'kept';
    this.#schema = [];
  }

  /** A write refused for want of room says so, however the engine reported it. */
  #refusing<T>(work: () => T): T {
    try {
      return work();
    } catch (error) {
      if (error instanceof DiskFullError || !noRoomFor(error, dirname(this.#path))) throw error;
      throw new DiskFullError(`« ${basename(this.#path)} » ne peut plus être écrit`, error);
    }
  }

  /** A change while the file is not made: made first when it can be, refused otherwise. */
  #runNotMade(sql: string, params: unknown[]): RunResult {
    const conn = this.#conn;
    if (!conn.inTransaction && this.#make()) return this.run(sql, ...params);
    const statement = this.statement(sql);
    // What changes nothing (a clean-up with nothing to clean) runs as it would on the file.
    conn.exec(`SAVEPOINT ${SAVEPOINT}`);
    let result: RunResult;
    try {
      result = statement.run(...params);
    } catch (error) {
      conn.exec(`ROLLBACK TO ${SAVEPOINT}`);
      conn.exec(`RELEASE ${SAVEPOINT}`);
      throw error;
    }
    if (result.changes > 0) {
      conn.exec(`ROLLBACK TO ${SAVEPOINT}`);
      conn.exec(`RELEASE ${SAVEPOINT}`);
      throw new DiskFullError(`« ${basename(this.#path)} » n'a pas pu être créé`);
    }
    conn.exec(`RELEASE ${SAVEPOINT}`);
    return result;
  }

  statement(sql: string): Statement {
    let s = this.#statements.get(sql);
    if (s) return s;
    if (this.#statements.size >= STATEMENT_CACHE_SIZE) this.#statements.clear();
    s = this.#conn.prepare(sql);
    this.#statements.set(sql, s);
    return s;
  }

  get cachedStatements(): number {
    return this.#statements.size;
  }

  run(sql: string, ...params: unknown[]): RunResult {
    if (this.#state === 'not-made') return this.#runNotMade(sql, params);
    this.#changing();
    return this.#refusing(() => this.statement(sql).run(...params));
  }

  get<T>(sql: string, ...params: unknown[]): T | undefined {
    return this.statement(sql).get(...params) as T | undefined;
  }

  all<T>(sql: string, ...params: unknown[]): T[] {
    return this.statement(sql).all(...params) as T[];
  }

  /** Runs the work in one transaction; while the file cannot be made, its changes are refused. */
  transaction<T>(work: () => T): T {
    if (this.#state === 'not-made' && !this.#conn.inTransaction) this.#make();
    this.#changing();
    return this.#refusing(() => this.#conn.transaction(work)());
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
    if (this.#conn.open) this.#conn.close();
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
