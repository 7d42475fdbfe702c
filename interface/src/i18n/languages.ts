// The twenty-five interface languages, French first in importance but listed
// in the order the language menus show them.

export const LANGUAGES: readonly (readonly [code: string, nativeName: string])[] = [
  ['bg', 'Български'],
  ['hr', 'Hrvatski'],
  ['cs', 'Čeština'],
  ['da', 'Dansk'],
  ['de', 'Deutsch'],
  ['el', 'Ελληνικά'],
  ['en', 'English'],
  ['es', 'Español'],
  ['et', 'Eesti'],
  ['fi', 'Suomi'],
  ['fr', 'Français'],
  ['ga', 'Gaeilge'],
  ['hu', 'Magyar'],
  ['it', 'Italiano'],
  ['lt', 'Lietuvių'],
  ['lv', 'Latviešu'],
  ['mt', 'Malti'],
  ['nl', 'Nederlands'],
  ['pl', 'Polski'],
  ['pt', 'Português'],
  ['ro', 'Română'],
  ['sk', 'Slovenčina'],
  ['sl', 'Slovenščina'],
  ['sv', 'Svenska'],
  ['uk', 'Українська'],
];

export const LANGUAGE_CODES: readonly string[] = LANGUAGES.map(([code]) => code);

export const DEFAULT_LANGUAGE = 'fr';

export function isLanguageCode(value: unknown): value is string {
  return typeof value === 'string' && LANGUAGE_CODES.includes(value);
}

/** The language part of a tag ("pt-BR" → "pt") when it is one of ours, else French. */
export function resolveLanguage(tag: string | null | undefined): string {
  const part = (tag ?? '').split(/[-_]/, 1)[0]?.toLowerCase() ?? '';
  return isLanguageCode(part) ? part : DEFAULT_LANGUAGE;
}
