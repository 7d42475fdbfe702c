// The IHE XDM package that carries a CDA document by mail: a cover page, a
// read-me, the ebRIM metadata of the submission set and the document. The
// caller zips and sends it.

import {
  CONFIDENTIALITY_VIOLATION,
  confidentialityDisplay,
  isConfidentialityCode,
  OID_LOINC,
  type CodedValue,
  type DocumentReport,
} from './cda-document.ts';
import {
  assertVerified,
  effectiveOid,
  OID_INS_NIA,
  OID_INS_NIR,
  type VerifiedIns,
} from './identity.ts';
import {
  ASSOCIATION_HAS_MEMBER,
  assertNoViolations,
  OID_CONFIDENTIALITY,
  OID_J02_FACILITY_TYPE,
  OID_J04_PRACTICE_SETTING,
  requiredField,
  validateXdmPackage,
  XDS_DOCUMENT_ENTRY,
  XDS_DOCUMENT_ENTRY_PATIENT_ID,
  XDS_DOCUMENT_ENTRY_UNIQUE_ID,
  XDS_SUBMISSION_SET_UNIQUE_ID,
  type DocumentViolation,
} from './validation.ts';
import {
  XDM_DOCUMENT_PATH,
  XDM_INDEX_PATH,
  XDM_METADATA_PATH,
  XDM_README_PATH,
  type XdmEntry,
  type XdmPackage,
} from './xdm-layout.ts';
import { classCodeForTypeCode, createXmlWriter, escapeXml, hl7Time } from '@voldrane/xdm';

export const XDM_FORMAT_MIME_SUFFICIENT = 'urn:ihe:iti:xds:2017:mimeTypeSufficient';
const FORMAT_CODE_SYSTEM = '1.3.6.1.4.1.19376.1.2.3';
const CLASS_CODE_SYSTEM = '1.2.250.1.213.1.1.4.1';
const FACILITY = { code: 'SA07', display: 'Cabinet de ville', system: '1.2.250.1.213.1.6.1.1' };
const PRACTICE = { code: 'SM26', display: 'Médecine générale', system: '1.2.250.1.213.2.28' };

const STATUS_APPROVED = 'urn:oasis:names:tc:ebxml-regrep:StatusType:Approved';
const SCHEME = {
  classCode: 'urn:uuid:41a5887f-8865-4c09-adf7-e362475b143a',
  confidentialityCode: 'urn:uuid:f4f85eac-e6cb-4883-b524-f2705394840f',
  formatCode: 'urn:uuid:a09d5840-386c-46f2-b5ad-9c3699a4309d',
  healthcareFacilityTypeCode: 'urn:uuid:f33fb8ac-18af-42cc-ae0e-ed0b0bdb91e1',
  practiceSettingCode: 'urn:uuid:cccf5598-8b07-4b77-a05e-ae952c785ead',
  typeCode: 'urn:uuid:f0306f51-975f-434e-a61c-c59651d33983',
  submissionSet: 'urn:uuid:a54d6aa5-d40d-43f9-88c5-b4633d873bdd',
  submissionSetPatientId: 'urn:uuid:6b5aea1a-874d-4603-a4bc-96a0a7b38446',
  submissionSetSourceId: 'urn:uuid:554ac39e-e3fe-47fe-b233-965d2a147832',
};

export interface PatientId {
  root: string;
  extension: string;
}

export interface XdmInput {
  report: DocumentReport;
  ins: VerifiedIns;
  /** Patient ids of a received document. */
  receivedIds?: readonly PatientId[];
  cda: string;
  documentUniqueId: string;
  submissionSetUniqueId: string;
  sourceId: string;
  confidentialityCode: string;
  createdAt: string;
  formatCode?: string;
  authorName?: string;
  title?: string;
  /** The document's own codes, so the metadata never contradicts the CDA; the defaults otherwise. */
  practiceSetting?: CodedValue;
  healthcareFacilityType?: CodedValue;
}

/** A document's coded value for the metadata, with the CDA's default system; the fallback when absent. */
function codedOr(
  value: CodedValue | undefined,
  fallback: { code: string; display: string; system: string },
  defaultSystem: string,
): { code: string; display: string; system: string } {
  if (!value?.code?.trim()) return fallback;
  return {
    code: value.code,
    display: value.display,
    system: value.codeSystem?.trim() || defaultSystem,
  };
}

/** The XDS form of the patient's INS: "<matricule>^^^&<OID>&ISO". */
export function xdsPatientId(ins: VerifiedIns): string {
  return `${ins.matricule}^^^&${effectiveOid(ins)}&ISO`;
}

/** Splits patient ids into INS and local ids (IPP) by their OID, never by the value's shape. */
export function sortPatientIds(ids: readonly PatientId[]): {
  ins: PatientId[];
  local: PatientId[];
} {
  const ins: PatientId[] = [];
  const local: PatientId[] = [];
  for (const id of ids) (id.root === OID_INS_NIR || id.root === OID_INS_NIA ? ins : local).push(id);
  return { ins, local };
}

