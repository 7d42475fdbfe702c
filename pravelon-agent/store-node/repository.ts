/**
 * Reading and writing mail in the store. Every operation is synchronous;
 * every multi-table write runs in one transaction; nothing is erased except
 * by an explicit purge.
 */

import { randomUUID } from 'node:crypto';
import { detectLanguage, normalizeMessage } from '@voldrane/pravelon-core';
import type {
  ChannelId,
  DigestPoint,
  Participant,
  ParticipantKind,
  RawMessage,
} from '@voldrane/pravelon-core';
import type { SqlValue } from './driver.ts';
import type { Store } from './store.ts';

export interface Account {
  readonly id: string;
  readonly address: string;
  readonly label: string;
  readonly protocol: string;
  readonly channel: string;
  readonly ownerId?: string;
}

export interface Practitioner {
  readonly id: string;
  readonly label: string;
  readonly createdAt: string;
}

export type FolderRole = 'inbox' | 'sent' | 'drafts' | 'archive' | 'trash' | 'junk' | 'other';

export interface Folder {
  readonly id: string;
  readonly accountId: string;
  readonly path: string;
  readonly name: string;
  readonly role: FolderRole;
}

export interface MessageFlags {
  readonly seen: boolean;
  readonly flagged: boolean;
  readonly answered: boolean;
  readonly draft: boolean;
  readonly deleted: boolean;
}

export const NO_FLAGS: MessageFlags = {
  seen: false,
  flagged: false,
  answered: false,
  draft: false,
  deleted: false,
};

const FLAG_NAMES = ['seen', 'flagged', 'answered', 'draft', 'deleted'] as const;

export interface StoredMessage {
  readonly id: string;
  readonly accountId: string;
  readonly folderId: string;
  readonly channel: ChannelId;
  readonly uid?: number;
  readonly messageId?: string;
  readonly threadId: string;
  readonly date: string;
  readonly subject?: string;
  readonly from: Participant;
  readonly to: readonly Participant[];
  readonly cc: readonly Participant[];
  readonly bodyText: string;
  readonly language: string;
  readonly size: number;
  readonly hasAttachments: boolean;
  readonly flags: MessageFlags;
  readonly inReplyTo?: string;
  readonly references: readonly string[];
}

export interface MessageSummary {
  readonly id: string;
  readonly folderId: string;
  readonly threadId: string;
  readonly date: string;
  readonly subject?: string;
  readonly from: Participant;
  readonly preview: string;
  readonly size: number;
  readonly hasAttachments: boolean;
  readonly flags: MessageFlags;
}

export type ArchiveStatus = 'none' | 'deposited' | 'pending' | 'denied';

export interface StoredAttachment {
  readonly id: string;
  readonly messageId: string;
  readonly filename: string;
  readonly contentType: string;
  readonly size: number;
  readonly text?: string;
  readonly textSource?: 'native' | 'ocr';
  readonly archiveStatus: ArchiveStatus;
  readonly archiveRef?: string;
  readonly archiveNote?: string;
}

export interface Document {
  readonly id: string;
  readonly messageId: string;
  readonly filename: string;
  readonly contentType: string;
  readonly date: string;
  readonly from: Participant;
  readonly subject?: string;
  readonly readable: boolean;
  readonly textSource?: 'native' | 'ocr';
  readonly archiveRef?: string;
}

export interface SearchHit {
  readonly messageId: string;
  readonly folderId: string;
  readonly date: string;
  readonly subject?: string;
  readonly from: Participant;
  readonly snippet: string;
}

export interface SyncState {
  readonly folderId: string;
  readonly uidValidity?: number;
  readonly highestUid?: number;
  readonly lastSync?: string;
}

export interface Thread {
  readonly id: string;
  readonly accountId: string;
  readonly subject?: string;
  readonly messageCount: number;
  readonly unreadCount: number;
  readonly lastDate: string;
  readonly participants: readonly Participant[];
}

export interface ListOptions {
  readonly limit?: number;
  readonly offset?: number;
  readonly order?: 'date-desc' | 'date-asc';
  readonly includeDeleted?: boolean;
  readonly unreadOnly?: boolean;
  readonly flaggedOnly?: boolean;
}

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

export interface StoredSummary {
  readonly engine: string;
  readonly points: readonly DigestPoint[];
  readonly source: string | null;
}

