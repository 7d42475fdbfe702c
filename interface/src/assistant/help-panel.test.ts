// The help's plan: asked in the help, run only when asked, and its outcome
// shown (a failure's reason, the tools' texts) or the help closed.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { AiClient } from './ai-client.ts';
import type { PlanOutcome } from './executor.ts';
import { createHelpPanel } from './help-panel.ts';
import type { Plan } from './plan.ts';

function helpWith(outcome: PlanOutcome) {
  const deposits: unknown[] = [];
  const ran: Plan[] = [];
  const ai = {
    deposit: async (body: unknown) => void deposits.push(body),
  } as unknown as AiClient;
  const help = createHelpPanel({
    ai,
    aiSettings: async () => ({
      enabled: true,
      configSecretRef: 'secret:ai',
      captureExchanges: true,
    }),
    remote: false,
    plannerContext: () => ({
      openSender: null,
      folders: [{ name: 'INBOX', specialUse: 'inbox' }],
      mailboxes: [],
      today: '2026-12-15',
      commands: [],
    }),
    openMessage: () => null,
    commands: () => [],
    today: () => '2026-12-15',
    currentPanel: () => 'mail',
    language: () => 'fr',
    online: () => true,
    execute: async (plan) => {
      ran.push(plan);
      return outcome;
    },
    closeAssistant: () => {},
    t: (key) => key,
  });
  return { help, deposits, ran };
}

test('a help plan runs only when asked, then shows its outcome or closes', async () => {
  const cases: {
    outcome: PlanOutcome;
    after: { open: boolean; failure: string | null; toolTexts: string[] };
  }[] = [
    {
      outcome: { ok: true, executed: ['create-folder'], toolTexts: [], refusedPrepare: false },
      after: { open: false, failure: null, toolTexts: [] },
    },
    {
      outcome: {
        ok: true,
        executed: ['run-tool'],
        toolTexts: ['Trois rendez-vous demain.'],
        refusedPrepare: false,
      },
      after: { open: true, failure: null, toolTexts: ['Trois rendez-vous demain.'] },
    },
    {
      outcome: {
        ok: false,
        reason: 'help.copilot.failed.account',
        executed: [],
        toolTexts: [],
        refusedPrepare: false,
      },
      after: { open: true, failure: 'help.copilot.failed.account', toolTexts: [] },
    },
  ];
  for (const { outcome, after } of cases) {
    const { help, ran, deposits } = helpWith(outcome);
    help.toggle(true);
    await help.ask('Crée un dossier Brouillons patients');
    assert.equal(help.getModel().answer?.origin, 'plan');
    assert.equal(ran.length, 0, 'nothing runs before the user asks');
    await help.runPlan();
    assert.equal(ran.length, 1);
    const model = help.getModel();
    assert.deepEqual(
      { open: model.open, failure: model.failure, toolTexts: model.toolTexts },
      after,
    );
    if (model.open) assert.equal(model.running, false);
    // The run is recorded once, never again as a plan dropped unrun.
    for (let i = 0; i < 50 && deposits.length === 0; i++) await Promise.resolve();
    help.toggle(false);
    await Promise.resolve();
    assert.equal(deposits.length, 1, JSON.stringify(deposits));
  }
});
