// Publishing the local rules as Exchange inbox rules over EWS: only the rules
// the agent manages (their names end with the marker) are replaced, after
// every rule of the user's own.
import type { MailRule } from '@voldrane/contract/mail-rules';
import type { CustomTag } from '@voldrane/contract/tag-keywords';
import {
  childElements,
  childrenNamed,
  descendants,
  firstDescendant,
  parseXml,
  textOf,
  type XmlElement,
} from '../../dav/xml.ts';
import {
  exchangeRuleForm,
  isManagedRuleName,
  type ExchangeConditions,
  type ExchangeInboxRule,
} from '../../rules/exchange-rule-form.ts';
import type { SkippedRule } from '../../rules/sieve-script.ts';
import { EwsApiError } from './ews-errors.ts';
import { extrasReason } from './ews-extras.ts';
import { checkedMessages, escapeXmlText as esc, type EwsSoapClient } from './ews-soap.ts';

interface ServerRule {
  id: string;
  priority: number;
  /** The comparable content: name, enabled, conditions, exceptions, actions. */
  content: string;
  managed: boolean;
}

const isAddress = (v: string) => /^[^\s<>@]+@[^\s<>@]+$/.test(v);
const MANAGED_CONDITIONS = [
  'ContainsSenderStrings',
  'ContainsSubjectStrings',
  'ContainsBodyStrings',
  'FromAddresses',
];
const MANAGED_ACTIONS = ['AssignCategories', 'MarkAsRead', 'MoveToFolder', 'StopProcessingRules'];

function conditionsXml(c: ExchangeConditions): string {
  const strings = (element: string, list: string[] | undefined) =>
    list?.length
      ? `<t:${element}>${list.map((s) => `<t:String>${esc(s)}</t:String>`).join('')}</t:${element}>`
      : '';
  const sender = c.fromAddresses ?? [];
  const addresses = sender.filter(isAddress).map((a) => a.toLowerCase());
  const words = sender.filter((s) => !isAddress(s));
  return (
    strings('ContainsBodyStrings', c.bodyContains) +
    strings('ContainsSenderStrings', words) +
    strings('ContainsSubjectStrings', c.subjectContains) +
    (addresses.length
      ? `<t:FromAddresses>${addresses.map((a) => `<t:Address><t:EmailAddress>${esc(a)}</t:EmailAddress></t:Address>`).join('')}</t:FromAddresses>`
      : '')
  );
}

function ruleXml(rule: ExchangeInboxRule, priority: number): string {
  const a = rule.actions;
  const actions =
    (a.categories?.length
      ? `<t:AssignCategories>${a.categories.map((c) => `<t:String>${esc(c)}</t:String>`).join('')}</t:AssignCategories>`
      : '') +
    (a.markAsRead ? '<t:MarkAsRead>true</t:MarkAsRead>' : '') +
    (a.moveToFolder
      ? `<t:MoveToFolder><t:FolderId Id="${esc(a.moveToFolder)}"/></t:MoveToFolder>`
      : '') +
    (rule.stopProcessing ? '<t:StopProcessingRules>true</t:StopProcessingRules>' : '');
  const exceptions = rule.exceptions
    ? `<t:Exceptions>${conditionsXml(rule.exceptions)}</t:Exceptions>`
    : '';
  return `<t:DisplayName>${esc(rule.displayName)}</t:DisplayName><t:Priority>${priority}</t:Priority><t:IsEnabled>true</t:IsEnabled><t:Conditions>${conditionsXml(rule.conditions)}</t:Conditions>${exceptions}<t:Actions>${actions}</t:Actions>`;
}

/** The comparable content of a rule element: what the agent manages, and the names of what it does not. */
function contentOf(rule: XmlElement): string {
  const part = (name: string, managed: string[], label: string) => {
    const element = childrenNamed(rule, name)[0];
    if (!element) return [];
    return childElements(element).map((c) => {
      if (!managed.includes(c.local)) return `${label}:${c.local}`;
      if (c.local === 'FromAddresses')
        return `${c.local}=${descendants(c, 'EmailAddress')
          .map((e) => textOf(e).toLowerCase())
          .join('\n')}`;
      if (c.local === 'MoveToFolder')
        return `${c.local}=${firstDescendant(c, 'FolderId')?.attrs.Id ?? ''}`;
      const parts = childElements(c);
      if (parts.length) return `${c.local}=${parts.map(textOf).join('\n')}`;
      return `${c.local}=${textOf(c)}`;
    });
  };
  return JSON.stringify([
    textOf(childrenNamed(rule, 'DisplayName')[0] ?? null),
    textOf(childrenNamed(rule, 'IsEnabled')[0] ?? null),
    part('Conditions', MANAGED_CONDITIONS, 'condition'),
    part('Exceptions', MANAGED_CONDITIONS, 'exception'),
    part('Actions', MANAGED_ACTIONS, 'action'),
  ]);
}

