import { ImapFlow, type FetchMessageObject } from 'imapflow';
import { tagKeyword } from '@voldrane/contract/tag-keywords';
import { appendFlags, type AppendOptions } from './keywords.ts';
import type { BulkReader } from './bulk-reader.ts';
import { mailErrorKind } from './error-kinds.ts';
import { LoginTurn } from './login-turn.ts';
import {
  openBulkReader,
  openImapClient,
  readMyRights,
  type ImapConfig,
  type ImapDependencies,
} from './imap-client.ts';
import {
  ImapCommandRefusedError,
  ImapFlagRefusedError,
  ImapFolderRefusedError,
} from './imap-errors.ts';
import { CALL_DEADLINE_MS, FOLDER_OPEN_MS, callDeadline } from './imap-limits.ts';
import { fetchSource } from './imap-source.ts';
import { librarySnapshot, walkSnapshot } from './imap-snapshot.ts';
import {
  isConnectionLost,
  serverCalls,
  ServerTooSlowError,
  withinTime,
  type CallTime,
} from './server-calls.ts';
import type {
  Envelope,
  FlagChanges,
  ImapCapabilities,
  MailboxInfo,
  Quota,
  UidSnapshot,
} from './mailbox-records.ts';
import {
  BULK_ENVELOPE_ITEMS,
  BULK_PREVIEW_ITEMS,
  BULK_ROW_ITEMS,
  bulkPreviewReads,
  envelopesFrom,
  envelopesOf,
  previewsOf,
  readPreviews,
  uidSet,
} from './imap-envelopes.ts';

const SECONDARY_RETRY_MS = 300_000;
/** The bulk reader's connection closes after this long without a read. */
const BULK_IDLE_MS = 20_000;
/** Envelopes asked for at once from which the bulk reader's connection is opened for them. */
const BULK_READ_FROM = 50;
const WATCH_RETRY_MS = 30_000;
/** What a call's time allows for each message it reads: an envelope, a preview. */
const ENVELOPE_BYTES = 8 * 1024;
const PREVIEW_BYTES = 4 * 1024;

/** The last messages of a folder by position. */
export interface FolderNewest {
  path: string;
  count: number;
}

/** Reads started as the connection opens, before anyone asks for them. */
export interface EarlyReads {
  /**
   * The newest messages of a folder (a first synchronisation's first rows),
   * read on the bulk reader's connection while the main one still logs in;
   * `fetchNewestEnvelopes` of the same folder and count answers them once.
   * Given as a promise, the bulk connection opens at once and reads once it
   * settles; settled on null, it reads nothing and stays for the reads to come.
   */
  newest?: FolderNewest | Promise<FolderNewest | null>;
}

type Newest = { uidValidity: number; envelopes: Envelope[] };

/** The last `count` messages of a folder by position, with the UIDVALIDITY they belong to. */
function readNewest(reader: BulkReader, path: string, count: number): Promise<Newest> {
  return reader.within(path, { again: true }, async (box) => {
    if (!box.exists) return { uidValidity: box.uidValidity, envelopes: [] };
    const from = Math.max(1, box.exists - count + 1);
    const fetched = (await reader.fetch(`${from}:*`, BULK_ROW_ITEMS, false)).filter(
      (m) => m.envelope,
    );
    return { uidValidity: box.uidValidity, envelopes: await envelopesFrom(fetched, null) };
  });
}

interface Watch {
  listeners: Set<() => void>;
  client: ImapFlow | null;
  timer: NodeJS.Timeout | null;
  stopped: boolean;
}

/**
 * The IMAP side of a mail session: a main connection, a secondary one for
 * snapshots and envelopes, and one per watched folder.
 */
