// Running an account's enabled rules over some of its cached messages, as a
// batch: each message in its own transaction, a failing one left as it was.

import type { CustomTag } from '@voldrane/contract/tag-keywords';
import type { MailSession } from '../sessions/mail-session.ts';
import type { LogLine } from '../stores/database.ts';
import { applyRulesToMessage } from './rule-engine.ts';
import { MailRuleStore } from './rule-store.ts';

export interface RulesRun {
  /** How many rules are enabled. */
  rules: number;
  /** How many messages changed. */
  changed: number;
  /** The paths messages were moved to. */
  movedTo: string[];
  /** The id of each moved message's copy, by the message's id. */
  movedIds: Map<string, string>;
}

export function runRules(
  session: MailSession,
  messageIds: readonly string[],
  customTags: readonly CustomTag[],
  log: LogLine,
): RulesRun {
  const rules = new MailRuleStore(session.cache.db).list().filter((r) => r.enabled);
  const result: RulesRun = { rules: rules.length, changed: 0, movedTo: [], movedIds: new Map() };
  if (!rules.length) return result;
  const target = { db: session.cache.db, queue: session.queue, tree: session.tree, customTags };
  for (const id of messageIds) {
    try {
      const outcome = session.cache.db.transaction(() => applyRulesToMessage(target, rules, id));
      if (outcome.changed) result.changed++;
      if (outcome.movedId) result.movedIds.set(id, outcome.movedId);
      if (outcome.movedTo && !result.movedTo.includes(outcome.movedTo.path))
        result.movedTo.push(outcome.movedTo.path);
    } catch (error) {
      log(`[regles] message laissé tel quel : ${(error as Error).name}`);
    }
  }
  return result;
}
