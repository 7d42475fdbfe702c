// The accounts and signatures pages: the list of mailboxes with its order,
// one account's detail (state, unified inbox, identity and sending defaults,
// special folders, vacation responder, removal), and the signatures shared by
// several accounts or kept by one.

import {
  canAnswerMeetings,
  requestMeetingResponse,
  withdrawMeetingResponse,
  type MeetingResponsePorts,
} from './meeting-response.ts';
import {
  DEFAULT_VACATION_RESPONDER,
  checkVacationResponder,
  type VacationResponder,
} from '@voldrane/contract/mail-rules';
import { sanitizeEditableHtml } from '../mail/editable-html.ts';
import type { Account } from '../accounts/records.ts';
import type { AccountFormValues } from '../accounts/add-flows.ts';
import { formValuesFromImport } from '../accounts/memory.ts';
import {
  PROVIDERS,
  chooserProviders,
  providerByKey,
  type MailProvider,
} from '../accounts/providers.ts';
import { hasAddressShape } from '../accounts/records.ts';
import {
  readThunderbirdFile,
  THUNDERBIRD_FILE_TYPES,
  type ThunderbirdImport,
} from '../accounts/thunderbird.ts';
import type { Identity, RegistryEntry, Signature } from '../accounts/registry.ts';
import {
  isShared,
  listSharedSignatures,
  nextSharedSignatureId,
  removeSignature,
  upsertSignature,
} from '../accounts/signatures.ts';
import { inlineStyle } from '../host/inline-style.ts';
import {
  WIZARD_ACTIONS,
  WIZARD_FORMS,
  WIZARD_STATE,
  closeWizard,
  openWizard,
  renderWizard,
  type WizardServices,
} from './account-wizard.ts';
import { button, checkbox, esc, form, input, note } from './page-markup.ts';
import {
  textField,
  ticked,
  type FormFields,
  type PageOps,
  type PageView,
  type SettingsPage,
} from './settings-page.ts';

export const ACCOUNT_DRAG_TYPE = 'application/x-voldrane-account';
export const DEFAULT_ACCOUNT_COLOUR = '#2563eb';
const SPECIAL_USES = ['sent', 'drafts', 'trash', 'junk', 'archive'] as const;

/** The account operations of the settings service (the registry kept in the agent). */
export interface AccountsPort {
  listAccounts(): RegistryEntry[];
  loadAccounts(): Promise<unknown>;
  reorderAccounts(ids: readonly string[]): Promise<void>;
  removeAccount(id: string): Promise<void>;
  updateAccountIdentity(id: string, identity: Partial<Identity>): Promise<void>;
  setIncludedInUnifiedInbox(id: string, flag: boolean): Promise<void>;
  setSpecialFolderOverride(id: string, use: string, path: string): Promise<void>;
  clearSpecialFolderOverride(id: string, use: string): Promise<void>;
}

/** What the page knows of an account's life, from the agent's events. */
export interface AccountState {
  online?: boolean;
  firstSync?: { state: string; foldersDone: number; foldersTotal: number } | null;
  pendingActions?: number;
}

export interface Pop3RelayState {
  lastSuccess?: string | null;
  failure?: string | null;
}

export interface AccountServices {
  accounts?: AccountsPort | null;
  secrets?: {
    setSecret(value: string): Promise<string>;
    deleteSecret(ref: string): Promise<unknown>;
  };
  accountStates?(): Readonly<Record<string, AccountState>>;
  pop3Relay?(): Promise<Readonly<Record<string, Pop3RelayState>>>;
  vacation?: {
    get(
      accountId: string,
    ): Promise<
      | { ok: true; responder: VacationResponder; unsupported?: string[] }
      | { ok: false; reason: string }
    >;
    set(
      accountId: string,
      responder: VacationResponder,
    ): Promise<{ ok: true } | { ok: false; reason: string }>;
  };
  /** Opens the add-mailbox form, filled with what is known; `discover` looks the servers up. */
  openAddMailbox?(values?: Partial<AccountFormValues>, discover?: boolean): void;
  /** One picked file (the other program's preferences), or null when cancelled. */
  pickFile?(accept: string): Promise<{ name: string; data: Uint8Array } | null>;
  /** The rest of the interface hears that the accounts changed. */
  accountsChanged?(): void;
  /** The EWS, OAuth and health-mailbox wizard; absent without the agent. */
  wizard?: WizardServices;
  /** The maker account's dashboard address while signed in (it offers hosted mailboxes). */
  makerDashboard?(): string | null;
  /** Exchange meeting responses: a Microsoft sign-in with the grant, or a token without it. */
  meetingResponse?: MeetingResponsePorts;
}

type View = PageView<AccountServices>;
type Ops = PageOps<AccountServices>;

const entries = (v: View): RegistryEntry[] => v.services.accounts?.listAccounts() ?? [];

