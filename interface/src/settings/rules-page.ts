// The rules page: per account, its sorting rules with their form and order,
// smart sorting by category, quick steps, publishing the rules to the mail
// server, and blocked senders (rules of their own kind, always first).

import type { RegistryEntry } from '../accounts/registry.ts';
import type { ServerRulesAnswer } from '../host/agent-client.ts';
import {
  MAX_ACTIONS,
  MAX_CONDITIONS,
  RULE_FIELDS,
  RULE_OPERATORS,
  SMART_CATEGORIES,
  blockedSenders,
  ruleFromForm,
  rulesService,
  smartRule,
  type MailRule,
  type RuleAction,
  type RuleActionRow,
  type RuleFormRow,
  type SmartCategory,
} from '../mail/rules.ts';
import {
  MAX_QUICK_ACTIONS,
  moveQuickStep,
  normalizeQuickActions,
  normalizeQuickSteps,
  removeQuickStep,
  upsertQuickStep,
  type QuickAction,
  type QuickStep,
} from '../mail/quick-steps.ts';
import { BUILT_IN_TAGS, normalizeCustomTags } from '@voldrane/contract/tag-keywords';
import { button, checkbox, esc, input, note, select } from './page-markup.ts';
import { isObject } from './record.ts';
import {
  textField,
  ticked,
  type FormFields,
  type Json,
  type PageOps,
  type PageView,
  type SettingsPage,
} from './settings-page.ts';

export type RulesService = ReturnType<typeof rulesService>;

export interface FolderChoice {
  id: string;
  path: string;
  name: string;
}

export interface RulesServices {
  accounts?: { listAccounts(): RegistryEntry[] } | null;
  /** The rules service of one account. */
  rules?(accountId: string): RulesService;
  applyServerRules?(accountId: string): Promise<ServerRulesAnswer>;
  /** The account's folders: rules name them by id, quick steps by path. */
  folders?(accountId: string): Promise<FolderChoice[]>;
}

type View = PageView<RulesServices>;
type Ops = PageOps<RulesServices>;

const PANES = ['rules', 'smart', 'quickSteps', 'server', 'blocked'] as const;
type Pane = (typeof PANES)[number];
const ACTION_KINDS = ['move', 'markRead', 'flag', 'addLabel'] as const;
const QUICK_KINDS = [
  'markRead',
  'markUnread',
  'flag',
  'unflag',
  'pin',
  'unpin',
  'addTag',
  'clearTags',
  'move',
  'copy',
  'archive',
  'delete',
  'createTask',
  'reply',
  'replyAll',
  'forward',
  'forwardAsAttachment',
  'newMessage',
] as const;
const QUICK_ROWS = 5;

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

// ---------------------------------------------------------------- render

interface RulesState {
  accountId?: string;
  pane?: Pane;
  rules?: MailRule[];
  folders?: FolderChoice[];
  status?: 'loading' | 'failed';
  editing?: string | null;
  invalid?: boolean;
  /** The rule form as typed when it was refused: shown again, not lost. */
  draft?: MailRule | null;
  /** The quick step form as typed when it was refused. */
  quickDraft?: QuickStep | null;
  server?: {
    status: 'pending' | 'done' | 'failed';
    deployed?: number;
    skipped?: { name: string; reason: string }[];
    reason?: string;
  };
  quickEditing?: string | null;
  quickRejected?: boolean;
}

const stateOf = (v: View): RulesState => v.state('rules') as RulesState;

const accountList = (v: View) => v.services.accounts?.listAccounts() ?? [];

const currentAccount = (v: View): string | null => {
  const list = accountList(v);
  const chosen = stateOf(v).accountId;
  return list.find((e) => e.account.id === chosen)?.account.id ?? list[0]?.account.id ?? null;
};

const tagChoices = (v: View): [string, string][] =>
  BUILT_IN_TAGS.map(
    (t) => [t.keyword, v.t(`tags.standard.${t.keyword.slice(1)}`)] as [string, string],
  ).concat(normalizeCustomTags(v.section('tags').custom).map((t) => [t.keyword, t.name]));

