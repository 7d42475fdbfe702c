// The producer identity: health-card TLV fixtures built byte by byte from
// the card's tags, the identity they fill, situations, the directory's check
// and its record, and the CDA blocks read back by xmllint.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { describe, test } from 'node:test';
import type { ProducerIdentity } from '@voldrane/xdm';
import {
  addSituation,
  checkProducer,
  cpsErrorCode,
  identityFromCard,
  producerCdaBlocks,
  producerCodes,
  readActivity,
  readHolder,
  readProfessional,
  recordVerification,
  removeSituation,
  useSituation,
  verificationState,
  type DirectoryAnswer,
} from './producer.ts';

const latin1 = (text: string) => [...text].map((c) => c.charCodeAt(0));
const tlv = (tag: number, value: number[]): number[] =>
  value.length < 0x80
    ? [tag, value.length, ...value]
    : value.length < 0x100
      ? [tag, 0x81, value.length, ...value]
      : [tag, 0x82, value.length >> 8, value.length & 0xff, ...value];
const card = (tag: number, ...fields: number[][]) => new Uint8Array(tlv(tag, fields.flat()));

const HOLDER = card(
  0xe4,
  tlv(0x80, [1]),
  tlv(0x81, latin1('LÉVY\0\0  ')),
  tlv(0x83, [...latin1('A'), 0xff, ...latin1('B')]),
  tlv(0x84, latin1('Émile')),
);
const PROFESSIONAL = card(
  0xed,
  tlv(0x80, latin1('0')),
  tlv(0x81, latin1('810001234567')),
  tlv(0x82, [10]),
  tlv(0x84, latin1('LEMOINE')),
);
const ACTIVITY = card(
  0xee,
  tlv(0x80, latin1('L')),
  tlv(0x81, latin1('1')),
  tlv(0x83, latin1('01')),
  tlv(0x84, latin1('Cabinet des Tilleuls')),
  tlv(0x85, latin1('1751234567')),
  tlv(0x86, latin1('SA01')),
);

describe('health-card data', () => {
  test('holder, professional and activity read back, given names split at 0xFF', () => {
    assert.deepEqual(readHolder(HOLDER), {
      civility: 1,
      birthName: 'LÉVY',
      givenNames: ['A', 'B'],
      usualGivenName: 'Émile',
    });
    assert.equal(readProfessional(PROFESSIONAL).idNatPs, '810001234567');
    assert.equal(readActivity(ACTIVITY).structureName, 'Cabinet des Tilleuls');
    // A long value with a two-byte length.
    const long = card(
      0xed,
      tlv(0x80, latin1('0')),
      tlv(0x81, latin1('8'.repeat(300))),
      tlv(0x84, latin1('X')),
    );
    assert.equal(readProfessional(long).idNatPs.length, 300);
  });

  const refusals: [string, () => unknown, string][] = [
    ['another template', () => readProfessional(HOLDER), 'gabarit e4 au lieu de ed'],
    [
      'a length byte 0x83',
      () => readHolder(new Uint8Array([0xe4, 0x83, 0, 0, 1, 0])),
      'longueur TLV non prise en charge',
    ],
    ['cut short', () => readHolder(HOLDER.subarray(0, 8)), 'TLV tronqué'],
    [
      'a required field absent',
      () => readActivity(card(0xee, tlv(0x80, latin1('L')), tlv(0x81, latin1('1')))),
      'champ obligatoire absent : No_Log_Sit',
    ],
  ];
  for (const [name, read, message] of refusals)
    test(name, () => assert.throws(read, { name: 'CpsDataError', message }));

  test("the shell's reading errors are named, anything else reads as unreadable", () => {
    assert.equal(cpsErrorCode('cryptolib-absente'), 'cryptolib-absente');
    assert.equal(cpsErrorCode('autre chose'), 'lecture-impossible');
  });

  test('the card fills the draft with what it says, and names what it filled', () => {
    const { identity, filled } = identityFromCard(
      {
        holder: readHolder(HOLDER),
        professional: readProfessional(PROFESSIONAL),
        activity: readActivity(ACTIVITY),
      },
      { professional: { telecom: 'tel:0123456789', family: 'ANCIEN' }, organization: {} },
    );
    assert.deepEqual(identity.professional, {
      telecom: 'tel:0123456789',
      family: 'LEMOINE',
      idNatPs: '810001234567',
      given: 'Émile',
      specialtyCode: 'G15_10',
    });
    assert.deepEqual(identity.organization, {
      idNatSt: '1751234567',
      name: 'Cabinet des Tilleuls',
      healthcareFacilityTypeCode: 'SA01',
    });
    assert.deepEqual(filled, [
      'idNatPs',
      'family',
      'given',
      'specialtyCode',
      'idNatSt',
      'name',
      'healthcareFacilityTypeCode',
    ]);
  });
});

