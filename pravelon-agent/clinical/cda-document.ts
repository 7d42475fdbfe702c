// The CDA R2 document the clinical chain delivers, tagged with the patient's
// verified INS so that practice software files it by itself. Values from the
// message are copied verbatim; a document with a missing field or a guessed
// value is refused with every defect named, never produced truncated.

import { assertVerified, effectiveOid, type VerifiedIns } from './identity.ts';
import {
  assertNoViolations,
  OID_CONFIDENTIALITY,
  OID_HL7_V3_NAMESPACE,
  OID_J02_FACILITY_TYPE,
  OID_J04_PRACTICE_SETTING,
  requiredField,
  validateCdaXml,
  type DocumentViolation,
} from './validation.ts';
import { createXmlWriter, hl7Time } from '@voldrane/xdm';

export const OID_CISIS_HEADER_TEMPLATE = '1.2.250.1.213.1.1.1.1';
export const OID_LOINC = '2.16.840.1.113883.6.1';
export const OID_ADMINISTRATIVE_GENDER = '2.16.840.1.113883.5.1';
export const OID_RPPS = '1.2.250.1.71.4.2.1';
export const OID_FINESS = '1.2.250.1.71.4.2.2';
/** Placeholder root for documents numbered by this system. */
export const OID_PRAVELON_DOCUMENTS = '1.2.250.1.999.1';

export const SECTION_RESULTS = { code: '30954-2', display: "Résultats d'examens" } as const;
export const SECTION_NARRATIVE = { code: '55111-9', display: 'Compte rendu, texte' } as const;

export const CONFIDENTIALITY_CODES = {
  N: 'Normal',
  R: 'Restreint',
  V: 'Très restreint',
} as const;

export type ConfidentialityCode = keyof typeof CONFIDENTIALITY_CODES;

export function isConfidentialityCode(value: unknown): value is ConfidentialityCode {
  return value === 'N' || value === 'R' || value === 'V';
}

/** The label of a confidentiality code, empty when unknown. */
export function confidentialityDisplay(code: string): string {
  return isConfidentialityCode(code) ? CONFIDENTIALITY_CODES[code] : '';
}

/** A report's document type (LOINC). */
export interface DocumentType {
  code: string;
  display: string;
  system?: string;
}

export interface DocumentFinding {
  code?: string;
  label: string;
  value: string;
  unit?: string;
  referenceRange?: string;
  abnormalFlag?: string;
}

/** What a document carries of a clinical report. */
export interface DocumentReport {
  title: string;
  issuedAt: string;
  typeCode: DocumentType;
  findings: readonly DocumentFinding[];
  narrative: string;
}

export interface Organization {
  name: string;
  id?: string;
  /** OID of `id`; FINESS when absent. */
  idRoot?: string;
}

export interface DocumentAuthor {
  organization: Organization;
  personName?: string;
  idRpps?: string;
}

export interface DocumentRecipient {
  name?: string;
  /** Secure health mail address. */
  address?: string;
  idRpps?: string;
}

export interface CodedValue {
  code: string;
  display: string;
  codeSystem?: string;
}

export interface SegurDocumentInput {
  report: DocumentReport;
  ins: VerifiedIns;
  documentId: string;
  documentIdRoot?: string;
  createdAt: string;
  author: DocumentAuthor;
  custodian: Organization;
  recipient?: DocumentRecipient;
  /** Its RPPS is required. */
  legalAuthenticator: DocumentAuthor;
  serviceEvents: readonly CodedValue[];
  /** Value set J04. */
  practiceSetting: CodedValue;
  /** Value set J02. */
  healthcareFacilityType: CodedValue;
  confidentialityCode: string;
  language?: string;
  device?: { name: string; version?: string };
  pdf?: { base64: string; filename: string; mediaType?: string };
  /** Who confirmed the patient in the validation queue, when a person did. */
  confirmedBy?: { name: string; at: string };
}

export const CONFIDENTIALITY_VIOLATION: DocumentViolation = {
  kind: 'missing-field',
  field: 'confidentialityCode',
  detail:
    'doit être N (normal), R (restreint) ou V (très restreint) — posé par le praticien, jamais un défaut du logiciel',
};

