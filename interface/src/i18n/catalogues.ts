// Message catalogues: one flat map from key to text per language. French and
// English are inside the bundle; the others are modules loaded the first time
// their language is chosen, then kept for the page's life.

import { isLanguageCode } from './languages.ts';

export type Catalogue = Readonly<Record<string, string>>;

/** Loads the module of one language; answers its catalogue. */
export type LanguageImporter = () => Promise<Record<string, unknown>>;

export interface Catalogues {
  get(code: string): Catalogue | undefined;
  isLoaded(code: string): boolean;
  /** True once the catalogue is available; false without a module or when it fails to load. */
  loadLanguage(code: string): Promise<boolean>;
}

export function createCatalogues(
  builtIn: Readonly<Record<string, Catalogue>>,
  importers: Readonly<Record<string, LanguageImporter>>,
): Catalogues {
  const loaded = new Map<string, Catalogue>(Object.entries(builtIn));
  // One load per language in flight; dropped when it settles so a failed
  // language can be tried again later.
  const inFlight = new Map<string, Promise<boolean>>();

  const load = async (code: string, importer: LanguageImporter): Promise<boolean> => {
    try {
      const module = await importer();
      const catalogue = module[code];
      if (!catalogue || typeof catalogue !== 'object') return false;
      loaded.set(code, catalogue as Catalogue);
      return true;
    } catch {
      return false;
    }
  };

  return {
    get: (code) => loaded.get(code),
    isLoaded: (code) => loaded.has(code),
    loadLanguage(code) {
      if (loaded.has(code)) return Promise.resolve(true);
      const importer = isLanguageCode(code) ? importers[code] : undefined;
      if (!importer) return Promise.resolve(false);
      let pending = inFlight.get(code);
      if (!pending) {
        pending = load(code, importer).finally(() => inFlight.delete(code));
        inFlight.set(code, pending);
      }
      return pending;
    },
  };
}

/** The text of a key: the language's catalogue, else English, else French, else the key. */
export function translate(catalogues: Catalogues, language: string, key: string): string {
  for (const code of [language, 'en', 'fr']) {
    const text = catalogues.get(code)?.[key];
    if (typeof text === 'string') return text;
  }
  return key;
}

export type Params = Readonly<Record<string, string | number | null | undefined>>;

/** Replaces every "{name}" that has a defined, non-null value; others stay visible. */
export function format(text: string, params: Params = {}): string {
  return text.replace(/\{(\w+)\}/g, (whole, name: string) => {
    const value = Object.hasOwn(params, name) ? params[name] : undefined;
    return value === undefined || value === null ? whole : String(value);
  });
}

/** A plural text: the category of the count under the rules of the catalogue that holds the key. */
export function plural(
  catalogues: Catalogues,
  language: string,
  key: string,
  count: number,
  params: Params = {},
): string {
  const source = [language, 'en', 'fr'].find(
    (code) => typeof catalogues.get(code)?.[`${key}.other`] === 'string',
  );
  if (!source) return format(translate(catalogues, language, key), { ...params, count });
  const catalogue = catalogues.get(source) ?? {};
  const category = new Intl.PluralRules(source).select(count);
  const text = catalogue[`${key}.${category}`] ?? catalogue[`${key}.other`] ?? key;
  return format(text, { ...params, count: new Intl.NumberFormat(source).format(count) });
}
