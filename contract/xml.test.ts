import { test } from 'node:test';
import assert from 'node:assert/strict';
import { costGrowth } from '@voldrane/testkit';
import { childElements, readXml, textContent, xmlTree, type XmlElement } from './xml.ts';

/** What a server or a sender can send that no markup closes, each grown to the size. */
const HOSTILE: readonly (readonly [name: string, make: (n: number) => string])[] = [
  ['runs of "<"', (n) => '<'.repeat(n)],
  ['a start tag with one long word', (n) => `<a ${'x'.repeat(n)}>`],
  ['a long word before "=" with no quote', (n) => `<a ${'x'.repeat(n)}=y>`],
  ['words with "=" and no quote', (n) => `<a ${'x=y '.repeat(n / 4)}>`],
  ['unterminated start tags', (n) => '<a b="c" '.repeat(n / 9)],
  ['an unterminated tag of quoted values', (n) => `<rss${' a="b"'.repeat(n / 6)} /`],
  ['unterminated end tags', (n) => '</'.repeat(n / 2)],
  ['end tags that never close', (n) => `<title>${'</lfr/'.repeat(n / 6)}`],
  ['stray end tags under open elements', (n) => '<a>'.repeat(n / 7) + '</b>'.repeat(n / 7)],
  ['unterminated CDATA', (n) => '<![CDATA['.repeat(n / 9)],
  ['unterminated declarations', (n) => '<!'.repeat(n / 2)],
  ['unterminated instructions', (n) => '<?'.repeat(n / 2)],
  ['unterminated comments', (n) => '<!--'.repeat(n / 4)],
  ['unterminated values', (n) => `<a${' b="'.repeat(n / 4)}>`],
  ['unterminated values of both quotes', (n) => `<a${' b=\'c"'.repeat(n / 7)}>`],
  ['quotes glued to names', (n) => `<a ${'b="c"'.repeat(n / 5)}>`],
];

test('the XML reader costs time linear in its input, whatever never closes', () => {
  const slow: string[] = [];
  for (const [name, make] of HOSTILE) {
    const growth = costGrowth(readXml, make, 2000);
    // Linear work gives about 1, quadratic about 8: a suspect is measured once more.
    if (growth > 4 && costGrowth(readXml, make, 2000) > 4)
      slow.push(`${name}: ×${growth.toFixed(1)}`);
  }
  assert.deepEqual(slow, []);
});

const shape = (node: XmlElement | string): unknown =>
  typeof node === 'string' ? node : [node.name, { ...node.attrs }, ...node.content.map(shape)];

test('sloppy markup reads best-effort, in document order', () => {
  const cases: [text: string, content: unknown[]][] = [
    [
      `<?xml version="1.0"?><!DOCTYPE x><r a = "1" b='2' c=3 p:d="&amp;">un < deux<![CDATA[<b>]]><<e f="g"/></x></r a><s/ ></r>trois`,
      [
        [
          'r',
          { a: '1', b: '2', c: '3', 'p:d': '&' },
          'un < deux<b><',
          ['e', { f: 'g' }],
          '</r a>',
          ['s', {}],
        ],
        'trois',
      ],
    ],
    [
      `<cda:value xsi:type="PQ" value = '4.2' unit=mg value="5" a/b="c" d="e&amp;f">x</cda:value>`,
      [['cda:value', { 'xsi:type': 'PQ', value: '4.2', unit: 'mg', a: '', b: 'c', d: 'e&f' }, 'x']],
    ],
    [
      `<a x='1' y = "2" z=3/ w="4>" v="5"c=6 u=a"b sel k="l"/>`,
      [['a', { x: '1', y: '2', z: '3/', w: '4>', v: '5', c: '6', u: 'a"b', sel: '', k: 'l' }]],
    ],
    ['<a><b>x</a>y<c>z', [['a', {}, ['b', {}, 'x']], 'y', ['c', {}, 'z']]],
    ['<a>1<!-- <b> -->2<!-- never closed <c>', [['a', {}, '12']]],
    ['<rss a="b" a="b" /', ['<rss a="b" a="b" /']],
    ['&#233;&#x1F600;&#xD800;&#0;&#1114112;&AMP;&nbsp;', ['é😀\uFFFD\uFFFD\uFFFD&&nbsp;']],
  ];
  for (const [text, content] of cases) {
    const reading = readXml(text);
    assert.ok(reading.ok, text);
    assert.deepEqual(reading.document.content.map(shape), content, text);
  }
});

test('names carry their prefix and local part, and fold to lower case where asked', () => {
  const [plain] = childElements(xmlTree('<D:Prop xmlns:D="DAV:" Id="1"/>'));
  assert.deepEqual(
    [plain!.name, plain!.prefix, plain!.local, { ...plain!.attrs }],
    ['D:Prop', 'D', 'Prop', { 'xmlns:D': 'DAV:', Id: '1' }],
  );
  const [folded] = childElements(xmlTree('<Dc:Creator ID="1">x</dc:creator>', { foldCase: true }));
  assert.deepEqual(
    [folded!.name, folded!.local, { ...folded!.attrs }, folded!.content],
    ['dc:creator', 'creator', { id: '1' }, ['x']],
  );
});

test('an entity a DTD declares is never expanded', () => {
  const laughs =
    '<!DOCTYPE r [<!ENTITY a "xxxxxxxxxx"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>' +
    '<r>&b;&b;&b;</r>';
  assert.equal(textContent(xmlTree(laughs)), '&b;&b;&b;');
});

test('depth, element count and input size are bounded, and a refusal says which', () => {
  const cases: [text: string, limits: Parameters<typeof readXml>[1], kind: string][] = [
    ['<a>'.repeat(65), { maxDepth: 64 }, 'too-deep'],
    [`<r>${'<i/>'.repeat(100)}</r>`, { maxElements: 100 }, 'too-many-elements'],
    ['<r>0123456789</r>', { maxLength: 16 }, 'too-large'],
  ];
  for (const [text, limits, kind] of cases) {
    const reading = readXml(text, limits);
    assert.ok(!reading.ok && reading.kind === kind, kind);
  }
  assert.ok(readXml('<a>'.repeat(64), { maxDepth: 64 }).ok);
  assert.ok(readXml(`<r>${'<i/>'.repeat(99)}</r>`, { maxElements: 100 }).ok);
});

test('a document nested 50,000 levels deep reads without overflowing the stack', () => {
  const depth = 50_000;
  const root = xmlTree(`${'<x>'.repeat(depth)}fond${'</x>'.repeat(depth)}<y/>`);
  assert.equal(textContent(root), 'fond');
  assert.deepEqual(
    childElements(root).map((e) => e.name),
    ['x', 'y'],
  );
});
