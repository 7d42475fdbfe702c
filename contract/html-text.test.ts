import { test } from 'node:test';
import assert from 'node:assert/strict';
import { htmlToText } from './html-text.ts';

test('HTML reads as text with its lines, hidden elements and comments left out', () => {
  const cases: [html: string, text: string][] = [
    ['<p>Un</p><p></p><p></p><div>Deux<br>trois</div>', 'Un\n\nDeux\ntrois'],
    ['<head><title>T</title><style>p{}</style></head><p>Corps</p><!-- note -->', 'Corps'],
    ['<script>alert(1)</script><li>a</li><li>b</li>', 'a\nb'],
    // Each reference is decoded once: a written "&lt;" stays as written.
    [
      'R&eacute;sultat &amp;lt; 7&nbsp;% &#8211; &#x2192; &inconnu;',
      'Résultat &lt; 7 % – → &inconnu;',
    ],
    ['', ''],
  ];
  for (const [html, text] of cases) assert.equal(htmlToText(html), text, html);
});
