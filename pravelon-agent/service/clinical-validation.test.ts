import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { InsiVerifier } from '@voldrane/pravelon-clinical';
import type { PravelonError } from '@voldrane/pravelon-core';
import { ClinicalValidation, SEGUR_NOT_CONFIGURED } from './clinical-validation.ts';
import { openTestStore } from './test-store.ts';

test('scan guards: a verifier without parties, and one scan per account at a time', async () => {
  const t = openTestStore();
  t.add({
    id: '<r1@test>',
    subject: 'Résultat',
    bodyText: 'Patiente : DUPONT Marie\nGlycémie : 1,42 g/L',
  });
  t.add({ id: '<t1@test>', subject: 'Poubelle', bodyText: 'Résultat : 3' }, t.trash);
  const verifier: InsiVerifier = async () => ({ kind: 'unavailable', reason: 'essai' });
  await assert.rejects(new ClinicalValidation(t.store, { verifyIns: verifier }).scan(t.accountId), {
    code: 'segur-non-configure',
    message: SEGUR_NOT_CONFIGURED,
  });

  // Without any wiring the report still waits in the queue; the trash is never read.
  const queue = new ClinicalValidation(t.store);
  const [first, second] = await Promise.allSettled([
    queue.scan(t.accountId),
    queue.scan(t.accountId),
  ]);
  assert.equal(first.status, 'fulfilled');
  assert.deepEqual(
    first.status === 'fulfilled' && [first.value.scanned, first.value.queued],
    [1, 1],
  );
  assert.deepEqual(
    second.status === 'rejected' && [
      (second.reason as PravelonError).code,
      (second.reason as Error).message,
    ],
    ['deja-en-cours', 'un balayage est déjà en cours pour ce compte'],
  );
  const [entry] = queue.list(t.accountId);
  assert.deepEqual(
    entry?.reasons.map((r) => r.code),
    ['insi-unavailable'],
  );
  assert.equal(entry?.confirmable, false);
  assert.equal(queue.pendingCount(t.accountId), 1);
  t.close();
});
