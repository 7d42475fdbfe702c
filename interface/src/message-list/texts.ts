// The texts the list shows, by catalogue key; the French catalogue's texts
// stand in when the locale given has no such key.

import { messageList } from '../i18n/fr/message-list.ts';
import type { MailLocale } from '../mail/texts.ts';

export const FRENCH_LIST_TEXTS: Readonly<Record<string, string>> = messageList;

/** The locale's text (French when the catalogue lacks the key), with {name} filled in. */
export function listText(
  locale: MailLocale,
  key: string,
  params: Record<string, string | number> = {},
): string {
  let value = locale.t(key);
  if (value === key) value = FRENCH_LIST_TEXTS[key] ?? key;
  return value.replace(/\{(\w+)\}/g, (whole, name: string) =>
    params[name] !== undefined ? String(params[name]) : whole,
  );
}

export const FRENCH_LIST_LOCALE: MailLocale = {
  language: 'fr',
  t: (key) => FRENCH_LIST_TEXTS[key] ?? key,
};
