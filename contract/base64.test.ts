import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  base64ToBytes,
  base64ToBytesLenient,
  bytesToBase64,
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
