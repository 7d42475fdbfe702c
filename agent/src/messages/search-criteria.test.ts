import { test } from 'node:test';
import assert from 'node:assert/strict';
import { CRITERIA_CASES } from '../../../interface/src/mail/testing/criteria-cases.ts';
import { criteriaEmpty, normaliseCriteria } from './search-criteria.ts';

test('the agent normalises every criteria object of the interface as the interface does', () => {
  for (const { input, normalised } of CRITERIA_CASES)
    assert.deepEqual(normaliseCriteria(input), normalised, JSON.stringify(input));
});

test('limits: 20 exclusions, 10 groups of 20 alternatives, ages up to 99,999 units', () => {
  const many = Array.from({ length: 30 }, (_, i) => `mot${i}`);
  const criteria = normaliseCriteria({
    excludeFrom: many,
    anyOf: Array.from({ length: 12 }, () => many.map((from) => ({ from }))),
    newerThan: '99999y',
    olderThan: '0d',
    largerThan: -1,
    smallerThan: 1.5,
  });
  assert.equal(criteria.excludeFrom!.length, 20);
  assert.equal(criteria.anyOf!.length, 10);
  assert.equal(criteria.anyOf![0]!.length, 20);
  assert.equal(criteria.newerThan, '99999y');
  assert.equal(criteria.olderThan, undefined);
  assert.equal(criteria.largerThan, undefined);
  assert.equal(criteria.smallerThan, undefined);
});

test('criteria holding only thread lists are empty', () => {
  assert.equal(criteriaEmpty(normaliseCriteria({ mutedMessageIds: ['<a@b>'] })), true);
  assert.equal(
    criteriaEmpty(normaliseCriteria({ muted: true, mutedMessageIds: ['<a@b>'] })),
    false,
  );
  assert.deepEqual(normaliseCriteria(null), {});
  assert.deepEqual(normaliseCriteria(['x']), {});
});
