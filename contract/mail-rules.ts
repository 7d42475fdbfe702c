// Mail rules and the vacation responder: the records the pages build and the
// agent stores, runs and publishes, with the one check both sides apply.

export type RuleField = 'from' | 'to' | 'subject' | 'body';
export type RuleOperator = 'contains' | 'equals' | 'startsWith' | 'endsWith';
export type SmartCategory =
  'invoice' | 'important' | 'newsletters' | 'promotions' | 'social' | 'updates' | 'transactions';

export type RuleCondition =
  | { field: RuleField; operator: RuleOperator; value: string }
  | { field: 'smart'; operator: 'equals'; value: SmartCategory };

export type RuleAction =
  | { kind: 'move'; destFolderId: string }
  | { kind: 'markRead' }
  | { kind: 'flag' }
  | { kind: 'addLabel'; label: string };

export interface MailRule {
  id: string;
  name: string;
  enabled: boolean;
  order: number;
  match: 'all' | 'any';
  conditions: RuleCondition[];
  actions: RuleAction[];
  stopProcessing: boolean;
}

export class InvalidMailRuleError extends Error {
  override name = 'InvalidMailRuleError';
  constructor() {
    super('Règle de tri invalide.');
  }
}

export const RULE_FIELDS: readonly RuleField[] = ['from', 'to', 'subject', 'body'];
export const RULE_OPERATORS: readonly RuleOperator[] = [
  'contains',
  'equals',
  'startsWith',
  'endsWith',
];
export const SMART_CATEGORIES: readonly SmartCategory[] = [
  'invoice',
  'important',
  'newsletters',
  'promotions',
  'social',
  'updates',
  'transactions',
];
export const MAX_CONDITIONS = 20;
export const MAX_ACTIONS = 10;
export const MAX_RULE_TEXT = 200;
export const MAX_CONDITION_VALUE = 500;
export const MAX_FOLDER_ID = 1000;
/** The agent stores labels of at most 100 characters. */
export const MAX_RULE_LABEL = 100;

const record = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);
const filled = (v: unknown, max: number): v is string =>
  typeof v === 'string' && v.trim() !== '' && v.length <= max;

function checkCondition(value: unknown): RuleCondition {
  if (!record(value)) throw new InvalidMailRuleError();
  const { field, operator } = value;
  if (field === 'smart') {
    if (operator !== 'equals' || !SMART_CATEGORIES.includes(value.value as SmartCategory))
      throw new InvalidMailRuleError();
    return { field, operator, value: value.value as SmartCategory };
  }
  if (
    !RULE_FIELDS.includes(field as RuleField) ||
    !RULE_OPERATORS.includes(operator as RuleOperator) ||
    !filled(value.value, MAX_CONDITION_VALUE)
  )
    throw new InvalidMailRuleError();
  return { field: field as RuleField, operator: operator as RuleOperator, value: value.value };
}

function checkAction(value: unknown): RuleAction {
  if (!record(value)) throw new InvalidMailRuleError();
  switch (value.kind) {
    case 'move':
      if (!filled(value.destFolderId, MAX_FOLDER_ID)) break;
      return { kind: 'move', destFolderId: value.destFolderId };
    case 'markRead':
    case 'flag':
      return { kind: value.kind };
    case 'addLabel':
      if (!filled(value.label, MAX_RULE_LABEL)) break;
      return { kind: 'addLabel', label: value.label };
  }
  throw new InvalidMailRuleError();
}

/** The rule a value describes, with only its known members; "Règle de tri invalide." otherwise. */
export function checkMailRule(value: unknown): MailRule {
  if (!record(value)) throw new InvalidMailRuleError();
  const { id, name, enabled, order, match, conditions, actions, stopProcessing } = value;
  if (
    !filled(id, MAX_RULE_TEXT) ||
    !filled(name, MAX_RULE_TEXT) ||
    typeof enabled !== 'boolean' ||
    typeof stopProcessing !== 'boolean' ||
    !Number.isSafeInteger(order) ||
    (order as number) < 0 ||
    (match !== 'all' && match !== 'any') ||
    !Array.isArray(conditions) ||
    conditions.length < 1 ||
    conditions.length > MAX_CONDITIONS ||
    !Array.isArray(actions) ||
    actions.length < 1 ||
    actions.length > MAX_ACTIONS
  )
    throw new InvalidMailRuleError();
  return {
    id,
    name,
    enabled,
    order: order as number,
    match,
    conditions: conditions.map(checkCondition),
    actions: actions.map(checkAction),
    stopProcessing,
  };
}

/** The actions a message gets from the matching rules: collected in order up to a stopping rule; every non-move action, then the first move. */
export function plannedActions(matching: readonly MailRule[]): RuleAction[] {
  const collected: RuleAction[] = [];
  for (const rule of [...matching].filter((r) => r.enabled).sort((a, b) => a.order - b.order)) {
    collected.push(...rule.actions);
    if (rule.stopProcessing) break;
  }
  const firstMove = collected.find((a) => a.kind === 'move');
  return [...collected.filter((a) => a.kind !== 'move'), ...(firstMove ? [firstMove] : [])];
}

// ---------------------------------------------------- vacation responder

export interface VacationResponder {
  enabled: boolean;
  subject: string;
  message: string;
  days: number;
  /** "YYYY-MM-DD" */
  startDate?: string;
  endDate?: string;
}

export type VacationFault = 'message' | 'dates' | 'days';

export const DEFAULT_VACATION_RESPONDER: VacationResponder = {
  enabled: false,
  subject: '',
  message: '',
  days: 7,
};

function isCalendarDate(text: string): boolean {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(text)) return false;
  const time = Date.parse(`${text}T00:00:00Z`);
  return Number.isFinite(time) && new Date(time).toISOString().slice(0, 10) === text;
}

/**
 * The responder a value describes and its faulty members (none: accepted);
 * null when its members have the wrong types.
 */
export function checkVacationResponder(
  value: unknown,
): { responder: VacationResponder; faults: VacationFault[] } | null {
  if (!record(value)) return null;
  const { enabled, subject, message, days, startDate, endDate } = value;
  if (
    typeof enabled !== 'boolean' ||
    typeof subject !== 'string' ||
    typeof message !== 'string' ||
    typeof days !== 'number' ||
    (startDate !== undefined && typeof startDate !== 'string') ||
    (endDate !== undefined && typeof endDate !== 'string')
  )
    return null;
  const responder: VacationResponder = { enabled, subject, message, days };
  if (startDate !== undefined) responder.startDate = startDate;
  if (endDate !== undefined) responder.endDate = endDate;
  const faults: VacationFault[] = [];
  if (enabled && message.trim() === '') faults.push('message');
  if (
    (startDate !== undefined && !isCalendarDate(startDate)) ||
    (endDate !== undefined && !isCalendarDate(endDate)) ||
    (startDate !== undefined && endDate !== undefined && startDate > endDate)
  )
    faults.push('dates');
  if (!Number.isInteger(days) || days < 1 || days > 30) faults.push('days');
  return { responder, faults };
}
