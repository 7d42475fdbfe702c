import { storedVoting } from '../cache/offline-cache.ts';
import { FolderSynchronizer } from '../folders/folder-tree-sync.ts';
import type { FolderRecord } from '../folders/folder-tree.ts';
import type { MailSession } from '../sessions/mail-session.ts';
import { AccountOfflineError } from '../sessions/errors.ts';
import type { LogLine } from '../stores/database.ts';
import { Chain, reconnectDelay } from '../sessions/session-options.ts';
import {
  UnknownFolderForReplayError,
  batches,
  flagChanges,
  type DeferredAction,
  type SendPayload,
} from './deferred-actions.ts';
import type { OutgoingMessage } from '../mail/outgoing.ts';
import type { SendResult } from '../mail/smtp-transport.ts';
import type { AgentErrorValue } from '@voldrane/contract/agent-error-kinds';
import { agentErrorValue } from '../rpc/error-kind.ts';

/** Automatic replays leave alone the actions that failed this many times. */
export const MAX_AUTOMATIC_ATTEMPTS = 3;

export interface ReplayResult {
  replayed: DeferredAction[];
  /**
   * `unreachable`: a send whose server could not be reached; it is tried again on its own.
   * `failure`: the kind of a failure that has one (a send the server refused), for the page.
   */
  failed: {
    action: DeferredAction;
    error: string;
    unreachable?: boolean;
    failure?: AgentErrorValue;
  }[];
  dropped: DeferredAction[];
}

function folderOf(session: MailSession, folderId: string): FolderRecord {
  const folder = session.tree.list().find((f) => f.id === folderId);
  if (!folder) throw new UnknownFolderForReplayError(folderId);
  return folder;
}

/** Applies the queue to the server in creation order, in batches that share a command. */
export async function replayAll(
  session: MailSession,
  options: { maxAttempts?: number } = {},
): Promise<ReplayResult> {
  const result: ReplayResult = { replayed: [], failed: [], dropped: [] };
  const refresh = new Set<string>();
  const kept: DeferredAction[] = [];
  const stateOf = new Map<string, number | undefined>();
  for (const action of session.queue.list()) {
    if (options.maxAttempts !== undefined && action.attempts >= options.maxAttempts) continue;
    const p = action.payload;
    if (p.kind === 'send') {
      kept.push(action);
      continue;
    }
    const folderId = p.kind === 'move' ? p.sourceFolderId : p.folderId;
    if (p.uidValidity !== undefined) {
      if (!stateOf.has(folderId))
        stateOf.set(folderId, session.cache.folderState(folderId)?.uidValidity);
      const current = stateOf.get(folderId);
      if (current !== undefined && current !== p.uidValidity) {
        session.queue.remove(action.id);
        result.dropped.push(action);
        refresh.add(folderId);
        if (p.kind === 'move') refresh.add(p.destFolderId);
        continue;
      }
    }
    kept.push(action);
  }
  for (const batch of batches(kept)) {
    try {
      const connection = session.connection;
      if (!connection) throw new AccountOfflineError(session.accountId);
      const sync = new FolderSynchronizer(session.accountId, connection);
      const first = batch[0]!.payload;
      const uids = batch.flatMap((a) =>
        a.payload.kind === 'flags'
          ? (a.payload.uids ?? [a.payload.uid])
          : a.payload.kind === 'send'
            ? []
            : [a.payload.uid],
      );
      if (first.kind === 'send') {
        const sentId = await replaySend(session, batch[0]!, options.maxAttempts === undefined);
        if (sentId) refresh.add(sentId);
      } else if (first.kind === 'move') {
        const source = folderOf(session, first.sourceFolderId);
        const destination = folderOf(session, first.destFolderId);
        await sync.moveMessages(source.path, uids, destination.path);
        refresh.add(source.id).add(destination.id);
      } else if (first.kind === 'delete') {
        const folder = folderOf(session, first.folderId);
        if (!connection.deleteMessages)
          throw new Error('Suppression indisponible sur cette connexion.');
        await connection.deleteMessages(folder.path, uids);
        refresh.add(folder.id);
      } else {
        const folder = folderOf(session, first.folderId);
        if (!connection.setFlags) throw new Error('Indicateurs indisponibles sur cette connexion.');
        await connection.setFlags(folder.path, uids, flagChanges(first));
      }
      for (const action of batch) {
        session.queue.remove(action.id);
        result.replayed.push(action);
      }
    } catch (error) {
      const text = error instanceof Error ? error.message : String(error);
      const unreachable = error instanceof SendServerUnreachableError;
      const failure = agentErrorValue(error);
      for (const action of batch) {
        // A server that was down saw nothing: waiting for it spends none of the automatic tries.
        if (unreachable) session.queue.markTried(action.id);
        else session.queue.incrementAttempts(action.id);
        if (error instanceof UncertainSendError)
          session.queue.holdForUser(action.id, MAX_AUTOMATIC_ATTEMPTS);
        result.failed.push({
          action,
          error: text,
          ...(unreachable ? { unreachable } : {}),
          ...(failure.kind !== 'internal' ? { failure } : {}),
        });
      }
    }
  }
  for (const folderId of refresh) {
    const folder = session.tree.list().find((f) => f.id === folderId);
    if (folder) await session.syncFolder(folder.path).catch(() => undefined);
  }
  return result;
}

