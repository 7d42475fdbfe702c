// The validation panel over the agent's real queue: what it lists and
// offers, a rejection that needs its reason, and a resolution that deposits.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { clinicalScheduledMethods } from '../../../agent/src/methods/clinical-scheduled.ts';
import { methodGroups } from '../../../agent/src/testing.ts';
import { validationQueue } from './agent-port.ts';
import { createAgentCaller } from '../host/agent-caller.ts';
import { createAgentClient } from '../host/agent-client.ts';
import type { ShellBridge } from '../host/shell-bridge.ts';
import { en } from '../i18n/en/index.ts';
import { fr } from '../i18n/fr/index.ts';
import type { DepositPlan } from './reports.ts';
import { createValidationPanel, renderValidationPanel } from './validation-panel.ts';

/** A valid NIR-based matricule. */
const MATRICULE = (() => {
  const n = 2840763220350n;
  return `${n}${String(97n - (n % 97n)).padStart(2, '0')}`;
})();
const traits = { birthLastName: 'DURAND', firstNames: ['Anne'], birthDate: '1984-07-22', sex: 'F' };
const document = {
  loincCode: '11488-4',
  loincDisplayName: 'CR de consultation',
  title: 'Consultation',
  creationTime: '2026-12-01T08:30:00Z',
  mimeType: 'application/pdf',
  uniqueId: 'cr-document_1',
  contentBase64: 'JVBERi0=',
};
const t =
  (table: Record<string, string>) =>
  (key: string, params: Record<string, string | number> = {}) =>
    (table[key] ?? key).replace(/\{(\w+)\}/g, (_, name: string) => String(params[name] ?? ''));

test('the panel lists what waits, blocks an unqualified entry, and resolves a qualified one into a deposit', async () => {
  const agent = methodGroups([clinicalScheduledMethods]);
  const queue = validationQueue(
    createAgentClient((method, params) => agent.call(method, params as Record<string, unknown>)),
  );
  const candidates = [{ patientId: 'p1', displayName: 'Anne Durand', traits }];
  await queue.enqueue({
    reasons: ['Erreur du téléservice INSi (non branché).'],
    insResult: { status: 'error', reason: 'non branché' },
    candidates,
    document,
    ambreDocApiAvailable: false,
  });
  await queue.enqueue({
    reasons: [
      'INS qualifié mais 2 dossiers patient ambre-doc correspondent exactement (doublon possible) : p1, p2.',
    ],
    insResult: { status: 'qualified', matricule: MATRICULE, oid: '1.2.250.1.213.1.4.8', traits },
    candidates,
    document,
    ambreDocApiAvailable: false,
  });
  const deposits: DepositPlan[] = [];
  const panel = createValidationPanel({
    queue,
    deposit: async (plan) => (deposits.push(plan), { status: 'sent' }),
  });
  await panel.load();
  const [unqualified, qualified] = panel.getModel().entries;
  const html = renderValidationPanel(panel.getModel(), t(fr), 'fr');
  assert.match(html, /Téléservice INSi en erreur : non branché/);
  assert.match(html, /Rattachement impossible/);
  // Only the qualified entry offers its candidates.
  assert.equal(html.match(/data-action="crValidation.resolve"/g)?.length, 1);
  assert.match(html, new RegExp(`data-entry-id="${qualified!.id}" data-patient-id="p1"`));

  // A rejection without a reason does nothing.
  await panel.reject(unqualified!.id, '   ');
  assert.equal(panel.getModel().entries.length, 2);
  await panel.reject(unqualified!.id, 'Patient inconnu');
  assert.equal(panel.getModel().notice?.kind, 'rejected');

  await panel.resolve(qualified!.id, 'p1');
  assert.equal(panel.getModel().notice?.kind, 'resolved.deposited');
  assert.equal(deposits[0]?.kind, 'deposit');
  assert.equal(panel.getModel().entries.length, 0);
  assert.match(
    renderValidationPanel(panel.getModel(), t(en), 'en'),
    /No report is waiting for validation/,
  );

  // The same entry cannot be handled twice.
  await panel.resolve(qualified!.id, 'p1');
  assert.equal(panel.getModel().notice?.kind, 'error');
  assert.match(panel.getModel().notice?.detail ?? '', /déjà résolue ou rejetée/);
});

test('in the English interface a failed call tells the text of its kind, or the general text and the agent’s own words', async () => {
  const said = 'Entrée de validation introuvable : "e1".';
  let listed = 0;
  // The failures come over the wire as the agent's error values, through the real caller.
  const bridge: ShellBridge = {
    invoke: async (_command, args) => {
      const { method } = args as { method: string };
      if (method === 'crValidationList' && listed++ === 0)
        throw { kind: 'agent-timeout', message: "L'agent local n'a pas répondu à temps." };
      if (method === 'crValidationResolve') throw { kind: 'internal', message: said };
      return [];
    },
    listen: async () => () => undefined,
    currentWindow: () => null,
    currentWebview: () => null,
  };
  const panel = createValidationPanel({
    queue: validationQueue(createAgentClient(createAgentCaller(bridge))),
    t: t(en),
  });
  await panel.load();
  assert.match(
    renderValidationPanel(panel.getModel(), t(en), 'en'),
    /Could not do that: The local mail service did not answer in time\./,
  );
  await panel.resolve('e1', 'p1');
  assert.equal(
    panel.getModel().notice?.detail,
    `The local mail service ran into an error. ${said}`,
  );
});
