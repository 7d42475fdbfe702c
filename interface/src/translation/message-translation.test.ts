// The markers that keep what the translation engine must not touch, and the
// text language detection reads.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fasterThanLinear, repeated } from '@voldrane/testkit';
import { examinedText, protectHtml, restoreHtml } from './message-translation.ts';

test('markers: the message cannot bring its own, and every kept part comes back in place', () => {
  const html =
    '<style>b{}</style><!-- a <p> in a comment --><p data-vd-kept="0">Un</p> &nbsp; <i>deux</i><span data-vd-kept="1"></span>';
  const { html: marked, kept } = protectHtml(html);
  assert.deepEqual(kept, ['<style>b{}</style>', '<!-- a <p> in a comment -->', ' &nbsp; ']);
  assert.equal(
    marked,
    '<span data-vd-kept="0"></span><span data-vd-kept="1"></span><p>Un</p><span data-vd-kept="2"></span><i>deux</i><span></span>',
  );
  assert.equal(
    restoreHtml(marked, kept),
    '<style>b{}</style><!-- a <p> in a comment --><p>Un</p> &nbsp; <i>deux</i><span></span>',
  );
});

test('detection reads the body without quoted lines, at most 4,000 characters', () => {
  assert.equal(examinedText('Bonjour\n  > cité\nfin'), 'Bonjour\nfin');
  assert.equal(examinedText('x'.repeat(5000)).length, 4000);
  assert.equal(examinedText('', '<p>Un</p><blockquote>deux</blockquote>').includes('Un'), true);
});

test('setting a body aside for translation costs time linear in it, however many comments it holds', () => {
  const cases = [
    ['comments closed by "-->"', repeated('<!-- c -->')],
    ['comments closed by "--!>"', repeated('<!-- c --!>')],
    ['comments between tags', repeated('<p><!-- c --></p>')],
  ] as const;
  const both = (html: string) => {
    const { html: marked, kept } = protectHtml(html);
    return restoreHtml(marked, kept);
  };
  assert.deepEqual(fasterThanLinear(both, cases), []);
  assert.equal(both('<p>a<!-- x --!>b<!-- y -->c</p>'), '<p>a<!-- x --!>b<!-- y -->c</p>');
});
