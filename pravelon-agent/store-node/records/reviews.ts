/** The review's memory: what the user acknowledged, and when they last looked. */

import { randomUUID } from 'node:crypto';
import type { Acknowledgement, Digest, Disposition } from '@voldrane/pravelon-core';
import type { Store } from '../store.ts';

export class Reviews {
  readonly store: Store;

  constructor(store: Store) {
    this.store = store;
  }

  acknowledgements(accountId: string): Acknowledgement[] {
    return this.store.db
      .prepare('SELECT * FROM acknowledgements WHERE account_id = ? ORDER BY acked_at, rowid')
      .all(accountId)
      .map((r) => ({
        groupKey: String(r['group_key']),
        disposition: String(r['disposition']) as Disposition,
        at: String(r['acked_at']),
        coveredMessageIds: String(r['covered'] ?? '')
          .split('\n')
          .filter((id) => id !== ''),
      }));
  }

  /** Covers exactly the messages the digest showed, never a list given by the caller. */
  acknowledge(accountId: string, digest: Digest, disposition: Disposition): Acknowledgement {
    const covered = [...new Set(digest.sources.map((s) => s.messageId))];
    const at = new Date().toISOString();
    this.store.db
      .prepare(
        `INSERT INTO acknowledgements (id, account_id, group_key, disposition, acked_at, covered) VALUES (?, ?, ?, ?, ?, ?)
         ON CONFLICT(account_id, group_key) DO UPDATE SET disposition = excluded.disposition,
           acked_at = excluded.acked_at, covered = excluded.covered`,
      )
      .run(randomUUID(), accountId, digest.key, disposition, at, covered.join('\n'));
    return { groupKey: digest.key, disposition, at, coveredMessageIds: covered };
  }

  /** The entry comes back into the review. */
  reopen(accountId: string, groupKey: string): boolean {
    const result = this.store.db
      .prepare('DELETE FROM acknowledgements WHERE account_id = ? AND group_key = ?')
      .run(accountId, groupKey);
    return Number(result.changes) > 0;
  }

  lastVisit(accountId: string): string | undefined {
    const row = this.store.db
      .prepare('SELECT last_seen FROM visits WHERE account_id = ?')
      .get(accountId);
    return row ? String(row['last_seen']) : undefined;
  }

  /** Called only after the review was served, so what arrived since the last visit is read first. */
  markVisit(accountId: string, at: string = new Date().toISOString()): void {
    this.store.db
      .prepare(
        `INSERT INTO visits (account_id, last_seen) VALUES (?, ?)
         ON CONFLICT(account_id) DO UPDATE SET last_seen = excluded.last_seen`,
      )
      .run(accountId, at);
  }
}
