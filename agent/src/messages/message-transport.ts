import type { FolderRecord } from '../folders/folder-tree.ts';
import type { MailSession } from '../sessions/mail-session.ts';
import { AccountOfflineError } from '../sessions/errors.ts';
import { callOnServer } from '../sessions/server-call.ts';
import {
  authenticationResults,
  deliveryReport,
  listPost,
  listUnsubscribe,
  listUnsubscribeWeb,
  sensitivity,
  serverSpam,
} from '../mail/header-analysis.ts';
import { expiryFromHeaders, flagRequestFromHeaders } from '../mail/message-headers.ts';
import { parseMessage, resolveInlineImages } from '../mail/mime.ts';
import { messageSummary, SUMMARY_COLUMNS, type MessageRow } from './summaries.ts';
import {
  cachedBodyBytes,
  deriveFromCachedBodies,
  deriveFromReadBody,
  storeFetchedBody,
} from '../cache/bodies.ts';
import { storedVoting } from '../cache/offline-cache.ts';
import { HAS_BODY, UNSEEN_CONDITION } from '../stores/offline.ts';
import { BODY_BYTES, cachedBody, cachedBodyInSlices, forgetBody } from '../cache/body-store.ts';
import { needsDerivedFields, readBody, type BodyReading } from '../cache/derived-fields.ts';
import { scanAddressList } from '@voldrane/contract/address-list';
import { addressList } from '../mail/addresses.ts';
import { emptyPreviewTrace } from '../mail/header-analysis.ts';
import { isBlankPreview, removeHiddenElements, visibleTextOfHtml } from '../mail/preview.ts';
import { votingTally, type Voting, type VotingTally } from '../mail/voting.ts';

export class MessageNotInCacheError extends Error {
  override name = 'MessageNotInCacheError';
  constructor(id: string) {
    super(`Message introuvable dans le cache local : "${id}".`);
  }
}

export class LocalFolderNotFoundError extends Error {
  override name = 'LocalFolderNotFoundError';
  readonly errorKind = 'local-folder-not-found';
  constructor(folderId: string) {
    super(
      `Dossier local introuvable pour l'id "${folderId}" — resynchronisez l'arbre des dossiers.`,
    );
  }
}

export class SourceUnavailableError extends Error {
  override name = 'SourceUnavailableError';
  readonly errorKind = 'source-unavailable-offline';
  constructor(messageId: string) {
    super(`Source indisponible hors-ligne pour le message "${messageId}".`);
  }
}

export interface ListOptions {
  limit?: number;
  cursor?: string;
  messageId?: string;
}

/** The list columns with those that say whether a cached body can still give more. */
interface ListRow extends MessageRow {
  pending: number;
  attachments_json: string;
}
const LIST_COLUMNS = `${SUMMARY_COLUMNS}, pending, attachments_json`;

/** A message's body, with the reading made when it was fetched and stored (none for a cached body). */
export interface BodyAtHand {
  body: Buffer;
  /** The fetch's reading of the body; none for a body taken from the cache, or when the message left it. */
  reading?: BodyReading | null;
}

// Body fetches shared by every caller asking for the same message at once.
const bodyFetches = new WeakMap<MailSession, Map<string, Promise<BodyAtHand | null>>>();

/** Reads the list, counts and sources of one account from its offline cache. */
export class MessageTransport {
  readonly session: MailSession;
  readonly log: (line: string) => void;

  constructor(session: MailSession, log: (line: string) => void = () => {}) {
    this.session = session;
    this.log = log;
  }

