import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { FentrumAttachmentRef, FentrumClient } from '@voldrane/pravelon-connectors';
import { Settings } from '@voldrane/pravelon-store';
import { FentrumCouplingService } from './fentrum-coupling.ts';
import { openTestStore } from './test-store.ts';

/** A deposit sink counting what it was given. */
function sink(): FentrumClient & { refs: FentrumAttachmentRef[] } {
  const refs: FentrumAttachmentRef[] = [];
  return {
    id: 'fentrum-essai',
    refs,
    deposit: async (ref) => {
      refs.push(ref);
      return { documentId: `doc-${refs.length}` };
    },
    findRelated: async (key) => [{ documentId: 'doc-1', title: `dossier ${key}` }],
  };
}

test('each citable attachment is deposited once, as its extracted text', async () => {
  const t = openTestStore();
  const id = t.add({
    id: '<f1@test>',
    bodyText: 'Compte rendu joint.',
    attachments: [
      { filename: 'cr.pdf', contentType: 'application/pdf', text: 'Glycémie : 1,42 g/L' },
      { filename: 'scan.jpg', contentType: 'image/jpeg' },
    ],
  });
  const client = sink();
  const coupling = new FentrumCouplingService(t.store, client);
  // Never declared: sensitive, a vendor's archive is refused and the refusal recorded.
  assert.deepEqual(await coupling.depositMessages(t.accountId, [id]), {
    deposited: 0,
    pending: 0,
    denied: 1,
  });
  assert.equal(client.refs.length, 0);
  new Settings(t.store).set('clientStatus', 'standard', t.accountId);
  assert.deepEqual(await coupling.depositMessages(t.accountId, ['<f1@test>'], 'dupont'), {
    deposited: 1,
    pending: 0,
    denied: 0,
  });
  assert.deepEqual(
    [client.refs[0]?.filename, client.refs[0]?.text, client.refs[0]?.entityKey],
    ['cr.pdf', 'Glycémie : 1,42 g/L', 'dupont'],
  );
  await coupling.depositMessages(t.accountId, [id]);
  assert.equal(client.refs.length, 1);
  assert.deepEqual((await coupling.related(t.accountId, 'dupont')).documents, [
    { documentId: 'doc-1', title: 'dossier dupont' },
  ]);
  assert.deepEqual(await new FentrumCouplingService(t.store).related(t.accountId, 'dupont'), {
    documents: [],
  });
  t.close();
});
