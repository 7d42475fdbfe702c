import { test } from 'node:test';
import assert from 'node:assert/strict';
import { costGrowth } from '@voldrane/testkit';
import { parseXml, textOf } from './xml.ts';

/** Start tags a received document can carry, each grown to the size. */
const HOSTILE: readonly (readonly [name: string, make: (n: number) => string])[] = [
  ['one long word in a start tag', (n) => `<a ${'x'.repeat(n)}>`],
  ['one long word before "=" with no quote', (n) => `<a ${'x'.repeat(n)}=y>`],
  ['words with "=" and no quote', (n) => `<a ${'x=y '.repeat(n / 4)}>`],
  ['unterminated values', (n) => `<a${' b=\'c"'.repeat(n / 7)}>`],
];

test('the clinical XML reader costs time linear in its start tags', () => {
  const slow: string[] = [];
  for (const [name, make] of HOSTILE) {
    const growth = costGrowth(parseXml, make, 2000);
    if (growth > 4 && costGrowth(parseXml, make, 2000) > 4)
      slow.push(`${name}: ×${growth.toFixed(1)}`);
  }
  assert.deepEqual(slow, []);
});

test('attributes read as written: quoted values only, first one kept, names with prefixes', () => {
  const root = parseXml(
    `<cda:value xsi:type="PQ" value = '4.2' unit=mg value="5" a/b="c" d="e&amp;f">x</cda:value>`,
  );
  const value = root.children[0] as { name: string; attrs: Record<string, string> };
  assert.equal(value.name, 'value');
  assert.deepEqual({ ...value.attrs }, { 'xsi:type': 'PQ', value: '4.2', b: 'c', d: 'e&f' });
  assert.equal(textOf(root), 'x');
});