function summary(v: View, rule: MailRule): string {
  const folders = stateOf(v).folders ?? [];
  const tags = tagChoices(v);
  const conditions = rule.conditions
    .map((c) =>
      c.field === 'smart'
        ? v.t(`settings.rules.smart.${c.value}`)
        : `${v.t(`settings.rules.field.${c.field}`)} ${v.t(`settings.rules.operator.${c.operator}`)} « ${c.value} »`,
    )
    .join(` ${v.t(`settings.rules.match.${rule.match === 'any' ? 'any' : 'all'}`)} `);
  const actions = rule.actions
    .map((a) =>
      a.kind === 'move'
        ? `${v.t('settings.rules.action.move')} ${folders.find((f) => f.id === a.destFolderId)?.name ?? a.destFolderId}`
        : a.kind === 'addLabel'
          ? `${v.t('settings.rules.action.addLabel')} ${tags.find(([k]) => k.toLowerCase() === a.label.toLowerCase())?.[1] ?? a.label}`
          : v.t(`settings.rules.action.${a.kind}`),
    )
    .join(', ');
  return `${v.t('settings.rules.summary.if')} ${conditions} ${v.t('settings.rules.summary.then')} ${actions}`;
}

const folderSelect = (v: View, name: string, current: string, label: string): string =>
  select(
    name,
    label,
    current,
    [['', '—'] as [string, string]].concat(
      (stateOf(v).folders ?? []).map((f) => [f.id, f.path] as [string, string]),
    ),
  );

function ruleForm(v: View, rule: MailRule | null): string {
  const used = rule?.conditions.length ?? 0;
  const conditionRows = Math.min(MAX_CONDITIONS, Math.max(3, used + 1));
  const actionRows = Math.min(MAX_ACTIONS, Math.max(2, (rule?.actions.length ?? 0) + 1));
  const conditions = Array.from({ length: conditionRows }, (_, i) => {
    const c = rule?.conditions[i] as
      { field?: string; operator?: string; value?: string } | undefined;
    return (
      `<div class="settings-inline" data-role="condition-row">` +
      select(
        `field.${i}`,
        v.t('settings.rules.field'),
        c?.field ?? 'from',
        RULE_FIELDS.map((f) => [f, v.t(`settings.rules.field.${f}`)]),
      ) +
      select(
        `operator.${i}`,
        v.t('settings.rules.operator'),
        c?.operator ?? 'contains',
        RULE_OPERATORS.map((o) => [o, v.t(`settings.rules.operator.${o}`)]),
      ) +
      input(`value.${i}`, v.t('settings.rules.value'), c?.value ?? '', ' maxlength="500"') +
      `</div>`
    );
  }).join('');
  const actions = Array.from({ length: actionRows }, (_, i) => {
    const a = rule?.actions[i] as
      { kind?: string; destFolderId?: string; label?: string } | undefined;
    const kind = a?.kind ?? (i === 0 ? 'move' : '');
    return (
      `<div class="settings-inline" data-role="action-row">` +
      select(
        `kind.${i}`,
        v.t('settings.rules.action'),
        kind,
        [['', '—'] as [string, string]].concat(
          ACTION_KINDS.map((k) => [k, v.t(`settings.rules.action.${k}`)] as [string, string]),
        ),
      ) +
      folderSelect(v, `folder.${i}`, a?.destFolderId ?? '', v.t('settings.rules.folder')) +
      select(
        `label.${i}`,
        v.t('settings.rules.label'),
        a?.label ?? '',
        [['', '—'] as [string, string]].concat(tagChoices(v)),
      ) +
      `</div>`
    );
  }).join('');
  return (
    `<form data-form="settings.rule.save" class="settings-form" novalidate>` +
    `<input type="hidden" name="ruleId" value="${esc(rule?.id ?? '')}">` +
    input('name', v.t('settings.rules.name'), rule?.name ?? '', ' maxlength="200"') +
    select('match', v.t('settings.rules.match'), rule?.match ?? 'all', [
      ['all', v.t('settings.rules.match.all')],
      ['any', v.t('settings.rules.match.any')],
    ]) +
    conditions +
    actions +
    checkbox('enabled', rule ? rule.enabled : true, v.t('settings.rules.enabled')) +
    checkbox(
      'stopProcessing',
      rule?.stopProcessing ?? false,
      v.t('settings.rules.stopProcessing'),
    ) +
    (stateOf(v).invalid ? note(v.t('settings.rules.invalid'), 'error', 'rule-invalid') : '') +
    `<div class="settings-actions"><button type="submit" class="vd-primary">${esc(v.t('settings.save'))}</button>` +
    (rule?.id ? button('settings.rule.cancelEdit', v.t('imap.form.cancel')) : '') +
    `</div></form>`
  );
}

