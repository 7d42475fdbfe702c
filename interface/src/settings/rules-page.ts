// The rules page: per account, its sorting rules with their form and order,
// smart sorting by category, quick steps, publishing the rules to the mail
// server, and blocked senders (rules of their own kind, always first).

import {
  SMART_CATEGORIES,
  ruleFromForm,
  smartRule,
  type RuleAction,
  type SmartCategory,
} from '../mail/rules.ts';
import {
  MAX_QUICK_ACTIONS,
  moveQuickStep,
  normalizeQuickSteps,
  removeQuickStep,
  upsertQuickStep,
  type QuickStep,
} from '../mail/quick-steps.ts';
import { button, esc, note } from './page-markup.ts';
import { isObject } from './record.ts';
import { textField, type PageOps, type PageView, type SettingsPage } from './settings-page.ts';
import {
  draftOf,
  isBlockedRule,
  isSmartRule,
  orderAfterRuleMove,
  quickActionsOf,
  quickDraftOf,
  ruleFormOf,
} from './rules-forms.ts';
import {
  PANES,
  type Pane,
  type RulesService,
  type RulesServices,
  accountList,
  blockedPane,
  currentAccount,
  quickStepsPane,
  rulesPane,
  serverPane,
  smartPane,
  stateOf,
  tagChoices,
} from './rules-panes.ts';

type View = PageView<RulesServices>;
type Ops = PageOps<RulesServices>;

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
    if (state.editing) page.setState('rules', { editing: null, invalid: false, draft: null });
    else if (state.quickEditing)
      page.setState('rules', { quickEditing: null, quickRejected: false, quickDraft: null });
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
      // Whatever was not stored stays on screen as typed.
      const draft = saved ? null : quickDraftOf(fields, textField(fields, 'name'), accountId);
      page.setState(
        'rules',
        rejected
          ? { quickRejected: true, quickDraft: draft }
          : { quickRejected: false, quickDraft: draft, quickEditing: saved ? null : editing },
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
        invalid: false,
        draft: null,
        quickEditing: null,
        quickDraft: null,
        server: undefined,
      });
      return loadRules(page, id);
    },
    // Another rule opened, or the edit left: a refused form is dropped with its notice.
    'settings.rule.add': (_data, page) =>
      page.setState('rules', { pane: 'rules', editing: null, invalid: false, draft: null }),
    'settings.rule.edit': (data, page) =>
      page.setState('rules', {
        pane: 'rules',
        editing: data('data-rule-id'),
        invalid: false,
        draft: null,
      }),
    'settings.rule.cancelEdit': (_data, page) =>
      page.setState('rules', { editing: null, invalid: false, draft: null }),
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
        quickDraft: null,
      }),
    'settings.quickStep.cancelEdit': (_data, page) =>
      page.setState('rules', { quickEditing: null, quickRejected: false, quickDraft: null }),
    'settings.quickStep.remove': (data, page) =>
      quickListChange(page, (list) => removeQuickStep(list, data('data-step-id') ?? '')),
    'settings.quickStep.moveUp': (data, page) =>
      quickListChange(page, (list) => moveQuickStep(list, data('data-step-id') ?? '', 'up')),
    'settings.quickStep.moveDown': (data, page) =>
      quickListChange(page, (list) => moveQuickStep(list, data('data-step-id') ?? '', 'down')),
  },
};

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
