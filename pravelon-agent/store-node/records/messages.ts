/** Messages and their attachments: storing a fetched message, reading, flags and moves. */

import { randomUUID, randomUUIDv7 } from 'node:crypto';
import { detectLanguage, normalizeMessage, type RawMessage } from '@voldrane/pravelon-core';
import {
  FLAG_NAMES,
  NO_FLAGS,
  attachmentOf,
  batches,
  deleteFtsRow,
  jsonList,
  messageOf,
  offsetOf,
  optional,
  placeholders,
  readLimit,
  senderOf,
  str,
  summaryOf,
  type ArchiveStatus,
  type ListOptions,
  type MessageFlags,
  type MessageSummary,
  type Row,
  type StoredAttachment,
  type StoredMessage,
} from '../mail-rows.ts';
import type { Store } from '../store.ts';
import { Folders } from './folders.ts';

export interface ThreadingHints {
  readonly threadId?: string;
  readonly messageId?: string;
  readonly inReplyTo?: string;
  readonly references?: readonly string[];
}

export interface UpsertOptions {
  readonly folderId: string;
  readonly threading?: ThreadingHints;
  readonly flags?: Partial<MessageFlags>;
  readonly uid?: number;
  readonly size?: number;
}

export const MAX_RELATED_IDS = 500;

/** The thread of a new message: imposed, else by its ancestors, never by subject. */
export function resolveThread(
  store: Store,
  accountId: string,
  hints: ThreadingHints,
  fallbackId: string,
): string {
  if (hints.threadId) return hints.threadId;
  const related = [...(hints.references ?? []), ...(hints.inReplyTo ? [hints.inReplyTo] : [])]
    .map((id) => id.trim())
    .filter((id) => id !== '')
    .slice(-MAX_RELATED_IDS);
  if (related.length === 0) return hints.messageId || fallbackId;
  const rows = store.db
    .prepare(
      `SELECT message_id, thread_id FROM messages WHERE account_id = ? AND message_id IN (${placeholders(related.length)})`,
    )
    .all(accountId, ...related);
  const position = new Map(related.map((id, i) => [id, i]));
  rows.sort(
    (a, b) =>
      (position.get(String(a['message_id'])) ?? 0) - (position.get(String(b['message_id'])) ?? 0),
  );
  const threads = [...new Set(rows.map((r) => String(r['thread_id'])))];
  if (threads.length === 0) return related[0]!;
  const [first, ...others] = threads;
  if (others.length > 0) {
    store.db
      .prepare(
        `UPDATE messages SET thread_id = ? WHERE account_id = ? AND thread_id IN (${placeholders(others.length)})`,
      )
      .run(first!, accountId, ...others);
  }
  return first!;
}

/** Where a page of message keys ended, for the next one. */
export interface MessageKeyPageEnd {
  readonly date: string;
  readonly rowid: number;
}

/** What rebuilding a message for the engine reads of it: a part of `StoredMessage`, read alike. */
export type MessageContent = Pick<
  StoredMessage,
  | 'id'
  | 'accountId'
  | 'channel'
  | 'messageId'
  | 'threadId'
  | 'date'
  | 'subject'
  | 'from'
  | 'to'
  | 'bodyText'
>;

const CONTENT_COLUMNS =
  'id, account_id, channel, message_id, thread_id, date, subject, from_name, from_address, from_kind, recipients, body_text';

/**
 * As `messageOf`, for the columns of `CONTENT_COLUMNS` only. The values a
 * page repeats from row to row (the account, the channel, a sender, a list
 * of recipients) are read once a page and shared by its messages: a large
 * mailbox holds each once rather than once a message.
 */
