import { randomUUID } from 'node:crypto';
import type { OfflineCache } from '../cache/offline-cache.ts';
import type { FolderRecord } from '../folders/folder-tree.ts';
import type { FlagChanges } from '../mail/mailbox-records.ts';
import { tagKeyword } from '@voldrane/contract/tag-keywords';
import { keywordDate, keywordTime, type MessageFlags } from '../mail/keywords.ts';
import type { OutgoingMessage } from '../mail/outgoing.ts';
import { displayAddress } from '../mail/addresses.ts';
import { storeBodyNow } from '../cache/body-store.ts';

export type ActionKind = 'move' | 'delete' | 'flags' | 'send';

export interface SendPayload {
  kind: 'send';
  /** The outgoing message; `raw` (base64 here) for a message sent as it stands. */
  message: Omit<OutgoingMessage, 'raw'> & { raw?: string };
  sentFolderId: string | null;
  localMessageId: string;
  /** The Message-ID of the message this one forwards (marked forwarded once sent). */
  forwardOf?: string;
  /**
   * Set durably before each attempt, cleared when the server refused the
   * message or was never reached. Found set by a replay, it means an attempt
   * may have delivered it (a cut connection, or an agent stopped mid-send):
   * that replay looks for it in Sent, else holds it for the user. Kept beside
   * the action (`markUncertain`), so that setting it does not write the
   * message again; a payload written by an earlier version may carry it too.
   */
  uncertain?: boolean;
}

export interface MovePayload {
  kind: 'move';
  sourceFolderId: string;
  uid: number;
  destFolderId: string;
  localMessageId: string;
  uidValidity?: number;
}

export interface DeletePayload {
  kind: 'delete';
  folderId: string;
  uid: number;
  localMessageId: string;
  uidValidity?: number;
}

export interface FlagsPayload {
  kind: 'flags';
  folderId: string;
  uid: number;
  uids?: number[];
  seen?: boolean;
  flagged?: boolean;
  tags?: Record<string, boolean>;
  inboxFocus?: 'focused' | 'other';
  flagComplete?: boolean;
  flagDue?: string;
  flagStart?: string;
  flagReminder?: string | null;
  flagReminderSnooze?: boolean;
  localMessageId: string;
  uidValidity?: number;
}

export type ActionPayload = MovePayload | DeletePayload | FlagsPayload | SendPayload;

export interface DeferredAction {
  id: string;
  type: ActionKind;
  createdAt: string;
  attempts: number;
  payload: ActionPayload;
}

export class MessageUidNotCachedError extends Error {
  override name = 'MessageUidNotCachedError';
  constructor(uid: number, path: string) {
    super(`Message UID ${uid} introuvable dans le cache local de "${path}".`);
  }
}

export class FlagChangeRefusedError extends Error {
  override name = 'FlagChangeRefusedError';
}

export class UnknownFolderForReplayError extends Error {
  override name = 'UnknownFolderForReplayError';
  constructor(folderId: string) {
    super(
      `Impossible de rejouer l'action différée : dossier local "${folderId}" introuvable (resynchronisez l'arbre des dossiers).`,
    );
  }
}

export class PendingActionsOnFolderError extends Error {
  override name = 'PendingActionsOnFolderError';
  constructor() {
    super('Actions en attente sur ce dossier : réessayez une fois appliquées au serveur.');
  }
}

interface ActionRow {
  id: string;
  type: ActionKind;
  created_at: string;
  attempts: number;
  payload_json: string;
}

let lastCreated = 0;

/** Creation times strictly increase, so that the queue keeps the order of the user's changes. */
function creationTime(): string {
  lastCreated = Math.max(Date.now(), lastCreated + 1);
  return new Date(lastCreated).toISOString();
}

interface MessageRowLite {
  id: string;
  uid: number | null;
  flags_json: string;
  labels_json: string;
  subject: string;
}

/** The queue of changes waiting for the server, in the account's offline store. */
export class DeferredQueue {
  readonly cache: OfflineCache;
  /**
   * Payloads already read, by action id: a queued send carries its whole
   * message, and the queue is listed at every synchronisation and replay.
   * Every write of a payload goes through this class.
   */
  readonly #payloads = new Map<string, ActionPayload>();