function hasContent(input: SegurDocumentInput): boolean {
  const report = input.report;
  return (
    (report?.findings?.length ?? 0) > 0 ||
    (report?.narrative ?? '').trim() !== '' ||
    (input.pdf?.base64 ?? '').trim() !== ''
  );
}

function inputViolations(input: SegurDocumentInput): DocumentViolation[] {
  const found: Array<DocumentViolation | undefined> = [
    requiredField(input.documentId, 'documentId'),
    requiredField(input.createdAt, 'createdAt'),
    requiredField(input.report?.title, 'report.title'),
    requiredField(input.report?.typeCode?.code, 'report.typeCode.code'),
    requiredField(input.report?.typeCode?.display, 'report.typeCode.display'),
    requiredField(input.author?.organization?.name, 'author.organization.name'),
    requiredField(input.custodian?.name, 'custodian.name'),
    requiredField(input.ins?.birthName, 'ins.birthName'),
    requiredField(input.ins?.firstNames, 'ins.firstNames'),
    requiredField(input.ins?.birthDate, 'ins.birthDate'),
    requiredField(input.legalAuthenticator?.idRpps, 'legalAuthenticator'),
    requiredField(
      input.legalAuthenticator?.organization?.name,
      'legalAuthenticator.organization.name',
    ),
    requiredField(input.practiceSetting?.code, 'practiceSetting'),
    requiredField(input.healthcareFacilityType?.code, 'healthcareFacilityType'),
  ];
  const events = input.serviceEvents ?? [];
  if (events.length === 0 || events.some((e) => !e?.code?.trim() || !e?.codeSystem?.trim())) {
    found.push({
      kind: 'missing-field',
      field: 'eventCodeList',
      detail: 'au moins un serviceEvent, chacun avec code et codeSystem',
    });
  }
  if (!isConfidentialityCode(input.confidentialityCode)) found.push(CONFIDENTIALITY_VIOLATION);
  if (!hasContent(input)) {
    found.push({
      kind: 'missing-field',
      field: 'report',
      detail: 'aucun contenu à porter dans le document : ni résultat, ni texte, ni PDF',
    });
  }
  return found.filter((v): v is DocumentViolation => v !== undefined);
}

/** The narrative's blocks: separated by two or more line ends, trimmed, blank ones dropped. */
function paragraphs(narrative: string): string[] {
  return narrative
    .replace(/\r\n?/g, '\n')
    .split(/\n(?:[ \t]*\n)+/)
    .map((p) => p.trim())
    .filter(Boolean);
}

/**
 * Builds the CDA R2 document. Raises UnverifiedIdentityError without a
 * verified identity and SegurDocumentError listing every missing field or
 * structural defect.
 */