function rulesPane(v: View, rules: MailRule[]): string {
  const ordinary = rules.filter((r) => !isBlockedRule(r));
  const editing = stateOf(v).editing;
  const edited = ordinary.find((r) => r.id === editing && !isSmartRule(r)) ?? null;
  const draft = stateOf(v).draft ?? null;
  return (
    (ordinary.length
      ? `<ul class="settings-list" data-role="rule-list">` +
        ordinary
          .map(
            (rule) =>
              `<li data-rule-id="${esc(rule.id)}"><label class="settings-check"><input type="checkbox" data-action="settings.rule.toggle" data-rule-id="${esc(rule.id)}"${rule.enabled ? ' checked' : ''}><strong>${esc(rule.name)}</strong></label>` +
              `<small data-role="rule-summary">${esc(summary(v, rule))}</small><span class="settings-row">` +
              (isSmartRule(rule)
                ? ''
                : button(
                    'settings.rule.edit',
                    v.t('settings.edit'),
                    ` data-rule-id="${esc(rule.id)}"`,
                  )) +
              button(
                'settings.rule.moveUp',
                v.t('settings.rules.moveUp'),
                ` data-rule-id="${esc(rule.id)}"`,
              ) +
              button(
                'settings.rule.moveDown',
                v.t('settings.rules.moveDown'),
                ` data-rule-id="${esc(rule.id)}"`,
              ) +
              button(
                'settings.rule.remove',
                v.t('settings.remove'),
                ` data-rule-id="${esc(rule.id)}"`,
              ) +
              `</span></li>`,
          )
          .join('') +
        `</ul>`
      : note(v.t('settings.rules.empty'))) +
    `<h4>${esc(v.t(edited ? 'settings.rules.editTitle' : 'settings.rules.newTitle'))}</h4>` +
    ruleForm(v, draft ?? edited)
  );
}

function smartPane(v: View, rules: MailRule[]): string {
  const smart = rules.filter(isSmartRule);
  return SMART_CATEGORIES.map((category) => {
    const active = smart.filter((r) => r.conditions[0]!.value === category);
    return (
      `<div class="settings-group" data-category="${category}"><strong>${esc(v.t(`settings.rules.smart.${category}`))}</strong>` +
      active
        .map(
          (r) =>
            `<div class="settings-row"><small>${esc(summary(v, r))}${r.enabled ? '' : ` (${esc(v.t('settings.rules.off'))})`}</small> ` +
            button('settings.rule.remove', v.t('settings.remove'), ` data-rule-id="${esc(r.id)}"`) +
            `</div>`,
        )
        .join('') +
      `<form data-form="settings.rule.smart" class="settings-inline"><input type="hidden" name="category" value="${category}">` +
      select(
        'kind',
        v.t('settings.rules.action'),
        'move',
        ACTION_KINDS.map((k) => [k, v.t(`settings.rules.action.${k}`)]),
      ) +
      folderSelect(v, 'folder', '', v.t('settings.rules.folder')) +
      select(
        'label',
        v.t('settings.rules.label'),
        '',
        [['', '—'] as [string, string]].concat(tagChoices(v)),
      ) +
      `<button type="submit">${esc(v.t('settings.rules.smart.enable'))}</button></form></div>`
    );
  }).join('');
}

