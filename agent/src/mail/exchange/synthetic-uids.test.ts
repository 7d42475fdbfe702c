import assert from 'node:assert/strict';
import { test } from 'node:test';
import { reducedHash, syntheticUids } from './synthetic-uids.ts';

// FNV-1a 32-bit facts: "" → 0x811c9dc5, "a" → 0xe40c292c.
test('the hash is FNV-1a over UTF-16 code units, reduced to 1…4294967294', () => {
  assert.equal(reducedHash(''), (0x811c9dc5 % 4_294_967_294) + 1);
  assert.equal(reducedHash('a'), (0xe40c292c % 4_294_967_294) + 1);
});

test('ids without collision keep their hash and UIDVALIDITY 1; a collision moves the later id and changes it', () => {
  const plain = syntheticUids(['AAMk1', 'AAMk2']);
  assert.equal(plain.uidValidity, 1);
  assert.equal(plain.uidOf.get('AAMk1'), reducedHash('AAMk1'));
  // Two ids whose reduced hashes meet (found by search, checked here).
  const pair = ['id522789', 'id739192'];
  assert.equal(reducedHash(pair[0]!), reducedHash(pair[1]!));
  const [a, b] = [...pair].sort() as [string, string];
  const both = syntheticUids([b, a, 'other']);
  assert.equal(both.uidOf.get(a), reducedHash(a));
  assert.notEqual(both.uidOf.get(b), both.uidOf.get(a));
  assert.equal(both.uidOf.get(b), reducedHash(a) + 1);
  assert.notEqual(both.uidValidity, 1);
  assert.equal(
    syntheticUids([a, 'other']).uidValidity,
    1,
    'the collision gone, UIDVALIDITY returns',
  );
});
