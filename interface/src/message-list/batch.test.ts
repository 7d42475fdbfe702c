import assert from 'node:assert/strict';
import { test } from 'node:test';
import { AgentCallError } from '../host/agent-caller.ts';
import { en } from '../i18n/en/index.ts';
import { Chain, failureReport, flagBatch, moveBatch, type BatchTarget } from './batch.ts';
import { numbered, scriptedAgent } from './scripted-agent.ts';

const targets = (n: number): BatchTarget[] =>
  Array.from({ length: n }, (_, i) => ({ accountId: 'acc', id: `m${i + 1}`, folder: 'INBOX' }));

const english = (key: string) => en[key] ?? key;

test('a batch move of 10 with 3 refused reports 3/10, in the interface language', async () => {
  const agent = scriptedAgent({ acc: { INBOX: numbered(10), Archives: [] } });
  for (const id of ['m2', 'm5', 'm9']) agent.refuse.add(id);
  const outcome = await moveBatch(agent.client, targets(10), () => 'Archives', { t: english });
  assert.equal(agent.calls.filter((c) => c.method === 'moveMessages').length, 1);
  assert.equal(outcome.failed, 3);
  assert.deepEqual(outcome.reasons, ['Batch move: the server refused 3 of 10.']);
  assert.equal(outcome.done.length, 7);
  assert.equal(agent.folders.get('acc\u0000Archives')!.length, 7);
});

test('flag changes per account, counted the same way, or one by one', async () => {
  const agent = scriptedAgent({ acc: { INBOX: numbered(4) } });
  agent.refuse.add('m1');
  const grouped = await flagBatch(agent.client, targets(4), { seen: false }, { t: english });
  assert.deepEqual(grouped.reasons, ['Batch read/flag change: the server refused 1 of 4.']);
  const single = await flagBatch(agent.client, targets(2), { flagged: true }, { grouped: false });
  assert.deepEqual(single.reasons, ['refusé']);
  assert.deepEqual(
    agent.calls.slice(1).map((c) => c.method),
    ['setMessageFlags', 'setMessageFlags'],
  );
});

test('an unreachable server fails the whole group with its text', async () => {
  const agent = scriptedAgent({ acc: { INBOX: numbered(3) } });
  agent.failing.set('moveMessages', 'agent local arrêté');
  const outcome = await moveBatch(agent.client, targets(3), (t) =>
    t.id === 'm3' ? null : 'Trash',
  );
  assert.equal(outcome.total, 2);
  assert.equal(outcome.failed, 2);
  assert.deepEqual(outcome.reasons, ['agent local arrêté']);
});

test('the failure report keeps five reasons of 200 characters, or says none was given', () => {
  const long = 'x'.repeat(250);
  const report = failureReport({ total: 9, reasons: [long, 'b', 'c', 'd', 'e', 'f'] });
  assert.equal(report.reasons.length, 5);
  assert.equal(report.reasons[0]!.length, 200);
  assert.deepEqual(failureReport({ total: 2, reasons: ['', ' '] }).reasons, [
    'refus sans raison donnée',
  ]);
});

test('batches run one after another, a failure not stopping the next', async () => {
  const chain = new Chain();
  const order: string[] = [];
  let release!: () => void;
  const one = chain.run(async () => {
    await new Promise<void>((r) => (release = r));
    order.push('one');
    throw new Error('échec');
  });
  const two = chain.run(async () => void order.push('two'));
  await Promise.resolve();
  release();
  await assert.rejects(one);
  await two;
  assert.deepEqual(order, ['one', 'two']);
});

test('in the English interface a failed group gives the text of the failure’s kind', async () => {
  const agent = scriptedAgent({ acc: { INBOX: numbered(2), Archives: [] } });
  const stopped = new AgentCallError('agent-stopped', "L'agent local s'est arrêté.");
  const client = new Proxy(agent.client, {
    get: (target, name, receiver) =>
      name === 'moveMessages' || name === 'setMessagesFlags'
        ? () => Promise.reject(stopped)
        : Reflect.get(target, name, receiver),
  });
  const t = (key: string) => en[key] ?? key;
  const moved = await moveBatch(client, targets(2), () => 'Archives', { t });
  const flagged = await flagBatch(client, targets(2), { seen: true }, { t });
  for (const outcome of [moved, flagged])
    assert.deepEqual(outcome.reasons, ['The local mail service has stopped.']);
});