  constructor(cache: OfflineCache) {
    this.cache = cache;
  }

  list(): DeferredAction[] {
    const rows = this.cache.db.all<Omit<ActionRow, 'payload_json'> & { uncertain: number }>(
      `SELECT id, type, created_at, attempts, EXISTS (SELECT 1 FROM uncertain_sends WHERE action_id = id) AS uncertain
       FROM deferred_actions ORDER BY created_at, id`,
    );
    const listed = new Set<string>();
    const actions = rows.map((r) => {
      listed.add(r.id);
      const payload = this.#payload(r.id)!;
      return {
        id: r.id,
        type: r.type,
        createdAt: r.created_at,
        attempts: r.attempts,
        payload:
          r.uncertain === 1 && payload.kind === 'send' ? { ...payload, uncertain: true } : payload,
      };
    });
    for (const id of this.#payloads.keys()) if (!listed.has(id)) this.#payloads.delete(id);
    return actions;
  }

  #payload(id: string): ActionPayload | undefined {
    let payload = this.#payloads.get(id);
    if (!payload) {
      const row = this.cache.db.get<{ payload_json: string }>(
        'SELECT payload_json FROM deferred_actions WHERE id = ?',
        id,
      );
      if (!row) return undefined;
      payload = JSON.parse(row.payload_json) as ActionPayload;
      this.#payloads.set(id, payload);
    }
    return payload;
  }

  enqueue(payload: ActionPayload): DeferredAction {
    const action: DeferredAction = {
      id: `action_${randomUUID()}`,
      type: payload.kind,
      createdAt: creationTime(),
      attempts: 0,
      payload,
    };
    this.cache.db.run(
      'INSERT INTO deferred_actions (id, type, created_at, attempts, payload_json) VALUES (?, ?, ?, ?, ?)',
      action.id,
      action.type,
      action.createdAt,
      0,
      JSON.stringify(payload),
    );
    if (payload.kind === 'send')
      this.cache.sends?.put({
        id: action.id,
        createdAt: action.createdAt,
        attempts: 0,
        uncertain: false,
        payload: payload as unknown as Record<string, unknown>,
      });
    this.#payloads.set(action.id, payload);
    return action;
  }

  remove(id: string): void {
    this.cache.db.transaction(() => {
      this.cache.db.run('DELETE FROM deferred_actions WHERE id = ?', id);
      this.cache.db.run('DELETE FROM uncertain_sends WHERE action_id = ?', id);
    });
    this.cache.sends?.remove(id);
    this.#payloads.delete(id);
  }

  updatePayload(id: string, payload: ActionPayload): void {
    this.#payloads.delete(id);
    this.cache.db.run(
      'UPDATE deferred_actions SET payload_json = ? WHERE id = ?',
      JSON.stringify(payload),
      id,
    );
    this.cache.sends?.update(id, () => ({
      payload: payload as unknown as Record<string, unknown>,
    }));
    this.#payloads.set(id, payload);
  }

  /**
   * Sets or clears a queued send's mark that an attempt may have delivered
   * it, in a table of its own: the row holding the message is not written
   * again (the database rewrites a row whole, however small the change).
   */
  markUncertain(id: string, uncertain: boolean): void {
    if (uncertain)
      // On the disk before the attempt, which it would otherwise wait for
      // while the queued message is copied into the file.
      this.cache.withDurableCommit(() =>
        this.cache.db.run('INSERT OR IGNORE INTO uncertain_sends (action_id) VALUES (?)', id),
      );
    else this.cache.db.run('DELETE FROM uncertain_sends WHERE action_id = ?', id);
    // In the journal too before an attempt starts: a cache lost with the
    // attempt under way still says the message may have gone.
    this.cache.sends?.update(id, () => ({ uncertain }));
    const payload = this.#payload(id);
    if (!uncertain && payload?.kind === 'send' && payload.uncertain) {
      // Written into the payload by an earlier version.
      const { uncertain: _, ...rest } = payload;
      this.updatePayload(id, rest);
    }
  }

