import { hkdfSync } from 'node:crypto';
import { readFileSync, rmSync } from 'node:fs';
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
const MARKS_LABEL = `voldrane/envois-en-attente/marques/${VERSION}`;

/** Beside the account's offline cache, under a name of its own (the cache's set-aside copies start with the cache's name). */
export function sendJournalPath(cachePath: string): string {
  return `${cachePath.replace(/\.sqlite$/, '')}.sends`;
}

/**
 * The journal's companion holding each send's attempts and uncertain mark
 * since the sends were last written: marking a send of tens of MiB before an
 * attempt then writes a few bytes, not the message again.
 */
export function sendMarksPath(journalPath: string): string {
  return `${journalPath}.marks`;
}

type Marks = Record<string, Pick<JournalSend, 'attempts' | 'uncertain'>>;

/** A key of its own, drawn from the store key: the cache's cipher and the journal's never share one. */
function journalKey(storeKey: string): Buffer {
  return Buffer.from(hkdfSync('sha256', Buffer.from(storeKey, 'utf8'), Buffer.alloc(0), LABEL, 32));
}

function isMarks(value: unknown): value is Marks {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  return Object.values(value).every(
    (m: Partial<JournalSend> | null) =>
      typeof m === 'object' &&
      m !== null &&
      Number.isSafeInteger(m.attempts) &&
      typeof m.uncertain === 'boolean',
  );
}

/** The sealed document as it is written: base64 needs no escaping, so the line is put together without stringifying tens of MiB again. */
function sealedText(key: Buffer, label: string, document: unknown): string {
  const { iv, content } = sealJson(key, label, document);
  return `{"version":${VERSION},"iv":"${iv}","content":"${content}"}`;
}

/** What a sealed file of this journal holds: undefined when absent, null when it cannot be read. */
function readSealed(path: string, key: Buffer, label: string): unknown {
  let text: string;
  try {
    text = readFileSync(path, 'utf8');
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code === 'ENOENT') return undefined;
    return null;
  }
  try {
    const sealed: unknown = JSON.parse(text);
    if (!isSealedRecord(sealed, Number.MAX_SAFE_INTEGER) || sealed.version !== VERSION) return null;
    return openJson(key, label, sealed);
  } catch {
    return null;
  }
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
  const key = journalKey(storeKey);
  // Whatever the files hold, they are only a copy: reading them never throws.
  const document = readSealed(path, key, LABEL) as { sends?: unknown; lostAt?: unknown } | null;
  if (document === undefined) return { state: 'absent' };
  if (
    !document ||
    !Array.isArray(document.sends) ||
    !document.sends.every(isJournalSend) ||
    (document.lostAt !== null && typeof document.lostAt !== 'string')
  )
    return { state: 'unreadable' };
  const marks = readSealed(sendMarksPath(path), key, MARKS_LABEL) as { marks?: unknown } | null;
  let sends: JournalSend[] = document.sends;
  if (marks !== undefined) {
    const read = marks !== null && isMarks(marks.marks) ? marks.marks : null;
    // Marks that cannot be read may have said an attempt was under way: no
    // send is then tried again without the user.
    sends = sends.map((send) =>
      read
        ? { ...send, ...(Object.hasOwn(read, send.id) ? read[send.id] : {}) }
        : { ...send, uncertain: true },
    );
  }
  return { state: 'read', sends, lostAt: document.lostAt };
}

/**
 * A copy of the sends waiting in an account's offline cache, kept outside
 * it: a cache too damaged to open still leaves them here. Sealed under the
 * store key and written whole when a send comes or goes, on the disk before
 * the change counts; a send's attempts and uncertain mark go to the small
 * companion file (the mark is on the disk before the attempt starts).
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
    const changed = change(send);
    this.#sends.set(id, { ...send, ...changed });
    const marksOnly = Object.keys(changed).every((k) => k === 'attempts' || k === 'uncertain');
    if (marksOnly) this.#writeMarks();
    else this.#write();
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
    writeFileDurably(this.path, sealedText(this.#key, LABEL, document));
    // The sends just written carry their marks: older ones must not override them.
    rmSync(sendMarksPath(this.path), { force: true });
  }

  #writeMarks(): void {
    const marks: Marks = {};
    for (const { id, attempts, uncertain } of this.#sends.values())
      marks[id] = { attempts, uncertain };
    writeFileDurably(sendMarksPath(this.path), sealedText(this.#key, MARKS_LABEL, { marks }));
  }
}
