// Local mail rules (kept per account by the agent, which runs them) and
// blocked senders, which are rules of their own kind.

import type { AgentClient } from '../host/agent-client.ts';

import {
  InvalidMailRuleError,
  MAX_ACTIONS,
  MAX_CONDITIONS,
  MAX_RULE_LABEL,
  RULE_FIELDS,
  RULE_OPERATORS,
  type MailRule,
  type RuleAction,
  type RuleCondition,
  type RuleField,
  type RuleOperator,
  type SmartCategory,
  type VacationResponder,
} from '@voldrane/contract/mail-rules';

export {
  InvalidMailRuleError,
  MAX_ACTIONS,
  MAX_CONDITIONS,
  MAX_RULE_LABEL,
  RULE_FIELDS,
  RULE_OPERATORS,
  SMART_CATEGORIES,
  plannedActions,
} from '@voldrane/contract/mail-rules';
export type {
  MailRule,
  RuleAction,
  RuleCondition,
  RuleField,
  RuleOperator,
  SmartCategory,
} from '@voldrane/contract/mail-rules';

export class RuleNotFoundError extends Error {
  override name = 'RuleNotFoundError';
  constructor(id: string) {
    super(`Règle de tri introuvable : "${id}".`);
  }
}

// ---------------------------------------------------------- rules form

export interface RuleFormRow {
  field?: string;
  operator?: string;
  value?: string;
}

export interface RuleActionRow {
  kind?: string;
  destFolderId?: string;
  label?: string;
}

export interface RuleForm {
  name: string;
  match?: string;
  conditions: readonly RuleFormRow[];
  actions: readonly RuleActionRow[];
  enabled?: boolean;
  stopProcessing?: boolean;
}

/**
 * Builds a rule's parts from the form: empty rows are skipped, any unreadable
 * row refuses the whole rule. `tagKeywords` are the account's tags.
 */
export function ruleFromForm(
  form: RuleForm,
  tagKeywords: readonly string[],
): Pick<MailRule, 'name' | 'match' | 'conditions' | 'actions' | 'enabled' | 'stopProcessing'> {
  const name = form.name.trim();
  if (name.length < 1 || name.length > 200) throw new InvalidMailRuleError();
  const conditions: RuleCondition[] = [];
  for (const row of form.conditions.slice(0, MAX_CONDITIONS)) {
    const value = (row.value ?? '').trim();
    if (!value) continue;
    if (
      !RULE_FIELDS.includes(row.field as RuleField) ||
      !RULE_OPERATORS.includes(row.operator as RuleOperator)
    ) {
      throw new InvalidMailRuleError();
    }
    if (value.length > 500) throw new InvalidMailRuleError();
    conditions.push({
      field: row.field as RuleField,
      operator: row.operator as RuleOperator,
      value,
    });
  }
  const actions: RuleAction[] = [];
  const tags = tagKeywords.map((k) => k.toLowerCase());
  for (const row of form.actions.slice(0, MAX_ACTIONS)) {
    switch (row.kind) {
      case undefined:
      case '':
        continue;
      case 'move': {
        const dest = (row.destFolderId ?? '').trim();
        if (!dest || dest.length > 1000) throw new InvalidMailRuleError();
        actions.push({ kind: 'move', destFolderId: dest });
        break;
      }
      case 'markRead':
      case 'flag':
        actions.push({ kind: row.kind });
        break;
      case 'addLabel': {
        const label = (row.label ?? '').trim();
        if (!label) continue;
        if (label.length > MAX_RULE_LABEL || !tags.includes(label.toLowerCase()))
          throw new InvalidMailRuleError();
        actions.push({ kind: 'addLabel', label });
        break;
      }
      default:
        throw new InvalidMailRuleError();
    }
  }
  if (!conditions.length || !actions.length) throw new InvalidMailRuleError();
  return {
    name,
    match: form.match === 'any' ? 'any' : 'all',
    conditions,
    actions,
    enabled: form.enabled ?? true,
    stopProcessing: form.stopProcessing ?? false,
  };
}

/** A smart rule: "<title of smart sorting> : <category label>", one smart condition, the chosen action. */
export function smartRule(
  category: SmartCategory,
  action: RuleAction,
  t: (key: string) => string,
): Pick<MailRule, 'name' | 'match' | 'conditions' | 'actions' | 'enabled' | 'stopProcessing'> {
  return {
    name: `${t('settings.rules.smart.title')} : ${t(`settings.rules.smart.${category}`)}`,
    match: 'all',
    conditions: [{ field: 'smart', operator: 'equals', value: category }],
    actions: [action],
    enabled: true,
    stopProcessing: false,
  };
}

// --------------------------------------------------------- the service