function quickStepsPane(v: View, accountId: string): string {
  const steps = normalizeQuickSteps(v.section('sorting').quickSteps).filter(
    (s) => s.accountId === accountId,
  );
  const state = stateOf(v);
  const edited = state.quickDraft ?? steps.find((s) => s.id === state.quickEditing) ?? null;
  const folders = (state.folders ?? []).map((f) => [f.path, f.path] as [string, string]);
  const rows = Array.from({ length: QUICK_ROWS }, (_, i) => {
    const a = edited?.actions[i] as Record<string, unknown> | undefined;
    const kind = String(a?.kind ?? '');
    const list = (key: string) => (Array.isArray(a?.[key]) ? (a![key] as string[]).join(', ') : '');
    return (
      `<div class="settings-inline" data-role="quick-row" data-kind="${esc(kind)}">` +
      select(
        `qkind.${i}`,
        v.t('settings.quickSteps.action'),
        kind,
        [['', '—'] as [string, string]].concat(
          QUICK_KINDS.map((k) => [k, v.t(`settings.quickSteps.kind.${k}`)] as [string, string]),
        ),
      ) +
      `<span data-show="move copy">${select(`qfolder.${i}`, v.t('settings.rules.folder'), String(a?.path ?? ''), [['', '—'] as [string, string]].concat(folders))}</span>` +
      `<span data-show="addTag">${select(`qtag.${i}`, v.t('settings.rules.label'), String(a?.tag ?? ''), [['', '—'] as [string, string]].concat(tagChoices(v)))}</span>` +
      `<span data-show="forward forwardAsAttachment newMessage">${input(`qto.${i}`, v.t('settings.quickSteps.to'), list('to'))}</span>` +
      `<span data-show="reply replyAll forward forwardAsAttachment newMessage">${input(`qcc.${i}`, v.t('settings.quickSteps.cc'), list('cc'))}${input(`qbcc.${i}`, v.t('settings.quickSteps.bcc'), list('bcc'))}</span>` +
      `<span data-show="newMessage">${input(`qsubject.${i}`, v.t('settings.quickSteps.subject'), String(a?.subject ?? ''), ' maxlength="255"')}</span>` +
      `<span data-show="reply replyAll forward forwardAsAttachment newMessage">${input(`qtext.${i}`, v.t('settings.quickSteps.text'), String(a?.text ?? ''), ' maxlength="2000"')}</span>` +
      `</div>`
    );
  }).join('');
  return (
    (steps.length
      ? `<ul class="settings-list" data-role="quick-step-list">` +
        steps
          .map(
            (s) =>
              `<li data-step-id="${esc(s.id)}"><strong>${esc(s.name)}</strong> <small>${esc(s.actions.map((a) => v.t(`settings.quickSteps.kind.${a.kind}`)).join(', '))}</small><span class="settings-row">` +
              button(
                'settings.quickStep.edit',
                v.t('settings.edit'),
                ` data-step-id="${esc(s.id)}"`,
              ) +
              button(
                'settings.quickStep.moveUp',
                v.t('settings.rules.moveUp'),
                ` data-step-id="${esc(s.id)}"`,
              ) +
              button(
                'settings.quickStep.moveDown',
                v.t('settings.rules.moveDown'),
                ` data-step-id="${esc(s.id)}"`,
              ) +
              button(
                'settings.quickStep.remove',
                v.t('settings.remove'),
                ` data-step-id="${esc(s.id)}"`,
              ) +
              `</span></li>`,
          )
          .join('') +
        `</ul>`
      : note(v.t('settings.quickSteps.empty'))) +
    `<form data-form="settings.quickStep.add" class="settings-form" novalidate>` +
    `<input type="hidden" name="stepId" value="${esc(state.quickEditing ?? '')}">` +
    input('name', v.t('settings.quickSteps.name'), edited?.name ?? '', ' maxlength="60"') +
    rows +
    (state.quickRejected
      ? note(v.t('settings.quickSteps.rejected'), 'error', 'quick-rejected')
      : '') +
    `<div class="settings-actions"><button type="submit" class="vd-primary">${esc(v.t('settings.save'))}</button>` +
    (state.quickEditing ? button('settings.quickStep.cancelEdit', v.t('imap.form.cancel')) : '') +
    `</div></form>`
  );
}

/** Which explanation a rule left off the server gets. */
function skipKind(reason: string): 'comparator' | 'local' | 'folder' | 'incomplete' | 'other' {
  if (reason === 'unsupported-comparator') return 'comparator';
  if (reason === 'local-only') return 'local';
  if (reason === 'unknown-folder') return 'folder';
  if (reason === 'incomplete' || reason === 'empty-condition') return 'incomplete';
  return 'other';
}

