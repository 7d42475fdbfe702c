import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  pinnedFile,
  pinnedModels,
  TRANSLATION_MODELS,
  translationRoute,
  type TranslationModelTable,
} from './translation-models.ts';

const digest = (c: string) => c.repeat(64);

test('the table lists every pair to and from English, Maltese only into English', () => {
  const pairs = Object.keys(TRANSLATION_MODELS);
  assert.equal(pairs.length, 65);
  assert.ok(pairs.every((p) => /^[a-z]{4}$/.test(p) && (p.startsWith('en') || p.endsWith('en'))));
  assert.ok(pairs.includes('mten') && !pairs.includes('enmt') && !pairs.includes('enga'));
  assert.deepEqual(Object.keys(TRANSLATION_MODELS.enja!), ['lex', 'model', 'srcvocab', 'trgvocab']);
  assert.deepEqual(Object.keys(TRANSLATION_MODELS.enzh!), ['lex', 'model', 'srcvocab', 'trgvocab']);
  assert.deepEqual(TRANSLATION_MODELS.fren!.lex, {
    name: 'lex.50.50.fren.s2t.bin',
    size: 4824120,
    sha256: null,
  });
  assert.equal(TRANSLATION_MODELS.deen!.model!.name, 'model.deen.intgemm.alphas.bin');
  assert.equal(TRANSLATION_MODELS.deen!.vocab!.name, 'vocab.deen.spm');
});

test('only pairs whose every file has a size and a digest are offered', () => {
  const table: TranslationModelTable = {
    deen: {
      lex: { name: 'lex.50.50.deen.s2t.bin', size: 3, sha256: digest('a') },
      vocab: { name: 'vocab.deen.spm', size: 4, sha256: digest('b') },
    },
    enfr: {
      lex: { name: 'lex.50.50.enfr.s2t.bin', size: 3, sha256: digest('c') },
      vocab: { name: 'vocab.enfr.spm', size: 4, sha256: null },
    },
    enit: { vocab: { name: 'vocab.enit.spm', size: null, sha256: digest('d') } },
    enes: { vocab: { name: 'vocab.enes.spm', size: 5, sha256: 'D'.repeat(64) } },
  };
  const models = pinnedModels(table);
  assert.deepEqual(Object.keys(models), ['deen']);
  assert.deepEqual(pinnedFile(models, 'deen', 'vocab.deen.spm'), table.deen!.vocab);
  assert.equal(pinnedFile(models, 'deen', 'other.bin'), null);
  assert.equal(pinnedFile(models, 'enfr', 'vocab.enfr.spm'), null);
  assert.equal(pinnedFile(models, 'constructor', 'x'), null);
  // Nothing of the shipped table is pinned until the release's digests are filled in.
  assert.deepEqual(pinnedModels(), {});
});

test('a route is the direct pair or the two pairs through English', () => {
  const pairs = ['deen', 'enit', 'enfr', 'fren', 'mten'];
  const cases = [
    ['de', 'it', ['deen', 'enit']],
    ['fr', 'en', ['fren']],
    ['fr', 'en-GB', ['fren']],
    ['mt', 'en', ['mten']],
    ['en', 'mt', null],
    ['de', 'fr', ['deen', 'enfr']],
    ['fr', 'fr-CA', null],
    ['ga', 'en', null],
    [null, 'en', null],
    ['de', '', null],
  ] as const;
  for (const [from, to, route] of cases)
    assert.deepEqual(translationRoute(pairs, from, to), route, `${from} → ${to}`);
});
