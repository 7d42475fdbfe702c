// The texts this folder shows, by catalogue key. The page passes its locale
// (language and lookup); the French texts below stand in when a key is missing.

import { compose, cryptoRead } from '../i18n/fr/compose.ts';

export interface MailLocale {
  language: string;
  t: (key: string) => string;
}

// The reference catalogue's texts of replies, forwards and protection verdicts.
export const FRENCH_MAIL_TEXTS: Readonly<Record<string, string>> = {
  ...compose,
  ...cryptoRead,
  'readingPane.attachments.remove.notice': 'La pièce jointe a été supprimée de ce message.',
};

export const FRENCH_LOCALE: MailLocale = {
  language: 'fr',
  t: (key) => FRENCH_MAIL_TEXTS[key] ?? key,
};

/** The locale's text, the French one when the locale answers with the key itself. */
export function text(locale: MailLocale, key: string, params: Record<string, string> = {}): string {
  let value = locale.t(key);
  if (value === key) value = FRENCH_MAIL_TEXTS[key] ?? key;
  return value.replace(/\{(\w+)\}/g, (whole, name: string) => params[name] ?? whole);
}
