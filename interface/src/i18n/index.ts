// The page's localisation: French and English built in, the other languages
// on demand, one locale store for the whole page.

import { createCatalogues } from './catalogues.ts';
import { en } from './en/index.ts';
import { fr } from './fr/index.ts';
import { LANGUAGE_MODULES } from './language-modules.ts';
import { createLocaleStore, type LocaleStore } from './locale-store.ts';
import { socleTranslator } from './socle-keys.ts';

export const catalogues = createCatalogues({ fr, en }, LANGUAGE_MODULES);

export function createPageLocale(): LocaleStore {
  return createLocaleStore(catalogues);
}

export function socleTranslate(store: LocaleStore) {
  return socleTranslator((key) => store.t(key));
}
