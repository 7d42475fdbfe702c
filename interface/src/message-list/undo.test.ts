import assert from 'node:assert/strict';
import { test } from 'node:test';
import { moveBatch } from './batch.ts';
import { numbered, scriptedAgent } from './scripted-agent.ts';
import {
  emptyUndo,
  recordFlagState,
  recordPin,
  runUndo,
  undoCount,
  type UndoBatch,
  type UndoDeps,
} from './undo.ts';

function deps(agent: UndoDeps['agent']) {
  const sleeps: number[] = [];
  const pins: Record<string, boolean>[] = [];
  return {
    sleeps,
    pins,
    deps: {
      agent,
      sleep: async (ms: number) => void sleeps.push(ms),
      restorePins: async (p: Record<string, boolean>) => void pins.push(p),
    },
  };
}

test('undo of a move finds the message by Message-ID under its new id', async () => {
  const agent = scriptedAgent({ acc: { INBOX: numbered(3), Archives: [] } });
  const outcome = await moveBatch(
    agent.client,
    numbered(3)
      .slice(0, 2)
      .map((m) => ({ accountId: 'acc', id: m.id, messageId: m.messageId! })),
    () => 'Archives',
  );
  const batch: UndoBatch = emptyUndo('archive');
  batch.moves = outcome.done.map((t) => ({
    accountId: 'acc',
    messageId: t.messageId!,
    from: 'INBOX',
    to: 'Archives',
  }));
  assert.ok(agent.folders.get('acc\u0000Archives')!.every((m) => m.id.startsWith('moved-')));
  const { deps: d } = deps(agent.client);
  const result = await runUndo(batch, d);
  assert.deepEqual(result, { moveError: false, stateError: false });
  assert.equal(agent.folders.get('acc\u0000INBOX')!.length, 3);
  assert.equal(agent.folders.get('acc\u0000Archives')!.length, 0);
  assert.equal(undoCount(batch), 2);
});

test('each step is tried five times, a second apart, before the banner shows the error', async () => {
  const agent = scriptedAgent({ acc: { INBOX: [], Archives: [] } });
  const batch = emptyUndo('move');
  batch.moves.push({ accountId: 'acc', messageId: '<gone@x>', from: 'INBOX', to: 'Archives' });
  const { deps: d, sleeps } = deps(agent.client);
  const result = await runUndo(batch, d);
  assert.deepEqual(result, { moveError: true, stateError: false });
  assert.deepEqual(sleeps, [1000, 1000, 1000, 1000]);
  assert.equal(agent.calls.filter((c) => c.method === 'listMessages').length, 5);
});

test('a late-arriving message is brought back on a later attempt', async () => {
  const agent = scriptedAgent({ acc: { INBOX: [], Archives: [] } });
  let lists = 0;
  agent.before = (method) => {
    if (method === 'listMessages' && ++lists === 3)
      agent.folders
        .get('acc\u0000Archives')!
        .push({ id: 'z9', messageId: '<late@x>', folder: 'Archives' });
  };
  const batch = emptyUndo('move');
  batch.moves.push({ accountId: 'acc', messageId: '<late@x>', from: 'INBOX', to: 'Archives' });
  const { deps: d, sleeps } = deps(agent.client);
  assert.deepEqual(await runUndo(batch, d), { moveError: false, stateError: false });
  assert.equal(sleeps.length, 2);
});

test('flags, tags and pins come back to their first-seen state; only states failing is told apart', async () => {
  const agent = scriptedAgent({
    acc: { INBOX: [{ id: 'a', messageId: '<a@x>', seen: true, flagged: true, tags: ['$label2'] }] },
  });
  const batch = emptyUndo('quickStep');
  recordFlagState(batch, {
    accountId: 'acc',
    messageId: '<a@x>',
    folder: 'INBOX',
    tags: {},
    seen: false,
  });
  recordFlagState(batch, {
    accountId: 'acc',
    messageId: '<a@x>',
    folder: 'INBOX',
    tags: { $label2: false },
    seen: true,
    flagged: false,
  });
  recordPin(batch, '<a@x>', false);
  recordPin(batch, '<a@x>', true);
  assert.deepEqual(batch.flags['acc|<a@x>'], {
    accountId: 'acc',
    messageId: '<a@x>',
    folder: 'INBOX',
    tags: { $label2: false },
    seen: false,
    flagged: false,
  });
  assert.equal(undoCount(batch), 1);
  const { deps: d, pins } = deps(agent.client);
  assert.deepEqual(await runUndo(batch, d), { moveError: false, stateError: false });
  assert.deepEqual(agent.folders.get('acc\u0000INBOX')![0], {
    id: 'a',
    messageId: '<a@x>',
    folder: 'INBOX',
    seen: false,
    flagged: false,
    tags: [],
  });
  assert.deepEqual(pins, [{ '<a@x>': false }]);

  const failing = scriptedAgent({ acc: { INBOX: [] } });
  const { deps: d2 } = deps(failing.client);
  assert.deepEqual(await runUndo(batch, { ...d2, restorePins: async () => undefined }), {
    moveError: false,
    stateError: true,
  });
});

test('undo of a copy deletes only the copies it added', async () => {
  const original = { id: 'o', messageId: '<c@x>' };
  const agent = scriptedAgent({
    acc: { INBOX: [original], Dossier: [{ id: 'before', messageId: '<c@x>' }] },
  });
  await agent.call('copyMessage', { accountId: 'acc', messageId: 'o', destFolder: 'Dossier' });
  const batch = emptyUndo('copy');
  batch.copies.push({
    accountId: 'acc',
    messageId: '<c@x>',
    from: 'INBOX',
    to: 'Dossier',
    existing: ['before'],
  });
  const { deps: d } = deps(agent.client);
  await runUndo(batch, d);
  assert.deepEqual(
    agent.folders.get('acc\u0000Dossier')!.map((m) => m.id),
    ['before'],
  );
  assert.equal(undoCount(batch), 1);
});
