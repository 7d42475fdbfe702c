// The ordinary mailbox form: its view (HTML text from a model) and its
// controller (discovery, connection test, submit) over the agent.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import {
  addImapAccount,
  CLIENT_CERTIFICATE_TYPES,
  type AccountAgent,
  type AccountFormValues,
} from './add-flows.ts';
import { runConnectionTest } from './connection-test.ts';
import { providerNoticeKey } from './other-flows.ts';
import type { DiscoveryResult } from './discovery.ts';
import { discoveryStatusKey, type DiscoveryStatus } from './mssante.ts';
import type { AccountRegistry } from './registry.ts';
import { portAfterProtocolSwitch } from './tls-policy.ts';

export type T = (key: string, values?: Record<string, string | number>) => string;

export interface AddImapFormModel {
  values: AccountFormValues;
  discovery: DiscoveryStatus | null;
  testMessageKey: string | null;
  /** A policy text shown as it is. */
  testProblem: string | null;
  testing: boolean;
  saving: boolean;
  passwordKept: boolean;
  fieldErrors: Record<string, string>;
  formError: string | null;
  addedAccountId: string | null;
}

const FIELDS: readonly [keyof AccountFormValues, string, string][] = [
  ['displayName', 'text', 'name'],
  ['email', 'email', 'email'],
  ['username', 'text', 'username'],
  ['password', 'password', 'current-password'],
  ['imapHost', 'text', 'off'],
  ['imapPort', 'number', 'off'],
  ['smtpHost', 'text', 'off'],
  ['smtpPort', 'number', 'off'],
];

type FieldSpec = readonly [name: string, type: string, autocomplete: string];

function field(
  model: { values: object; fieldErrors: Record<string, string>; passwordKept: boolean },
  t: T,
  [name, type, autocomplete]: FieldSpec,
  prefix = 'imap.form',
  optional: readonly string[] = ['username'],
): string {
  const values = model.values as Record<string, unknown>;
  const value = name === 'password' ? '' : String(values[name] ?? '');
  const error = model.fieldErrors[name];
  const kept = name === 'password' && model.passwordKept;
  const required = !optional.includes(name) && !kept ? ' required' : '';
  const placeholder = kept
    ? ` placeholder="${escapeHtml(t('settings.accounts.add.passwordKept'))}"`
    : '';
  const label = `${prefix}.${name}.label`;
  return (
    `<label data-role="field-${name}"><span>${escapeHtml(t(label))}</span>` +
    `<input name="${name}" type="${type}" autocomplete="${autocomplete}" value="${escapeHtml(value)}"${required}${placeholder}` +
    `${error ? ' aria-invalid="true"' : ''}>` +
    (error
      ? `<span role="alert" data-role="field-error">${escapeHtml(t(error === 'invalid' ? 'imap.form.error.invalid' : 'imap.form.error.required', { field: t(error === 'invalid' ? label : error) }))}</span>`
      : '') +
    `</label>`
  );
}

export interface AddImapFormOffer {
  /** Whether the form offers fetching by POP3 (only where something relays it). */
  pop3?: boolean;
}

/**
 * The provider's password notice, and after a refused password the same notice
 * under the test's message with a button that asks the assistant about it.
 */
export function providerPasswordHelp(
  model: Pick<AddImapFormModel, 'values' | 'testMessageKey'>,
  t: T,
): { aboveServers: string; afterFailure: string } {
  const key = providerNoticeKey(model.values.email ?? '', model.values.imapHost ?? '');
  if (!key) return { aboveServers: '', afterFailure: '' };
  const notice = `<p data-vd-notice="warning" role="note" data-role="provider-notice">${escapeHtml(t(key))}</p>`;
  if (model.testMessageKey !== 'imap.error.authFailed')
    return { aboveServers: notice, afterFailure: '' };
  const email = (model.values.email ?? '').trim();
  const prompt = t('imap.form.askAssistant.prompt', {
    domain: email.slice(email.lastIndexOf('@') + 1),
    message: t(model.testMessageKey),
  });
  return {
    aboveServers: '',
    afterFailure:
      notice +
      `<button type="button" data-action="assistant.ask" data-prompt="${escapeHtml(prompt)}">` +
      `${escapeHtml(t('imap.form.askAssistant'))}</button>`,
  };
}

