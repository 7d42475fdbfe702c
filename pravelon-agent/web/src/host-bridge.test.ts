import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readAppearance, requestId, validAddress } from './host-bridge.ts';

test('a hello’s appearance keeps only well-formed members', () => {
  const cases: [unknown, unknown][] = [
    [
      { theme: 'dark', locale: 'en', textZoom: 1.25 },
      { theme: 'dark', locale: 'en', textZoom: 1.25 },
    ],
    [{ theme: 'sepia', locale: 'de-AT' }, { locale: 'de-AT' }],
    [{ locale: 'EN', textZoom: 4 }, null],
    [{ textZoom: 0.5, other: 'x' }, { textZoom: 0.5 }],
    [{ locale: 'fr-<script>' }, null],
    ['dark', null],
  ];
  for (const [value, expected] of cases)
    assert.deepEqual(readAppearance(value), expected, JSON.stringify(value));
});

test('addresses crossing the bridge are trimmed, lower-cased and well formed', () => {
  const cases: [unknown, string | null][] = [
    ['  Dr@Cabinet.Test ', 'dr@cabinet.test'],
    ['a@b@c', null],
    ['a b@c', null],
    ['@c', null],
    [undefined, null],
  ];
  for (const [value, expected] of cases) assert.equal(validAddress(value), expected, String(value));
});

test('request ids are what the host accepts', () => {
  const id = requestId();
  assert.match(id, /^r-[0-9a-z]+-[0-9a-z]{8}$/);
  assert.ok(id.length <= 64);
});
