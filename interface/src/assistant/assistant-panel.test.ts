import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createAiClient, type AiRequest } from './ai-client.ts';
import { createAssistantPanel, createExchangeRecorder } from './assistant-panel.ts';
import type { PlanOutcome } from './executor.ts';
import type { Plan } from './plan.ts';

function panel(
  outputs: (string | Error)[],
  options: { enabled?: boolean; turns?: unknown[] } = {},
) {
  const requests: AiRequest[] = [];
  const saved: unknown[] = [];
  const executed: string[][] = [];
  const ai = createAiClient(
    {
      hestramoComplete: async ({ request }) => {
        requests.push(request);
        const next = outputs.shift() ?? '';
        if (next instanceof Error) throw next;
        return { output: next };
      },
      hestramoDeposit: async () => null,
    },
    async () => ({
      enabled: options.enabled ?? true,
      configSecretRef: 'ref',
      captureExchanges: false,
    }),
  );
  const p = createAssistantPanel({
    ai,
    settings: async () => ({
      enabled: options.enabled ?? true,
      configSecretRef: 'ref',
      captureExchanges: false,
    }),
    history: {
      load: async () => options.turns ?? [],
      save: async (turns) => void saved.push(turns),
    },
    plannerContext: () => ({
      openSender: null,
      folders: [],
      mailboxes: [],
      today: '2026-12-14',
      commands: [],
    }),
    commands: () => [],
    openMessage: () => null,
    describeForProposal: (plan) => plan.actions.map((a) => a.kind),
    execute: async (plan): Promise<PlanOutcome> => {
      executed.push(plan.actions.map((a) => a.kind));
      return {
        ok: true,
        executed: plan.actions.map((a) => a.kind),
        toolTexts: [],
        refusedPrepare: false,
      };
    },
    language: () => 'fr',
    today: () => '2026-12-14',
    text: (key) => key,
    proposalTurnText: (plan, mark) => `${plan.summary} ${mark}`,
  });
  return { panel: p, requests, saved, executed };
}

test('answers become turns, plan-looking text that is no plan becomes the failure text, errors show', async () => {
  const { panel: p, requests } = panel([
    'Bonjour, voici la réponse.',
    '```json\n{"summary": "x", "actions": [{"kind": "inconnu"}]}\n```',
    new Error('HTTP 500'),
  ]);
  await p.toggle(true);
  assert.equal(p.getModel().availability, 'ready');
  await p.send('Explique-moi les règles de tri');
  await p.send('Fais quelque chose d’étrange');
  assert.deepEqual(
    p
      .getModel()
      .turns.filter((t) => t.role === 'assistant')
      .map((t) => [t.content, t.ai === true]),
    [
      ['Bonjour, voici la réponse.', true],
      ['help.copilot.failed', false],
    ],
  );
  await p.send('Encore une fois');
  assert.equal(p.getModel().error, true);
  assert.equal(requests[0]!.task, 'assistant-chat');
  assert.equal(requests[0]!.input, '(Aucun courriel joint.)');
  assert.deepEqual(
    requests[1]!.conversation!.map((t) => t.role),
    ['user', 'assistant', 'user'],
  );
});

test('a stored history of 20 turns sends only the newest 12 and the question', async () => {
  const turns = Array.from({ length: 20 }, (_, i) => ({
    role: i % 2 ? 'assistant' : 'user',
    content: `tour ${i}`,
  }));
  const { panel: p, requests } = panel(['ok'], { turns });
  await p.toggle(true);
  await p.send('Et ensuite');
  const sent = requests[0]!.conversation!;
  assert.equal(sent.length, 13);
  assert.equal(sent[0]!.content, 'tour 8');
  assert.equal(sent.at(-1)!.content, 'Et ensuite');
});

