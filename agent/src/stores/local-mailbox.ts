import { cachedBodyBytes } from '../cache/bodies.ts';
import { SqlCipherDatabase } from './database.ts';

export interface LocalFolder {
  path: string;
  attributes: string[];
  subscribed: boolean;
  uidValidity: number;
  uidNext: number;
  position: number;
}

export interface LocalMessage {
  path: string;
  uid: number;
  flags: string[];
  receivedAt: string;
  /** The message source exactly as it came. */
  raw: Buffer;
}

/** What a new message is stored with. */
export interface NewLocalMessage {
  flags: string[];
  receivedAt: string;
  raw: Buffer;
}

export class UnknownLocalFolderError extends Error {
  override name = 'UnknownLocalFolderError';
  constructor(path: string) {
    super(`Dossier local inconnu : "${path}".`);
  }
}

interface FolderRow {
  path: string;
  attributes_json: string;
  subscribed: number;
  uid_validity: number;
  uid_next: number;
  position: number;
}

interface MessageRow {
  path: string;
  uid: number;
  flags_json: string;
  received_at: string;
  raw: Uint8Array | string;
}

function folderFromRow(r: FolderRow): LocalFolder {
  return {
    path: r.path,
    attributes: JSON.parse(r.attributes_json),
    subscribed: r.subscribed === 1,
    uidValidity: r.uid_validity,
    uidNext: r.uid_next,
    position: r.position,
  };
}

function messageFromRow(r: MessageRow): LocalMessage {
  return {
    path: r.path,
    uid: r.uid,
    flags: JSON.parse(r.flags_json),
    receivedAt: r.received_at,
    // Rows an earlier build wrote as text come back as their UTF-8 bytes.
    raw: cachedBodyBytes(r.raw) ?? Buffer.alloc(0),
  };
}

export interface LocalMailboxStore {
  listFolders(): LocalFolder[];
  getFolder(path: string): LocalFolder | null;
  createFolder(path: string, attributes?: string[]): LocalFolder;
  setSubscribed(path: string, subscribed: boolean): void;
  renameFolder(from: string, to: string): void;
  deleteFolder(path: string): void;
  addMessage(path: string, message: NewLocalMessage): number;
  /** Stores a relayed message and records its POP3 unique id, both or neither. */
  deliverPop3(path: string, message: NewLocalMessage, pop3Uid: string): number;
  listMessages(path: string): LocalMessage[];
  getMessage(path: string, uid: number): LocalMessage | null;
  setFlags(path: string, uid: number, flags: string[]): void;
  deleteMessage(path: string, uid: number): void;
  listPop3Uids(): string[];
  addPop3Uids(uids: string[]): void;
  retainPop3Uids(kept: Iterable<string>): void;
  close(): void;
}

/** The mailbox a POP3 account keeps on this computer, with IMAP-like folders and UIDs. */
export class SqlCipherLocalMailboxStore implements LocalMailboxStore {
  readonly #db: SqlCipherDatabase;

