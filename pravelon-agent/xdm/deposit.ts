// What the workstation's agent and page both do before depositing a clinical
// report in a patient record: match candidates against the qualified
// identity, type the document, write its XDS patient data and its CDA R2
// envelope, and check the producer. One implementation, the same texts.

import { classCodeForTypeCode } from './class-codes.ts';
import {
  CISIS_DOCUMENT_TITLES,
  CISIS_FACILITY_TYPES,
  CISIS_PRACTICE_SETTINGS,
  CISIS_SPECIALTIES,
  type CodedValue,
} from './cisis-tables.ts';
import { foldIdentityTrait, INS_NIA_OID, INS_NIR_OID, insKeyValid } from './identity.ts';
import { createXmlWriter, type Attributes } from './xml-writer.ts';

export interface InsTraits {
  birthLastName: string;
  firstNames: string[];
  birthDate: string;
  sex: string;
  birthPlaceCode?: string;
}

export interface InsResult {
  status: string;
  matricule: string;
  oid: string;
  traits: InsTraits;
}

export interface PatientCandidate {
  patientId: string;
  traits: InsTraits;
}

export type MatchedField = 'birthLastName' | 'firstNames' | 'birthDate' | 'sex';

export interface CandidateMatch {
  candidate: PatientCandidate;
  confidence: 'exact' | 'partial' | 'none';
  matchedFields: MatchedField[];
}

export interface ProducerIdentity {
  professional: {
    idNatPs: string;
    specialtyCode: string;
    family: string;
    given?: string;
    telecom?: string;
  };
  organization: {
    idNatSt: string;
    name: string;
    practiceSettingCode: string;
    healthcareFacilityTypeCode: string;
  };
}

export interface DocumentProducer {
  identity: ProducerIdentity;
  serviceEventTime: string;
  encounterTime?: string;
}

export interface ClinicalDocument {
  loincCode: string;
  loincDisplayName: string;
  title: string;
  creationTime: string;
  mimeType: string;
  uniqueId: string;
  contentBase64: string;
  languageCode?: string;
  versionNumber?: number;
  setId?: string;
  producer?: DocumentProducer;
}

export interface XdsMetadata {
  patientId: string;
  sourcePatientInfo: string[];
  loincCode: string;
  loincDisplayName: string;
  title: string;
  creationTime: string;
  mimeType: string;
  uniqueId: string;
}

export class InvalidLoincCodeError extends Error {
  override name = 'InvalidLoincCodeError';
  constructor(code: string) {
    super(
      `Type de document refusé : "${code}" n'est ni un code LOINC ni un code ANS TRE_A05 connu de la table CI-SIS.`,
    );
  }
}

export class UnqualifiedInsIdentityError extends Error {
  override name = 'UnqualifiedInsIdentityError';
  constructor() {
    super(
      "Identité non qualifiée par l'INSi : le matricule INS et son OID ne sont pas transmis (INS/va1.53).",
    );
  }
}

export class InvalidCdaTimestampError extends Error {
  override name = 'InvalidCdaTimestampError';
  constructor(value: string) {
    super(`Horodatage invalide pour un effectiveTime CDA R2 : "${value}".`);
  }
}

export class IncompleteInsTraitsError extends Error {
  override name = 'IncompleteInsTraitsError';
  constructor() {
    super(
      'Traits INS incomplets : nom de naissance et prénoms de naissance sont obligatoires dans l’en-tête CDA.',
    );
  }
}

export class InvalidProducerIdentityError extends Error {
  override name = 'InvalidProducerIdentityError';
  readonly problems: string[];
  constructor(problems: string[]) {
    super(`Identité du producteur inutilisable : ${problems.join(', ')}.`);
    this.problems = problems;
  }
}

const givenNames = (traits: InsTraits) =>
  (traits.firstNames ?? []).map((n) => String(n).trim()).filter(Boolean);

/**
 * Whether an INS result counts as qualified: the status says so, and its
 * matricule's key and OID hold (a result that claims qualification with a
 * wrong key or a foreign OID is not trusted).
 */
export function isQualifiedIns(result: InsResult | null | undefined): result is InsResult {
  if (!result || result.status !== 'qualified') return false;
  if (result.oid !== INS_NIR_OID && result.oid !== INS_NIA_OID) return false;
  return insKeyValid(String(result.matricule ?? '')) === true;
}

