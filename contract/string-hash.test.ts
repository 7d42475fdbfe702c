import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { hash53 } from './string-hash.ts';

test('hash53 gives the known values and stays under 2^53', () => {
  const cases: [string, string][] = [
    ['', 'wvjl67o803'],
    ['a', '262p94epp1d'],
    ['SUMMARY:Consultation', '1hr9a3lxnh1'],
    ['é😀 entrée', '26rdbigwmcl'],
  ];
  for (const [text, expected] of cases) assert.equal(hash53(text), expected, text);
  assert.ok(parseInt(hash53('x'.repeat(1000)), 36) <= Number.MAX_SAFE_INTEGER);
});

test('hash53 agrees with a separate Python computation over varied texts', () => {
  const texts = [
    'ATTENDEE#mailto:anne@cabinet.fr',
    'BEGIN:VALARM\nTRIGGER:-PT15M\nEND:VALARM',
    '\u0000\uffff\ud800',
    'https://exemple.fr/flux?id=42',
    ...Array.from({ length: 20 }, (_, i) =>
      String.fromCharCode(...Array.from({ length: i * 7 }, (_, j) => (j * 7919 + i) % 0xd7ff)),
    ),
  ];
  const oracle = fileURLToPath(new URL('./string-hash-oracle.py', import.meta.url));
  const expected = JSON.parse(
    execFileSync('/usr/bin/python3', [oracle], { input: JSON.stringify(texts) }).toString(),
  );
  assert.deepEqual(texts.map(hash53), expected);
});
