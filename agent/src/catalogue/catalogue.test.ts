import { test, mock } from 'node:test';
import assert from 'node:assert/strict';
import { PassThrough } from 'node:stream';
import { AccountOpenings } from './accounts-opening.ts';
import { BackgroundWork } from './background.ts';
import { agentEvents } from './events.ts';
import { DOMAIN_WRITE_METHODS, METHOD_NAMES } from './method-table.ts';
import { FAMILIES } from '../methods/agenda.ts';
import { createAgentRpcServer, wrapHandler } from './server.ts';
import type { AgentHooks } from './context.ts';

test('every method of the table is named once and answered by its group, the domain writes among them', async () => {
  assert.deepEqual(
    METHOD_NAMES.filter((name, i) => METHOD_NAMES.indexOf(name) !== i),
    [],
    'named twice',
  );
  assert.deepEqual(
    [...DOMAIN_WRITE_METHODS].filter((name) => !METHOD_NAMES.includes(name)),
    [],
    'domain writes not in the table',
  );
  const agent = await createAgentRpcServer(new PassThrough(), new PassThrough(), {
    log: () => {},
  });
  try {
    assert.deepEqual(
      METHOD_NAMES.filter((name) => !agent.server.has(name)),
      [],
      'listed without a body',
    );
  } finally {
    await agent.close();
  }
});

test('every collection and item write of the agenda, tasks and notes pushes to the other devices', () => {
  const writes = FAMILIES.flatMap((f) => [
    f.methods.save,
    f.methods.remove,
    f.methods.itemSave,
    f.methods.itemDelete,
  ]);
  assert.ok(writes.includes('journalSave'));
  assert.deepEqual(
    writes.filter((name) => !DOMAIN_WRITE_METHODS.has(name)),
    [],
  );
});

test('every event payload keeps its member order', () => {
  const lines: string[] = [];
  const events = agentEvents((event, payload) => lines.push(JSON.stringify({ event, payload })));
  events.mailChange('sub-1', { type: 'message-added' });
  events.accountStatus('a', { online: true });
  events.accountStatus('a', { nextRetryAt: '2026-01-05T09:00:00.000Z', online: false });
  events.accountStatus('a', { refused: 'auth-failed', online: false });
  events.accountsChanged([], 0);
  events.syncDomainsChanged([{ applied: 1, domain: 'settings' } as never]);
  events.hubCommand('h1', 'ouvrir', 'action', { x: 1 });
  events.hubLost();
  events.pravelonEnded();
  events.storesOpened();
  assert.deepEqual(lines, [
    '{"event":"mail-change","payload":{"subscriptionId":"sub-1","event":{"type":"message-added"}}}',
    '{"event":"account-status","payload":{"accountId":"a","online":true}}',
    '{"event":"account-status","payload":{"accountId":"a","online":false,"nextRetryAt":"2026-01-05T09:00:00.000Z"}}',
    '{"event":"account-status","payload":{"accountId":"a","online":false,"refused":"auth-failed"}}',
    '{"event":"accounts-changed","payload":{"needsCredentials":[],"conflicts":0}}',
    '{"event":"sync-domains-changed","payload":{"domains":[{"domain":"settings","applied":1}]}}',
    '{"event":"hub-command","payload":{"id":"h1","commande":"ouvrir","nature":"action","args":{"x":1}}}',
    '{"event":"hub-lost","payload":{}}',
    '{"event":"pravelon-ended","payload":{}}',
    '{"event":"stores-opened","payload":{}}',
  ]);
});

function harness() {
  const pushes: number[] = [];
  const hooks = { pushDomains: () => void pushes.push(Date.now()) } as unknown as AgentHooks;
  const background = new BackgroundWork(() => {});
  const accounts = new AccountOpenings();
  return { pushes, context: { hooks, background, accounts } };
}

test('a domain write pushes once, 3 s after the last write; a failed one schedules nothing', async () => {
  mock.timers.enable({ apis: ['setTimeout', 'Date'] });
  try {
    const { pushes, context } = harness();
    const saveSettings = wrapHandler('saveSettings', () => undefined, context);
    const templateSave = wrapHandler('templateSave', () => undefined, context);
    const failing = wrapHandler(
      'saveSettings',
      () => {
        throw new Error('refusé');
      },
      context,
    );
    await assert.rejects(failing({}), { message: 'refusé' });
    assert.equal(context.background.isScheduled('domain-push'), false);
    await saveSettings({});
    mock.timers.tick(1_000);
    await templateSave({});
    mock.timers.tick(2_999);
    assert.deepEqual(pushes, []);
    mock.timers.tick(1);
    assert.deepEqual(pushes, [4_000]);
    context.background.stop();
  } finally {
    mock.timers.reset();
  }
});

test('a method naming an account waits until that account has opened', async () => {
  const { context } = harness();
  let release!: () => void;
  context.accounts.opening(
    'acct',
    new Promise<void>((_, reject) => (release = () => reject(new Error('x')))),
  );
  const order: string[] = [];
  const getMessage = wrapHandler('getMessage', () => void order.push('getMessage'), context);
  const addAccount = wrapHandler('addAccount', () => void order.push('addAccount'), context);
  const pending = getMessage({ accountId: 'acct' });
  await addAccount({ accountId: 'acct' });
  await new Promise((r) => setImmediate(r));
  assert.deepEqual(order, ['addAccount']);
  release();
  await pending;
  assert.deepEqual(order, ['addAccount', 'getMessage']);
});

test('the agent built over streams answers registered methods, runs on memory and closes', async () => {
  const input = new PassThrough();
  const output = new PassThrough();
  const logs: string[] = [];
  const agent = await createAgentRpcServer(input, output, { log: (l) => logs.push(l) });
  const replies: unknown[] = [];
  output.on('data', (d: Buffer) =>
    d
      .toString()
      .trim()
      .split('\n')
      .forEach((l) => replies.push(JSON.parse(l))),
  );
  input.write(
    '{"id":1,"method":"saveAccountRecord","params":{"record":{"account":{"id":"icloud"},"identity":{},"order":0}}}\n',
  );
  input.write('{"id":2,"method":"icloudDavCredentials","params":{"accountId":"icloud"}}\n');
  while (replies.length < 2) await new Promise((r) => output.once('data', r));
  assert.deepEqual(replies, [
    { id: 1 },
    {
      id: 2,
      error: {
        kind: 'internal',
        message: "Cette boîte n'est pas une boîte iCloud à mot de passe d'application.",
      },
    },
  ]);
  await agent.close();
  await agent.close();
});

test("a group's module may define only its own group's names", async () => {
  const input = new PassThrough();
  const output = new PassThrough();
  await assert.rejects(
    createAgentRpcServer(
      input,
      output,
      { log: () => {} },
      { scam: (_context, define) => define('getSettings', () => ({})) },
    ),
    { message: 'méthode absente du groupe scam : getSettings' },
  );
});