export class UncertainSendError extends Error {
  override name = 'UncertainSendError';
  constructor() {
    super(
      "Envoi incertain : le serveur a peut-être déjà reçu ce message (coupure après l'envoi). Vérifiez les éléments envoyés, puis relancez l'envoi vous-même si besoin.",
    );
  }
}

export class SendServerUnreachableError extends Error {
  override name = 'SendServerUnreachableError';
  constructor() {
    super(
      "Serveur d'envoi injoignable : le message attend dans la boîte d'envoi et partira dès que le serveur répondra.",
    );
  }
}

const NOT_REACHED = new Set([
  'ECONNREFUSED',
  'ENOTFOUND',
  'EAI_AGAIN',
  'EHOSTUNREACH',
  'ENETUNREACH',
]);

/** Whether a failed send never reached the server: the connection itself could not be made. */
export function sendServerUnreachable(error: unknown): boolean {
  const e = (typeof error === 'object' && error !== null ? error : {}) as {
    responseCode?: unknown;
    code?: unknown;
    syscall?: unknown;
    message?: unknown;
  };
  if (typeof e.responseCode === 'number') return false;
  if (typeof e.code === 'string' && NOT_REACHED.has(e.code)) return true;
  if (e.syscall === 'connect' || e.syscall === 'getaddrinfo') return true;
  return typeof e.message === 'string' && /^(connect|getaddrinfo) E[A-Z]+/.test(e.message);
}

const CUT = new Set(['ECONNECTION', 'ETIMEDOUT', 'ESOCKET', 'ECONNRESET', 'EPIPE']);

/**
 * Whether a failed send may nonetheless have reached the server: the
 * connection was cut or timed out with no answer, after it had been made.
 * The sending library does not say at which step, so a cut before the data
 * counts too: holding such a message for the user is the safe side.
 */
export function sendMayHaveReached(error: unknown): boolean {
  const e = (typeof error === 'object' && error !== null ? error : {}) as {
    responseCode?: unknown;
    code?: unknown;
    syscall?: unknown;
    message?: unknown;
  };
  if (typeof e.responseCode === 'number') return false;
  if (typeof e.code !== 'string' || !CUT.has(e.code)) return false;
  if (e.syscall === 'connect' || (typeof e.message === 'string' && /^connect /.test(e.message)))
    return false;
  return true;
}

/**
 * Sends one queued message. A message whose earlier attempt may have reached
 * the server is not sent again blindly: it is looked for in Sent, where the
 * server files its own copy or where this agent appends one only once the
 * server has taken the message; found, it was sent. Otherwise automatic
 * replays stop and the user decides (a requested retry sends it). Answers the
 * Sent folder to refresh.
 */
