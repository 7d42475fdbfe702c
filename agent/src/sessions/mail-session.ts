import { OfflineCache } from '../cache/offline-cache.ts';
import { announceArrivals } from './arrivals.ts';
import { DeferredQueue } from '../deferred/deferred-actions.ts';
import { ENVELOPE_BATCH, syncFolderEnvelopes } from '../cache/envelope-sync.ts';
import { prefetchNewest } from '../cache/bodies.ts';
import { SearchTextCache } from '../messages/search-text.ts';
import { AccountIndex, INDEX_START_MS } from '../search/account-index.ts';
import type { AccountRefusal, AccountStatus } from '@voldrane/contract/account-status';
import { FolderNotFoundError, FolderTree, type FolderRecord } from '../folders/folder-tree.ts';
import { FolderSynchronizer } from '../folders/folder-tree-sync.ts';
import type { Quota } from '../mail/mailbox-records.ts';
import type { Sender } from '../mail/smtp-transport.ts';
import { releaseWhenQuiet } from '../runtime/memory-at-rest.ts';
import type { AccountStores } from '../stores/account-files.ts';
import { waitForRoom } from '../stores/disk-full.ts';
import { scheduleWorkAtRest } from './work-at-rest.ts';
import {
  AccountOpenError,
  accountOpenError,
  accountRefusal,
  ConnectionRefusedError,
  WorkOfflineWithoutCacheError,
  errorDetail,
  sessionErrorKind,
  isTransient,
} from './errors.ts';
import { FirstSync } from './first-sync.ts';
import { FolderWatches } from './folder-watches.ts';
import { AttachWaits, callOnServer, KeptQuota } from './server-call.ts';
import {
  CHECK_EVERY_MS,
  reconnectDelay,
  type FirstSyncStatus,
  type ReconnectResult,
  type SessionConnection,
  type SessionOptions,
  type WatchListener,
} from './session-options.ts';

const PREFIX = '[voldrane-ingest-agent]';
/** Listings of the folders one synchronisation asks for while folders keep changing here. */
const TREE_LISTING_ATTEMPTS = 3;
/** The inbox's name on every IMAP server, known before any folder is listed. */
const INBOX = 'INBOX';

/** One open mail account: its connection, cache, folder tree and background work. */
/** After a start, the folded texts of the word searches are read this soon. */
const TEXTS_START_MS = 1_000;