export interface AiAction {
  readonly accountId: string;
  readonly action: string;
  readonly messageId?: string;
  readonly proposed?: string;
  readonly author: string;
  readonly outcome: 'applied' | 'refused-unconfirmed';
  readonly at?: string;
}

/** Bound parameters per statement stay far below SQLite's limit. */
export const BATCH_SIZE = 500;
export const MAX_RELATED_IDS = 500;

type Row = Record<string, unknown>;

const now = () => new Date().toISOString();
const str = (v: unknown): string | undefined =>
  v === null || v === undefined ? undefined : String(v);
const num = (v: unknown): number | undefined =>
  v === null || v === undefined ? undefined : Number(v);

/** Unreadable JSON lists read as empty lists. */
export function jsonList<T>(text: unknown): T[] {
  if (typeof text !== 'string') return [];
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) ? (value as T[]) : [];
  } catch {
    return [];
  }
}

export function readLimit(limit: number | undefined, fallback: number): number {
  if (limit === undefined) return fallback;
  if (!Number.isInteger(limit) || limit <= 0) {
    throw new Error(`Plafond de lecture invalide (${limit}) — un entier positif est obligatoire.`);
  }
  return limit;
}

function offsetOf(offset: number | undefined): number {
  return offset !== undefined && Number.isInteger(offset) && offset > 0 ? offset : 0;
}

function batches<T>(items: readonly T[]): T[][] {
  const out: T[][] = [];
  for (let i = 0; i < items.length; i += BATCH_SIZE) out.push(items.slice(i, i + BATCH_SIZE));
  return out;
}

const placeholders = (n: number) => new Array(n).fill('?').join(', ');

function flagsOf(row: Row): MessageFlags {
  return {
    seen: row['seen'] === 1 || row['seen'] === 1n,
    flagged: row['flagged'] === 1 || row['flagged'] === 1n,
    answered: row['answered'] === 1 || row['answered'] === 1n,
    draft: row['draft'] === 1 || row['draft'] === 1n,
    deleted: row['deleted'] === 1 || row['deleted'] === 1n,
  };
}

function senderOf(row: Row): Participant {
  const name = str(row['from_name']);
  return {
    ...(name !== undefined ? { name } : {}),
    address: String(row['from_address']),
    kind: String(row['from_kind']) as ParticipantKind,
  };
}

function optional<K extends string, V>(key: K, value: V | undefined): { [P in K]?: V } {
  return (value === undefined ? {} : { [key]: value }) as { [P in K]?: V };
}

function messageOf(row: Row): StoredMessage {
  return {
    id: String(row['id']),
    accountId: String(row['account_id']),
    folderId: String(row['folder_id']),
    channel: String(row['channel']) as ChannelId,
    ...optional('uid', num(row['uid'])),
    ...optional('messageId', str(row['message_id'])),
    threadId: String(row['thread_id']),
    date: String(row['date']),
    ...optional('subject', str(row['subject'])),
    from: senderOf(row),
    to: jsonList<Participant>(row['recipients']),
    cc: jsonList<Participant>(row['cc']),
    bodyText: String(row['body_text'] ?? ''),
    language: String(row['language']),
    size: Number(row['size']),
    hasAttachments: Number(row['has_attachments']) === 1,
    flags: flagsOf(row),
    ...optional('inReplyTo', str(row['in_reply_to'])),
    references: jsonList<string>(row['refs']),
  };
}

const GREETING = /^(?:bonjour|bonsoir|hello|hi|dear|madame|monsieur|cher|chère)(?![\p{L}\p{N}_])/iu;

