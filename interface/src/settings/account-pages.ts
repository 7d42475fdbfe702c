// The accounts page: the list of mailboxes with its order, and one account's
// detail (state, unified inbox, identity and sending defaults, special
// folders, vacation responder, meeting responses, removal). With the
// signatures page, the account pages the settings screen registers.

import type { RegistryEntry } from '../accounts/registry.ts';
import { inlineStyle } from '../host/inline-style.ts';
import {
  ADD_MAILBOX_ACTIONS,
  ADD_MAILBOX_FORMS,
  addDialog,
  refreshOAuthProviders,
} from './account-add-dialog.ts';
import { IDENTITY_FORMS, identityForm } from './account-identity.ts';
import { PASSWORD_FORMS, passwordPart, passwordRefused } from './account-password.ts';
import {
  DEFAULT_ACCOUNT_COLOUR,
  accountChange,
  accountEntries,
  isColour,
  type AccountServices,
  type Pop3RelayState,
} from './account-services.ts';
import { VACATION_ACTIONS, VACATION_FORMS, vacationPart } from './account-vacation.ts';
import {
  WIZARD_ACTIONS,
  WIZARD_FORMS,
  WIZARD_STATE,
  closeWizard,
  renderWizard,
} from './account-wizard.ts';
import {
  canAnswerMeetings,
  requestMeetingResponse,
  withdrawMeetingResponse,
} from './meeting-response.ts';
import { button, esc, form, input, note } from './page-markup.ts';
import { textField, type PageOps, type PageView, type SettingsPage } from './settings-page.ts';
import { signaturesPage } from './signatures-page.ts';

export const ACCOUNT_DRAG_TYPE = 'application/x-voldrane-account';
const SPECIAL_USES = ['sent', 'drafts', 'trash', 'junk', 'archive'] as const;

type View = PageView<AccountServices>;
type Ops = PageOps<AccountServices>;

const chosenEntry = (v: View): RegistryEntry | null => {
  const list = accountEntries(v);
  const id = v.state('accounts').selected;
  return list.find((e) => e.account.id === id) ?? list[0] ?? null;
};

/** The order after dropping `dragged` on `target`: it takes the target's place; null when unchanged. */
export function orderAfterDrop(
  ids: readonly string[],
  dragged: string,
  target: string,
): string[] | null {
  const from = ids.indexOf(dragged);
  const to = ids.indexOf(target);
  if (from < 0 || to < 0 || from === to) return null;
  const next = [...ids];
  next.splice(from, 1);
  next.splice(to, 0, dragged);
  return next;
}

/** The order after moving one account by one place; null at an end. */
export function orderAfterMove(ids: readonly string[], id: string, by: -1 | 1): string[] | null {
  const at = ids.indexOf(id);
  const to = at + by;
  if (at < 0 || to < 0 || to >= ids.length) return null;
  const next = [...ids];
  [next[at], next[to]] = [next[to]!, next[at]!];
  return next;
}

function stateCard(v: View, entry: RegistryEntry): string {
  const state = v.services.accountStates?.()[entry.account.id] ?? {};
  const facts: [code: string, severity: 'ok' | 'warning' | 'error' | 'unknown'][] = [];
  // A refusal first: the connection still open (or not) matters less than what to do.
  if (passwordRefused(v, entry)) facts.push(['password-refused', 'error']);
  else if (state.refused) facts.push(['connection-refused', 'error']);
  if (state.online === true) facts.push(['online', 'ok']);
  else if (state.online === false && !state.refused) facts.push(['offline', 'error']);
  else if (state.online === undefined) facts.push(['connection-unknown', 'unknown']);
  if (state.firstSync && state.firstSync.state !== 'done') facts.push(['first-sync', 'warning']);
  if (state.pendingActions) facts.push(['pending-actions', 'warning']);
  return (
    `<ul class="settings-facts" data-role="account-state">` +
    facts
      .map(
        ([code, severity]) =>
          `<li data-severity="${severity}" data-fact="${code}">${esc(v.t(`help.account.fact.${code}`, { count: state.pendingActions ?? 0 }))}</li>`,
      )
      .join('') +
    `</ul>`
  );
}