  #folderPath(folderId: string): string {
    const folder = this.session.tree.list().find((f) => f.id === folderId);
    if (!folder) throw new LocalFolderNotFoundError(folderId);
    return folder.path;
  }

  /** Summaries of a folder, newest first (date, then id), paged after a cursor message. */
  listMessages(path: string, options: ListOptions = {}): Record<string, unknown>[] {
    const folder = this.session.tree.require(path);
    const db = this.session.cache.db;
    if (typeof options.messageId === 'string') {
      return this.#derived(
        db.all<ListRow>(
          `SELECT ${LIST_COLUMNS} FROM messages INDEXED BY messages_message_id
           WHERE folder_id = ? AND message_id = ? ORDER BY date DESC, id DESC`,
          folder.id,
          options.messageId,
        ),
      ).map((row) => messageSummary(row, path));
    }
    const limit =
      typeof options.limit === 'number' && Number.isInteger(options.limit) && options.limit > 0
        ? options.limit
        : null;
    let rows: ListRow[];
    if (typeof options.cursor === 'string') {
      const cursor = db.get<{ date: string; id: string }>(
        'SELECT date, id FROM messages WHERE id = ? AND folder_id = ?',
        options.cursor,
        folder.id,
      );
      if (!cursor) return [];
      rows = db.all<ListRow>(
        `SELECT ${LIST_COLUMNS} FROM messages WHERE folder_id = ? AND (date, id) < (?, ?)
         ORDER BY date DESC, id DESC LIMIT ?`,
        folder.id,
        cursor.date,
        cursor.id,
        limit ?? -1,
      );
    } else {
      rows = db.all<ListRow>(
        `SELECT ${LIST_COLUMNS} FROM messages WHERE folder_id = ? ORDER BY date DESC, id DESC LIMIT ?`,
        folder.id,
        limit ?? -1,
      );
    }
    const summaries = this.#derived(rows).map((row) => messageSummary(row, path));
    if (summaries.length >= 1_000) this.#logWeight(summaries);
    return summaries;
  }

  /**
   * Rows whose cached body can still give fields the list shows (preview,
   * priority, Cc, signals, attachments) are derived, stored and read again.
   */
  #derived(rows: ListRow[]): ListRow[] {
    const wanting = rows.filter(needsDerivedFields).map((r) => r.id);
    if (!wanting.length) return rows;
    const improved = deriveFromCachedBodies(this.session.cache, wanting);
    if (!improved.size) return rows;
    return rows.map((row) =>
      improved.has(row.id)
        ? (this.session.cache.db.get<ListRow>(
            `SELECT ${LIST_COLUMNS} FROM messages WHERE id = ?`,
            row.id,
          ) ?? row)
        : row,
    );
  }

  /** Which fields weigh in a long list, to see what to trim when lists grow heavy. */
  #logWeight(summaries: Record<string, unknown>[]): void {
    const groups: Record<string, string[]> = {
      destinataires: ['to', 'cc'],
      références: ['references', 'inReplyTo', 'messageId'],
      aperçu: ['snippet'],
      'pièces jointes': ['hasAttachments'],
      signaux: ['headerSignals'],
    };
    const sizes: Record<string, number> = { autres: 0 };
    for (const name of Object.keys(groups)) sizes[name] = 0;
    for (const summary of summaries) {
      for (const [key, value] of Object.entries(summary)) {
        const size =
          typeof value === 'string'
            ? value.length + 3
            : JSON.stringify(value).length + key.length + 3;
        const group = Object.keys(groups).find((g) => groups[g]!.includes(key)) ?? 'autres';
        sizes[group]! += size;
      }
    }
    const total = Object.values(sizes).reduce((a, b) => a + b, 0) || 1;
    const part = (name: string) => Math.round((sizes[name]! * 100) / total);
    this.log(
      `[liste] ${summaries.length} résumés, ~${Math.round(total / 1024)} Ko : destinataires ${part('destinataires')} %, références ${part('références')} %, aperçu ${part('aperçu')} %, pièces jointes ${part('pièces jointes')} %, signaux ${part('signaux')} %, autres ${part('autres')} %`,
    );
  }

  /** Folder path → messages not seen, for the tree's folders that have any. */
  folderUnreadCounts(): Record<string, number> {
    const counts = this.session.cache.db.all<{ folder_id: string; n: number }>(
      // The partial index holds the unseen rows alone; left to itself the
      // planner walks the whole list index instead (100 ms at 100,000).
      `SELECT folder_id, count(*) AS n FROM messages INDEXED BY messages_unseen WHERE ${UNSEEN_CONDITION} GROUP BY folder_id`,
    );
    const byId = new Map(this.session.tree.list().map((f) => [f.id, f.path]));
    const out: Record<string, number> = {};
    for (const { folder_id, n } of counts) {
      const path = byId.get(folder_id);
      if (path && n > 0) out[path] = n;
    }
    return out;
  }

  #row(id: string): { folder_id: string; uid: number | null; has_body: number; size: number } {
    const row = this.session.cache.db.get<{
      folder_id: string;
      uid: number | null;
      has_body: number;
      size: number;
    }>(`SELECT folder_id, uid, ${HAS_BODY} AS has_body, size FROM messages WHERE id = ?`, id);
    if (!row) throw new MessageNotInCacheError(id);
    return row;
  }

  /**
   * The message's source as it came from the server, byte for byte: kept as a
   * blob so that 8-bit and signed messages survive. A body stored as text by
   * an earlier build is given back in UTF-8.
   */
  async ensureBody(id: string): Promise<Buffer | null> {
    return (await this.ensureBodyAtHand(id))?.body ?? null;
  }

  /** As ensureBody, with the reading a fetch made, so that opening the message reads it once. */
  async ensureBodyAtHand(id: string): Promise<BodyAtHand | null> {
    const row = this.#row(id);
    const stored = row.has_body
      ? cachedBodyBytes(await cachedBodyInSlices(this.session.cache.db, id))
      : null;
    if (stored) return { body: stored };
    const path = this.#folderPath(row.folder_id);
    if (row.uid === null) return null;
    let shared = bodyFetches.get(this.session);
    if (!shared) {
      shared = new Map();
      bodyFetches.set(this.session, shared);
    }
    const key = `${path}\n${row.uid}`;
    let fetch = shared.get(key);
    if (!fetch) {
      const uid = row.uid;
      // Made once more on a new connection when the first is lost under it.
      fetch = callOnServer(this.session, async (connection) =>
        connection.fetchBody ? connection.fetchBody(path, uid, row.size) : null,
      )
        .then(async (fetched) => {
          const body = fetched?.answer;
          if (!body) return null;
          return { body, reading: await storeFetchedBody(this.session.cache, id, body) };
        })
        .catch((error: unknown) => {
          if ((error as { code?: unknown }).code === 'UidNotFound')
            this.session.cache.db.run('DELETE FROM messages WHERE id = ?', id);
          throw error;
        })
        .finally(() => shared.delete(key));
      shared.set(key, fetch);
    }
    return fetch;
  }

  async getRawMessage(id: string): Promise<{ dataBase64: string }> {
    const body = await this.ensureBody(id);
    if (!body) throw new SourceUnavailableError(id);
    return { dataBase64: body.toString('base64') };
  }
}

