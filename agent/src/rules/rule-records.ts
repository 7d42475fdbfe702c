// The copy of an account's rules in its account record, which the
// cross-device sync carries, kept in step with the offline store.

import { checkMailRule, type MailRule } from '@voldrane/contract/mail-rules';
import type { AccountRecordStore } from '../stores/accounts.ts';
import { canonicalJson } from '@voldrane/contract/canonical-json';
import type { MailRuleStore } from './rule-store.ts';

/** Rules sorted by id, each one's members by name: equal lists give equal texts. */
export function rulesFingerprint(rules: readonly unknown[]): string {
  const id = (r: unknown) => String((r as { id?: unknown } | null)?.id ?? '');
  return canonicalJson([...rules].sort((a, b) => (id(a) < id(b) ? -1 : id(a) > id(b) ? 1 : 0)));
}

/** Writes the store's list into the account's record; false when there is no record. */
export function publishRules(
  records: AccountRecordStore,
  accountId: string,
  rules: readonly MailRule[],
): boolean {
  const record = records.listAccountRecords().find((r) => r.account.id === accountId);
  if (!record) return false;
  records.saveAccountRecord({ ...record, rules: [...rules] });
  return true;
}

/**
 * Aligns the store with the record (on session open and after the account
 * records were synchronised). The record wins, except when it has never
 * carried rules: then the store's rules are published. Answers whether a
 * full synchronisation is due.
 */
export function alignRules(
  records: AccountRecordStore,
  store: MailRuleStore,
  accountId: string,
): boolean {
  const record = records.listAccountRecords().find((r) => r.account.id === accountId);
  if (!record) return false;
  const local = store.list();
  if (record.rules === undefined) {
    if (!local.length) return false;
    return publishRules(records, accountId, local);
  }
  if (rulesFingerprint(record.rules) === rulesFingerprint(local)) return false;
  const valid: MailRule[] = [];
  for (const value of record.rules) {
    try {
      valid.push(checkMailRule(value));
    } catch {
      // A rule another device wrote badly is dropped, not fatal.
    }
  }
  const kept = new Set(valid.map((r) => r.id));
  for (const rule of local) if (!kept.has(rule.id)) store.remove(rule.id);
  for (const rule of valid) store.save(rule);
  return false;
}
