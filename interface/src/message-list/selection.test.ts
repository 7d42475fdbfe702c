import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  advanceTarget,
  extendRange,
  NO_SELECTION,
  pruneSelection,
  toggleAll,
  toggleCheck,
} from './selection.ts';

const order = ['a', 'b', 'c', 'd', 'e'];

test('the first modified click checks the open row too, and Shift extends from the anchor', () => {
  let s = toggleCheck(NO_SELECTION, order, 'c', 'a', false);
  assert.deepEqual(s, { checked: ['a', 'c'], anchor: 'c' });
  s = toggleCheck(s, order, 'e', 'a', true);
  assert.deepEqual(s.checked, ['a', 'c', 'd', 'e']);
  s = toggleCheck(s, order, 'd', 'a', true);
  assert.deepEqual(s.checked, ['a', 'e'], 'Shift on a checked row unchecks the range');
  assert.deepEqual(extendRange(order, 'd', 'b'), { checked: ['b', 'c', 'd'], anchor: 'd' });
});

test('check-all checks every filtered row, or clears; rows that left are dropped', () => {
  const all = toggleAll(NO_SELECTION, order);
  assert.deepEqual(all.checked, order);
  assert.deepEqual(toggleAll(all, order), NO_SELECTION);
  assert.deepEqual(pruneSelection({ checked: ['a', 'z'], anchor: 'z' }, order), {
    checked: ['a'],
    anchor: null,
  });
});

test('auto-advance picks the row to open next', () => {
  const cases: [string, unknown, string | null, string | null][] = [
    ['c', undefined, null, 'd'],
    ['e', 'next', null, 'd'],
    ['c', 'previous', null, 'b'],
    ['a', 'previous', null, 'b'],
    ['c', 'off', null, null],
    ['c', 'off', 'previous', 'b'],
    ['c', 'previous', 'next', 'd'],
  ];
  for (const [row, setting, explicit, expected] of cases)
    assert.equal(
      advanceTarget(order, row, setting, explicit),
      expected,
      `${row} ${setting} ${explicit}`,
    );
});