export class MessageAwaitingSyncError extends Error {
  override name = 'MessageAwaitingSyncError';
  constructor(id: string) {
    super(
      `Message "${id}" encore en attente de synchronisation serveur — impossible de le modifier avant réconciliation.`,
    );
  }
}

/** A cached server message: its folder and UID, for the changes the user makes. */
export function serverMessage(
  session: MailSession,
  id: string,
): { folder: FolderRecord; uid: number } {
  const row = session.cache.db.get<{ folder_id: string; uid: number | null }>(
    'SELECT folder_id, uid FROM messages WHERE id = ?',
    id,
  );
  if (!row) throw new MessageNotInCacheError(id);
  const folder = session.tree.list().find((f) => f.id === row.folder_id);
  if (!folder) throw new LocalFolderNotFoundError(row.folder_id);
  if (row.uid === null) throw new MessageAwaitingSyncError(id);
  return { folder, uid: row.uid };
}

/**
 * A message without UID (a local copy waiting for the server): its folder is
 * synchronised and the message looked up again by its Message-ID.
 */
async function reconciled(
  session: MailSession,
  id: string,
): Promise<{ folder: FolderRecord; uid: number }> {
  try {
    return serverMessage(session, id);
  } catch (error) {
    if (!(error instanceof MessageAwaitingSyncError)) throw error;
    const row = session.cache.db.get<{ folder_id: string; message_id: string | null }>(
      'SELECT folder_id, message_id FROM messages WHERE id = ?',
      id,
    )!;
    const folder = session.tree.list().find((f) => f.id === row.folder_id)!;
    await session.syncFolder(folder.path).catch(() => undefined);
    const found =
      row.message_id &&
      session.cache.db.get<{ uid: number }>(
        'SELECT uid FROM messages INDEXED BY messages_message_id WHERE folder_id = ? AND message_id = ? AND uid IS NOT NULL AND pending = 0',
        folder.id,
        row.message_id,
      );
    if (!found) throw error;
    return { folder, uid: found.uid };
  }
}