function contentReader(): (row: Row) => MessageContent {
  const texts = new Map<unknown, string>();
  const text = (v: unknown): string => {
    let t = texts.get(v);
    if (t === undefined) texts.set(v, (t = String(v)));
    return t;
  };
  const senders = new Map<string, StoredMessage['from'][]>();
  const recipients = new Map<unknown, StoredMessage['to']>();
  return (row) => {
    const name = str(row['from_name']);
    const kind = String(row['from_kind']);
    const alike = senders.get(String(row['from_address']));
    let from = alike?.find((p) => p.name === name && p.kind === kind);
    if (!from) {
      from = senderOf(row);
      if (alike) alike.push(from);
      else senders.set(from.address, [from]);
    }
    let to = recipients.get(row['recipients']);
    if (!to) recipients.set(row['recipients'], (to = jsonList(row['recipients'])));
    return {
      id: String(row['id']),
      accountId: text(row['account_id']),
      channel: text(row['channel']) as StoredMessage['channel'],
      ...optional('messageId', str(row['message_id'])),
      threadId: String(row['thread_id']),
      date: String(row['date']),
      ...optional('subject', str(row['subject'])),
      from,
      to,
      bodyText: String(row['body_text'] ?? ''),
    };
  };
}

export class Messages {
  readonly store: Store;
  readonly #folders: Folders;

  constructor(store: Store) {
    this.store = store;
    this.#folders = new Folders(store);
  }

  private get db() {
    return this.store.db;
  }

