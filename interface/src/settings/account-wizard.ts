// The connection wizard of the add-mailbox dialog for the kinds the ordinary
// form does not take: Exchange on premises (EWS), Google and Microsoft sign-in
// (OAuth), and the health mailbox (password with an optional organisation
// certificate, or Pro Santé Connect). Every secret the wizard stores is
// remembered in its state and deleted when the wizard closes without adding.

import {
  CLIENT_CERTIFICATE_MAX_BYTES,
  CLIENT_CERTIFICATE_TYPES,
  addMssantePasswordAccount,
  type AccountAgent,
  type AccountFormValues,
  type AddOutcome,
} from '../accounts/add-flows.ts';
import { runConnectionTest } from '../accounts/connection-test.ts';
import type { DiscoveryResult } from '../accounts/discovery.ts';
import {
  addMssanteProSanteConnect,
  discoverMssante,
  discoveryStatusKey,
} from '../accounts/mssante.ts';
import { addEwsAccount, oauthAccount, type OAuthPurpose } from '../accounts/other-flows.ts';
import { registerAccount } from '../accounts/add-flows.ts';
import type { AccountRegistry } from '../accounts/registry.ts';
import { button, checkbox, esc, input, note } from './page-markup.ts';
import {
  textField,
  ticked,
  type FormFields,
  type PageOps,
  type PageView,
} from './settings-page.ts';

export type WizardKind = 'ews' | 'oauth' | 'mssante';
export type OAuthProvider = 'google' | 'microsoft';

/** What the wizard needs of the agent and of the rest of the page. */
export interface WizardServices {
  /** The account registry as stored now (a fresh copy each time). */
  registry(): AccountRegistry;
  agent: AccountAgent;
  testConnection(params: Record<string, unknown>): Promise<unknown>;
  testEws(params: {
    ewsUrl: string;
    username: string;
    passwordSecretRef: string;
    ewsSharedMailbox?: string;
  }): Promise<{ ok: boolean; errorKind?: string }>;
  discoverMail(email: string): Promise<DiscoveryResult | null>;
  discoverEws(
    email: string,
  ): Promise<{ source: string; ewsUrl: string; microsoft365?: true } | null>;
  oauthProviders(): Promise<string[]>;
  oauthSignIn(params: Record<string, unknown>): Promise<{ tokenSecretRef: string; email?: string }>;
  readImapAuthMechanisms(endpoints: unknown, tls: unknown): Promise<unknown>;
  /** The shell opens the mail panel on the new account. */
  onAdded(accountId: string): void;
}

export interface WizardHost {
  wizard?: WizardServices;
  /** One picked file, or null when cancelled. */
  pickFile?(accept: string): Promise<{ name: string; data: Uint8Array } | null>;
}

export const WIZARD_STATE = 'account-wizard';

export interface WizardState {
  kind: WizardKind;
  provider?: OAuthProvider;
  values: Record<string, string>;
  /** Secrets this wizard stored and still owns. */
  passwordRef?: string;
  /** The picked organisation certificate: stored with its passphrase when the mailbox is added. */
  certificate?: { name: string; bytes: Uint8Array };
  discovery?: string;
  /** A text key (or a policy sentence in `problem`). */
  messageKey?: string;
  problem?: string;
  errors?: Record<string, string>;
  busy?: boolean;
  oauth?: 'pending' | 'failed';
}

const wizardOf = (v: PageView<WizardHost>): WizardState | null =>
  (v.state(WIZARD_STATE).wizard as WizardState | undefined) ?? null;

const setWizard = (page: PageOps<WizardHost>, wizard: WizardState | null): void =>
  page.setState(WIZARD_STATE, { wizard });

const patchWizard = (page: PageOps<WizardHost>, patch: Partial<WizardState>): void => {
  const current = wizardOf(page);
  if (current) setWizard(page, { ...current, ...patch });
};

const MESSAGE_OF_ERROR_KIND: Record<string, string> = {
  'host-unreachable': 'imap.error.hostUnreachable',
  'auth-failed': 'imap.error.authFailed',
  'tls-certificate-untrusted': 'imap.error.tlsUntrusted',
  timeout: 'imap.error.timeout',
};

