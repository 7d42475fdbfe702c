import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fasterThanLinear, repeated } from '@voldrane/testkit';
import { htmlToPlain, htmlToText, previewText } from './text.ts';
import { quoteForForward, quoteForReply } from './quote.ts';
import { FRENCH_LOCALE } from './texts.ts';

test('preview text', () => {
  const cases: [string, string][] = [
    ['Bonjour\u200b\u200c\u200d  Dr&#8203;&zwnj; Martin', 'Bonjour Dr Martin'],
    ['Voir <https://t.example/x> et (http://a.b/c) ou [https://z]', 'Voir et ou'],
    ['Titre\n==========\n-----\ntexte ****', 'Titre texte'],
    ['x'.repeat(150), 'x'.repeat(140) + '…'],
  ];
  for (const [input, expected] of cases) assert.equal(previewText(input), expected);
});

test('HTML to text leaves hidden parts out', () => {
  const html = `<html><head><title>T</title><style>.pre{display:none} #x{opacity:0}</style></head><body>
    <!-- note --><div class="pre">preheader<div>nested</div>still hidden</div>
    <span style="font-size:0px">hidden</span><p id="x">gone</p><span style="text-indent:-9999px">away</span>
    <p>Bonjour&nbsp;&eacute;quipe &unknown; &amp; merci</p><br><img src="x"></body></html>`;
  assert.equal(htmlToText(html), 'Bonjour équipe &unknown; & merci');
  assert.equal(htmlToText('<div style="display:none">never closed <p>text'), '');
});

test('HTML to plain keeps the structure', () => {
  assert.equal(
    htmlToPlain(
      '<p>Un</p><p>Deux<br>Trois</p><div></div><div></div><div></div><ul><li>a &amp; b</li></ul><script>x</script>',
    ),
    'Un\nDeux\nTrois\n\na & b',
  );
});

test('reply and forward quotes', () => {
  const message = {
    from: 'Dr Léa <lea@x.fr>',
    date: '2026-03-05T09:30:00Z',
    subject: 'Bilan',
    to: ['a@x.fr', 'b@x.fr'],
    text: 'Ligne 1\nLigne 2',
    html: '<p>Ligne 1</p><img src="https://t.example/p.gif"><a href="https://x.fr/?utm_source=a">l</a>',
  };
  const reply = quoteForReply(message, FRENCH_LOCALE);
  assert.match(
    reply.text,
    /^\n\nLe 5 mars 2026 (à )?\d\d:\d\d, Dr Léa <lea@x\.fr> a écrit :\n> Ligne 1\n> Ligne 2$/,
  );
  assert.match(
    reply.html,
    /^<br><br><p>Le .*a écrit :<\/p><blockquote style="margin:0 0 0 0\.8ex;border-left:2px solid #ccc;padding-left:1ex;">/,
  );
  assert.doesNotMatch(reply.html, /t\.example/);
  assert.match(reply.html, /href="https:\/\/x\.fr\/"/);
  const selected = quoteForReply(message, FRENCH_LOCALE, 'Juste <ceci>');
  assert.match(selected.html, /<blockquote[^>]*>Juste &lt;ceci&gt;<\/blockquote>$/);
  const forward = quoteForForward(message, FRENCH_LOCALE);
  assert.match(
    forward.text,
    /^\n\n---------- Message transféré ----------\nDe : Dr Léa <lea@x\.fr>\nDate : .+\nObjet : Bilan\nÀ : a@x\.fr, b@x\.fr\n> Ligne 1/,
  );
});

test('a preview costs time linear in the text, whatever links in brackets it opens', () => {
  const cases = [
    ['"<http://" never closed', repeated('<http://')],
    ['"(https://" never closed', repeated('(https://')],
    ['"[http://" never closed', repeated('[http://')],
    ['links in brackets ended by a space', repeated('<http://a ')],
  ] as const;
  assert.deepEqual(
    fasterThanLinear((text: string) => previewText(text), cases),
    [],
  );
  assert.equal(previewText('voir <https://a.example/x> et (http://b.example) fin'), 'voir et fin');
});
