import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { fnv1a32Utf16, hashingEmbedder, HASHING_MODEL } from './hashing-embedder.ts';

const ORACLE = fileURLToPath(new URL('./hashing-oracle.py', import.meta.url));

const TEXTS = [
  'Compte rendu de consultation',
  'Œuvre oeuvre ŒUVRE',
  'Straße, Łódź, Đakovo, Ørsted, Ææ',
  'résultat résultat résultat analyse',
  'ﬁchier ①②③ Ⅻ x²',
  'Καλημέρα ιατρέ, Привет доктор',
  '𠀀𠀁 astral letters',
  '',
  '   ... !!! ',
  'a',
];

test('the hashing embedder gives the vectors of an independent version of its recipe', async () => {
  const expected = JSON.parse(
    execFileSync('/usr/bin/python3', [ORACLE], { input: JSON.stringify(TEXTS) }).toString(),
  ) as number[][];
  const embedder = hashingEmbedder();
  assert.equal(embedder.embeddingModel, HASHING_MODEL);
  assert.equal(embedder.queryPrefix + embedder.passagePrefix, '');
  const vectors = (await embedder.embed(TEXTS))!;
  TEXTS.forEach((text, i) => {
    assert.equal(vectors[i]!.length, 256);
    vectors[i]!.forEach((v, j) =>
      assert.ok(Math.abs(v - expected[i]![j]!) < 1e-9, `${JSON.stringify(text)} case ${j}`),
    );
  });
});

test('FNV-1a runs over UTF-16 code units: an astral letter counts as its two surrogates', () => {
  assert.equal(fnv1a32Utf16(''), 2166136261);
  assert.equal(fnv1a32Utf16('a'), 0xe40c292c);
  assert.equal(fnv1a32Utf16('foobar'), 0xbf9cf968);
  // U+20000 is the surrogate pair D840 DC00, not the code point 0x20000.
  const pair = String.fromCharCode(0xd840, 0xdc00);
  assert.equal(fnv1a32Utf16('\u{20000}'), fnv1a32Utf16(pair));
  let h = 2166136261;
  for (const unit of [0xd840, 0xdc00]) h = Math.imul(h ^ unit, 16777619) >>> 0;
  assert.equal(fnv1a32Utf16('\u{20000}'), h);
});
