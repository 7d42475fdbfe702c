import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  applyTagChanges,
  isValidKeyword,
  messageTags,
  normaliseTagChanges,
  normalizeCustomTags,
  tagKeyword,
} from './tag-keywords.ts';

test('tag keywords: standard labels lower-cased, system and junk keywords refused', () => {
  const cases: [unknown, string | null][] = [
    ['$Label1', '$label1'],
    ['$MDNSent', null],
    ['NonJunk', null],
    ['Junk', null],
    ['projet-x', 'projet-x'],
    ['a b', null],
    ['a(b', null],
    ['x'.repeat(201), null],
    [42, null],
  ];
  for (const [input, expected] of cases) assert.equal(tagKeyword(input), expected, String(input));
  const custom = normalizeCustomTags([
    { keyword: 'urgent', name: 'Urgent', color: 'red' },
    { keyword: 'URGENT', name: 'Doublon', color: 'red' },
    { keyword: '$perso', name: 'Non', color: 'red' },
    { keyword: 'long', name: 'x'.repeat(33), color: 'red' },
    { keyword: 'cabinet', name: 'Cabinet', color: 'teal' },
    { keyword: 'mauve', name: 'Mauve', color: 'mauve' },
  ]);
  assert.deepEqual(
    custom.map((t) => t.keyword),
    ['urgent', 'cabinet'],
  );
  assert.deepEqual(messageTags(['Cabinet', '$LABEL4', '\\Seen', '$label1'], custom), [
    '$label1',
    '$label4',
    'cabinet',
  ]);
  const changes = normaliseTagChanges({ $Label2: true, urgent: false, 'bad key': true, x: 'yes' });
  assert.deepEqual(changes, { $label2: true, urgent: false });
  assert.deepEqual(applyTagChanges(['URGENT', 'garde'], changes), ['garde', '$label2']);
});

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
