import assert from 'node:assert/strict';
import { test } from 'node:test';
import { AgentCallError, createAgentCaller } from '../host/agent-caller.ts';
import { createAgentClient } from '../host/agent-client.ts';
import type { ShellBridge } from '../host/shell-bridge.ts';
import { en } from '../i18n/en/index.ts';
import type { QuickStep } from '../mail/quick-steps.ts';
import {
  runQuickStep,
  standaloneSteps,
  stepRunsOnRows,
  type QuickStepDeps,
} from './quick-step-run.ts';
import { scriptedAgent } from './scripted-agent.ts';
import { runUndo, undoCount } from './undo.ts';

const step = (actions: QuickStep['actions']): QuickStep => ({
  id: 'quickstep_1',
  name: 'Traiter',
  accountId: 'acc',
  actions,
});

test('a step changes states, pins and moves, and its undo puts everything back', async () => {
  const agent = scriptedAgent({
    acc: {
      INBOX: [
        { id: 'a', messageId: '<a@x>', seen: false, tags: ['$label1'], subject: 'Bilan' },
        { id: 'b', messageId: '<b@x>', seen: true },
      ],
      Dossiers: [],
    },
  });
  let pinned: string[] = ['<b@x>'];
  const composed: string[] = [];
  const deps: QuickStepDeps = {
    agent: agent.client,
    accountId: 'acc',
    folder: 'INBOX',
    folders: [{ path: 'INBOX' }, { path: 'Dossiers' }],
    knownTags: ['$label1', '$label2'],
    tagName: (k) => k,
    archiveTarget: async () => null,
    trash: null,
    pinned,
    savePinned: async (list) => void (pinned = list),
    compose: (action) => composed.push(action.kind),
  };
  const messages = agent.folders.get('acc\u0000INBOX')!.map((m) => ({ ...m }));
  const { batch, reasons } = await runQuickStep(
    step([
      { kind: 'markRead' },
      { kind: 'addTag', tag: '$label2' },
      { kind: 'addTag', tag: 'inconnu' },
      { kind: 'pin' },
      { kind: 'move', path: 'Dossiers' },
      { kind: 'forward' },
    ]),
    messages,
    deps,
  );
  assert.deepEqual(reasons, []);
  assert.deepEqual(pinned.sort(), ['<a@x>', '<b@x>']);
  assert.deepEqual(composed, ['forward']);
  const moved = agent.folders.get('acc\u0000Dossiers')!;
  assert.deepEqual(
    moved.map((m) => [m.messageId, m.seen, m.tags]),
    [
      ['<a@x>', true, ['$label1', '$label2']],
      ['<b@x>', true, ['$label2']],
    ],
  );
  assert.equal(undoCount(batch), 2);
  const result = await runUndo(batch, {
    agent: agent.client,
    sleep: async () => undefined,
    restorePins: async (pins) => {
      pinned = Object.entries(pins)
        .filter(([, on]) => on)
        .map(([id]) => id);
    },
  });
  assert.deepEqual(result, { moveError: false, stateError: false });
  const back = agent.folders.get('acc\u0000INBOX')!;
  assert.deepEqual(back.map((m) => [m.messageId, m.seen, m.tags]).sort(), [
    ['<a@x>', false, ['$label1']],
    ['<b@x>', true, []],
  ]);
  assert.deepEqual(pinned, ['<b@x>']);
});

test('in the English interface the reasons of a failed step are the texts of the failures’ kinds', async () => {
  const agent = scriptedAgent({
    acc: { INBOX: [{ id: 'a', messageId: '<a@x>', seen: true }], Dossiers: [] },
  });
  const said = 'Copie refusée par le serveur IMAP : quota dépassé.';
  // The copy fails over the wire as the agent's error value, through the real caller.
  const bridge: ShellBridge = {
    invoke: async (_command, args) => {
      const { method, params } = args as { method: string; params: Record<string, unknown> };
      if (method === 'copyMessage') throw { kind: 'internal', message: said };
      return agent.call(method, params);
    },
    listen: async () => () => undefined,
    currentWindow: () => null,
    currentWebview: () => null,
  };
  const { reasons } = await runQuickStep(
    step([{ kind: 'pin' }, { kind: 'copy', path: 'Dossiers' }]),
    agent.folders.get('acc\u0000INBOX')!.map((m) => ({ ...m })),
    {
      agent: createAgentClient(createAgentCaller(bridge)),
      accountId: 'acc',
      folder: 'INBOX',
      folders: [{ path: 'INBOX' }, { path: 'Dossiers' }],
      knownTags: [],
      tagName: (k) => k,
      archiveTarget: async () => null,
      trash: null,
      pinned: [],
      savePinned: async () =>
        Promise.reject(new AgentCallError('agent-stopped', "L'agent local s'est arrêté.")),
      t: (key) => en[key] ?? key,
    },
  );
  assert.deepEqual(reasons, [
    'The local mail service has stopped.',
    `The local mail service ran into an error. ${said}`,
  ]);
});

test('composing steps need one single-message row, except forwarding as attachment', () => {
  const cases: [QuickStep['actions'], { count: number }[], boolean][] = [
    [[{ kind: 'markRead' }], [{ count: 3 }, { count: 1 }], true],
    [[{ kind: 'reply' }], [{ count: 1 }], true],
    [[{ kind: 'reply' }], [{ count: 2 }], false],
    [[{ kind: 'createTask' }], [{ count: 1 }, { count: 1 }], false],
    [[{ kind: 'forwardAsAttachment' }], [{ count: 1 }, { count: 4 }], true],
  ];
  for (const [actions, rows, runs] of cases)
    assert.equal(stepRunsOnRows(step(actions), rows), runs, JSON.stringify(actions));
  assert.deepEqual(
    standaloneSteps(
      [step([{ kind: 'newMessage' }]), step([{ kind: 'newMessage' }, { kind: 'flag' }])],
      'acc',
    ).length,
    1,
  );
});
