import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Prefetcher } from './prefetch.ts';
import { buildRows } from './rows.ts';
import { numbered, rowContext, scriptedAgent } from './scripted-agent.ts';

test('the first 30 rows without a preview are asked once, five ids a call', async () => {
  const messages = numbered(40).map((m, i) => (i === 0 ? { ...m, snippet: 'déjà là' } : m));
  const rows = buildRows(messages, rowContext());
  const agent = scriptedAgent();
  const prefetch = new Prefetcher(agent.client);
  assert.equal(await prefetch.run(rows, () => 'acc', false), true);
  const asked = agent.calls.map((c) => c.params.messageIds as string[]);
  assert.deepEqual(
    asked.map((ids) => ids.length),
    [5, 5, 5, 5, 5, 4],
  );
  assert.ok(!asked.flat().includes('m1'));
  assert.equal(await prefetch.run(rows, () => 'acc', false), false);
  assert.equal(agent.calls.length, 6, 'nothing is asked twice');
});

test('ids of a failed call may be asked again; unified ids go to their account', async () => {
  const rows = buildRows([{ id: 'a%7C1|x', date: '2026-01-01T00:00:00Z' }], rowContext());
  const agent = scriptedAgent();
  agent.failing.set('prefetchBodies', 'hors ligne');
  const prefetch = new Prefetcher(agent.client);
  assert.equal(await prefetch.run(rows, () => '', true), false);
  agent.failing.clear();
  assert.equal(await prefetch.run(rows, () => '', true), true);
  assert.deepEqual(agent.calls[1]?.params, { accountId: 'a|1', messageIds: ['x'] });
});
