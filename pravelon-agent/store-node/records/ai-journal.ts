/** The journal of what the assistant did or was refused, per account. */

import { now, optional, str } from '../mail-rows.ts';
import type { Store } from '../store.ts';

export interface AiAction {
  readonly accountId: string;
  readonly action: string;
  readonly messageId?: string;
  readonly proposed?: string;
  readonly author: string;
  readonly outcome: 'applied' | 'refused-unconfirmed';
  readonly at?: string;
}

export class AiJournal {
  readonly store: Store;

  constructor(store: Store) {
    this.store = store;
  }

  private get db() {
    return this.store.db;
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
