import { INS_NIA_OID, INS_NIR_OID, insKeyValid } from './identity.ts';
import {
  attrOf,
  childElement,
  childElements,
  findElement,
  findElements,
  parseXml,
  pathElement,
  rawTextOf,
  textOf,
  textLeavingOut,
  textValue,
  type XmlElement,
} from './xml.ts';
import { XDM_MAX_ENTRY_BYTES } from './zip.ts';

/** The identity a received document declares: traits to check, never a link to a patient. */
export interface CdaPatientIdentity {
  ins?: { matricule: string; oid: string; keyValid?: boolean };
  birthLastName?: string;
  firstNames?: string[];
  /** ISO date. */
  birthDate?: string;
  sex?: 'M' | 'F';
  birthPlaceCode?: string;
}

export interface CdaHeaderMetadata {
  title?: string;
  type?: { code: string; label?: string };
  createdAt?: string;
  serviceEventAt?: { from?: string; to?: string };
  patient?: string;
  author?: { name?: string; organization?: string };
  version?: string;
  acts: string[];
  patientIdentity?: CdaPatientIdentity;
}

export type CdaBody =
  { kind: 'document'; mediaType: string; bytes: Uint8Array } | { kind: 'text'; text: string };

/**
 * HL7 date-time to ISO: "20260314" → "2026-03-14", "202603140930…" →
 * "2026-03-14T09:30" (seconds and zone dropped). Other forms stay as written.
 */
export function isoFromHl7(value: string | undefined): string | undefined {
  if (value === undefined || value === '') return undefined;
  const m = /^(\d{4})(\d{2})(\d{2})(?:(\d{2})(\d{2})(?:\d{2}(?:\.\d+)?)?)?(?:[+-]\d{4})?$/.exec(
    value,
  );
  if (!m) return value;
  const date = `${m[1]}-${m[2]}-${m[3]}`;
  return m[4] === undefined ? date : `${date}T${m[4]}:${m[5]}`;
}

/** Standard base64 to bytes with the platform's decoder (agent and page alike); null when refused. */
function decodeBase64(encoded: string): Uint8Array | null {
  try {
    const binary = atob(encoded);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  } catch {
    return null;
  }
}

// The header ends where the body starts; `componentOf` is part of the header.
const BODY_START = /<(?:[\w.-]+:)?component[\s>/]/;

function clinicalDocument(text: string, headerOnly: boolean): XmlElement | undefined {
  if (!/<(?:[\w.-]+:)?ClinicalDocument[\s>/]/.test(text)) return undefined;
  let source = text;
  if (headerOnly) {
    const body = BODY_START.exec(text);
    if (body) source = text.slice(0, body.index);
  }
  return findElement(parseXml(source), 'ClinicalDocument');
}

function qualifiers(el: XmlElement): string[] {
  return (el.attrs['qualifier'] ?? '').split(/\s+/).filter(Boolean);
}

/** A person's name: its prefix, given and family parts in document order, else its text. */
function personName(name: XmlElement | undefined): string | undefined {
  if (!name) return undefined;
  const parts = childElements(name).filter(
    (p) => p.local === 'prefix' || p.local === 'given' || p.local === 'family',
  );
  if (parts.length === 0) return textValue(name);
  const joined = parts
    .map((p) => textOf(p))
    .filter(Boolean)
    .join(' ');
  return joined === '' ? undefined : joined;
}

function readPatientIdentity(doc: XmlElement): CdaPatientIdentity | undefined {
  const role = pathElement(doc, 'recordTarget', 'patientRole');
  if (!role) return undefined;
  const identity: CdaPatientIdentity = {};
  for (const id of childElements(role, 'id')) {
    const root = attrOf(id, 'root');
    const extension = attrOf(id, 'extension');
    if (
      (root === INS_NIR_OID || root === INS_NIA_OID) &&
      extension &&
      /^[0-9AB]{15}$/.test(extension)
    ) {
      const ins: NonNullable<CdaPatientIdentity['ins']> = { matricule: extension, oid: root };
      if (root === INS_NIR_OID) {
        const valid = insKeyValid(extension);
        if (valid !== undefined) ins.keyValid = valid;
      }
      identity.ins = ins;
      break;
    }
  }
  const patient = childElement(role, 'patient');
  const names = childElements(patient, 'name');
  const families = names.flatMap((n) => childElements(n, 'family'));
  const birthFamily = families.find((f) => qualifiers(f).includes('BR'));
  const birthLastName = textValue(birthFamily);
  if (birthLastName) {
    identity.birthLastName = birthLastName;
    const givens = names.flatMap((n) => childElements(n, 'given'));
    const split = (els: XmlElement[]): string[] =>
      els.flatMap((g) => textOf(g).split(' ')).filter(Boolean);
    const plain = split(givens.filter((g) => qualifiers(g).length === 0));
    const firstNames =
      plain.length > 0 ? plain : split(givens.filter((g) => qualifiers(g).includes('BR')));
    if (firstNames.length > 0) identity.firstNames = firstNames;
  }
  const birthTime = /^\d{8}/.exec(attrOf(childElement(patient, 'birthTime'), 'value') ?? '');
  if (birthTime) identity.birthDate = isoFromHl7(birthTime[0]) as string;
  const sex = attrOf(childElement(patient, 'administrativeGenderCode'), 'code');
  if (sex === 'M' || sex === 'F') identity.sex = sex;
  const birthplace = childElement(patient, 'birthplace') ?? childElement(patient, 'birthPlace');
  const county = textValue(findElement(findElement(birthplace, 'addr'), 'county'));
  if (county) identity.birthPlaceCode = county;
  return Object.keys(identity).length > 0 ? identity : undefined;
}

