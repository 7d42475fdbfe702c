// The page's one locale store: the current language, switching with
// on-demand loading (the last request wins), and listeners that re-render.

import { format, plural, translate, type Catalogues, type Params } from './catalogues.ts';
import { DEFAULT_LANGUAGE, isLanguageCode } from './languages.ts';

export type LocaleListener = (code: string) => void;

export interface LocaleStore {
  getLocale(): string;
  /** Switches to a listed language, loading it first when needed; others are ignored. */
  setLocale(code: string): Promise<void>;
  subscribe(listener: LocaleListener): () => void;
  t(key: string, params?: Params): string;
  plural(key: string, count: number, params?: Params): string;
}

export function createLocaleStore(catalogues: Catalogues): LocaleStore {
  let current = DEFAULT_LANGUAGE;
  let requested = DEFAULT_LANGUAGE;
  const listeners = new Set<LocaleListener>();

  const switchTo = (code: string): void => {
    if (code === current) return;
    current = code;
    for (const listener of [...listeners]) {
      try {
        listener(code);
      } catch (error) {
        console.error(error);
      }
    }
  };

  return {
    getLocale: () => current,
    async setLocale(code) {
      if (!isLanguageCode(code)) return;
      requested = code;
      if (catalogues.isLoaded(code)) {
        switchTo(code);
        return;
      }
      // A failed load still switches: the texts then come from English, then French.
      await catalogues.loadLanguage(code);
      if (requested === code) switchTo(code);
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    t: (key, params) => format(translate(catalogues, current, key), params),
    plural: (key, count, params) => plural(catalogues, current, key, count, params),
  };
}
