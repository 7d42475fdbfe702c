// What the built-in add-ons share: their own text tables with the language
// fallbacks, dates for their panels, links that open a message, and the
// queue that handles mail events one at a time in arrival order.

import { escapeAttribute } from '../../mail/html.ts';
import type { AddonApi } from '../addon-api.ts';

export type Json = Record<string, unknown>;
export type TextTable = Readonly<Record<string, Readonly<Record<string, string>>>>;

/** The language part of a locale ("de-AT" → "de"). */
export const languageOf = (locale: string): string =>
  (locale.split(/[-_]/, 1)[0] ?? '').toLowerCase();

/** A text in the language, else English, else French; {name} placeholders filled. */
export function builtInText(
  table: TextTable,
  language: string,
  key: string,
  params: Record<string, string | number> = {},
): string {
  const text = table[language]?.[key] ?? table.en?.[key] ?? table.fr?.[key] ?? key;
  return text.replace(/\{(\w+)\}/g, (whole, name: string) =>
    name in params ? String(params[name]) : whole,
  );
}

export function formatWhen(iso: string, language: string): string {
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return iso;
  try {
    return new Intl.DateTimeFormat(language, { dateStyle: 'medium', timeStyle: 'short' }).format(
      date,
    );
  } catch {
    return date.toISOString();
  }
}

/** A link the host turns into "open this message in the mail view"; `inner` is already escaped. */
export const messageRef = (id: string, folder: string, inner: string): string =>
  `<a data-message-ref="${escapeAttribute(id)}" data-message-folder="${escapeAttribute(folder)}">${inner}</a>`;

/** Calls `draw` now and on every language change; answers the current language. */
export function watchLanguage(api: AddonApi, draw: (language: string) => void): () => string {
  let language = languageOf(api.locale.getLocale());
  draw(language);
  api.locale.subscribe((locale) => {
    language = languageOf(locale);
    draw(language);
  });
  return () => language;
}

/** Runs queued work one piece at a time, in the order it was queued; a failure ends only its piece. */
export function runInOrder(): (work: () => Promise<void>) => void {
  let tail = Promise.resolve();
  return (work) => {
    tail = tail.then(work).catch(() => undefined);
  };
}

export const stateOf = (value: unknown): Json =>
  typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Json) : {};
