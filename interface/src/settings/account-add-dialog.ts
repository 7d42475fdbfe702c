// The add-mailbox dialog: an address to start from, the kinds of mailbox
// offered here (hosted, health, OAuth, known providers, Exchange, IMAP), and
// the accounts found in the other program's preferences.

import type { AccountFormValues } from '../accounts/add-flows.ts';
import { formValuesFromImport } from '../accounts/memory.ts';
import {
  PROVIDERS,
  chooserProviders,
  providerByKey,
  type MailProvider,
} from '../accounts/providers.ts';
import {
  readThunderbirdFile,
  THUNDERBIRD_FILE_TYPES,
  type ThunderbirdImport,
} from '../accounts/thunderbird.ts';
import type { AccountServices } from './account-services.ts';
import { openWizard } from './account-wizard.ts';
import { button, esc, form, input, note } from './page-markup.ts';
import {
  textField,
  type DataOf,
  type FormFields,
  type PageOps,
  type PageView,
} from './settings-page.ts';

type View = PageView<AccountServices>;
type Ops = PageOps<AccountServices>;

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

export function addDialog(v: View): string {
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

/** The OAuth providers the agent offers, read once the page loads. */
export async function refreshOAuthProviders(page: Ops): Promise<void> {
  const wizard = page.services.wizard;
  if (!wizard) return;
  const offered = await wizard.oauthProviders().catch(() => [] as string[]);
  page.setState('accounts', { oauthProviders: Array.isArray(offered) ? offered : [] });
}

export const ADD_MAILBOX_FORMS: Record<string, (fields: FormFields, page: Ops) => unknown> = {
  'settings.account.add-from-address': (fields, page) => {
    const email = textField(fields, 'email').trim();
    page.setState('accounts', { dialog: false, dialogAddress: email });
    // The form opens on the address; a known provider fills the servers, an
    // invalid address says so, any other runs the discovery.
    page.services.openAddMailbox?.({ email }, true);
  },
};

export const ADD_MAILBOX_ACTIONS: Record<string, (data: DataOf, page: Ops) => unknown> = {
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
};
