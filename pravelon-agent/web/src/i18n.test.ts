import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pluralForms } from '@voldrane/ui-socle/accessibility';
import { detectLanguage, PACKS, setLanguage, t } from './i18n.ts';
import { isPlural, leaves, type Leaf } from './i18n/pack.ts';

function placeholders(leaf: Leaf): string[] {
  const texts = typeof leaf === 'string' ? [leaf] : Object.values(leaf);
  return [
    ...new Set(texts.flatMap((text) => [...(text ?? '').matchAll(/\{(\w+)\}/g)].map((m) => m[1]!))),
  ].sort();
}

test('every pack has the French keys, with the same placeholders and the plural forms its language needs', () => {
  const source = leaves(PACKS['fr']!);
  for (const [code, pack] of Object.entries(PACKS)) {
    const own = leaves(pack);
    assert.deepEqual([...own.keys()].sort(), [...source.keys()].sort(), code);
    for (const [key, leaf] of source) {
      const translated = own.get(key)!;
      assert.deepEqual(placeholders(translated), placeholders(leaf), `${code} ${key}`);
      assert.equal(isPlural(translated), isPlural(leaf), `${code} ${key}`);
      if (isPlural(translated))
        assert.deepEqual(
          Object.keys(translated).sort(),
          [...pluralForms(code)].sort(),
          `${code} ${key}`,
        );
    }
  }
});

test('lookups pick the plural form of the count and fill every placeholder', () => {
  setLanguage('fr', undefined);
  const cases: [string, Record<string, string | number>, string][] = [
    ['review.countWithNew', { n: 1, extra: '' }, '1 message'],
    ['review.countWithNew', { n: 2, extra: '' }, '2 messages'],
    ['review.countWithNew', { n: 0, extra: '' }, '0 message'],
    ['boot.agentUnreachable', { message: 'hors ligne' }, 'Agent injoignable : hors ligne'],
    ['pas.une.cle', {}, 'pas.une.cle'],
  ];
  for (const [key, vars, expected] of cases) assert.equal(t(key, vars), expected, key);
  setLanguage('en', undefined);
  assert.equal(t('review.countWithNew', { n: 0, extra: '' }), '0 messages');
  setLanguage('de', undefined);
  assert.equal(t('tabs.review'), 'Übersicht');
  setLanguage('pl', undefined);
  assert.equal(t('review.countWithNew', { n: 1, extra: '' }), '1 wiadomość');
  assert.equal(t('review.countWithNew', { n: 5, extra: '' }), '5 wiadomości');
  setLanguage('fr', undefined);
});

test('the language of a tag is its first two letters when offered, else French', () => {
  const cases: [string | undefined, string][] = [
    ['de-AT', 'de'],
    ['EN-us', 'en'],
    ['ja', 'fr'],
    ['', 'fr'],
    [undefined, 'fr'],
  ];
  for (const [tag, expected] of cases) assert.equal(detectLanguage(tag), expected, String(tag));
});
