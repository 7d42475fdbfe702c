import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { QuarnelAnalyzer, QuarnelInput, QuarnelVerdict } from '@voldrane/pravelon-connectors';
import { Settings } from '@voldrane/pravelon-store';
import { QuarnelCouplingService } from './quarnel-coupling.ts';
import { openTestStore } from './test-store.ts';

const VERDICT: QuarnelVerdict = {
  score: 0.2,
  niveau: 'aucun_signal',
  references: {
    moteur: { version: '1.0.0' },
    referentiels: { listes: { date: '2026-12-01', perimeApresJours: 30 } },
  },
  couverture: { evalues: [{ code: 'domaine', references: ['listes'] }], nonEvaluables: [] },
  signaux: [],
};

/** A vendor's service standing in for QUARNEL: it keeps what it was sent. */
function stubAnalyzer(answer: () => unknown): QuarnelAnalyzer & { seen: QuarnelInput[] } {
  const seen: QuarnelInput[] = [];
  return {
    id: 'quarnel-essai',
    mode: 'service',
    seen,
    analyser: async (input) => {
      seen.push(input);
      return answer() as QuarnelVerdict;
    },
  };
}

test('the four views, and what the service receives', async () => {
  const t = openTestStore();
  const now = new Date();
  const id = t.add({
    id: '<q1@test>',
    subject: 'Virement urgent',
    bodyText: 'Merci de régler aujourd’hui.',
    date: now.toISOString(),
    attachments: [
      { filename: 'rib.pdf', contentType: 'application/pdf', text: 'IBAN FR76 secret' },
    ],
  });
  assert.deepEqual(new QuarnelCouplingService(t.store).verdict(id), { etat: 'au_repos' });

  const analyzer = stubAnalyzer(() => VERDICT);
  const coupling = new QuarnelCouplingService(t.store, analyzer);
  assert.deepEqual(coupling.verdict(id), { etat: 'indisponible', reason: 'pas encore analysé' });
  // Never declared: sensitive, so a vendor's service is refused.
  assert.equal((await coupling.analyseMessage(id)).etat, 'refuse');
  assert.equal(analyzer.seen.length, 0);

  new Settings(t.store).set('clientStatus', 'standard', t.accountId);
  const view = await coupling.analyseMessage(id);
  assert.equal(view.etat, 'analyse', JSON.stringify(view));
  assert.equal(analyzer.seen[0]?.body.includes('IBAN'), false);
  assert.deepEqual(analyzer.seen[0]?.attachmentNames, []);
  assert.deepEqual(coupling.verdict(id).etat, 'analyse');
  t.close();
});

test('a pending pass stops at the first unusable verdict and stores nothing', async () => {
  const t = openTestStore();
  new Settings(t.store).set('clientStatus', 'standard', t.accountId);
  const now = Date.now();
  for (let i = 0; i < 3; i++)
    t.add({
      id: `<p${i}@test>`,
      bodyText: `message ${i}`,
      date: new Date(now - i * 60_000).toISOString(),
    });
  const broken = new QuarnelCouplingService(
    t.store,
    stubAnalyzer(() => ({ score: 7 })),
  );
  assert.deepEqual(await broken.analysePending(t.accountId), {
    analysed: 0,
    refused: 0,
    unavailable: 1,
  });
  const working = new QuarnelCouplingService(
    t.store,
    stubAnalyzer(() => VERDICT),
  );
  assert.deepEqual(await working.analysePending(t.accountId), {
    analysed: 3,
    refused: 0,
    unavailable: 0,
  });
  assert.deepEqual(await working.analysePending(t.accountId), {
    analysed: 0,
    refused: 0,
    unavailable: 0,
  });
  t.close();
});
