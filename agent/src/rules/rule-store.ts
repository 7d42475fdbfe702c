// An account's mail rules in its offline store, listed by ascending order.

import { checkMailRule, type MailRule } from '@voldrane/contract/mail-rules';
import { parseJson, type SqlCipherDatabase } from '../stores/database.ts';

interface RuleRow {
  id: string;
  name: string;
  enabled: number;
  order_index: number;
  match: string;
  conditions_json: string;
  actions_json: string;
  stop_processing: number;
}

export class MailRuleStore {
  readonly #db: SqlCipherDatabase;

  constructor(db: SqlCipherDatabase) {
    this.#db = db;
  }

  /** The stored rules; a row that no longer reads as a rule is left out. */
  list(): MailRule[] {
    const rows = this.#db.all<RuleRow>('SELECT * FROM mail_rules ORDER BY order_index, id');
    const rules: MailRule[] = [];
    for (const row of rows) {
      try {
        rules.push(
          checkMailRule({
            id: row.id,
            name: row.name,
            enabled: row.enabled === 1,
            order: row.order_index,
            match: row.match,
            conditions: parseJson(row.conditions_json, []),
            actions: parseJson(row.actions_json, []),
            stopProcessing: row.stop_processing === 1,
          }),
        );
      } catch {
        // A damaged row must not hide the others.
      }
    }
    return rules;
  }

  /** Inserts or replaces by id. */
  save(rule: MailRule): void {
    this.#db.run(
      `INSERT OR REPLACE INTO mail_rules
         (id, name, enabled, order_index, match, conditions_json, actions_json, stop_processing)
       VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
      rule.id,
      rule.name,
      rule.enabled ? 1 : 0,
      rule.order,
      rule.match,
      JSON.stringify(rule.conditions),
      JSON.stringify(rule.actions),
      rule.stopProcessing ? 1 : 0,
    );
  }

  remove(id: string): void {
    this.#db.run('DELETE FROM mail_rules WHERE id = ?', id);
  }
}