function pop3Line(v: View, entry: RegistryEntry): string {
  if (entry.account.type !== 'imap' || entry.account.protocol !== 'pop3') return '';
  const relay = (v.state('accounts').pop3 as Record<string, Pop3RelayState> | undefined)?.[
    entry.account.id
  ];
  if (!relay) return '';
  const when = relay.lastSuccess
    ? v.t('settings.accounts.pop3Relay.lastSuccess', {
        when: new Intl.DateTimeFormat(v.locale, { dateStyle: 'medium', timeStyle: 'short' }).format(
          new Date(relay.lastSuccess),
        ),
      })
    : v.t('settings.accounts.pop3Relay.never');
  const reason =
    relay.failure &&
    ['insecure', 'auth-failed', 'unsupported', 'unreachable'].includes(relay.failure)
      ? relay.failure
      : relay.failure
        ? 'failed'
        : null;
  return (
    note(when, 'info', 'pop3-relay') +
    (reason
      ? note(v.t(`settings.accounts.pop3Relay.failure.${reason}`), 'error', 'pop3-relay-failure')
      : '')
  );
}

/** Exchange meeting responses, for a Microsoft mailbox read through Graph only. */
function meetingResponsePart(v: View, entry: RegistryEntry): string {
  const { account } = entry;
  if (!canAnswerMeetings(account)) return '';
  const title = `<h4>${esc(v.t('settings.accounts.meetingResponse.title'))}</h4>`;
  if (!v.services.meetingResponse)
    return (
      title +
      note(
        v.t('settings.accounts.meetingResponse.unavailable'),
        'info',
        'meeting-response-unavailable',
      )
    );
  const id = ` data-account-id="${esc(account.id)}"`;
  const state = (v.state('accounts').meetingResponse as Record<string, string> | undefined)?.[
    account.id
  ];
  const busy = state === 'pending' || state === 'withdrawing' ? ' disabled' : '';
  const line = state
    ? note(
        v.t(`settings.accounts.meetingResponse.${state}`),
        state === 'pending' || state === 'withdrawing' ? 'info' : 'error',
        'meeting-response-state',
      )
    : '';
  return (
    title +
    (account.meetingResponse
      ? note(v.t('settings.accounts.meetingResponse.active'), 'ok', 'meeting-response-active') +
        button(
          'settings.account.meetingResponse.withdraw',
          v.t('settings.accounts.meetingResponse.withdraw'),
          id + busy,
        )
      : note(v.t('settings.accounts.meetingResponse.hint')) +
        button(
          'settings.account.meetingResponse.request',
          v.t('settings.accounts.meetingResponse.request'),
          id + busy,
        )) +
    line
  );
}

async function meetingResponseStep(
  data: (name: string) => string | null,
  page: Ops,
  running: 'pending' | 'withdrawing',
): Promise<void> {
  const ports = page.services.meetingResponse;
  const entry = accountEntries(page).find((e) => e.account.id === data('data-account-id'));
  if (!ports || !entry || !canAnswerMeetings(entry.account)) return;
  const id = entry.account.id;
  const states = (): Record<string, string> =>
    (page.state('accounts').meetingResponse as Record<string, string> | undefined) ?? {};
  if (states()[id] === 'pending' || states()[id] === 'withdrawing') return;
  const show = (state: string | null) => {
    const next = { ...states() };
    if (state) next[id] = state;
    else delete next[id];
    page.setState('accounts', { meetingResponse: next });
  };
  show(running);
  const outcome =
    running === 'pending'
      ? await requestMeetingResponse(
          entry.account,
          {
            title: page.t('settings.accounts.oauth.returnPage.title'),
            message: page.t('settings.accounts.oauth.returnPage.message'),
          },
          ports,
        )
      : await withdrawMeetingResponse(entry.account, ports);
  show(outcome);
  if (outcome) return;
  page.markSaved('accounts');
  page.services.accountsChanged?.();
}

