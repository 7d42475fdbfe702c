/**
 * Erasure: a message, a sender's messages or a whole account, with every trace
 * they left in the other records. Messages that left their mailbox are
 * remembered, so a later fetch does not bring them back.
 */

import type { Participant } from '@voldrane/pravelon-core';
import { deleteFtsRow, jsonList, type Row } from '../mail-rows.ts';
import type { Store } from '../store.ts';

export class Erasure {
  readonly store: Store;

  constructor(store: Store) {
    this.store = store;
  }

  private get db() {
    return this.store.db;
  }

  private purgeRow(row: Row): void {
    const id = String(row['id']);
    const accountId = String(row['account_id']);
    const logicalId = String(row['message_id'] ?? id);
    const db = this.db;
    deleteFtsRow(this.store, id);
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
}
