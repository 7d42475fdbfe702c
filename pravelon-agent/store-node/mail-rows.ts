/**
 * The mail records' shared shapes and row readers: flags, messages, their
 * summaries and attachments as every mail record class reads them, and the
 * small helpers of their queries. Every operation is synchronous; every
 * multi-table write runs in one transaction; nothing is erased except by an
 * explicit purge.
 */

import type { ChannelId, Participant, ParticipantKind } from '@voldrane/pravelon-core';
import type { Store } from './store.ts';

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

export const FLAG_NAMES = ['seen', 'flagged', 'answered', 'draft', 'deleted'] as const;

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

export interface ListOptions {
  readonly limit?: number;
  readonly offset?: number;
  readonly order?: 'date-desc' | 'date-asc';
  readonly includeDeleted?: boolean;
  readonly unreadOnly?: boolean;
  readonly flaggedOnly?: boolean;
}

/** Bound parameters per statement stay far below SQLite's limit. */
export const BATCH_SIZE = 500;

export type Row = Record<string, unknown>;

export const now = () => new Date().toISOString();
export const str = (v: unknown): string | undefined =>
  v === null || v === undefined ? undefined : String(v);
export const num = (v: unknown): number | undefined =>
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

export function offsetOf(offset: number | undefined): number {
  return offset !== undefined && Number.isInteger(offset) && offset > 0 ? offset : 0;
}

export function batches<T>(items: readonly T[]): T[][] {
  const out: T[][] = [];
  for (let i = 0; i < items.length; i += BATCH_SIZE) out.push(items.slice(i, i + BATCH_SIZE));
  return out;
}

export const placeholders = (n: number) => new Array(n).fill('?').join(', ');

export function flagsOf(row: Row): MessageFlags {
  return {
    seen: row['seen'] === 1 || row['seen'] === 1n,
    flagged: row['flagged'] === 1 || row['flagged'] === 1n,
    answered: row['answered'] === 1 || row['answered'] === 1n,
    draft: row['draft'] === 1 || row['draft'] === 1n,
    deleted: row['deleted'] === 1 || row['deleted'] === 1n,
  };
}

export function senderOf(row: Row): Participant {
  const name = str(row['from_name']);
  return {
    ...(name !== undefined ? { name } : {}),
    address: String(row['from_address']),
    kind: String(row['from_kind']) as ParticipantKind,
  };
}

export function optional<K extends string, V>(key: K, value: V | undefined): { [P in K]?: V } {
  return (value === undefined ? {} : { [key]: value }) as { [P in K]?: V };
}

export function messageOf(row: Row): StoredMessage {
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

export function summaryOf(row: Row): MessageSummary {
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

export function attachmentOf(row: Row): StoredAttachment {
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

/**
 * The full-text table has no index on message_id: the row is found by the
 * rowid it shares with its message, checked against the id. Rowids that a
 * VACUUM renumbered fall back to the slow search, so nothing is left behind.
 */
export function deleteFtsRow(store: Store, id: string): void {
  const fast = store.db
    .prepare(
      'DELETE FROM messages_fts WHERE rowid = (SELECT rowid FROM messages WHERE id = ?) AND message_id = ?',
    )
    .run(id, id);
  if (Number(fast.changes) === 0)
    store.db.prepare('DELETE FROM messages_fts WHERE message_id = ?').run(id);
}