/** The source patient ids: the received local ids in XDS form, else the patient's INS. */
export function xdsSourcePatientIds(
  ins: VerifiedIns,
  received: readonly PatientId[] = [],
): string[] {
  const { local } = sortPatientIds(received);
  return local.length > 0
    ? local.map((id) => `${id.extension}^^^&${id.root}&ISO`)
    : [xdsPatientId(ins)];
}

function inputViolations(input: XdmInput): DocumentViolation[] {
  const found: Array<DocumentViolation | undefined> = [
    requiredField(input.documentUniqueId, 'documentUniqueId'),
    requiredField(input.submissionSetUniqueId, 'submissionSetUniqueId'),
    requiredField(input.sourceId, 'sourceId'),
    requiredField(input.createdAt, 'createdAt'),
    requiredField(input.cda, 'cda'),
    requiredField(input.report?.title, 'report.title'),
  ];
  const typeCode = input.report?.typeCode?.code ?? '';
  if (!classCodeForTypeCode(typeCode)) {
    found.push({
      kind: 'missing-field',
      field: 'classCode',
      detail: `le typeCode ${typeCode} est absent de la table J07 de l'ANS : sa classe ne se devine pas`,
    });
  }
  if (!isConfidentialityCode(input.confidentialityCode)) found.push(CONFIDENTIALITY_VIOLATION);
  return found.filter((v): v is DocumentViolation => v !== undefined);
}

function indexPage(report: DocumentReport): string {
  return [
    '<!DOCTYPE html>',
    '<html lang="fr">',
    '<head>',
    '<meta charset="utf-8">',
    '<title>Document de santé</title>',
    '</head>',
    '<body>',
    '<h1>Document de santé</h1>',
    `<p>Type : ${escapeXml(report.typeCode.display)} (LOINC ${escapeXml(report.typeCode.code)})</p>`,
    `<p>Date du document : ${escapeXml(report.issuedAt)}</p>`,
    `<p>Ce paquet suit le profil IHE XDM ; le document se trouve dans ${XDM_DOCUMENT_PATH}.</p>`,
    '</body>',
    '</html>',
    '',
  ].join('\n');
}

const README = [
  'Paquet IHE XDM',
  '',
  "Ce message contient un document de sante au format CDA R2, identifie par l'INS",
  'du patient. Un logiciel de cabinet reference Segur (couloir messagerie) le range',
  'automatiquement dans le dossier patient correspondant.',
  '',
  'Arborescence :',
  `  ${XDM_INDEX_PATH}                      page de garde`,
  `  ${XDM_METADATA_PATH}  metadonnees ebRIM du lot de soumission`,
  `  ${XDM_DOCUMENT_PATH}  le document CDA`,
  '',
].join('\n');

