// Search criteria the page produces, with their normalised form: the agent's
// normaliser must give the same result for each (shared by both test suites).

import type { SearchCriteria } from '../search-criteria.ts';

export const CRITERIA_CASES: readonly { input: unknown; normalised: SearchCriteria }[] = [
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
