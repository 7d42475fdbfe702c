import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createAgentClient } from '../host/agent-client.ts';
import {
  blockedSenders,
  blockedSenderTarget,
  blockSenderRule,
  plannedActions,
  ruleFromForm,
  rulesService,
  senderDomain,
  smartRule,
  type MailRule,
} from './rules.ts';

test('rules from the form', () => {
  const rule = ruleFromForm(
    {
      name: '  Labo ',
      match: 'any',
      conditions: [
        { field: 'from', operator: 'endsWith', value: '@labo.example' },
        { field: 'subject', operator: 'contains', value: ' ' },
      ],
      actions: [
        { kind: 'addLabel', label: '$LABEL1' },
        { kind: '' },
        { kind: 'move', destFolderId: 'f-labo' },
      ],
    },
    ['$label1'],
  );
  assert.deepEqual(rule, {
    name: 'Labo',
    match: 'any',
    conditions: [{ field: 'from', operator: 'endsWith', value: '@labo.example' }],
    actions: [
      { kind: 'addLabel', label: '$LABEL1' },
      { kind: 'move', destFolderId: 'f-labo' },
    ],
    enabled: true,
    stopProcessing: false,
  });
  const refused: Parameters<typeof ruleFromForm>[0][] = [
    {
      name: '',
      conditions: [{ field: 'from', operator: 'contains', value: 'a' }],
      actions: [{ kind: 'flag' }],
    },
    {
      name: 'x',
      conditions: [{ field: 'cc', operator: 'contains', value: 'a' }],
      actions: [{ kind: 'flag' }],
    },
    {
      name: 'x',
      conditions: [{ field: 'from', operator: 'contains', value: 'a'.repeat(501) }],
      actions: [{ kind: 'flag' }],
    },
    {
      name: 'x',
      conditions: [{ field: 'from', operator: 'contains', value: 'a' }],
      actions: [{ kind: 'move' }],
    },
    {
      name: 'x',
      conditions: [{ field: 'from', operator: 'contains', value: 'a' }],
      actions: [{ kind: 'addLabel', label: 'unknown' }],
    },
    {
      name: 'x',
      conditions: [{ field: 'from', operator: 'contains', value: '' }],
      actions: [{ kind: 'flag' }],
    },
  ];
  for (const form of refused)
    assert.throws(() => ruleFromForm(form, ['$label1']), {
      name: 'InvalidMailRuleError',
      message: 'Règle de tri invalide.',
    });
  const smart = smartRule(
    'invoice',
    { kind: 'flag' },
    (k) =>
      ({
        'settings.rules.smart.title': 'Tri intelligent',
        'settings.rules.smart.invoice': 'Factures',
      })[k] ?? k,
  );
  assert.equal(smart.name, 'Tri intelligent : Factures');
  assert.deepEqual(smart.conditions, [{ field: 'smart', operator: 'equals', value: 'invoice' }]);
});

test('matching rules give their actions up to a stopping rule, the first move last', () => {
  const rule = (order: number, actions: MailRule['actions'], stopProcessing = false): MailRule => ({
    id: `rule_${order}`,
    name: `r${order}`,
    enabled: true,
    order,
    match: 'all',
    conditions: [{ field: 'from', operator: 'contains', value: 'x' }],
    actions,
    stopProcessing,
  });
  assert.deepEqual(
    plannedActions([
      rule(2, [{ kind: 'flag' }]),
      rule(0, [{ kind: 'move', destFolderId: 'A' }, { kind: 'markRead' }]),
      rule(1, [{ kind: 'move', destFolderId: 'B' }], true),
    ]),
    [{ kind: 'markRead' }, { kind: 'move', destFolderId: 'A' }],
  );
});

test('the rules service over the agent', async () => {
  const stored: MailRule[] = [];
  const calls: string[] = [];
  const call = async (method: string, raw?: unknown) => {
    const params = raw as Record<string, unknown>;
    calls.push(method);
    assert.equal(params['accountId'], 'acc');
    if (method === 'listRules') return stored.map((r) => ({ ...r }));
    if (method === 'saveRule') {
      const rule = params['rule'] as MailRule;
      const at = stored.findIndex((r) => r.id === rule.id);
      if (at >= 0) stored[at] = rule;
      else stored.push(rule);
      return null;
    }
    if (method === 'removeRule') {
      stored.splice(
        stored.findIndex((r) => r.id === params['ruleId']),
        1,
      );
      return null;
    }
    throw new Error(method);
  };
  let n = 0;
  const service = rulesService(createAgentClient(call), 'acc', () => `rule_${++n}`);
  const parts = {
    name: 'r',
    match: 'all' as const,
    conditions: [{ field: 'from' as const, operator: 'contains' as const, value: 'a' }],
    actions: [{ kind: 'flag' as const }],
  };
  await service.createRule(parts);
  await service.createRule(parts);
  await service.createRule(parts);
  assert.deepEqual(
    stored.map((r) => [r.id, r.order]),
    [
      ['rule_1', 0],
      ['rule_2', 1],
      ['rule_3', 2],
    ],
  );
  calls.length = 0;
  await service.reorderRules(['rule_3', 'rule_2', 'rule_1']);
  assert.deepEqual(calls, ['listRules', 'saveRule', 'saveRule']); // rule_2 kept its place
  assert.deepEqual(
    (await service.listRules()).map((r) => r.id),
    ['rule_3', 'rule_2', 'rule_1'],
  );
  assert.equal((await service.setEnabled('rule_2', false)).enabled, false);
  await service.deleteRule('rule_1');
  await assert.rejects(service.updateRule('rule_9', { name: 'x' }), {
    name: 'RuleNotFoundError',
    message: 'Règle de tri introuvable : "rule_9".',
  });
});

test('blocked senders', () => {
  assert.deepEqual(blockedSenderTarget('@Spam.Example'), {
    kind: 'domain',
    value: '@spam.example',
  });
  assert.deepEqual(blockedSenderTarget(' Bob@X.fr '), { kind: 'address', value: 'bob@x.fr' });
  for (const bad of ['@nodot', 'no at', '<a@b.fr>', '@a b.fr'])
    assert.equal(blockedSenderTarget(bad), null, bad);
  const domain = blockSenderRule('@SPAM.example', 'f-junk', 'Bloqué');
  assert.equal(domain.id, 'blocked-sender:@spam.example');
  assert.deepEqual(domain.conditions, [
    { field: 'from', operator: 'endsWith', value: '@spam.example' },
    { field: 'from', operator: 'endsWith', value: '@spam.example>' },
  ]);
  assert.deepEqual(
    [domain.match, domain.stopProcessing, domain.order, domain.actions],
    ['any', true, 0, [{ kind: 'move', destFolderId: 'f-junk' }]],
  );
  assert.deepEqual(blockSenderRule('a@x.fr', 'j', 'n').conditions[1], {
    field: 'from',
    operator: 'endsWith',
    value: '<a@x.fr>',
  });
  assert.throws(() => blockSenderRule('nothing', 'j', 'n'), { message: 'Règle de tri invalide.' });
  assert.deepEqual(
    blockedSenders([
      blockSenderRule('@b.fr', 'j', 'n'),
      blockSenderRule('z@x.fr', 'j', 'n'),
      blockSenderRule('@a.fr', 'j', 'n'),
      blockSenderRule('a@x.fr', 'j', 'n'),
    ]).map((t) => t.value),
    ['a@x.fr', 'z@x.fr', '@a.fr', '@b.fr'],
  );
  assert.equal(senderDomain('Bob@Mail.X.fr'), '@mail.x.fr');
});
