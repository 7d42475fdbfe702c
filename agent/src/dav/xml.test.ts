import { test } from 'node:test';
import assert from 'node:assert/strict';
import { costGrowth } from '@voldrane/testkit';
import { responseMessages } from '../mail/ews/ews-soap.ts';
import { descendants, parseXml, readMultistatus, textOf } from './xml.ts';

/** What a server can send that no markup closes, each as a unit repeated to the size. */
const HOSTILE: readonly (readonly [name: string, make: (n: number) => string])[] = [
  ['runs of "<"', (n) => '<'.repeat(n)],
  ['a start tag with one long word', (n) => `<a ${'x'.repeat(n)}>`],
  ['a long word before "=" with no quote', (n) => `<a ${'x'.repeat(n)}=y>`],
  ['unterminated start tags', (n) => '<a b="c" '.repeat(n / 9)],
  ['unterminated end tags', (n) => '</'.repeat(n / 2)],
  ['stray end tags under open elements', (n) => '<a>'.repeat(n / 7) + '</b>'.repeat(n / 7)],
  ['unterminated CDATA', (n) => '<![CDATA['.repeat(n / 9)],
  ['unterminated declarations', (n) => '<!'.repeat(n / 2)],
  ['unterminated instructions', (n) => '<?'.repeat(n / 2)],
  ['unterminated comments', (n) => '<!--'.repeat(n / 4)],
  ['unterminated values', (n) => `<a${' b="'.repeat(n / 4)}>`],
];

test('the DAV reader costs time linear in what the server sends', () => {
  const slow: string[] = [];
  for (const [name, make] of HOSTILE) {
    const growth = costGrowth(parseXml, make, 2000);
    // Linear work gives about 1, quadratic about 8: a suspect is measured once more.
    if (growth > 4 && costGrowth(parseXml, make, 2000) > 4)
      slow.push(`${name}: ×${growth.toFixed(1)}`);
  }
  assert.deepEqual(slow, []);
});

test('an answer nested 20,000 levels deep reads without overflowing the stack', () => {
  const depth = 20_000;
  const answer =
    '<d:multistatus xmlns:d="DAV:"><d:response><d:href>/cal/</d:href>' +
    '<m:GetItemResponseMessage ResponseClass="Success">' +
    '<x>'.repeat(depth) +
    'fond' +
    '</x>'.repeat(depth) +
    '</m:GetItemResponseMessage></d:response></d:multistatus>';
  const root = parseXml(answer);
  assert.equal(descendants(root, 'x').length, depth);
  assert.equal(textOf(root), '/cal/fond');
  assert.equal(readMultistatus(answer)[0]!.href, '/cal/');
  assert.equal(responseMessages(root)[0]!.responseClass, 'Success');
});

test('sloppy markup reads as before: dropped "<", names with odd characters, quoted attributes only', () => {
  const root = parseXml(
    '<?xml version="1.0"?><!DOCTYPE x><r a = "1" b=\'2\' c=3 p:d="&amp;">un < deux<![CDATA[<b>]]>' +
      '<<e f="g"/></x></r a><s/ ></r>trois',
  );
  const r = root.children[0]!;
  assert.deepEqual(r.attributes, { a: '1', b: '2', d: '&' });
  assert.equal(r.text, 'un  deux<b>/r a>');
  assert.deepEqual(
    r.children.map((c) => [c.name, c.attributes]),
    [
      ['<e', { f: 'g' }],
      ['s', {}],
    ],
  );
  assert.deepEqual(
    root.children.map((c) => c.name),
    ['r'],
  );
  assert.equal(root.text, 'trois');
});
