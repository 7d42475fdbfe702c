// Checks run on every produced document before anything leaves: a document
// is never sent with a missing field or a broken structure, and the error
// names every defect at once.

import { PravelonError } from '@voldrane/pravelon-core';
import {
  attrOf,
  childElement,
  childElements,
  findElement,
  findElements,
  parseXml,
  pathElement,
  textOf,
  type XmlElement,
} from '@voldrane/xdm/xml';
import {
  XDM_DOCUMENT_PATH,
  XDM_INDEX_PATH,
  XDM_METADATA_PATH,
  XDM_README_PATH,
  type XdmPackage,
} from './xdm-layout.ts';

export type ViolationKind = 'missing-field' | 'malformed-xml' | 'missing-element' | 'empty-value';

export interface DocumentViolation {
  kind: ViolationKind;
  field: string;
  detail: string;
}

export class SegurDocumentError extends PravelonError {
  readonly violations: DocumentViolation[];
  constructor(violations: DocumentViolation[]) {
    const lines = violations.map((v) => `  [${v.kind}] ${v.field} : ${v.detail}`);
    super(
      'document-invalide',
      [`Document Ségur invalide — ${violations.length} anomalie(s) :`, ...lines].join('\n'),
    );
    this.name = 'SegurDocumentError';
    this.violations = violations;
  }
}

export const OID_HL7_V3_NAMESPACE = 'urn:hl7-org:v3';
export const OID_CONFIDENTIALITY = '2.16.840.1.113883.5.25';
export const OID_J04_PRACTICE_SETTING = '1.2.250.1.213.1.1.5.467';
export const OID_J02_FACILITY_TYPE = '1.2.250.1.213.1.1.5.466';

export const XDS_DOCUMENT_ENTRY = 'urn:uuid:7edca82f-054d-47f2-a032-9b2a5b5186c1';
export const XDS_DOCUMENT_ENTRY_PATIENT_ID = 'urn:uuid:58a6f841-87b3-4a3e-92fd-a8ffeff98427';
export const XDS_DOCUMENT_ENTRY_UNIQUE_ID = 'urn:uuid:2e82c1f6-a085-4c72-9da3-8640a32e42ab';
export const XDS_SUBMISSION_SET_UNIQUE_ID = 'urn:uuid:96fdda7c-d067-4183-912e-bf5ee74998a8';
export const ASSOCIATION_HAS_MEMBER = 'urn:oasis:names:tc:ebxml-regrep:AssociationType:HasMember';

const REQUIRED = 'requis, absent ou vide';
const MISSING_ELEMENT = 'élément ou attribut obligatoire absent du document produit';
const MISSING_METADATA = 'élément ou identifiant obligatoire absent des métadonnées XDS';

/** A `missing-field` violation when the value is absent or only blanks. */
export function requiredField(value: unknown, field: string): DocumentViolation | undefined {
  const present =
    typeof value === 'string' ? value.trim() !== '' : value !== undefined && value !== null;
  return present ? undefined : { kind: 'missing-field', field, detail: REQUIRED };
}

const TAG = /<\/?([a-zA-Z][\w:.-]*)\b[^>]*?(\/)?>/g;

/**
 * Checks that tags nest. Enough for documents this system writes, where
 * every inserted text is escaped; not a parser for arbitrary XML.
 */
export function checkWellFormed(xml: string): DocumentViolation[] {
  const stack: string[] = [];
  const malformed = (detail: string): DocumentViolation[] => [
    { kind: 'malformed-xml', field: 'xml', detail },
  ];
  for (const m of xml.matchAll(TAG)) {
    const name = m[1] as string;
    if (m[0].startsWith('</')) {
      const top = stack.pop();
      if (top === undefined)
        return malformed(`balise fermante </${name}> sans ouverture correspondante`);
      if (top !== name) return malformed(`balise fermante </${name}> attendue </${top}>`);
    } else if (m[2] === undefined) {
      stack.push(name);
    }
  }
  const unclosed = stack.pop();
  return unclosed === undefined ? [] : malformed(`<${unclosed}> jamais refermée`);
}

