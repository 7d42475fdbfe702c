import assert from 'node:assert/strict';
import { test } from 'node:test';
import { quoteForForward, quoteForReply } from './quote.ts';
import { FRENCH_LOCALE } from './texts.ts';

test('a quoted message keeps no script, handler or remote resource', () => {
  const message = {
    from: 'a@x.fr',
    date: null,
    subject: 'S',
    to: ['b@x.fr'],
    text: null,
    html: [
      '<p onclick="steal()">Bonjour <b onmouseover=steal()>docteur</b></p>',
      '<script>steal()</script>',
      '<img src="x" onerror="steal()">',
      '<a href="javascript:steal()">lien</a> <a href="https://x.fr/?utm_source=n&amp;id=3">suivi</a>',
      '<svg onload="steal()"><circle/></svg>',
      '<div style="background:url(https://t.example/p.gif)">fond</div>',
      '<iframe srcdoc="<script>steal()</script>"></iframe>',
    ].join(''),
  };
  for (const quoted of [
    quoteForReply(message, FRENCH_LOCALE),
    quoteForForward(message, FRENCH_LOCALE),
  ]) {
    assert.doesNotMatch(
      quoted.html,
      /steal|<script|<svg|<iframe|javascript:|t\.example|onerror|onclick/i,
    );
    assert.match(quoted.html, /<p>Bonjour <b>docteur<\/b><\/p>/);
    assert.match(quoted.html, /<a href="https:\/\/x\.fr\/\?id=3">suivi<\/a>/);
    assert.match(quoted.html, /<blockquote style="margin:0 0 0 0\.8ex;[^"]*">/);
  }
});
