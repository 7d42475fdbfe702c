import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { MailRule } from '@voldrane/contract/mail-rules';
import { exchangeRuleForm } from './exchange-rule-form.ts';

const folders = new Map([['a:Factures', 'Factures']]);
const exchangeIds = new Map([['Factures', 'AAMkFact']]);
const rule = (extra: Partial<MailRule>): MailRule => ({
  id: 'r',
  name: 'Labo',
  enabled: true,
  order: 0,
  match: 'all',
  conditions: [{ field: 'subject', operator: 'contains', value: 'x' }],
  actions: [{ kind: 'markRead' }],
  stopProcessing: false,
  ...extra,
});
const form = (r: MailRule) => exchangeRuleForm(r, folders, exchangeIds, []);

test('a sender pair becomes one sender condition', () => {
  assert.deepEqual(
    form(
      rule({
        match: 'any',
        conditions: [
          { field: 'from', operator: 'endsWith', value: '<Labo@Bio.fr>' },
          { field: 'from', operator: 'equals', value: ' labo@bio.fr' },
        ],
        actions: [
          { kind: 'addLabel', label: '$label1' },
          { kind: 'addLabel', label: '$LABEL1' },
          { kind: 'move', destFolderId: 'a:Factures' },
        ],
        stopProcessing: true,
      }),
    ),
    {
      ok: true,
      rules: [
        {
          displayName: 'Labo (VOLDRANE)',
          conditions: { fromAddresses: ['labo@bio.fr'] },
          actions: { categories: ['Important'], moveToFolder: 'AAMkFact' },
          stopProcessing: true,
        },
      ],
    },
  );
});

test('"any" over several kinds splits, each later rule excepting the earlier kinds', () => {
  const answer = form(
    rule({
      name: 'Labo   et\tbilans',
      match: 'any',
      conditions: [
        { field: 'from', operator: 'contains', value: 'labo' },
        { field: 'subject', operator: 'contains', value: 'bilan' },
        { field: 'from', operator: 'contains', value: 'bio' },
      ],
    }),
  );
  assert.ok(answer.ok);
  assert.deepEqual(
    answer.rules.map((r) => [r.displayName, r.conditions, r.exceptions]),
    [
      ['Labo et bilans (1/2) (VOLDRANE)', { fromAddresses: ['labo', 'bio'] }, undefined],
      [
        'Labo et bilans (2/2) (VOLDRANE)',
        { subjectContains: ['bilan'] },
        { fromAddresses: ['labo', 'bio'] },
      ],
    ],
  );
  const long = form(rule({ name: 'n'.repeat(300) }));
  assert.ok(long.ok);
  assert.equal(long.rules[0]!.displayName.length, 256);
  assert.ok(long.rules[0]!.displayName.endsWith('n (VOLDRANE)'));
});

test('what Exchange rules cannot say is skipped with its reason', () => {
  const cases: [Partial<MailRule>, string][] = [
    [{ conditions: [] }, 'incomplete'],
    [{ conditions: [{ field: 'smart', operator: 'equals', value: 'social' }] }, 'local-only'],
    [{ conditions: [{ field: 'subject', operator: 'contains', value: ' ' }] }, 'empty-condition'],
    [
      { conditions: [{ field: 'subject', operator: 'equals', value: 'a' }] },
      'unsupported-condition',
    ],
    [{ conditions: [{ field: 'to', operator: 'contains', value: 'a' }] }, 'unsupported-condition'],
    [
      {
        conditions: [
          { field: 'subject', operator: 'contains', value: 'a' },
          { field: 'subject', operator: 'contains', value: 'b' },
        ],
      },
      'unsupported-condition',
    ],
    [{ actions: [{ kind: 'flag' }] }, 'unsupported-action'],
    [{ actions: [{ kind: 'addLabel', label: 'inconnu' }] }, 'unsupported-label'],
    [{ actions: [{ kind: 'move', destFolderId: 'a:Perdu' }] }, 'unknown-folder'],
  ];
  for (const [extra, reason] of cases)
    assert.deepEqual(form(rule(extra)), { ok: false, reason }, JSON.stringify(extra));
});
