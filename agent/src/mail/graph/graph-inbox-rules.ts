// Publishing the local rules as Exchange Online inbox rules over Graph: the
// rules the agent manages (their names end with the marker) are matched,
// created or deleted; the user's own rules stay first and untouched.
import type { MailRule } from '@voldrane/contract/mail-rules';
import type { CustomTag } from '@voldrane/contract/tag-keywords';
import {
  exchangeRuleForm,
  isManagedRuleName,
  type ExchangeConditions,
  type ExchangeInboxRule,
} from '../../rules/exchange-rule-form.ts';
import type { SkippedRule } from '../../rules/sieve-script.ts';
import { graphExtrasReason } from './graph-extras.ts';
import type { GraphRequester } from './graph-request.ts';

type GraphRule = Record<string, unknown> & {
  id?: unknown;
  displayName?: unknown;
  sequence?: unknown;
};

export interface GraphRulesInput {
  rules: readonly MailRule[];
  /** Local folder id → path. */
  folderPaths: ReadonlyMap<string, string>;
  /** Path → Exchange folder id. */
  exchangeFolderIds: () => Promise<ReadonlyMap<string, string>>;
  customTags: () => readonly CustomTag[];
}

const isAddress = (v: string) => /^[^\s<>@]+@[^\s<>@]+$/.test(v);

function predicates(c: ExchangeConditions): Record<string, unknown> {
  const sender = c.fromAddresses ?? [];
  const words = sender.filter((s) => !isAddress(s));
  const addresses = sender
    .filter(isAddress)
    .map((a) => ({ emailAddress: { address: a.toLowerCase() } }));
  return {
    ...(words.length ? { senderContains: words } : {}),
    ...(c.subjectContains?.length ? { subjectContains: c.subjectContains } : {}),
    ...(c.bodyContains?.length ? { bodyContains: c.bodyContains } : {}),
    ...(addresses.length ? { fromAddresses: addresses } : {}),
  };
}

function graphRule(rule: ExchangeInboxRule, sequence: number): GraphRule {
  const a = rule.actions;
  return {
    displayName: rule.displayName,
    sequence,
    isEnabled: true,
    conditions: predicates(rule.conditions),
    ...(rule.exceptions ? { exceptions: predicates(rule.exceptions) } : {}),
    actions: {
      ...(a.markAsRead ? { markAsRead: true } : {}),
      ...(a.moveToFolder ? { moveToFolder: a.moveToFolder } : {}),
      ...(a.categories?.length ? { assignCategories: a.categories } : {}),
      ...(rule.stopProcessing ? { stopProcessingRules: true } : {}),
    },
  };
}

/** A comparable form: sender addresses lower-cased; empty values, false and null left out. */
function comparable(value: unknown): unknown {
  if (Array.isArray(value)) {
    const items = value.map(comparable).filter((v) => v !== undefined);
    return items.length ? items : undefined;
  }
  if (value && typeof value === 'object') {
    const out: Record<string, unknown> = {};
    for (const key of Object.keys(value).sort()) {
      if (key === 'name' && 'address' in value) continue;
      let v = (value as Record<string, unknown>)[key];
      if (key === 'address' && typeof v === 'string') v = v.toLowerCase();
      const c = comparable(v);
      if (c !== undefined) out[key] = c;
    }
    return Object.keys(out).length ? out : undefined;
  }
  if (value === null || value === false || value === '') return undefined;
  return value;
}

const ruleKey = (r: GraphRule) =>
  JSON.stringify(
    comparable({
      displayName: r.displayName,
      sequence: r.sequence,
      isEnabled: r.isEnabled,
      conditions: r.conditions,
      actions: r.actions,
      exceptions: r.exceptions,
    }),
  );

export async function applyGraphRules(graph: GraphRequester, input: GraphRulesInput) {
  const path = `${graph.root}/mailFolders/inbox/messageRules`;
  const read = async () => {
    const page = await graph.json<{ value?: unknown }>(path);
    if (!Array.isArray(page?.value))
      throw new Error('[GraphInboxRules] Réponse sans liste de règles.');
    return page.value as GraphRule[];
  };
  try {
    const enabled = input.rules.filter((r) => r.enabled);
    const moves = enabled.some((r) => r.actions.some((a) => a.kind === 'move'));
    const [before, folderIds, customTags] = await Promise.all([
      read(),
      moves ? input.exchangeFolderIds() : Promise.resolve(new Map<string, string>()),
      Promise.resolve(input.customTags()),
    ]);
    const forms: ExchangeInboxRule[] = [];
    const deployed: string[] = [];
    const skipped: SkippedRule[] = [];
    for (const rule of enabled) {
      const form = exchangeRuleForm(rule, input.folderPaths, folderIds, customTags);
      if (!form.ok) skipped.push({ ruleId: rule.id, name: rule.name, reason: form.reason });
      else {
        forms.push(...form.rules);
        deployed.push(rule.id);
      }
    }
    const own = before.filter((r) => !isManagedRuleName(String(r.displayName ?? '')));
    const base = Math.max(0, ...own.map((r) => Number(r.sequence) || 0));
    const wanted = forms.map((r, i) => graphRule(r, base + 1 + i));
    const managed = before.filter((r) => isManagedRuleName(String(r.displayName ?? '')));
    const matched = new Set<GraphRule>();
    const created: string[] = [];
    try {
      for (const rule of wanted) {
        const key = ruleKey(rule);
        const same = managed.find((r) => !matched.has(r) && ruleKey(r) === key);
        if (same) {
          matched.add(same);
          continue;
        }
        const answer = await graph.json<{ id?: unknown }>(path, { method: 'POST', json: rule });
        if (typeof answer?.id === 'string') created.push(answer.id);
      }
    } catch (error) {
      for (const id of created)
        await graph
          .json(`${path}/${encodeURIComponent(id)}`, { method: 'DELETE' })
          .catch(() => undefined);
      throw error;
    }
    for (const rule of managed)
      if (!matched.has(rule) && typeof rule.id === 'string')
        await graph.json(`${path}/${encodeURIComponent(rule.id)}`, { method: 'DELETE' });
    const after = (await read()).filter((r) => isManagedRuleName(String(r.displayName ?? '')));
    const keys = after.map(ruleKey);
    const complete =
      after.length === wanted.length && wanted.every((r) => keys.includes(ruleKey(r)));
    return complete
      ? { ok: true as const, report: { deployed, skipped } }
      : { ok: false as const, reason: 'failed' as const };
  } catch (error) {
    return { ok: false as const, reason: graphExtrasReason(error) };
  }
}