test('a remote plan waits for "Faire"; "Annuler" leaves it undone; the conversation is saved', async () => {
  const plan = JSON.stringify({
    summary: 'Créer le dossier',
    actions: [{ kind: 'createFolder', name: 'Compta' }],
  });
  const { panel: p, executed, saved } = panel([plan, plan]);
  await p.toggle(true);
  await p.send('range mes papiers');
  assert.equal(p.getModel().proposal?.source, 'distant');
  assert.deepEqual(executed, []);
  p.cancel();
  assert.equal(p.getModel().proposal, null);
  assert.match(p.getModel().turns.at(-1)!.content, /app\.assistant\.proposal\.cancelled/);
  await p.send('range mes papiers');
  await p.run();
  assert.deepEqual(executed, [['createFolder']]);
  assert.match(p.getModel().turns.at(-1)!.content, /help\.copilot\.done/);
  assert.ok(saved.length >= 4);
});

test('switched off, the panel says so and sends nothing; local plans still work', async () => {
  const { panel: p, requests } = panel([], { enabled: false });
  await p.toggle(true);
  assert.equal(p.getModel().availability, 'disabled');
  await p.send('Que faire ?');
  await p.send('passe en mode sombre');
  assert.equal(requests.length, 0);
  assert.equal(p.getModel().proposal?.source, 'local');
});

test('a plan that ran is recorded by its outcome, only while the user lets exchanges be kept', async () => {
  const plan = {
    summary: 'Ranger',
    actions: [
      { kind: 'createFolder', name: 'Factures' },
      { kind: 'moveSenderMessages', sender: 'a@b.fr', folder: 'Factures' },
    ],
  } as Plan;
  const ok: PlanOutcome = {
    ok: true,
    refusedPrepare: false,
    executed: ['createFolder', 'moveSenderMessages'],
    toolTexts: [],
  };
  const refused: PlanOutcome = {
    ok: false,
    refusedPrepare: true,
    executed: ['createFolder'],
    toolTexts: [],
  };
  const failed: PlanOutcome = {
    ok: false,
    refusedPrepare: false,
    executed: ['createFolder'],
    toolTexts: [],
  };
  const cases: [
    PlanOutcome,
    { enabled: boolean; capture: boolean; ref: string | null },
    string | null,
  ][] = [
    [ok, { enabled: true, capture: true, ref: 'ref' }, 'plan'],
    [refused, { enabled: true, capture: true, ref: 'ref' }, 'refus'],
    [failed, { enabled: true, capture: true, ref: 'ref' }, 'erreur'],
    [ok, { enabled: true, capture: false, ref: 'ref' }, null],
    [ok, { enabled: false, capture: true, ref: 'ref' }, null],
    [ok, { enabled: true, capture: true, ref: null }, null],
  ];
  for (const [outcome, settings, issue] of cases) {
    const deposited: unknown[] = [];
    const ai = createAiClient(
      {
        hestramoComplete: async () => ({ output: '' }),
        hestramoDeposit: async ({ body }) => void deposited.push(body),
      },
      async () => ({
        enabled: settings.enabled,
        configSecretRef: settings.ref,
        captureExchanges: settings.capture,
      }),
    );
    const recorder = createExchangeRecorder({
      ai,
      settings: async () => ({
        enabled: settings.enabled,
        configSecretRef: settings.ref,
        captureExchanges: settings.capture,
      }),
      language: () => 'en-GB',
      today: () => '2026-12-14',
    });
    await recorder.ran('range mes factures', 'distant', plan, outcome);
    const label = JSON.stringify([outcome, settings]);
    if (issue === null) {
      assert.deepEqual(deposited, [], label);
      continue;
    }
    assert.deepEqual(
      deposited,
      [
        {
          v: 1,
          jour: '2026-12-14',
          langue: 'en',
          source: 'distant',
          issue,
          actions: ['create-folder', 'move-sender-messages'],
          executees: outcome.executed.map((k) => k.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`)),
          longueurQuestion: 18,
        },
      ],
      label,
    );
  }
  // A deposit that fails changes nothing for the caller.
  const failing = createExchangeRecorder({
    ai: {
      complete: async () => ({ output: '' }),
      assist: async () => ({ output: '' }),
      deposit: async () => {
        throw new Error('refusé');
      },
    },
    settings: async () => ({ enabled: true, configSecretRef: 'ref', captureExchanges: true }),
    language: () => 'fr',
    today: () => '2026-12-14',
  });
  await failing.ran('q', 'local', plan, ok);
});