function waitingMove(session: MailSession, placeholderId: string) {
  return session.queue
    .list()
    .find((a) => a.payload.kind === 'move' && a.payload.localMessageId === placeholderId);
}

export class MoveRefusedError extends Error {
  override name = 'MoveRefusedError';
}

/** Refuses, before anything is queued, a move the account's connection cannot make (Exchange archive). */
function checkMoveRefusal(session: MailSession, sourceId: string, destination: FolderRecord): void {
  const connection = (session.connection ?? session.lastConnection) as {
    moveRefusal?: (from: string, to: string) => string | null;
  } | null;
  const source = session.tree.list().find((f) => f.id === sourceId);
  const refusal = source ? connection?.moveRefusal?.(source.path, destination.path) : null;
  if (refusal) throw new MoveRefusedError(refusal);
}

/** The user's changes: applied to the cache at once, queued for the server. */
export const messageChanges = {
  async setFlags(session: MailSession, id: string, flags: unknown): Promise<void> {
    const { folder, uid } = await reconciled(session, id);
    const change = (typeof flags === 'object' && flags !== null ? flags : {}) as Record<
      string,
      unknown
    >;
    session.queue.setFlagsOffline(folder, uid, change);
  },
  async delete(session: MailSession, id: string): Promise<void> {
    const move = waitingMove(session, id);
    if (move && move.payload.kind === 'move') {
      // Deleting a moved copy: the move is forgotten, the original is deleted where it is.
      session.queue.replaceMoveByDelete(move);
      return;
    }
    const { folder, uid } = await reconciled(session, id);
    session.queue.deleteOffline(folder, uid);
  },
  async move(session: MailSession, id: string, destPath: string): Promise<string> {
    const destination = session.tree.require(destPath);
    const move = waitingMove(session, id);
    if (move && move.payload.kind === 'move') {
      const sourceId = move.payload.sourceFolderId;
      if (destination.id === sourceId) {
        // Moved back before the server heard of it: nothing left to do.
        const restored = session.queue.cancelMove(move);
        const source = session.tree.list().find((f) => f.id === sourceId);
        if (source && session.connected) await session.syncFolder(source.path).catch(() => {});
        return restored;
      }
      checkMoveRefusal(session, sourceId, destination);
      session.queue.redirectMove(move, destination);
      return id;
    }
    const { folder, uid } = await reconciled(session, id);
    checkMoveRefusal(session, folder.id, destination);
    return session.queue.moveOffline(folder, uid, destination);
  },
  /** Applies a change to each id; answers the ids that failed. */
  async each(
    ids: unknown,
    change: (id: string) => Promise<unknown>,
  ): Promise<{ failed: string[] }> {
    const failed: string[] = [];
    for (const id of Array.isArray(ids) ? ids : []) {
      try {
        if (typeof id !== 'string') throw new TypeError('id');
        await change(id);
      } catch {
        failed.push(String(id));
      }
    }
    return { failed };
  },
};

export class AttachmentNotFoundError extends Error {
  override name = 'AttachmentNotFoundError';
  readonly errorKind = 'attachment-not-found';
}

/** The attachment is listed, but its message's body is neither cached nor reachable. */
export class AttachmentBodyUnavailableError extends Error {
  override name = 'AttachmentBodyUnavailableError';
  readonly errorKind = 'body-unavailable-offline';
  constructor(id: string) {
    super(
      `Corps indisponible hors-ligne pour le message "${id}" — impossible de rapatrier la pièce jointe.`,
    );
  }
}

interface OpenRow extends MessageRow {
  pending: number;
  attachments_json: string;
  bcc_json: string | null;
  disposition_notification_to: string | null;
  voting_json: string | null;
  voting_reply: string | null;
}

const OPEN_COLUMNS = `${SUMMARY_COLUMNS}, pending, attachments_json, bcc_json, disposition_notification_to, voting_json, voting_reply`;

/**
 * For the sender of a vote: the answers cached for it, per responder the
 * latest, and who has not answered yet. Only for a message with voting
 * options that was sent from this account (in Sent, or from its address).
 */
