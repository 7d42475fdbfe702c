import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chooseTexts, translateWith, type TextTable } from './texts.ts';

const table: TextTable = {
  en: { Installer: 'Install', 'Copie incomplète ({0} fichiers)': 'Incomplete copy ({0} files)' },
  fr: { 'socle.window.close': 'Fermer' },
};

test("the program's language wins, then the browser's, else no table", () => {
  assert.equal(chooseTexts(table, 'en', 'fr-FR').Installer, 'Install');
  assert.equal(chooseTexts(table, '', 'en-GB').Installer, 'Install');
  assert.equal(chooseTexts(table, 'ja', 'en-US').Installer, 'Install');
  assert.deepEqual(chooseTexts(table, undefined, 'ja-JP'), {});
  assert.deepEqual(chooseTexts(table, undefined, undefined), table.fr);
});

test('a key is translated, then each {d} takes its value or nothing', () => {
  const en = chooseTexts(table, 'en', undefined);
  assert.equal(
    translateWith(en, 'Copie incomplète ({0} fichiers)', [3]),
    'Incomplete copy (3 files)',
  );
  assert.equal(translateWith(en, 'Inconnue {0} {1}', ['a']), 'Inconnue a ');
});
