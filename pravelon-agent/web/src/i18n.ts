/**
 * The page's texts: lookup with plurals, the offered languages and the
 * choice of the page's language. French is the source; a missing text falls
 * back to French, then shows its key.
 */

import { pluralCategory } from '@voldrane/ui-socle/accessibility';
import { en } from './i18n/en.ts';
import { bg } from './i18n/bg.ts';
import { cs } from './i18n/cs.ts';
import { da } from './i18n/da.ts';
import { de } from './i18n/de.ts';
import { el } from './i18n/el.ts';
import { es } from './i18n/es.ts';
import { et } from './i18n/et.ts';
import { fi } from './i18n/fi.ts';
import { ga } from './i18n/ga.ts';
import { hr } from './i18n/hr.ts';
import { hu } from './i18n/hu.ts';
import { it } from './i18n/it.ts';
import { lt } from './i18n/lt.ts';
import { lv } from './i18n/lv.ts';
import { mt } from './i18n/mt.ts';
import { nl } from './i18n/nl.ts';
import { pl } from './i18n/pl.ts';
import { pt } from './i18n/pt.ts';
import { ro } from './i18n/ro.ts';
import { sk } from './i18n/sk.ts';
import { sl } from './i18n/sl.ts';
import { sv } from './i18n/sv.ts';
import { uk } from './i18n/uk.ts';
import { fr } from './i18n/fr.ts';
import { isPlural, type Leaf, type Pack } from './i18n/pack.ts';

/** The offered languages by code, each by its own name. */
export const LANGUAGE_NAMES: Readonly<Record<string, string>> = {
  bg: 'Български',
  cs: 'Čeština',
  da: 'Dansk',
  de: 'Deutsch',
  el: 'Ελληνικά',
  en: 'English',
  es: 'Español',
  et: 'Eesti',
  fi: 'Suomi',
  fr: 'Français',
  ga: 'Gaeilge',
  hr: 'Hrvatski',
  hu: 'Magyar',
  it: 'Italiano',
  lt: 'Lietuvių',
  lv: 'Latviešu',
  mt: 'Malti',
  nl: 'Nederlands',
  pl: 'Polski',
  pt: 'Português',
  ro: 'Română',
  sk: 'Slovenčina',
  sl: 'Slovenščina',
  sv: 'Svenska',
  uk: 'Українська',
};

/** The packs written so far; the other offered languages read French meanwhile. */
export const PACKS: Readonly<Record<string, Pack>> = {
  fr,
  en,
  bg,
  cs,
  da,
  de,
  el,
  es,
  et,
  fi,
  ga,
  hr,
  hu,
  it,
  lt,
  lv,
  mt,
  nl,
  pl,
  pt,
  ro,
  sk,
  sl,
  sv,
  uk,
};

let current = 'fr';

export type Vars = Readonly<Record<string, string | number>>;

function find(pack: Pack | undefined, key: string): Leaf | undefined {
  let node: Leaf | Pack | undefined = pack;
  for (const part of key.split('.')) {
    if (node === undefined || typeof node === 'string' || isPlural(node)) return undefined;
    node = (node as Pack)[part];
  }
  if (node === undefined) return undefined;
  return typeof node === 'string' || isPlural(node) ? node : undefined;
}

export function t(key: string, vars: Vars = {}): string {
  const leaf = find(PACKS[current], key) ?? find(fr, key);
  if (leaf === undefined) return key;
  let text: string;
  if (typeof leaf === 'string') text = leaf;
  else {
    const n = Number(vars['n'] ?? 0);
    text = leaf[pluralCategory(current, n)] ?? leaf.other;
  }
  return text.replace(/\{([A-Za-z0-9_]+)\}/g, (whole, name: string) =>
    name in vars ? String(vars[name]) : whole,
  );
}

export function currentLanguage(): string {
  return current;
}

export function availableLanguages(): readonly string[] {
  return Object.keys(LANGUAGE_NAMES);
}

/** The first two letters of a language tag when they name an offered language, else French. */
export function detectLanguage(tag: string | null | undefined): string {
  const code = (tag ?? '').slice(0, 2).toLowerCase();
  return code in LANGUAGE_NAMES ? code : 'fr';
}

/** Unknown codes fall back to French; the document and its manifest link follow. */
export function setLanguage(code: string, doc: Document | undefined = globalThis.document): void {
  current = code in LANGUAGE_NAMES ? code : 'fr';
  if (!doc) return;
  doc.documentElement.lang = current;
  const link = doc.querySelector<HTMLLinkElement>('link[rel="manifest"]');
  if (link) link.href = current === 'fr' ? 'manifest.json' : `manifest.${current}.json`;
}
