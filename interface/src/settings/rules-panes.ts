// What the rules page shows: the services and state it reads, and its panes
// (rules with their form, smart sorting, quick steps, publishing to the mail
// server, blocked senders).

import type { RegistryEntry } from '../accounts/registry.ts';
import type { ServerRulesAnswer } from '../host/agent-client.ts';
import {
  MAX_ACTIONS,
  MAX_CONDITIONS,
  RULE_FIELDS,
  RULE_OPERATORS,
  SMART_CATEGORIES,
  blockedSenders,
  rulesService,
  type MailRule,
} from '../mail/rules.ts';
import { normalizeQuickSteps, type QuickStep } from '../mail/quick-steps.ts';
import { BUILT_IN_TAGS, normalizeCustomTags } from '@voldrane/contract/tag-keywords';
import { button, checkbox, esc, input, note, select } from './page-markup.ts';
import type { PageView } from './settings-page.ts';
import { QUICK_ROWS, isBlockedRule, isSmartRule } from './rules-forms.ts';

export type RulesService = ReturnType<typeof rulesService>;

export interface FolderChoice {
  id: string;
  path: string;
  name: string;
  /** inbox, sent, drafts, trash …: shown by the role's name, as the folder tree does. */
  specialUse?: string | null;
}

/** A folder as the user knows it: the role's name for a special folder, else its path. */
export const folderLabel = (v: Pick<View, 't'>, folder: FolderChoice): string =>
  folder.specialUse ? v.t(`folders.special.${folder.specialUse}`) : folder.path;

export interface RulesServices {
  accounts?: { listAccounts(): RegistryEntry[] } | null;
  /** The rules service of one account. */
  rules?(accountId: string): RulesService;
  applyServerRules?(accountId: string): Promise<ServerRulesAnswer>;
  /** The account's folders: rules name them by id, quick steps by path. */
  folders?(accountId: string): Promise<FolderChoice[]>;
}
type View = PageView<RulesServices>;

export const PANES = ['rules', 'smart', 'quickSteps', 'server', 'blocked'] as const;
export type Pane = (typeof PANES)[number];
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

export const stateOf = (v: View): RulesState => v.state('rules') as RulesState;

export const accountList = (v: View) => v.services.accounts?.listAccounts() ?? [];

export const currentAccount = (v: View): string | null => {
  const list = accountList(v);
  const chosen = stateOf(v).accountId;
  return list.find((e) => e.account.id === chosen)?.account.id ?? list[0]?.account.id ?? null;
};

export const tagChoices = (v: View): [string, string][] =>
  BUILT_IN_TAGS.map(
    (t) => [t.keyword, v.t(`tags.standard.${t.keyword.slice(1)}`)] as [string, string],
  ).concat(normalizeCustomTags(v.section('tags').custom).map((t) => [t.keyword, t.name]));

const folderName = (v: View, folders: readonly FolderChoice[], id: string): string => {
  const folder = folders.find((f) => f.id === id);
  return folder ? folderLabel(v, folder) : id;
};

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
        ? `${v.t('settings.rules.action.move')} ${folderName(v, folders, a.destFolderId)}`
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
      (stateOf(v).folders ?? []).map((f) => [f.id, folderLabel(v, f)] as [string, string]),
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

export function rulesPane(v: View, rules: MailRule[]): string {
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

export function smartPane(v: View, rules: MailRule[]): string {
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

export function quickStepsPane(v: View, accountId: string): string {
  const steps = normalizeQuickSteps(v.section('sorting').quickSteps).filter(
    (s) => s.accountId === accountId,
  );
  const state = stateOf(v);
  const edited = state.quickDraft ?? steps.find((s) => s.id === state.quickEditing) ?? null;
  const folders = (state.folders ?? []).map((f) => [f.path, folderLabel(v, f)] as [string, string]);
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

export function serverPane(v: View): string {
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

export function blockedPane(v: View, rules: MailRule[]): string {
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