/** Deletes what the wizard stored and closes it. */
export async function closeWizard(page: PageOps<WizardHost>): Promise<void> {
  const wizard = wizardOf(page);
  setWizard(page, null);
  const ref = wizard?.passwordRef;
  if (ref) await page.services.wizard?.agent.deleteSecret(ref).catch(() => undefined);
}

/** Opens the wizard on a kind (closing any other first, its secrets deleted). */
export async function openWizard(
  page: PageOps<WizardHost>,
  kind: WizardKind,
  values: Record<string, string> = {},
  provider?: OAuthProvider,
): Promise<void> {
  await closeWizard(page);
  setWizard(page, { kind, values, ...(provider ? { provider } : {}) });
}

const EWS_FIELDS = ['displayName', 'email', 'ewsUrl', 'username', 'password'] as const;
const MSSANTE_FIELDS = [
  'displayName',
  'email',
  'operatorName',
  'username',
  'password',
  'imapHost',
  'imapPort',
  'smtpHost',
  'smtpPort',
  'rpps',
  'adeli',
] as const;

/** The typed values of the wizard's form (the password is never kept in the state). */
function typedValues(fields: FormFields, names: readonly string[]): Record<string, string> {
  const out: Record<string, string> = {};
  for (const name of names) if (name !== 'password') out[name] = textField(fields, name);
  for (const name of ['mode', 'authMode', 'sharedMailbox'])
    if (fields.get(name) !== null) out[name] = textField(fields, name);
  return out;
}

// ---------------------------------------------------------------- render

function fieldRow(
  v: PageView<WizardHost>,
  wizard: WizardState,
  prefix: string,
  name: string,
  type = 'text',
): string {
  const error = wizard.errors?.[name];
  const kept = name === 'password' && wizard.passwordRef;
  return (
    input(
      name,
      v.t(`${prefix}.${name}.label`),
      name === 'password' ? '' : (wizard.values[name] ?? ''),
      ` type="${type}"${error ? ' aria-invalid="true"' : ''}${kept ? ` placeholder="${esc(v.t('settings.accounts.add.passwordKept'))}"` : ''}`,
    ) +
    (error && error !== `${prefix}.${name}.label`
      ? `<small data-role="field-error" data-field="${esc(name)}">${esc(v.t(error))}</small>`
      : '')
  );
}

function messageLine(
  v: PageView<WizardHost>,
  wizard: WizardState,
  form: 'ews' | 'mssante',
): string {
  const discovery = wizard.discovery
    ? `<p data-role="discovery-status" role="status">${esc(v.t(discoveryStatusKey(wizard.discovery as never, form)))}</p>`
    : '';
  const message = wizard.problem
    ? note(wizard.problem, 'error', 'test-message')
    : wizard.messageKey
      ? note(
          v.t(wizard.messageKey),
          wizard.messageKey === 'imap.test.success' ? 'ok' : 'error',
          'test-message',
        )
      : wizard.busy
        ? note(v.t('imap.test.pending'), 'info', 'test-message')
        : '';
  return discovery + message;
}

const actionsRow = (v: PageView<WizardHost>, wizard: WizardState, submitKey: string): string => {
  const busy = wizard.busy ? ' disabled' : '';
  return (
    `<div class="settings-actions">` +
    `<button type="submit" name="intent" value="test"${busy}>${esc(v.t('imap.form.test'))}</button>` +
    `<button type="submit" name="intent" value="add" class="vd-primary"${busy}>${esc(v.t(submitKey))}</button>` +
    button('settings.account.add.cancel', v.t('imap.form.cancel')) +
    `</div>`
  );
};

function renderEws(v: PageView<WizardHost>, wizard: WizardState): string {
  return (
    `<form data-form="add-ews-account" class="settings-form" novalidate>` +
    `<h4>${esc(v.t('settings.accounts.add.ews'))}</h4>` +
    EWS_FIELDS.map((name) =>
      fieldRow(
        v,
        wizard,
        'ews.form',
        name,
        name === 'password' ? 'password' : name === 'email' ? 'email' : 'text',
      ),
    ).join('') +
    checkbox(
      'sharedMailbox',
      wizard.values.sharedMailbox === 'on',
      v.t('ews.form.sharedMailbox.label'),
    ) +
    `<div class="settings-row"><button type="submit" name="intent" value="discover">${esc(v.t('settings.account.discover'))}</button></div>` +
    messageLine(v, wizard, 'ews') +
    actionsRow(v, wizard, 'ews.form.submit') +
    `</form>`
  );
}