/** Each candidate compared with the qualified identity's traits; none when not qualified. */
export function matchCandidates(
  result: InsResult | null | undefined,
  candidates: readonly PatientCandidate[],
): CandidateMatch[] {
  return candidates.map((candidate) => {
    if (!isQualifiedIns(result)) return { candidate, confidence: 'none', matchedFields: [] };
    const a = result.traits;
    const b = candidate.traits;
    const fields: MatchedField[] = [];
    if (foldIdentityTrait(a.birthLastName ?? '') === foldIdentityTrait(b.birthLastName ?? ''))
      fields.push('birthLastName');
    const firstA = givenNames(a)[0];
    const firstB = givenNames(b)[0];
    if (
      firstA !== undefined &&
      firstB !== undefined &&
      foldIdentityTrait(firstA) === foldIdentityTrait(firstB)
    )
      fields.push('firstNames');
    if (a.birthDate === b.birthDate) fields.push('birthDate');
    if (a.sex === b.sex) fields.push('sex');
    const confidence = fields.length === 4 ? 'exact' : fields.length ? 'partial' : 'none';
    return { candidate, confidence, matchedFields: fields };
  });
}

export interface DocumentType {
  code: string;
  codeSystem: string;
  codeSystemName: string;
}

/** A LOINC-shaped code, or a national code the class table knows; anything else is refused. */
export function documentType(code: string): DocumentType {
  if (/^\d{1,5}-\d$/.test(code)) {
    return { code, codeSystem: '2.16.840.1.113883.6.1', codeSystemName: 'LOINC' };
  }
  if (/^[A-Z][A-Z0-9_-]{1,39}$/.test(code) && classCodeForTypeCode(code)) {
    return {
      code,
      codeSystem: '1.2.250.1.213.1.1.4.12',
      codeSystemName: 'TRE_A05-TypeDocComplementaire',
    };
  }
  throw new InvalidLoincCodeError(code);
}

/** The national title of a document type, when the title table has one. */
export function nationalTitle(code: string): string | undefined {
  return CISIS_DOCUMENT_TITLES.get(code);
}

/** Escapes a text for an HL7 v2 field (the escape character first). */
export function hl7v2Escape(text: string): string {
  return text
    .replace(/\\/g, '\\E\\')
    .replace(/\|/g, '\\F\\')
    .replace(/\^/g, '\\S\\')
    .replace(/&/g, '\\T\\')
    .replace(/~/g, '\\R\\');
}

/** The patient's identifier in CX form and the PID lines of the XDS submission. */
export function xdsPatientData(result: InsResult | null | undefined): {
  patientId: string;
  sourcePatientInfo: string[];
} {
  if (!isQualifiedIns(result)) throw new UnqualifiedInsIdentityError();
  const traits = result.traits;
  const given = givenNames(traits);
  const lines = [
    `PID-5|${hl7v2Escape(traits.birthLastName)}^${hl7v2Escape(given[0] ?? '')}^${hl7v2Escape(given.join(' '))}^^^^L`,
    `PID-7|${traits.birthDate.replace(/-/g, '')}`,
    `PID-8|${hl7v2Escape(traits.sex)}`,
  ];
  if (traits.birthPlaceCode) lines.push(`PID-11|^^^^^^BDL^^${hl7v2Escape(traits.birthPlaceCode)}`);
  return { patientId: `${result.matricule}^^^&${result.oid}&ISO^NH`, sourcePatientInfo: lines };
}

export function xdsMetadata(
  document: ClinicalDocument,
  result: InsResult | null | undefined,
): XdsMetadata {
  return {
    ...xdsPatientData(result),
    loincCode: document.loincCode,
    loincDisplayName: document.loincDisplayName,
    title: document.title,
    creationTime: document.creationTime,
    mimeType: document.mimeType,
    uniqueId: document.uniqueId,
  };
}

/** An instant in UTC as fourteen digits and "+0000". */
export function cdaTime(value: string): string {
  const time = Date.parse(value);
  if (typeof value !== 'string' || !value.trim() || Number.isNaN(time)) {
    throw new InvalidCdaTimestampError(String(value));
  }
  return `${new Date(time).toISOString().replace(/[-:T]/g, '').slice(0, 14)}+0000`;
}

const IDNATPS = /^[08][A-Z0-9]+$/;
const IDNATST = /^[0-4][A-Z0-9]+$/;
const TELECOM = /^(tel:\+?\d[\d. -]*|mailto:[^\s@]+@[^\s@]+)$/;