  /** No more automatic replays for this action: only the user's retry sends it again. */
  holdForUser(id: string, attempts: number): void {
    this.cache.db.run(
      'UPDATE deferred_actions SET attempts = max(attempts, ?) WHERE id = ?',
      attempts,
      id,
    );
    this.cache.sends?.update(id, (s) => ({ attempts: Math.max(s.attempts, attempts) }));
  }

  /** Queues a send; with a Sent folder a pending copy shows there at once. */
  sendOffline(
    message: SendPayload['message'],
    sent: FolderRecord | null,
    forwardOf?: string,
  ): DeferredAction {
    const localMessageId = `pending-sent_${randomUUID()}`;
    return this.cache.withDurableCommit(() =>
      this.cache.db.transaction(() => {
        if (sent) {
          const flags: MessageFlags = {
            seen: true,
            answered: false,
            forwarded: false,
            flagged: false,
            flagComplete: false,
            draft: false,
            deleted: false,
          };
          const from = displayAddress(message.fromName, message.from);
          // The local copy keeps the text as it was written.
          const bodyId = storeBodyNow(this.cache.db, message.body);
          this.cache.db.run(
            `INSERT INTO messages (id, folder_id, uid, message_id, in_reply_to, references_json, subject,
             from_json, to_json, date, flags_json, size, body_id, pending, has_attachments, attachments_json,
             labels_json, priority)
           VALUES (?, ?, NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, '[]', '[]', ?)`,
            localMessageId,
            sent.id,
            message.messageId,
            message.inReplyTo ?? null,
            JSON.stringify(message.references ?? []),
            message.subject,
            JSON.stringify([from]),
            JSON.stringify(message.to),
            new Date().toISOString(),
            JSON.stringify(flags),
            Buffer.byteLength(message.body),
            bodyId,
            message.priority ?? null,
          );
        }
        const payload: SendPayload = {
          kind: 'send',
          message,
          sentFolderId: sent?.id ?? null,
          localMessageId,
        };
        if (forwardOf) payload.forwardOf = forwardOf;
        return this.enqueue(payload);
      }),
    );
  }

  /** Counts as tried (shown among the failed actions) without spending an automatic try. */
  markTried(id: string): void {
    this.cache.db.run('UPDATE deferred_actions SET attempts = max(attempts, 1) WHERE id = ?', id);
    this.cache.sends?.update(id, (s) => ({ attempts: Math.max(s.attempts, 1) }));
  }

  incrementAttempts(id: string): void {
    this.cache.db.run('UPDATE deferred_actions SET attempts = attempts + 1 WHERE id = ?', id);
    this.cache.sends?.update(id, (s) => ({ attempts: s.attempts + 1 }));
  }

  /** Folder ids that waiting actions concern (a move counts for both folders). */
  folderIds(): Set<string> {
    const ids = new Set<string>();
    for (const { payload: p } of this.list()) {
      if (p.kind === 'move') {
        ids.add(p.sourceFolderId);
        ids.add(p.destFolderId);
      } else if (p.kind === 'send') {
        if (p.sentFolderId) ids.add(p.sentFolderId);
      } else ids.add(p.folderId);
    }
    return ids;
  }

  /** UIDs about to leave a folder (moves from it, deletions in it). */
  leavingUids(folderId: string): Set<number> {
    const uids = new Set<number>();
    for (const { payload: p } of this.list()) {
      if (p.kind === 'move' && p.sourceFolderId === folderId) uids.add(p.uid);
      if (p.kind === 'delete' && p.folderId === folderId) uids.add(p.uid);
    }
    return uids;
  }

  flagUids(folderId: string): Set<number> {
    const uids = new Set<number>();
    for (const { payload: p } of this.list()) {
      if (p.kind === 'flags' && p.folderId === folderId)
        for (const uid of p.uids ?? [p.uid]) uids.add(uid);
    }
    return uids;
  }

