// An account's identity and sending defaults: its colour, sender name,
// default signatures, aliases, reply-to and automatic copies, checked before
// anything is saved.

import type { Account } from '../accounts/records.ts';
import { hasAddressShape } from '../accounts/records.ts';
import type { Identity, RegistryEntry } from '../accounts/registry.ts';
import {
  DEFAULT_ACCOUNT_COLOUR,
  accountChange,
  accountEntries,
  isColour,
  type AccountServices,
} from './account-services.ts';
import { button, esc, form, input, note } from './page-markup.ts';
import { textField, type FormFields, type PageOps, type PageView } from './settings-page.ts';

type View = PageView<AccountServices>;
type Ops = PageOps<AccountServices>;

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

export function identityForm(v: View, entry: RegistryEntry): string {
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

export const IDENTITY_FORMS: Record<string, (fields: FormFields, page: Ops) => unknown> = {
  'settings.account.identity': async (fields, page) => {
    const entry = accountEntries(page).find((e) => e.account.id === textField(fields, 'accountId'));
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
};