async function replaySend(
  session: MailSession,
  action: DeferredAction,
  requested: boolean,
): Promise<string | null> {
  const p = action.payload as SendPayload;
  const sent = p.sentFolderId ? folderOf(session, p.sentFolderId) : null;
  const sender = session.sender();
  if (p.uncertain && !requested) {
    if (sent) {
      await session.syncFolder(sent.path);
      const filed = session.cache.db.get<{ id: string }>(
        'SELECT id FROM messages INDEXED BY messages_message_id WHERE folder_id = ? AND message_id = ? AND pending = 0',
        sent.id,
        p.message.messageId,
      );
      if (filed) {
        session.cache.removeMessage(p.localMessageId);
        return sent.id;
      }
    }
    throw new UncertainSendError();
  }
  const message: OutgoingMessage = {
    ...p.message,
    raw: p.message.raw !== undefined ? Buffer.from(p.message.raw, 'base64') : undefined,
  };
  // Written before the message goes out, so that an agent killed while the
  // server takes it finds the mark at its next start and does not send a
  // second copy blindly. Killed before (while connecting or logging in), the
  // message is simply still to send.
  let marked = false;
  const mark = () => {
    if (marked) return;
    marked = true;
    session.queue.markUncertain(action.id, true);
  };
  if (!sender.tellsDataStart) mark();
  let result: SendResult;
  try {
    result = await sender.send(message, { beforeData: mark });
  } catch (error) {
    if (marked && sendMayHaveReached(error)) throw new UncertainSendError();
    // The server answered, or was never reached: nothing was delivered.
    session.queue.markUncertain(action.id, false);
    if (sendServerUnreachable(error)) throw new SendServerUnreachableError();
    throw error;
  }
  if (message.raw === undefined) {
    if (message.inReplyTo)
      await markOriginal(session, message.inReplyTo, 'answered', message.votingResponse);
    if (p.forwardOf) await markOriginal(session, p.forwardOf, 'forwarded');
  }
  if (!sent) return null;
  const connection = session.connection;
  if (message.raw === undefined && sender.buildSentCopy && connection?.appendMessage) {
    try {
      const copy = result.sentCopy ?? (await sender.buildSentCopy(message));
      await connection.appendMessage(sent.path, copy, { seen: true });
    } catch {
      // the message is sent; only its copy is missing
    }
  }
  return sent.id;
}

/**
 * The message answered or forwarded gets its flag, on the server and in the
 * cache, and an answered vote its answer in the cache; failures are ignored.
 */
async function markOriginal(
  session: MailSession,
  messageId: string,
  flag: 'answered' | 'forwarded',
  votingResponse?: string,
): Promise<void> {
  try {
    const rows = session.cache.db.all<{
      id: string;
      folder_id: string;
      uid: number | null;
      flags_json: string;
      voting_json: string | null;
    }>(
      'SELECT id, folder_id, uid, flags_json, voting_json FROM messages WHERE message_id = ? AND uid IS NOT NULL',
      messageId,
    );
    for (const row of rows) {
      const flags = JSON.parse(row.flags_json) as Record<string, unknown>;
      const voting = storedVoting(row.voting_json);
      const vote =
        votingResponse && voting && voting.response !== votingResponse
          ? { ...voting, response: votingResponse }
          : null;
      if (flags[flag] === true && !vote) continue;
      const folder = session.tree.list().find((f) => f.id === row.folder_id);
      const connection = session.connection;
      if (!folder || !connection?.setFlags || row.uid === null) continue;
      if (flags[flag] !== true) await connection.setFlags(folder.path, [row.uid], { [flag]: true });
      flags[flag] = true;
      session.cache.db.run(
        'UPDATE messages SET flags_json = ?, voting_json = coalesce(?, voting_json) WHERE id = ?',
        JSON.stringify(flags),
        vote ? JSON.stringify(vote) : null,
        row.id,
      );
    }
  } catch {
    // the message is sent; only the original's mark is missing
  }
}

const PREFIX = '[voldrane-ingest-agent]';

/**
 * The line of the waiting list that says a send may have been lost with a
 * damaged cache (neither the cache nor its journal of sends could be read);
 * it stays until the user discards it.
 */
export const LOST_SEND_NOTICE = 'lost-send';

/** The session side of the queue: one replay at a time, the last errors, flushes after user changes. */
export class SessionReplays {
  readonly #session: MailSession;
  readonly #chain = new Chain();
  readonly #lastErrors = new Map<string, { text: string; failure?: AgentErrorValue }>();
  /** Sends waiting for their server to answer again. */
  readonly #unreachable = new Set<string>();
  readonly #raise: () => void;
  readonly #log: LogLine;
  #retryTimer: NodeJS.Timeout | null = null;
  #retryRound = 0;

  constructor(session: MailSession, raise: () => void, log: LogLine) {
    this.#session = session;
    this.#raise = raise;
    this.#log = log;
  }

