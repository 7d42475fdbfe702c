/** Links between a message and an entity, confirmed by the user: one per message. */

import { randomUUID } from 'node:crypto';
import type { Entity } from '@voldrane/pravelon-core';
import type { Store } from '../store.ts';

export interface EntityLink {
  readonly id: string;
  readonly accountId: string;
  readonly messageId: string;
  readonly entityKey: string;
  readonly entityLabel: string;
  readonly decidedAt: string;
}

function linkOf(r: Record<string, unknown>): EntityLink {
  return {
    id: String(r['id']),
    accountId: String(r['account_id']),
    messageId: String(r['message_id']),
    entityKey: String(r['entity_key']),
    entityLabel: String(r['entity_label']),
    decidedAt: String(r['decided_at']),
  };
}

export class EntityLinks {
  readonly store: Store;

  constructor(store: Store) {
    this.store = store;
  }

  /** A second confirmation of the same message replaces the first and keeps its id. */
  confirm(
    accountId: string,
    messageId: string,
    entityKey: string,
    entityLabel: string,
  ): EntityLink {
    this.store.db
      .prepare(
        `INSERT INTO entity_links (id, account_id, message_id, entity_key, entity_label, decided_at) VALUES (?, ?, ?, ?, ?, ?)
         ON CONFLICT(account_id, message_id) DO UPDATE SET entity_key = excluded.entity_key,
           entity_label = excluded.entity_label, decided_at = excluded.decided_at`,
      )
      .run(randomUUID(), accountId, messageId, entityKey, entityLabel, new Date().toISOString());
    return linkOf(
      this.store.db
        .prepare('SELECT * FROM entity_links WHERE account_id = ? AND message_id = ?')
        .get(accountId, messageId)!,
    );
  }

  forget(id: string): boolean {
    return (
      Number(this.store.db.prepare('DELETE FROM entity_links WHERE id = ?').run(id).changes) > 0
    );
  }

  accountOf(id: string): string | undefined {
    const row = this.store.db.prepare('SELECT account_id FROM entity_links WHERE id = ?').get(id);
    return row ? String(row['account_id']) : undefined;
  }

  list(accountId: string): EntityLink[] {
    return this.store.db
      .prepare(
        'SELECT * FROM entity_links WHERE account_id = ? ORDER BY decided_at DESC, rowid DESC',
      )
      .all(accountId)
      .map(linkOf);
  }

  /** Ready for the entity grouping: message identifier → confirmed entity. */
  overridesFor(accountId: string): Map<string, Entity> {
    return new Map(
      this.list(accountId).map((l) => [l.messageId, { key: l.entityKey, label: l.entityLabel }]),
    );
  }
}
