import assert from 'node:assert/strict';
import { test } from 'node:test';
import { probeLine, probeWindow } from './sonde.ts';

test('a probe line keeps only what is in form, and never a message', () => {
  assert.equal(
    probeLine({
      kind: 'refus',
      name: 'TypeError',
      route: 'review',
      status: 403,
      ms: 120,
      where: 'main.js:42',
      arrierePlan: true,
      message: 'Dr Dupont a écrit…',
    }),
    '[sonde web] refus TypeError review → 403 120 ms main.js:42 — fenêtre en arrière-plan',
  );
  assert.equal(
    probeLine({
      kind: 'lent',
      name: 'a b',
      route: 'UPPER',
      status: 99,
      ms: -1,
      where: 'x.ts:1',
      arrierePlan: 'true',
    }),
    '[sonde web] lent',
  );
  for (const body of [null, 'erreur', {}, { kind: 'autre' }]) assert.equal(probeLine(body), null);
});

test('sixty lines a minute; the window restarts at the first probe after it', () => {
  let now = 0;
  const allow = probeWindow(() => now);
  const first = Array.from({ length: 61 }, () => allow());
  assert.equal(first.filter(Boolean).length, 60);
  now = 59_999;
  assert.equal(allow(), false);
  now = 60_000;
  assert.equal(allow(), true);
});
