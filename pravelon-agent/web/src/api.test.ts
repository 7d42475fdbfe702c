import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ApiError, askAgainOnDelay, refusalCode, routeOf } from './api.ts';

test('a refusal is explained by its own code when known, else by its status', () => {
  const cases: [number, unknown, string][] = [
    [409, { error: 'déjà décidé', code: 'deja-decide' }, 'deja-decide'],
    // An older agent's answer without code, or with a code this page does not know.
    [400, { error: 'champ manquant' }, 'inconnu'],
    [400, { error: 'x', code: 'code-de-demain' }, 'inconnu'],
    [400, { error: 'x', code: 'Pas Un Code' }, 'inconnu'],
    [504, null, 'delai'],
    // The reason's words never name the refusal: only its code does.
    [404, { error: 'compte inconnu : 42' }, 'inconnu'],
    [404, { error: 'x', code: 'compte-inconnu' }, 'compte-inconnu'],
    [401, { error: 'jeton' }, 'session-expiree'],
    [403, {}, 'acces-refuse'],
    [500, 'pas du JSON', 'inconnu'],
  ];
  for (const [status, body, expected] of cases)
    assert.equal(refusalCode(status, body), expected, JSON.stringify([status, body]));
});

test('the route named by probes is the path up to its first "?" or "/"', () => {
  assert.equal(routeOf('review?account=a'), 'review');
  assert.equal(routeOf('account/add'), 'account');
  assert.equal(routeOf('health'), 'health');
});

test('a review the relay gave up waiting for is asked again; other refusals are not', async () => {
  const timeout = () => new ApiError('délai', 'delai');
  const cases: Array<{ failures: ApiError[]; tries: number; outcome: string; asked: number }> = [
    { failures: [timeout(), timeout()], tries: 5, outcome: 'prête', asked: 3 },
    { failures: [timeout(), timeout()], tries: 2, outcome: 'delai', asked: 2 },
    {
      failures: [new ApiError('refusé', 'acces-refuse')],
      tries: 5,
      outcome: 'acces-refuse',
      asked: 1,
    },
  ];
  for (const { failures, tries, outcome, asked } of cases) {
    const queue = [...failures];
    let calls = 0;
    const result = await askAgainOnDelay(async () => {
      calls += 1;
      const failure = queue.shift();
      if (failure) throw failure;
      return 'prête';
    }, tries).catch((error: ApiError) => error.code);
    assert.equal(result, outcome);
    assert.equal(calls, asked);
  }
});
