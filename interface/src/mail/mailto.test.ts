import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createMailtoQueue } from './mailto.ts';

test('mailto links wait for the composer; unreadable ones are dropped', () => {
  let activations = 0;
  const queue = createMailtoQueue(() => (activations += 1));
  queue.open('mailto:secretariat@cabinet.example?subject=Rendez-vous');
  queue.open('https://not-a-mailto.example');
  const received: unknown[] = [];
  const detach = queue.attach((request) => {
    received.push(request);
    return true;
  });
  assert.equal(received.length, 1);
  assert.equal(activations, 1);
  queue.open('mailto:dr.vidal@hopital.example');
  assert.equal(received.length, 2);
  detach();
  queue.open('mailto:x@y.example');
  assert.equal(received.length, 2);
});

test('a link the composer cannot take yet waits, said, until a mailbox is added', () => {
  const held: number[] = [];
  const queue = createMailtoQueue(undefined, (count) => held.push(count));
  let mailboxes = 0;
  const received: string[] = [];
  queue.attach((request) => {
    if (mailboxes === 0) return false;
    received.push(request.to.join(', '));
    return true;
  });
  queue.open('mailto:secretariat@cabinet.example');
  assert.deepEqual([held, received], [[1], []]);
  mailboxes = 1;
  queue.retry();
  assert.deepEqual([held, received], [[1, 0], ['secretariat@cabinet.example']]);
});