export class MailSession {
  readonly accountId: string;
  readonly cache: OfflineCache;
  readonly queue: DeferredQueue;
  tree: FolderTree;
  /** The account's search index, in step with its cache. */
  readonly searchIndex: AccountIndex;
  readonly #options: SessionOptions;
  #connection: SessionConnection | null = null;
  #lastConnection: SessionConnection | null = null;
  #closed = false;
  readonly #tagsAtLastSync = new Map<string, string>();
  #workOffline: boolean;
  #deferredPending = false;
  /** The server turned the account away: see `AccountStatus.refused`. */
  #refusal: AccountRefusal | null;
  /** When the scheduled reconnection runs (epoch ms); null when none is scheduled. */
  #nextRetryAt: number | null = null;
  #reconnectTimer: NodeJS.Timeout | null = null;
  #reconnecting: Promise<ReconnectResult> | null = null;
  #check: Promise<boolean> | null = null;
  #sync: { promise: Promise<void>; inboxDone: Promise<void> } | null = null;
  #checkTimer: NodeJS.Timeout | null = null;
  #restTimer: NodeJS.Timeout | null = null;
  #movingBodies: Promise<void> = Promise.resolve();
  readonly #firstSync: FirstSync;
  readonly #quota = new KeptQuota();
  /** The attempt the scheduled reconnection is: 0 after a loss not yet tried again. */
  #scheduledAttempt = 0;
  /** Set while a reconnection connects and logs in (before it resynchronises). */
  #connecting = false;
  readonly #attachWaits = new AttachWaits();
  #smtpSize: number | null | undefined;
  #sender: Sender | null = null;
  readonly #folderSyncs = new Map<
    string,
    { running: Promise<void>; waiting: Promise<void> | null }
  >();
  readonly #watches: FolderWatches = new FolderWatches({
    folders: () => this.folders,
    holds: (path) => Boolean(this.tree.get(path)),
    changed: (path) => {
      if (this.importing.get(path)) return;
      this.syncFolder(path).catch(() => undefined);
    },
  });
  /** Folders being imported into: their change notifications wait for the import's own sync. */
  readonly importing = new Map<string, number>();

  constructor(options: SessionOptions) {
    this.accountId = options.accountId;
    this.#options = options;
    this.#workOffline = options.workOffline;
    this.#refusal = options.refusedBefore ?? null;
    this.cache = new OfflineCache(options.stores.offline);
    this.queue = new DeferredQueue(this.cache);
    this.tree = new FolderTree(options.accountId);
    this.searchIndex = new AccountIndex({
      db: this.cache.db,
      store: options.stores.search,
      embedder: options.embedder ?? null,
      folderIds: () => this.tree.list().map((f) => f.id),
      workOffline: () => this.#workOffline,
      log: options.log,
      trace: options.trace,
    });
    this.#firstSync = this.#makeFirstSync();
  }

  /** The account's search-index store (its space is given back with the cache's). */
  get searchStore(): AccountStores['search'] {
    return this.#options.stores.search;
  }

  get closed(): boolean {
    return this.#closed;
  }

  get connected(): boolean {
    return this.#connection !== null;
  }

  /** Online while connected or while a cache-first connection is under way. */
  get online(): boolean {
    return this.connected || this.#deferredPending;
  }

  get connection(): SessionConnection | null {
    return this.#connection;
  }

  /** The account's connection as the window is told it. */
  get status(): AccountStatus {
    const online = this.online;
    return {
      online,
      ...(this.#refusal ? { refused: this.#refusal } : {}),
      ...(!online && this.#nextRetryAt !== null
        ? { nextRetryAt: new Date(this.#nextRetryAt).toISOString() }
        : {}),
    };
  }

  /** Tells the window the status; a cache-first connection under way tells it once settled. */
  #tell(): void {
    if (!this.#closed && !this.#deferredPending) this.#options.hooks.accountStatus(this.status);
  }

  /** The server turned the account away: nothing is tried on its own until that changes. */
  #refuse(refusal: AccountRefusal): void {
    this.#refusal = refusal;
    this.#nextRetryAt = null;
    if (this.#reconnectTimer) clearTimeout(this.#reconnectTimer);
    this.#reconnectTimer = null;
    this.#tell();
  }

  get lastConnection(): SessionConnection | null {
    return this.#lastConnection;
  }

  get capabilities() {
    return (
      this.#connection?.capabilities ?? {
        idle: false,
        uidMove: false,
        specialUse: false,
        acl: false,
      }
    );
  }

  get firstSyncStatus(): FirstSyncStatus | null {
    return this.#firstSync.status;
  }

  get folders(): FolderSynchronizer | null {
    return this.#connection ? new FolderSynchronizer(this.accountId, this.#connection) : null;
  }

  inbox(): FolderRecord | undefined {
    return this.tree.getBySpecialUse('inbox');
  }

  /** Opens: the cache at once when it can, else a first connection; the search index loads later. */
  async open(): Promise<void> {
    await this.#open();
    const delay = this.#options.indexDelayMs ?? INDEX_START_MS;
    this.searchIndex.scheduleStart(delay, this.#firstSync.running ?? undefined);
    // The texts are wanted soon after a start: the user may search at once.
    this.#restTimer = scheduleWorkAtRest(Math.min(delay, TEXTS_START_MS), {
      cache: this.cache,
      log: this.#options.log,
      closed: () => this.#closed,
      afterFirstSync: () => this.#firstSync.running ?? Promise.resolve(),
      moving: (done) => (this.#movingBodies = done),
    });
  }

  async #open(): Promise<void> {
    const cached = this.cache.cachedFolders();
    if (this.#workOffline) {
      if (!cached.length) {
        this.#options.stores.close();
        throw new WorkOfflineWithoutCacheError(this.accountId);
      }
      this.tree = new FolderTree(this.accountId, cached);
      this.#startPeriodicCheck();
      return;
    }
    const cachedInbox = cached.find((f) => f.specialUse === 'inbox');
    if (cachedInbox && this.cache.folderState(cachedInbox.id)) {
      this.tree = new FolderTree(this.accountId, cached);
      this.#startPeriodicCheck();
      // These very credentials were refused: the cache is shown, the server is not asked.
      if (this.#refusal === 'auth-failed') return;
      this.#deferredPending = true;
      void this.reconnectNow(0).then((result) => {
        this.#deferredPending = false;
        if (result !== 'online') this.#tell();
      });
      return;
    }
    if (this.#refusal === 'auth-failed') {
      this.#options.stores.close();
      throw new AccountOpenError(this.accountId, 'auth-failed', undefined);
    }
    let connection: SessionConnection;
    try {
      // No inbox cached yet: a first synchronisation follows, whose first
      // rows are the inbox's newest, read while the folders are listed.
      connection = await this.#options.connect({
        newest: { path: INBOX, count: ENVELOPE_BATCH },
      });
    } catch (error) {
      if (!isTransient(error) || !cached.length) {
        this.#options.stores.close();
        throw accountOpenError(this.accountId, error);
      }
      this.tree = new FolderTree(this.accountId, cached);
      this.#startPeriodicCheck();
      this.#scheduleReconnect(0, error);
      return;
    }
    try {
      this.tree = await new FolderSynchronizer(
        this.accountId,
        connection,
        this.#options.readRights,
      ).syncFolderTree();
    } catch (error) {
      await connection.close().catch(() => undefined);
      this.#options.stores.close();
      throw error;
    }
    this.cache.replaceFolders(this.tree.list());
    this.#attach(connection);
    const inbox = this.inbox();
    if (inbox && this.cache.folderState(inbox.id)) {
      this.#startPeriodicCheck();
      void this.#resync();
    } else {
      void this.#firstSync.start().finally(() => this.#startPeriodicCheck());
    }
  }

  /** Resolves once a running first synchronisation has settled (for callers that need its cache). */
  async firstSyncSettled(): Promise<void> {
    await this.#firstSync.running;
  }

  #attach(connection: SessionConnection): void {
    this.#connection = connection;
    this.#lastConnection = connection;
    this.#attachWaits.attached(connection);
    // Logged in: these credentials are accepted.
    this.#refusal = null;
    this.#nextRetryAt = null;
    connection.onClose(() => {
      if (this.#closed || this.#connection !== connection) return;
      this.#connection = null;
      this.#watches.stopAll();
      if (this.#refusal === 'auth-failed') {
        this.#options.log(
          `${PREFIX} connexion perdue pour le compte "${this.accountId}" : cache affiché, mot de passe refusé, aucun nouvel essai avec lui`,
        );
        this.#tell();
        return;
      }
      this.#options.log(
        `${PREFIX} connexion perdue pour le compte "${this.accountId}" : cache affiché, reconnexion en arrière-plan`,
      );
      this.#scheduleReconnect(0);
    });
    // A later login of this connection (bulk reads, watches) refused: the
    // server no longer takes the password, though this connection goes on.
    connection.onLoginRefused?.(() => {
      if (this.#connection === connection && !this.#closed) this.#refuse('auth-failed');
    });
  }

  #startPeriodicCheck(): void {
    if (this.#checkTimer || this.#closed) return;
    this.#checkTimer = setInterval(() => {
      if (!this.#closed && this.connected) this.checkMail().catch(() => undefined);
    }, CHECK_EVERY_MS);
    this.#checkTimer.unref();
  }

  #scheduleReconnect(attempt: number, cause?: unknown): void {
    if (this.#workOffline || this.#closed) return;
    if (this.#reconnectTimer) clearTimeout(this.#reconnectTimer);
    const delay = reconnectDelay(attempt, cause);
    this.#scheduledAttempt = attempt;
    this.#nextRetryAt = Date.now() + delay;
    this.#reconnectTimer = setTimeout(() => {
      this.#reconnectTimer = null;
      void this.reconnectNow(attempt);
    }, delay);
    this.#reconnectTimer.unref();
    this.#tell();
  }

  /**
   * The connection for a call a person waits on (see `callOnServer`): the
   * current one; else the one a reconnection under way makes, or one made
   * now after a loss not yet tried again. After attempts that failed the
   * server is out of reach, and the call does not wait for it.
   */
  async connectionForCall(lost?: SessionConnection): Promise<SessionConnection | null> {
    const current = this.#connection;
    if (current && current !== lost) return current;
    if (this.#closed || this.#workOffline || this.#refusal) return null;
    if (!this.#connecting) {
      if (!this.#reconnectTimer || this.#scheduledAttempt !== 0) return null;
      clearTimeout(this.#reconnectTimer);
      this.#reconnectTimer = null;
    }
    return this.#attachWaits.wait(
      async () => {
        // A reconnection past its login is resynchronising a connection
        // since lost: it makes no other, the next one follows it.
        while (this.#reconnecting && !this.#connecting)
          await this.#reconnecting.catch(() => undefined);
        if (!this.#connection) await this.reconnectNow(0);
      },
      () => this.#connection,
    );
  }

  /** One reconnection at a time; a second request gets the running one. */
  reconnectNow(attempt: number): Promise<ReconnectResult> {
    if (this.#workOffline) return Promise.resolve('offline');
    this.#reconnecting ??= this.#reconnect(attempt).finally(() => {
      this.#reconnecting = null;
    });
    return this.#reconnecting;
  }

  async #reconnect(attempt: number): Promise<ReconnectResult> {
    // Refused credentials are not tried again (the server may lock the
    // account for it): new ones come through `useNewCredentials`.
    if (this.#refusal === 'auth-failed') return 'refused';
    let connection: SessionConnection;
    this.#connecting = true;
    try {
      connection = await this.#options.connect();
    } catch (error) {
      this.#connecting = false;
      if (this.#closed) return 'offline';
      const refusal = accountRefusal(error);
      if (!refusal) {
        this.#options.log(
          `${PREFIX} reconnexion échouée pour le compte "${this.accountId}" : ${sessionErrorKind(error)}`,
        );
        this.#scheduleReconnect(attempt + 1, error);
        return 'offline';
      }
      this.#options.log(
        `${PREFIX} reconnexion abandonnée pour le compte "${this.accountId}" : ${refusal}`,
      );
      this.#refuse(refusal);
      return 'refused';
    }
    this.#connecting = false;
    if (this.#closed || this.#workOffline) {
      await connection.close().catch(() => undefined);
      return 'offline';
    }
    this.#attach(connection);
    await this.#resync();
    if (!this.#closed && this.connected) {
      this.#tell();
      return 'online';
    }
    return 'offline';
  }

  /**
   * The account's credentials changed (the manager's configuration now
   * holds them): a refusal of the old ones is forgotten, and the server is
   * logged in to with the new ones now, in place of a connection made with
   * the old. The cache, the folder watches and the first synchronisation
   * carry on.
   */
  async useNewCredentials(): Promise<ReconnectResult> {
    this.#refusal = null;
    this.#sender = null;
    this.#smtpSize = undefined;
    if (this.#closed || this.#workOffline) return 'offline';
    if (this.#reconnectTimer) clearTimeout(this.#reconnectTimer);
    this.#reconnectTimer = null;
    // A reconnection under way logs in with the old ones: it ends first.
    while (this.#reconnecting) await this.#reconnecting.catch(() => undefined);
    const old = this.#connection;
    if (old) {
      // Its later logins (bulk reads, watches) would still use the old ones.
      this.#connection = null;
      this.#watches.stopAll();
      await old.close().catch(() => undefined);
    }
    const result = await this.reconnectNow(0);
    // A first synchronisation the refusal interrupted goes on now, not at its next retry.
    if (result === 'online') this.#firstSync.resume();
    return result;
  }

  async #resync(): Promise<void> {
    try {
      await this.syncWithServer();
    } catch (error) {
      this.#options.log(`${PREFIX} resynchronisation interrompue : ${sessionErrorKind(error)}`);
    }
    if (!this.#closed && this.connected) this.#watches.restart();
  }

  /** One check at a time; answers once the inbox is done, the rest goes on. */
  checkMail(): Promise<boolean> {
    if (this.#check) return this.#check;
    let answer!: (online: boolean) => void;
    let fail!: (error: unknown) => void;
    const answered = new Promise<boolean>((resolve, reject) => {
      answer = resolve;
      fail = reject;
    });
    const run = async (): Promise<boolean> => {
      if (this.#closed) return false;
      if (!this.#connection) {
        if (!this.#reconnecting && this.#reconnectTimer) {
          clearTimeout(this.#reconnectTimer);
          this.#reconnectTimer = null;
        }
        const result = await this.reconnectNow(0);
        if (result === 'refused')
          throw new ConnectionRefusedError(this.accountId, this.#refusal ?? 'auth-failed');
        return this.connected;
      }
      try {
        await this.syncWithServer(() => answer(true));
      } catch (error) {
        // A connection lost on the way ends the check quietly.
        if (this.connected) throw error;
      }
      return this.connected;
    };
    this.#check = answered;
    run()
      .then(
        (online) => answer(online),
        (error) => {
          if (!(error instanceof ConnectionRefusedError)) {
            this.#options.log(
              `${PREFIX} relève interrompue : ${sessionErrorKind(error)} (${errorDetail(error)})`,
            );
          }
          fail(error);
        },
      )
      .finally(() => {
        this.#check = null;
      });
    return answered;
  }

  /** One synchronisation at a time; `onInboxDone` hears when the inbox is synchronised. */
  syncWithServer(onInboxDone?: () => void): Promise<void> {
    if (this.#sync) {
      if (onInboxDone) void this.#sync.inboxDone.then(onInboxDone, () => undefined);
      return this.#sync.promise;
    }
    let inboxDone!: () => void;
    const inboxPromise = new Promise<void>((resolve) => (inboxDone = resolve));
    if (onInboxDone) void inboxPromise.then(onInboxDone);
    const promise = this.#syncWithServer(inboxDone).finally(() => {
      inboxDone();
      this.#sync = null;
    });
    this.#sync = { promise, inboxDone: inboxPromise };
    return promise;
  }

  async #syncWithServer(inboxDone: () => void): Promise<void> {
    const connection = this.#connection;
    if (!connection) return;
    await this.#readTree(connection);
    // A folder found gone from the server on the way has left the tree.
    const unlessGone = (error: unknown) => {
      if (!(error instanceof FolderNotFoundError)) throw error;
    };
    const inbox = this.inbox();
    if (inbox?.subscribed) await this.syncFolder(inbox.path).catch(unlessGone);
    inboxDone();
    for (const folder of this.tree.list()) {
      if (folder === inbox || !this.#syncable(folder) || !folder.subscribed) continue;
      await this.syncFolder(folder.path).catch(unlessGone);
    }
    await this.#options.hooks.replayDeferred?.();
  }

  /** Reads the folder list from the server into the tree. */
  async #readTree(connection: SessionConnection): Promise<void> {
    // A folder made, renamed or deleted here while the listing was on its way
    // would be undone by it (a new name gone, an old one back): it is asked
    // again, and a listing still overtaken is not merged at all.
    for (let attempt = 0; attempt < TREE_LISTING_ATTEMPTS; attempt++) {
      const tree = this.tree;
      const before = tree.changes;
      const fresh = await new FolderSynchronizer(
        this.accountId,
        connection,
        this.#options.readRights,
      ).syncFolderTree();
      if (this.tree !== tree || tree.changes !== before) continue;
      this.mergeTree(fresh);
      break;
    }
  }

  /** Vanished paths leave with their sub-folders (and their watches); listed ones are added or replaced. */
  mergeTree(fresh: FolderTree): void {
    for (const folder of this.tree.list()) {
      if (!fresh.get(folder.path)) {
        this.tree.removeByPath(folder.path);
        this.cache.forgetFolder(folder.id);
        this.#watches.stop(folder.path);
      }
    }
    for (const folder of fresh.list()) this.tree.upsert(folder);
    this.cache.replaceFolders(this.tree.list());
  }

  #syncable(folder: FolderRecord): boolean {
    return folder.specialUse !== 'flagged' && folder.selectable !== false;
  }

  /** Synchronises one folder; at most one runs and one waits per folder. */
  syncFolder(path: string, onProgress?: (received: number) => void): Promise<void> {
    const entry = this.#folderSyncs.get(path);
    if (entry) {
      entry.waiting ??= entry.running
        .catch(() => undefined)
        .then(() => {
          const e = this.#folderSyncs.get(path)!;
          e.waiting = null;
          const next = this.#syncFolderNow(path, onProgress);
          e.running = next;
          return next;
        });
      return entry.waiting;
    }
    const running = this.#syncFolderNow(path, onProgress);
    const record = { running, waiting: null as Promise<void> | null };
    this.#folderSyncs.set(path, record);
    const clear = () => {
      const e = this.#folderSyncs.get(path);
      if (e && !e.waiting) this.#folderSyncs.delete(path);
    };
    running.then(clear, clear);
    return running;
  }

  async #syncFolderNow(path: string, onProgress?: (received: number) => void): Promise<void> {
    const connection = this.#connection;
    const folder = this.tree.get(path);
    if (!connection || !folder || folder.selectable === false) return;
    const customTags = this.#options.customTags?.();
    // Tags changed in the settings since this folder's last synchronisation:
    // every message's keywords are read again, so that its tags follow.
    const tagsNow = JSON.stringify(customTags ?? null);
    const tagsBefore = this.#tagsAtLastSync.get(folder.id);
    this.#tagsAtLastSync.set(folder.id, tagsNow);
    const result = await syncFolderEnvelopes(connection, this.cache, folder, onProgress, {
      customTags,
      allFlags: tagsBefore !== undefined && tagsBefore !== tagsNow,
      rowsChanged: () => this.#options.hooks.messagesChanged(path),
      leaving: () => this.queue.leavingUids(folder.id),
      flagsWaiting: () => this.queue.flagUids(folder.id),
      livePlaceholders: () =>
        new Set(
          this.queue
            .list()
            .filter((a) => a.payload.kind === 'move')
            .map((a) => a.payload.localMessageId),
        ),
    }).catch(async (error: unknown) => {
      if (await this.#goneFromServer(connection, path)) throw new FolderNotFoundError(path);
      throw error;
    });
    // Removed messages leave the search index, new ones enter it.
    this.searchIndex.reconcile();
    if (result.added || result.removed || result.updated || result.uidValidityChanged)
      this.#options.hooks.messagesChanged(path);
    // Genuinely new mail is announced; the server's copy of a message sent from here is not news.
    if (!result.uidValidityChanged && !result.neverSyncedBefore && result.addedMessages.length) {
      const reconciled = new Set(result.reconciledIds);
      await announceArrivals(
        {
          cache: this.cache,
          tree: this.tree,
          ...(this.#options.hooks.inboxArrivals
            ? { inboxArrivals: this.#options.hooks.inboxArrivals }
            : {}),
          reconcile: () => this.searchIndex.reconcile(),
          notify: (where, summary) => this.notifyWatchers(where, summary),
          log: this.#options.log,
        },
        folder,
        result.addedMessages.filter((id) => !reconciled.has(id)),
      );
      // Bodies first, so that the new messages are embedded with their text.
      void this.#prefetchArrivals(folder.id).finally(() => {
        this.searchIndex.reconcile();
        void this.searchIndex.embedPending();
      });
    }
  }

  /**
   * After a folder could not be read: whether the server's folder list no
   * longer holds it (deleted or renamed there), in which case it has left
   * the tree and the cache with the listing.
   */
  async #goneFromServer(connection: SessionConnection, path: string): Promise<boolean> {
    if (this.#closed || this.#connection !== connection) return false;
    try {
      await this.#readTree(connection);
    } catch {
      return false;
    }
    return !this.tree.get(path);
  }

  /** The newest arrivals get their bodies in the background, for offline reading. */
  async #prefetchArrivals(folderId: string): Promise<void> {
    const connection = this.#connection;
    const folder = this.tree.list().find((f) => f.id === folderId);
    if (!connection?.fetchBody || !folder) return;
    await prefetchNewest(this.cache, folder, connection.fetchBody.bind(connection), () =>
      Boolean(!this.#closed && this.#connection === connection),
    );
  }

  // First synchronisation

  #makeFirstSync(): FirstSync {
    return new FirstSync({
      accountId: this.accountId,
      isClosed: () => this.#closed,
      isConnected: () => this.connected,
      folders: () => this.tree.list().filter((f) => this.#syncable(f)),
      refreshTree: async () => {
        const connection = this.#connection;
        if (connection) await this.#readTree(connection);
      },
      syncFolder: (path, onProgress) => this.syncFolder(path, onProgress),
      messagesChanged: (path) => this.#options.hooks.messagesChanged(path),
      gate: this.#options.firstSyncGate,
      ...(this.#options.beforeFirstSync ? { before: this.#options.beforeFirstSync } : {}),
      report: (status, raise) => {
        this.#options.firstSyncLogger?.(this.accountId, status);
        if (raise) this.#options.hooks.firstSync(status);
      },
      finished: () => {
        if (!this.#closed) {
          this.#watches.restart();
          // The first word search would otherwise read the whole cache itself.
          SearchTextCache.of(this.cache.db).prepare();
        }
        releaseWhenQuiet();
      },
      waitForRoom: (closed) => waitForRoom(this.cache.db.folder, closed),
      log: (line) => this.#options.log(line),
    });
  }

  /** Wakes a first synchronisation waiting to retry, or starts a stopped one again. */
  firstSyncResume(): void {
    this.#firstSync.resume();
  }

  // Folder watches

  watch(path: string, listener: WatchListener): () => void {
    return this.#watches.watch(path, listener);
  }

  /** Tells a folder's listeners that its messages changed, or that one arrived. */
  notifyWatchers(path: string, added?: Record<string, unknown>): void {
    this.#watches.notify(path, added);
  }

  // Quota and SMTP limit

  /** The inbox's quota; read when the connection is made if it is being made. */
  mailboxQuota(): Promise<Quota | null> {
    return this.#quota.read(async () => {
      const path = this.inbox()?.path ?? 'INBOX';
      return (await callOnServer(this, (c) => c.getQuota(path)))?.answer ?? null;
    });
  }

  sender(): Sender {
    return (this.#sender ??= this.#options.createSender());
  }

  async smtpSizeLimit(): Promise<number | null> {
    if (!this.connected) return null;
    if (this.#smtpSize !== undefined) return this.#smtpSize;
    try {
      const size = await this.sender().maxMessageSize();
      this.#smtpSize = size;
      return size;
    } catch {
      return null;
    }
  }

  // Work offline

  async setWorkOffline(offline: boolean): Promise<void> {
    if (this.#closed || this.#workOffline === offline) return;
    this.#workOffline = offline;
    if (offline) {
      if (this.#reconnectTimer) clearTimeout(this.#reconnectTimer);
      this.#reconnectTimer = null;
      const connection = this.#connection;
      this.#connection = null;
      this.#watches.stopAll();
      this.#nextRetryAt = null;
      await connection?.close().catch(() => undefined);
      this.#tell();
    } else {
      await this.checkMail().catch(() => undefined);
    }
  }

  /** Runs work with the folder marked as importing (nested imports keep the mark). */
  async whileImporting<T>(path: string, work: () => Promise<T>): Promise<T> {
    this.importing.set(path, (this.importing.get(path) ?? 0) + 1);
    try {
      return await work();
    } finally {
      const left = (this.importing.get(path) ?? 1) - 1;
      if (left > 0) this.importing.set(path, left);
      else this.importing.delete(path);
    }
  }

  async close(): Promise<void> {
    if (this.#closed) return;
    this.#closed = true;
    if (this.#checkTimer) clearInterval(this.#checkTimer);
    if (this.#restTimer) clearTimeout(this.#restTimer);
    this.#firstSync.wake();
    if (this.#reconnectTimer) clearTimeout(this.#reconnectTimer);
    this.#watches.stopAll();
    const connection = this.#connection;
    this.#connection = null;
    await connection?.close().catch(() => undefined);
    await this.#sync?.promise.catch(() => undefined);
    await this.searchIndex.close().catch(() => undefined);
    await this.#movingBodies;
    try {
      this.#options.stores.close();
    } catch {
      // closing is best effort
    }
  }
}