/** Every problem of a producer identity, in order; empty when it can be used. */
export function producerProblems(identity: ProducerIdentity): string[] {
  const problems: string[] = [];
  const p = identity?.professional ?? ({} as ProducerIdentity['professional']);
  const o = identity?.organization ?? ({} as ProducerIdentity['organization']);
  if (!IDNATPS.test(String(p.idNatPs ?? ''))) problems.push('idNatPs-invalide');
  if (!CISIS_SPECIALTIES.has(String(p.specialtyCode ?? ''))) problems.push('specialite-inconnue');
  if (!String(p.family ?? '').trim()) problems.push('nom-absent');
  if (p.telecom !== undefined && p.telecom !== '' && !TELECOM.test(p.telecom))
    problems.push('telecom-invalide');
  if (!IDNATST.test(String(o.idNatSt ?? ''))) problems.push('idNatSt-invalide');
  if (!String(o.name ?? '').trim()) problems.push('structure-sans-nom');
  if (!CISIS_PRACTICE_SETTINGS.has(String(o.practiceSettingCode ?? '')))
    problems.push('cadre-inconnu');
  if (!CISIS_FACILITY_TYPES.has(String(o.healthcareFacilityTypeCode ?? '')))
    problems.push('secteur-inconnu');
  return problems;
}

export function checkProducer(identity: ProducerIdentity): void {
  const problems = producerProblems(identity);
  if (problems.length) throw new InvalidProducerIdentityError(problems);
}

const coded = (code: string, value: CodedValue | undefined): Attributes => [
  ['code', code],
  ['codeSystem', value?.codeSystem],
  ['displayName', value?.label],
];

type Writer = ReturnType<typeof createXmlWriter>;

function assignedEntity(
  w: Writer,
  identity: ProducerIdentity,
  name: 'assignedAuthor' | 'assignedEntity',
) {
  const p = identity.professional;
  const o = identity.organization;
  w.open(name);
  w.leaf('id', [
    ['root', '1.2.250.1.71.4.2.1'],
    ['extension', p.idNatPs],
  ]);
  w.leaf('code', coded(p.specialtyCode, CISIS_SPECIALTIES.get(p.specialtyCode)));
  w.leaf('addr', [['nullFlavor', 'UNK']]);
  if (p.telecom) {
    w.leaf('telecom', [
      ['value', p.telecom],
      ['use', 'WP'],
    ]);
  } else w.leaf('telecom', [['nullFlavor', 'UNK']]);
  w.open('assignedPerson');
  w.open('name');
  if (p.given) w.leaf('given', [], p.given);
  w.leaf('family', [], p.family);
  w.close('name');
  w.close('assignedPerson');
  w.open('representedOrganization');
  w.leaf('id', [
    ['root', '1.2.250.1.71.4.2.2'],
    ['extension', o.idNatSt],
  ]);
  w.leaf('name', [], o.name);
  if (name === 'assignedEntity') {
    w.leaf(
      'standardIndustryClassCode',
      coded(o.practiceSettingCode, CISIS_PRACTICE_SETTINGS.get(o.practiceSettingCode)),
    );
  }
  w.close('representedOrganization');
  w.close(name);
}

/** The author, custodian, legal authenticator, service event and encounter of a deposit's header. */
function writeProducerBlocks(w: Writer, producer: DocumentProducer, created: string): void {
  const identity = producer.identity;
  const o = identity.organization;
  w.open('author');
  w.leaf('time', [['value', created]]);
  assignedEntity(w, identity, 'assignedAuthor');
  w.close('author');
  w.open('custodian');
  w.open('assignedCustodian');
  w.open('representedCustodianOrganization');
  w.leaf('id', [
    ['root', '1.2.250.1.71.4.2.2'],
    ['extension', o.idNatSt],
  ]);
  w.leaf('name', [], o.name);
  w.close('representedCustodianOrganization');
  w.close('assignedCustodian');
  w.close('custodian');
  w.open('legalAuthenticator');
  w.leaf('time', [['value', created]]);
  w.leaf('signatureCode', [['code', 'S']]);
  assignedEntity(w, identity, 'assignedEntity');
  w.close('legalAuthenticator');
  w.open('documentationOf');
  w.open('serviceEvent', [['classCode', 'ACT']]);
  w.open('effectiveTime');
  w.leaf('low', [['value', cdaTime(producer.serviceEventTime)]]);
  w.close('effectiveTime');
  w.open('performer', [['typeCode', 'PRF']]);
  assignedEntity(w, identity, 'assignedEntity');
  w.close('performer');
  w.close('serviceEvent');
  w.close('documentationOf');
  w.open('componentOf');
  w.open('encompassingEncounter');
  w.open('effectiveTime');
  if (producer.encounterTime) w.leaf('low', [['value', cdaTime(producer.encounterTime)]]);
  else w.leaf('low', [['nullFlavor', 'UNK']]);
  w.close('effectiveTime');
  w.open('location');
  w.open('healthCareFacility');
  w.leaf(
    'code',
    coded(o.healthcareFacilityTypeCode, CISIS_FACILITY_TYPES.get(o.healthcareFacilityTypeCode)),
  );
  w.close('healthCareFacility');
  w.close('location');
  w.close('encompassingEncounter');
  w.close('componentOf');
}

