import assert from 'node:assert/strict';
import { test } from 'node:test';
import { encodeModifiedUtf7, importCategories, keywordForNewTag, presetColor } from './tags.ts';

test('modified UTF-7 and new tag keywords', () => {
  const cases: [string, string][] = [
    ['Entwürfe', 'Entw&APw-rfe'],
    ['台北', '&U,BTFw-'],
    ['R&D', 'R&-D'],
    ['😀', '&2D3eAA-'],
  ];
  for (const [text, encoded] of cases) assert.equal(encodeModifiedUtf7(text), encoded);
  // A long run of non-ASCII text is encoded whole, without overflowing the stack.
  assert.equal(encodeModifiedUtf7('é'.repeat(100_000)), `&${'AOkA6QDp'.repeat(33_333)}AOk-`);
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