export function votingTallyOf(
  session: MailSession,
  row: Pick<OpenRow, 'folder_id' | 'message_id' | 'from_json' | 'to_json' | 'cc_json' | 'bcc_json'>,
  voting: Voting | null,
  accountAddress?: string,
): VotingTally | null {
  try {
    if (!voting || !row.message_id) return null;
    const account = (accountAddress ?? '').trim().toLowerCase();
    const inSent = session.tree
      .list()
      .some((f) => f.id === row.folder_id && f.specialUse === 'sent');
    const senders = (JSON.parse(row.from_json) as string[]).map(emailOf);
    if (!inSent && !(account && senders.includes(account))) return null;
    const bare = row.message_id.replace(/^<|>$/g, '');
    const replies = session.cache.db.all<{ voting_reply: string; from_json: string; date: string }>(
      `SELECT voting_reply, from_json, date FROM messages
       WHERE in_reply_to IN (?, ?) AND voting_reply IS NOT NULL ORDER BY date`,
      `<${bare}>`,
      bare,
    );
    const recipients = [row.to_json, row.cc_json, row.bcc_json]
      .flatMap((list) => (list ? (JSON.parse(list) as string[]) : []))
      .filter((r) => emailOf(r) !== account);
    return votingTally(
      voting.options,
      replies.map((r) => ({
        votingReply: r.voting_reply,
        from: (JSON.parse(r.from_json) as string[])[0],
        date: r.date,
      })),
      recipients,
    );
  } catch {
    return null;
  }
}

/** The address of a shown mailbox, or of the first of a list of them, in lower case. */
function emailOf(display: string): string {
  return (scanAddressList(display)[0]?.address ?? display).trim().toLowerCase();
}