const IDENTITY: ProducerIdentity = {
  professional: {
    idNatPs: '810001234567',
    specialtyCode: 'G15_10',
    family: 'Lemoine',
    given: 'Émile',
  },
  organization: {
    idNatSt: '1751234567',
    name: 'Cabinet des Tilleuls',
    practiceSettingCode: 'AMBULATOIRE',
    healthcareFacilityTypeCode: 'SA01',
  },
};

test('coded values, and the identifier shapes', () => {
  assert.equal(producerCodes(IDENTITY).specialty.code, 'G15_10');
  const ninth = {
    ...IDENTITY,
    professional: { ...IDENTITY.professional, idNatPs: '910001234567' },
  };
  assert.throws(() => producerCodes(ninth), {
    name: 'InvalidProducerIdentityError',
    message: /idNatPs-invalide/,
  });
});

test('situations: add, use, remove (never the current one, assignments follow)', () => {
  const other = { ...IDENTITY.organization, idNatSt: '1759999999', name: 'Clinique du Parc' };
  const health = {
    producer: IDENTITY,
    producerSituationByAccount: { a1: '1759999999', a2: '1751234567' },
  };
  const added = addSituation(health, other);
  assert.ok('patch' in added);
  const withOther = { ...health, ...added.patch };
  assert.deepEqual(addSituation(withOther, other), { patch: {} });
  assert.ok('problems' in addSituation(withOther, { ...other, idNatSt: 'X', name: '' }));
  const used = { ...withOther, ...useSituation(withOther, '1759999999') };
  assert.equal(used.producer!.organization.idNatSt, '1759999999');
  assert.deepEqual(
    used.producerSituations!.map((o) => o.idNatSt),
    ['1751234567'],
  );
  assert.deepEqual(removeSituation(used, '1759999999'), {});
  assert.deepEqual(removeSituation(used, '1751234567'), {
    producerSituations: [],
    producerSituationByAccount: { a1: '1759999999' },
  });
});

describe('directory check', () => {
  const answer = (
    change: Partial<Extract<DirectoryAnswer, { practitioner: unknown }>['practitioner']> = {},
  ): DirectoryAnswer => ({
    practitioner: {
      idNatPs: '810001234567',
      active: true,
      family: 'LEMOINE',
      given: 'EMILE',
      specialtyCodes: ['G15_10'],
      ...change,
    },
    organization: {
      idNatSt: '1751234567',
      active: true,
      name: 'CABINET DES TILLEULS',
      activitySectors: ['SA01'],
    },
  });
  test('names compared without accents or case: verified', async () => {
    const check = await checkProducer(IDENTITY, { lookup: async () => answer() });
    assert.equal(check.outcome, 'verifiee');
    assert.equal(check.fields.practiceSettingCode, 'non-verifiable');
  });
  test('an answer for another RPPS is "ps-inconnu" even when the names agree', async () => {
    const check = await checkProducer(IDENTITY, {
      lookup: async () => answer({ idNatPs: '810009999999' }),
    });
    assert.deepEqual(check.divergences, ['ps-inconnu']);
    assert.equal(check.outcome, 'divergente');
  });
  test('an unavailable directory verifies nothing, and keeps the earlier result', async () => {
    const verified = await checkProducer(IDENTITY, { lookup: async () => answer() });
    const first = recordVerification(
      IDENTITY,
      undefined,
      verified,
      new Date('2026-12-01T10:00:00Z'),
    );
    const failed = await checkProducer(IDENTITY, {
      lookup: async () => {
        throw new Error('annuaire hors ligne');
      },
    });
    assert.equal(failed.outcome, 'non-verifiee');
    assert.equal(failed.unavailable, 'annuaire hors ligne');
    const second = recordVerification(IDENTITY, first, failed, new Date('2026-12-02T10:00:00Z'));
    assert.equal(verificationState(IDENTITY, second), 'verifiee');
    const renamed = { ...IDENTITY, professional: { ...IDENTITY.professional, family: 'Autre' } };
    assert.equal(verificationState(renamed, second), 'non-verifiee');
  });
});

test('the CDA producer blocks escape every value and read as XML', () => {
  const lines = producerCdaBlocks(
    { ...IDENTITY, professional: { ...IDENTITY.professional, family: 'Lemoine & <Fils>' } },
    '2026-11-30T10:00:00Z',
    undefined,
    '2026-12-01T08:30:00Z',
  );
  assert.match(lines[0]!, /^<author>/);
  assert.ok(lines.some((l) => l.includes('Lemoine &amp; &lt;Fils&gt;')));
  assert.ok(lines.some((l) => l.includes('nullFlavor="UNK"')));
  const xml = `<header xmlns="urn:hl7-org:v3">\n${lines.join('\n')}\n</header>`;
  const names = execFileSync('xmllint', ['--xpath', "//*[local-name()='family']/text()", '-'], {
    input: xml,
  }).toString();
  assert.match(names, /Lemoine &amp; &lt;Fils&gt;/);
});