function serverPane(v: View): string {
  const server = stateOf(v).server;
  if (!v.services.applyServerRules) return note(v.t('settings.rules.server.unavailable'));
  return (
    note(v.t('settings.rules.server.hint')) +
    button(
      'settings.rules.server.apply',
      v.t('settings.rules.server.apply'),
      server?.status === 'pending' ? ' disabled' : '',
    ) +
    (server?.status === 'pending' ? note(v.t('settings.rules.server.pending')) : '') +
    (server?.status === 'done'
      ? note(
          v.t('settings.rules.server.deployed', { count: server.deployed ?? 0 }),
          'ok',
          'server-report',
        ) +
        (server.skipped?.length
          ? note(
              v.t('settings.rules.server.skipped', {
                names: server.skipped.map((r) => r.name).join(', '),
              }),
              'info',
              'server-skipped',
            ) +
            `<ul class="settings-list" data-role="server-skipped-why">` +
            server.skipped
              .map(
                (r) =>
                  `<li>${esc(v.t(`settings.rules.server.why.${skipKind(r.reason)}`, { name: r.name }))}</li>`,
              )
              .join('') +
            '</ul>'
          : '')
      : '') +
    (server?.status === 'failed'
      ? note(
          v.t(`settings.rules.server.error.${server.reason ?? 'failed'}`),
          'error',
          'server-error',
        )
      : '')
  );
}

function blockedPane(v: View, rules: MailRule[]): string {
  const list = blockedSenders(rules);
  if (!list.length) return note(v.t('settings.rules.blocked.empty'));
  return (
    `<ul class="settings-list" data-role="blocked-list">` +
    list
      .map(
        (b) =>
          `<li><span>${esc(b.value)}</span> ` +
          button(
            'settings.rule.remove',
            v.t('settings.rules.blocked.unblock'),
            ` data-rule-id="blocked-sender:${esc(b.value)}"`,
          ) +
          `</li>`,
      )
      .join('') +
    `</ul>`
  );
}

// ---------------------------------------------------------------- steps

async function loadRules(page: Ops, accountId: string): Promise<void> {
  const service = page.services.rules?.(accountId);
  if (!service) return;
  page.setState('rules', { accountId, status: 'loading' });
  const [rules, folders] = await Promise.all([
    service.listRules().catch(() => null),
    page.services.folders?.(accountId).catch(() => []) ?? Promise.resolve([]),
  ]);
  if (stateOf(page).accountId !== accountId) return;
  page.setState(
    'rules',
    rules ? { rules, folders, status: undefined } : { folders, status: 'failed' },
  );
}

/** Every rules-service change: then the rules are read again; success shows "saved". */
async function ruleChange(
  page: Ops,
  work: (service: RulesService) => Promise<unknown>,
): Promise<boolean> {
  const accountId = currentAccount(page);
  const service = accountId ? page.services.rules?.(accountId) : undefined;
  if (!accountId || !service) return false;
  let ok = true;
  try {
    await work(service);
  } catch {
    ok = false;
  }
  await loadRules(page, accountId);
  if (ok) page.markSaved('rules');
  else page.markFailed('rules');
  return ok;
}

const knownTagKeywords = (v: View): string[] => tagChoices(v).map(([k]) => k);