const chosenEntry = (v: View): RegistryEntry | null => {
  const list = entries(v);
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

const isColour = (value: unknown): value is string =>
  typeof value === 'string' && /^#[0-9a-fA-F]{6}$/.test(value);

const addressLines = (text: string): string[] =>
  text
    .split(/[\n,;]+/)
    .map((line) => line.trim())
    .filter((line) => line !== '');

export type IdentityCheck =
  | { ok: true; identity: Partial<Identity> }
  | { ok: false; invalid: string[]; invalidAliases: string[] };

/**
 * The identity form's change: every field valid or nothing is saved. A
 * reply-to equal to the account's own address (any case) is stored as none.
 */
export function identityFromForm(
  fields: FormFields,
  account: Pick<Account, 'email'>,
): IdentityCheck {
  const invalid: string[] = [];
  const colour = textField(fields, 'color');
  const fromName = textField(fields, 'fromName').trim();
  if (fromName.length > 120) invalid.push('fromName');
  const aliases = addressLines(textField(fields, 'aliases'));
  const invalidAliases = aliases.filter((a) => !hasAddressShape(a));
  if (invalidAliases.length) invalid.push('aliases');
  const replyTo = textField(fields, 'replyTo').trim();
  if (replyTo && !hasAddressShape(replyTo)) invalid.push('replyTo');
  const autoCc = addressLines(textField(fields, 'autoCc'));
  if (autoCc.some((a) => !hasAddressShape(a))) invalid.push('autoCc');
  const autoBcc = addressLines(textField(fields, 'autoBcc'));
  if (autoBcc.some((a) => !hasAddressShape(a))) invalid.push('autoBcc');
  if (invalid.length) return { ok: false, invalid, invalidAliases };
  const choice = (name: string): string | undefined => {
    const value = textField(fields, name);
    return value === '' || value === 'main' ? undefined : value;
  };
  return {
    ok: true,
    identity: {
      color: isColour(colour) ? colour.toLowerCase() : DEFAULT_ACCOUNT_COLOUR,
      fromName: fromName || undefined,
      newMessageSignature: choice('newMessageSignature'),
      replySignature: choice('replySignature'),
      aliases: aliases.length ? aliases.map((address) => ({ address })) : undefined,
      replyTo:
        replyTo && replyTo.toLowerCase() !== account.email.toLowerCase() ? replyTo : undefined,
      autoCc: autoCc.length ? autoCc : undefined,
      autoBcc: autoBcc.length ? autoBcc : undefined,
    },
  };
}

/** One account change: saved and "saved" shown, or the failure shown for the section. */
async function accountChange(page: Ops, work: () => Promise<unknown>): Promise<boolean> {
  try {
    await work();
  } catch {
    page.markFailed('accounts');
    return false;
  }
  page.markSaved('accounts');
  page.services.accountsChanged?.();
  page.setState('accounts', {});
  return true;
}

function signatureChoices(
  v: View,
  identity: Identity,
  name: string,
  current: string | undefined,
): string {
  const options: [string, string][] = [
    ['main', v.t('settings.accounts.identity.signature.main')],
    ...(identity.signatures ?? []).map((s) => [s.id, s.name] as [string, string]),
    ['none', v.t('settings.accounts.identity.signature.none')],
  ];
  const value = current ?? 'main';
  return (
    `<label class="settings-field"><span>${esc(v.t(`settings.accounts.identity.${name}`))}</span><select name="${name}">` +
    options
      .map(
        ([id, label]) =>
          `<option value="${esc(id)}"${id === value ? ' selected' : ''}>${esc(label)}</option>`,
      )
      .join('') +
    `</select></label>`
  );
}

function stateCard(v: View, entry: RegistryEntry): string {
  const state = v.services.accountStates?.()[entry.account.id] ?? {};
  const facts: [code: string, severity: 'ok' | 'warning' | 'error' | 'unknown'][] = [];
  if (state.online === true) facts.push(['online', 'ok']);
  else if (state.online === false) facts.push(['offline', 'error']);
  else facts.push(['connection-unknown', 'unknown']);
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

function vacationPart(v: View, entry: RegistryEntry): string {
  if (!v.services.vacation)
    return note(v.t('settings.accounts.vacation.unavailable'), 'info', 'vacation-unavailable');
  const state = v.state('accounts');
  const vacation = state.vacation as
    | {
        accountId: string;
        status: string;
        responder?: VacationResponder;
        unsupported?: string[];
        reason?: string;
        invalid?: string[];
      }
    | undefined;
  const mine = vacation?.accountId === entry.account.id ? vacation : undefined;
  if (!mine?.responder) {
    const failed = mine?.status === 'failed';
    return (
      (failed
        ? note(
            v.t(`settings.accounts.vacation.error.${mine?.reason ?? 'failed'}`),
            'error',
            'vacation-error',
          )
        : '') +
      button(
        'settings.account.vacation.load',
        v.t(failed ? 'settings.accounts.vacation.retry' : 'settings.accounts.vacation.open'),
        ` data-account-id="${esc(entry.account.id)}"${mine?.status === 'loading' ? ' disabled' : ''}`,
      )
    );
  }
  const r = mine.responder;
  const unsupported = mine.unsupported ?? [];
  return (
    form(
      'settings.account.vacation',
      `<input type="hidden" name="accountId" value="${esc(entry.account.id)}">` +
        checkbox('enabled', r.enabled, v.t('settings.accounts.vacation.enabled')) +
        input(
          'startDate',
          v.t('settings.accounts.vacation.startDate'),
          r.startDate ?? '',
          ' type="date"',
        ) +
        input(
          'endDate',
          v.t('settings.accounts.vacation.endDate'),
          r.endDate ?? '',
          ' type="date"',
        ) +
        (unsupported.includes('subject')
          ? ''
          : input(
              'subject',
              v.t('settings.accounts.vacation.subject'),
              r.subject,
              ' maxlength="200"',
            )) +
        `<label class="settings-field"><span>${esc(v.t('settings.accounts.vacation.message'))}</span><textarea name="message" rows="4">${esc(r.message)}</textarea></label>` +
        (unsupported.includes('days')
          ? ''
          : input(
              'days',
              v.t('settings.accounts.vacation.days'),
              r.days,
              ' type="number" min="1" max="30"',
            )),
      v.t('settings.save'),
    ) +
    (mine.invalid ?? [])
      .map((f) => note(v.t(`settings.accounts.vacation.invalid.${f}`), 'error'))
      .join('') +
    (mine.status === 'saving' ? note(v.t('settings.accounts.vacation.saving')) : '') +
    (mine.status === 'saved'
      ? note(v.t('settings.accounts.vacation.saved'), 'ok', 'vacation-saved')
      : '') +
    (mine.status === 'failed'
      ? note(
          v.t(`settings.accounts.vacation.error.${mine.reason ?? 'failed'}`),
          'error',
          'vacation-error',
        )
      : '')
  );
}

function identityForm(v: View, entry: RegistryEntry): string {
  const { identity, account } = entry;
  const state = v.state('accounts');
  const typed = state.identityTyped as Record<string, string> | undefined;
  const invalid = (state.identityInvalid as string[] | undefined) ?? [];
  const value = (name: string, stored: string): string => (typed ? (typed[name] ?? '') : stored);
  const mark = (name: string): string => (invalid.includes(name) ? ' aria-invalid="true"' : '');
  const area = (name: string, stored: string): string =>
    `<label class="settings-field"><span>${esc(v.t(`settings.accounts.identity.${name}`))}</span>` +
    `<textarea name="${name}" rows="2"${mark(name)}>${esc(value(name, stored))}</textarea></label>`;
  return (
    form(
      'settings.account.identity',
      `<input type="hidden" name="accountId" value="${esc(account.id)}">` +
        `<details open><summary>${esc(v.t('settings.accounts.identity.title'))}</summary>` +
        input(
          'color',
          v.t('settings.accounts.identity.color'),
          value('color', isColour(identity.color) ? identity.color : DEFAULT_ACCOUNT_COLOUR),
          ' type="color"',
        ) +
        input(
          'fromName',
          v.t('settings.accounts.identity.fromName'),
          value('fromName', identity.fromName ?? ''),
          ` maxlength="120"${mark('fromName')}`,
        ) +
        signatureChoices(v, identity, 'newMessageSignature', identity.newMessageSignature) +
        signatureChoices(v, identity, 'replySignature', identity.replySignature) +
        button(
          'settings.section',
          v.t('settings.accounts.identity.signaturesLink'),
          ' data-section="signatures" class="settings-link"',
        ) +
        `</details><details open><summary>${esc(v.t('settings.accounts.identity.sending'))}</summary>` +
        area('aliases', (identity.aliases ?? []).map((a) => a.address).join('\n')) +
        input(
          'replyTo',
          v.t('settings.accounts.identity.replyTo'),
          value('replyTo', identity.replyTo ?? ''),
          ` type="email"${mark('replyTo')}`,
        ) +
        area('autoCc', (identity.autoCc ?? []).join('\n')) +
        area('autoBcc', (identity.autoBcc ?? []).join('\n')) +
        `</details>`,
      v.t('settings.save'),
    ) +
    (invalid.includes('aliases')
      ? note(
          v.t('settings.accounts.identity.aliases.invalid', {
            aliases: ((state.invalidAliases as string[]) ?? []).join(', '),
          }),
          'error',
          'aliases-invalid',
        )
      : invalid.length
        ? note(v.t('settings.accounts.identity.invalid'), 'error', 'identity-invalid')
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
  const entry = entries(page).find((e) => e.account.id === data('data-account-id'));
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

const providerValues = (provider: MailProvider): Partial<AccountFormValues> => ({
  imapHost: provider.imapHost,
  imapPort: String(provider.imapPort),
  smtpHost: provider.smtpHost,
  smtpPort: String(provider.smtpPort),
  mode: provider.mode,
});

function thunderbirdPart(v: View, found: ThunderbirdImport): string {
  if (found.status === 'invalid')
    return note(v.t('settings.accounts.add.thunderbird.invalid'), 'error', 'thunderbird-result');
  if (found.status === 'profiles')
    return (
      note(v.t('settings.accounts.add.thunderbird.profiles'), 'info', 'thunderbird-result') +
      `<ul class="settings-list">${found.profiles.map((p) => `<li>${esc(p.name)} — <code>${esc(p.path)}</code></li>`).join('')}</ul>`
    );
  return (
    `<ul class="settings-list" data-role="thunderbird-result">` +
    found.accounts
      .map(
        (a) =>
          `<li data-key="${esc(a.key)}"><strong>${esc(a.name || a.email)}</strong> <small>${esc(a.email)} · ${esc(a.imapHost ?? '?')} · ${a.pop3 ? 'POP3' : 'IMAP'}</small>` +
          (a.limit
            ? ` <small data-role="thunderbird-limit">${esc(v.t(`settings.accounts.add.thunderbird.limit.${a.limit}`))}</small>`
            : button(
                'settings.account.thunderbird.use',
                v.t('settings.accounts.add.thunderbird.use'),
                ` data-key="${esc(a.key)}"`,
              )) +
          `</li>`,
      )
      .join('') +
    `</ul>` +
    (found.localDirectories.length
      ? note(
          v.t('settings.accounts.add.thunderbird.localMail', {
            count: found.localDirectories.length,
          }),
        )
      : '') +
    (found.addressBooks.length
      ? note(
          v.t('settings.accounts.add.thunderbird.addressBooks', {
            count: found.addressBooks.length,
          }),
        )
      : '')
  );
}

const OAUTH_LABELS = {
  google: 'Google (Gmail, Workspace)',
  microsoft: 'Microsoft 365 / Outlook / Exchange Online',
} as const;

/** Google and Microsoft as the agent offers them; Microsoft stays listed, disabled, when not offered. */
function oauthEntries(v: View, unavailable: (key: string, label: string) => string): string {
  const offered = (v.state('accounts').oauthProviders as string[] | undefined) ?? [];
  const entry = (provider: 'google' | 'microsoft') =>
    `<li>${button('settings.account.add-oauth', OAUTH_LABELS[provider], ` data-provider="${provider}"`)}</li>`;
  return (
    (v.services.wizard && offered.includes('google') ? entry('google') : '') +
    (v.services.wizard && offered.includes('microsoft')
      ? entry('microsoft')
      : unavailable('settings.accounts.add.microsoftUnavailable', OAUTH_LABELS.microsoft))
  );
}

/** The maker's hosted mailboxes: a known provider, with a link to create one once signed in. */
function hostedEntry(v: View): string {
  const hosted = PROVIDERS.find((p) => p.name === 'GRESSOLIN');
  if (!hosted) return '';
  const dashboard = v.services.makerDashboard?.() ?? null;
  return (
    `<li>${button('settings.account.add-known', hosted.name, ` data-provider="${esc(hosted.name)}"`)}` +
    (dashboard
      ? ` <a href="${esc(dashboard)}" target="_blank" rel="noopener" data-role="hosted-create">${esc(v.t('settings.accounts.add.hostedCreate'))}</a>`
      : '') +
    `</li>`
  );
}

function addDialog(v: View): string {
  const state = v.state('accounts');
  if (!state.dialog) return '';
  const unavailable = (key: string, label: string) =>
    `<li><button type="button" disabled>${esc(label)}</button> <small>${esc(v.t(key))}</small></li>`;
  const known = (['gmail', 'icloud', 'ovh'] as const)
    .map((key) => providerByKey(key))
    .filter((p): p is MailProvider => p !== null);
  const chooser = chooserProviders(v.locale);
  const mine = chooser.filter((p) => p.languages.includes(v.locale));
  const others = chooser.filter((p) => !p.languages.includes(v.locale));
  const providerButton = (p: MailProvider) =>
    `<li>${button('settings.account.add-known', p.name, ` data-provider="${esc(p.name)}"`)}</li>`;
  const found = state.thunderbird as ThunderbirdImport | undefined;
  return (
    `<div class="settings-dialog" role="dialog" aria-labelledby="settings-add-title" data-role="add-mailbox-dialog">` +
    `<h3 id="settings-add-title">${esc(v.t('accounts.setup.open'))}</h3>` +
    form(
      'settings.account.add-from-address',
      input(
        'email',
        v.t('settings.accounts.add.address.label'),
        state.dialogAddress ?? '',
        ' type="email" autocomplete="email" data-autofocus',
      ),
      v.t('settings.accounts.add.continue'),
    ) +
    `<h4>${esc(v.t('settings.accounts.add.kinds'))}</h4><ul class="settings-kinds">` +
    hostedEntry(v) +
    (v.locale === 'fr' && v.services.wizard
      ? `<li>${button('settings.account.add-mssante', v.t('settings.accounts.add.mssante'))}</li>`
      : '') +
    (v.locale === 'de'
      ? unavailable('settings.accounts.add.unavailable', v.t('settings.accounts.add.kim'))
      : '') +
    oauthEntries(v, unavailable) +
    known.map(providerButton).join('') +
    (v.services.wizard
      ? `<li>${button('settings.account.add-ews', v.t('settings.accounts.add.ews'))}</li>`
      : unavailable('settings.accounts.add.unavailable', v.t('settings.accounts.add.ews'))) +
    `<li>${button('settings.account.add-imap', v.t('settings.accounts.add.imap'))}</li>` +
    `</ul>` +
    (mine.length ? `<ul class="settings-kinds">${mine.map(providerButton).join('')}</ul>` : '') +
    `<details><summary>${esc(v.t('settings.accounts.add.otherProviders'))}</summary><ul class="settings-kinds">${others.map(providerButton).join('')}</ul></details>` +
    (v.services.pickFile
      ? `<div class="settings-row">${button('settings.account.add-thunderbird', v.t('settings.accounts.add.thunderbird'))}</div>`
      : '') +
    (found ? thunderbirdPart(v, found) : '') +
    `<div class="settings-actions">${button('settings.account.setup.close', v.t('imap.form.cancel'))}</div>` +
    `</div>`
  );
}

const accounts: SettingsPage<AccountServices> = {
  id: 'accounts',
  shown: (v) => Boolean(v.services.accounts),
  render(v) {
    const list = entries(v);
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
    'settings.account.add-from-address': (fields, page) => {
      const email = textField(fields, 'email').trim();
      page.setState('accounts', { dialog: false, dialogAddress: email });
      // The form opens on the address; a known provider fills the servers, an
      // invalid address says so, any other runs the discovery.
      page.services.openAddMailbox?.({ email }, true);
    },
    'settings.account.identity': async (fields, page) => {
      const entry = entries(page).find((e) => e.account.id === textField(fields, 'accountId'));
      if (!entry) return;
      const checked = identityFromForm(fields, entry.account);
      if (!checked.ok) {
        const typed: Record<string, string> = {};
        for (const name of ['color', 'fromName', 'aliases', 'replyTo', 'autoCc', 'autoBcc'])
          typed[name] = textField(fields, name);
        page.setState('accounts', {
          identityTyped: typed,
          identityInvalid: checked.invalid,
          invalidAliases: checked.invalidAliases,
        });
        return;
      }
      page.setState('accounts', { identityTyped: undefined, identityInvalid: undefined });
      await accountChange(page, () =>
        page.services.accounts!.updateAccountIdentity(entry.account.id, checked.identity),
      );
    },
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
    'settings.account.vacation': async (fields, page) => {
      const accountId = textField(fields, 'accountId');
      const current = page.state('accounts').vacation as
        { responder?: VacationResponder; unsupported?: string[] } | undefined;
      const base = current?.responder ?? DEFAULT_VACATION_RESPONDER;
      const daysText = textField(fields, 'days');
      const candidate: VacationResponder = {
        enabled: ticked(fields, 'enabled'),
        subject:
          fields.get('subject') === null
            ? base.subject
            : textField(fields, 'subject').slice(0, 200),
        message: textField(fields, 'message'),
        days:
          fields.get('days') === null
            ? base.days
            : /^\d+$/.test(daysText.trim())
              ? Number(daysText)
              : NaN,
      };
      const start = textField(fields, 'startDate');
      const end = textField(fields, 'endDate');
      if (start) candidate.startDate = start;
      if (end) candidate.endDate = end;
      const checked = checkVacationResponder(candidate);
      const keep = { accountId, responder: candidate, unsupported: current?.unsupported ?? [] };
      if (!checked || checked.faults.length) {
        page.setState('accounts', {
          vacation: { ...keep, status: 'invalid', invalid: checked?.faults ?? ['message'] },
        });
        return;
      }
      page.setState('accounts', { vacation: { ...keep, status: 'saving' } });
      const answer = await page.services
        .vacation!.set(accountId, checked.responder)
        .catch(() => ({ ok: false as const, reason: 'failed' }));
      page.setState('accounts', {
        vacation: answer.ok
          ? { ...keep, status: 'saved' }
          : { ...keep, status: 'failed', reason: answer.reason },
      });
    },
  },
  actions: {
    ...WIZARD_ACTIONS,
    'settings.account.add-ews': (_data, page) => {
      page.setState('accounts', { dialog: false });
      return openWizard(page, 'ews', { email: String(page.state('accounts').dialogAddress ?? '') });
    },
    'settings.account.add-mssante': (_data, page) => {
      page.setState('accounts', { dialog: false });
      return openWizard(page, 'mssante', {
        email: String(page.state('accounts').dialogAddress ?? ''),
      });
    },
    'settings.account.add-oauth': (data, page) => {
      const provider = data('data-provider');
      if (provider !== 'google' && provider !== 'microsoft') return;
      page.setState('accounts', { dialog: false });
      return openWizard(
        page,
        'oauth',
        { loginHint: String(page.state('accounts').dialogAddress ?? '') },
        provider,
      );
    },
    'settings.account.open': (data, page) =>
      page.setState('accounts', { selected: data('data-account-id'), confirmRemove: null }),
    'settings.account.close': (_data, page) => page.setState('accounts', { selected: null }),
    'settings.account.setup.open': (_data, page) => page.setState('accounts', { dialog: true }),
    'settings.account.setup.close': (_data, page) =>
      page.setState('accounts', { dialog: false, thunderbird: undefined }),
    'settings.account.add-imap': (_data, page) => {
      page.setState('accounts', { dialog: false });
      page.services.openAddMailbox?.({});
    },
    'settings.account.add-known': (data, page) => {
      const provider = PROVIDERS.find((p) => p.name === data('data-provider'));
      if (!provider) return;
      page.setState('accounts', { dialog: false });
      page.services.openAddMailbox?.(providerValues(provider));
    },
    'settings.account.add-thunderbird': async (_data, page) => {
      const file = await page.services.pickFile?.(THUNDERBIRD_FILE_TYPES).catch(() => null);
      if (!file) return;
      page.setState('accounts', { thunderbird: readThunderbirdFile(file.data) });
    },
    'settings.account.thunderbird.use': (data, page) => {
      const found = page.state('accounts').thunderbird as ThunderbirdImport | undefined;
      const entry =
        found?.status === 'ready'
          ? found.accounts.find((a) => a.key === data('data-key'))
          : undefined;
      const values = entry ? formValuesFromImport(entry) : null;
      if (!values) return;
      page.setState('accounts', { dialog: false, thunderbird: undefined });
      page.services.openAddMailbox?.(values);
    },
    'settings.account.moveUp': (data, page) => moveAccount(page, data('data-account-id'), -1),
    'settings.account.moveDown': (data, page) => moveAccount(page, data('data-account-id'), 1),
    'settings.account.dropOn': (data, page) => {
      const ids = entries(page).map((e) => e.account.id);
      const order = orderAfterDrop(ids, data('data-dragged') ?? '', data('data-account-id') ?? '');
      if (order) return accountChange(page, () => page.services.accounts!.reorderAccounts(order));
    },
    'settings.account.toggleUnifiedInbox': (data, page) => {
      const entry = entries(page).find((e) => e.account.id === data('data-account-id'));
      if (!entry) return;
      return accountChange(page, () =>
        page.services.accounts!.setIncludedInUnifiedInbox(
          entry.account.id,
          !entry.includeInUnifiedInbox,
        ),
      );
    },
    'settings.account.vacation.load': async (data, page) => {
      const accountId = data('data-account-id') ?? '';
      if (!page.services.vacation) return;
      page.setState('accounts', { vacation: { accountId, status: 'loading' } });
      const answer = await page.services.vacation
        .get(accountId)
        .catch(() => ({ ok: false as const, reason: 'failed' }));
      page.setState('accounts', {
        vacation: answer.ok
          ? {
              accountId,
              status: 'loaded',
              responder: answer.responder,
              unsupported: answer.unsupported ?? [],
            }
          : { accountId, status: 'failed', reason: answer.reason },
      });
    },
    'settings.account.meetingResponse.request': (data, page) =>
      meetingResponseStep(data, page, 'pending'),
    'settings.account.meetingResponse.withdraw': (data, page) =>
      meetingResponseStep(data, page, 'withdrawing'),
    'settings.account.remove': async (data, page) => {
      const entry = entries(page).find((e) => e.account.id === data('data-account-id'));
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

async function refreshOAuthProviders(page: Ops): Promise<void> {
  const wizard = page.services.wizard;
  if (!wizard) return;
  const offered = await wizard.oauthProviders().catch(() => [] as string[]);
  page.setState('accounts', { oauthProviders: Array.isArray(offered) ? offered : [] });
}

async function moveAccount(page: Ops, id: string | null, by: -1 | 1): Promise<void> {
  const ids = entries(page).map((e) => e.account.id);
  const order = id ? orderAfterMove(ids, id, by) : null;
  if (order) await accountChange(page, () => page.services.accounts!.reorderAccounts(order));
}

// ------------------------------------------------------------ signatures

/** A signature's name: the one typed, else the text's first line cut to 40 characters. */
export function signatureName(typed: string, text: string): string {
  const name = typed.trim();
  if (name) return name;
  return [...(text.split('\n').find((line) => line.trim() !== '') ?? '').trim()]
    .slice(0, 40)
    .join('');
}

const htmlToText = (html: string): string =>
  html
    .replace(/<br\s*\/?>/gi, '\n')
    .replace(/<\/(p|div|li)>/gi, '\n')
    .replace(/<[^>]*>/g, '')
    .replace(/&nbsp;/g, ' ')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&#39;/g, "'")
    .replace(/&amp;/g, '&')
    .replace(/\n{3,}/g, '\n\n')
    .trim();

/** The editor's HTML, sanitised, and its text. */
export function signatureContent(fields: FormFields): { html: string; text: string } {
  const html = sanitizeEditableHtml(textField(fields, 'html'));
  const text = textField(fields, 'text').trim() || htmlToText(html);
  return { html, text };
}

function editor(v: View, html: string): string {
  return (
    `<div class="settings-editor" data-role="signature-editor">` +
    `<div contenteditable="true" role="textbox" aria-multiline="true" data-name="html" aria-label="${esc(v.t('settings.signatures.text'))}">${sanitizeEditableHtml(html)}</div>` +
    `<input type="hidden" name="html" value="${esc(sanitizeEditableHtml(html))}"></div>`
  );
}

function signatureForm(v: View, list: RegistryEntry[]): string {
  const editing = v.state('signatures').editing as
    { kind: 'shared' | 'own'; id: string; accountId?: string } | undefined;
  if (!editing) return '';
  if (editing.kind === 'shared') {
    const shared = listSharedSignatures(list).find((s) => s.id === editing.id);
    return form(
      'settings.signature.save',
      `<input type="hidden" name="id" value="${esc(editing.id)}">` +
        input('name', v.t('settings.signatures.name'), shared?.name ?? '', ' maxlength="80"') +
        editor(v, shared?.html ?? esc(shared?.text ?? '').replace(/\n/g, '<br>')) +
        `<fieldset class="settings-group"><legend>${esc(v.t('settings.signatures.accounts'))}</legend>` +
        list
          .map(
            (e) =>
              `<label class="settings-check"><input type="checkbox" name="accounts" value="${esc(e.account.id)}"${shared?.accountIds.includes(e.account.id) ? ' checked' : ''}><span>${esc(e.account.displayName)}</span></label>`,
          )
          .join('') +
        `</fieldset>`,
      v.t('settings.save'),
    );
  }
  const entry = list.find((e) => e.account.id === editing.accountId);
  if (!entry) return '';
  const main = editing.id === 'main';
  const own = main ? null : (entry.identity.signatures ?? []).find((s) => s.id === editing.id);
  const html = main
    ? (entry.identity.signatureHtml ?? esc(entry.identity.signature ?? '').replace(/\n/g, '<br>'))
    : (own?.html ?? esc(own?.text ?? '').replace(/\n/g, '<br>'));
  const key = main ? 'main' : editing.id;
  const isNew = (entry.identity.newMessageSignature ?? 'main') === key;
  const isReply = (entry.identity.replySignature ?? 'main') === key;
  return form(
    'settings.signature.saveOwn',
    `<input type="hidden" name="id" value="${esc(editing.id)}"><input type="hidden" name="accountId" value="${esc(entry.account.id)}">` +
      (main
        ? ''
        : input('name', v.t('settings.signatures.name'), own?.name ?? '', ' maxlength="80"')) +
      editor(v, html) +
      checkbox('defaultNew', isNew, v.t('settings.signatures.defaultNew')) +
      checkbox('defaultReply', isReply, v.t('settings.signatures.defaultReply')),
    v.t('settings.save'),
  );
}

const signatures: SettingsPage<AccountServices> = {
  id: 'signatures',
  shown: (v) => entries(v).length > 0,
  render(v) {
    const list = entries(v);
    const shared = listSharedSignatures(list);
    const confirming = v.state('signatures').confirmDelete as string | undefined;
    const row = (
      key: string,
      name: string,
      detail: string,
      editAttrs: string,
      badges: string,
      deleteAction: string,
    ) =>
      `<li data-role="signature-row" data-signature="${esc(key)}"><button type="button" ${editAttrs}><strong>${esc(name)}</strong>${detail ? `<small>${esc(detail)}</small>` : ''}</button>${badges}` +
      button(
        deleteAction,
        v.t(
          confirming === key
            ? deleteAction === 'settings.signature.delete'
              ? 'settings.signatures.deleteConfirm'
              : 'settings.signatures.deleteOwnConfirm'
            : 'settings.signatures.delete',
        ),
        ` ${editAttrs.replace(/data-action="[^"]*"/, '')}`,
      ) +
      `</li>`;
    const badge = (text: string) => `<span class="settings-badge">${esc(text)}</span>`;
    return (
      `<ul class="settings-signatures" data-role="shared-signatures">` +
      shared
        .map((s) =>
          row(
            `shared:${s.id}`,
            s.name,
            v.t('settings.signatures.usedBy', { count: s.accountIds.length }),
            `data-action="settings.signature.select" data-kind="shared" data-id="${esc(s.id)}"`,
            '',
            'settings.signature.delete',
          ),
        )
        .join('') +
      `</ul>` +
      button(
        'settings.signature.select',
        v.t('settings.signatures.new'),
        ' data-kind="shared" data-id="" class="vd-primary"',
      ) +
      list
        .map((entry) => {
          const { identity, account } = entry;
          const own: Signature[] = (identity.signatures ?? []).filter((s) => !isShared(s.id));
          const mainText = identity.signature ?? '';
          const defaults = (key: string) =>
            ((identity.newMessageSignature ?? 'main') === key
              ? badge(v.t('settings.signatures.badge.new'))
              : '') +
            ((identity.replySignature ?? 'main') === key
              ? badge(v.t('settings.signatures.badge.reply'))
              : '');
          const rows = [
            ...(mainText.trim() || identity.signatureHtml
              ? [
                  row(
                    `${account.id}:main`,
                    v.t('settings.accounts.identity.signature.main'),
                    mainText.split('\n')[0] ?? '',
                    `data-action="settings.signature.select" data-kind="own" data-id="main" data-account-id="${esc(account.id)}"`,
                    defaults('main'),
                    'settings.signature.deleteOwn',
                  ),
                ]
              : []),
            ...own.map((s) =>
              row(
                `${account.id}:${s.id}`,
                s.name,
                '',
                `data-action="settings.signature.select" data-kind="own" data-id="${esc(s.id)}" data-account-id="${esc(account.id)}"`,
                defaults(s.id),
                'settings.signature.deleteOwn',
              ),
            ),
          ];
          return (
            `<h3>${esc(account.displayName)}</h3><ul class="settings-signatures" data-account-id="${esc(account.id)}">${rows.join('')}</ul>` +
            button(
              'settings.signature.select',
              v.t('settings.signatures.newOwn'),
              ` data-kind="own" data-id="" data-account-id="${esc(account.id)}"`,
            )
          );
        })
        .join('') +
      signatureForm(v, list)
    );
  },
  escape(page) {
    if (!page.state('signatures').editing) return false;
    page.setState('signatures', { editing: undefined });
    return true;
  },
  actions: {
    'settings.signature.select': (data, page) => {
      const kind = data('data-kind') === 'own' ? 'own' : 'shared';
      const list = entries(page);
      let id = data('data-id') ?? '';
      if (!id) {
        const ids = list.flatMap((e) => (e.identity.signatures ?? []).map((s) => s.id));
        id = kind === 'shared' ? nextSharedSignatureId(ids) : `own-${Date.now().toString(36)}`;
      }
      page.setState('signatures', {
        editing: { kind, id, accountId: data('data-account-id') ?? undefined },
        confirmDelete: undefined,
      });
    },
    'settings.signature.delete': async (data, page) => {
      const id = data('data-id') ?? '';
      if (page.state('signatures').confirmDelete !== `shared:${id}`)
        return page.setState('signatures', { confirmDelete: `shared:${id}` });
      const port = page.services.accounts!;
      await accountChange(page, async () => {
        for (const entry of entries(page))
          if ((entry.identity.signatures ?? []).some((s) => s.id === id))
            await port.updateAccountIdentity(entry.account.id, clearedIdentity(entry.identity, id));
      });
      page.setState('signatures', { confirmDelete: undefined, editing: undefined });
    },
    'settings.signature.deleteOwn': async (data, page) => {
      const id = data('data-id') ?? '';
      const accountId = data('data-account-id') ?? '';
      const key = `${accountId}:${id}`;
      if (page.state('signatures').confirmDelete !== key)
        return page.setState('signatures', { confirmDelete: key });
      const entry = entries(page).find((e) => e.account.id === accountId);
      if (!entry) return;
      const change: Partial<Identity> =
        id === 'main'
          ? { signature: undefined, signatureHtml: undefined }
          : clearedIdentity(entry.identity, id);
      await accountChange(page, () =>
        page.services.accounts!.updateAccountIdentity(accountId, change),
      );
      page.setState('signatures', { confirmDelete: undefined, editing: undefined });
    },
  },
  forms: {
    'settings.signature.save': async (fields, page) => {
      const id = textField(fields, 'id');
      const { html, text } = signatureContent(fields);
      const name = signatureName(textField(fields, 'name'), text);
      if ((!text && !html) || !name) return;
      const chosen = fields.getAll('accounts').map(String);
      const signature: Signature = { id, name, text, ...(html ? { html } : {}) };
      const port = page.services.accounts!;
      await accountChange(page, async () => {
        for (const entry of entries(page)) {
          const has = (entry.identity.signatures ?? []).some((s) => s.id === id);
          if (chosen.includes(entry.account.id))
            await port.updateAccountIdentity(entry.account.id, {
              signatures: upsertSignature(entry.identity, signature).signatures,
            });
          else if (has)
            await port.updateAccountIdentity(entry.account.id, clearedIdentity(entry.identity, id));
        }
      });
      page.setState('signatures', { editing: undefined });
    },
    'settings.signature.saveOwn': async (fields, page) => {
      const id = textField(fields, 'id');
      const accountId = textField(fields, 'accountId');
      const entry = entries(page).find((e) => e.account.id === accountId);
      if (!entry) return;
      const { html, text } = signatureContent(fields);
      const key = id === 'main' ? 'main' : id;
      const change: Partial<Identity> = {};
      if (id === 'main') {
        change.signature = text || undefined;
        change.signatureHtml = html || undefined;
      } else {
        const name = signatureName(textField(fields, 'name'), text);
        if ((!text && !html) || !name) return;
        change.signatures = upsertSignature(entry.identity, {
          id,
          name,
          text,
          ...(html ? { html } : {}),
        }).signatures;
      }
      const pick = (ticks: boolean, current: string | undefined) => {
        const now = current ?? 'main';
        if (ticks) return key === 'main' ? undefined : key;
        // Unticking the default that pointed here sets it back to the main signature.
        return now === key ? undefined : current;
      };
      change.newMessageSignature = pick(
        ticked(fields, 'defaultNew'),
        entry.identity.newMessageSignature,
      );
      change.replySignature = pick(ticked(fields, 'defaultReply'), entry.identity.replySignature);
      await accountChange(page, () =>
        page.services.accounts!.updateAccountIdentity(accountId, change),
      );
      page.setState('signatures', { editing: undefined });
    },
  },
};

/** The identity without one signature, its defaults that pointed to it cleared. */
function clearedIdentity(identity: Identity, id: string): Partial<Identity> {
  const rest = removeSignature(identity, id);
  return {
    signatures: rest.signatures,
    newMessageSignature: rest.newMessageSignature,
    replySignature: rest.replySignature,
  };
}

export const ACCOUNT_PAGES: readonly SettingsPage<AccountServices>[] = [accounts, signatures];
