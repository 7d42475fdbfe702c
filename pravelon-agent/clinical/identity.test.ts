import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  assertVerified,
  insFromReceivedDocument,
  insiNotConnected,
  matchTraits,
  OID_INS_NIA,
  OID_INS_NIR,
  recognizeInsForm,
  SERVICE_DOCUMENT_RECU,
  UnverifiedIdentityError,
  type IdentityTraits,
  type ReceivedInsClaim,
  type VerifiedIns,
} from './identity.ts';
import { sandboxInsiVerifier } from './sandbox-insi.ts';

const clock = (): Date => new Date('2026-03-14T10:00:00Z');

const identity: VerifiedIns = {
  matricule: '294037512000591',
  kind: 'nir',
  oid: OID_INS_NIR,
  birthName: 'DUPONT',
  firstNames: 'MARIE, ANNE',
  birthDate: '1994-03-01',
  sex: 'F',
  verifiedAt: '2026-03-14T09:00:00.000Z',
  service: 'INSi',
};

const claim: ReceivedInsClaim = {
  matricule: '294037512000591',
  oid: OID_INS_NIR,
  birthName: 'DUPONT',
  firstNames: 'MARIE ANNE',
  birthDate: '1994-03-01',
  sex: 'F',
};

const traits: IdentityTraits = {
  birthName: 'Dupont',
  firstName: 'Marie',
  birthDate: '1994-03-01',
  sex: 'F',
};

test('recognising the matricule shape', () => {
  const cases: Array<[string, string | undefined]> = [
    ['2 94 03 75 120 005 91', '294037512000591'],
    ['2.53.07.2b.073.004.70', '253072B07300470'],
    ['2-94-03', undefined],
    ['29403751200059X', undefined],
  ];
  for (const [value, expected] of cases) assert.equal(recognizeInsForm(value), expected, value);
});

test('comparing traits', () => {
  const cases: Array<
    [string, IdentityTraits, { strong: boolean; compared: string[]; mismatches: string[] }]
  > = [
    [
      'a first name among the civil list',
      traits,
      { strong: true, compared: ['nom', 'prénom', 'date de naissance', 'sexe'], mismatches: [] },
    ],
    [
      'an unknown sex is never compared',
      { ...traits, sex: 'U' },
      { strong: true, compared: ['nom', 'prénom', 'date de naissance'], mismatches: [] },
    ],
    [
      'the whole list is not one first name',
      { ...traits, firstName: 'Marie Anne' },
      {
        strong: false,
        compared: ['nom', 'prénom', 'date de naissance', 'sexe'],
        mismatches: ['prénom'],
      },
    ],
    [
      'the used name stands in for a missing birth name',
      { usedName: 'MARTIN', birthDate: '1994-03-01' },
      { strong: false, compared: ['nom', 'date de naissance'], mismatches: ['nom'] },
    ],
    [
      'no name: not strong',
      { birthDate: '1994-03-01' },
      { strong: false, compared: ['date de naissance'], mismatches: [] },
    ],
  ];
  for (const [name, claimed, expected] of cases)
    assert.deepEqual(matchTraits(claimed, identity), expected, name);
  assert.equal(
    matchTraits({ ...traits, birthDate: '1994-02-31', birthDateImpossible: true }, identity)
      .birthDateImpossible,
    true,
  );
});