function has(el: XmlElement | undefined, ...names: string[]): boolean {
  return !!el && names.every((n) => attrOf(el, n) !== undefined);
}

function nonEmpty(el: XmlElement | undefined): boolean {
  return textOf(el) !== '';
}

const ROOT =
  /^<\?xml[^>]*\?>\s*<ClinicalDocument\b[^>]*\sxmlns="urn:hl7-org:v3"[^>]*>[\s\S]*<\/ClinicalDocument>\s*$/;

/** Structural checks of a produced CDA R2 document, after well-formedness. */
export function validateCdaXml(xml: string): DocumentViolation[] {
  const malformed = checkWellFormed(xml);
  if (malformed.length > 0) return malformed;
  const doc = childElement(parseXml(xml), 'ClinicalDocument');
  const header = childElements(doc);
  const lastTemplate = header.map((el) => el.local).lastIndexOf('templateId');
  const afterTemplate = lastTemplate < 0 ? undefined : header[lastTemplate + 1];
  const role = pathElement(doc, 'recordTarget', 'patientRole');
  const components = childElements(doc, 'component');

  const checks: Array<[string, boolean]> = [
    ['ClinicalDocument (racine)', ROOT.test(xml) && !!doc],
    [
      'id (identifiant du document)',
      afterTemplate?.local === 'id' && has(afterTemplate, 'root', 'extension'),
    ],
    ['code (type LOINC)', has(childElement(doc, 'code'), 'code', 'codeSystem')],
    ['title', nonEmpty(childElement(doc, 'title'))],
    ['effectiveTime', has(childElement(doc, 'effectiveTime'), 'value')],
    [
      'recordTarget/patientRole/id (INS)',
      childElements(role, 'id').some((id) => has(id, 'root', 'extension')),
    ],
    [
      'recordTarget/patient/name',
      findElements(childElement(doc, 'recordTarget'), 'family').some(nonEmpty),
    ],
    [
      'author/assignedAuthor',
      childElements(doc, 'author').some((a) => !!childElement(a, 'assignedAuthor')),
    ],
    ['custodian/name', findElements(childElement(doc, 'custodian'), 'name').some(nonEmpty)],
    [
      'legalAuthenticator (responsable du document)',
      childElements(pathElement(doc, 'legalAuthenticator', 'assignedEntity'), 'id').some((id) =>
        has(id, 'root', 'extension'),
      ),
    ],
    [
      'eventCodeList (documentationOf/serviceEvent)',
      childElements(doc, 'documentationOf').some((d) =>
        has(pathElement(d, 'serviceEvent', 'code'), 'code', 'codeSystem'),
      ),
    ],
    [
      'practiceSetting (JDV J04)',
      findElements(doc, 'standardIndustryClassCode').some(
        (c) => attrOf(c, 'codeSystem') === OID_J04_PRACTICE_SETTING && has(c, 'code'),
      ),
    ],
    [
      'healthcareFacilityType (JDV J02)',
      findElements(doc, 'healthCareFacility').some((f) => {
        const code = childElement(f, 'code');
        return attrOf(code, 'codeSystem') === OID_J02_FACILITY_TYPE && has(code, 'code');
      }),
    ],
    [
      'confidentialityCode',
      attrOf(childElement(doc, 'confidentialityCode'), 'codeSystem') === OID_CONFIDENTIALITY,
    ],
    [
      'component (corps du document)',
      components.some(
        (c) => !!childElement(c, 'structuredBody') || !!childElement(c, 'nonXMLBody'),
      ),
    ],
  ];
  return checks
    .filter(([, ok]) => !ok)
    .map(([field]) => ({ kind: 'missing-element' as const, field, detail: MISSING_ELEMENT }));
}