function renderMssante(v: PageView<WizardHost>, wizard: WizardState): string {
  const authMode =
    wizard.values.authMode === 'pro-sante-connect' ? 'pro-sante-connect' : 'password';
  const mode = wizard.values.mode === 'starttls' ? 'starttls' : 'implicit-tls';
  const option = (value: string, current: string, key: string) =>
    `<option value="${value}"${value === current ? ' selected' : ''}>${esc(v.t(key))}</option>`;
  const shown = MSSANTE_FIELDS.filter(
    (name) => authMode === 'password' || (name !== 'password' && name !== 'username'),
  );
  return (
    `<form data-form="add-mssante-account" class="settings-form" novalidate>` +
    `<h4>${esc(v.t('settings.accounts.add.mssante'))}</h4>` +
    `<label class="settings-field"><span>${esc(v.t('mssante.form.authMode.label'))}</span><select name="authMode">` +
    option('password', authMode, 'mssante.form.authMode.password') +
    option('pro-sante-connect', authMode, 'mssante.form.authMode.proSanteConnect') +
    `</select></label>` +
    shown
      .map((name) =>
        fieldRow(
          v,
          wizard,
          'mssante.form',
          name,
          name === 'password' ? 'password' : name.endsWith('Port') ? 'number' : 'text',
        ),
      )
      .join('') +
    `<label class="settings-field"><span>${esc(v.t('mssante.form.mode.label'))}</span><select name="mode">` +
    option('implicit-tls', mode, 'imap.form.mode.implicit') +
    option('starttls', mode, 'imap.form.mode.starttls') +
    `</select></label>` +
    (authMode === 'password'
      ? `<div class="settings-row" data-role="client-certificate"><span>${esc(v.t('mssante.form.clientCertificate.label'))}</span> ` +
        (wizard.certificate
          ? `<code>${esc(wizard.certificate.name)}</code> ` +
            button(
              'settings.account.mssante.client-certificate.clear',
              v.t('settings.accounts.add.certificate.clear'),
            )
          : v.services.pickFile
            ? button(
                'settings.account.mssante.client-certificate.pick',
                v.t('settings.accounts.add.certificate.pick'),
              )
            : '') +
        `</div>` +
        input(
          'certificatePassphrase',
          v.t('settings.accounts.add.certificate.passphrase'),
          '',
          ' type="password" autocomplete="off"',
        ) +
        (wizard.errors?.clientCertificate
          ? note(v.t(wizard.errors.clientCertificate), 'error', 'certificate-error')
          : '')
      : note(v.t('settings.accounts.add.mssante.psc'))) +
    `<div class="settings-row"><button type="submit" name="intent" value="discover">${esc(v.t('settings.account.discover'))}</button></div>` +
    messageLine(v, wizard, 'mssante') +
    actionsRow(v, wizard, 'mssante.form.submit') +
    `</form>`
  );
}

function renderOAuth(v: PageView<WizardHost>, wizard: WizardState): string {
  const microsoft = wizard.provider === 'microsoft';
  const purpose = wizard.values.purpose ?? 'mail';
  const purposes: [string, string][] = [
    ['mail', 'settings.accounts.oauth.purpose.mail'],
    ['exchange', 'settings.accounts.oauth.purpose.exchange'],
    ['exchange-shared', 'settings.accounts.oauth.purpose.shared'],
  ];
  const busy = wizard.oauth === 'pending' ? ' disabled' : '';
  return (
    `<form data-form="settings.account.oauth.sign-in" class="settings-form" novalidate>` +
    `<h4>${esc(microsoft ? 'Microsoft 365 / Outlook / Exchange Online' : 'Google (Gmail, Workspace)')}</h4>` +
    input(
      'loginHint',
      v.t('settings.accounts.oauth.hint'),
      wizard.values.loginHint ?? '',
      ' type="email"',
    ) +
    (microsoft
      ? `<fieldset class="settings-group"><legend>${esc(v.t('settings.accounts.oauth.purpose'))}</legend>` +
        purposes
          .map(
            ([value, key]) =>
              `<label class="settings-check"><input type="radio" name="purpose" value="${value}"${purpose === value ? ' checked' : ''}><span>${esc(v.t(key))}</span></label>`,
          )
          .join('') +
        `</fieldset>` +
        input(
          'sharedMailbox',
          v.t('settings.accounts.oauth.sharedMailbox'),
          wizard.values.sharedMailbox ?? '',
          ' type="email"',
        ) +
        (wizard.errors?.sharedMailbox
          ? note(v.t(wizard.errors.sharedMailbox), 'error', 'shared-error')
          : '') +
        checkbox(
          'meetingResponse',
          wizard.values.meetingResponse === 'on',
          v.t('settings.accounts.oauth.meetingResponse'),
        )
      : '') +
    (wizard.oauth === 'pending' ? note(v.t('settings.accounts.oauth.pending')) : '') +
    (wizard.oauth === 'failed'
      ? note(v.t('settings.accounts.oauth.failed'), 'error', 'oauth-failed')
      : '') +
    `<div class="settings-actions"><button type="submit" class="vd-primary"${busy}>${esc(v.t('settings.accounts.oauth.signIn'))}</button>` +
    button('settings.account.add.cancel', v.t('imap.form.cancel')) +
    `</div></form>`
  );
}