async function readRules(soap: EwsSoapClient, mailbox: string): Promise<ServerRule[]> {
  const text = await soap.call(
    'GetInboxRules',
    `<m:GetInboxRules><m:MailboxSmtpAddress>${esc(mailbox)}</m:MailboxSmtpAddress></m:GetInboxRules>`,
  );
  const root = parseXml(text);
  const response = firstDescendant(root, 'GetInboxRulesResponse');
  if (!response)
    throw new Error(`[EwsInboxRules] Réponse GetInboxRules illisible : ${text.slice(0, 200)}`);
  if (response.attrs.ResponseClass && response.attrs.ResponseClass !== 'Success')
    throw new EwsApiError(
      200,
      textOf(firstDescendant(response, 'MessageText')) ||
        "Exchange Web Services a refusé l'opération.",
      textOf(firstDescendant(response, 'ResponseCode')) || undefined,
    );
  const list = firstDescendant(response, 'InboxRules');
  if (!list) throw new Error('[EwsInboxRules] Réponse GetInboxRules sans liste de règles.');
  return childrenNamed(list, 'Rule').map((rule) => {
    const name = textOf(childrenNamed(rule, 'DisplayName')[0] ?? null);
    return {
      id: textOf(childrenNamed(rule, 'RuleId')[0] ?? null),
      priority: Number(textOf(childrenNamed(rule, 'Priority')[0] ?? null)) || 0,
      content: contentOf(rule),
      managed: isManagedRuleName(name),
    };
  });
}

async function updateRules(
  soap: EwsSoapClient,
  mailbox: string,
  operations: string,
): Promise<void> {
  const text = await soap.call(
    'UpdateInboxRules',
    `<m:UpdateInboxRules><m:MailboxSmtpAddress>${esc(mailbox)}</m:MailboxSmtpAddress><m:RemoveOutlookRuleBlob>false</m:RemoveOutlookRuleBlob><m:Operations>${operations}</m:Operations></m:UpdateInboxRules>`,
  );
  const response = firstDescendant(parseXml(text), 'UpdateInboxRulesResponse');
  if (!response) checkedMessages(text);
  else if (response.attrs.ResponseClass !== 'Success')
    throw new EwsApiError(
      200,
      textOf(firstDescendant(response, 'MessageText')) ||
        "Exchange Web Services a refusé l'opération.",
      textOf(firstDescendant(response, 'ResponseCode')) || undefined,
    );
}

export interface EwsRulesInput {
  rules: readonly MailRule[];
  /** Local folder id → path. */
  folderPaths: ReadonlyMap<string, string>;
  /** Reads path → Exchange folder id, only when an enabled rule moves messages. */
  exchangeFolderIds: () => Promise<ReadonlyMap<string, string>>;
  customTags: readonly CustomTag[];
}

export async function applyEwsRules(soap: EwsSoapClient, mailbox: string, input: EwsRulesInput) {
  try {
    const before = await readRules(soap, mailbox);
    const enabled = input.rules.filter((r) => r.enabled);
    const moves = enabled.some((r) => r.actions.some((a) => a.kind === 'move'));
    const folderIds = moves ? await input.exchangeFolderIds() : new Map<string, string>();
    const wanted: ExchangeInboxRule[] = [];
    const deployed: string[] = [];
    const skipped: SkippedRule[] = [];
    for (const rule of enabled) {
      const form = exchangeRuleForm(rule, input.folderPaths, folderIds, input.customTags);
      if (!form.ok) skipped.push({ ruleId: rule.id, name: rule.name, reason: form.reason });
      else {
        wanted.push(...form.rules);
        deployed.push(rule.id);
      }
    }
    const wantedContent = wanted.map((r) =>
      contentOf(childElements(parseXml(`<Rule>${ruleXml(r, 0)}</Rule>`))[0]!),
    );
    const same = (server: ServerRule[]) => {
      const managed = server.filter((r) => r.managed).sort((a, b) => a.priority - b.priority);
      const lastOwn = Math.max(0, ...server.filter((r) => !r.managed).map((r) => r.priority));
      return (
        managed.length === wanted.length &&
        managed.every((r, i) => r.content === wantedContent[i] && r.priority > lastOwn)
      );
    };
    const report = { ok: true as const, report: { deployed, skipped } };
    if (same(before)) return report;
    const base = Math.max(0, ...before.filter((r) => !r.managed).map((r) => r.priority));
    if (wanted.length) {
      try {
        await updateRules(
          soap,
          mailbox,
          wanted
            .map(
              (r, i) =>
                `<t:CreateRuleOperation><t:Rule>${ruleXml(r, base + 1 + i)}</t:Rule></t:CreateRuleOperation>`,
            )
            .join(''),
        );
      } catch (error) {
        // Whatever that call created is taken away again.
        const known = new Set(before.map((r) => r.id));
        const created = (await readRules(soap, mailbox).catch(() => [])).filter(
          (r) => r.managed && !known.has(r.id),
        );
        if (created.length)
          await updateRules(
            soap,
            mailbox,
            created
              .map(
                (r) =>
                  `<t:DeleteRuleOperation><t:RuleId>${esc(r.id)}</t:RuleId></t:DeleteRuleOperation>`,
              )
              .join(''),
          ).catch(() => undefined);
        throw error;
      }
    }
    const old = before.filter((r) => r.managed);
    if (old.length)
      await updateRules(
        soap,
        mailbox,
        old
          .map(
            (r) =>
              `<t:DeleteRuleOperation><t:RuleId>${esc(r.id)}</t:RuleId></t:DeleteRuleOperation>`,
          )
          .join(''),
      );
    return same(await readRules(soap, mailbox))
      ? report
      : { ok: false as const, reason: 'failed' as const };
  } catch (error) {
    if (error instanceof EwsApiError && error.code === 'ErrorOutlookRuleBlobExists')
      return { ok: false as const, reason: 'conflict' as const };
    if (error instanceof EwsApiError && error.code === 'ErrorInboxRulesValidationError')
      return { ok: false as const, reason: 'invalid' as const };
    return { ok: false as const, reason: extrasReason(error) };
  }
}
