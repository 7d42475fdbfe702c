// The form a local rule takes as Exchange inbox rules (for the EWS and Graph
// publishers): sender, subject and body words, mark as read, categories and
// one target folder. Rules the agent manages end their name with a marker.

import type { MailRule, RuleCondition } from '@voldrane/contract/mail-rules';
import { BUILT_IN_TAGS, tagKeyword, type CustomTag } from '@voldrane/contract/tag-keywords';
import type { RuleSkipReason } from './sieve-script.ts';

export const MANAGED_RULE_MARKER = ' (VOLDRANE)';
const MAX_DISPLAY_NAME = 256;

export type ExchangeConditionKind = 'sender' | 'subject' | 'body';

export interface ExchangeConditions {
  /** Sender addresses or words (the kind "sender"). */
  fromAddresses?: string[];
  subjectContains?: string[];
  bodyContains?: string[];
}

export interface ExchangeInboxRule {
  displayName: string;
  conditions: ExchangeConditions;
  exceptions?: ExchangeConditions;
  actions: { markAsRead?: true; categories?: string[]; moveToFolder?: string };
  stopProcessing: boolean;
}

const MEMBER: Record<ExchangeConditionKind, keyof ExchangeConditions> = {
  sender: 'fromAddresses',
  subject: 'subjectContains',
  body: 'bodyContains',
};

const isAddress = (v: string) => /^[^\s<>@]+@[^\s<>@]+$/.test(v);

/** The address whose sender pair these two conditions are, in either order. */
function senderPair(conditions: readonly RuleCondition[]): string | null {
  if (conditions.length !== 2) return null;
  const [first, second] = conditions as [RuleCondition, RuleCondition];
  for (const [a, b] of [
    [first, second],
    [second, first],
  ] as const) {
    if (a.field !== 'from' || b.field !== 'from') continue;
    const address = a.value.trim().toLowerCase();
    if (
      a.operator === 'equals' &&
      b.operator === 'endsWith' &&
      isAddress(address) &&
      b.value.trim().toLowerCase() === `<${address}>`
    )
      return address;
  }
  return null;
}

export function managedDisplayName(name: string, part?: { index: number; count: number }): string {
  const suffix = `${part ? ` (${part.index}/${part.count})` : ''}${MANAGED_RULE_MARKER}`;
  const collapsed = name.replace(/\s+/g, ' ');
  return `${collapsed.slice(0, Math.max(0, MAX_DISPLAY_NAME - suffix.length))}${suffix}`;
}

export function isManagedRuleName(displayName: string): boolean {
  return displayName.endsWith(MANAGED_RULE_MARKER);
}

/** The server rules for one local rule, or why it cannot be one. */
export function exchangeRuleForm(
  rule: MailRule,
  folderPaths: ReadonlyMap<string, string>,
  exchangeFolderIds: ReadonlyMap<string, string>,
  customTags: readonly CustomTag[],
): { ok: true; rules: ExchangeInboxRule[] } | { ok: false; reason: RuleSkipReason } {
  if (!rule.conditions.length || !rule.actions.length) return { ok: false, reason: 'incomplete' };
  const groups = new Map<ExchangeConditionKind, string[]>();
  const pair = rule.match === 'any' ? senderPair(rule.conditions) : null;
  if (pair) groups.set('sender', [pair]);
  else {
    for (const c of rule.conditions) {
      if (c.field === 'smart') return { ok: false, reason: 'local-only' };
      const value = c.value.trim();
      if (!value) return { ok: false, reason: 'empty-condition' };
      if (c.operator !== 'contains' || c.field === 'to')
        return { ok: false, reason: 'unsupported-condition' };
      const kind: ExchangeConditionKind = c.field === 'from' ? 'sender' : c.field;
      groups.set(kind, [...(groups.get(kind) ?? []), value]);
    }
    if (rule.match === 'all' && [...groups.values()].some((v) => v.length > 1))
      return { ok: false, reason: 'unsupported-condition' };
  }

  const actions: ExchangeInboxRule['actions'] = {};
  const categories: string[] = [];
  for (const action of rule.actions) {
    if (action.kind === 'markRead') actions.markAsRead = true;
    else if (action.kind === 'flag') return { ok: false, reason: 'unsupported-action' };
    else if (action.kind === 'addLabel') {
      const keyword = tagKeyword(action.label);
      const tag = keyword
        ? [...BUILT_IN_TAGS, ...customTags].find(
            (t) => t.keyword.toLowerCase() === keyword.toLowerCase(),
          )
        : undefined;
      if (!tag) return { ok: false, reason: 'unsupported-label' };
      if (!categories.includes(tag.name)) categories.push(tag.name);
    } else {
      const path = folderPaths.get(action.destFolderId);
      const target = path === undefined ? undefined : exchangeFolderIds.get(path);
      if (target === undefined) return { ok: false, reason: 'unknown-folder' };
      actions.moveToFolder = target;
    }
  }
  if (categories.length) actions.categories = categories;

  const conditionsOf = (kinds: readonly ExchangeConditionKind[]) => {
    const conditions: ExchangeConditions = {};
    for (const kind of kinds) conditions[MEMBER[kind]] = groups.get(kind)!;
    return conditions;
  };
  const kinds = [...groups.keys()];
  if (rule.match === 'all' || kinds.length === 1)
    return {
      ok: true,
      rules: [
        {
          displayName: managedDisplayName(rule.name),
          conditions: conditionsOf(kinds),
          actions,
          stopProcessing: rule.stopProcessing,
        },
      ],
    };
  // "Any" over several kinds: one rule per kind, each excepting the earlier
  // kinds, so a message is handled once.
  return {
    ok: true,
    rules: kinds.map((kind, k) => ({
      displayName: managedDisplayName(rule.name, { index: k + 1, count: kinds.length }),
      conditions: conditionsOf([kind]),
      ...(k ? { exceptions: conditionsOf(kinds.slice(0, k)) } : {}),
      actions,
      stopProcessing: rule.stopProcessing,
    })),
  };
}