  replay(requested: boolean): Promise<{ replayed: number; failed: number; dropped: number }> {
    return this.#chain.run(async () => {
      const result = await replayAll(
        this.#session,
        requested ? {} : { maxAttempts: MAX_AUTOMATIC_ATTEMPTS },
      );
      for (const a of result.replayed) {
        this.#lastErrors.delete(a.id);
        this.#unreachable.delete(a.id);
      }
      for (const { action, error, unreachable, failure } of result.failed) {
        this.#lastErrors.set(action.id, failure ? { text: error, failure } : { text: error });
        if (unreachable) this.#unreachable.add(action.id);
        else this.#unreachable.delete(action.id);
      }
      this.#retryLater(result.failed.some((f) => f.unreachable));
      if (result.dropped.length) {
        this.#log(
          `${PREFIX} ${result.dropped.length} action(s) en attente abandonnée(s) pour le compte "${this.#session.accountId}" : dossier renuméroté par le serveur (UIDVALIDITY), leur message n'est plus le même`,
        );
      }
      if (result.replayed.length || result.failed.length || result.dropped.length) this.#raise();
      return {
        replayed: result.replayed.length,
        failed: result.failed.length,
        dropped: result.dropped.length,
      };
    });
  }

  /**
   * A send whose server was down is tried again, as a lost connection is,
   * sooner first and then every minute, until it goes or the session ends.
   */
  #retryLater(unreachable: boolean): void {
    if (this.#retryTimer) clearTimeout(this.#retryTimer);
    this.#retryTimer = null;
    if (!unreachable || this.#session.closed) {
      this.#retryRound = 0;
      return;
    }
    this.#retryTimer = setTimeout(() => {
      this.#retryTimer = null;
      if (this.#session.closed || !this.#session.connected) return;
      void this.replay(false).catch(() => undefined);
    }, reconnectDelay(this.#retryRound++));
    this.#retryTimer.unref();
  }

  /** Ends the waits for a server: the session is closing. */
  stop(): void {
    if (this.#retryTimer) clearTimeout(this.#retryTimer);
    this.#retryTimer = null;
  }

  /** After a user change: tell the interface, and replay now when connected. */
  async flush(): Promise<void> {
    if (this.#session.closed) return;
    this.#raise();
    if (!this.#session.connected) return;
    const { failed } = await this.replay(false);
    if (failed) {
      this.#log(
        `${PREFIX} ${failed} action(s) en attente refusée(s) pour le compte "${this.#session.accountId}" : nouvel essai à la prochaine action ou reconnexion`,
      );
    }
  }

  list(): Record<string, unknown>[] {
    const lostAt = this.#session.cache.sends?.lostAt;
    const notice = lostAt
      ? [
          {
            id: LOST_SEND_NOTICE,
            kind: LOST_SEND_NOTICE,
            createdAt: lostAt,
            attempts: 1,
            subject: '',
          },
        ]
      : [];
    return this.#session.queue
      .list()
      .map((action) => {
        const p = action.payload;
        const item: Record<string, unknown> = {
          id: action.id,
          kind: p.kind === 'send' && p.message.raw !== undefined ? 'receipt' : action.type,
          createdAt: action.createdAt,
          attempts: action.attempts,
          subject: p.kind === 'send' ? p.message.subject : this.#session.queue.subjectOf(action),
        };
        const error = this.#lastErrors.get(action.id);
        if (error !== undefined) item.lastError = error.text;
        // What the page words: the kind, and its details (a refusal's reply code…).
        if (error?.failure) {
          item.errorKind = error.failure.kind;
          if (error.failure.details) item.errorDetails = error.failure.details;
        }
        if (this.#unreachable.has(action.id)) item.waitingForServer = true;
        return item;
      })
      .concat(notice);
  }

  /** Forgets a waiting action; the placeholder of a move goes, the server's state comes back. */
  discard(id: string): Promise<void> {
    return this.#chain.run(async () => {
      if (id === LOST_SEND_NOTICE) {
        this.#session.cache.sends?.dismissLost();
        this.#raise();
        return;
      }
      const action = this.#session.queue.list().find((a) => a.id === id);
      if (!action) return;
      this.#session.queue.remove(id);
      this.#lastErrors.delete(id);
      this.#unreachable.delete(id);
      const p = action.payload;
      if (p.kind === 'move' || p.kind === 'send')
        this.#session.cache.removeMessage(p.localMessageId);
      if (p.kind === 'send') {
        this.#raise();
        return;
      }
      const folderId = p.kind === 'move' ? p.sourceFolderId : p.folderId;
      const folder = this.#session.tree.list().find((f) => f.id === folderId);
      if (folder) await this.#session.syncFolder(folder.path).catch(() => undefined);
      this.#raise();
    });
  }
}