export class ImapConnection {
  readonly accountId: string;
  readonly #config: ImapConfig;
  readonly #deps: ImapDependencies;
  readonly #main: ImapFlow;
  #secondary: Promise<ImapFlow> | null = null;
  #secondaryFailedAt = 0;
  #bulk: Promise<BulkReader> | null = null;
  #bulkFailedAt = 0;
  #bulkIdle: NodeJS.Timeout | null = null;
  #bulkAnswered = 0;
  /** Reads under way on the bulk reader's connection. */
  #bulkBusy = 0;
  /** The newest messages read as the connection opened, until asked for; null when none was read. */
  #early: { wanted: Promise<FolderNewest | null>; answer: Promise<Newest | null> } | null = null;
  readonly #watches = new Map<string, Watch>();
  readonly #closeCallbacks: (() => void)[] = [];
  readonly #refusedCallbacks: (() => void)[] = [];
  /** A later login was refused: no other is made with these credentials. */
  #loginRefused = false;
  #closed = false;

  private constructor(config: ImapConfig, deps: ImapDependencies, main: ImapFlow) {
    this.accountId = config.accountId;
    this.#config = config;
    this.#deps = deps;
    this.#main = main;
    // Its calls' failures are told by what befell the connection, from the start.
    serverCalls(main);
    main.on('close', () => {
      if (this.#closed) return;
      this.#shutDown();
      for (const callback of this.#closeCallbacks) callback();
    });
  }

  static async open(
    config: ImapConfig,
    deps: ImapDependencies,
    early: EarlyReads = {},
  ): Promise<ImapConnection> {
    // The bulk reader's handshake runs beside the main connection's; the
    // first of the two ready logs in, the other after its answer (refused
    // credentials are tried once), and the bulk reader reads the first rows
    // while the session lists the folders, which those rows do not need.
    const asked = deps.bulkReads === false ? undefined : early.newest;
    const turn = asked ? new LoginTurn() : undefined;
    const bulk = asked ? openBulkReader(config, deps, turn) : null;
    const wanted = Promise.resolve(asked ?? null).catch(() => null);
    const newest = bulk
      ? bulk
          .then(async (reader) => {
            const folder = await wanted;
            if (!folder) return null;
            return withinTime(
              callDeadline(folder.count * ENVELOPE_BYTES) + FOLDER_OPEN_MS,
              () => reader.close(),
              () => readNewest(reader, folder.path, folder.count),
            );
          })
          .then(
            (answer) => ({ answer }),
            (error: unknown) => ({ error }),
          )
      : null;
    let main: ImapFlow;
    try {
      main = await openImapClient(config, deps, turn);
    } catch (error) {
      turn?.mainFailed();
      void bulk?.then(
        (reader) => reader.close(),
        () => undefined,
      );
      throw error;
    }
    const connection = new ImapConnection(config, deps, main);
    if (bulk && newest) connection.#adoptBulk(bulk, newest, wanted);
    return connection;
  }

  /** Takes on a bulk reader opened with the connection, and the read it began with. */
  #adoptBulk(
    bulk: Promise<BulkReader>,
    newest: Promise<{ answer: Newest | null } | { error: unknown }>,
    wanted: Promise<FolderNewest | null>,
  ): void {
    this.#bulk = bulk;
    this.#bulkBusy++;
    this.#armBulkIdle();
    const answer = newest
      .then((read) => {
        if ('answer' in read) {
          if (read.answer) this.#bulkAnswered++;
          return read.answer;
        }
        // As for any bulk read refused or not understood: the usual way, for a while.
        if (!this.#closed) {
          this.#bulkFailedAt = Date.now();
          this.#closeBulk();
        }
        return null;
      })
      .finally(() => {
        this.#bulkBusy--;
        if (this.#bulk) this.#armBulkIdle();
      });
    this.#early = { wanted, answer };
  }

  get capabilities(): ImapCapabilities {
    const caps = this.#main.capabilities;
    return {
      idle: caps.has('IDLE'),
      uidMove: caps.has('MOVE'),
      specialUse: caps.has('SPECIAL-USE'),
      acl: caps.has('ACL'),
    };
  }

  get namespaces(): unknown {
    return (this.#main as unknown as { namespaces?: unknown }).namespaces ?? null;
  }

  /** Reads the bulk reader answered (the others went through the library). */
  get bulkReadCount(): number {
    return this.#bulkAnswered;
  }

  onClose(callback: () => void): void {
    this.#closeCallbacks.push(callback);
  }

  /**
   * Hears when a later login of its own (bulk reader, secondary, watch) is refused: no other
   * is tried with these credentials, the main connection reads and the periodic check watches.
   */
  onLoginRefused(callback: () => void): void {
    this.#refusedCallbacks.push(callback);
  }

  /** Whether a failed login was a refusal of the credentials; the first is told. */
  #refusedLogin(error: unknown): boolean {
    if (mailErrorKind(error) !== 'auth-failed') return false;
    if (!this.#loginRefused && !this.#closed) {
      this.#loginRefused = true;
      for (const callback of this.#refusedCallbacks) callback();
    }
    return true;
  }

  /** The connection for snapshots and envelopes; the main one while the secondary cannot be had. */
  async #reader(): Promise<ImapFlow> {
    if (
      this.#closed ||
      this.#loginRefused ||
      Date.now() - this.#secondaryFailedAt < SECONDARY_RETRY_MS
    )
      return this.#main;
    this.#secondary ??= openImapClient(this.#config, this.#deps).then((client) => {
      serverCalls(client);
      client.on('close', () => {
        this.#secondary = null;
      });
      return client;
    });
    try {
      return await this.#secondary;
    } catch (error) {
      this.#secondary = null;
      this.#secondaryFailedAt = Date.now();
      this.#refusedLogin(error);
      return this.#main;
    }
  }

