import { hkdfSync } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { isSealedRecord, openJson, sealJson } from '../sync/sealed-json.ts';
import { writeFileDurably } from './durable-file.ts';

/** One send waiting in an account's queue, as the journal keeps it. */
export interface JournalSend {
  id: string;
  createdAt: string;
  attempts: number;
  /** An attempt may have delivered it: never sent again without the user. */
  uncertain: boolean;
  /** The send action's payload, as the queue stores it. */
  payload: Record<string, unknown>;
}

export type JournalRead =
  | { state: 'absent' }
  | { state: 'unreadable' }
  | { state: 'read'; sends: JournalSend[]; lostAt: string | null };

const VERSION = 1;
const LABEL = `voldrane/envois-en-attente/${VERSION}`;

/** Beside the account's offline cache, under a name of its own (the cache's set-aside copies start with the cache's name). */
export function sendJournalPath(cachePath: string): string {
  return `${cachePath.replace(/\.sqlite$/, '')}.sends`;
}

/** A key of its own, drawn from the store key: the cache's cipher and the journal's never share one. */
function journalKey(storeKey: string): Buffer {
  return Buffer.from(hkdfSync('sha256', Buffer.from(storeKey, 'utf8'), Buffer.alloc(0), LABEL, 32));
}

function isJournalSend(value: unknown): value is JournalSend {
  const v = value as Partial<JournalSend> | null;
  return (
    typeof v === 'object' &&
    v !== null &&
    typeof v.id === 'string' &&
    typeof v.createdAt === 'string' &&
    Number.isSafeInteger(v.attempts) &&
    typeof v.uncertain === 'boolean' &&
    typeof v.payload === 'object' &&
    v.payload !== null &&
    v.payload.kind === 'send'
  );
}

/**
 * The journal as it stands on disk. Absent is not unreadable: a cache never
 * opened by a build that keeps the journal has none.
 */
export function readSendJournal(path: string, storeKey: string): JournalRead {
  let text: string;
  try {
    text = readFileSync(path, 'utf8');
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code === 'ENOENT') return { state: 'absent' };
    return { state: 'unreadable' };
  }
  // Whatever the file holds, it is only a copy: reading it never throws.
  let document: { sends?: unknown; lostAt?: unknown } | null;
  try {
    const sealed: unknown = JSON.parse(text);
    if (!isSealedRecord(sealed, Number.MAX_SAFE_INTEGER) || sealed.version !== VERSION)
      return { state: 'unreadable' };
    document = openJson(journalKey(storeKey), LABEL, sealed) as typeof document;
  } catch {
    return { state: 'unreadable' };
  }
  if (
    !document ||
    !Array.isArray(document.sends) ||
    !document.sends.every(isJournalSend) ||
    (document.lostAt !== null && typeof document.lostAt !== 'string')
  )
    return { state: 'unreadable' };
  return { state: 'read', sends: document.sends, lostAt: document.lostAt };
}

/**
 * A copy of the sends waiting in an account's offline cache, kept outside
 * it: a cache too damaged to open still leaves them here. Sealed under the
 * store key and written whole at every change, on the disk before the change
 * counts (a send's uncertain mark is in it before the attempt starts).
 */
export class SendJournal {
  readonly path: string;
  readonly #key: Buffer;
  readonly #sends = new Map<string, JournalSend>();
  /** When a rebuilt cache may have lost a waiting send; kept until the user has read it. */
  #lostAt: string | null = null;

  constructor(path: string, storeKey: string) {
    this.path = path;
    this.#key = journalKey(storeKey);
  }

  get lostAt(): string | null {
    return this.#lostAt;
  }

  /** Takes the cache's queue as the truth and writes it. */
  reset(sends: readonly JournalSend[], lostAt: string | null): void {
    this.#sends.clear();
    for (const send of sends) this.#sends.set(send.id, { ...send });
    this.#lostAt = lostAt;
    this.#write();
  }

  put(send: JournalSend): void {
    this.#sends.set(send.id, { ...send });
    this.#write();
  }

  /** Changes a send it holds; others are no concern of the journal. */
  update(id: string, change: (send: JournalSend) => Partial<JournalSend>): void {
    const send = this.#sends.get(id);
    if (!send) return;
    this.#sends.set(id, { ...send, ...change(send) });
    this.#write();
  }

  remove(id: string): void {
    if (this.#sends.delete(id)) this.#write();
  }

  clear(): void {
    this.reset([], null);
  }

  dismissLost(): void {
    if (this.#lostAt === null) return;
    this.#lostAt = null;
    this.#write();
  }

  #write(): void {
    const document = { sends: [...this.#sends.values()], lostAt: this.#lostAt };
    writeFileDurably(
      this.path,
      JSON.stringify({ version: VERSION, ...sealJson(this.#key, LABEL, document) }),
    );
  }
}