export function buildCda(input: SegurDocumentInput): string {
  assertVerified(input.ins);
  assertNoViolations(inputViolations(input));
  const { report, ins, author, custodian, recipient, legalAuthenticator: legal } = input;
  const w = createXmlWriter();

  w.open('ClinicalDocument', [
    ['xmlns', OID_HL7_V3_NAMESPACE],
    ['xmlns:xsi', 'http://www.w3.org/2001/XMLSchema-instance'],
    ['classCode', 'DOCCLIN'],
    ['moodCode', 'EVN'],
  ]);
  w.leaf('realmCode', [['code', 'FR']]);
  w.leaf('typeId', [
    ['root', '2.16.840.1.113883.1.3'],
    ['extension', 'POCD_HD000040'],
  ]);
  w.leaf('templateId', [['root', OID_CISIS_HEADER_TEMPLATE]]);
  w.leaf('id', [
    ['root', input.documentIdRoot?.trim() || OID_PRAVELON_DOCUMENTS],
    ['extension', input.documentId],
  ]);
  w.leaf('code', [
    ['code', report.typeCode.code],
    ['codeSystem', OID_LOINC],
    ['codeSystemName', 'LOINC'],
    ['displayName', report.typeCode.display],
  ]);
  w.leaf('title', [], report.title);
  w.leaf('effectiveTime', [['value', hl7Time(input.createdAt)]]);
  w.leaf('confidentialityCode', [
    ['code', input.confidentialityCode],
    ['codeSystem', OID_CONFIDENTIALITY],
  ]);
  w.leaf('languageCode', [['code', input.language?.trim() || 'fr-FR']]);

  // The patient's INS: the line that makes the practice software file the document.
  w.open('recordTarget');
  w.open('patientRole');
  w.leaf('id', [
    ['root', effectiveOid(ins)],
    ['extension', ins.matricule],
  ]);
  w.open('patient');
  w.open('name', [['use', 'L']]);
  w.leaf('family', [['qualifier', 'BR']], ins.birthName);
  for (const given of ins.firstNames.split(/[\s,]+/).filter(Boolean)) w.leaf('given', [], given);
  w.close('name');
  w.leaf('administrativeGenderCode', [
    ['code', ins.sex === 'U' ? 'UN' : ins.sex],
    ['codeSystem', OID_ADMINISTRATIVE_GENDER],
  ]);
  w.leaf('birthTime', [['value', hl7Time(ins.birthDate)]]);
  if (ins.birthPlaceCode?.trim()) {
    w.open('birthplace');
    w.open('place');
    w.open('addr');
    w.leaf('city', [], ins.birthPlaceCode);
    w.close('addr');
    w.close('place');
    w.close('birthplace');
  }
  w.close('patient');
  w.close('patientRole');
  w.close('recordTarget');

  const organization = (org: Organization, tag = 'representedOrganization'): void => {
    w.open(tag);
    if (org.id?.trim()) {
      w.leaf('id', [
        ['root', org.idRoot?.trim() || OID_FINESS],
        ['extension', org.id],
      ]);
    }
    w.leaf('name', [], org.name);
    w.close(tag);
  };
  const person = (name: string | undefined): void => {
    if (!name?.trim()) return;
    w.open('assignedPerson');
    w.leaf('name', [], name);
    w.close('assignedPerson');
  };

  // The report's issuer.
  w.open('author');
  w.leaf('time', [['value', hl7Time(report.issuedAt)]]);
  w.open('assignedAuthor');
  if (author.idRpps?.trim()) {
    w.leaf('id', [
      ['root', OID_RPPS],
      ['extension', author.idRpps],
    ]);
  } else {
    w.leaf('id', [['nullFlavor', 'UNK']]);
  }
  person(author.personName);
  organization(author.organization);
  w.close('assignedAuthor');
  w.close('author');

  // The document says it was assembled from a mail, and by what.
  if (input.device?.name?.trim()) {
    const device = input.device;
    w.open('author');
    w.leaf('time', [['value', hl7Time(input.createdAt)]]);
    w.open('assignedAuthor');
    w.leaf('id', [['nullFlavor', 'NA']]);
    w.open('assignedAuthoringDevice');
    w.leaf('manufacturerModelName', [], device.name);
    if (device.version?.trim()) w.leaf('softwareName', [], `${device.name} ${device.version}`);
    w.close('assignedAuthoringDevice');
    w.close('assignedAuthor');
    w.close('author');
  }

  w.open('custodian');
  w.open('assignedCustodian');
  organization(custodian, 'representedCustodianOrganization');
  w.close('assignedCustodian');
  w.close('custodian');

  if (recipient) {
    w.open('informationRecipient');
    w.open('intendedRecipient');
    if (recipient.idRpps?.trim()) {
      w.leaf('id', [
        ['root', OID_RPPS],
        ['extension', recipient.idRpps],
      ]);
    }
    if (recipient.address?.trim()) w.leaf('telecom', [['value', `mailto:${recipient.address}`]]);
    if (recipient.name?.trim()) {
      w.open('informationRecipient');
      w.leaf('name', [], recipient.name);
      w.close('informationRecipient');
    }
    w.close('intendedRecipient');
    w.close('informationRecipient');
  }

  w.open('legalAuthenticator');
  w.leaf('time', [['value', hl7Time(input.createdAt)]]);
  w.leaf('signatureCode', [['code', 'S']]);
  w.open('assignedEntity');
  w.leaf('id', [
    ['root', OID_RPPS],
    ['extension', legal.idRpps],
  ]);
  person(legal.personName);
  organization(legal.organization);
  w.close('assignedEntity');
  w.close('legalAuthenticator');

  // The person who confirmed which patient the report is about, as the agent recorded them.
  if (input.confirmedBy?.name.trim()) {
    w.open('authenticator');
    w.leaf('time', [['value', hl7Time(input.confirmedBy.at)]]);
    w.leaf('signatureCode', [['code', 'S']]);
    w.open('assignedEntity');
    w.leaf('id', [['nullFlavor', 'NI']]);
    person(input.confirmedBy.name);
    w.close('assignedEntity');
    w.close('authenticator');
  }

  input.serviceEvents.forEach((event, n) => {
    w.open('documentationOf');
    w.open('serviceEvent');
    w.leaf('code', [
      ['code', event.code],
      ['codeSystem', event.codeSystem],
      ['displayName', event.display],
    ]);
    if (n === 0) {
      w.open('performer', [['typeCode', 'PRF']]);
      w.open('assignedEntity');
      w.leaf('id', [
        ['root', OID_RPPS],
        ['extension', legal.idRpps],
      ]);
      w.open('representedOrganization');
      w.leaf('standardIndustryClassCode', [
        ['code', input.practiceSetting.code],
        ['codeSystem', input.practiceSetting.codeSystem?.trim() || OID_J04_PRACTICE_SETTING],
        ['displayName', input.practiceSetting.display],
      ]);
      w.close('representedOrganization');
      w.close('assignedEntity');
      w.close('performer');
    }
    w.close('serviceEvent');
    w.close('documentationOf');
  });

  w.open('componentOf');
  w.open('encompassingEncounter');
  w.open('location');
  w.open('healthCareFacility');
  w.leaf('code', [
    ['code', input.healthcareFacilityType.code],
    ['codeSystem', input.healthcareFacilityType.codeSystem?.trim() || OID_J02_FACILITY_TYPE],
    ['displayName', input.healthcareFacilityType.display],
  ]);
  w.close('healthCareFacility');
  w.close('location');
  w.close('encompassingEncounter');
  w.close('componentOf');

  w.open('component');
  if (input.pdf?.base64.trim()) {
    // The physician sees the piece as it was issued.
    w.open('nonXMLBody');
    w.leaf(
      'text',
      [
        ['mediaType', input.pdf.mediaType?.trim() || 'application/pdf'],
        ['representation', 'B64'],
      ],
      input.pdf.base64.replace(/\s+/g, ''),
    );
    w.close('nonXMLBody');
  } else {
    w.open('structuredBody');
    if (report.findings.length > 0) {
      w.open('component');
      w.open('section');
      w.leaf('code', [
        ['code', SECTION_RESULTS.code],
        ['codeSystem', OID_LOINC],
        ['codeSystemName', 'LOINC'],
        ['displayName', SECTION_RESULTS.display],
      ]);
      w.leaf('title', [], SECTION_RESULTS.display);
      w.open('text');
      w.open('table');
      w.open('thead');
      w.open('tr');
      for (const head of ['Analyse', 'Résultat', 'Unité', 'Valeurs de référence', 'Indicateur']) {
        w.leaf('th', [], head);
      }
      w.close('tr');
      w.close('thead');
      w.open('tbody');
      for (const f of report.findings) {
        w.open('tr');
        for (const cell of [f.label, f.value, f.unit, f.referenceRange, f.abnormalFlag]) {
          w.leaf('td', [], cell ?? '');
        }
        w.close('tr');
      }
      w.close('tbody');
      w.close('table');
      w.close('text');
      w.close('section');
      w.close('component');
    }
    w.open('component');
    w.open('section');
    w.leaf('code', [
      ['code', SECTION_NARRATIVE.code],
      ['codeSystem', OID_LOINC],
      ['codeSystemName', 'LOINC'],
      ['displayName', SECTION_NARRATIVE.display],
    ]);
    w.leaf('title', [], report.title);
    const blocks = paragraphs(report.narrative ?? '');
    if (blocks.length === 0) {
      w.leaf('text');
    } else {
      w.open('text');
      for (const block of blocks) w.leaf('paragraph', [], block);
      w.close('text');
    }
    w.close('section');
    w.close('component');
    w.close('structuredBody');
  }
  w.close('component');
  w.close('ClinicalDocument');

  const xml = w.text();
  assertNoViolations(validateCdaXml(xml));
  return xml;
}
