// For the translators, run by hand: the texts of each language still written
// as in French or in English, which are either names that stay as they are or
// texts left untranslated.
//   node interface/src/i18n/review.ts          every language
//   node interface/src/i18n/review.ts de pl    some of them

import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { en } from './en/index.ts';
import { fr } from './fr/index.ts';
import { LANGUAGE_CODES } from './languages.ts';

const here = dirname(fileURLToPath(import.meta.url));
const asked = process.argv.slice(2);
const codes = (asked.length ? asked : LANGUAGE_CODES).filter((c) => c !== 'fr' && c !== 'en');

for (const code of codes) {
  const file = join(here, code, `${code}.ts`);
  if (!existsSync(file)) {
    console.log(`${code}: no catalogue yet`);
    continue;
  }
  const catalogue = ((await import(file)) as Record<string, Record<string, string>>)[code] ?? {};
  const same = Object.entries(catalogue).filter(
    ([key, text]) => /\p{L}{2}/u.test(text) && (text === fr[key] || text === en[key]),
  );
  console.log(`${code}: ${same.length} text(s) as in French or English`);
  for (const [key, text] of same) console.log(`  ${key}\t${text}`);
}