function metadata(input: XdmInput, documentClass: { code: string; display: string }): string {
  const { report, ins } = input;
  const name = input.title?.trim() || report.title;
  const patientId = xdsPatientId(ins);
  const w = createXmlWriter();
  const slot = (slotName: string, values: readonly string[]): void => {
    w.open('rim:Slot', [['name', slotName]]);
    w.open('rim:ValueList');
    for (const v of values) w.leaf('rim:Value', [], v);
    w.close('rim:ValueList');
    w.close('rim:Slot');
  };
  const localized = (value: string): void => {
    w.open('rim:Name');
    w.leaf('rim:LocalizedString', [['value', value]]);
    w.close('rim:Name');
  };
  const classification = (
    id: string,
    scheme: string,
    code: string,
    display: string,
    system: string,
  ): void => {
    w.open('rim:Classification', [
      ['id', id],
      ['classificationScheme', scheme],
      ['classifiedObject', 'Document01'],
      ['nodeRepresentation', code],
    ]);
    slot('codingScheme', [system]);
    localized(display);
    w.close('rim:Classification');
  };
  const identifier = (
    id: string,
    scheme: string,
    owner: string,
    value: string,
    label: string,
  ): void => {
    w.open('rim:ExternalIdentifier', [
      ['id', id],
      ['identificationScheme', scheme],
      ['registryObject', owner],
      ['value', value],
    ]);
    localized(label);
    w.close('rim:ExternalIdentifier');
  };

  w.open('lcm:SubmitObjectsRequest', [
    ['xmlns:lcm', 'urn:oasis:names:tc:ebxml-regrep:xsd:lcm:3.0'],
    ['xmlns:rim', 'urn:oasis:names:tc:ebxml-regrep:xsd:rim:3.0'],
    ['xmlns:rs', 'urn:oasis:names:tc:ebxml-regrep:xsd:rs:3.0'],
  ]);
  w.open('rim:RegistryObjectList');

  w.open('rim:ExtrinsicObject', [
    ['id', 'Document01'],
    ['mimeType', 'text/xml'],
    ['objectType', XDS_DOCUMENT_ENTRY],
    ['status', STATUS_APPROVED],
  ]);
  slot('creationTime', [hl7Time(input.createdAt)]);
  slot('languageCode', ['fr-FR']);
  slot('serviceStartTime', [hl7Time(report.issuedAt)]);
  slot('sourcePatientId', xdsSourcePatientIds(ins, input.receivedIds));
  if (input.authorName?.trim()) slot('authorPerson', [input.authorName]);
  localized(name);
  const facility = codedOr(input.healthcareFacilityType, FACILITY, OID_J02_FACILITY_TYPE);
  const practice = codedOr(input.practiceSetting, PRACTICE, OID_J04_PRACTICE_SETTING);
  classification(
    'cl-type',
    SCHEME.typeCode,
    report.typeCode.code,
    report.typeCode.display,
    OID_LOINC,
  );
  classification(
    'cl-class',
    SCHEME.classCode,
    documentClass.code,
    documentClass.display,
    CLASS_CODE_SYSTEM,
  );
  classification(
    'cl-conf',
    SCHEME.confidentialityCode,
    input.confidentialityCode,
    confidentialityDisplay(input.confidentialityCode),
    OID_CONFIDENTIALITY,
  );
  classification(
    'cl-format',
    SCHEME.formatCode,
    input.formatCode?.trim() || XDM_FORMAT_MIME_SUFFICIENT,
    'Format du document',
    FORMAT_CODE_SYSTEM,
  );
  classification(
    'cl-facility',
    SCHEME.healthcareFacilityTypeCode,
    facility.code,
    facility.display,
    facility.system,
  );
  classification(
    'cl-practice',
    SCHEME.practiceSettingCode,
    practice.code,
    practice.display,
    practice.system,
  );
  identifier(
    'ei-doc-patient',
    XDS_DOCUMENT_ENTRY_PATIENT_ID,
    'Document01',
    patientId,
    'XDSDocumentEntry.patientId',
  );
  identifier(
    'ei-doc-unique',
    XDS_DOCUMENT_ENTRY_UNIQUE_ID,
    'Document01',
    input.documentUniqueId,
    'XDSDocumentEntry.uniqueId',
  );
  w.close('rim:ExtrinsicObject');

  w.open('rim:RegistryPackage', [['id', 'SubmissionSet01']]);
  slot('submissionTime', [hl7Time(input.createdAt)]);
  localized(name);
  identifier(
    'ei-set-patient',
    SCHEME.submissionSetPatientId,
    'SubmissionSet01',
    patientId,
    'XDSSubmissionSet.patientId',
  );
  identifier(
    'ei-set-source',
    SCHEME.submissionSetSourceId,
    'SubmissionSet01',
    input.sourceId,
    'XDSSubmissionSet.sourceId',
  );
  identifier(
    'ei-set-unique',
    XDS_SUBMISSION_SET_UNIQUE_ID,
    'SubmissionSet01',
    input.submissionSetUniqueId,
    'XDSSubmissionSet.uniqueId',
  );
  w.close('rim:RegistryPackage');

  w.leaf('rim:Classification', [
    ['id', 'cl-submissionset'],
    ['classifiedObject', 'SubmissionSet01'],
    ['classificationNode', SCHEME.submissionSet],
  ]);

  w.open('rim:Association', [
    ['id', 'as-01'],
    ['associationType', ASSOCIATION_HAS_MEMBER],
    ['sourceObject', 'SubmissionSet01'],
    ['targetObject', 'Document01'],
  ]);
  slot('SubmissionSetStatus', ['Original']);
  w.close('rim:Association');

  w.close('rim:RegistryObjectList');
  w.close('lcm:SubmitObjectsRequest');
  return w.text();
}

/**
 * Builds the XDM package of a CDA document. Raises UnverifiedIdentityError
 * without a verified identity and SegurDocumentError listing every defect;
 * a type missing from the class table is refused, never given a class.
 */
export function buildXdmPackage(input: XdmInput): XdmPackage {
  assertVerified(input.ins);
  assertNoViolations(inputViolations(input));
  const documentClass = classCodeForTypeCode(input.report.typeCode.code) as {
    code: string;
    display: string;
  };
  const pkg: XdmPackage = {
    submissionSetId: input.submissionSetUniqueId,
    documentId: input.documentUniqueId,
    entries: [
      { path: XDM_INDEX_PATH, content: indexPage(input.report), encoding: 'utf-8' },
      { path: XDM_README_PATH, content: README, encoding: 'utf-8' },
      { path: XDM_METADATA_PATH, content: metadata(input, documentClass), encoding: 'utf-8' },
      { path: XDM_DOCUMENT_PATH, content: input.cda, encoding: 'utf-8' },
    ],
  };
  assertNoViolations(validateXdmPackage(pkg));
  return pkg;
}
