// An account whose password its server refuses: under its state card, a field
// takes the new one, which is tested before it is kept; the mailbox then
// connects again with it, with no restart.

import type { RegistryEntry } from '../accounts/registry.ts';
import type { AccountServices } from './account-services.ts';
import { PASSWORD_REPLACED, replacePassword, signsInWithPassword } from './awaiting-credentials.ts';
import { esc, form, input, note } from './page-markup.ts';
import { textField, type FormFields, type PageOps, type PageView } from './settings-page.ts';

type View = PageView<AccountServices>;
type Ops = PageOps<AccountServices>;

/** Each account's typing under way, and the message of its last try. */
type PasswordStates = Record<string, { pending: boolean; key?: string }>;

const states = (v: View | Ops): PasswordStates =>
  (v.state('accounts').password as PasswordStates | undefined) ?? {};

/** Whether the server refuses the account's password now. */
export function passwordRefused(v: View, entry: RegistryEntry): boolean {
  const state = v.services.accountStates?.()[entry.account.id];
  return state?.refused === 'auth-failed' && signsInWithPassword(entry.account);
}

export function passwordPart(v: View, entry: RegistryEntry): string {
  const id = entry.account.id;
  const result = states(v)[id];
  const refused = passwordRefused(v, entry);
  if (!refused && !result?.key) return '';
  return (
    `<div data-role="account-password">` +
    (refused && v.services.unlock
      ? form(
          'settings.account.password',
          `<input type="hidden" name="accountId" value="${esc(id)}">` +
            input(
              'password',
              v.t('settings.accounts.password.label'),
              '',
              ' type="password" autocomplete="new-password"',
              { disabled: Boolean(result?.pending) },
            ),
          v.t('settings.accounts.password.save'),
        )
      : '') +
    (result?.pending ? note(v.t('settings.inventory.unlock.pending')) : '') +
    (result?.key
      ? note(
          v.t(result.key),
          result.key === PASSWORD_REPLACED ? 'ok' : 'error',
          'account-password-result',
        )
      : '') +
    `</div>`
  );
}

export const PASSWORD_FORMS = {
  'settings.account.password': async (fields: FormFields, page: Ops): Promise<void> => {
    const accountId = textField(fields, 'accountId');
    const ports = page.services.unlock;
    if (!ports || !accountId || states(page)[accountId]?.pending) return;
    const show = (state: { pending: boolean; key?: string }) =>
      page.setState('accounts', { password: { ...states(page), [accountId]: state } });
    show({ pending: true });
    const key = await replacePassword(accountId, textField(fields, 'password'), ports).catch(
      () => 'settings.inventory.failed',
    );
    show({ pending: false, key });
    if (key !== PASSWORD_REPLACED) return;
    await page.services.accounts?.loadAccounts?.().catch(() => undefined);
    page.services.accountsChanged?.();
  },
};
