import assert from 'node:assert/strict';
import { test } from 'node:test';
import { SOCLE_KEYS } from '@voldrane/ui-socle/keys';
import { createCatalogues, format, plural, translate, type Catalogue } from './catalogues.ts';
import { en } from './en/index.ts';
import { fr } from './fr/index.ts';
import { LANGUAGE_CODES, resolveLanguage } from './languages.ts';
import { createLocaleStore } from './locale-store.ts';
import { SOCLE_KEY_MAP, socleTranslator } from './socle-keys.ts';

/** An importer whose answer the test releases by hand. */
function deferredModule(code: string, catalogue: Catalogue) {
  let release!: (ok: boolean) => void;
  let calls = 0;
  const importer = () => {
    calls += 1;
    return new Promise<Record<string, unknown>>((resolve, reject) => {
      release = (ok) => (ok ? resolve({ [code]: catalogue }) : reject(new Error('404')));
    });
  };
  return { importer, release: (ok = true) => release(ok), calls: () => calls };
}

test('twenty-five languages, French by default', () => {
  assert.equal(LANGUAGE_CODES.length, 25);
  const cases: [string | undefined, string][] = [
    ['pt-BR', 'pt'],
    ['DE_at', 'de'],
    ['en', 'en'],
    ['zz', 'fr'],
    ['', 'fr'],
    [undefined, 'fr'],
  ];
  for (const [tag, expected] of cases) assert.equal(resolveLanguage(tag), expected, String(tag));
});

test('lookup falls back to English, then French, then the key', () => {
  const c = createCatalogues({ fr: { a: 'fa', b: 'fb' }, en: { a: 'ea' }, de: { c: 'dc' } }, {});
  assert.equal(translate(c, 'de', 'c'), 'dc');
  assert.equal(translate(c, 'de', 'a'), 'ea');
  assert.equal(translate(c, 'de', 'b'), 'fb');
  assert.equal(translate(c, 'de', 'missing.key'), 'missing.key');
  assert.equal(translate(c, 'it', 'a'), 'ea', 'a language not loaded reads English');
});

test('placeholders without a value stay visible', () => {
  assert.equal(format('{count} sur {total}', { count: 3, total: null }), '3 sur {total}');
  assert.equal(format('{count} messages'), '{count} messages');
  assert.equal(format('{a}{a} {b_2}', { a: 0, b_2: 'x' }), '00 x');
});

test('plural forms follow the rules of the catalogue that holds the key', () => {
  const c = createCatalogues(
    {
      fr,
      en: { ...en, 'only.en.one': '{count} item', 'only.en.other': '{count} items' },
      pl: {
        'app.badge.mailUnread.one': 'jedna',
        'app.badge.mailUnread.few': 'kilka {count}',
        'app.badge.mailUnread.many': 'wiele {count}',
        'app.badge.mailUnread.other': 'inne {count}',
      },
      de: {},
    },
    {},
  );
  assert.equal(plural(c, 'pl', 'app.badge.mailUnread', 5), 'wiele 5');
  assert.equal(plural(c, 'pl', 'app.badge.mailUnread', 3), 'kilka 3');
  assert.equal(plural(c, 'fr', 'app.badge.mailUnread', 1), '1 message non lu');
  assert.equal(plural(c, 'fr', 'app.badge.mailUnread', 2), '2 messages non lus');
  // Missing in German, present in English: English rules and English digits.
  assert.equal(plural(c, 'de', 'only.en', 1234), '1,234 items');
  assert.equal(plural(c, 'de', 'only.en', 1), '1 item');
  // No plural forms anywhere: the key itself, formatted with the count.
  assert.equal(plural(c, 'fr', 'app.name', 3), 'VOLDRANE');
});

test('the last language asked for wins while bundles load', async () => {
  const de = deferredModule('de', { 'app.name': 'DE' });
  const it = deferredModule('it', { 'app.name': 'IT' });
  const store = createLocaleStore(
    createCatalogues({ fr, en }, { de: de.importer, it: it.importer }),
  );
  const seen: string[] = [];
  store.subscribe((code) => seen.push(code));
  const toDe = store.setLocale('de');
  const toIt = store.setLocale('it');
  it.release();
  await toIt;
  de.release();
  await toDe;
  assert.equal(store.getLocale(), 'it');
  assert.deepEqual(seen, ['it']);
  assert.equal(store.t('app.name'), 'IT');
});

test('one load per language in flight; a failed load switches and can be retried', async () => {
  const de = deferredModule('de', { 'app.nav.mail': 'Post' });
  const c = createCatalogues({ fr, en }, { de: de.importer });
  const store = createLocaleStore(c);
  const first = store.setLocale('de');
  const second = c.loadLanguage('de');
  assert.equal(de.calls(), 1);
  de.release(false);
  await first;
  assert.equal(await second, false);
  assert.equal(store.getLocale(), 'de');
  assert.equal(store.t('app.nav.mail'), 'Mail', 'English stands in for a missing German');
  const retry = c.loadLanguage('de');
  assert.equal(de.calls(), 2);
  de.release(true);
  assert.equal(await retry, true);
  assert.equal(store.t('app.nav.mail'), 'Post');
  assert.equal(await c.loadLanguage('cs'), false, 'no module file');
});

test('switching to the current language or to an unknown code notifies nobody', async () => {
  const store = createLocaleStore(createCatalogues({ fr, en }, {}));
  let calls = 0;
  const stop = store.subscribe(() => (calls += 1));
  await store.setLocale('fr');
  await store.setLocale('xx');
  assert.equal(calls, 0);
  await store.setLocale('en');
  assert.equal(calls, 1);
  stop();
  await store.setLocale('fr');
  assert.equal(calls, 1);
});

test('French and English hold the same keys with the same placeholders', () => {
  assert.deepEqual(Object.keys(en).sort(), Object.keys(fr).sort());
  const names = (text: string) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
  for (const key of Object.keys(fr)) assert.deepEqual(names(en[key]!), names(fr[key]!), key);
});

test('every key of the UI library maps to a French text', () => {
  for (const key of SOCLE_KEYS) {
    const target = SOCLE_KEY_MAP[key];
    assert.ok(target, `no entry for ${key}`);
    assert.ok(fr[target], `${key} → ${target} has no French text`);
  }
  const c = createCatalogues({ fr, en }, {});
  const t = socleTranslator((key) => translate(c, 'fr', key));
  assert.equal(t('socle.status.running', { count: 2 }), '2 en cours');
  assert.equal(t('socle.status.beta'), 'Canal bêta');
});
