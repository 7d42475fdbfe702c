import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fasterThanLinear, repeated } from '@voldrane/testkit';
import { en } from '../i18n/en/index.ts';
import { fr } from '../i18n/fr/index.ts';
import {
  conversationPrintPage,
  messagePrintPage,
  PRINT_CSP,
  type PrintedMessage,
} from './print-pages.ts';

const translator =
  (catalogue: Readonly<Record<string, string>>) =>
  (key: string, params: Record<string, string | number> = {}) =>
    (catalogue[key] ?? key).replace(/\{(\w+)\}/g, (w, n: string) => String(params[n] ?? w));

const message = (subject: string, extra: Partial<PrintedMessage> = {}): PrintedMessage => ({
  subject,
  from: 'Dr Lemoine <lemoine@example.org>',
  to: 'cabinet@morvan.example',
  date: '2026-06-02T09:30:00Z',
  html: '<meta http-equiv="refresh" content="0;url=https://x.example"><p>Résultats <b>normaux</b></p>',
  text: 'Résultats normaux',
  htmlView: true,
  attachments: [{ name: 'bilan.pdf', size: 153_600 }],
  ...extra,
});

test('a message page forbids loads, drops meta elements and lists its attachments', () => {
  const html = messagePrintPage(message('Bilan <urgent>'), { t: translator(fr), locale: 'fr' });
  assert.ok(
    html.includes(
      `<meta http-equiv="Content-Security-Policy" content="${PRINT_CSP.replace(/'/g, '&#39;')}">`,
    ),
  );
  assert.match(html, /<meta name="referrer" content="no-referrer">/);
  assert.doesNotMatch(html, /refresh/);
  assert.match(html, /<h1>Bilan &lt;urgent&gt;<\/h1>/);
  assert.match(html, /<th>De<\/th><td>Dr Lemoine &lt;lemoine@example.org&gt;<\/td>/);
  assert.match(html, /mardi 2 juin 2026/);
  assert.match(html, /bilan\.pdf \(150 ko\)/);
  assert.match(html, /@page\{margin:16mm 18mm\}/);
  const text = messagePrintPage(message('Texte', { htmlView: false }), {
    t: translator(en),
    locale: 'en',
  });
  assert.match(text, /<pre>Résultats normaux<\/pre>/);
  assert.match(text, /<th>From<\/th>/);
});

test('a conversation page has the first subject, the count line and one article per message', () => {
  const html = conversationPrintPage([message('Bilan'), message('RE: Bilan')], {
    t: translator(fr),
    locale: 'fr',
  });
  assert.match(html, /<title>Bilan<\/title>/);
  assert.match(html, /<p>Conversation · 2<\/p>/);
  assert.equal(html.match(/<article>/g)?.length, 2);
  assert.equal(html.match(/<hr>/g)?.length, 1);
});

test('printing a body costs time linear in it, whatever meta tags it leaves open', () => {
  const options = { t: translator(fr), locale: 'fr' };
  const cases = [
    ['"<meta" never closed', repeated('<meta')],
    ['"<meta " never closed after a tag', (n: number) => `<p>${repeated('<meta ')(n)}`],
  ] as const;
  const print = (html: string) =>
    messagePrintPage(message('Bilan', { html, htmlView: true }), options);
  assert.deepEqual(fasterThanLinear(print, cases), []);
});
