// The trust checks of the open message: the scam engine and the phishing check.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { SettingsRecord } from '@voldrane/contract/settings-record';
import { createAgentClient } from '../host/agent-client.ts';
import { setup, opened, type Call } from './testing/pane-setup.ts';

test('the scam engine: the kept verdict shows at open, a check replaces it, reports and a legitimate sender follow it', async () => {
  const { scamHooks } = await import('./scam-port.ts');
  const view = (niveau: string, label: string, signals: string[]) => ({
    note: { niveau, score: 62, references: { moteur: { version: '2026.11' } } },
    niveau: label,
    indice: 'Indice de risque : 62/100',
    signaux: signals.map((code) => ({ code, label: `Signal ${code}`, detail: 'détail' })),
  });
  let reportKey: string | null = null;
  const calls: Call[] = [];
  // The hooks as the page builds them over this agent.
  const hooks = scamHooks(
    createAgentClient(async (method, params) => {
      calls.push({ method, params });
      if (method === 'bristaneNote') return view('aucun_signal', 'Aucun signal', []);
      if (method === 'bristaneCheck') return view('eleve', 'Risque élevé', ['lien_trompeur']);
      return { sent: true };
    }),
    () => 'fr',
    async () => reportKey,
  );
  const scam = setup({
    settings: { security: { legitimateSenders: ['autre@exemple.fr'] } } as SettingsRecord,
    hooks,
  });
  await scam.reading.open(scam.target('m1'));
  await new Promise((r) => setTimeout(r, 0));
  assert.equal(opened(scam.reading).options.scam.verdict?.levelLabel, 'Aucun signal');
  // A verdict without signals offers no "legitimate" action.
  await scam.reading.runAction('message.markLegitimate', scam.el({ 'data-message-id': 'm1' }));
  assert.ok(!calls.some((c) => c.method === 'bristaneLegitimate'));

  await scam.reading.runAction('message.bristaneCheck', scam.el({ 'data-message-id': 'm1' }));
  const verdict = opened(scam.reading).options.scam.verdict;
  assert.equal(verdict?.level, 'eleve');
  assert.deepEqual(calls.find((c) => c.method === 'bristaneCheck')?.params, {
    accountId: 'a1',
    messageId: 'm1',
    messageIdHeader: null,
    locale: 'fr',
  });

  await scam.reading.runAction(
    'message.bristaneReport',
    scam.el({ 'data-message-id': 'm1', 'data-nature': 'spam' }),
  );
  assert.equal(opened(scam.reading).options.scam.report, 'anonymous');
  reportKey = 'cle-de-signalement-0123';
  await scam.reading.runAction(
    'message.bristaneReport',
    scam.el({ 'data-message-id': 'm1', 'data-nature': 'arnaque' }),
  );
  assert.equal(opened(scam.reading).options.scam.report, 'sent');
  assert.deepEqual(
    calls.filter((c) => c.method === 'bristaneReport').map((c) => c.params),
    [
      { accountId: 'a1', messageId: 'm1', nature: 'spam' },
      { accountId: 'a1', messageId: 'm1', nature: 'arnaque', reportKey: 'cle-de-signalement-0123' },
    ],
  );

  await scam.reading.runAction('message.markLegitimate', scam.el({ 'data-message-id': 'm1' }));
  assert.equal(opened(scam.reading).options.scam.legitimate, 'sent');
  assert.deepEqual(scam.settings().security?.legitimateSenders, [
    'autre@exemple.fr',
    'lettre@reseau.example',
  ]);
  assert.deepEqual(calls.find((c) => c.method === 'bristaneLegitimate')?.params, {
    domain: 'reseau.example',
    signals: ['lien_trompeur'],
    engine: 'bristane-2026.11',
  });
});

test('the phishing check reads the open message; its verdict joins the pane state', async () => {
  const asked: unknown[] = [];
  const checked = setup({
    messages: {
      m1: {
        id: 'm1',
        from: ['Banque <alerte@mabanque.example>'],
        to: ['dr.martin@cabinet.example'],
        subject: 'Compte suspendu',
        text: 'Agissez immédiatement',
        html: '<p>Agissez immédiatement</p>',
        date: '2026-06-01T10:00:00.000Z',
        seen: true,
      },
    },
    hooks: {
      assessPhishing: async (message) => {
        asked.push(message);
        return { verdict: 'suspicious', reasons: ['urgency-language', 'sensitive-request'] };
      },
    },
  });
  await checked.reading.open(checked.target('m1'));
  await new Promise((r) => setTimeout(r, 0));
  assert.deepEqual(asked, [
    {
      from: 'Banque <alerte@mabanque.example>',
      to: 'dr.martin@cabinet.example',
      subject: 'Compte suspendu',
      body: '<p>Agissez immédiatement</p>',
      date: '2026-06-01T10:00:00.000Z',
      senderAuthenticated: false,
    },
  ]);
  assert.deepEqual(opened(checked.reading).options.phishing, {
    verdict: 'suspicious',
    reasons: ['urgency-language', 'sensitive-request'],
  });
});