export function renderWizard(v: PageView<WizardHost>): string {
  const wizard = wizardOf(v);
  if (!wizard || !v.services.wizard) return '';
  const body =
    wizard.kind === 'ews'
      ? renderEws(v, wizard)
      : wizard.kind === 'mssante'
        ? renderMssante(v, wizard)
        : renderOAuth(v, wizard);
  return `<div class="settings-dialog" role="dialog" data-role="account-wizard" data-kind="${wizard.kind}">${body}</div>`;
}

// ---------------------------------------------------------------- steps

/** Stores a newly typed password as the wizard's secret, replacing the previous one. */
async function keepPassword(
  page: PageOps<WizardHost>,
  services: WizardServices,
  password: string,
): Promise<string | undefined> {
  const before = wizardOf(page)?.passwordRef;
  if (!password) return before;
  const ref = await services.agent.setSecret(password);
  if (!wizardOf(page)) {
    // Closed meanwhile: nothing keeps the new secret.
    await services.agent.deleteSecret(ref).catch(() => undefined);
    return undefined;
  }
  if (before) await services.agent.deleteSecret(before).catch(() => undefined);
  patchWizard(page, { passwordRef: ref });
  return ref;
}

function added(page: PageOps<WizardHost>, services: WizardServices, outcome: AddOutcome): boolean {
  if (outcome.ok) {
    // The account now owns the secrets: closing must not delete them.
    setWizard(page, null);
    services.onAdded(outcome.accountId);
    return true;
  }
  if ('fieldErrors' in outcome) patchWizard(page, { busy: false, errors: outcome.fieldErrors });
  else
    patchWizard(page, {
      busy: false,
      messageKey: outcome.error,
      ...(outcome.passwordRef ? { passwordRef: outcome.passwordRef } : {}),
    });
  return false;
}

async function submitEws(fields: FormFields, page: PageOps<WizardHost>): Promise<void> {
  const services = page.services.wizard;
  const wizard = wizardOf(page);
  if (!services || !wizard) return;
  const values = typedValues(fields, EWS_FIELDS);
  values.sharedMailbox = ticked(fields, 'sharedMailbox') ? 'on' : '';
  const intent = textField(fields, 'intent');
  patchWizard(page, { values, errors: {}, messageKey: undefined, problem: undefined });
  if (intent === 'discover') {
    patchWizard(page, { discovery: 'pending' });
    const found = await services.discoverEws(values.email!.trim()).catch(() => null);
    if (!found) return patchWizard(page, { discovery: 'not-found' });
    patchWizard(page, {
      discovery: found.microsoft365 ? 'microsoft-365' : found.source,
      values: { ...values, ewsUrl: found.ewsUrl },
    });
    return;
  }
  patchWizard(page, { busy: true });
  let ref: string | undefined;
  try {
    ref = await keepPassword(page, services, textField(fields, 'password'));
  } catch {
    return patchWizard(page, { busy: false, messageKey: 'imap.error.unknown' });
  }
  if (!wizardOf(page)) return;
  if (intent === 'test') {
    if (!ref) return patchWizard(page, { busy: false, messageKey: 'imap.error.authFailed' });
    const username = values.username?.trim() || values.email!.trim();
    const answer = await services
      .testEws({
        ewsUrl: values.ewsUrl!.trim(),
        username,
        passwordSecretRef: ref,
        ...(values.sharedMailbox ? { ewsSharedMailbox: values.email!.trim() } : {}),
      })
      .catch(() => ({ ok: false, errorKind: 'unknown' }));
    patchWizard(page, {
      busy: false,
      messageKey: answer.ok
        ? 'imap.test.success'
        : (MESSAGE_OF_ERROR_KIND[answer.errorKind ?? ''] ?? 'imap.error.unknown'),
    });
    return;
  }
  const outcome = await addEwsAccount(
    {
      displayName: values.displayName ?? '',
      email: values.email ?? '',
      ewsUrl: values.ewsUrl ?? '',
      username: values.username ?? '',
      password: '',
      sharedMailbox: values.sharedMailbox === 'on',
    },
    {
      registry: services.registry(),
      agent: services.agent,
      ...(ref ? { keptPasswordRef: ref } : {}),
    },
  );
  added(page, services, outcome);
}