  #message(folder: FolderRecord, uid: number): MessageRowLite {
    const row = this.cache.db.get<MessageRowLite>(
      // Named: without statistics the planner walks the folder through the list index.
      'SELECT id, uid, flags_json, labels_json, subject FROM messages INDEXED BY idx_messages_folder_uid WHERE folder_id = ? AND uid = ?',
      folder.id,
      uid,
    );
    if (!row) throw new MessageUidNotCachedError(uid, folder.path);
    return row;
  }

  #uidValidity(folderId: string): number | undefined {
    return this.cache.folderState(folderId)?.uidValidity;
  }

  /** The message leaves its folder; a pending copy waits in the destination. Answers the copy's id. */
  moveOffline(source: FolderRecord, uid: number, destination: FolderRecord): string {
    const row = this.#message(source, uid);
    const localMessageId = `pending-move_${randomUUID()}`;
    this.cache.db.transaction(() => {
      this.cache.db.run(
        `INSERT INTO messages (id, folder_id, uid, pending, message_id, in_reply_to, references_json, subject, from_json, to_json, date, flags_json, size, body_id, body, has_attachments, attachments_json, labels_json, preview, disposition_notification_to, priority, header_signals, health_documents_json, cc_json, expiry, flag_request_json, voting_json, voting_reply, bcc_json)
         SELECT ?, ?, NULL, 1, message_id, in_reply_to, references_json, subject, from_json, to_json, date, flags_json, size, body_id, body, has_attachments, attachments_json, labels_json, preview, disposition_notification_to, priority, header_signals, health_documents_json, cc_json, expiry, flag_request_json, voting_json, voting_reply, bcc_json
         FROM messages WHERE id = ?`,
        localMessageId,
        destination.id,
        row.id,
      );
      this.cache.db.run('DELETE FROM messages WHERE id = ?', row.id);
      this.enqueue({
        kind: 'move',
        sourceFolderId: source.id,
        uid,
        destFolderId: destination.id,
        localMessageId,
        uidValidity: this.#uidValidity(source.id),
      });
    });
    return localMessageId;
  }

  /** A moved copy deleted: its move goes, the original is deleted in its first folder. */
  replaceMoveByDelete(move: DeferredAction): void {
    const p = move.payload as MovePayload;
    this.cache.db.transaction(() => {
      this.remove(move.id);
      this.cache.removeMessage(p.localMessageId);
      this.enqueue({
        kind: 'delete',
        folderId: p.sourceFolderId,
        uid: p.uid,
        localMessageId: `${p.sourceFolderId}:${p.uid}`,
        uidValidity: p.uidValidity,
      });
    });
  }

  /**
   * A moved copy moved back to where it came from: the move goes and the
   * message returns to its folder as it was (answers its id there).
   */
  cancelMove(move: DeferredAction): string {
    const p = move.payload as MovePayload;
    const id = `${p.sourceFolderId}:${p.uid}`;
    this.cache.db.transaction(() => {
      this.remove(move.id);
      this.cache.db.run(
        'UPDATE messages SET id = ?, folder_id = ?, uid = ?, pending = 0 WHERE id = ?',
        id,
        p.sourceFolderId,
        p.uid,
        p.localMessageId,
      );
    });
    return id;
  }

  /** A moved copy moved on: the same action, with its new destination. */
  redirectMove(move: DeferredAction, destination: FolderRecord): void {
    const p = move.payload as MovePayload;
    this.cache.db.transaction(() => {
      this.cache.db.run(
        'UPDATE messages SET folder_id = ? WHERE id = ?',
        destination.id,
        p.localMessageId,
      );
      this.updatePayload(move.id, { ...p, destFolderId: destination.id });
    });
  }

  deleteOffline(folder: FolderRecord, uid: number): void {
    const row = this.#message(folder, uid);
    this.cache.db.transaction(() => {
      this.cache.db.run('DELETE FROM messages WHERE id = ?', row.id);
      this.enqueue({
        kind: 'delete',
        folderId: folder.id,
        uid,
        localMessageId: row.id,
        uidValidity: this.#uidValidity(folder.id),
      });
    });
  }

  /**
   * A flag change checked, applied to the cached flags and labels at once and
   * queued for the server with exactly the fields given (dates normalised).
   */
  setFlagsOffline(folder: FolderRecord, uid: number, change: Record<string, unknown>): void {
    const row = this.#message(folder, uid);
    const old = JSON.parse(row.flags_json) as MessageFlags;
    const flags: MessageFlags = { ...old };
    let labels = JSON.parse(row.labels_json) as string[];
    const where = `Message UID ${uid} de "${folder.path}"`;
    const fail = (text: string) => {
      throw new FlagChangeRefusedError(text);
    };
    const flagged = typeof change.flagged === 'boolean' ? change.flagged : undefined;
    const complete = typeof change.flagComplete === 'boolean' ? change.flagComplete : undefined;
    if (change.inboxFocus !== undefined && !old.inboxFocus)
      fail(`${where} sans classement « Prioritaire » / « Autres » : rien à reclasser.`);
    if (complete === true && flagged !== undefined)
      fail(
        `${where} : « Marquer comme terminé » ne se combine pas avec un drapeau posé ou retiré.`,
      );
    let due: string | undefined;
    if (change.flagDue !== undefined) {
      due =
        typeof change.flagDue === 'string' ? (keywordDate(change.flagDue) ?? undefined) : undefined;
      if (!due || flagged === false || complete === true)
        fail(
          `${where} : échéance de suivi illisible, ou combinée à un drapeau retiré ou à « Terminé ».`,
        );
    }
    let start: string | undefined;
    if (change.flagStart !== undefined) {
      start =
        typeof change.flagStart === 'string'
          ? (keywordDate(change.flagStart) ?? undefined)
          : undefined;
      const against = due ?? old.flagDue;
      if (!start || !against || start > against)
        fail(`${where} : début de suivi illisible, sans échéance, ou après elle.`);
    }
    let reminder: string | null | undefined;
    if (change.flagReminder !== undefined) {
      reminder =
        change.flagReminder === null
          ? null
          : typeof change.flagReminder === 'string'
            ? keywordTime(change.flagReminder)
            : null;
      if (
        (change.flagReminder !== null && reminder === null) ||
        (reminder && !(due ?? old.flagDue))
      )
        fail(`${where} : rappel de suivi illisible, ou posé sans échéance.`);
    }
    if (change.flagReminderSnooze && !reminder)
      fail(`${where} : rappel répété sans instant où ressonner.`);

    const payload: FlagsPayload = {
      kind: 'flags',
      folderId: folder.id,
      uid,
      localMessageId: row.id,
      uidValidity: this.#uidValidity(folder.id),
    };
    const clearFollowUp = () => {
      delete flags.flagDue;
      delete flags.flagReminder;
      delete flags.flagReminderTime;
      delete flags.flagStart;
    };
    if (typeof change.seen === 'boolean') payload.seen = flags.seen = change.seen;
    if (flagged !== undefined) {
      payload.flagged = flags.flagged = flagged;
      flags.flagComplete = false;
      delete flags.flagCompleteDate;
      clearFollowUp();
    }
    if (complete !== undefined) {
      payload.flagComplete = complete;
      if (complete) {
        flags.flagged = false;
        flags.flagComplete = true;
        const today = new Date();
        flags.flagCompleteDate = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, '0')}-${String(today.getDate()).padStart(2, '0')}`;
      } else {
        flags.flagComplete = false;
        delete flags.flagCompleteDate;
      }
      clearFollowUp();
    }
    if (due) {
      payload.flagDue = due;
      if (flags.flagStart && flags.flagged && !(due > flags.flagStart)) delete flags.flagStart;
      delete flags.flagCompleteDate;
      flags.flagged = true;
      flags.flagComplete = false;
      flags.flagDue = due;
    }
    if (start) {
      payload.flagStart = start;
      if (flags.flagDue && start < flags.flagDue) flags.flagStart = start;
    }
    if (reminder === null) {
      payload.flagReminder = null;
      delete flags.flagReminder;
    } else if (reminder) {
      payload.flagReminder = reminder;
      if (change.flagReminderSnooze) {
        payload.flagReminderSnooze = true;
        const earlier = old.flagReminderTime ?? old.flagReminder;
        if (earlier && earlier < reminder) flags.flagReminderTime = earlier;
      }
      flags.flagReminder = reminder;
    }
    if (change.inboxFocus === 'focused' || change.inboxFocus === 'other') {
      payload.inboxFocus = change.inboxFocus;
      flags.inboxFocus = change.inboxFocus;
    }
    if (typeof change.tags === 'object' && change.tags !== null) {
      const tags: Record<string, boolean> = {};
      for (const [key, value] of Object.entries(change.tags)) {
        const keyword = tagKeyword(key);
        if (keyword && typeof value === 'boolean') tags[keyword] = value;
      }
      for (const [keyword, on] of Object.entries(tags)) {
        labels = labels.filter((l) => l.toLowerCase() !== keyword.toLowerCase());
        if (on) labels.push(keyword);
      }
      if (Object.keys(tags).length) payload.tags = tags;
    }
    this.cache.db.transaction(() => {
      this.cache.db.run(
        'UPDATE messages SET flags_json = ?, labels_json = ? WHERE id = ?',
        JSON.stringify(flags),
        JSON.stringify(labels),
        row.id,
      );
      this.enqueue(payload);
    });
  }

  /** Every unseen message of the folder becomes seen; one action carries their UIDs. */
  markFolderSeenOffline(folder: FolderRecord): { marked: number } {
    const rows = this.cache.db.all<{ id: string; uid: number | null; flags_json: string }>(
      `SELECT id, uid, flags_json FROM messages WHERE folder_id = ? AND json_extract(flags_json, '$.seen') IS NOT 1`,
      folder.id,
    );
    if (!rows.length) return { marked: 0 };
    const uids = rows.map((r) => r.uid).filter((u): u is number => u !== null);
    this.cache.db.transaction(() => {
      for (const r of rows) {
        const flags = JSON.parse(r.flags_json) as MessageFlags;
        flags.seen = true;
        this.cache.db.run(
          'UPDATE messages SET flags_json = ? WHERE id = ?',
          JSON.stringify(flags),
          r.id,
        );
      }
      if (uids.length)
        this.enqueue({
          kind: 'flags',
          folderId: folder.id,
          uid: uids[0]!,
          uids,
          seen: true,
          localMessageId: rows[0]!.id,
          uidValidity: this.#uidValidity(folder.id),
        });
    });
    return { marked: rows.length };
  }

  /** The subject shown beside a waiting action. */
  subjectOf(action: DeferredAction): string {
    return (
      this.cache.db.get<{ subject: string }>(
        'SELECT subject FROM messages WHERE id = ?',
        action.payload.localMessageId,
      )?.subject ?? ''
    );
  }
}

/** Actions that may share one server command. */
export function batchKey(p: ActionPayload): string {
  if (p.kind === 'send') return `send\n${p.localMessageId}`;
  if (p.kind === 'move') return `move\n${p.sourceFolderId}\n${p.destFolderId}`;
  if (p.kind === 'delete') return `delete\n${p.folderId}`;
  const tags = Object.entries(p.tags ?? {}).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
  const values = [
    p.seen,
    p.flagged,
    p.inboxFocus,
    p.flagComplete,
    p.flagDue,
    p.flagStart,
    p.flagReminder,
    p.flagReminderSnooze,
    tags,
  ];
  return `flags\n${p.folderId}\n${JSON.stringify(values)}`;
}

export const MAX_BATCH = 500;

/** Consecutive actions that can share a command, at most 500 per batch. */
export function batches(actions: DeferredAction[]): DeferredAction[][] {
  const out: DeferredAction[][] = [];
  let key: string | null = null;
  for (const action of actions) {
    const k = batchKey(action.payload);
    const last = out.at(-1);
    if (last && k === key && last.length < MAX_BATCH) last.push(action);
    else {
      out.push([action]);
      key = k;
    }
  }
  return out;
}

export function flagChanges(p: FlagsPayload): FlagChanges {
  const changes: FlagChanges = {};
  if (p.seen !== undefined) changes.seen = p.seen;
  if (p.flagged !== undefined) changes.flagged = p.flagged;
  if (p.tags) changes.tags = p.tags;
  if (p.inboxFocus !== undefined) changes.inboxFocus = p.inboxFocus;
  if (p.flagComplete !== undefined) changes.flagComplete = p.flagComplete;
  if (p.flagDue !== undefined) changes.flagDue = p.flagDue;
  if (p.flagStart !== undefined) changes.flagStart = p.flagStart;
  return changes;
}