/** The rules of one account, over the agent's rule methods. */
export function rulesService(
  agent: AgentClient,
  accountId: string,
  newId: () => string = () => `rule_${crypto.randomUUID()}`,
) {
  const list = async (): Promise<MailRule[]> => {
    const rules = (await agent.listRules({ accountId })) as MailRule[] | null;
    return [...(rules ?? [])].sort((a, b) => a.order - b.order);
  };
  const save = (rule: MailRule) => agent.saveRule({ accountId, rule });
  const find = async (id: string): Promise<MailRule> => {
    const rule = (await list()).find((r) => r.id === id);
    if (!rule) throw new RuleNotFoundError(id);
    return rule;
  };
  return {
    listRules: list,
    async createRule(
      parts: Pick<MailRule, 'name' | 'match' | 'conditions' | 'actions'> &
        Partial<Pick<MailRule, 'enabled' | 'stopProcessing'>>,
    ) {
      const rule: MailRule = {
        id: newId(),
        name: parts.name,
        enabled: parts.enabled ?? true,
        order: (await list()).length,
        match: parts.match,
        conditions: parts.conditions,
        actions: parts.actions,
        stopProcessing: parts.stopProcessing ?? false,
      };
      await save(rule);
      return rule;
    },
    async updateRule(id: string, partial: Partial<Omit<MailRule, 'id'>>) {
      const rule = { ...(await find(id)), ...partial, id };
      await save(rule);
      return rule;
    },
    async setEnabled(id: string, enabled: boolean) {
      const rule = { ...(await find(id)), enabled };
      await save(rule);
      return rule;
    },
    async deleteRule(id: string) {
      await find(id);
      await agent.removeRule({ accountId, ruleId: id });
    },
    /** Saves each rule whose position changed. */
    async reorderRules(ids: readonly string[]) {
      const rules = await list();
      for (const [order, id] of ids.entries()) {
        const rule = rules.find((r) => r.id === id);
        if (!rule) throw new RuleNotFoundError(id);
        if (rule.order !== order) await save({ ...rule, order });
      }
    },
  };
}

/** The account's vacation responder, read from and written to its mail server by the agent. */
export function vacationService(agent: AgentClient, accountId: string) {
  return {
    get: () => agent.getVacationResponder({ accountId }),
    set: (responder: VacationResponder) => agent.setVacationResponder({ accountId, responder }),
  };
}

/** Publishes the account's saved rules to its mail server, so they act while the app is closed. */
export function serverRulesService(agent: AgentClient, accountId: string) {
  return { apply: () => agent.applyServerRules({ accountId }) };
}

// ------------------------------------------------------ blocked senders

export interface BlockedSenderTarget {
  kind: 'address' | 'domain';
  value: string;
}

export function blockedSenderTarget(text: string): BlockedSenderTarget | null {
  const value = text.trim().toLowerCase();
  if (value.startsWith('@')) {
    return /^@[^\s@<>.]+(?:\.[^\s@<>.]+)+$/.test(value) ? { kind: 'domain', value } : null;
  }
  return /^[^\s@<>]+@[^\s@<>]+$/.test(value) ? { kind: 'address', value } : null;
}

export function senderDomain(address: string): string {
  return (
    '@' +
    address
      .slice(address.lastIndexOf('@') + 1)
      .trim()
      .toLowerCase()
  );
}

export function blockSenderRule(text: string, folderId: string, name: string): MailRule {
  const target = blockedSenderTarget(text);
  if (!target) throw new InvalidMailRuleError();
  const conditions: RuleCondition[] =
    target.kind === 'address'
      ? [
          { field: 'from', operator: 'equals', value: target.value },
          { field: 'from', operator: 'endsWith', value: `<${target.value}>` },
        ]
      : [
          { field: 'from', operator: 'endsWith', value: target.value },
          { field: 'from', operator: 'endsWith', value: `${target.value}>` },
        ];
  return {
    id: `blocked-sender:${target.value}`,
    name,
    enabled: true,
    order: 0,
    match: 'any',
    conditions,
    actions: [{ kind: 'move', destFolderId: folderId }],
    stopProcessing: true,
  };
}

/** The blocked senders among the rules: addresses first, then domains, each alphabetically. */
export function blockedSenders(rules: readonly MailRule[]): BlockedSenderTarget[] {
  const out = rules
    .filter((r) => r.id.startsWith('blocked-sender:'))
    .map((r) => blockedSenderTarget(r.id.slice('blocked-sender:'.length)))
    .filter((t): t is BlockedSenderTarget => t !== null);
  return out.sort((a, b) =>
    a.kind === b.kind ? a.value.localeCompare(b.value) : a.kind === 'address' ? -1 : 1,
  );
}
