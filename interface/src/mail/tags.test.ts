import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  applyTagChanges,
  encodeModifiedUtf7,
  importCategories,
  isValidKeyword,
  keywordForNewTag,
  messageTags,
  normalizeCustomTags,
  presetColor,
} from './tags.ts';

test('keywords', () => {
  const cases: [unknown, boolean][] = [
    ['urgent', true],
    ['$label3', true],
    ['$LABEL3', true],
    ['$label6', false],
    ['$Forwarded', false],
    ['Junk', false],
    ['NotJunk', false],
    ['a b', false],
    ['a(b', false],
    ['a%b', false],
    ['a"b', false],
    ['', false],
    ['x'.repeat(200), true],
    ['x'.repeat(201), false],
    ['é', false],
    [3, false],
  ];
  for (const [keyword, valid] of cases)
    assert.equal(isValidKeyword(keyword), valid, String(keyword));
});

test('modified UTF-7 and new tag keywords', () => {
  const cases: [string, string][] = [
    ['Entwürfe', 'Entw&APw-rfe'],
    ['台北', '&U,BTFw-'],
    ['R&D', 'R&-D'],
    ['😀', '&2D3eAA-'],
  ];
  for (const [text, encoded] of cases) assert.equal(encodeModifiedUtf7(text), encoded);
  assert.equal(keywordForNewTag('  Suivi Patient (urgent) ', []), 'suivi_patient__urgent_');
  assert.equal(keywordForNewTag('Résultats', []), 'r&AOk-sultats');
  assert.equal(keywordForNewTag('$label1', []), '_label1');
  assert.equal(keywordForNewTag('Junk', []), 'junk_2');
  assert.equal(keywordForNewTag('A', ['a', 'a_2']), 'a_3');
  assert.equal(
    keywordForNewTag('A', ['a', ...Array.from({ length: 50 }, (_v, i) => `a_${i + 2}`)]),
    null,
  );
});

test('message tags and changes', () => {
  const custom = normalizeCustomTags([
    { keyword: 'suivi', name: ' Suivi ', color: 'teal' },
    { keyword: 'SUIVI', name: 'dup', color: 'red' },
    { keyword: '$label1', name: 'x', color: 'red' },
    { keyword: 'long', name: 'x'.repeat(33), color: 'red' },
    { keyword: 'c', name: 'C', color: 'black' },
  ]);
  assert.deepEqual(custom, [{ keyword: 'suivi', name: 'Suivi', color: 'teal' }]);
  assert.deepEqual(messageTags(['Suivi', '$Label2', 'other', '$label2'], custom), [
    '$label2',
    'suivi',
  ]);
  assert.deepEqual(
    applyTagChanges(['$label1', 'suivi', 'x y'], {
      SUIVI: false,
      $LABEL4: true,
      'x y': true,
      $label1: true,
    }),
    ['$label1', '$label4'],
  );
});

test('Exchange categories imported as tags', () => {
  const result = importCategories(
    [
      { name: 'Important', color: 'preset0' },
      { name: 'Cardiologie', color: 'preset7' },
      { name: 'cardiologie', color: 'preset1' },
      { name: 'Projet', color: 'preset17' },
      { name: 'x'.repeat(33) },
      { name: 'Contacts' },
    ],
    [],
    ['Contacts'],
  );
  assert.deepEqual(result.present, ['Important']);
  assert.deepEqual(result.added, ['Cardiologie', 'Projet']);
  assert.deepEqual(
    result.tags.map((t) => [t.keyword, t.color]),
    [
      ['cardiologie', 'blue'],
      ['projet', 'brown'],
    ],
  );
  assert.deepEqual(result.skipped, [
    { name: 'x'.repeat(33), reason: 'tooLong' },
    { name: 'Contacts', reason: 'conflict' },
  ]);
  assert.deepEqual(
    [presetColor('preset6'), presetColor('preset24'), presetColor('nope')],
    ['green', 'pink', 'gray'],
  );
  const full = Array.from({ length: 50 }, (_v, i) => ({
    keyword: `t${i}`,
    name: `T${i}`,
    color: 'red' as const,
  }));
  assert.deepEqual(importCategories([{ name: 'New' }], full).skipped, [
    { name: 'New', reason: 'limit' },
  ]);
});
