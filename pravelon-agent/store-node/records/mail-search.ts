/** Full-text search of messages, and the documents (attachments) of an account. */

import type { Participant } from '@voldrane/pravelon-core';
import type { SqlValue } from '../driver.ts';
import { offsetOf, optional, readLimit, senderOf, str, type ListOptions } from '../mail-rows.ts';
import type { Store } from '../store.ts';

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

export class MailSearch {
  readonly store: Store;

  constructor(store: Store) {
    this.store = store;
  }

  private get db() {
    return this.store.db;
  }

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
}