test('accepting the INS a received document carries', () => {
  const cases: Array<[string, ReceivedInsClaim | undefined, IdentityTraits, string]> = [
    ['no claim', undefined, traits, "le document ne porte pas d'INS qualifié par son émetteur"],
    [
      'local id',
      { ...claim, oid: '1.2.3.4' },
      traits,
      'OID « 1.2.3.4 » : identifiant local (IPP), pas un INS',
    ],
    [
      'not compact',
      { ...claim, matricule: '2 94 03 75 120 005 91' },
      traits,
      'matricule de forme invalide',
    ],
    [
      'wrong key',
      { ...claim, matricule: '294037512000592' },
      traits,
      'clé de contrôle du matricule fausse',
    ],
    ['NIA key', { ...claim, oid: OID_INS_NIA }, traits, 'clé de contrôle non calculable ici'],
    [
      'weak match',
      claim,
      { usedName: 'DUPONT' },
      'concordance de traits non forte (comparés : nom)',
    ],
    ['nothing compared', claim, {}, 'concordance de traits non forte (comparés : aucun)'],
  ];
  for (const [name, received, claimed, reason] of cases) {
    assert.deepEqual(
      insFromReceivedDocument(received, claimed, clock),
      { kind: 'unavailable', reason },
      name,
    );
  }
  assert.deepEqual(insFromReceivedDocument({ ...claim, birthPlaceCode: '75112' }, traits, clock), {
    kind: 'verified',
    identity: {
      ...claim,
      kind: 'nir',
      birthPlaceCode: '75112',
      verifiedAt: '2026-03-14T10:00:00.000Z',
      service: SERVICE_DOCUMENT_RECU,
    },
  });
});

test('the default verifier never verifies', async () => {
  const outcome = await insiNotConnected(traits, claim);
  assert.equal(outcome.kind, 'unavailable');
});

test('the identity barrier', () => {
  assert.doesNotThrow(() => assertVerified(identity));
  const cases: Array<[VerifiedIns | undefined, string]> = [
    [undefined, 'Identité non vérifiée — émission refusée : aucune identité INS fournie'],
    [
      { ...identity, verifiedAt: ' ' },
      'Identité non vérifiée — émission refusée : matricule « 294037512000591 » sans trace de vérification INSi',
    ],
    [
      { ...identity, service: '' },
      'Identité non vérifiée — émission refusée : matricule « 294037512000591 » sans trace de vérification INSi',
    ],
    [
      { ...identity, matricule: '2940375' },
      'Identité non vérifiée — émission refusée : matricule « 2940375 » sans trace de vérification INSi',
    ],
  ];
  for (const [ins, message] of cases) {
    assert.throws(
      () => assertVerified(ins),
      (err: unknown) => err instanceof UnverifiedIdentityError && err.message === message,
    );
  }
});

test('the sandbox verifier answers from its file', async () => {
  const file = [
    {
      matricule: '294037512000591',
      birthName: 'Dupont',
      firstNames: 'MARIE ANNE',
      birthDate: '1994-03-01',
      sex: 'F',
    },
    {
      matricule: '180017512300012',
      birthName: 'MARTIN',
      firstNames: 'PAUL',
      birthDate: '1980-01-01',
      sex: 'M',
    },
    {
      matricule: '180017512300113',
      birthName: 'MARTIN',
      firstNames: 'PIERRE',
      birthDate: '1980-01-01',
      sex: 'M',
    },
  ];
  const verify = sandboxInsiVerifier(file, undefined, clock);
  const cases: Array<[IdentityTraits, unknown]> = [
    [
      { usedName: 'Dupont' },
      { kind: 'unavailable', reason: 'traits insuffisants pour interroger le téléservice' },
    ],
    [
      { birthName: 'DURAND', birthDate: '1994-03-01' },
      { kind: 'not-found', reason: 'aucune identité correspondante' },
    ],
    [
      { birthName: 'Martin', birthDate: '1980-01-01' },
      { kind: 'ambiguous', reason: '2 identités correspondantes' },
    ],
  ];
  for (const [claimed, expected] of cases) assert.deepEqual(await verify(claimed), expected);
  assert.deepEqual(await verify({ usedName: 'DUPONT', birthDate: '1994-03-01' }), {
    kind: 'verified',
    identity: {
      ...file[0],
      kind: 'nir',
      oid: OID_INS_NIR,
      verifiedAt: '2026-03-14T10:00:00.000Z',
      service: 'BAC À SABLE (fichier local) — PAS le téléservice INSi',
    },
  });
  assert.throws(() => sandboxInsiVerifier({}), {
    message: "bac à sable INSi invalide : un tableau d'identités est attendu, reçu object",
  });
  assert.throws(() => sandboxInsiVerifier([{ matricule: '123' }]), {
    message: "matricule d'essai invalide (15 chiffres attendus) : 123",
  });
});