/** Opens a cached message: its cached fields, and what its body says when the body can be had. */
export async function openMessage(
  transport: MessageTransport,
  id: string,
  log: (line: string) => void = () => {},
  accountAddress?: string,
): Promise<Record<string, unknown>> {
  const started = performance.now();
  const session = transport.session;
  const cached = session.cache.db.get<OpenRow>(
    `SELECT ${OPEN_COLUMNS} FROM messages WHERE id = ?`,
    id,
  );
  if (!cached) throw Object.assign(new MessageNotInCacheError(id), { stage: 'cache' });
  let row: OpenRow = cached;
  const folder = session.tree.list().find((f) => f.id === row.folder_id);
  if (!folder)
    throw Object.assign(new LocalFolderNotFoundError(row.folder_id), { stage: 'dossier' });
  const hadBody =
    session.cache.db.get<{ b: number }>(`SELECT ${HAS_BODY} AS b FROM messages WHERE id = ?`, id)
      ?.b === 1;
  const bodyStarted = performance.now();
  let atHand: BodyAtHand | null;
  try {
    atHand = await transport.ensureBodyAtHand(id);
  } catch (error) {
    throw Object.assign(error as Error, { stage: 'corps' });
  }
  const bodyMs = performance.now() - bodyStarted;
  const body = atHand?.body ?? null;
  // The body is read once: the cache's fields and the analyses below share this reading.
  const readStarted = performance.now();
  const reading = atHand
    ? (atHand.reading ?? readBody(atHand.body, { id, pending: row.pending }))
    : null;
  // A fetched body brought its fields with it; an older cached one may still owe some.
  if (reading?.read) deriveFromReadBody(session.cache, id, reading.read);
  const readMs = performance.now() - readStarted;
  row =
    session.cache.db.get<OpenRow>(`SELECT ${OPEN_COLUMNS} FROM messages WHERE id = ?`, id) ?? row;
  // The opened message names every recipient.
  const summary = messageSummary(row, folder.path, Infinity);
  const voting = storedVoting(row.voting_json);
  const message: Record<string, unknown> = {
    id,
    folder: folder.path,
    subject: row.subject,
    from: summary.from,
    to: summary.to,
    cc: summary.cc,
    date: row.date,
    text: null,
    html: null,
    attachments: JSON.parse(row.attachments_json),
    seen: summary.seen,
    flagged: summary.flagged,
    messageId: row.message_id,
    inReplyTo: row.in_reply_to,
    references: summary.references,
    dispositionNotificationTo: row.disposition_notification_to ?? null,
    priority: summary.priority,
    tags: summary.tags,
    headerSignals: summary.headerSignals,
    listUnsubscribe: null,
    listUnsubscribeWeb: null,
    listPost: null,
    authentication: null,
    serverSpam: false,
    sensitivity: null,
    deliveryReport: null,
    expiry: null,
    flagRequest: null,
    sender: null,
    votingReply: row.voting_reply ?? null,
    votingTally: votingTallyOf(session, row, voting, accountAddress),
  };
  if (voting) message.voting = voting;
  const analysisStarted = performance.now();
  if (body) {
    try {
      if (!reading?.read) throw reading?.unreadable;
      const { parsed, block } = reading.read;
      const headers = block.headers;
      message.text = parsed.text;
      message.html = parsed.html ? resolveInlineImages(parsed.html, parsed.attachments) : null;
      message.attachments = parsed.attachments.map((a, i) => ({
        id: String(i + 1),
        filename: a.filename,
        mimeType: a.mimeType,
        size: a.size,
      }));
      if (parsed.partsNotRead) message.partsNotRead = parsed.partsNotRead;
      // The server's envelope may stop short of a very long list: the header names everyone.
      for (const field of ['to', 'cc'] as const) {
        const all = addressList(headers.get(field));
        if (all.length > (message[field] as string[]).length) message[field] = all;
      }
      message.replyTo = addressList(headers.get('reply-to'));
      message.bcc = addressList(headers.get('bcc'));
      message.listUnsubscribe = listUnsubscribe(block);
      message.listUnsubscribeWeb = listUnsubscribeWeb(block);
      message.listPost = listPost(block);
      message.authentication = authenticationResults(block);
      message.serverSpam = serverSpam(block);
      message.sensitivity = sensitivity(block);
      message.deliveryReport = deliveryReport(block);
      message.expiry = expiryFromHeaders(headers);
      message.flagRequest = flagRequestFromHeaders(headers);
      const sender = addressList(headers.get('sender'))[0];
      const fromAddresses = addressList(headers.get('from')).map(emailOf);
      if (sender && !fromAddresses.includes(emailOf(sender))) message.sender = sender;
    } catch (error) {
      throw Object.assign(error as Error, { stage: 'analyse' });
    }
  }
  const total = performance.now() - started;
  const source = hadBody ? 'cache du poste' : body ? 'SERVEUR' : 'aucun corps';
  const attachments = (message.attachments as unknown[]).length;
  log(
    `[ouverture] ${Math.round(total)} ms — corps : ${source} ${Math.round(bodyMs)} ms (${Math.round((body?.length ?? 0) / 1024)} Ko), recherche ${Math.round(bodyStarted - started)} ms, analyse ${Math.round(readMs + performance.now() - analysisStarted)} ms, ${attachments} pièce(s) jointe(s)`,
  );
  return message;
}

/** An attachment's bytes, by its position among the attachments of the body. */
export async function getAttachment(
  transport: MessageTransport,
  id: string,
  attachmentId: string,
): Promise<{ dataBase64: string }> {
  const session = transport.session;
  const row = session.cache.db.get<{ attachments_json: string; has_attachments: number }>(
    'SELECT attachments_json, has_attachments FROM messages WHERE id = ?',
    id,
  );
  if (!row) throw new MessageNotInCacheError(id);
  let listed = JSON.parse(row.attachments_json) as { id: string }[];
  const body = await transport.ensureBody(id).catch(() => null);
  if (!listed.length && row.has_attachments === 1 && body) {
    listed = parseMessage(body).attachments.map((_, i) => ({ id: String(i + 1) }));
  }
  const position = listed.findIndex((a) => a.id === attachmentId);
  if (position < 0)
    throw new AttachmentNotFoundError(
      `Pièce jointe introuvable : "${attachmentId}" sur le message "${id}".`,
    );
  if (!body) throw new AttachmentBodyUnavailableError(id);
  const attachment = parseMessage(body).attachments[position];
  if (!attachment)
    throw new AttachmentNotFoundError(
      `Contenu de la pièce jointe "${attachmentId}" introuvable dans le corps MIME (structure inattendue).`,
    );
  return { dataBase64: attachment.contentBase64 };
}