/**
 * Reads the header of a CDA R2 document: only what precedes the body, so a
 * section's code or date is never taken for the document's; participant
 * blocks never give the document's code, title or dates. Nothing when the
 * text holds no `ClinicalDocument`.
 */
export function readCdaHeader(text: string): CdaHeaderMetadata | undefined {
  const doc = clinicalDocument(text, true);
  if (!doc) return undefined;
  const meta: CdaHeaderMetadata = { acts: [] };

  const title = textValue(childElement(doc, 'title'));
  if (title) meta.title = title;
  const code = childElement(doc, 'code');
  const typeCode = attrOf(code, 'code');
  if (typeCode) {
    const label = attrOf(code, 'displayName');
    meta.type = label ? { code: typeCode, label } : { code: typeCode };
  }
  const createdAt = isoFromHl7(attrOf(childElement(doc, 'effectiveTime'), 'value'));
  if (createdAt) meta.createdAt = createdAt;
  const version = attrOf(childElement(doc, 'versionNumber'), 'value');
  if (version) meta.version = version;

  const documentations = childElements(doc, 'documentationOf');
  const firstEvent = documentations.map((d) => childElement(d, 'serviceEvent')).find(Boolean);
  const eventTime = childElement(firstEvent, 'effectiveTime');
  if (eventTime) {
    const from = isoFromHl7(
      attrOf(childElement(eventTime, 'low'), 'value') ?? attrOf(eventTime, 'value'),
    );
    const to = isoFromHl7(attrOf(childElement(eventTime, 'high'), 'value'));
    if (from || to) meta.serviceEventAt = { ...(from ? { from } : {}), ...(to ? { to } : {}) };
  }
  for (const d of documentations) {
    const eventCode = pathElement(d, 'serviceEvent', 'code');
    const act = attrOf(eventCode, 'displayName') ?? attrOf(eventCode, 'code');
    if (act) meta.acts.push(act);
  }

  const patient = personName(pathElement(doc, 'recordTarget', 'patientRole', 'patient', 'name'));
  if (patient) meta.patient = patient;
  const assigned = pathElement(doc, 'author', 'assignedAuthor');
  const authorName = personName(pathElement(assigned, 'assignedPerson', 'name'));
  const organization = textValue(pathElement(assigned, 'representedOrganization', 'name'));
  if (authorName || organization) {
    meta.author = {
      ...(authorName ? { name: authorName } : {}),
      ...(organization ? { organization } : {}),
    };
  }
  const identity = readPatientIdentity(doc);
  if (identity) meta.patientIdentity = identity;
  return meta;
}

const BASE64 = /^[A-Za-z0-9+/]+={0,2}$/;

/**
 * Reads the body of a CDA R2 document: the embedded document of a
 * `nonXMLBody` (base64, at most {@link XDM_MAX_ENTRY_BYTES} once decoded) or
 * its text, else the titles and texts of the sections of a `structuredBody`.
 * Nothing when there is no readable body.
 */
export function readCdaBody(text: string): CdaBody | undefined {
  const doc = clinicalDocument(text, false);
  if (!doc) return undefined;
  const components = childElements(doc, 'component');
  const nonXml = components.map((c) => childElement(c, 'nonXMLBody')).find(Boolean);
  if (nonXml) {
    const content = childElement(nonXml, 'text');
    if (!content) return undefined;
    const representation = (attrOf(content, 'representation') ?? 'TXT').toUpperCase();
    if (representation === 'B64') {
      const encoded = rawTextOf(content).replace(/\s+/g, '');
      if (!BASE64.test(encoded)) return undefined;
      const padding = encoded.endsWith('==') ? 2 : encoded.endsWith('=') ? 1 : 0;
      if (Math.floor((encoded.length * 3) / 4) - padding > XDM_MAX_ENTRY_BYTES) return undefined;
      const bytes = decodeBase64(encoded);
      if (!bytes) return undefined;
      return {
        kind: 'document',
        mediaType: attrOf(content, 'mediaType') ?? 'application/octet-stream',
        bytes,
      };
    }
    const plain = textOf(content);
    return plain ? { kind: 'text', text: plain } : undefined;
  }
  const structured = components.map((c) => childElement(c, 'structuredBody')).find(Boolean);
  if (!structured) return undefined;
  const sections: string[] = [];
  for (const section of findElements(structured, 'section')) {
    // A section's own title and text: a section inside them (never so in a
    // valid document) is read as a section of its own, not again as text.
    const parts = [
      textLeavingOut(childElement(section, 'title'), 'section'),
      textLeavingOut(childElement(section, 'text'), 'section'),
    ].filter(Boolean);
    if (parts.length > 0) sections.push(parts.join('\n'));
  }
  return sections.length > 0 ? { kind: 'text', text: sections.join('\n\n') } : undefined;
}
