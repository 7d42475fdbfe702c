import assert from 'node:assert/strict';
import { test } from 'node:test';
import { AssistanceError } from './assist.ts';
import { EgressPolicyError } from './egress.ts';
import { HallucinationError } from './guard.ts';
import { errorCodeOf, PravelonError } from './refusal.ts';

test('a refusal keeps its code whatever its reason says', () => {
  const reworded = new PravelonError('compte-inconnu', 'aucun compte de ce nom');
  assert.equal(errorCodeOf(reworded), 'compte-inconnu');
  assert.equal(reworded.message, 'aucun compte de ce nom');
  // The reason of a coded refusal, thrown without its code, is not read.
  assert.equal(errorCodeOf(new Error('compte inconnu : x')), 'inconnu');
  assert.equal(errorCodeOf(new Error('Garde-fou PRAVELON : valeur absente')), 'inconnu');
});

test('the refusals of the digest engine declare their code', () => {
  const cases: [Error, string][] = [
    [new HallucinationError([]), 'garde-fou'],
    [new AssistanceError('local', 'réponse hors des options'), 'assistance-indisponible'],
    [
      new EgressPolicyError(
        'isolated',
        { id: 'llm', location: 'remote', purpose: 'llm' },
        'poste isolé',
      ),
      'politique-sortie',
    ],
  ];
  for (const [error, code] of cases) assert.equal(errorCodeOf(error), code, error.name);
});

test('the code of a failure without one of ours', () => {
  const system = (code: string) => Object.assign(new Error('échec'), { code });
  const cases: [unknown, string][] = [
    [system('SQLITE_BUSY'), 'base-occupee'],
    [system('SQLITE_BUSY_SNAPSHOT'), 'base-occupee'],
    [system('SQLITE_FULL'), 'disque'],
    [system('SQLITE_READONLY_DBMOVED'), 'disque'],
    [system('ENOSPC'), 'disque'],
    [system('EDQUOT'), 'disque'],
    [system('EACCES'), 'disque'],
    [system('SQLITE_CONSTRAINT_FOREIGNKEY'), 'reference-manquante'],
    [system('SQLITE_CONSTRAINT_UNIQUE'), 'inconnu'],
    [system('STARTTLS_ABSENT'), 'inconnu'],
    [system('ECONNRESET'), 'inconnu'],
    [{ code: 42 }, 'inconnu'],
    ['texte seul', 'inconnu'],
    [undefined, 'inconnu'],
    [null, 'inconnu'],
  ];
  for (const [error, code] of cases) assert.equal(errorCodeOf(error), code, JSON.stringify(error));
});
