import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ERROR_PAGE_LANGUAGES, errorPageTexts, renderErrorPageHtml } from './error-page.ts';
import { makeDom } from './test-dom.ts';

function page(html: string) {
  const dom = makeDom();
  dom.document.documentElement.innerHTML = html
    .replace(/^<!doctype html>\n<html[^>]*>/, '')
    .replace(/<\/html>$/, '');
  return dom.document;
}

test('every language has its fourteen texts, and unknown languages get English', () => {
  assert.equal(ERROR_PAGE_LANGUAGES.length, 25);
  for (const language of ERROR_PAGE_LANGUAGES) {
    const texts = errorPageTexts(language);
    const all = [
      ...Object.values(texts.titles),
      ...Object.values(texts.bodies),
      texts.retry,
      texts.home,
      texts.reference,
      texts.help,
    ];
    assert.equal(all.length, 14);
    assert.ok(
      all.every((text) => text.length > 0),
      language,
    );
  }
  assert.equal(errorPageTexts('de-AT').language, 'de');
  assert.equal(errorPageTexts('ja').language, 'en');
  assert.equal(errorPageTexts('fr').titles.offline, 'Pas de connexion');
});

test('the offline page has no status code and offers retry and home', () => {
  const doc = page(
    renderErrorPageHtml({ kind: 'offline', language: 'fr', productName: 'Pravelon' }),
  );
  assert.equal(doc.title, 'Pas de connexion · Pravelon');
  assert.equal(doc.querySelector('[data-role="status-code"]'), null);
  const links = [...doc.querySelectorAll('nav a')].map((a) => [
    a.getAttribute('data-action'),
    a.getAttribute('data-variant'),
  ]);
  assert.deepEqual(links, [
    ['retry', 'primary'],
    ['home', null],
  ]);
});

test('not-found and forbidden lead home; help only to same-origin paths or https; values escaped', () => {
  const html = renderErrorPageHtml({
    kind: 'forbidden',
    language: 'en-GB',
    productName: 'P<b>',
    reference: 'ref"<x>',
    homePath: '//evil.example/',
    helpUrl: 'javascript:alert(1)',
    nonce: 'abc',
  });
  const doc = page(html);
  assert.equal(doc.querySelector('[data-role="status-code"]')?.textContent, '403');
  assert.deepEqual(
    [...doc.querySelectorAll('nav a')].map((a) => [
      a.getAttribute('href'),
      a.getAttribute('data-variant'),
    ]),
    [['/', 'primary']],
  );
  assert.equal(doc.querySelector('code')?.textContent, 'ref"<x>');
  assert.ok(html.includes('<style nonce="abc">'));
  assert.ok(html.includes('<title>Access denied · P&lt;b&gt;</title>'));
  const withHelp = page(
    renderErrorPageHtml({
      kind: 'server',
      productName: 'P',
      helpUrl: 'https://aide.example/erreurs',
      homePath: '/accueil',
    }),
  );
  assert.deepEqual(
    [...withHelp.querySelectorAll('nav a')].map((a) => a.getAttribute('href')),
    ['', '/accueil', 'https://aide.example/erreurs'],
  );
  assert.equal(withHelp.querySelector('main')?.getAttribute('data-kind'), 'server');
});
