import assert from 'node:assert/strict';
import { test } from 'node:test';
import { decodeEntities } from './html.ts';

test('numeric references to 0x80–0x9F read as windows-1252, as browsers read them', () => {
  const cases: [string, string][] = [
    ['&#128;', '€'],
    ['&#x92;', '\u2019'],
    ['&#x9F;', 'Ÿ'],
    // The five bytes windows-1252 leaves undefined stay as they are.
    ['&#129;&#x8D;', '\u0081\u008d'],
    ['&#160;&#233;', '\u00a0é'],
    ['&#0;&#xD800;', '\ufffd\ufffd'],
  ];
  for (const [html, text] of cases) assert.equal(decodeEntities(html), text, html);
});