function mssanteFormValues(values: Record<string, string>): AccountFormValues {
  return {
    displayName: values.displayName ?? '',
    email: values.email ?? '',
    imapHost: values.imapHost ?? '',
    imapPort: values.imapPort ?? '',
    smtpHost: values.smtpHost ?? '',
    smtpPort: values.smtpPort ?? '',
    mode: values.mode ?? 'implicit-tls',
    ...(values.username ? { username: values.username } : {}),
    ...(values.operatorName ? { operatorName: values.operatorName } : {}),
    ...(values.rpps ? { rpps: values.rpps } : {}),
    ...(values.adeli ? { adeli: values.adeli } : {}),
  };
}

async function submitMssante(fields: FormFields, page: PageOps<WizardHost>): Promise<void> {
  const services = page.services.wizard;
  const wizard = wizardOf(page);
  if (!services || !wizard) return;
  const values = typedValues(fields, MSSANTE_FIELDS);
  const intent = textField(fields, 'intent');
  patchWizard(page, { values, errors: {}, messageKey: undefined, problem: undefined });
  if (intent === 'discover') {
    patchWizard(page, { discovery: 'pending' });
    const found = await discoverMssante(values.email ?? '', values.operatorName, (email) =>
      services.discoverMail(email),
    );
    const server = found.result?.endpoints;
    patchWizard(page, {
      discovery: found.status,
      values: {
        ...values,
        ...(found.operatorName ? { operatorName: found.operatorName } : {}),
        ...(server
          ? {
              imapHost: server.imapHost,
              imapPort: String(server.imapPort),
              smtpHost: server.smtpHost,
              smtpPort: String(server.smtpPort),
              mode: found.result!.tlsMode,
            }
          : {}),
      },
    });
    return;
  }
  const form = mssanteFormValues(values);
  if (values.authMode === 'pro-sante-connect') {
    if (intent === 'test') return;
    patchWizard(page, { busy: true });
    const outcome = await addMssanteProSanteConnect(form, {
      registry: services.registry(),
      agent: {
        ...services.agent,
        readImapAuthMechanisms: services.readImapAuthMechanisms,
        oauthProviders: services.oauthProviders,
        oauthSignIn: services.oauthSignIn,
      },
      stillOpen: () => wizardOf(page) !== null,
    });
    if (!wizardOf(page)) return;
    if (outcome.ok) added(page, services, outcome);
    else
      patchWizard(page, {
        busy: false,
        messageKey: 'error' in outcome ? outcome.error : 'mssante.form.error.generic',
      });
    return;
  }
  patchWizard(page, { busy: true });
  let ref: string | undefined;
  try {
    ref = await keepPassword(page, services, textField(fields, 'password'));
  } catch {
    return patchWizard(page, { busy: false, messageKey: 'imap.error.unknown' });
  }
  if (!wizardOf(page)) return;
  if (intent === 'test') {
    const outcome = await runConnectionTest(
      { kind: 'mssante', ...form, ...(ref ? { keptPasswordRef: ref } : {}) },
      {
        setSecret: services.agent.setSecret,
        deleteSecret: services.agent.deleteSecret,
        testConnection: services.testConnection,
      },
      () => wizardOf(page) !== null,
    );
    if (!wizardOf(page)) return;
    patchWizard(page, {
      busy: false,
      ...(outcome.messageKey ? { messageKey: outcome.messageKey } : {}),
      ...(outcome.policyError ? { problem: outcome.policyError } : {}),
    });
    return;
  }
  const picked = wizardOf(page)!.certificate;
  const outcome = await addMssantePasswordAccount(
    {
      ...form,
      ...(picked
        ? {
            clientCertificate: {
              bytes: picked.bytes,
              passphrase: textField(fields, 'certificatePassphrase'),
            },
          }
        : {}),
    },
    {
      registry: services.registry(),
      agent: services.agent,
      ...(ref ? { keptPasswordRef: ref } : {}),
    },
  );
  added(page, services, outcome);
}