/** The form `add-imap-account`; every value escaped. */
export function renderAddImapForm(
  model: AddImapFormModel,
  t: T,
  offer: AddImapFormOffer = {},
): string {
  const mode = model.values.mode || 'implicit-tls';
  const option = (value: string, key: string) =>
    `<option value="${value}"${mode === value ? ' selected' : ''}>${escapeHtml(t(key))}</option>`;
  const busy = model.testing || model.saving ? ' disabled' : '';
  const help = providerPasswordHelp(model, t);
  return (
    `<form data-form="add-imap-account" data-component="add-imap-account" novalidate>` +
    `<div data-role="discovery"><button type="button" data-action="settings.account.discover"${busy}>` +
    `${escapeHtml(t('settings.account.discover'))}</button>` +
    `<p data-role="discovery-status" aria-live="polite">${model.discovery ? escapeHtml(t(discoveryStatusKey(model.discovery, 'imap'))) : ''}</p></div>` +
    FIELDS.slice(0, 4)
      .map((f) => field(model, t, f))
      .join('') +
    (offer.pop3
      ? `<label data-role="field-pop3"><input type="checkbox" name="pop3"${model.values.pop3 ? ' checked' : ''}> ${escapeHtml(t('imap.form.pop3.label'))}</label>`
      : '') +
    (offer.pop3 && model.values.pop3
      ? `<label data-role="field-pop3LeaveOnServer"><input type="checkbox" name="pop3LeaveOnServer"${model.values.pop3LeaveOnServer !== false ? ' checked' : ''}> ${escapeHtml(t('imap.form.pop3LeaveOnServer.label'))}</label>`
      : '') +
    help.aboveServers +
    FIELDS.slice(4)
      .map((f) => field(model, t, f))
      .join('') +
    `<label><span>${escapeHtml(t('imap.form.mode.label'))}</span><select name="mode">` +
    option('implicit-tls', 'imap.form.mode.implicit') +
    option('starttls', 'imap.form.mode.starttls') +
    `</select></label>` +
    `<p data-role="test-message" aria-live="polite">${
      model.testProblem
        ? escapeHtml(model.testProblem)
        : model.testMessageKey
          ? escapeHtml(t(model.testMessageKey))
          : model.testing
            ? escapeHtml(t('imap.test.pending'))
            : ''
    }</p>` +
    help.afterFailure +
    (model.formError
      ? `<p role="alert" data-role="form-error">${escapeHtml(t(model.formError))}</p>`
      : '') +
    `<div data-role="actions"><button type="button" data-action="test-connection"${busy}>${escapeHtml(t('imap.form.test'))}</button>` +
    `<button type="submit" class="vd-primary"${busy}>${escapeHtml(t('imap.form.submit'))}</button>` +
    `<button type="button" data-action="settings.account.cancel">${escapeHtml(t('imap.form.cancel'))}</button></div>` +
    `</form>`
  );
}

export interface AddImapFormDeps {
  agent: AccountAgent;
  registry: AccountRegistry;
  testConnection(params: Record<string, unknown>): Promise<unknown>;
  discover(email: string): Promise<DiscoveryResult | null>;
}

const EMPTY: AccountFormValues = {
  displayName: '',
  email: '',
  imapHost: '',
  imapPort: '993',
  smtpHost: '',
  smtpPort: '465',
  mode: 'implicit-tls',
};

