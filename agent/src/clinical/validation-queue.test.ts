import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { join } from 'node:path';
import { tempDir } from '@voldrane/testkit';
import { SqlCipherCrValidationQueueStore } from '../stores/records.ts';
import { methodGroups } from '../testing.ts';
import { clinicalScheduledMethods } from '../methods/clinical-scheduled.ts';
import { ValidationQueue, type DepositPlan, type ValidationEntry } from './validation-queue.ts';

const head = '2840763220212';
const matricule = `${head}${String(97 - Number(BigInt(head) % 97n)).padStart(2, '0')}`;
const traits = {
  birthLastName: 'Dupont',
  firstNames: ['Jeanne', 'Marie'],
  birthDate: '1984-07-12',
  sex: 'F',
};
const input = (status: string) => ({
  reasons: ['INS reçu du document, patient non rattaché.'],
  insResult: { status, matricule, oid: '1.2.250.1.213.1.4.8', traits },
  candidates: [
    { patientId: 'dossier-1', traits: { ...traits, firstNames: ['JEANNE', 'Autre'] } },
    { patientId: 'dossier-2', traits: { ...traits, birthDate: '1984-07-13' } },
  ],
  document: {
    loincCode: '11488-4',
    loincDisplayName: 'Note de consultation',
    title: 'Consultation',
    creationTime: '2026-03-03T09:30:00Z',
    mimeType: 'application/pdf',
    uniqueId: '1.2.250.1.999.1.7',
    contentBase64: 'JVBERi0xLjQ=',
  },
  ambreDocApiAvailable: false,
});

test('the queue through the agent: enqueue with matches, resolve into a plan once, reject with a reason', async () => {
  const { call } = methodGroups([clinicalScheduledMethods]);
  const entry = (await call('crValidationEnqueue', {
    input: input('qualified'),
  })) as ValidationEntry;
  assert.match(entry.id, /^cr-validation_[0-9a-f-]{36}$/);
  assert.deepEqual(
    entry.candidateMatches.map((m) => [
      m.candidate.patientId,
      m.confidence,
      m.matchedFields.length,
    ]),
    [
      ['dossier-1', 'exact', 4],
      ['dossier-2', 'partial', 3],
    ],
  );
  await assert.rejects(call('crValidationResolve', { id: entry.id, patientId: 'dossier-9' }), {
    name: 'CrValidationCandidateNotFoundError',
    message:
      'Dossier patient "dossier-9" absent des candidats proposés pour cette entrée — un dossier hors liste ne peut pas être choisi en 1 clic.',
  });
  const plan = (await call('crValidationResolve', {
    id: entry.id,
    patientId: 'dossier-2',
  })) as DepositPlan;
  assert.deepEqual(
    [plan.route, plan.document.title, plan.document.patientId],
    [
      'mssante-voie-a',
      'CR fiche de consultation ou de visite',
      `${matricule}^^^&1.2.250.1.213.1.4.8&ISO^NH`,
    ],
  );
  assert.equal(
    plan.reasons.at(-1),
    'Résolu manuellement (file de validation) : dossier patient "dossier-2" choisi parmi les candidats proposés (correspondance partial).',
  );
  assert.match(plan.cdaXml, /<title>CR fiche de consultation ou de visite<\/title>/);
  await assert.rejects(call('crValidationResolve', { id: entry.id, patientId: 'dossier-2' }), {
    name: 'CrValidationQueueEntryAlreadyHandledError',
  });

  const unqualified = (await call('crValidationEnqueue', {
    input: input('non-qualifie'),
  })) as ValidationEntry;
  assert.deepEqual(
    unqualified.candidateMatches.map((m) => m.confidence),
    ['none', 'none'],
  );
  await assert.rejects(
    call('crValidationResolve', { id: unqualified.id, patientId: 'dossier-1' }),
    {
      name: 'CrValidationRequiresQualifiedInsError',
    },
  );
  assert.deepEqual(
    ((await call('crValidationList')) as ValidationEntry[]).map((e) => e.id),
    [unqualified.id],
  );
  await call('crValidationReject', { id: unqualified.id, reason: 'pas notre patient' });
  assert.deepEqual(await call('crValidationList'), []);
  await assert.rejects(call('crValidationReject', { id: 'cr-validation_inconnu', reason: 'x' }), {
    message: 'Entrée de file de validation introuvable : "cr-validation_inconnu".',
  });
});

test('a qualified result whose key is wrong is not trusted, and is said to have a wrong key; entries survive a restart', () => {
  const dir = tempDir('voldrane-cr-queue-');
  try {
    const key = randomBytes(32).toString('hex');
    const path = join(dir.path, 'cr-validation.sqlite');
    const store = new SqlCipherCrValidationQueueStore(path, key);
    const queue = new ValidationQueue(store);
    const forged = input('qualified');
    forged.insResult.matricule = `${head}00`;
    const entry = queue.enqueue(forged);
    assert.deepEqual(
      entry.candidateMatches.map((m) => m.confidence),
      ['none', 'none'],
    );
    assert.throws(() => queue.resolve(entry.id, 'dossier-1'), {
      name: 'CrValidationInsKeyInvalidError',
      message:
        'Impossible de résoudre cette entrée : la clé du matricule INS est fausse (ses deux derniers chiffres ne correspondent pas aux treize premiers) — vérifiez le matricule reçu ; une confirmation manuelle du dossier ne corrige pas un INS erroné.',
    });
    store.close();
    const reopened = new ValidationQueue(new SqlCipherCrValidationQueueStore(path, key));
    assert.deepEqual(
      reopened.list().map((e) => [e.id, e.status]),
      [[entry.id, 'pending']],
    );
  } finally {
    dir.remove();
  }
});