/** The first telling line of a body, for message lists. */
export function previewOf(body: string): string {
  for (const raw of body.split('\n')) {
    const line = raw.trim();
    if (line.length <= 3 || /^[[(<]/.test(line) || GREETING.test(line)) continue;
    return line.slice(0, 160);
  }
  return '';
}

function summaryOf(row: Row): MessageSummary {
  return {
    id: String(row['id']),
    folderId: String(row['folder_id']),
    threadId: String(row['thread_id']),
    date: String(row['date']),
    ...optional('subject', str(row['subject'])),
    from: senderOf(row),
    preview: previewOf(String(row['body_text'] ?? '')),
    size: Number(row['size']),
    hasAttachments: Number(row['has_attachments']) === 1,
    flags: flagsOf(row),
  };
}

function attachmentOf(row: Row): StoredAttachment {
  return {
    id: String(row['id']),
    messageId: String(row['message_id']),
    filename: String(row['filename']),
    contentType: String(row['content_type']),
    size: Number(row['size']),
    ...optional('text', str(row['text'])),
    ...optional('textSource', str(row['text_source']) as StoredAttachment['textSource']),
    archiveStatus: (str(row['archive_status']) ?? 'none') as ArchiveStatus,
    ...optional('archiveRef', str(row['archive_ref'])),
    ...optional('archiveNote', str(row['archive_note'])),
  };
}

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

export class Repository {
  readonly store: Store;

  constructor(store: Store) {
    this.store = store;
  }

  private get db() {
    return this.store.db;
  }

  // Accounts, practitioners, folders

  upsertAccount(account: Omit<Account, 'id'> & { readonly id?: string }): Account {
    const id = account.id ?? randomUUID();
    this.db
      .prepare(
        `INSERT INTO accounts (id, address, label, protocol, channel, owner_id) VALUES (?, ?, ?, ?, ?, ?)
         ON CONFLICT(id) DO UPDATE SET address = excluded.address, label = excluded.label,
           protocol = excluded.protocol, channel = excluded.channel, owner_id = excluded.owner_id`,
      )
      .run(
        id,
        account.address,
        account.label,
        account.protocol,
        account.channel,
        account.ownerId ?? null,
      );
    return { ...account, id };
  }

  accounts(ownerId?: string): Account[] {
    const rows =
      ownerId === undefined
        ? this.db.prepare('SELECT * FROM accounts ORDER BY label, id').all()
        : this.db
            .prepare('SELECT * FROM accounts WHERE owner_id = ? ORDER BY label, id')
            .all(ownerId);
    return rows.map((r) => ({
      id: String(r['id']),
      address: String(r['address']),
      label: String(r['label']),
      protocol: String(r['protocol']),
      channel: String(r['channel']),
      ...optional('ownerId', str(r['owner_id'])),
    }));
  }

  accountOwner(accountId: string): string | undefined {
    return str(
      this.db.prepare('SELECT owner_id FROM accounts WHERE id = ?').get(accountId)?.['owner_id'],
    );
  }

  setAccountCredentials(accountId: string, json: string): void {
    this.db
      .prepare(
        `INSERT INTO account_credentials (account_id, json, updated_at) VALUES (?, ?, ?)
         ON CONFLICT(account_id) DO UPDATE SET json = excluded.json, updated_at = excluded.updated_at`,
      )
      .run(accountId, json, now());
  }

  allAccountCredentials(): { accountId: string; json: string }[] {
    return this.db
      .prepare('SELECT account_id, json FROM account_credentials ORDER BY account_id')
      .all()
      .map((r) => ({ accountId: String(r['account_id']), json: String(r['json']) }));
  }

  upsertPractitioner(input: { label: string; id?: string; createdAt?: string }): Practitioner {
    const id = input.id ?? randomUUID();
    this.db
      .prepare(
        `INSERT INTO practitioners (id, label, created_at) VALUES (?, ?, ?)
         ON CONFLICT(id) DO UPDATE SET label = excluded.label`,
      )
      .run(id, input.label, input.createdAt ?? now());
    const row = this.db.prepare('SELECT * FROM practitioners WHERE id = ?').get(id)!;
    return { id, label: String(row['label']), createdAt: String(row['created_at']) };
  }

  practitioners(): Practitioner[] {
    return this.db
      .prepare('SELECT * FROM practitioners ORDER BY label, id')
      .all()
      .map((r) => ({
        id: String(r['id']),
        label: String(r['label']),
        createdAt: String(r['created_at']),
      }));
  }

  upsertFolder(folder: Omit<Folder, 'id'> & { readonly id?: string }): Folder {
    this.db
      .prepare(
        `INSERT INTO folders (id, account_id, path, name, role) VALUES (?, ?, ?, ?, ?)
         ON CONFLICT(account_id, path) DO UPDATE SET name = excluded.name, role = excluded.role`,
      )
      .run(folder.id ?? randomUUID(), folder.accountId, folder.path, folder.name, folder.role);
    const row = this.db
      .prepare('SELECT id FROM folders WHERE account_id = ? AND path = ?')
      .get(folder.accountId, folder.path)!;
    return { ...folder, id: String(row['id']) };
  }

  folderAccount(folderId: string): string | undefined {
    return str(
      this.db.prepare('SELECT account_id FROM folders WHERE id = ?').get(folderId)?.['account_id'],
    );
  }

  folders(accountId: string): Folder[] {
    return this.db
      .prepare('SELECT * FROM folders WHERE account_id = ? ORDER BY path')
      .all(accountId)
      .map((r) => ({
        id: String(r['id']),
        accountId: String(r['account_id']),
        path: String(r['path']),
        name: String(r['name']),
        role: String(r['role']) as FolderRole,
      }));
  }

  unreadCount(folderId: string): number {
    const row = this.db
      .prepare(
        'SELECT count(*) AS n FROM messages WHERE folder_id = ? AND seen = 0 AND deleted = 0',
      )
      .get(folderId);
    return Number(row?.['n'] ?? 0);
  }

  unreadCountsByAccount(accountId: string): Map<string, number> {
    const rows = this.db
      .prepare(
        `SELECT folder_id, count(*) AS n FROM messages
          WHERE account_id = ? AND seen = 0 AND deleted = 0 GROUP BY folder_id`,
      )
      .all(accountId);
    return new Map(rows.map((r) => [String(r['folder_id']), Number(r['n'])]));
  }

  // Messages

  upsertMessage(raw: RawMessage, options: UpsertOptions): StoredMessage {
    const accountId = this.folderAccount(options.folderId);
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
    return this.store.transaction(() => {
      let existing: Row | undefined;
      if (uid !== undefined) {
        existing =
          this.db
            .prepare('SELECT id, thread_id FROM messages WHERE folder_id = ? AND uid = ?')
            .get(options.folderId, uid) ??
          (logicalId
            ? this.db
                .prepare(
                  'SELECT id, thread_id FROM messages WHERE account_id = ? AND folder_id = ? AND message_id = ? AND uid IS NULL ORDER BY rowid LIMIT 1',
                )
                .get(accountId, options.folderId, logicalId)
            : undefined);
      } else if (logicalId) {
        existing = this.db
          .prepare(
            'SELECT id, thread_id FROM messages WHERE account_id = ? AND message_id = ? ORDER BY rowid LIMIT 1',
          )
          .get(accountId, logicalId);
      }
      const id = existing ? String(existing['id']) : randomUUID();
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
      if (existing) {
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
        this.db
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
          );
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
      if (existing) this.deleteFtsRow(id);
      // The full-text row shares the message's rowid, so that it is found without a scan.
      try {
        this.db
          .prepare(
            'INSERT INTO messages_fts (rowid, subject, body, sender, message_id) SELECT rowid, ?, ?, ?, id FROM messages WHERE id = ?',
          )
          .run(raw.subject ?? '', body, sender, id);
      } catch {
        // Rowids renumbered by a VACUUM may collide: any free rowid will do.
        this.db
          .prepare(
            'INSERT INTO messages_fts (subject, body, sender, message_id) VALUES (?, ?, ?, ?)',
          )
          .run(raw.subject ?? '', body, sender, id);
      }
      return this.message(id)!;
    });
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

  /**
   * The full-text table has no index on message_id: the row is found by the
   * rowid it shares with its message, checked against the id. Rowids that a
   * VACUUM renumbered fall back to the slow search, so nothing is left behind.
   */
  private deleteFtsRow(id: string): void {
    const fast = this.db
      .prepare(
        'DELETE FROM messages_fts WHERE rowid = (SELECT rowid FROM messages WHERE id = ?) AND message_id = ?',
      )
      .run(id, id);
    if (Number(fast.changes) === 0)
      this.db.prepare('DELETE FROM messages_fts WHERE message_id = ?').run(id);
  }

  // Erasure

  private purgeRow(row: Row): void {
    const id = String(row['id']);
    const accountId = String(row['account_id']);
    const logicalId = String(row['message_id'] ?? id);
    const db = this.db;
    this.deleteFtsRow(id);
    db.prepare('DELETE FROM entity_links WHERE account_id = ? AND message_id IN (?, ?)').run(
      accountId,
      id,
      logicalId,
    );
    db.prepare('DELETE FROM validations WHERE account_id = ? AND row_id = ?').run(accountId, id);
    db.prepare("DELETE FROM kind_rules WHERE account_id = ? AND scope = 'message' AND key = ?").run(
      accountId,
      id.toLowerCase(),
    );
    db.prepare('DELETE FROM outbox WHERE account_id = ? AND lower(in_reply_to) = ?').run(
      accountId,
      logicalId.toLowerCase(),
    );
    const acks = db
      .prepare('SELECT id, covered FROM acknowledgements WHERE account_id = ?')
      .all(accountId);
    for (const ack of acks) {
      const covered = String(ack['covered'] ?? '')
        .split('\n')
        .filter((x) => x !== '');
      const kept = covered.filter((x) => x !== id && x !== logicalId);
      if (kept.length === covered.length) continue;
      if (kept.length === 0)
        db.prepare('DELETE FROM acknowledgements WHERE id = ?').run(String(ack['id']));
      else
        db.prepare('UPDATE acknowledgements SET covered = ? WHERE id = ?').run(
          kept.join('\n'),
          String(ack['id']),
        );
    }
    db.prepare('DELETE FROM messages WHERE id = ?').run(id);
  }

  purge(messageId: string): boolean {
    return this.store.transaction(() => {
      const row = this.db
        .prepare('SELECT id, account_id, message_id FROM messages WHERE id = ?')
        .get(messageId);
      if (!row) return false;
      this.purgeRow(row);
      return true;
    });
  }

  purgeSender(accountId: string, address: string): number {
    const lower = address.trim().toLowerCase();
    return this.store.transaction(() => {
      const rows = this.db
        .prepare(
          'SELECT id, account_id, message_id FROM messages WHERE account_id = ? AND lower(from_address) = ?',
        )
        .all(accountId, lower);
      for (const row of rows) this.purgeRow(row);
      this.db
        .prepare("DELETE FROM kind_rules WHERE account_id = ? AND scope = 'sender' AND key = ?")
        .run(accountId, lower);
      const drafts = this.db
        .prepare('SELECT id, to_json, cc_json, bcc_json FROM outbox WHERE account_id = ?')
        .all(accountId);
      for (const d of drafts) {
        const all = [
          ...jsonList<Participant>(d['to_json']),
          ...jsonList<Participant>(d['cc_json']),
          ...jsonList<Participant>(d['bcc_json']),
        ];
        if (
          all.some(
            (p) => typeof p?.address === 'string' && p.address.trim().toLowerCase() === lower,
          )
        ) {
          this.db.prepare('DELETE FROM outbox WHERE id = ?').run(String(d['id']));
        }
      }
      return rows.length;
    });
  }

  purgeSenderMessages(accountId: string, address: string, ids: readonly string[]): number {
    if (ids.length === 0) return 0;
    const lower = address.trim().toLowerCase();
    return this.store.transaction(() => {
      let count = 0;
      for (const wanted of new Set(ids)) {
        const rows = this.db
          .prepare(
            `SELECT id, account_id, message_id FROM messages
              WHERE account_id = ? AND (id = ? OR message_id = ?) AND lower(from_address) = ?`,
          )
          .all(accountId, wanted, wanted, lower);
        for (const row of rows) {
          this.recordPurged(accountId, String(row['message_id'] ?? row['id']));
          this.purgeRow(row);
          count++;
        }
      }
      return count;
    });
  }

  private recordPurged(accountId: string, logicalId: string): void {
    this.db
      .prepare('INSERT OR IGNORE INTO purged_messages (account_id, message_id) VALUES (?, ?)')
      .run(accountId, logicalId);
  }

  /** The message left its folder in the mailbox: a later fetch must not bring it back. */
  forgetMessage(messageId: string): boolean {
    return this.store.transaction(() => {
      const row = this.db
        .prepare('SELECT id, account_id, message_id FROM messages WHERE id = ?')
        .get(messageId);
      if (!row) return false;
      this.recordPurged(String(row['account_id']), String(row['message_id'] ?? row['id']));
      this.purgeRow(row);
      return true;
    });
  }

  isPurged(accountId: string, messageId: string): boolean {
    return (
      this.db
        .prepare('SELECT 1 AS x FROM purged_messages WHERE account_id = ? AND message_id = ?')
        .get(accountId, messageId) !== undefined
    );
  }

  purgeAccount(accountId: string): number {
    return this.store.transaction(() => {
      const n = Number(
        this.db.prepare('SELECT count(*) AS n FROM messages WHERE account_id = ?').get(accountId)?.[
          'n'
        ] ?? 0,
      );
      this.db
        .prepare(
          'DELETE FROM messages_fts WHERE message_id IN (SELECT id FROM messages WHERE account_id = ?)',
        )
        .run(accountId);
      this.db.prepare('DELETE FROM accounts WHERE id = ?').run(accountId);
      return n;
    });
  }

  // Threads

  threadMessages(accountId: string, threadId: string): StoredMessage[] {
    return this.db
      .prepare(
        'SELECT * FROM messages WHERE account_id = ? AND thread_id = ? ORDER BY date ASC, rowid ASC',
      )
      .all(accountId, threadId)
      .map(messageOf);
  }

  threadAccount(threadId: string, ownerAccountIds?: readonly string[]): string | undefined {
    if (ownerAccountIds !== undefined) {
      if (ownerAccountIds.length === 0) return undefined;
      for (const batch of batches([...ownerAccountIds])) {
        const row = this.db
          .prepare(
            `SELECT account_id FROM messages WHERE thread_id = ? AND account_id IN (${placeholders(batch.length)}) LIMIT 1`,
          )
          .get(threadId, ...batch);
        if (row) return String(row['account_id']);
      }
      return undefined;
    }
    return str(
      this.db
        .prepare('SELECT account_id FROM messages WHERE thread_id = ? LIMIT 1')
        .get(threadId)?.['account_id'],
    );
  }

  threads(accountId: string, options: ListOptions = {}): Thread[] {
    const limit = readLimit(options.limit, 50);
    const deleted = options.includeDeleted ? 1 : 0;
    const order = options.order === 'date-asc' ? 'ASC' : 'DESC';
    const rows = this.db
      .prepare(
        `WITH ranked AS (
           SELECT thread_id, date, seen, subject, from_name, from_address, from_kind,
                  row_number() OVER (PARTITION BY thread_id ORDER BY date DESC, rowid DESC) AS rn,
                  max(date) OVER (PARTITION BY thread_id) AS last_date,
                  count(*) OVER (PARTITION BY thread_id) AS n,
                  sum(CASE WHEN seen = 0 THEN 1 ELSE 0 END) OVER (PARTITION BY thread_id) AS unread
             FROM messages WHERE account_id = ? AND (deleted = 0 OR ? = 1))
         SELECT * FROM ranked WHERE rn = 1 ORDER BY last_date ${order}, thread_id LIMIT ? OFFSET ?`,
      )
      .all(accountId, deleted, limit, offsetOf(options.offset));
    return rows.map((r) => ({
      id: String(r['thread_id']),
      accountId,
      ...optional('subject', str(r['subject'])),
      messageCount: Number(r['n']),
      unreadCount: Number(r['unread']),
      lastDate: String(r['last_date']),
      participants: [senderOf(r)],
    }));
  }

  // Search

  search(accountId: string, query: string, limit?: number): SearchHit[] {
    const max = readLimit(limit, 30);
    const text = query.trim();
    if (text === '') return [];
    // Always one literal phrase: the user's quotes and operators are text.
    const phrase = `"${text.replace(/"/g, '""')}"`;
    return this.db
      .prepare(
        `SELECT m.id, m.folder_id, m.date, m.subject, m.from_name, m.from_address, m.from_kind,
                snippet(messages_fts, 1, '[', ']', '…', 12) AS snippet
           FROM messages_fts JOIN messages m ON m.id = messages_fts.message_id
          WHERE messages_fts MATCH ? AND m.account_id = ? AND m.deleted = 0
          ORDER BY rank LIMIT ?`,
      )
      .all(phrase, accountId, max)
      .map((r) => ({
        messageId: String(r['id']),
        folderId: String(r['folder_id']),
        date: String(r['date']),
        ...optional('subject', str(r['subject'])),
        from: senderOf(r),
        snippet: String(r['snippet'] ?? ''),
      }));
  }

  private documentRows(sql: string, params: SqlValue[]): Document[] {
    return this.db
      .prepare(sql)
      .all(...params)
      .map((r) => ({
        id: String(r['id']),
        messageId: String(r['message_id']),
        filename: String(r['filename']),
        contentType: String(r['content_type']),
        date: String(r['date']),
        from: senderOf(r),
        ...optional('subject', str(r['subject'])),
        readable: r['text'] !== null && r['text'] !== undefined,
        ...optional('textSource', str(r['text_source']) as Document['textSource']),
        ...optional('archiveRef', str(r['archive_ref'])),
      }));
  }

  documents(accountId: string, options: ListOptions = {}): Document[] {
    const limit = readLimit(options.limit, 100);
    const order = options.order === 'date-asc' ? 'ASC' : 'DESC';
    return this.documentRows(
      `SELECT a.*, m.date, m.subject, m.from_name, m.from_address, m.from_kind
         FROM attachments a JOIN messages m ON m.id = a.message_id
        WHERE m.account_id = ? AND (m.deleted = 0 OR ? = 1)
        ORDER BY m.date ${order}, a.filename LIMIT ? OFFSET ?`,
      [accountId, options.includeDeleted ? 1 : 0, limit, offsetOf(options.offset)],
    );
  }

  /** Attachments are scanned first (CROSS JOIN keeps that order): they are far fewer than messages. */
  searchDocuments(accountId: string, query: string, limit?: number): Document[] {
    const max = readLimit(limit, 30);
    const pattern = `%${query.replace(/[\\%_]/g, '\\$&')}%`;
    return this.documentRows(
      `SELECT a.*, m.date, m.subject, m.from_name, m.from_address, m.from_kind
         FROM attachments a CROSS JOIN messages m ON m.id = a.message_id
        WHERE m.account_id = ? AND m.deleted = 0 AND a.text IS NOT NULL
          AND (a.text LIKE ? ESCAPE '\\' OR a.filename LIKE ? ESCAPE '\\')
        ORDER BY m.date DESC LIMIT ?`,
      [accountId, pattern, pattern, max],
    );
  }

  // Sync cursor

  syncState(folderId: string): SyncState | undefined {
    const r = this.db.prepare('SELECT * FROM sync_state WHERE folder_id = ?').get(folderId);
    if (!r) return undefined;
    return {
      folderId,
      ...optional('uidValidity', num(r['uid_validity'])),
      ...optional('highestUid', num(r['highest_uid'])),
      ...optional('lastSync', str(r['last_sync'])),
    };
  }

  /** A changed UIDVALIDITY invalidates the cursor. */
  setSyncState(state: SyncState): { uidValidityChanged: boolean } {
    const before = this.syncState(state.folderId);
    const changed =
      before?.uidValidity !== undefined &&
      state.uidValidity !== undefined &&
      before.uidValidity !== state.uidValidity;
    this.db
      .prepare(
        `INSERT INTO sync_state (folder_id, uid_validity, highest_uid, last_sync) VALUES (?, ?, ?, ?)
         ON CONFLICT(folder_id) DO UPDATE SET uid_validity = excluded.uid_validity,
           highest_uid = excluded.highest_uid, last_sync = excluded.last_sync`,
      )
      .run(
        state.folderId,
        state.uidValidity ?? null,
        changed ? null : (state.highestUid ?? null),
        state.lastSync ?? null,
      );
    return { uidValidityChanged: changed };
  }

  // Summaries, verdicts, AI journal

  messagesToSummarize(accountId: string, since: string, limit: number, engine?: string): string[] {
    const max = readLimit(limit, 50);
    return this.db
      .prepare(
        `SELECT m.id FROM messages m LEFT JOIN message_summaries s ON s.message_id = m.id
          WHERE m.account_id = ? AND m.deleted = 0 AND m.date >= ?
            AND (s.message_id IS NULL OR (? IS NOT NULL AND s.engine <> ?))
          ORDER BY m.date DESC LIMIT ?`,
      )
      .all(accountId, since, engine ?? null, engine ?? null, max)
      .map((r) => String(r['id']));
  }

  messagesToAnalyse(accountId: string, since: string, limit: number): string[] {
    const max = readLimit(limit, 50);
    return this.db
      .prepare(
        `SELECT m.id FROM messages m LEFT JOIN quarnel_verdicts v ON v.message_id = m.id
          WHERE m.account_id = ? AND m.deleted = 0 AND m.date >= ? AND v.message_id IS NULL
          ORDER BY m.date DESC LIMIT ?`,
      )
      .all(accountId, since, max)
      .map((r) => String(r['id']));
  }

  putSummary(
    messageId: string,
    accountId: string,
    engine: string,
    points: readonly DigestPoint[],
    rejected: number,
    source: string | null,
  ): void {
    this.db
      .prepare(
        `INSERT INTO message_summaries (message_id, account_id, engine, points, rejected, created_at, source)
         VALUES (?, ?, ?, ?, ?, ?, ?)
         ON CONFLICT(message_id) DO UPDATE SET account_id = excluded.account_id, engine = excluded.engine,
           points = excluded.points, rejected = excluded.rejected, created_at = excluded.created_at,
           source = excluded.source`,
      )
      .run(messageId, accountId, engine, JSON.stringify(points), rejected, now(), source);
  }

  dropSummaries(ids: readonly string[]): void {
    for (const batch of batches([...ids])) {
      this.db
        .prepare(
          `DELETE FROM message_summaries WHERE message_id IN (${placeholders(batch.length)})`,
        )
        .run(...batch);
    }
  }

  summaries(ids: readonly string[]): Map<string, StoredSummary> {
    const out = new Map<string, StoredSummary>();
    for (const batch of batches([...new Set(ids)])) {
      const rows = this.db
        .prepare(
          `SELECT message_id, engine, points, source FROM message_summaries WHERE message_id IN (${placeholders(batch.length)})`,
        )
        .all(...batch);
      for (const r of rows) {
        out.set(String(r['message_id']), {
          engine: String(r['engine']),
          points: jsonList<DigestPoint>(r['points']),
          source: str(r['source']) ?? null,
        });
      }
    }
    return out;
  }

  summaryCoverage(accountId: string, since: string): { messages: number; summarized: number } {
    const r = this.db
      .prepare(
        `SELECT count(*) AS n,
                sum(CASE WHEN s.message_id IS NOT NULL AND s.points <> '[]' THEN 1 ELSE 0 END) AS done
           FROM messages m LEFT JOIN message_summaries s ON s.message_id = m.id
          WHERE m.account_id = ? AND m.deleted = 0 AND m.date >= ?`,
      )
      .get(accountId, since);
    return { messages: Number(r?.['n'] ?? 0), summarized: Number(r?.['done'] ?? 0) };
  }

  putQuarnelVerdict(
    messageId: string,
    accountId: string,
    analyzer: string,
    verdict: unknown,
  ): void {
    this.db
      .prepare(
        `INSERT INTO quarnel_verdicts (message_id, account_id, analyzer, verdict, analysed_at) VALUES (?, ?, ?, ?, ?)
         ON CONFLICT(message_id) DO UPDATE SET account_id = excluded.account_id, analyzer = excluded.analyzer,
           verdict = excluded.verdict, analysed_at = excluded.analysed_at`,
      )
      .run(messageId, accountId, analyzer, JSON.stringify(verdict), now());
  }

  quarnelVerdict(
    messageId: string,
  ): { analyzer: string; analysedAt: string; verdict: unknown } | undefined {
    const r = this.db.prepare('SELECT * FROM quarnel_verdicts WHERE message_id = ?').get(messageId);
    if (!r) return undefined;
    let verdict: unknown;
    try {
      verdict = JSON.parse(String(r['verdict']));
    } catch {
      verdict = undefined;
    }
    return { analyzer: String(r['analyzer']), analysedAt: String(r['analysed_at']), verdict };
  }

  logAiAction(action: Omit<AiAction, 'at'>): void {
    this.db
      .prepare(
        'INSERT INTO ai_actions (account_id, action, message_id, proposed, author, outcome, at) VALUES (?, ?, ?, ?, ?, ?, ?)',
      )
      .run(
        action.accountId,
        action.action,
        action.messageId ?? null,
        action.proposed ?? null,
        action.author,
        action.outcome,
        now(),
      );
  }

  aiActions(accountId: string): AiAction[] {
    return this.db
      .prepare('SELECT * FROM ai_actions WHERE account_id = ? ORDER BY id')
      .all(accountId)
      .map((r) => ({
        accountId: String(r['account_id']),
        action: String(r['action']),
        ...optional('messageId', str(r['message_id'])),
        ...optional('proposed', str(r['proposed'])),
        author: String(r['author']),
        outcome: String(r['outcome']) as AiAction['outcome'],
        at: String(r['at']),
      }));
  }
}
