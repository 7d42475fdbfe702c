// The rules page's forms as submitted: a rule's rows, a quick step's rows,
// and the order after moving a rule (blocked senders always first).

import {
  MAX_ACTIONS,
  MAX_CONDITIONS,
  type MailRule,
  type RuleActionRow,
  type RuleFormRow,
} from '../mail/rules.ts';
import { normalizeQuickActions, type QuickAction, type QuickStep } from '../mail/quick-steps.ts';
import { textField, ticked, type FormFields, type Json } from './settings-page.ts';

export const QUICK_ROWS = 5;

export const isBlockedRule = (rule: MailRule): boolean => rule.id.startsWith('blocked-sender:');
export const isSmartRule = (rule: MailRule): boolean =>
  rule.conditions.length === 1 && rule.conditions[0]!.field === 'smart';

/** The rows of the rule form as submitted: `field.N`, `operator.N`, `value.N`; `kind.N`, `folder.N`, `label.N`. */
export function ruleFormOf(fields: FormFields): {
  name: string;
  match: string;
  conditions: RuleFormRow[];
  actions: RuleActionRow[];
  enabled: boolean;
  stopProcessing: boolean;
} {
  const conditions: RuleFormRow[] = [];
  for (let i = 0; i < MAX_CONDITIONS; i++) {
    if (fields.get(`value.${i}`) === null) continue;
    conditions.push({
      field: textField(fields, `field.${i}`),
      operator: textField(fields, `operator.${i}`),
      value: textField(fields, `value.${i}`),
    });
  }
  const actions: RuleActionRow[] = [];
  for (let i = 0; i < MAX_ACTIONS; i++) {
    if (fields.get(`kind.${i}`) === null) continue;
    const kind = textField(fields, `kind.${i}`);
    // A row without a folder or tag where one is needed stays as typed: the check refuses it.
    actions.push({
      kind,
      destFolderId: textField(fields, `folder.${i}`),
      label: textField(fields, `label.${i}`),
    });
  }
  return {
    name: textField(fields, 'name'),
    match: textField(fields, 'match'),
    conditions,
    actions,
    enabled: ticked(fields, 'enabled'),
    stopProcessing: ticked(fields, 'stopProcessing'),
  };
}

/** The new order after moving an ordinary rule by one: blocked senders first, numbered from 0. */
export function orderAfterRuleMove(
  rules: readonly MailRule[],
  id: string,
  by: -1 | 1,
): string[] | null {
  const sorted = [...rules].sort((a, b) => a.order - b.order);
  const blocked = sorted.filter(isBlockedRule).map((r) => r.id);
  const ordinary = sorted.filter((r) => !isBlockedRule(r)).map((r) => r.id);
  const at = ordinary.indexOf(id);
  const to = at + by;
  if (at < 0 || to < 0 || to >= ordinary.length) return null;
  [ordinary[at], ordinary[to]] = [ordinary[to]!, ordinary[at]!];
  return [...blocked, ...ordinary];
}

const addresses = (text: string): string[] =>
  text
    .split(/[\s,;]+/)
    .map((a) => a.trim())
    .filter((a) => a !== '');

/**
 * A quick step's actions from its five rows; null when a row names an
 * unknown folder or tag (the form is then invalid).
 */
export function quickActionsOf(
  fields: FormFields,
  folders: readonly string[],
  tags: readonly string[],
): QuickAction[] | null {
  const raw: Json[] = [];
  for (let i = 0; i < QUICK_ROWS; i++) {
    const kind = textField(fields, `qkind.${i}`);
    if (!kind) continue;
    const action: Json = { kind };
    if (kind === 'move' || kind === 'copy') {
      const path = textField(fields, `qfolder.${i}`);
      if (!folders.includes(path)) return null;
      action.path = path;
    } else if (kind === 'addTag') {
      const tag = textField(fields, `qtag.${i}`);
      if (!tags.includes(tag)) return null;
      action.tag = tag;
    } else {
      for (const key of ['to', 'cc', 'bcc']) {
        const list = addresses(textField(fields, `q${key}.${i}`));
        if (list.length) action[key] = list;
      }
      const subject = textField(fields, `qsubject.${i}`);
      if (subject) action.subject = subject;
      const text = textField(fields, `qtext.${i}`);
      if (text) action.text = text;
    }
    raw.push(action);
  }
  return normalizeQuickActions(raw);
}

/** The typed quick step, every row as chosen, to draw the refused form again. */
export function quickDraftOf(fields: FormFields, name: string, accountId: string): QuickStep {
  const actions: QuickAction[] = [];
  for (let i = 0; i < QUICK_ROWS; i++) {
    const kind = textField(fields, `qkind.${i}`);
    actions.push({
      kind,
      path: textField(fields, `qfolder.${i}`),
      tag: textField(fields, `qtag.${i}`),
      subject: textField(fields, `qsubject.${i}`),
      text: textField(fields, `qtext.${i}`),
      ...Object.fromEntries(
        ['to', 'cc', 'bcc'].map((k) => [k, addresses(textField(fields, `q${k}.${i}`))]),
      ),
    } as never);
  }
  return { id: '', name, accountId, actions };
}

/** The typed rule form as a rule record, to draw it again as it was. */
export function draftOf(typed: ReturnType<typeof ruleFormOf>, id: string): MailRule {
  return {
    id,
    name: typed.name,
    enabled: typed.enabled,
    order: 0,
    match: typed.match === 'any' ? 'any' : 'all',
    conditions: typed.conditions
      .filter((c) => (c.value ?? '') !== '')
      .map((c) => ({ field: c.field, operator: c.operator, value: c.value }) as never),
    actions: typed.actions
      .filter((a) => a.kind)
      .map((a) => ({ kind: a.kind, destFolderId: a.destFolderId, label: a.label }) as never),
    stopProcessing: typed.stopProcessing,
  };
}
