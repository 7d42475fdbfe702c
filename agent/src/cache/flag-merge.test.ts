import { test } from 'node:test';
import assert from 'node:assert/strict';
import { flagsFromKeywords } from '../mail/keywords.ts';
import { newestFirst } from './envelope-sync.ts';
import {
  mergedFlags,
  mergedLabels,
  mergedVoting,
  sameFlags,
  type CachedFlags,
} from './flag-merge.ts';

const cached = (keywords: string[], extra: Partial<CachedFlags> = {}): CachedFlags => ({
  flags: flagsFromKeywords(keywords),
  labels: [],
  voting: null,
  votingReply: null,
  ...extra,
});

test('new UIDs come newest first: by received time when known, then by UID', () => {
  const cases: [number[], Record<number, string> | undefined, number[]][] = [
    [[1, 5, 3], undefined, [5, 3, 1]],
    [
      [1, 2, 3],
      { 1: '2026-03-01T10:00:00Z', 2: '2026-01-01T10:00:00Z', 3: '2026-02-01T10:00:00Z' },
      [1, 3, 2],
    ],
    // Ties and unreadable times fall back to the UID, the timeless after the timed.
    [
      [1, 2, 3, 4],
      { 1: '2026-01-01T10:00:00Z', 2: '2026-01-01T10:00:00Z', 3: 'hier' },
      [2, 1, 4, 3],
    ],
  ];
  for (const [uids, received, expected] of cases)
    assert.deepEqual(newestFirst(uids, received), expected, JSON.stringify(received));
});

test('flags from a snapshot: full lists win, partial lists keep what the server cannot read', () => {
  const reminder = '$OutlookFlagReminder:2026-05-01T08:00Z';
  const before = cached([
    '\\Seen',
    '\\Answered',
    '$Forwarded',
    '\\Flagged',
    reminder,
    '$OutlookFocused',
  ]);
  const cases: [
    string,
    Parameters<typeof mergedFlags>[2],
    Partial<Record<string, unknown>> | null,
  ][] = [
    ['nothing said of the message', { flags: {} }, null],
    [
      'a full list is taken as it is',
      { flags: { 7: ['\\Seen'] } },
      { seen: true, answered: false, forwarded: false, flagged: false, inboxFocus: 'focused' },
    ],
    [
      'a partial list keeps answered, forwarded and the unread reminder',
      { flags: {}, partialFlags: { 7: ['\\Flagged', '\\Answered'] } },
      {
        seen: false,
        answered: true,
        forwarded: true,
        flagged: true,
        flagReminder: '2026-05-01T08:00Z',
      },
    ],
    [
      'a reminder the connection read and found gone is gone',
      { flags: {}, partialFlags: { 7: ['\\Flagged'] }, reminderRead: [7] },
      { flagged: true, flagReminder: undefined },
    ],
    [
      'a reminder in the partial list replaces the cached one',
      { flags: {}, partialFlags: { 7: ['\\Flagged', '$OutlookFlagReminder:2026-06-01T08:00Z'] } },
      { flagReminder: '2026-06-01T08:00Z' },
    ],
    [
      'the server classification replaces the cached one',
      { flags: { 7: ['$OutlookOther'] } },
      { inboxFocus: 'other' },
    ],
  ];
  for (const [name, snapshot, expected] of cases) {
    const merged = mergedFlags(before, 7, snapshot);
    if (expected === null) {
      assert.equal(merged, null, name);
      continue;
    }
    const flags = merged!.flags as unknown as Record<string, unknown>;
    for (const [key, value] of Object.entries(expected))
      assert.equal(flags[key], value, `${name}: ${key}`);
  }
});

test('unchanged flags are recognised whatever keys are absent', () => {
  assert.ok(sameFlags({ seen: true }, { seen: true, flagged: false }));
  assert.ok(!sameFlags({ seen: true }, { seen: false }));
  assert.ok(!sameFlags({ flagDue: '2026-01-01' }, {}));
});

test('labels: what the cache holds beyond known tags, then the server tags in order', () => {
  const custom = [{ keyword: 'projet', name: 'Projet', color: 'blue' as const }];
  const snapshot = {
    flags: { 1: ['\\Seen', 'projet', '$LABEL3', 'divers', '$label1', 'NonJunk'] },
  };
  assert.deepEqual(mergedLabels(['local', '$label2'], 1, snapshot, custom), [
    'local',
    '$label1',
    '$label3',
    'projet',
  ]);
  // Without a tag list from the settings every valid tag keyword counts.
  assert.deepEqual(mergedLabels(['$label2'], 1, snapshot), [
    '$label1',
    '$label3',
    'projet',
    'divers',
  ]);
  assert.deepEqual(mergedLabels(['$label2'], 9, { flags: {} }, custom), []);
});

test('votes from a snapshot replace the cached ones only when they differ', () => {
  const vote = { options: ['Oui', 'Non'], response: 'Oui' };
  const row = { voting: vote, votingReply: null };
  assert.equal(mergedVoting(row, 1, {}), null);
  assert.equal(mergedVoting(row, 1, { voting: { 1: { options: ['Oui', 'Non'] } } }), null);
  assert.deepEqual(
    mergedVoting(row, 1, { voting: { 1: { options: ['Oui', 'Non', 'Peut-être'] } } }),
    {
      voting: { options: ['Oui', 'Non', 'Peut-être'], response: 'Oui' },
      votingReply: null,
    },
  );
  assert.deepEqual(mergedVoting(row, 1, { votingReply: { 1: ' Non\u200e ' } }), {
    voting: vote,
    votingReply: 'Non',
  });
  assert.equal(mergedVoting(row, 1, { voting: { 1: { options: [] } } }), null);
});
