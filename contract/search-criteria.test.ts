import { test } from 'node:test';
import assert from 'node:assert/strict';
import { isEmptyCriteria, normalizeCriteria, type SearchCriteria } from './search-criteria.ts';

// Criteria as the page produces them, with their normalised form.
const CRITERIA_CASES: readonly { input: unknown; normalised: SearchCriteria }[] = [
  {
    input: { from: 'a@x.fr', subject: 'compte rendu', text: 'bilan' },
    normalised: { from: 'a@x.fr', subject: 'compte rendu', text: 'bilan' },
  },
  {
    input: {
      excludeText: 'single',
      excludeFrom: ['x', 'x', '', 3],
      excludeTag: ['ok', 'junk', '$label9', '$label2'],
    },
    normalised: { excludeText: ['single'], excludeFrom: ['x'], excludeTag: ['ok', '$label2'] },
  },
  {
    input: {
      largerThan: 1_048_575,
      smallerThan: 2_097_153,
      newerThan: '7d',
      olderThan: '100000d',
      priority: 'high',
      excludePriority: ['low', 'urgent'],
    },
    normalised: {
      largerThan: 1_048_575,
      smallerThan: 2_097_153,
      newerThan: '7d',
      priority: 'high',
      excludePriority: ['low'],
    },
  },
  {
    input: {
      receivedWithin: 'this week',
      hasAttachments: false,
      unseenOnly: true,
      tagged: 'yes',
      unknown: 1,
    },
    normalised: { receivedWithin: 'this week', hasAttachments: false, unseenOnly: true },
  },
  {
    input: {
      muted: true,
      mutedMessageIds: ['<a@b>', 'bad', '<c d>'],
      anyOf: [[{}, { from: 'b', anyOf: [], mutedMessageIds: ['<x@y>'] }], [], [{ to: 'c' }]],
    },
    normalised: {
      muted: true,
      mutedMessageIds: ['<a@b>'],
      anyOf: [[{ from: 'b' }], [{ to: 'c' }]],
    },
  },
  {
    input: {
      anyOf: [
        [
          { from: 'dr.martin@chu.example' },
          { from: 'cardio@chu.example' },
          { from: 'm@cabinet.fr' },
        ],
      ],
      excludeFolderIds: ['f-trash'],
    },
    normalised: {
      anyOf: [
        [
          { from: 'dr.martin@chu.example' },
          { from: 'cardio@chu.example' },
          { from: 'm@cabinet.fr' },
        ],
      ],
      excludeFolderIds: ['f-trash'],
    },
  },
];

test('criteria objects of the page normalise to their expected form', () => {
  for (const { input, normalised } of CRITERIA_CASES)
    assert.deepEqual(normalizeCriteria(input), normalised, JSON.stringify(input));
});

test('limits: 20 exclusions, 10 groups of 20 alternatives, ages up to 99,999 units', () => {
  const many = Array.from({ length: 30 }, (_, i) => `mot${i}`);
  const criteria = normalizeCriteria({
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
  assert.equal(isEmptyCriteria(normalizeCriteria({ mutedMessageIds: ['<a@b>'] })), true);
  assert.equal(
    isEmptyCriteria(normalizeCriteria({ muted: true, mutedMessageIds: ['<a@b>'] })),
    false,
  );
  assert.deepEqual(normalizeCriteria(null), {});
  assert.deepEqual(normalizeCriteria(['x']), {});
});
