// Coded values of the national interoperability framework that a deposited
// document's producer blocks carry: author specialties, practice settings,
// facility types, and the national titles of document types. Only rows that
// can be checked are carried; a code missing here is unknown, never guessed.

export interface CodedValue {
  codeSystem: string;
  /** The published label; empty when only the code is carried. */
  label: string;
}

const SPECIALTY_SYSTEM = '1.2.250.1.213.1.1.4.5';
const PAERPA_SYSTEM = '1.2.250.1.213.1.6.1.107';
const SPECIAL_SYSTEM = '1.2.250.1.213.1.1.4.6';
const OTHER_PROFESSIONS_SYSTEM = '1.2.250.1.213.1.6.1.109';
const SOCIAL_SYSTEM = '1.2.250.1.213.1.6.1.4';
const PRACTICE_SYSTEM = '1.2.250.1.213.1.1.4.9';
const FACILITY_SYSTEM = '1.2.250.1.71.4.2.4';

function table(
  rows: [code: string, codeSystem: string, label: string][],
): ReadonlyMap<string, CodedValue> {
  return new Map(
    rows.map(([code, codeSystem, label]) => [code, Object.freeze({ codeSystem, label })]),
  );
}

const SPECIAL: [string, string, string][] = [
  ['ALIM_AM', SPECIAL_SYSTEM, ''],
  ['DISPOSITIF', SPECIAL_SYSTEM, ''],
  ['EXP_PATIENT', SPECIAL_SYSTEM, ''],
  ['SECRETARIAT_MEDICAL', SPECIAL_SYSTEM, ''],
  ['AUTOMATE', SPECIAL_SYSTEM, ''],
  ['SNR', SPECIAL_SYSTEM, ''],
  ['LOGICIEL_DUI', SPECIAL_SYSTEM, ''],
];

/** Author specialties (authorSpecialty). */
export const CISIS_SPECIALTIES = table([
  ['G15_10', SPECIALTY_SYSTEM, 'Médecin'],
  ['SM01', SPECIALTY_SYSTEM, 'Médecin - Anatomie et Cytologie pathologiques (SM)'],
  ['300', PAERPA_SYSTEM, 'Assistant de service social (PAERPA)'],
  ...SPECIAL,
  ['71', OTHER_PROFESSIONS_SYSTEM, 'Ostéopathe'],
  ['72', OTHER_PROFESSIONS_SYSTEM, 'Psychothérapeute'],
  ['73', OTHER_PROFESSIONS_SYSTEM, 'Chiropracteur'],
  ['93', OTHER_PROFESSIONS_SYSTEM, 'Psychologue'],
  ['41', SOCIAL_SYSTEM, 'Assistant de service social'],
]);

/** Practice settings (practiceSettingCode). */
export const CISIS_PRACTICE_SETTINGS = table([
  ['EXP_PATIENT', SPECIAL_SYSTEM, ''],
  ['SNR', SPECIAL_SYSTEM, ''],
  ...[
    'AMBULATOIRE',
    'AMO',
    'DEPISTAGE',
    'ESSMS',
    'ETABLISSEMENT',
    'HAD',
    'MAD',
    'PALLIATIF',
    'SAD',
    'SAMU_SMUR',
  ].map((code): [string, string, string] => [code, PRACTICE_SYSTEM, '']),
]);

/** Facility types (healthcareFacilityTypeCode): SA01 to SA69 but SA11 and SA62. */
export const CISIS_FACILITY_TYPES = table([
  ['EXP_PATIENT', SPECIAL_SYSTEM, ''],
  ['SNR', SPECIAL_SYSTEM, ''],
  ...Array.from({ length: 69 }, (_, i) => `SA${String(i + 1).padStart(2, '0')}`)
    .filter((code) => code !== 'SA11' && code !== 'SA62')
    .map((code): [string, string, string] => [
      code,
      FACILITY_SYSTEM,
      code === 'SA01' ? 'Etablissement public de santé' : '',
    ]),
]);

/** National titles of document types. */
export const CISIS_DOCUMENT_TITLES: ReadonlyMap<string, string> = new Map([
  ['11488-4', 'CR fiche de consultation ou de visite'],
  ['15507-7', 'CR de passage aux urgences'],
  ['34112-3', 'CR hospitalier'],
  ['PRESC-KINE', "Prescription d'actes de kinésithérapie"],
]);
