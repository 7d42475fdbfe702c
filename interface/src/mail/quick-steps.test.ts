import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  moveQuickStep,
  normalizeQuickActions,
  normalizeQuickSteps,
  upsertQuickStep,
  type QuickStep,
} from './quick-steps.ts';

test('quick step actions are normalised', () => {
  const cases: [unknown[], unknown[]][] = [
    [
      [
        { kind: 'markRead' },
        { kind: 'move', path: 'A' },
        { kind: 'flag' },
        { kind: 'markUnread' },
        { kind: 'delete' },
      ],
      [{ kind: 'flag' }, { kind: 'markUnread' }, { kind: 'delete' }],
    ],
    [
      [
        { kind: 'reply', text: 'Merci' },
        { kind: 'forward', to: ['a@x.fr'] },
      ],
      [{ kind: 'forward', to: ['a@x.fr'] }],
    ],
    [
      [{ kind: 'createTask' }, { kind: 'newMessage', subject: 'S\nT' }],
      [{ kind: 'newMessage', subject: 'S T' }],
    ],
    [
      [
        { kind: 'addTag', tag: 'a' },
        { kind: 'addTag', tag: 'b' },
        { kind: 'clearTags' },
        { kind: 'addTag', tag: 'c' },
      ],
      [{ kind: 'clearTags' }, { kind: 'addTag', tag: 'c' }],
    ],
    [
      [
        { kind: 'copy', path: 'A' },
        { kind: 'copy', path: 'B' },
        { kind: 'copy', path: 'A' },
      ],
      [
        { kind: 'copy', path: 'B' },
        { kind: 'copy', path: 'A' },
      ],
    ],
    [
      [
        { kind: 'pin' },
        { kind: 'flag' },
        { kind: 'markRead' },
        { kind: 'addTag', tag: 't' },
        { kind: 'copy', path: 'C' },
        { kind: 'archive' },
      ],
      [
        { kind: 'flag' },
        { kind: 'markRead' },
        { kind: 'addTag', tag: 't' },
        { kind: 'copy', path: 'C' },
        { kind: 'archive' },
      ],
    ],
    [
      [
        { kind: 'forward', to: ['Dr <A@X.FR>', 'a@x.fr', 'bad'] },
        { kind: 'forward', to: ['b@y.fr'], cc: [], text: '  Bonjour\r\n ' },
        { kind: 'addTag', tag: 'x'.repeat(65) },
        { kind: 'fly' },
      ],
      [{ kind: 'forward', to: ['b@y.fr'], text: 'Bonjour' }],
    ],
  ];
  for (const [input, expected] of cases)
    assert.deepEqual(normalizeQuickActions(input), expected, JSON.stringify(input));
});

test('quick step lists', () => {
  const step = (id: string, accountId: string): QuickStep => ({
    id: `quickstep_${id}`,
    name: id,
    accountId,
    actions: [{ kind: 'flag' }],
  });
  const stored = [
    step('1', 'a'),
    { id: 'quickstep_2', name: ' ', accountId: 'a', actions: [{ kind: 'flag' }] },
    { ...step('3', 'a'), actions: [{ kind: 'nope' }] },
    step('4', 'b'),
    step('5', 'a'),
  ];
  const list = normalizeQuickSteps(stored);
  assert.deepEqual(
    list.map((s) => s.id),
    ['quickstep_1', 'quickstep_4', 'quickstep_5'],
  );
  assert.deepEqual(
    moveQuickStep(list, 'quickstep_5', 'up').map((s) => s.id),
    ['quickstep_5', 'quickstep_4', 'quickstep_1'],
  );
  assert.deepEqual(
    moveQuickStep(list, 'quickstep_1', 'up').map((s) => s.id),
    ['quickstep_1', 'quickstep_4', 'quickstep_5'],
  );
  const full = Array.from({ length: 20 }, (_v, i) => step(String(i), 'a'));
  assert.equal(upsertQuickStep(full, step('new', 'a')), null);
  assert.equal(upsertQuickStep(full, { ...step('3', 'a'), name: 'renamed' })![3]!.name, 'renamed');
});