export function createAddImapFormController(deps: AddImapFormDeps) {
  let model: AddImapFormModel = {
    values: { ...EMPTY },
    discovery: null,
    testMessageKey: null,
    testProblem: null,
    testing: false,
    saving: false,
    passwordKept: false,
    fieldErrors: {},
    formError: null,
    addedAccountId: null,
  };
  let keptPasswordRef: string | undefined;
  // Every edit starts a new generation; an answer for an older one is dropped.
  let generation = 0;
  const listeners = new Set<(m: AddImapFormModel) => void>();
  const update = (patch: Partial<AddImapFormModel>) => {
    model = { ...model, ...patch };
    for (const l of [...listeners]) l(model);
  };

  const forgetPassword = async () => {
    const ref = keptPasswordRef;
    keptPasswordRef = undefined;
    if (ref) await deps.agent.deleteSecret(ref).catch(() => undefined);
  };

  return {
    getModel: () => model,
    subscribe(listener: (m: AddImapFormModel) => void) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    /**
     * A field edited by the user. Typing is `quiet`: the field already shows
     * its text, so nothing is redrawn under the caret.
     */
    edit(values: Partial<AccountFormValues>, options: { quiet?: boolean } = {}) {
      generation += 1;
      const next = { ...model.values, ...values };
      if (values.pop3 !== undefined && values.pop3 !== model.values.pop3) {
        next.imapPort = portAfterProtocolSwitch(
          next.imapPort,
          values.pop3 ? 'pop3' : 'imap',
          next.mode === 'starttls' ? 'starttls' : 'implicit-tls',
        );
        if (!values.pop3) delete next.pop3LeaveOnServer;
      }
      const patch: Partial<AddImapFormModel> = {
        values: next,
        testMessageKey: null,
        testProblem: null,
        formError: null,
      };
      if (values.password) {
        // A new password replaces the one kept: the old secret goes.
        void forgetPassword();
        patch.passwordKept = false;
      }
      if (options.quiet) model = { ...model, ...patch };
      else update(patch);
    },
    async discover() {
      const mine = ++generation;
      update({ discovery: 'pending' });
      const found = await deps.discover(model.values.email.trim()).catch(() => null);
      if (mine !== generation) return;
      if (!found) {
        update({ discovery: /@.+\..+/.test(model.values.email) ? 'not-found' : 'invalid-email' });
        return;
      }
      update({
        discovery: found.source,
        values: {
          ...model.values,
          imapHost: found.endpoints.imapHost,
          imapPort: String(found.endpoints.imapPort),
          smtpHost: found.endpoints.smtpHost,
          smtpPort: String(found.endpoints.smtpPort),
          mode: found.tlsMode,
          ...(found.username ? { username: found.username } : {}),
        },
      });
    },
    async testConnection() {
      const mine = ++generation;
      update({ testing: true, testMessageKey: null, testProblem: null });
      const outcome = await runConnectionTest(
        { kind: 'imap', ...model.values, keptPasswordRef },
        {
          setSecret: deps.agent.setSecret,
          deleteSecret: deps.agent.deleteSecret,
          testConnection: deps.testConnection,
        },
        () => mine === generation,
      );
      if (mine !== generation) return;
      if (outcome.passwordRef) {
        keptPasswordRef = outcome.passwordRef;
        model = { ...model, values: { ...model.values, password: '' } };
      }
      update({
        testing: false,
        passwordKept: Boolean(keptPasswordRef),
        testMessageKey: outcome.messageKey,
        testProblem: outcome.policyError ?? null,
      });
    },
    async submit() {
      update({ saving: true, fieldErrors: {}, formError: null });
      const outcome = await addImapAccount(model.values, {
        registry: deps.registry,
        agent: deps.agent,
        keptPasswordRef,
      });
      if (outcome.ok) {
        keptPasswordRef = undefined;
        update({ saving: false, addedAccountId: outcome.accountId });
      } else if ('fieldErrors' in outcome) {
        update({ saving: false, fieldErrors: outcome.fieldErrors });
      } else {
        if (outcome.passwordRef) keptPasswordRef = outcome.passwordRef;
        update({ saving: false, formError: outcome.error, passwordKept: Boolean(keptPasswordRef) });
      }
      return outcome;
    },
    /** Closing the form deletes the secret it stored. */
    async cancel() {
      generation += 1;
      await forgetPassword();
    },
  };
}

