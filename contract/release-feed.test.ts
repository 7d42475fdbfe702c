import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { fnv1a32, rolloutBucket } from './release-feed.ts';

test('FNV-1a 32 over code points; the bucket is the hash modulo 100', () => {
  // Reference values of the 32-bit FNV-1a over single bytes, and a code point above U+FFFF taken whole.
  assert.equal(fnv1a32(''), 2_166_136_261);
  assert.equal(fnv1a32('a'), 0xe40c292c);
  assert.equal(fnv1a32('foobar'), 0xbf9cf968);
  const pythonBucket = execFileSync('python3', [
    '-c',
    'h=2166136261\nfor c in "graine|app@1.2.3😀": h=((h^ord(c))*16777619)%2**32\nprint(h%100)',
  ]).toString();
  assert.equal(rolloutBucket('graine', 'app@1.2.3😀'), Number(pythonBucket));
});

test('FNV-1a takes each code point whole (checked against a Python reference)', () => {
  assert.equal(fnv1a32(''), 2166136261);
  assert.equal(fnv1a32('a'), 3826002220);
  assert.equal(fnv1a32('€'), 2839424075);
  assert.equal(rolloutBucket('seed', 'app@1.0.0'), 20);
});