function accountDetail(v: View, entry: RegistryEntry): string {
  const { account } = entry;
  const id = esc(account.id);
  const confirming = v.state('accounts').confirmRemove === account.id;
  return (
    `<div class="settings-account-detail" data-role="account-detail" data-account-id="${id}">` +
    `<h3>${esc(account.displayName)} — ${esc(account.email)}</h3>` +
    stateCard(v, entry) +
    passwordPart(v, entry) +
    pop3Line(v, entry) +
    `<div class="settings-row">` +
    button('settings.account.moveUp', v.t('settings.accounts.moveUp'), ` data-account-id="${id}"`) +
    button(
      'settings.account.moveDown',
      v.t('settings.accounts.moveDown'),
      ` data-account-id="${id}"`,
    ) +
    `</div>` +
    `<label class="settings-check"><input type="checkbox" role="switch" data-action="settings.account.toggleUnifiedInbox" data-account-id="${id}"${entry.includeInUnifiedInbox ? ' checked' : ''}>` +
    `<span>${esc(v.t('settings.accounts.unifiedInbox'))}</span></label>` +
    identityForm(v, entry) +
    `<h4>${esc(v.t('settings.accounts.specialFolders.title'))}</h4>` +
    form(
      'settings.account.specialFolders',
      `<input type="hidden" name="accountId" value="${id}">` +
        SPECIAL_USES.map((use) =>
          input(
            use,
            v.t(`settings.accounts.specialFolders.${use}`),
            entry.specialFolderOverrides[use] ?? '',
          ),
        ).join(''),
      v.t('settings.save'),
    ) +
    `<h4>${esc(v.t('settings.accounts.vacation.title'))}</h4>` +
    vacationPart(v, entry) +
    meetingResponsePart(v, entry) +
    `<div class="settings-row settings-danger">` +
    button(
      'settings.account.remove',
      v.t(confirming ? 'settings.accounts.removeConfirm' : 'settings.accounts.remove'),
      ` data-account-id="${id}" class="vd-danger"`,
    ) +
    `</div></div>`
  );
}

