import assert from 'node:assert/strict';
import { test } from 'node:test';
import { costGrowth } from '@voldrane/testkit';
import {
  base64ToBytes,
  base64ToBytesLenient,
  bytesToBase64,
  canonicalBase64Size,
  isCanonicalBase64,
  textToBase64,
  wrapBase64,
} from './base64.ts';

// Node's Buffer is the independent reference.
const reference = (bytes: Uint8Array) => Buffer.from(bytes).toString('base64');

test('encoding agrees with Buffer, across slice boundaries and for large inputs', () => {
  const big = new Uint8Array(600_001).map((_, i) => (i * 7919) % 256);
  for (const bytes of [new Uint8Array(0), Uint8Array.of(0xff), Uint8Array.of(1, 2), big]) {
    assert.equal(bytesToBase64(bytes), reference(bytes));
    assert.deepEqual(base64ToBytes(reference(bytes)), new Uint8Array(bytes));
    assert.deepEqual(base64ToBytesLenient(reference(bytes)), new Uint8Array(bytes));
  }
  assert.equal(textToBase64('Réunion ✓'), Buffer.from('Réunion ✓', 'utf8').toString('base64'));
});

test('strict decoding refuses what lenient decoding skips', () => {
  const body = 'aGVs\r\nbG8*!=IGlnbm9yZWQ=';
  assert.equal(new TextDecoder().decode(base64ToBytesLenient(body)), 'hello');
  assert.throws(() => base64ToBytes(body));
  assert.deepEqual(base64ToBytes(' aGVs bG8= '), new TextEncoder().encode('hello'));
});

test('wrapping cuts lines of 76 characters joined by CR LF', () => {
  const wrapped = wrapBase64('A'.repeat(160));
  assert.deepEqual(
    wrapped.split('\r\n').map((l) => l.length),
    [76, 76, 8],
  );
  assert.equal(wrapBase64(''), '');
});

test('canonical base64: whole groups, padding only at the end, blanks only where allowed', () => {
  const cases: [string, boolean, number | null][] = [
    // text, blanks passed over, decoded size or null
    ['', false, 0],
    ['aGVsbG8=', false, 5],
    ['aGVsbA==', false, 4],
    ['aGVs', false, 3],
    ['aGVsbG8', false, null],
    ['aGVsb===', false, null],
    ['aG=sbG8=', false, null],
    ['aGVs====', false, null],
    ['aGVsbG8=aGVs', false, null],
    ['aGVs-_8=', false, null],
    ['aGVs\r\nbG8=', false, null],
    ['aGVs\r\nbG8=\r\n', true, 5],
    [' aG Vs\tbG8= ', true, 5],
    ['aGVs\r\nbG8', true, null],
    ['aGVs\u00e9bG8=', false, null],
  ];
  for (const [text, blanks, size] of cases) {
    assert.equal(canonicalBase64Size(text, blanks), size, JSON.stringify(text));
    assert.equal(
      canonicalBase64Size(Buffer.from(text, 'latin1'), blanks),
      size,
      JSON.stringify(text),
    );
  }
  // What an encoder writes is canonical at every length.
  for (let n = 0; n < 8; n++) {
    const encoded = reference(new Uint8Array(n).fill(0xa5));
    assert.ok(isCanonicalBase64(encoded), encoded);
    assert.equal(canonicalBase64Size(encoded), n);
  }
});

test('the canonical check takes tens of MiB at a cost that grows with the input alone', () => {
  // A wrapped attachment of 50 MiB, as a mailer sends it.
  const body = wrapBase64(reference(new Uint8Array(50 * 1_048_576).fill(0x5a)));
  assert.equal(canonicalBase64Size(body, true), 50 * 1_048_576);
  assert.equal(canonicalBase64Size(Buffer.from(body, 'latin1'), true), 50 * 1_048_576);
  const growth = costGrowth(
    (text: string) => isCanonicalBase64(text),
    (n) => 'QUJD'.repeat(n),
    16_384,
  );
  assert.ok(growth < 3, `cost grows ×${growth.toFixed(1)} for an input 8 times larger`);
});
