import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readReceivedIns } from './received-ins.ts';

const cda = (
  patient: string,
  ids = `<id root='1.2.250.1.213.1.4.8' extension='294037512000591'/>`,
): string =>
  `<ClinicalDocument><recordTarget><patientRole><id root="1.2.3" extension="IPP1"/>${ids}<patient>${patient}</patient></patientRole></recordTarget></ClinicalDocument>`;

const PATIENT =
  '<name><given> Marie </given><given>Anne</given><family qualifier="SP">MARTIN</family><family qualifier="BR">D&apos;ARC</family></name>' +
  '<administrativeGenderCode code="F"/><birthTime value="19940301120000"/>' +
  '<birthplace><place><addr><city>75112</city></addr></place></birthplace>';

test('a received CDA declaring an INS and the traits that go with it gives a claim', () => {
  assert.deepEqual(readReceivedIns(cda(PATIENT)), {
    matricule: '294037512000591',
    oid: '1.2.250.1.213.1.4.8',
    birthName: "D'ARC",
    firstNames: 'Marie Anne',
    birthDate: '1994-03-01',
    sex: 'F',
    birthPlaceCode: '75112',
  });
  assert.equal(readReceivedIns(cda(PATIENT.replace('code="F"', 'code="UN"')))?.sex, 'U');
});

test('a partial declaration gives nothing', () => {
  const cases: Array<[string, string]> = [
    ['no birth date', cda(PATIENT.replace(/<birthTime[^>]*>/, ''))],
    ['no birth name', cda(PATIENT.replace('qualifier="BR"', ''))],
    ['no given name', cda(PATIENT.replace(/<given>[^<]*<\/given>/g, ''))],
    ['a local id only', cda(PATIENT, '')],
    ['an INS without extension', cda(PATIENT, '<id root="1.2.250.1.213.1.4.9"/>')],
    ['no patientRole', '<ClinicalDocument/>'],
  ];
  for (const [name, text] of cases) assert.equal(readReceivedIns(text), undefined, name);
});