const accounts: SettingsPage<AccountServices> = {
  id: 'accounts',
  shown: (v) => Boolean(v.services.accounts),
  render(v) {
    const list = accountEntries(v);
    const addButton = v.services.openAddMailbox
      ? button('settings.account.setup.open', v.t('accounts.setup.open'), ' class="vd-primary"') +
        addDialog(v)
      : '';
    if (!list.length) return note(v.t('settings.accounts.empty')) + addButton + renderWizard(v);
    const chosen = chosenEntry(v)!;
    const draggable = list.length > 1;
    return (
      `<div class="settings-accounts">` +
      `<ul class="settings-account-list" data-role="account-list">` +
      list
        .map(({ account, identity }) => {
          const colour = isColour(identity.color) ? identity.color : DEFAULT_ACCOUNT_COLOUR;
          return (
            `<li data-account-id="${esc(account.id)}"${draggable ? ' draggable="true"' : ''}${account.id === chosen.account.id ? ' aria-current="true"' : ''}>` +
            `<button type="button" data-action="settings.account.open" data-account-id="${esc(account.id)}">` +
            `<span class="settings-account-dot"${inlineStyle({ 'background-color': colour })}></span>` +
            `<span><strong>${esc(account.displayName)}</strong><small>${esc(account.email)}</small></span></button></li>`
          );
        })
        .join('') +
      `</ul>${addButton}` +
      renderWizard(v) +
      accountDetail(v, chosen) +
      `</div>`
    );
  },
  load: async (page) => {
    await Promise.all([refreshPop3(page), refreshOAuthProviders(page)]);
  },
  escape(page) {
    const state = page.state('accounts');
    if (page.state(WIZARD_STATE).wizard) void closeWizard(page);
    else if (state.selected) page.setState('accounts', { selected: null });
    else if (state.dialog) page.setState('accounts', { dialog: false, thunderbird: undefined });
    else return false;
    return true;
  },
  forms: {
    ...WIZARD_FORMS,
    ...ADD_MAILBOX_FORMS,
    ...IDENTITY_FORMS,
    ...VACATION_FORMS,
    ...PASSWORD_FORMS,
    'settings.account.specialFolders': async (fields, page) => {
      const id = textField(fields, 'accountId');
      const port = page.services.accounts!;
      await accountChange(page, async () => {
        for (const use of SPECIAL_USES) {
          const path = textField(fields, use).trim();
          if (path) await port.setSpecialFolderOverride(id, use, path);
          else await port.clearSpecialFolderOverride(id, use);
        }
      });
    },
  },
  actions: {
    ...WIZARD_ACTIONS,
    ...ADD_MAILBOX_ACTIONS,
    ...VACATION_ACTIONS,
    'settings.account.open': (data, page) =>
      page.setState('accounts', { selected: data('data-account-id'), confirmRemove: null }),
    'settings.account.close': (_data, page) => page.setState('accounts', { selected: null }),
    'settings.account.moveUp': (data, page) => moveAccount(page, data('data-account-id'), -1),
    'settings.account.moveDown': (data, page) => moveAccount(page, data('data-account-id'), 1),
    'settings.account.dropOn': (data, page) => {
      const ids = accountEntries(page).map((e) => e.account.id);
      const order = orderAfterDrop(ids, data('data-dragged') ?? '', data('data-account-id') ?? '');
      if (order) return accountChange(page, () => page.services.accounts!.reorderAccounts(order));
    },
    'settings.account.toggleUnifiedInbox': (data, page) => {
      const entry = accountEntries(page).find((e) => e.account.id === data('data-account-id'));
      if (!entry) return;
      return accountChange(page, () =>
        page.services.accounts!.setIncludedInUnifiedInbox(
          entry.account.id,
          !entry.includeInUnifiedInbox,
        ),
      );
    },
    'settings.account.meetingResponse.request': (data, page) =>
      meetingResponseStep(data, page, 'pending'),
    'settings.account.meetingResponse.withdraw': (data, page) =>
      meetingResponseStep(data, page, 'withdrawing'),
    'settings.account.remove': async (data, page) => {
      const entry = accountEntries(page).find((e) => e.account.id === data('data-account-id'));
      if (!entry) return;
      // A second click confirms: removing drops the account's offline copy too.
      if (page.state('accounts').confirmRemove !== entry.account.id) {
        page.setState('accounts', { confirmRemove: entry.account.id });
        return;
      }
      const auth = entry.account.auth as { passwordSecretRef?: string; tokenSecretRef?: string };
      const ref = auth.passwordSecretRef ?? auth.tokenSecretRef;
      const removed = await accountChange(page, () =>
        page.services.accounts!.removeAccount(entry.account.id),
      );
      if (removed && ref) await page.services.secrets?.deleteSecret(ref).catch(() => undefined);
      page.setState('accounts', { selected: null, confirmRemove: null });
    },
  },
};

async function refreshPop3(page: Ops): Promise<void> {
  const relay = page.services.pop3Relay;
  if (!relay) return;
  try {
    page.setState('accounts', { pop3: await relay() });
  } catch {
    // No relay states: the line is not shown.
  }
}

async function moveAccount(page: Ops, id: string | null, by: -1 | 1): Promise<void> {
  const ids = accountEntries(page).map((e) => e.account.id);
  const order = id ? orderAfterMove(ids, id, by) : null;
  if (order) await accountChange(page, () => page.services.accounts!.reorderAccounts(order));
}

export const ACCOUNT_PAGES: readonly SettingsPage<AccountServices>[] = [accounts, signaturesPage];
