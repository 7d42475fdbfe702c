// Every catalogue says what French says: the same keys, the same placeholders,
// and the plural forms its language needs for every whole count.

import assert from 'node:assert/strict';
import { existsSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { pluralForms } from '@voldrane/ui-socle/accessibility';
import { fileURLToPath } from 'node:url';
import { en } from './en/index.ts';
import { fr } from './fr/index.ts';
import { LANGUAGE_MODULES } from './language-modules.ts';
import { LANGUAGE_CODES } from './languages.ts';

const here = dirname(fileURLToPath(import.meta.url));

// French writes "many" nowhere: millions fall back to "other", as in these languages.
const FALLS_BACK_FROM_MANY = new Set(['fr', 'es', 'it', 'pt']);

/** The keys counted with a plural: French writes their one and other forms. */
const PLURAL_BASES = Object.keys(fr)
  .filter((key) => key.endsWith('.one') && `${key.slice(0, -4)}.other` in fr)
  .map((key) => key.slice(0, -4));
const PLURAL_KEYS = new Set(PLURAL_BASES.flatMap((base) => [`${base}.one`, `${base}.other`]));
const SINGLE_KEYS = Object.keys(fr).filter((key) => !PLURAL_KEYS.has(key));

const placeholders = (text: string) =>
  [...new Set([...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]!))].sort();

/** The catalogues written on disk besides French and English, by language. */
async function writtenCatalogues(): Promise<Map<string, Readonly<Record<string, string>>>> {
  const found = new Map<string, Readonly<Record<string, string>>>();
  for (const code of LANGUAGE_CODES) {
    const file = join(here, code, `${code}.ts`);
    if (code === 'fr' || code === 'en' || !existsSync(file)) continue;
    const module = (await import(file)) as Record<string, Readonly<Record<string, string>>>;
    assert.ok(module[code], `${code}.ts exports an object named ${code}`);
    found.set(code, module[code]);
  }
  return found;
}

test('each catalogue holds the French keys, with its own plural forms', async () => {
  for (const [code, catalogue] of [['en', en] as const, ...(await writtenCatalogues())]) {
    const forms = pluralForms(code);
    const expected = [
      ...SINGLE_KEYS,
      ...PLURAL_BASES.flatMap((base) => forms.map((form) => `${base}.${form}`)),
    ].sort();
    const keys = Object.keys(catalogue).sort();
    const missing = expected.filter((key) => !(key in catalogue));
    const extra = keys.filter((key) => !expected.includes(key));
    assert.deepEqual({ missing, extra }, { missing: [], extra: [] }, code);
  }
});

test('each text keeps the French placeholders and is never empty', async () => {
  for (const [code, catalogue] of [['en', en] as const, ...(await writtenCatalogues())]) {
    for (const key of SINGLE_KEYS) {
      const text = catalogue[key]!;
      if (fr[key]!.trim() !== '') assert.notEqual(text.trim(), '', `${code} ${key} is empty`);
      assert.deepEqual(placeholders(text), placeholders(fr[key]!), `${code} ${key}`);
    }
    // A plural form may leave the count unsaid ("one message"), never add a name.
    for (const base of PLURAL_BASES) {
      const french = placeholders(`${fr[`${base}.one`]} ${fr[`${base}.other`]}`);
      for (const form of pluralForms(code)) {
        const text = catalogue[`${base}.${form}`]!;
        assert.notEqual(text.trim(), '', `${code} ${base}.${form} is empty`);
        for (const name of placeholders(text))
          assert.ok(french.includes(name), `${code} ${base}.${form} adds {${name}}`);
      }
      assert.deepEqual(
        placeholders(catalogue[`${base}.other`]!),
        placeholders(fr[`${base}.other`]!),
        `${code} ${base}.other`,
      );
    }
  }
});

test('the plural form of every count from 0 to 1,000 is written', async () => {
  const catalogues: [string, Readonly<Record<string, string>>][] = [
    ['fr', fr],
    ['en', en],
    ...(await writtenCatalogues()),
  ];
  for (const [code, catalogue] of catalogues) {
    const rules = new Intl.PluralRules(code);
    for (let count = 0; count <= 1000; count += 1) {
      const form = rules.select(count);
      const written = PLURAL_BASES.every((base) => `${base}.${form}` in catalogue);
      const fallsBack = form === 'many' && FALLS_BACK_FROM_MANY.has(code);
      assert.ok(written || fallsBack, `${code}: ${count} needs "${form}"`);
    }
  }
});

test('every catalogue written on disk is offered as its own module', () => {
  const onDisk = readdirSync(here, { withFileTypes: true })
    .filter((entry) => entry.isDirectory() && entry.name !== 'fr' && entry.name !== 'en')
    .map((entry) => entry.name)
    .sort();
  for (const code of onDisk) {
    assert.ok(LANGUAGE_CODES.includes(code), `${code} is not an interface language`);
    assert.ok(existsSync(join(here, code, `${code}.ts`)), `${code}/${code}.ts`);
  }
  assert.deepEqual(Object.keys(LANGUAGE_MODULES).sort(), onDisk);
});
