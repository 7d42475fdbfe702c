import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  checkMailRule,
  checkVacationResponder,
  plannedActions,
  type MailRule,
} from './mail-rules.ts';

const rule: MailRule = {
  id: 'rule_1',
  name: 'Labo',
  enabled: true,
  order: 0,
  match: 'all',
  conditions: [{ field: 'from', operator: 'contains', value: 'labo' }],
  actions: [{ kind: 'markRead' }],
  stopProcessing: false,
};

test('a rule keeps only its known members; every limit refuses with the one text', () => {
  assert.deepEqual(checkMailRule({ ...rule, extra: 1 }), rule);
  assert.deepEqual(
    checkMailRule({
      ...rule,
      conditions: [{ field: 'smart', operator: 'equals', value: 'social' }],
    }).conditions,
    [{ field: 'smart', operator: 'equals', value: 'social' }],
  );
  const refused: Partial<Record<keyof MailRule, unknown>>[] = [
    { id: '' },
    { id: 'x'.repeat(201) },
    { name: '  ' },
    { enabled: 'yes' },
    { order: 1.5 },
    { order: -1 },
    { match: 'some' },
    { conditions: [] },
    { conditions: Array(21).fill(rule.conditions[0]) },
    { conditions: [{ field: 'cc', operator: 'contains', value: 'a' }] },
    { conditions: [{ field: 'from', operator: 'contains', value: ' ' }] },
    { conditions: [{ field: 'from', operator: 'contains', value: 'a'.repeat(501) }] },
    { conditions: [{ field: 'smart', operator: 'equals', value: 'primary' }] },
    { actions: [] },
    { actions: Array(11).fill({ kind: 'flag' }) },
    { actions: [{ kind: 'move', destFolderId: '' }] },
    { actions: [{ kind: 'addLabel', label: 'x'.repeat(101) }] },
    { actions: [{ kind: 'delete' }] },
    { stopProcessing: undefined },
  ];
  for (const change of refused)
    assert.throws(
      () => checkMailRule({ ...rule, ...change }),
      {
        name: 'InvalidMailRuleError',
        message: 'Règle de tri invalide.',
      },
      JSON.stringify(change),
    );
});

test('two matching moves: only the first rule’s first move, every flag until a stop', () => {
  const first: MailRule = {
    ...rule,
    actions: [
      { kind: 'move', destFolderId: 'a' },
      { kind: 'flag' },
      { kind: 'move', destFolderId: 'b' },
    ],
  };
  const second: MailRule = {
    ...rule,
    id: 'rule_2',
    order: 1,
    actions: [{ kind: 'move', destFolderId: 'c' }, { kind: 'markRead' }],
  };
  assert.deepEqual(plannedActions([second, first]), [
    { kind: 'flag' },
    { kind: 'markRead' },
    { kind: 'move', destFolderId: 'a' },
  ]);
  assert.deepEqual(plannedActions([{ ...first, stopProcessing: true }, second]), [
    { kind: 'flag' },
    { kind: 'move', destFolderId: 'a' },
  ]);
});

test('a responder is accepted only without faults; wrong types are refused outright', () => {
  const base = { enabled: true, subject: 'Absent', message: 'Retour lundi', days: 7 };
  const cases: [object, string[]][] = [
    [base, []],
    [{ ...base, startDate: '2026-02-01', endDate: '2026-02-01' }, []],
    [{ ...base, message: '  ' }, ['message']],
    [{ ...base, enabled: false, message: '' }, []],
    [{ ...base, days: 31 }, ['days']],
    [{ ...base, days: 0 }, ['days']],
    [{ ...base, days: 2.5 }, ['days']],
    [{ ...base, startDate: '2026-03-02', endDate: '2026-03-01' }, ['dates']],
    [{ ...base, startDate: '2026-02-30' }, ['dates']],
    [{ ...base, endDate: '1/3/2026' }, ['dates']],
  ];
  for (const [value, faults] of cases)
    assert.deepEqual(checkVacationResponder(value)?.faults, faults, JSON.stringify(value));
  for (const value of [null, [], { ...base, days: '7' }, { ...base, startDate: 20260101 }])
    assert.equal(checkVacationResponder(value), null);
});
