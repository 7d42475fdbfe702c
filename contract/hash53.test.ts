import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { hash53, hash53Base36 } from './hash53.ts';

// An independent Python version of the recipe, over the UTF-16 code units.
const ORACLE = `
import json, sys
M = 0xFFFFFFFF
def imul(a, b): return (a * b) & M
def h(s):
    h1, h2 = 0xDEADBEEF, 0x41C6CE57
    b = s.encode('utf-16-le', 'surrogatepass')
    for i in range(0, len(b), 2):
        c = b[i] | (b[i + 1] << 8)
        h1 = imul(h1 ^ c, 2654435761)
        h2 = imul(h2 ^ c, 1597334677)
    n1 = imul(h1 ^ (h1 >> 16), 2246822507) ^ imul(h2 ^ (h2 >> 13), 3266489909)
    n2 = imul(h2 ^ (h2 >> 16), 2246822507) ^ imul(n1 ^ (n1 >> 13), 3266489909)
    v = 4294967296 * (n2 & 2097151) + n1
    digits, out = '0123456789abcdefghijklmnopqrstuvwxyz', ''
    while True:
        v, r = divmod(v, 36)
        out = digits[r] + out
        if v == 0: return out
print(json.dumps([h(s) for s in json.load(sys.stdin)]))
`;

test('the hash agrees with an independent Python version, across code units beyond Latin-1', () => {
  const texts = [
    '',
    'a',
    'https://exemple.fr/article/42',
    'urn:uuid:0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0',
    'é€😀 tag:blog,2026:/post/7',
    'x'.repeat(5000),
  ];
  const expected = JSON.parse(
    execFileSync('/usr/bin/python3', ['-c', ORACLE], { input: JSON.stringify(texts) }).toString(),
  ) as string[];
  assert.deepEqual(texts.map(hash53Base36), expected);
  assert.equal(hash53Base36(''), 'wvjl67o803');
});

test('the value stays a safe integer of at most 53 bits', () => {
  for (const text of ['', 'a', 'b', 'une entrée de flux']) {
    const value = hash53(text);
    assert.ok(Number.isSafeInteger(value) && value >= 0 && value < 2 ** 53, text);
  }
  assert.notEqual(hash53('a'), hash53('b'));
});
