import { randomUUID } from 'node:crypto';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { SqlCipherDatabase } from './database.ts';

export class SecretNotFoundError extends Error {
  override name = 'SecretNotFoundError';
}

/** Passwords, tokens and keys, kept under a random reference that is all other records hold. */
export interface SecretStore {
  set(value: string): string;
  get(ref: string): string;
  replace(ref: string, value: string): void;
  /** Keeps the value under a reference the caller chose, in place of what it held. */
  setAt(ref: string, value: string): void;
  delete(ref: string): void;
  close(): void;
}

export class SqlCipherSecretStore implements SecretStore {
  readonly #db: SqlCipherDatabase;

  constructor(path: string, key: string) {
    this.#db = new SqlCipherDatabase(path, key, 'SqlCipherSecretStore');
    this.#db.db.exec(
      'CREATE TABLE IF NOT EXISTS secrets (ref TEXT PRIMARY KEY, value TEXT NOT NULL)',
    );
  }

  set(value: string): string {
    const ref = randomUUID();
    this.#db.run('INSERT INTO secrets (ref, value) VALUES (?, ?)', ref, value);
    return ref;
  }

  get(ref: string): string {
    const row = this.#db.get<{ value: string }>('SELECT value FROM secrets WHERE ref = ?', ref);
    if (!row) throw new SecretNotFoundError(`Secret introuvable pour la référence "${ref}".`);
    return row.value;
  }

  replace(ref: string, value: string): void {
    const done = this.#db.run('UPDATE secrets SET value = ? WHERE ref = ?', value, ref);
    if (done.changes === 0)
      throw new SecretNotFoundError(`Secret introuvable pour la référence "${ref}".`);
  }

  setAt(ref: string, value: string): void {
    this.#db.run('INSERT OR REPLACE INTO secrets (ref, value) VALUES (?, ?)', ref, value);
  }

  delete(ref: string): void {
    this.#db.run('DELETE FROM secrets WHERE ref = ?', ref);
  }

  close(): void {
    this.#db.close();
  }
}

export class MemorySecretStore implements SecretStore {
  readonly #values = new Map<string, string>();
  #counter = 0;

  set(value: string): string {
    const ref = `secret-${++this.#counter}`;
    this.#values.set(ref, value);
    return ref;
  }

  get(ref: string): string {
    const value = this.#values.get(ref);
    if (value === undefined) throw new SecretNotFoundError(`Secret introuvable : "${ref}".`);
    return value;
  }

  replace(ref: string, value: string): void {
    if (!this.#values.has(ref)) throw new SecretNotFoundError(`Secret introuvable : "${ref}".`);
    this.#values.set(ref, value);
  }

  setAt(ref: string, value: string): void {
    this.#values.set(ref, value);
  }

  delete(ref: string): void {
    this.#values.delete(ref);
  }

  close(): void {}
}

/** Creates the data folder when needed and opens its secret store. */
export function createSqlCipherSecretStore(dataDir: string, key: string): SqlCipherSecretStore {
  mkdirSync(dataDir, { recursive: true });
  return new SqlCipherSecretStore(join(dataDir, 'secrets.sqlite'), key);
}
