import type { AccountRefusal, AccountStatus } from '@voldrane/contract/account-status';
import type { CustomTag } from '@voldrane/contract/tag-keywords';
import type { SyncConnection } from '../cache/envelope-sync.ts';
import type { Embedder } from '../search/embedder.ts';
import type { FolderConnection, RightsReader } from '../folders/folder-tree-sync.ts';
import type { EarlyReads, ImapConnection } from '../mail/imap-transport.ts';
import type { Sender } from '../mail/smtp-transport.ts';
import type { AccountStores } from '../stores/account-files.ts';
import type { LogLine } from '../stores/database.ts';
import { isUnavailableLogin } from './errors.ts';

/*
 * What a mail session is given and what it tells: the connection it drives,
 * its hooks and options, its first-sync status, and the waits of its
 * reconnection, checks and first synchronisation.
 */

export type SessionConnection = FolderConnection &
  SyncConnection &
  Pick<ImapConnection, 'onClose' | 'close' | 'getQuota'> & {
    /** Hears of a later login of the connection's own (bulk reads, watches) refused by the server. */
    onLoginRefused?: ImapConnection['onLoginRefused'];
    fetchBody?: ImapConnection['fetchBody'];
    setFlags?: ImapConnection['setFlags'];
    deleteMessages?: ImapConnection['deleteMessages'];
  };

export interface FirstSyncStatus {
  state: 'running' | 'done' | 'retrying' | 'stopped';
  foldersDone: number;
  foldersTotal: number;
  messagesReceived: number;
  reason?: string;
  since?: string;
  nextRetryAt?: string;
}

/** Hears of a folder's changes: no argument for "messages changed", a summary for a new message. */
export type WatchListener = (added?: Record<string, unknown>) => void;

export type ReconnectResult = 'online' | 'offline' | 'refused';

export const RECONNECT_DELAYS_MS = [5_000, 15_000, 30_000, 60_000];
export const UNAVAILABLE_RECONNECT_MS = 300_000;
export const FIRST_SYNC_RETRY_MS = [15_000, 60_000, 300_000];
export const FIRST_SYNC_PROGRESS_MS = 2_000;
export const CHECK_EVERY_MS = 5 * 60_000;
export const QUOTA_KEEP_MS = 10 * 60_000;

/** The wait before reconnection attempt `attempt`; at least 5 min after an unavailable login. */
export function reconnectDelay(attempt: number, cause?: unknown): number {
  const delay = RECONNECT_DELAYS_MS[Math.min(attempt, RECONNECT_DELAYS_MS.length - 1)]!;
  return isUnavailableLogin(cause) ? Math.max(delay, UNAVAILABLE_RECONNECT_MS) : delay;
}

/** Runs tasks one after the other; a failure does not stop the chain. */
export class Chain {
  #tail: Promise<unknown> = Promise.resolve();
  run<T>(work: () => Promise<T> | T): Promise<T> {
    const next = this.#tail.then(work, work);
    this.#tail = next.catch(() => undefined);
    return next;
  }
}

export interface SessionHooks {
  /** The account's connection changed: lost, restored, refused, or a new retry scheduled. */
  accountStatus(status: AccountStatus): void;
  firstSync(status: FirstSyncStatus): void;
  /** A folder's cached messages changed. */
  messagesChanged(path: string): void;
  /** Replays the deferred actions after a synchronisation (the deferred-action queue plugs in here). */
  replayDeferred?: () => Promise<void>;
  /**
   * New messages of the inbox (not the first sync, not after a UID validity
   * change): the mail rules run here. Answers the id of the copy of each
   * message a rule moved.
   */
  inboxArrivals?: (messageIds: string[]) => Promise<Map<string, string>>;
}

export interface SessionOptions {
  accountId: string;
  stores: AccountStores;
  workOffline: boolean;
  /** These very credentials were refused before: the session neither logs in with them nor retries. */
  refusedBefore?: AccountRefusal;
  connect: (early?: EarlyReads) => Promise<SessionConnection>;
  /** Reads folder rights apart from the connection, when the protocol needs it. */
  readRights?: RightsReader;
  createSender: () => Sender;
  hooks: SessionHooks;
  /** Agent-wide: one account's first synchronisation at a time. */
  firstSyncGate: Chain;
  /** Awaited before the first synchronisation: a POP3 account's first relay run, so that it counts what came. */
  beforeFirstSync?: () => Promise<void>;
  /** Read at each folder synchronisation, so that a change in the settings counts at once. */
  customTags?: () => CustomTag[];
  log: LogLine;
  /** Numbers the accounts in the first-sync log lines. */
  firstSyncLogger?: (accountId: string, status: FirstSyncStatus) => void;
  /** The search embedder; none leaves the semantic index unfilled. */
  embedder?: Embedder | null;
  /** Wait before the search index loads after the open. */
  indexDelayMs?: number;
  trace?: boolean;
}