export const rulesPage: SettingsPage<RulesServices> = {
  id: 'rules',
  shown: (v) => Boolean(v.services.rules) && accountList(v).length > 0,
  render(v) {
    const accountId = currentAccount(v);
    if (!accountId) return note(v.t('settings.accounts.empty'));
    const state = stateOf(v);
    const rules = state.accountId === accountId ? (state.rules ?? []) : [];
    const pane: Pane = PANES.includes(state.pane as Pane) ? state.pane! : 'rules';
    const counts: Partial<Record<Pane, number>> = {
      rules: rules.filter((r) => !isBlockedRule(r) && !isSmartRule(r)).length,
      smart: rules.filter(isSmartRule).length,
      blocked: rules.filter(isBlockedRule).length,
    };
    const accounts = accountList(v);
    const body =
      pane === 'rules'
        ? rulesPane(v, rules)
        : pane === 'smart'
          ? smartPane(v, rules)
          : pane === 'quickSteps'
            ? quickStepsPane(v, accountId)
            : pane === 'server'
              ? serverPane(v)
              : blockedPane(v, rules);
    return (
      (accounts.length > 1
        ? `<div class="settings-tabs" data-role="rule-accounts">` +
          accounts
            .map(
              ({ account }) =>
                `<button type="button" data-action="settings.rule.account" data-account-id="${esc(account.id)}" aria-pressed="${account.id === accountId}">${esc(account.displayName)}</button>`,
            )
            .join('') +
          `</div>`
        : '') +
      `<div class="settings-tabs" role="tablist">` +
      PANES.map(
        (p) =>
          `<button type="button" role="tab" data-action="settings.rules.pane" data-pane="${p}" aria-selected="${p === pane}">${esc(v.t(`settings.rules.pane.${p}`))}${counts[p] !== undefined ? ` <span data-role="count">${counts[p]}</span>` : ''}</button>`,
      ).join('') +
      `</div>` +
      (state.status === 'loading' ? note(v.t('settings.rules.loading')) : '') +
      (state.status === 'failed' ? note(v.t('settings.rules.loadFailed'), 'error') : '') +
      `<div class="settings-pane" data-pane="${pane}">${body}</div>`
    );
  },
  load: (page) => {
    const accountId = currentAccount(page);
    return accountId ? loadRules(page, accountId) : undefined;
  },
  escape(page) {
    const state = stateOf(page);
    if (state.editing) page.setState('rules', { editing: null, invalid: false });
    else if (state.quickEditing)
      page.setState('rules', { quickEditing: null, quickRejected: false });
    else return false;
    return true;
  },
  forms: {
    'settings.rule.save': async (fields, page) => {
      let parts;
      const typed = ruleFormOf(fields);
      try {
        parts = ruleFromForm(typed, knownTagKeywords(page));
      } catch {
        page.setState('rules', {
          invalid: true,
          draft: draftOf(typed, textField(fields, 'ruleId')),
        });
        return;
      }
      page.setState('rules', { invalid: false, draft: null });
      const id = textField(fields, 'ruleId');
      const saved = await ruleChange(page, (service) =>
        id ? service.updateRule(id, parts) : service.createRule(parts),
      );
      if (saved) page.setState('rules', { editing: null });
    },
    'settings.rule.smart': (fields, page) => {
      const category = textField(fields, 'category') as SmartCategory;
      if (!SMART_CATEGORIES.includes(category)) return;
      const kind = textField(fields, 'kind');
      let action: RuleAction;
      if (kind === 'move') {
        const folder = textField(fields, 'folder');
        if (!folder) return page.setState('rules', { invalid: true });
        action = { kind: 'move', destFolderId: folder };
      } else if (kind === 'addLabel') {
        const label = textField(fields, 'label');
        if (!knownTagKeywords(page).includes(label))
          return page.setState('rules', { invalid: true });
        action = { kind: 'addLabel', label };
      } else if (kind === 'flag' || kind === 'markRead') action = { kind };
      else return;
      return ruleChange(page, (service) => service.createRule(smartRule(category, action, page.t)));
    },
    'settings.quickStep.add': async (fields, page) => {
      const accountId = currentAccount(page);
      if (!accountId) return;
      const folders = (stateOf(page).folders ?? []).map((f) => f.path);
      const actions = quickActionsOf(fields, folders, knownTagKeywords(page));
      const name = textField(fields, 'name').trim();
      const editing = textField(fields, 'stepId');
      let rejected = false;
      const saved = await page.saveFromFresh('rules', (fresh) => {
        const list = normalizeQuickSteps(isObject(fresh.sorting) ? fresh.sorting.quickSteps : null);
        if (editing && !list.some((s) => s.id === editing)) rejected = true;
        const next =
          rejected || !actions?.length || [...name].length > 60
            ? null
            : upsertQuickStep(list, {
                id: editing || `quickstep_${crypto.randomUUID()}`,
                name,
                accountId,
                actions: actions.slice(0, MAX_QUICK_ACTIONS),
              });
        if (!next) {
          rejected = true;
          return null;
        }
        return { sorting: { quickSteps: next } };
      });
      page.setState(
        'rules',
        rejected
          ? { quickRejected: true }
          : { quickRejected: false, quickEditing: saved ? null : editing },
      );
    },
  },
  actions: {
    'settings.rules.pane': (data, page) =>
      page.setState('rules', { pane: data('data-pane') as Pane, invalid: false }),
    'settings.rule.account': (data, page) => {
      const id = data('data-account-id') ?? '';
      page.setState('rules', {
        accountId: id,
        rules: [],
        editing: null,
        quickEditing: null,
        server: undefined,
      });
      return loadRules(page, id);
    },
    'settings.rule.add': (_data, page) => page.setState('rules', { pane: 'rules', editing: null }),
    'settings.rule.edit': (data, page) =>
      page.setState('rules', { pane: 'rules', editing: data('data-rule-id'), invalid: false }),
    'settings.rule.cancelEdit': (_data, page) =>
      page.setState('rules', { editing: null, invalid: false }),
    'settings.rule.toggle': (data, page) => {
      const id = data('data-rule-id') ?? '';
      const rule = stateOf(page).rules?.find((r) => r.id === id);
      if (!rule) return;
      return ruleChange(page, (service) => service.setEnabled(id, !rule.enabled));
    },
    'settings.rule.moveUp': (data, page) => moveRule(page, data('data-rule-id'), -1),
    'settings.rule.moveDown': (data, page) => moveRule(page, data('data-rule-id'), 1),
    'settings.rule.remove': (data, page) => {
      const id = data('data-rule-id') ?? '';
      return ruleChange(page, (service) => service.deleteRule(id));
    },
    'settings.rules.server.apply': async (_data, page) => {
      const accountId = currentAccount(page);
      if (!accountId || !page.services.applyServerRules) return;
      page.setState('rules', { server: { status: 'pending' } });
      const answer = await page.services.applyServerRules(accountId).catch(() => null);
      page.setState('rules', {
        server: answer?.ok
          ? {
              status: 'done',
              deployed: answer.report.deployed.length,
              skipped: answer.report.skipped.map((s) => ({ name: s.name, reason: s.reason })),
            }
          : { status: 'failed', reason: answer && !answer.ok ? answer.reason : 'failed' },
      });
    },
    'settings.quickStep.edit': (data, page) =>
      page.setState('rules', {
        pane: 'quickSteps',
        quickEditing: data('data-step-id'),
        quickRejected: false,
      }),
    'settings.quickStep.cancelEdit': (_data, page) =>
      page.setState('rules', { quickEditing: null, quickRejected: false }),
    'settings.quickStep.remove': (data, page) =>
      quickListChange(page, (list) => removeQuickStep(list, data('data-step-id') ?? '')),
    'settings.quickStep.moveUp': (data, page) =>
      quickListChange(page, (list) => moveQuickStep(list, data('data-step-id') ?? '', 'up')),
    'settings.quickStep.moveDown': (data, page) =>
      quickListChange(page, (list) => moveQuickStep(list, data('data-step-id') ?? '', 'down')),
  },
};

/** The typed quick step, every row as chosen, to draw the refused form again. */
function quickDraftOf(fields: FormFields, name: string, accountId: string): QuickStep {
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
function draftOf(typed: ReturnType<typeof ruleFormOf>, id: string): MailRule {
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

function quickListChange(page: Ops, change: (list: QuickStep[]) => QuickStep[]) {
  return page.saveFromFresh('rules', (fresh) => {
    const list = normalizeQuickSteps(isObject(fresh.sorting) ? fresh.sorting.quickSteps : null);
    return { sorting: { quickSteps: change(list) } };
  });
}

async function moveRule(page: Ops, id: string | null, by: -1 | 1): Promise<void> {
  const order = id ? orderAfterRuleMove(stateOf(page).rules ?? [], id, by) : null;
  if (order) await ruleChange(page, (service) => service.reorderRules(order));
}