export class CopyIntoSameFolderError extends Error {
  override name = 'CopyIntoSameFolderError';
  constructor() {
    super('Copie refusée : le message est déjà dans ce dossier.');
  }
}

/** Copies a synchronised message on the server, then refreshes the destination. */
export async function copyMessage(
  session: MailSession,
  id: string,
  destPath: string,
): Promise<void> {
  const { folder, uid } = serverMessage(session, id);
  const destination = session.tree.require(destPath);
  if (destination.id === folder.id) throw new CopyIntoSameFolderError();
  const connection = session.connection;
  if (!connection) throw new AccountOfflineError(session.accountId);
  await session.whileImporting(destination.path, async () => {
    await connection.copyMessages(folder.path, [uid], destination.path);
    await session.syncFolder(destination.path);
  });
}

/** The trace line for a cached body that gives no preview, to see why. */
function tracePreviewless(transport: MessageTransport, id: string): void {
  const db = transport.session.cache.db;
  const row = db.get<{ preview: string | null }>('SELECT preview FROM messages WHERE id = ?', id);
  if (!row || (row.preview !== null && row.preview !== '')) return;
  const stored = cachedBody(db, id);
  if (stored === null) return;
  try {
    const body = typeof stored === 'string' ? stored : stored.toString();
    const { text, html } = parseMessage(body);
    transport.log(
      emptyPreviewTrace(
        body,
        text,
        html,
        html === null ? '' : removeHiddenElements(html),
        html === null ? '' : visibleTextOfHtml(html),
      ),
    );
  } catch {
    // the trace is only a help
  }
}

/**
 * Bodies fetched ahead for the messages the interface is about to show (the
 * first 5 ids); a cached body without preview is read again for one.
 */
export async function prefetchBodies(transport: MessageTransport, ids: unknown): Promise<number> {
  let improved = 0;
  const list = (Array.isArray(ids) ? ids : []).filter((i): i is string => typeof i === 'string');
  const cache = transport.session.cache;
  for (const id of list.slice(0, 5)) {
    try {
      const had = cache.db.get<{ b: number; preview: string | null; uid: number | null }>(
        `SELECT ${HAS_BODY} AS b, preview, uid FROM messages WHERE id = ?`,
        id,
      );
      if (!had) continue;
      if (had.b) {
        if (had.preview !== null && had.preview !== '' && !isBlankPreview(had.preview)) continue;
        if (deriveFromCachedBodies(cache, [id], true).size) improved++;
        tracePreviewless(transport, id);
      } else if (had.uid !== null && (await transport.ensureBody(id))) {
        improved++;
        tracePreviewless(transport, id);
      }
    } catch {
      // a message that cannot be fetched now is skipped
    }
  }
  return improved;
}

const KEEP_DAYS = new Set([0, 30, 90, 180, 365]);

/**
 * Drops the bodies of old messages (not pending, not drafts, not flagged)
 * and gives the space back; `keepDays` outside the offered values cleans nothing.
 */
export function cleanOfflineCache(
  session: MailSession,
  keepDays: unknown,
): { messages: number; freedBytes: number } {
  const days = typeof keepDays === 'number' && KEEP_DAYS.has(keepDays) ? keepDays : 0;
  if (days === 0) return { messages: 0, freedBytes: 0 };
  const limit = new Date(Date.now() - days * 86_400_000).toISOString();
  const db = session.cache.db;
  const rows = db.all<{ id: string; n: number }>(
    `SELECT id, ${BODY_BYTES} AS n FROM messages
     WHERE ${HAS_BODY} AND pending = 0 AND date < ?
       AND json_extract(flags_json, '$.draft') IS NOT 1 AND json_extract(flags_json, '$.flagged') IS NOT 1`,
    limit,
  );
  db.transaction(() => {
    for (const r of rows) forgetBody(db, r.id);
  });
  for (const store of [session.cache, session.searchStore]) {
    try {
      store.reclaimSpace();
    } catch {
      // the bodies are gone either way; the file shrinks at the next compaction
    }
  }
  return { messages: rows.length, freedBytes: rows.reduce((sum, r) => sum + r.n, 0) };
}
