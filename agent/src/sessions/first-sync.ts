import { FolderNotFoundError, type FolderRecord } from '../folders/folder-tree.ts';
import { AccountOfflineError, sessionErrorKind } from './errors.ts';
import {
  FIRST_SYNC_PROGRESS_MS,
  FIRST_SYNC_RETRY_MS,
  type Chain,
  type FirstSyncStatus,
} from './session-options.ts';

const PREFIX = '[voldrane-ingest-agent]';

/** What an account's first synchronisation needs of its session. */
export interface FirstSyncHost {
  readonly accountId: string;
  isClosed(): boolean;
  isConnected(): boolean;
  /** The folders to read: the tree's, without the virtual ones. */
  folders(): FolderRecord[];
  /** Reads the folder list from the server again; a folder gone there leaves the tree. */
  refreshTree(): Promise<void>;
  /**
   * Reads one folder; fails with `FolderNotFoundError` when the folder is
   * found gone from the server (it has then left the tree).
   */
  syncFolder(path: string, onProgress: (received: number) => void): Promise<void>;
  messagesChanged(path: string): void;
  /** Agent-wide: one account's first synchronisation at a time. */
  gate: Chain;
  /** Awaited before the first attempt (a POP3 account's first relay run). */
  before?: () => Promise<void>;
  /** Every status, as it is set; `raise` false for one the window need not hear (a closed session's). */
  report(status: FirstSyncStatus, raise: boolean): void;
  /** The synchronisation ended done (the session may have closed since). */
  finished(): void;
  /** Resolves once the account's disk has room again (or `closed` holds); `wake` ends it sooner. */
  waitForRoom(closed: () => boolean): { room: Promise<void>; wake: () => void };
  log(line: string): void;
}

/**
 * An account's first synchronisation: the inbox first, then every other
 * folder at once, under the agent-wide gate; a failed attempt waits 15 s,
 * 60 s, then 5 min before the next, and stops after the third retry.
 */
export class FirstSync {
  readonly #host: FirstSyncHost;
  #status: FirstSyncStatus | null = null;
  #wake: (() => void) | null = null;
  #running: Promise<void> | null = null;

  constructor(host: FirstSyncHost) {
    this.#host = host;
  }

  get status(): FirstSyncStatus | null {
    return this.#status;
  }

  /** The synchronisation under way (or last run); null when none was started. */
  get running(): Promise<void> | null {
    return this.#running;
  }

  start(): Promise<void> {
    this.#running = this.#run();
    return this.#running;
  }

  /** Wakes an attempt waiting to retry, or starts a stopped synchronisation again. */
  resume(): void {
    const state = this.#status?.state;
    if (state === 'retrying') this.#wake?.();
    else if (state === 'stopped' && !this.#host.isClosed()) this.start();
  }

  /** Ends a wait for the next attempt (the session closes: that attempt then ends). */
  wake(): void {
    this.#wake?.();
  }

  #set(status: FirstSyncStatus, raise = true): void {
    this.#status = status;
    this.#host.report(status, raise);
  }

  async #run(): Promise<void> {
    const host = this.#host;
    let received = 0;
    await host.before?.().catch(() => undefined);
    for (let attempt = 0; ; attempt++) {
      try {
        const finished = await host.gate.run(async () => {
          if (host.isClosed()) return false;
          // A retry reads the folder list again: what failed may be a folder
          // deleted on the server since the last listing.
          if (attempt > 0) await host.refreshTree();
          const folders = host.folders();
          let total = folders.length;
          let done = 0;
          const running = () =>
            this.#set({
              state: 'running',
              foldersDone: done,
              foldersTotal: total,
              messagesReceived: received,
            });
          running();
          const inbox = folders.find((f) => f.specialUse === 'inbox');
          const syncOne = async (folder: FolderRecord) => {
            let lastReport = Date.now();
            try {
              await host.syncFolder(folder.path, (n) => {
                received += n;
                if (Date.now() - lastReport >= FIRST_SYNC_PROGRESS_MS) {
                  lastReport = Date.now();
                  host.messagesChanged(folder.path);
                  running();
                }
              });
            } catch (error) {
              // Gone from the server: it has left the tree, and the
              // synchronisation goes on without it.
              if (!(error instanceof FolderNotFoundError)) throw error;
              total--;
              running();
              return;
            }
            // A folder met with no connection (lost, or the session closed) was skipped,
            // not read: the synchronisation stops there rather than counting it done.
            if (host.isClosed() || !host.isConnected())
              throw new AccountOfflineError(host.accountId);
            done++;
            running();
          };
          if (inbox) await syncOne(inbox);
          // Every folder's read ends before the attempt does: one still reading
          // after another failed would report progress over the retry's status.
          const others = await Promise.allSettled(folders.filter((f) => f !== inbox).map(syncOne));
          const failure = others.find((r): r is PromiseRejectedResult => r.status === 'rejected');
          if (failure) throw failure.reason;
          this.#set({
            state: 'done',
            foldersDone: total,
            foldersTotal: total,
            messagesReceived: received,
          });
          return true;
        });
        if (finished) host.finished();
        return;
      } catch (error) {
        // A session closed under it (removed, or opened anew) is what stopped it.
        const kind = host.isClosed() ? 'session-closed' : sessionErrorKind(error);
        const since = new Date().toISOString();
        const previous = this.#status ?? { foldersDone: 0, foldersTotal: 0 };
        const base = {
          foldersDone: previous.foldersDone,
          foldersTotal: previous.foldersTotal,
          messagesReceived: received,
          reason: kind,
          since,
        };
        if (kind === 'disk-full') {
          // Asking the server again gains nothing before space is freed: the
          // synchronisation waits for room, however long, and goes on from there.
          host.log(
            `${PREFIX} premiere synchronisation interrompue : disque plein — reprise dès qu'il y aura de la place`,
          );
          this.#set({ state: 'retrying', ...base });
          const wait = host.waitForRoom(() => host.isClosed());
          this.#wake = wait.wake;
          await wait.room;
          this.#wake = null;
          if (host.isClosed()) return;
          attempt--;
          continue;
        }
        if (host.isClosed() || attempt >= FIRST_SYNC_RETRY_MS.length) {
          host.log(`${PREFIX} premiere synchronisation interrompue : ${kind}`);
          this.#set({ state: 'stopped', ...base }, !host.isClosed());
          return;
        }
        const delay = FIRST_SYNC_RETRY_MS[attempt]!;
        host.log(
          `${PREFIX} premiere synchronisation interrompue : ${kind} — nouvel essai dans ${delay / 1000} s`,
        );
        this.#set({
          state: 'retrying',
          ...base,
          nextRetryAt: new Date(Date.now() + delay).toISOString(),
        });
        await new Promise<void>((resolve) => {
          const timer = setTimeout(resolve, delay);
          timer.unref();
          this.#wake = () => {
            clearTimeout(timer);
            resolve();
          };
        });
        this.#wake = null;
        if (host.isClosed()) return;
      }
    }
  }
}