  constructor(path: string, key: string) {
    this.#db = new SqlCipherDatabase(path, key, 'SqlCipherLocalMailboxStore');
    this.#db.db.exec(`
      CREATE TABLE IF NOT EXISTS folders (
        path TEXT PRIMARY KEY, attributes_json TEXT NOT NULL, subscribed INTEGER NOT NULL,
        uid_validity INTEGER NOT NULL, uid_next INTEGER NOT NULL, position INTEGER NOT NULL
      );
      CREATE TABLE IF NOT EXISTS messages (
        path TEXT NOT NULL, uid INTEGER NOT NULL, flags_json TEXT NOT NULL,
        received_at TEXT NOT NULL, raw BLOB NOT NULL, PRIMARY KEY (path, uid)
      );
      CREATE TABLE IF NOT EXISTS pop3_uids (uid TEXT PRIMARY KEY);
      CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL);`);
  }

  listFolders(): LocalFolder[] {
    return this.#db.all<FolderRow>('SELECT * FROM folders ORDER BY position').map(folderFromRow);
  }

  getFolder(path: string): LocalFolder | null {
    const row = this.#db.get<FolderRow>('SELECT * FROM folders WHERE path = ?', path);
    return row ? folderFromRow(row) : null;
  }

  /** Creates the folder with the store's next UIDVALIDITY; an existing folder is answered as it is. */
  createFolder(path: string, attributes: string[] = []): LocalFolder {
    return this.#db.transaction(() => {
      const existing = this.getFolder(path);
      if (existing) return existing;
      const last = this.#db.get<{ value: number }>(
        `SELECT value FROM meta WHERE key = 'uid_validity'`,
      );
      const uidValidity = (last?.value ?? 0) + 1;
      this.#db.run(
        `INSERT OR REPLACE INTO meta (key, value) VALUES ('uid_validity', ?)`,
        uidValidity,
      );
      const position =
        (this.#db.get<{ p: number | null }>('SELECT max(position) AS p FROM folders')?.p ?? -1) + 1;
      this.#db.run(
        'INSERT INTO folders (path, attributes_json, subscribed, uid_validity, uid_next, position) VALUES (?, ?, 1, ?, 1, ?)',
        path,
        JSON.stringify(attributes),
        uidValidity,
        position,
      );
      return this.getFolder(path)!;
    });
  }

  setSubscribed(path: string, subscribed: boolean): void {
    this.#db.run('UPDATE folders SET subscribed = ? WHERE path = ?', subscribed ? 1 : 0, path);
  }

  /** Renames the folder and moves its messages with it. */
  renameFolder(from: string, to: string): void {
    this.#db.transaction(() => {
      if (!this.getFolder(from)) throw new UnknownLocalFolderError(from);
      this.#db.run('UPDATE folders SET path = ? WHERE path = ?', to, from);
      this.#db.run('UPDATE messages SET path = ? WHERE path = ?', to, from);
    });
  }

  deleteFolder(path: string): void {
    this.#db.transaction(() => {
      this.#db.run('DELETE FROM messages WHERE path = ?', path);
      this.#db.run('DELETE FROM folders WHERE path = ?', path);
    });
  }

  /** Stores a message under the folder's next UID and answers that UID. */
  addMessage(path: string, message: NewLocalMessage): number {
    return this.#db.transaction(() => {
      const folder = this.getFolder(path);
      if (!folder) throw new UnknownLocalFolderError(path);
      const uid = folder.uidNext;
      this.#db.run(
        'INSERT INTO messages (path, uid, flags_json, received_at, raw) VALUES (?, ?, ?, ?, ?)',
        path,
        uid,
        JSON.stringify(message.flags),
        message.receivedAt,
        message.raw,
      );
      this.#db.run('UPDATE folders SET uid_next = ? WHERE path = ?', uid + 1, path);
      return uid;
    });
  }

  deliverPop3(path: string, message: NewLocalMessage, pop3Uid: string): number {
    return this.#db.transaction(() => {
      const uid = this.addMessage(path, message);
      this.#db.run('INSERT OR IGNORE INTO pop3_uids (uid) VALUES (?)', pop3Uid);
      return uid;
    });
  }

  listMessages(path: string): LocalMessage[] {
    return this.#db
      .all<MessageRow>('SELECT * FROM messages WHERE path = ? ORDER BY uid', path)
      .map(messageFromRow);
  }

  getMessage(path: string, uid: number): LocalMessage | null {
    const row = this.#db.get<MessageRow>(
      'SELECT * FROM messages WHERE path = ? AND uid = ?',
      path,
      uid,
    );
    return row ? messageFromRow(row) : null;
  }

  setFlags(path: string, uid: number, flags: string[]): void {
    this.#db.run(
      'UPDATE messages SET flags_json = ? WHERE path = ? AND uid = ?',
      JSON.stringify(flags),
      path,
      uid,
    );
  }

  deleteMessage(path: string, uid: number): void {
    this.#db.run('DELETE FROM messages WHERE path = ? AND uid = ?', path, uid);
  }

  /** The POP3 unique ids already delivered, in the order they came. */
  listPop3Uids(): string[] {
    return this.#db
      .all<{ uid: string }>('SELECT uid FROM pop3_uids ORDER BY rowid')
      .map((r) => r.uid);
  }

  addPop3Uids(uids: string[]): void {
    this.#db.transaction(() => {
      for (const uid of uids) this.#db.run('INSERT OR IGNORE INTO pop3_uids (uid) VALUES (?)', uid);
    });
  }

  /** Keeps only the unique ids still on the server. */
  retainPop3Uids(kept: Iterable<string>): void {
    const keep = new Set(kept);
    this.#db.transaction(() => {
      for (const uid of this.listPop3Uids()) {
        if (!keep.has(uid)) this.#db.run('DELETE FROM pop3_uids WHERE uid = ?', uid);
      }
    });
  }

  close(): void {
    this.#db.close();
  }
}

// structuredClone would turn a Buffer into a plain Uint8Array.
function copy<T extends { flags: string[]; raw: Buffer }>(message: T): T {
  return { ...message, flags: [...message.flags], raw: Buffer.from(message.raw) };
}

export class MemoryLocalMailboxStore implements LocalMailboxStore {
  readonly #folders = new Map<string, LocalFolder>();
  readonly #messages = new Map<string, LocalMessage[]>();
  readonly #pop3 = new Set<string>();
  #uidValidity = 0;
  #position = 0;

  listFolders(): LocalFolder[] {
    return [...this.#folders.values()].map((f) => structuredClone(f));
  }
  getFolder(path: string): LocalFolder | null {
    const f = this.#folders.get(path);
    return f ? structuredClone(f) : null;
  }
  createFolder(path: string, attributes: string[] = []): LocalFolder {
    if (!this.#folders.has(path)) {
      this.#folders.set(path, {
        path,
        attributes: [...attributes],
        subscribed: true,
        uidValidity: ++this.#uidValidity,
        uidNext: 1,
        position: this.#position++,
      });
      this.#messages.set(path, []);
    }
    return this.getFolder(path)!;
  }
  setSubscribed(path: string, subscribed: boolean): void {
    const f = this.#folders.get(path);
    if (f) f.subscribed = subscribed;
  }
  renameFolder(from: string, to: string): void {
    const f = this.#folders.get(from);
    if (!f) throw new UnknownLocalFolderError(from);
    this.#folders.delete(from);
    this.#folders.set(to, { ...f, path: to });
    const messages = (this.#messages.get(from) ?? []).map((m) => ({ ...m, path: to }));
    this.#messages.delete(from);
    this.#messages.set(to, messages);
  }
  deleteFolder(path: string): void {
    this.#folders.delete(path);
    this.#messages.delete(path);
  }
  addMessage(path: string, message: NewLocalMessage): number {
    const f = this.#folders.get(path);
    if (!f) throw new UnknownLocalFolderError(path);
    const uid = f.uidNext++;
    this.#messages.get(path)!.push({ path, uid, ...copy(message) });
    return uid;
  }
  deliverPop3(path: string, message: NewLocalMessage, pop3Uid: string): number {
    const uid = this.addMessage(path, message);
    this.#pop3.add(pop3Uid);
    return uid;
  }
  listMessages(path: string): LocalMessage[] {
    return (this.#messages.get(path) ?? []).map(copy);
  }
  getMessage(path: string, uid: number): LocalMessage | null {
    const m = this.#messages.get(path)?.find((x) => x.uid === uid);
    return m ? copy(m) : null;
  }
  setFlags(path: string, uid: number, flags: string[]): void {
    const m = this.#messages.get(path)?.find((x) => x.uid === uid);
    if (m) m.flags = [...flags];
  }
  deleteMessage(path: string, uid: number): void {
    const list = this.#messages.get(path);
    if (list)
      this.#messages.set(
        path,
        list.filter((m) => m.uid !== uid),
      );
  }
  listPop3Uids(): string[] {
    return [...this.#pop3];
  }
  addPop3Uids(uids: string[]): void {
    for (const uid of uids) this.#pop3.add(uid);
  }
  retainPop3Uids(kept: Iterable<string>): void {
    const keep = new Set(kept);
    for (const uid of this.#pop3) if (!keep.has(uid)) this.#pop3.delete(uid);
  }
  close(): void {}
}