export const WIZARD_FORMS: Record<
  string,
  (fields: FormFields, page: PageOps<WizardHost>) => unknown
> = {
  'add-ews-account': submitEws,
  'add-mssante-account': submitMssante,
  'settings.account.oauth.sign-in': async (fields, page) => {
    const services = page.services.wizard;
    const wizard = wizardOf(page);
    if (!services || !wizard?.provider) return;
    const provider = wizard.provider;
    const purpose = provider === 'microsoft' ? textField(fields, 'purpose') || 'mail' : 'mail';
    const values: Record<string, string> = {
      loginHint: textField(fields, 'loginHint').trim(),
      purpose,
      sharedMailbox: textField(fields, 'sharedMailbox').trim(),
      meetingResponse: ticked(fields, 'meetingResponse') ? 'on' : '',
    };
    const shared = purpose === 'exchange-shared' ? values.sharedMailbox : '';
    if (purpose === 'exchange-shared' && !/^[^\s@]+@[^\s@]+$/.test(shared ?? ''))
      return patchWizard(page, {
        values,
        errors: { sharedMailbox: 'settings.accounts.oauth.sharedMailbox.invalid' },
      });
    patchWizard(page, { values, errors: {}, oauth: 'pending' });
    let tokenRef = '';
    try {
      const signed = await services.oauthSignIn({
        provider,
        ...(purpose !== 'mail' ? { purpose } : {}),
        ...(values.meetingResponse && purpose !== 'mail' ? { meetingResponse: true } : {}),
        ...(values.loginHint ? { loginHint: values.loginHint } : {}),
        returnPage: {
          title: page.t('settings.accounts.oauth.returnPage.title'),
          message: page.t('settings.accounts.oauth.returnPage.message'),
        },
      });
      tokenRef = signed.tokenSecretRef;
      const email = signed.email ?? values.loginHint ?? '';
      if (!wizardOf(page)) throw new Error('closed');
      if (shared && shared.toLowerCase() === email.toLowerCase())
        throw new Error('shared mailbox is the signed-in address');
      const account = oauthAccount(
        provider,
        { email, tokenSecretRef: tokenRef },
        {
          ...(purpose !== 'mail' ? { purpose: purpose as OAuthPurpose } : {}),
          ...(shared ? { sharedMailbox: shared } : {}),
          ...(values.meetingResponse && purpose !== 'mail' ? { meetingResponse: true } : {}),
        },
      );
      await registerAccount(account, services.registry(), services.agent);
      setWizard(page, null);
      services.onAdded(account.id);
    } catch {
      if (tokenRef) await services.agent.deleteSecret(tokenRef).catch(() => undefined);
      patchWizard(page, { oauth: 'failed' });
    }
  },
};

export const WIZARD_ACTIONS: Record<
  string,
  (data: (n: string) => string | null, page: PageOps<WizardHost>) => unknown
> = {
  'settings.account.add.cancel': (_data, page) => closeWizard(page),
  'settings.account.mssante.client-certificate.pick': async (_data, page) => {
    if (!wizardOf(page)) return;
    const file = await page.services.pickFile?.(CLIENT_CERTIFICATE_TYPES).catch(() => null);
    if (!file || !wizardOf(page)) return;
    if (file.data.length === 0 || file.data.length > CLIENT_CERTIFICATE_MAX_BYTES)
      return patchWizard(page, {
        certificate: undefined,
        errors: { clientCertificate: 'mssante.form.clientCertificate.invalid' },
      });
    patchWizard(page, { certificate: { name: file.name, bytes: file.data }, errors: {} });
  },
  'settings.account.mssante.client-certificate.clear': (_data, page) =>
    patchWizard(page, { certificate: undefined }),
};
