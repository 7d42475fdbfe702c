// The French texts of the account forms, from the interface catalogue.

import { accountForm } from '../i18n/fr/account-form.ts';

export const ACCOUNT_FORM_TEXTS_FR: Readonly<Record<string, string>> = accountForm;
