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
  const held: [number, string | null][] = [];
  const queue = createMailtoQueue(undefined, (count, why) => held.push([count, why]));
  let mailboxes = 0;
  const received: string[] = [];
  queue.attach((request) => {
    if (mailboxes === 0) return 'no-mailbox';
    received.push(request.to.join(', '));
    return true;
  });
  queue.open('mailto:secretariat@cabinet.example');
  assert.deepEqual([held, received], [[[1, 'no-mailbox']], []]);
  mailboxes = 1;
  queue.retry();
  assert.deepEqual(
    [held, received],
    [
      [
        [1, 'no-mailbox'],
        [0, null],
      ],
      ['secretariat@cabinet.example'],
    ],
  );
});

test('links handed over while a message is written wait for its editor to close, one at a time, in order', () => {
  const held: [number, string | null][] = [];
  const queue = createMailtoQueue(undefined, (count, why) => held.push([count, why]));
  let open: string | null = 'brouillon en cours';
  const opened: string[] = [];
  queue.attach((request) => {
    if (open) return 'busy';
    open = request.to.join(', ');
    opened.push(open);
    return true;
  });
  queue.open('mailto:premier@cabinet.example');
  queue.open('mailto:second@cabinet.example');
  assert.deepEqual(opened, []);
  assert.deepEqual(held.at(-1), [2, 'busy']);
  open = null;
  queue.retry();
  assert.deepEqual(opened, ['premier@cabinet.example']);
  assert.deepEqual(held.at(-1), [1, 'busy']);
  open = null;
  queue.retry();
  assert.deepEqual(opened, ['premier@cabinet.example', 'second@cabinet.example']);
  assert.deepEqual(held.at(-1), [0, null]);
});