/**
 * The producer blocks of a CDA header as lines (two spaces per level from
 * the first block), every value escaped; the identity is checked first.
 */
export function producerCdaBlocks(
  identity: ProducerIdentity,
  serviceEventTime: string,
  encounterTime: string | undefined,
  documentTime: string,
): string[] {
  checkProducer(identity);
  const w = createXmlWriter(false);
  writeProducerBlocks(
    w,
    { identity, serviceEventTime, ...(encounterTime ? { encounterTime } : {}) },
    cdaTime(documentTime),
  );
  return w.text().trimEnd().split('\n');
}

/** The CDA R2 envelope of a deposited document (non-XML body), every value escaped. */
export function buildDepositCda(
  document: ClinicalDocument,
  result: InsResult | null | undefined,
): string {
  if (!isQualifiedIns(result)) throw new UnqualifiedInsIdentityError();
  const traits = result.traits;
  const given = givenNames(traits);
  if (!String(traits.birthLastName ?? '').trim() || !given.length)
    throw new IncompleteInsTraitsError();
  const birthTime = String(traits.birthDate ?? '').replace(/-/g, '');
  if (!/^\d{8}$/.test(birthTime)) throw new InvalidCdaTimestampError(String(traits.birthDate));
  const version = document.versionNumber ?? 1;
  if (!Number.isInteger(version) || version < 1)
    throw new Error(`versionNumber invalide : ${version}.`);
  const type = documentType(document.loincCode);
  const created = cdaTime(document.creationTime);
  const producer = document.producer;
  if (producer) checkProducer(producer.identity);

  const w = createXmlWriter();
  w.open('ClinicalDocument', [['xmlns', 'urn:hl7-org:v3']]);
  w.leaf('realmCode', [['code', 'FR']]);
  w.leaf('typeId', [
    ['root', '2.16.840.1.113883.1.3'],
    ['extension', 'POCD_HD000040'],
  ]);
  for (const root of [
    '2.16.840.1.113883.2.8.2.1',
    '1.2.250.1.213.1.1.1.1',
    '1.3.6.1.4.1.19376.1.2.20',
  ])
    w.leaf('templateId', [['root', root]]);
  w.leaf('id', [['root', document.uniqueId]]);
  w.leaf('code', [
    ['code', type.code],
    ['codeSystem', type.codeSystem],
    ['codeSystemName', type.codeSystemName],
    ['displayName', document.loincDisplayName],
  ]);
  w.leaf('title', [], document.title);
  w.leaf('effectiveTime', [['value', created]]);
  w.leaf('confidentialityCode', [
    ['code', 'N'],
    ['displayName', 'Normal'],
    ['codeSystem', '2.16.840.1.113883.5.25'],
  ]);
  w.leaf('languageCode', [['code', document.languageCode ?? 'fr-FR']]);
  if (document.setId) w.leaf('setId', [['root', document.setId]]);
  w.leaf('versionNumber', [['value', String(version)]]);

  w.open('recordTarget');
  w.open('patientRole');
  w.leaf('id', [
    ['root', result.oid],
    ['extension', result.matricule],
  ]);
  w.open('patient');
  w.open('name');
  w.leaf('family', [['qualifier', 'BR']], traits.birthLastName);
  w.leaf('given', [['qualifier', 'BR']], given[0]);
  w.leaf('given', [], given.join(' '));
  w.close('name');
  w.leaf('administrativeGenderCode', [
    ['code', traits.sex],
    ['displayName', traits.sex === 'M' ? 'Masculin' : traits.sex === 'F' ? 'Féminin' : undefined],
    ['codeSystem', '2.16.840.1.113883.5.1'],
  ]);
  w.leaf('birthTime', [['value', birthTime]]);
  if (traits.birthPlaceCode) {
    w.open('birthplace');
    w.open('place');
    w.open('addr');
    w.leaf('county', [], traits.birthPlaceCode);
    w.close('addr');
    w.close('place');
    w.close('birthplace');
  }
  w.close('patient');
  w.close('patientRole');
  w.close('recordTarget');

  if (producer) writeProducerBlocks(w, producer, created);

  w.open('component');
  w.open('nonXMLBody');
  w.leaf(
    'text',
    [
      ['mediaType', document.mimeType],
      ['representation', 'B64'],
    ],
    document.contentBase64,
  );
  w.close('nonXMLBody');
  w.close('component');
  w.close('ClinicalDocument');
  return w.text();
}
