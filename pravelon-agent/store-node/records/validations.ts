/** The clinical validation queue: a decided entry is never rewritten by a later scan. */

import { randomUUID } from 'node:crypto';
import { formatDate, PravelonError } from '@voldrane/pravelon-core';
import type { Store } from '../store.ts';

export type ValidationStatus = 'pending' | 'confirmed' | 'rejected';

export interface ValidationEntry<Item = unknown> {
  readonly id: string;
  readonly accountId: string;
  readonly itemId: string;
  readonly rowId: string;
  readonly status: ValidationStatus;
  readonly item: Item;
  readonly createdAt: string;
  readonly decidedAt?: string;
  readonly decidedBy?: string;
  readonly note?: string;
  readonly documentId?: string;
}

export interface ValidationDecision {
  readonly status: 'confirmed' | 'rejected';
  readonly by: string;
  readonly at: string;
  readonly note?: string;
  readonly documentId?: string;
}

function entryOf(r: Record<string, unknown>): ValidationEntry | undefined {
  let item: unknown;
  try {
    item = JSON.parse(String(r['item']));
  } catch {
    return undefined;
  }
  const opt = (key: string) =>
    r[key] === null || r[key] === undefined ? {} : { [key]: String(r[key]) };
  return {
    id: String(r['id']),
    accountId: String(r['account_id']),
    itemId: String(r['item_id']),
    rowId: String(r['row_id']),
    status: String(r['status']) as ValidationStatus,
    item,
    createdAt: String(r['created_at']),
    ...(r['decided_at'] != null ? { decidedAt: String(r['decided_at']) } : {}),
    ...(r['decided_by'] != null ? { decidedBy: String(r['decided_by']) } : {}),
    ...opt('note'),
    ...(r['document_id'] != null ? { documentId: String(r['document_id']) } : {}),
  } as ValidationEntry;
}

export class Validations {
  readonly store: Store;

  constructor(store: Store) {
    this.store = store;
  }

  enqueue<Item extends { readonly id: string }>(
    accountId: string,
    rowId: string,
    item: Item,
    at: string = new Date().toISOString(),
  ): ValidationEntry {
    this.store.db
      .prepare(
        `INSERT INTO validations (id, account_id, item_id, row_id, status, item, created_at)
         VALUES (?, ?, ?, ?, 'pending', ?, ?)
         ON CONFLICT(account_id, item_id) DO UPDATE SET row_id = excluded.row_id, item = excluded.item
           WHERE validations.status = 'pending'`,
      )
      .run(randomUUID(), accountId, item.id, rowId, JSON.stringify(item), at);
    const entry = this.byItem(accountId, item.id);
    if (!entry) throw new Error(`entrée de file introuvable après insertion : ${item.id}`);
    return entry;
  }

  /** Oldest first; a row whose item cannot be read is skipped, never hiding the rest. */
  list(accountId: string, status?: ValidationStatus): ValidationEntry[] {
    const rows =
      status === undefined
        ? this.store.db
            .prepare('SELECT * FROM validations WHERE account_id = ? ORDER BY created_at, rowid')
            .all(accountId)
        : this.store.db
            .prepare(
              'SELECT * FROM validations WHERE account_id = ? AND status = ? ORDER BY created_at, rowid',
            )
            .all(accountId, status);
    return rows.map(entryOf).filter((e): e is ValidationEntry => e !== undefined);
  }

  get(id: string): ValidationEntry | undefined {
    const row = this.store.db.prepare('SELECT * FROM validations WHERE id = ?').get(id);
    return row ? entryOf(row) : undefined;
  }

  byItem(accountId: string, itemId: string): ValidationEntry | undefined {
    const row = this.store.db
      .prepare('SELECT * FROM validations WHERE account_id = ? AND item_id = ?')
      .get(accountId, itemId);
    return row ? entryOf(row) : undefined;
  }

  count(accountId: string, status: ValidationStatus): number {
    const row = this.store.db
      .prepare('SELECT count(*) AS n FROM validations WHERE account_id = ? AND status = ?')
      .get(accountId, status);
    return Number(row?.['n'] ?? 0);
  }

  decide(id: string, decision: ValidationDecision): ValidationEntry {
    const row = this.store.db
      .prepare('SELECT status, decided_at FROM validations WHERE id = ?')
      .get(id);
    if (!row) throw new PravelonError('introuvable', `entrée de file inconnue : ${id}`);
    const status = String(row['status']);
    if (status !== 'pending') {
      const date = row['decided_at'] != null ? formatDate(String(row['decided_at'])) : '?';
      const word = status === 'confirmed' ? 'confirmée' : 'refusée';
      throw new PravelonError(
        'deja-decide',
        `cette entrée a déjà été ${word} le ${date} — la rouvrir d'abord`,
      );
    }
    // A later decision never erases the document an earlier confirmation produced.
    this.store.db
      .prepare(
        `UPDATE validations SET status = ?, decided_at = ?, decided_by = ?, note = ?,
           document_id = COALESCE(?, document_id) WHERE id = ? AND status = 'pending'`,
      )
      .run(
        decision.status,
        decision.at,
        decision.by,
        decision.note ?? null,
        decision.documentId ?? null,
        id,
      );
    return this.get(id)!;
  }

  /** Back to pending; the note and document stay, so the deposit remains visible. */
  reopen(id: string): ValidationEntry {
    const result = this.store.db
      .prepare(
        "UPDATE validations SET status = 'pending', decided_at = NULL, decided_by = NULL WHERE id = ?",
      )
      .run(id);
    if (Number(result.changes) === 0)
      throw new PravelonError('introuvable', `entrée de file inconnue : ${id}`);
    return this.get(id)!;
  }

  /** The first delivery counts; repeats are ignored. */
  markAutoDelivered(
    accountId: string,
    itemId: string,
    documentId: string,
    at: string = new Date().toISOString(),
  ): boolean {
    const result = this.store.db
      .prepare(
        'INSERT OR IGNORE INTO segur_auto_delivered (account_id, item_id, document_id, delivered_at) VALUES (?, ?, ?, ?)',
      )
      .run(accountId, itemId, documentId, at);
    return Number(result.changes) > 0;
  }

  autoDeliveredItemIds(accountId: string): Set<string> {
    return new Set(
      this.store.db
        .prepare('SELECT item_id FROM segur_auto_delivered WHERE account_id = ?')
        .all(accountId)
        .map((r) => String(r['item_id'])),
    );
  }
}
