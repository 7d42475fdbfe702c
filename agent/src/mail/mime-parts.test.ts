import { test } from 'node:test';
import assert from 'node:assert/strict';
import { costGrowth } from '@voldrane/testkit';
import { MAX_PARTS, parseMessage } from './mime.ts';

/** A message of `count` tiny attachments after its text, as a mass mailer might send it. */
function manyParts(count: number): string {
  const part = '--b\r\nContent-Type: application/octet-stream\r\n\r\nx\r\n';
  return (
    'Content-Type: multipart/mixed; boundary=b\r\n\r\n' +
    '--b\r\nContent-Type: text/plain\r\n\r\nBonjour\r\n' +
    part.repeat(count) +
    '--b--\r\n'
  );
}

test('a message of a hundred thousand parts: the first ones are read, the rest counted', () => {
  const cases: [count: number, attachments: number, notRead: number | undefined][] = [
    [3, 3, undefined],
    [MAX_PARTS - 1, MAX_PARTS - 1, undefined],
    [MAX_PARTS, MAX_PARTS - 1, 1],
    [100_000, MAX_PARTS - 1, 100_000 - (MAX_PARTS - 1)],
  ];
  for (const [count, attachments, notRead] of cases) {
    const parsed = parseMessage(manyParts(count));
    assert.equal(parsed.text, 'Bonjour', String(count));
    assert.equal(parsed.attachments.length, attachments, String(count));
    assert.equal(parsed.partsNotRead, notRead, String(count));
  }
});

test('reading a message costs in proportion to its parts: 10k against 80k', () => {
  const growth = costGrowth(parseMessage, manyParts, 10_000, 8);
  assert.ok(growth < 4, `×${growth.toFixed(1)}`);
});
