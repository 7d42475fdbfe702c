import { test } from 'node:test';
import assert from 'node:assert/strict';
import { costGrowth } from '@voldrane/testkit';
import { replaceElements, replaceMarkupSpans, replaceTags } from './markup-spans.ts';

const dropComments = (text: string) => replaceMarkupSpans(text, /<!--/g, () => /-->/, '');

test('spans are replaced as the equivalent regular expressions replace them', () => {
  const cases = [
    '',
    'plain text',
    '<p>a</p><br/>b',
    'a < b > c < d',
    '<<<>>>',
    '<a href="x>y">z',
    'x <unclosed',
    '<STYLE>p{}</style >après<script>1<2</script>',
    '<style>a</style><style>b',
    '<title>t</TITLE><head>h<title>i</head>',
    '<!-- a --><!-- b -- --> c <!-- d',
    '<!---->x<!--->y-->',
  ];
  for (const text of cases) {
    assert.equal(replaceTags(text, ' '), text.replace(/<[^>]*>/g, ' '), text);
    assert.equal(
      replaceElements(text, ['head', 'style', 'script', 'title'], '|'),
      text.replace(/<(head|style|script|title)\b[\s\S]*?<\/\1\s*>/gi, '|'),
      text,
    );
    assert.equal(dropComments(text), text.replace(/<!--[\s\S]*?-->/g, ''), text);
  }
});

test('runs of openers without their closer cost time linear in their length', () => {
  const repeat = (unit: string) => (n: number) => unit.repeat(Math.ceil(n / unit.length));
  const cases: [string, (text: string) => string, (n: number) => string][] = [
    ['"<" without ">"', (t) => replaceTags(t, ' '), repeat('<')],
    ['tags, then "<" without ">"', (t) => replaceTags(t, ' '), (n) => `<b>${'<'.repeat(n)}`],
    ['"<style" never closed', (t) => replaceElements(t, ['style'], ''), repeat('<style ')],
    ['comments never closed', dropComments, repeat('<!--')],
  ];
  const slow: string[] = [];
  for (const [name, run, make] of cases) {
    const growth = costGrowth(run, make, 4096);
    if (growth > 3) slow.push(`${name}: ×${growth.toFixed(1)}`);
  }
  assert.deepEqual(slow, []);
});