function prefixed(prefix: string, violations: DocumentViolation[]): DocumentViolation[] {
  return violations.map((v) => ({ ...v, field: `${prefix}${v.field}` }));
}

function entryText(pkg: XdmPackage, path: string): string | undefined {
  const entry = pkg.entries.find((e) => e.path === path);
  if (!entry) return undefined;
  return entry.encoding === 'base64'
    ? Buffer.from(entry.content, 'base64').toString('utf8')
    : entry.content;
}

function validateMetadata(xml: string): DocumentViolation[] {
  const root = findElement(parseXml(xml), 'RegistryObjectList');
  const identifiers = findElements(root, 'ExternalIdentifier');
  const identifier = (scheme: string): boolean =>
    identifiers.some((e) => attrOf(e, 'identificationScheme') === scheme && has(e, 'value'));
  const checks: Array<[string, boolean]> = [
    [
      'ExtrinsicObject (DocumentEntry)',
      findElements(root, 'ExtrinsicObject').some(
        (e) => attrOf(e, 'objectType') === XDS_DOCUMENT_ENTRY,
      ),
    ],
    ['XDSDocumentEntry.patientId', identifier(XDS_DOCUMENT_ENTRY_PATIENT_ID)],
    ['XDSDocumentEntry.uniqueId', identifier(XDS_DOCUMENT_ENTRY_UNIQUE_ID)],
    ['RegistryPackage (SubmissionSet)', findElements(root, 'RegistryPackage').length > 0],
    ['XDSSubmissionSet.uniqueId', identifier(XDS_SUBMISSION_SET_UNIQUE_ID)],
    [
      'Association HasMember SubmissionSet01 → Document01',
      findElements(root, 'Association').some(
        (a) =>
          attrOf(a, 'associationType') === ASSOCIATION_HAS_MEMBER &&
          attrOf(a, 'sourceObject') === 'SubmissionSet01' &&
          attrOf(a, 'targetObject') === 'Document01',
      ),
    ],
  ];
  return checks
    .filter(([, ok]) => !ok)
    .map(([field]) => ({ kind: 'missing-element' as const, field, detail: MISSING_METADATA }));
}

/**
 * Checks an XDM package stage by stage (entries, metadata well-formedness,
 * metadata content, the CDA document); a stage runs only when the previous
 * one passed.
 */
export function validateXdmPackage(pkg: XdmPackage): DocumentViolation[] {
  const entryViolations: DocumentViolation[] = [];
  for (const path of [XDM_INDEX_PATH, XDM_README_PATH, XDM_METADATA_PATH, XDM_DOCUMENT_PATH]) {
    const text = entryText(pkg, path);
    if (text === undefined)
      entryViolations.push({
        kind: 'missing-element',
        field: path,
        detail: 'entrée absente du paquet',
      });
    else if (text.trim() === '')
      entryViolations.push({ kind: 'empty-value', field: path, detail: 'entrée vide' });
  }
  if (entryViolations.length > 0) return entryViolations;
  const metadata = entryText(pkg, XDM_METADATA_PATH) as string;
  const malformed = prefixed('METADATA.XML : ', checkWellFormed(metadata));
  if (malformed.length > 0) return malformed;
  const missing = prefixed('METADATA.XML : ', validateMetadata(metadata));
  if (missing.length > 0) return missing;
  return prefixed('DOC00001.XML : ', validateCdaXml(entryText(pkg, XDM_DOCUMENT_PATH) as string));
}

export function assertNoViolations(violations: DocumentViolation[]): void {
  if (violations.length > 0) throw new SegurDocumentError(violations);
}

export function assertValidCdaXml(xml: string): void {
  assertNoViolations(validateCdaXml(xml));
}

export function assertValidXdmPackage(pkg: XdmPackage): void {
  assertNoViolations(validateXdmPackage(pkg));
}