  upsertMessage(raw: RawMessage, options: UpsertOptions): StoredMessage {
    return this.store.transaction(() => this.message(this.#write(raw, options))!);
  }

  /**
   * Stores a batch in one transaction and gives their store keys. Nothing is
   * read back, and the batch shares one savepoint: the full-text index is
   * written once for the batch rather than once a message.
   */
  upsertMessages(
    batch: readonly { readonly raw: RawMessage; readonly options: UpsertOptions }[],
  ): string[] {
    return this.store.transaction(() => batch.map(({ raw, options }) => this.#write(raw, options)));
  }

  /**
   * One slice of the full-text index's merging, in a transaction of its own:
   * at most about `pages` pages of merged segments written. Gives whether
   * there was anything to merge; the writer calls it again, giving the
   * thread back in between, until there is not (commits do not merge: see
   * `SEARCH_INDEX_SETTINGS`).
   */
  mergeSearchIndex(pages: number): boolean {
    return this.store.transaction(() => {
      const changes = () => Number(this.db.prepare('SELECT total_changes() AS n').get()!['n']);
      const before = changes();
      this.db
        .prepare(
          "INSERT INTO messages_fts (messages_fts, rank) VALUES ('merge', CAST(? AS INTEGER))",
        )
        .run(pages);
      // The index counts two changes or more when it merged, fewer when there was nothing to.
      return changes() - before >= 2;
    });
  }

  /** Writes one message, inside the caller's transaction; gives its store key. */
  #write(raw: RawMessage, options: UpsertOptions): string {
    const accountId = this.#folders.folderAccount(options.folderId);
    if (accountId === undefined) throw new Error(`dossier inconnu : ${options.folderId}`);
    const normalized = normalizeMessage(raw);
    const given = options.threading ?? {};
    const hints: ThreadingHints = {
      ...optional('threadId', raw.threadId || given.threadId),
      messageId: given.messageId ?? raw.id,
      ...optional('inReplyTo', given.inReplyTo),
      references: given.references ?? [],
    };
    const logicalId = hints.messageId;
    const uid = options.uid;
    let existing: Row | undefined;
    if (uid !== undefined) {
      existing =
        this.db
          .prepare('SELECT id, thread_id, rowid AS r FROM messages WHERE folder_id = ? AND uid = ?')
          .get(options.folderId, uid) ??
        (logicalId
          ? this.db
              .prepare(
                'SELECT id, thread_id, rowid AS r FROM messages WHERE account_id = ? AND folder_id = ? AND message_id = ? AND uid IS NULL ORDER BY rowid LIMIT 1',
              )
              .get(accountId, options.folderId, logicalId)
          : undefined);
    } else if (logicalId) {
      existing = this.db
        .prepare(
          'SELECT id, thread_id, rowid AS r FROM messages WHERE account_id = ? AND message_id = ? ORDER BY rowid LIMIT 1',
        )
        .get(accountId, logicalId);
    }
    // Keys that grow with time land at the end of the key index rather than
    // on a page anywhere in it: a fetch's commits write a few pages, not hundreds.
    const id = existing ? String(existing['id']) : randomUUIDv7();
    const threadId = existing
      ? String(existing['thread_id'])
      : resolveThread(this.store, accountId, hints, id);
    const flags = { ...NO_FLAGS, ...options.flags };
    const body = normalized.text;
    const language = normalized.language || detectLanguage(body);
    const flagValues = FLAG_NAMES.map((f) => (flags[f] ? 1 : 0));
    const recipients = JSON.stringify(raw.to ?? []);
    const cc = JSON.stringify(raw.cc ?? []);
    const size = options.size ?? body.length;
    const hasAttachments = raw.attachments.length > 0 ? 1 : 0;
    let rowid: number | bigint;
    if (existing) {
      rowid = existing['r'] as number | bigint;
      this.db
        .prepare(
          `UPDATE messages SET folder_id = ?, uid = ?, subject = ?, recipients = ?, cc = ?, body_text = ?,
             language = ?, size = ?, has_attachments = ?, seen = ?, flagged = ?, answered = ?, draft = ?, deleted = ?
           WHERE id = ?`,
        )
        .run(
          options.folderId,
          uid ?? null,
          raw.subject ?? null,
          recipients,
          cc,
          body,
          language,
          size,
          hasAttachments,
          ...flagValues,
          id,
        );
    } else {
      rowid = this.db
        .prepare(
          `INSERT INTO messages (id, account_id, folder_id, channel, uid, message_id, thread_id, date, subject,
             from_name, from_address, from_kind, recipients, cc, body_text, language, size, has_attachments,
             in_reply_to, refs, seen, flagged, answered, draft, deleted)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
        )
        .run(
          id,
          accountId,
          options.folderId,
          raw.channel,
          uid ?? null,
          logicalId ?? null,
          threadId,
          raw.date,
          raw.subject ?? null,
          raw.from.name ?? null,
          raw.from.address,
          raw.from.kind,
          recipients,
          cc,
          body,
          language,
          size,
          hasAttachments,
          hints.inReplyTo ?? null,
          JSON.stringify(hints.references ?? []),
          ...flagValues,
        ).lastInsertRowid;
    }
    this.db.prepare('DELETE FROM attachments WHERE message_id = ?').run(id);
    const insertAttachment = this.db.prepare(
      `INSERT INTO attachments (id, message_id, filename, content_type, size, text, text_source, archive_status)
       VALUES (?, ?, ?, ?, 0, ?, ?, 'none')`,
    );
    for (const a of raw.attachments) {
      insertAttachment.run(
        randomUUID(),
        id,
        a.filename,
        a.contentType,
        a.text ?? null,
        a.text === undefined ? null : (a.textSource ?? 'native'),
      );
    }
    const sender = `${raw.from.name ?? ''} ${raw.from.address}`.trim();
    if (existing) deleteFtsRow(this.store, id);
    // The full-text row shares the message's rowid, so that it is found without a scan.
    // Given as a value, not read by an INSERT … SELECT: such a statement makes
    // the index write out its pending terms as a segment of their own, one a
    // message, where the batch's rows should make one segment at its commit.
    try {
      this.db
        .prepare(
          'INSERT INTO messages_fts (rowid, subject, body, sender, message_id) VALUES (?, ?, ?, ?, ?)',
        )
        .run(rowid, raw.subject ?? '', body, sender, id);
    } catch {
      // Rowids renumbered by a VACUUM may collide: any free rowid will do.
      this.db
        .prepare('INSERT INTO messages_fts (subject, body, sender, message_id) VALUES (?, ?, ?, ?)')
        .run(raw.subject ?? '', body, sender, id);
    }
    return id;
  }

  message(id: string): StoredMessage | undefined {
    const row = this.db.prepare('SELECT * FROM messages WHERE id = ?').get(id);
    return row ? messageOf(row) : undefined;
  }

  messageByLogicalId(accountId: string, id: string): StoredMessage | undefined {
    const row =
      this.db
        .prepare('SELECT * FROM messages WHERE account_id = ? AND id = ?')
        .get(accountId, id) ??
      this.db
        .prepare(
          'SELECT * FROM messages WHERE account_id = ? AND message_id = ? ORDER BY rowid LIMIT 1',
        )
        .get(accountId, id);
    return row ? messageOf(row) : undefined;
  }

  messagesByLogicalIds(accountId: string, ids: readonly string[]): Map<string, StoredMessage> {
    const out = new Map<string, StoredMessage>();
    for (const batch of batches([...new Set(ids)])) {
      const rows = this.db
        .prepare(
          `SELECT * FROM messages WHERE account_id = ? AND (id IN (${placeholders(batch.length)}) OR message_id IN (${placeholders(batch.length)})) ORDER BY rowid`,
        )
        .all(accountId, ...batch, ...batch);
      const wanted = new Set(batch);
      for (const row of rows) {
        const m = messageOf(row);
        if (wanted.has(m.id)) out.set(m.id, m);
        if (m.messageId !== undefined && wanted.has(m.messageId) && !out.has(m.messageId))
          out.set(m.messageId, m);
      }
    }
    return out;
  }

  private listRows(folderId: string, options: ListOptions): Row[] {
    const limit = readLimit(options.limit, 50);
    const where = ['folder_id = ?'];
    if (!options.includeDeleted) where.push('deleted = 0');
    if (options.unreadOnly) where.push('seen = 0');
    if (options.flaggedOnly) where.push('flagged = 1');
    const order = options.order === 'date-asc' ? 'date ASC, rowid ASC' : 'date DESC, rowid DESC';
    return this.db
      .prepare(
        `SELECT * FROM messages WHERE ${where.join(' AND ')} ORDER BY ${order} LIMIT ? OFFSET ?`,
      )
      .all(folderId, limit, offsetOf(options.offset));
  }

  listMessages(folderId: string, options: ListOptions = {}): MessageSummary[] {
    return this.listRows(folderId, options).map(summaryOf);
  }

  listFullMessages(folderId: string, options: ListOptions = {}): StoredMessage[] {
    return this.listRows(folderId, options).map(messageOf);
  }

  /**
   * A page of the store keys `listFullMessages` returns with no limit, in its
   * order, after the end of the page before (`from`): the pages of a large
   * folder each cost the same.
   */
  messageKeyPage(
    folderId: string,
    size: number,
    from?: MessageKeyPageEnd,
  ): { keys: string[]; end?: MessageKeyPageEnd } {
    const { rows, end } = this.#folderPage('id', folderId, size, from);
    return { keys: rows.map((r) => String(r['id'])), ...(end ? { end } : {}) };
  }

  /**
   * As `messageKeyPage`, each key with what rebuilding its message reads: the
   * listing reads each row anyway, for its deletion mark, so a first read of
   * a whole folder costs no second look-up of each row by its key.
   */
  messageContentPage(
    folderId: string,
    size: number,
    from?: MessageKeyPageEnd,
  ): { messages: MessageContent[]; end?: MessageKeyPageEnd } {
    const { rows, end } = this.#folderPage(CONTENT_COLUMNS, folderId, size, from);
    return { messages: rows.map(contentReader()), ...(end ? { end } : {}) };
  }

  /** One page of a folder's messages, newest first, after the end of the page before; the end only while pages may follow. */
  #folderPage(
    columns: string,
    folderId: string,
    size: number,
    from?: MessageKeyPageEnd,
  ): { rows: Row[]; end?: MessageKeyPageEnd } {
    // `date <= ?` repeats the bound in a form the index can seek to.
    const after = from ? ' AND date <= ? AND (date < ? OR (date = ? AND rowid < ?))' : '';
    const rows = this.db
      .prepare(
        `SELECT ${columns}, date AS page_date, rowid AS page_rowid FROM messages WHERE folder_id = ? AND deleted = 0${after} ORDER BY date DESC, rowid DESC LIMIT ?`,
      )
      .all(folderId, ...(from ? [from.date, from.date, from.date, from.rowid] : []), size);
    const last = rows.at(-1);
    return {
      rows,
      ...(rows.length === size && last
        ? { end: { date: String(last['page_date']), rowid: Number(last['page_rowid']) } }
        : {}),
    };
  }

  /** Whole messages by store key; a key no longer stored is left out. */
  messagesByKeys(ids: readonly string[]): Map<string, StoredMessage> {
    const out = new Map<string, StoredMessage>();
    for (const batch of batches([...new Set(ids)])) {
      const rows = this.db
        .prepare(`SELECT * FROM messages WHERE id IN (${placeholders(batch.length)})`)
        .all(...batch);
      for (const row of rows) {
        const m = messageOf(row);
        out.set(m.id, m);
      }
    }
    return out;
  }

  attachments(messageId: string): StoredAttachment[] {
    return this.db
      .prepare('SELECT * FROM attachments WHERE message_id = ? ORDER BY filename, id')
      .all(messageId)
      .map(attachmentOf);
  }

  attachmentsByMessageIds(ids: readonly string[]): Map<string, StoredAttachment[]> {
    const out = new Map<string, StoredAttachment[]>();
    for (const batch of batches([...new Set(ids)])) {
      const rows = this.db
        .prepare(
          `SELECT * FROM attachments WHERE message_id IN (${placeholders(batch.length)}) ORDER BY filename, id`,
        )
        .all(...batch);
      for (const row of rows) {
        const a = attachmentOf(row);
        const list = out.get(a.messageId) ?? [];
        list.push(a);
        out.set(a.messageId, list);
      }
    }
    return out;
  }

  recordArchiveOutcome(
    attachmentId: string,
    outcome: { status: ArchiveStatus; ref?: string; note?: string },
  ): void {
    this.db
      .prepare(
        'UPDATE attachments SET archive_status = ?, archive_ref = ?, archive_note = ? WHERE id = ?',
      )
      .run(outcome.status, outcome.ref ?? null, outcome.note ?? null, attachmentId);
  }

  /** Writes only where no text was extracted yet. */
  setAttachmentText(attachmentId: string, text: string, source: 'native' | 'ocr'): boolean {
    const result = this.db
      .prepare('UPDATE attachments SET text = ?, text_source = ? WHERE id = ? AND text IS NULL')
      .run(text, source, attachmentId);
    return Number(result.changes) > 0;
  }

  setFlags(messageId: string, patch: Partial<MessageFlags>): void {
    const names = FLAG_NAMES.filter((f) => patch[f] !== undefined);
    if (names.length === 0) return;
    this.db
      .prepare(`UPDATE messages SET ${names.map((f) => `${f} = ?`).join(', ')} WHERE id = ?`)
      .run(...names.map((f) => (patch[f] ? 1 : 0)), messageId);
  }

  move(messageId: string, folderId: string): void {
    this.db
      .prepare('UPDATE messages SET folder_id = ?, uid = NULL WHERE id = ?')
      .run(folderId, messageId);
  }

  markDeleted(messageId: string, trashFolderId?: string): void {
    this.store.transaction(() => {
      this.setFlags(messageId, { deleted: true });
      if (trashFolderId !== undefined) this.move(messageId, trashFolderId);
    });
  }
}