export interface AddMssanteFormModel {
  values: AccountFormValues & { authMode?: 'password' | 'pro-sante-connect' };
  discovery: DiscoveryStatus | null;
  testMessageKey: string | null;
  testProblem: string | null;
  testing: boolean;
  saving: boolean;
  passwordKept: boolean;
  fieldErrors: Record<string, string>;
  formError: string | null;
}

const MSSANTE_FIELDS: readonly FieldSpec[] = [
  ['displayName', 'text', 'name'],
  ['email', 'email', 'email'],
  ['operatorName', 'text', 'organization'],
  ['username', 'text', 'username'],
  ['password', 'password', 'current-password'],
  ['imapHost', 'text', 'off'],
  ['imapPort', 'number', 'off'],
  ['smtpHost', 'text', 'off'],
  ['smtpPort', 'number', 'off'],
  ['rpps', 'text', 'off'],
  ['adeli', 'text', 'off'],
];

/** The form `add-mssante-account`; every value escaped. */
export function renderAddMssanteForm(model: AddMssanteFormModel, t: T): string {
  const { values } = model;
  const authMode = values.authMode ?? 'password';
  const mode = values.mode || 'implicit-tls';
  const select = (name: string, current: string, options: [string, string][]) =>
    `<select name="${name}">` +
    options
      .map(
        ([value, key]) =>
          `<option value="${value}"${current === value ? ' selected' : ''}>${escapeHtml(t(key))}</option>`,
      )
      .join('') +
    `</select>`;
  const busy = model.testing || model.saving ? ' disabled' : '';
  const optional = ['username', 'operatorName', 'rpps', 'adeli'];
  const shown = MSSANTE_FIELDS.filter(
    ([name]) => authMode === 'password' || (name !== 'password' && name !== 'username'),
  );
  const message = model.testProblem
    ? escapeHtml(model.testProblem)
    : model.testMessageKey
      ? escapeHtml(t(model.testMessageKey))
      : '';
  return (
    `<form data-form="add-mssante-account" data-component="add-mssante-account" novalidate>` +
    `<div data-role="discovery"><button type="button" data-action="settings.account.discover"${busy}>` +
    `${escapeHtml(t('settings.account.discover'))}</button>` +
    `<p data-role="discovery-status" aria-live="polite">${model.discovery ? escapeHtml(t(discoveryStatusKey(model.discovery, 'mssante'))) : ''}</p></div>` +
    `<label><span>${escapeHtml(t('mssante.form.authMode.label'))}</span>` +
    select('authMode', authMode, [
      ['password', 'mssante.form.authMode.password'],
      ['pro-sante-connect', 'mssante.form.authMode.proSanteConnect'],
    ]) +
    `</label>` +
    shown.map((f) => field(model, t, f, 'mssante.form', optional)).join('') +
    `<label><span>${escapeHtml(t('mssante.form.mode.label'))}</span>` +
    select('mode', mode, [
      ['implicit-tls', 'imap.form.mode.implicit'],
      ['starttls', 'imap.form.mode.starttls'],
    ]) +
    `</label>` +
    (authMode === 'password'
      ? `<label><span>${escapeHtml(t('mssante.form.clientCertificate.label'))}</span>` +
        `<input name="clientCertificate" type="file" accept="${CLIENT_CERTIFICATE_TYPES}"></label>`
      : '') +
    `<p data-role="test-message" aria-live="polite">${message}</p>` +
    (model.formError
      ? `<p role="alert" data-role="form-error">${escapeHtml(t(model.formError))}</p>`
      : '') +
    `<div data-role="actions"><button type="button" data-action="test-connection"${busy}>${escapeHtml(t('imap.form.test'))}</button>` +
    `<button type="submit" class="vd-primary"${busy}>${escapeHtml(t('mssante.form.submit'))}</button>` +
    `<button type="button" data-action="settings.account.cancel">${escapeHtml(t('imap.form.cancel'))}</button></div>` +
    `</form>`
  );
}
