import assert from 'node:assert/strict';
import { test } from 'node:test';
import { costGrowth } from '@voldrane/testkit';
import { sanitizeEditableHtml } from './editable-html.ts';

test('editable HTML keeps the allowed elements, attributes and styles', () => {
  const cases: [string, string][] = [
    ['<p style="color:#fff">white</p>', '<p>white</p>'],
    ['<p style="background-color:black">dark</p>', '<p>dark</p>'],
    [
      '<p style="color:#777;background-color:#ffeeaa">grey</p>',
      '<p style="color: #777; background-color: #ffeeaa">grey</p>',
    ],
    ['<span style="color:rgba(0,0,0,0)">x</span>', '<span>x</span>'],
    [
      '<span style="font-family:&quot;Times New Roman&quot;, serif;font-size:large">t</span>',
      '<span style="font-family: \'times new roman\', serif; font-size: large">t</span>',
    ],
    ['<span style="font-family:Comic Sans MS">c</span>', '<span>c</span>'],
    [
      '<p style="text-align:center;margin-left:80px">m</p>',
      '<p style="text-align: center; margin-left: 80px">m</p>',
    ],
    ['<span style="text-align:center;margin-left:50px">m</span>', '<span>m</span>'],
    [
      '<table style="border-collapse:collapse"><tr><td colspan="2" rowspan="1234" style="border:2px solid #333;padding:4px 8px">c</td></tr></table>',
      '<table style="border-collapse: collapse"><tr><td colspan="2" style="border: 2px solid #333; padding: 4px 8px">c</td></tr></table>',
    ],
    [
      '<a href=" java\tscript:alert(1)">x</a><a href="https://ok.example/?a=1&amp;b=2" onclick="x()">y</a>',
      '<a>x</a><a href="https://ok.example/?a=1&amp;b=2">y</a>',
    ],
    [
      '<img src="https://remote.example/x.png" alt="r"><img src="data:image/png;base64,iVBO" alt="ok" style="color:red">',
      '<img src="data:image/png;base64,iVBO" alt="ok">',
    ],
    ['<script>alert(1)</script><style>p{}</style><svg><a>x</a></svg>after', 'after'],
    ['<div><font color="red">kept text</font><br/><hr></div>', '<div>kept text<br><hr></div>'],
    ['<!-- c --><!DOCTYPE html><?xml x?>a < b > c', 'a &lt; b &gt; c'],
    ['ok <b onmouseover="x" title="t">bold</b> <span a="1"', 'ok <b>bold</b> &lt;span a="1"'],
    ['<textarea/>kept<title>dropped</title>', 'kept'],
  ];
  for (const [input, expected] of cases) assert.equal(sanitizeEditableHtml(input), expected, input);
});

test('a tag that never closes costs time linear in its attributes, however each value reads', () => {
  // Each quoted value also reads unquoted: the pattern engine tried every mix.
  const unclosed = (n: number) => `<p>Bonjour</p><meta http-equiv="refresh"${' v="x"'.repeat(n)}`;
  // What cannot be read as a tag stays as text.
  assert.equal(
    sanitizeEditableHtml(unclosed(2)),
    '<p>Bonjour</p>&lt;meta http-equiv="refresh" v="x" v="x"',
  );
  // Twice the attributes, about twice the time: the old reading took ×2.5 per attribute.
  const growth = costGrowth(
    (n: number) => sanitizeEditableHtml(unclosed(n)),
    (n) => n,
    10,
    2,
  );
  assert.ok(growth < 1.8, `20 attributes cost ×${growth.toFixed(1)} the time of 2 × 10`);
});
