// The languages other than French and English are separate bundles, fetched
// the first time they are chosen. Each later catalogue adds its line here:
//   de: () => import('./de/de.ts'),
// The build turns each into its own chunk, named by the module's file
// ("de-<hash>.js"), so the entry of each language is named by its code.

import type { LanguageImporter } from './catalogues.ts';

export const LANGUAGE_MODULES: Readonly<Record<string, LanguageImporter>> = {
  bg: () => import('./bg/bg.ts'),
  cs: () => import('./cs/cs.ts'),
  da: () => import('./da/da.ts'),
  de: () => import('./de/de.ts'),
  el: () => import('./el/el.ts'),
  es: () => import('./es/es.ts'),
  et: () => import('./et/et.ts'),
  fi: () => import('./fi/fi.ts'),
  ga: () => import('./ga/ga.ts'),
  hr: () => import('./hr/hr.ts'),
  hu: () => import('./hu/hu.ts'),
  it: () => import('./it/it.ts'),
  lt: () => import('./lt/lt.ts'),
  lv: () => import('./lv/lv.ts'),
  mt: () => import('./mt/mt.ts'),
  nl: () => import('./nl/nl.ts'),
  pl: () => import('./pl/pl.ts'),
  pt: () => import('./pt/pt.ts'),
  ro: () => import('./ro/ro.ts'),
  sk: () => import('./sk/sk.ts'),
  sl: () => import('./sl/sl.ts'),
  sv: () => import('./sv/sv.ts'),
  uk: () => import('./uk/uk.ts'),
};