  /**
   * The bulk reader's connection, opened by a large read (`open`) and closed
   * when idle; null while it is not open or cannot be had (the library's
   * connection reads instead).
   */
  async #bulkReader(open: boolean): Promise<BulkReader | null> {
    if (
      (!open && !this.#bulk) ||
      this.#closed ||
      this.#loginRefused ||
      this.#deps.bulkReads === false ||
      Date.now() - this.#bulkFailedAt < SECONDARY_RETRY_MS
    )
      return null;
    this.#armBulkIdle();
    this.#bulk ??= openBulkReader(this.#config, this.#deps);
    try {
      const reader = await this.#bulk;
      if (!reader.closed) return reader;
    } catch (error) {
      this.#bulkFailedAt = Date.now();
      this.#refusedLogin(error);
    }
    this.#bulk = null;
    return null;
  }

  /** Closes the bulk reader's connection once it has been idle long enough; never under a read. */
  #armBulkIdle(): void {
    if (this.#bulkIdle) clearTimeout(this.#bulkIdle);
    this.#bulkIdle = setTimeout(() => {
      if (this.#bulkBusy > 0) this.#armBulkIdle();
      else this.#closeBulk();
    }, BULK_IDLE_MS);
    this.#bulkIdle.unref();
  }

  /**
   * A read through the bulk reader, within its deadline; null when it
   * failed, and the library reads instead.
   */
  async #bulkRead<T>(
    open: boolean,
    deadlineMs: number,
    work: (reader: BulkReader, time: CallTime) => Promise<T>,
  ): Promise<T | null> {
    const reader = await this.#bulkReader(open);
    if (!reader) return null;
    this.#bulkBusy++;
    try {
      const answer = await withinTime(
        deadlineMs,
        () => reader.close(),
        (time) => work(reader, time),
      );
      this.#bulkAnswered++;
      return answer;
    } catch (error) {
      // Closed under the read: the library's connections are gone too.
      if (this.#closed) throw error;
      // Whatever it did not understand or the server refused: not tried
      // again for a while, and these messages are read the usual way.
      this.#bulkFailedAt = Date.now();
      this.#closeBulk();
      // A server too slow for this read would be no faster for the library.
      if (error instanceof ServerTooSlowError) throw error;
      return null;
    } finally {
      this.#bulkBusy--;
      if (this.#bulk) this.#armBulkIdle();
    }
  }

  #closeBulk(): void {
    if (this.#bulkIdle) clearTimeout(this.#bulkIdle);
    this.#bulkIdle = null;
    const bulk = this.#bulk;
    this.#bulk = null;
    void bulk?.then((reader) => reader.close()).catch(() => {});
  }

  /**
   * A call on one of the library's connections, within its deadline, with
   * `path` selected and held when given.
   */
  #call<T>(
    client: ImapFlow,
    deadlineMs: number,
    path: string | null,
    work: (time: CallTime) => Promise<T>,
  ): Promise<T> {
    return serverCalls(client).run(deadlineMs, async (time) => {
      if (path === null) return work(time);
      const lock = await client.getMailboxLock(path);
      try {
        return await work(time);
      } finally {
        lock.release();
      }
    });
  }

  async listMailboxes(): Promise<MailboxInfo[]> {
    const list = await this.#call(this.#main, callDeadline(), null, () => this.#main.list());
    return list.map((m) => ({
      path: m.path,
      name: m.name,
      delimiter: m.delimiter,
      flags: [...m.flags],
      specialUse: m.specialUse ?? null,
      subscribed: Boolean(m.subscribed),
    }));
  }

  async createMailbox(path: string): Promise<string> {
    return (
      await this.#call(this.#main, callDeadline(), null, () => this.#main.mailboxCreate(path))
    ).path;
  }

  async renameMailbox(path: string, newPath: string): Promise<string> {
    return (
      await this.#call(this.#main, callDeadline(), null, () =>
        this.#main.mailboxRename(path, newPath),
      )
    ).newPath;
  }

  async deleteMailbox(path: string): Promise<void> {
    await this.#call(this.#main, callDeadline(), null, () => this.#main.mailboxDelete(path));
  }

  async setMailboxSubscription(path: string, subscribed: boolean): Promise<void> {
    const ok = await this.#call(this.#main, callDeadline(), null, () =>
      subscribed ? this.#main.mailboxSubscribe(path) : this.#main.mailboxUnsubscribe(path),
    );
    if (!ok) {
      throw new ImapFolderRefusedError(
        subscribed
          ? `Le serveur a refusé l'abonnement au dossier « ${path} ».`
          : `Le serveur a refusé le désabonnement du dossier « ${path} ».`,
      );
    }
  }

  /** Deletes for good the messages marked deleted; answers how many. */
  async expungeMailbox(path: string): Promise<number> {
    return this.#call(this.#main, callDeadline(), path, async (time) => {
      const uids = await this.#main.search({ deleted: true }, { uid: true });
      if (!uids || !uids.length) return 0;
      time.extend(callDeadline(0, uids.length) - CALL_DEADLINE_MS);
      const ok = await this.#main.messageDelete(uids, { uid: true });
      if (!ok)
        throw new ImapFolderRefusedError(
          `Le serveur a refusé de compacter le dossier « ${path} ».`,
        );
      return uids.length;
    });
  }

  /** The rights the server grants this user on a folder (RFC 4314 letters); null without ACL. */
  async getMyRights(path: string): Promise<string | null> {
    if (!this.capabilities.acl) return null;
    return this.#call(this.#main, callDeadline(), null, () => readMyRights(this.#main, path));
  }

  async getQuota(path = 'INBOX'): Promise<Quota | null> {
    let answer: Awaited<ReturnType<ImapFlow['getQuota']>>;
    try {
      answer = await this.#call(this.#main, callDeadline(), null, () => this.#main.getQuota(path));
    } catch (error) {
      // A lost connection is the caller's to make again; anything else reads as no quota.
      if (isConnectionLost(error)) throw error;
      return null;
    }
    if (!answer) return null;
    // The library names the counts "usage" and the message resource "message".
    type Count = { usage?: unknown; used?: unknown; limit?: unknown } | undefined;
    const raw = answer as unknown as Record<string, Count>;
    const read = (c: Count) => {
      const used = c?.usage ?? c?.used;
      const limit = c?.limit;
      return typeof used === 'number' && typeof limit === 'number' && used >= 0 && limit > 0
        ? { used, limit }
        : null;
    };
    const quota: Quota = {};
    const storage = read(raw.storage);
    if (storage) quota.storage = { usedBytes: storage.used, limitBytes: storage.limit };
    const messages = read(raw.messages ?? raw.message);
    if (messages) quota.messages = messages;
    return quota.storage || quota.messages ? quota : null;
  }

  /** Every UID of the folder with its keywords; only changed flags when the server can say which. */
  async fetchUidSnapshot(
    path: string,
    known?: { uidValidity?: number; highestModseq?: string },
  ): Promise<UidSnapshot> {
    const walked = await this.#bulkRead(true, callDeadline() + FOLDER_OPEN_MS, (reader, time) =>
      reader.within(path, { again: true }, (box) => walkSnapshot(reader, box, time, known)),
    );
    if (walked) return walked;
    const client = await this.#reader();
    return this.#call(client, callDeadline() + FOLDER_OPEN_MS, path, (time) =>
      librarySnapshot(client, path, time, known),
    );
  }

  async fetchEnvelopes(path: string, uids: number[]): Promise<Envelope[]> {
    if (!uids.length) return [];
    const wanted = new Set(uids);
    const read = await this.#bulkRead(
      uids.length >= BULK_READ_FROM,
      callDeadline(uids.length * ENVELOPE_BYTES),
      (reader) =>
        reader.within(
          path,
          {
            uids: wanted,
            // Messages that came after the selection are seen once it is made again.
            stale: (box) => Boolean(box.uidNext) && uids.some((uid) => uid >= box.uidNext),
          },
          async () => {
            const fetched = (
              await reader.fetch(uidSet(uids), BULK_ENVELOPE_ITEMS, true, (uid) => wanted.has(uid))
            ).filter((m) => m.envelope);
            return envelopesFrom(fetched, bulkPreviewReads(reader, wanted));
          },
        ),
    );
    if (read) return read;
    const client = await this.#reader();
    return this.#call(client, callDeadline(uids.length * ENVELOPE_BYTES), path, async () => {
      return envelopesOf(client, uids, true, (uid) => wanted.has(uid));
    });
  }

  /**
   * The envelopes of the folder's last messages by position, asked for
   * before any UID is known so that a folder never seen fills from the top
   * at once; with the UIDVALIDITY they belong to. Their previews are not
   * read: the server answers several times sooner without the bodies, and
   * `fetchPreviews` brings them right after.
   */
  async fetchNewestEnvelopes(path: string, count: number): Promise<Newest> {
    const early = this.#early;
    const folder = await early?.wanted;
    if (early && this.#early === early && (!folder || folder.path === path)) {
      this.#early = null;
      const answer = folder?.count === count ? await early.answer : null;
      if (answer) return answer;
    }
    const deadline = callDeadline(count * ENVELOPE_BYTES) + FOLDER_OPEN_MS;
    const read = await this.#bulkRead(true, deadline, (reader) => readNewest(reader, path, count));
    if (read) return read;
    const client = await this.#reader();
    return this.#call(client, deadline, path, async () => {
      const box = client.mailbox;
      if (!box) throw new Error(`Dossier « ${path} » non ouvert.`);
      const uidValidity = Number(box.uidValidity);
      if (!box.exists) return { uidValidity, envelopes: [] };
      const from = Math.max(1, box.exists - count + 1);
      const envelopes = await envelopesOf(client, `${from}:*`, false, () => true, false);
      return { uidValidity, envelopes };
    });
  }

  /**
   * The previews of messages listed without them, by UID, with the
   * UIDVALIDITY the UIDs belong to; a message without a text part is left
   * out, one whose text shows nothing reads null.
   */
  async fetchPreviews(
    path: string,
    uids: number[],
  ): Promise<{ uidValidity: number; previews: Map<number, string | null> }> {
    const wanted = new Set(uids);
    const read = await this.#bulkRead(true, callDeadline(uids.length * PREVIEW_BYTES), (reader) =>
      reader.within(path, { uids: wanted }, async (box) => {
        const fetched = await reader.fetch(uidSet(uids), BULK_PREVIEW_ITEMS, true, (uid) =>
          wanted.has(uid),
        );
        const previews = await readPreviews(fetched, bulkPreviewReads(reader, wanted));
        return { uidValidity: box.uidValidity, previews };
      }),
    );
    if (read) return read;
    const client = await this.#reader();
    return this.#call(client, callDeadline(uids.length * PREVIEW_BYTES), path, async () => {
      const box = client.mailbox;
      if (!box) throw new Error(`Dossier « ${path} » non ouvert.`);
      return { uidValidity: Number(box.uidValidity), previews: await previewsOf(client, uids) };
    });
  }

  /** The whole source, as bytes; `size`, when known, is the size the server listed. */
  async fetchBody(path: string, uid: number, size = 0): Promise<Buffer> {
    return this.#call(this.#main, callDeadline(size), path, (time) =>
      fetchSource(this.#main, path, uid, time, size),
    );
  }

  async setFlags(path: string, uids: number[], changes: FlagChanges): Promise<void> {
    if (changes.inboxFocus !== undefined) {
      throw new ImapFlagRefusedError(
        '« Déplacer vers Autres / Prioritaire » : un serveur IMAP ne porte pas ce classement.',
      );
    }
    if (changes.flagComplete !== undefined) {
      throw new ImapFlagRefusedError(
        "« Marquer comme terminé » : un serveur IMAP ne porte pas cet état d'indicateur.",
      );
    }
    if (changes.flagDue !== undefined || changes.flagStart !== undefined) {
      throw new ImapFlagRefusedError(
        'Échéance du suivi : un serveur IMAP ne porte pas de date sur un drapeau.',
      );
    }
    const add: string[] = [];
    const remove: string[] = [];
    if (changes.seen !== undefined) (changes.seen ? add : remove).push('\\Seen');
    if (changes.flagged !== undefined) (changes.flagged ? add : remove).push('\\Flagged');
    if (changes.answered) add.push('\\Answered');
    if (changes.forwarded) add.push('$Forwarded');
    for (const [keyword, value] of Object.entries(changes.tags ?? {})) {
      const valid = tagKeyword(keyword);
      if (valid && typeof value === 'boolean') (value ? add : remove).push(valid);
    }
    await this.#call(this.#main, callDeadline(0, uids.length), path, async () => {
      if (add.length && !(await this.#main.messageFlagsAdd(uids, add, { uid: true }))) {
        throw new ImapCommandRefusedError('STORE');
      }
      if (remove.length && !(await this.#main.messageFlagsRemove(uids, remove, { uid: true }))) {
        throw new ImapCommandRefusedError('STORE');
      }
    });
  }

  async moveMessages(path: string, uids: number[], destination: string): Promise<void> {
    await this.#call(this.#main, callDeadline(0, uids.length), path, async () => {
      if (this.capabilities.uidMove) {
        if (!(await this.#main.messageMove(uids, destination, { uid: true })))
          throw new ImapCommandRefusedError('MOVE');
        return;
      }
      if (!(await this.#main.messageCopy(uids, destination, { uid: true })))
        throw new ImapCommandRefusedError('COPY');
      await this.#main.messageDelete(uids, { uid: true });
    });
  }

  async copyMessages(path: string, uids: number[], destination: string): Promise<void> {
    await this.#call(this.#main, callDeadline(0, uids.length), path, async () => {
      if (!(await this.#main.messageCopy(uids, destination, { uid: true })))
        throw new ImapCommandRefusedError('COPY');
    });
  }

  async deleteMessages(path: string, uids: number[]): Promise<void> {
    await this.#call(this.#main, callDeadline(0, uids.length), path, async () => {
      await this.#main.messageDelete(uids, { uid: true });
    });
  }

  /** Appends a source; answers the new UID when the server gives it. */
  async appendMessage(
    path: string,
    source: Uint8Array,
    options: AppendOptions = {},
  ): Promise<number | null> {
    const flags = appendFlags(options);
    const answer = await this.#call(this.#main, callDeadline(source.byteLength), null, () =>
      this.#main.append(
        path,
        // A view of the same bytes: a message with a large attachment is not copied again.
        Buffer.isBuffer(source)
          ? source
          : Buffer.from(source.buffer, source.byteOffset, source.byteLength),
        flags,
        options.date ? new Date(options.date) : undefined,
      ),
    );
    return answer && typeof answer.uid === 'number' ? answer.uid : null;
  }

  /**
   * Watches a folder over a connection of its own; `onChange` runs on new
   * messages, expunges and flag changes, and once each time the watch starts
   * listening, so what arrived before the folder was opened here is not missed.
   */
  idle(path: string, onChange: () => void): () => void {
    let watch = this.#watches.get(path);
    if (!watch) {
      watch = { listeners: new Set(), client: null, timer: null, stopped: false };
      this.#watches.set(path, watch);
      void this.#startWatch(path, watch);
    }
    watch.listeners.add(onChange);
    return () => {
      const w = this.#watches.get(path);
      if (!w) return;
      w.listeners.delete(onChange);
      if (w.listeners.size === 0) this.#stopWatch(path, w);
    };
  }

  /** Whether the folder's watch connection is up and listening. */
  isWatching(path: string): boolean {
    return Boolean(this.#watches.get(path)?.client?.idling);
  }

  async #startWatch(path: string, watch: Watch): Promise<void> {
    const notify = () => {
      for (const listener of watch.listeners) listener();
    };
    // Refused credentials are not tried again: the folder is left to the periodic check.
    if (this.#loginRefused) return;
    try {
      const client = await openImapClient(this.#config, this.#deps);
      if (watch.stopped) {
        client.close();
        return;
      }
      watch.client = client;
      await client.mailboxOpen(path);
      client.on('exists', notify);
      client.on('expunge', notify);
      client.on('flags', notify);
      client.on('close', () => {
        watch.client = null;
        if (!watch.stopped) this.#retryWatch(path, watch);
      });
      // Mail delivered between the caller's last look and this open would
      // otherwise wait for the next change to be noticed.
      notify();
      void client.idle().catch(() => {});
    } catch (error) {
      watch.client?.close();
      watch.client = null;
      if (!watch.stopped && !this.#refusedLogin(error)) this.#retryWatch(path, watch);
    }
  }

  #retryWatch(path: string, watch: Watch): void {
    watch.timer = setTimeout(() => void this.#startWatch(path, watch), WATCH_RETRY_MS);
    watch.timer.unref();
  }

  #stopWatch(path: string, watch: Watch): void {
    watch.stopped = true;
    if (watch.timer) clearTimeout(watch.timer);
    watch.client?.close();
    this.#watches.delete(path);
  }

  #shutDown(): void {
    this.#early = null;
    this.#closeBulk();
    for (const [path, watch] of this.#watches) this.#stopWatch(path, watch);
    void this.#secondary?.then((c) => c.close()).catch(() => {});
    this.#secondary = null;
  }

  async close(): Promise<void> {
    if (this.#closed) return;
    this.#closed = true;
    this.#shutDown();
    try {
      await this.#main.logout();
    } catch {
      this.#main.close();
    }
  }
}
