/** Threads: their messages, the account holding one, and the account's thread list. */

import type { Participant } from '@voldrane/pravelon-core';
import {
  batches,
  messageOf,
  offsetOf,
  optional,
  placeholders,
  readLimit,
  senderOf,
  str,
  type ListOptions,
  type StoredMessage,
} from '../mail-rows.ts';
import type { Store } from '../store.ts';

export interface Thread {
  readonly id: string;
  readonly accountId: string;
  readonly subject?: string;
  readonly messageCount: number;
  readonly unreadCount: number;
  readonly lastDate: string;
  readonly participants: readonly Participant[];
}

export class Threads {
  readonly store: Store;

  constructor(store: Store) {
    this.store = store;
  }

  private get db() {
    return this.store.db;
  }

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
}
