// Reading a clinical report out of a received message, and checking later
// that everything it cites is still in that message. HPRIM comes first; a
// message without it enters only when its own vocabulary says it is a result
// or it names an imaging examination. Every pattern run on mail text is
// linear in the length of the text.

import {
  classifyMessage,
  findNames,
  provenanceAt,
  resolveEntity,
  worstProvenance,
  type EntityCandidate,
  type EntityResolution,
  type NormalizedMessage,
  type Provenance,
  type Span,
} from '@voldrane/pravelon-core';
import type { DocumentType } from './cda-document.ts';
import { cdasDeclaredMatricule, clinicalReading, isCdaText } from './cda-reading.ts';
import { looksLikeHprim, parseHprim, type HprimReport } from './hprim.ts';
import {
  recognizeInsForm,
  type IdentityTraits,
  type ReceivedInsClaim,
  type Sex,
} from './identity.ts';
import { readReceivedIns } from './received-ins.ts';

export const LOINC_LAB_REPORT: DocumentType = {
  code: '11502-2',
  display: "Compte rendu d'examens de biologie médicale",
  system: 'LOINC',
};
export const LOINC_IMAGING_REPORT: DocumentType = {
  code: '18748-4',
  display: "Compte rendu d'imagerie médicale",
  system: 'LOINC',
};
export const LOINC_GENERIC_REPORT: DocumentType = {
  code: '34133-9',
  display: 'Compte rendu',
  system: 'LOINC',
};

export interface ReportEvidence {
  messageId: string;
  /** `text`: the message's reference text; `hprim`: the HPRIM attachment's own text. */
  anchor: 'text' | 'hprim';
  attachmentFilename?: string;
  provenance: Provenance;
  quote: string;
  span: Span;
}

export interface ReportFinding {
  code?: string;
  label: string;
  /** Verbatim, never converted. */
  value: string;
  unit?: string;
  referenceRange?: string;
  /** The laboratory's own flag, verbatim. */
  abnormalFlag?: string;
  evidence: ReportEvidence;
}

export interface ClinicalReport {
  messageId: string;
  source: 'hprim' | 'attachment' | 'body';
  attachmentFilename?: string;
  title: string;
  issuedAt: string;
  typeCode: DocumentType;
  traits: IdentityTraits;
  /** A matricule-shaped number read in the report: never an identity. */
  claimedMatricule?: string;
  receivedIns?: ReceivedInsClaim;
  entity: EntityResolution;
  findings: ReportFinding[];
  /** What goes into the document, verbatim. */
  narrative: string;
  fromOcr: boolean;
  hprim?: HprimReport;
  ambiguousAttachments?: boolean;
}

export interface ExtractOptions {
  typeCode?: DocumentType;
  /** Vocabulary domains for the result test; `sante` when absent. */
  domains?: readonly string[];
  receivedIns?: ReceivedInsClaim;
}

const IMAGING = new RegExp(
  '(?<![\\p{L}\\p{N}])(?:imagerie|radiologie|radiographie|scanner|scanographie|IRM|TDM|échographie|echographie|mammographie|radiology|imaging|ultrasound)(?![\\p{L}\\p{N}])',
  'iu',
);

const LABEL_STOP = new Set([
  'objet',
  'subject',
  'patient',
  'dossier',
  'réf',
  'ref',
  'référence',
  'reference',
  'date',
  'né',
  'née',
  'né(e)',
  'date de naissance',
  'born on',
  'docteur',
  'dr',
  'médecin',
  'medecin',
  'de',
  'à',
  'a',
  'to',
  'from',
  'téléphone',
  'telephone',
  'tél',
  'tel',
  'fax',
  'adresse',
  'address',
  'ins',
  'nir',
  'matricule',
  'prélèvement',
  'prelevement',
  'sexe',
  'sex',
]);

const NAME_CUE = /(?:^|[^\p{L}\p{N}])(?:Patiente?|Concerne|Nom)[ \t]*(?::[ \t]*)?$/u;
const BORN_AFTER = /^[ \t]*,?[ \t]*née?(?![\p{L}\p{N}])/u;
const BIRTH_DATE =
  /(?<![\p{L}\p{N}])(?:née?[ \t]+le|born[ \t]+on|date[ \t]+de[ \t]+naissance)[ \t]*(?::[ \t]*)?(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})(?!\d)/giu;
const SEX =
  /(?<![\p{L}\p{N}])sexe[ \t]*(?::[ \t]*)?(masculin|féminin|feminin|M|F)(?![\p{L}\p{N}])/iu;
const MATRICULE = /\b\d[\dABab \t.-]{13,20}\d\b/g;

interface Line {
  text: string;
  start: number;
}

function linesOf(text: string): Line[] {
  const lines: Line[] = [];
  let start = 0;
  for (;;) {
    const end = text.indexOf('\n', start);
    lines.push({ text: text.slice(start, end < 0 ? text.length : end), start });
    if (end < 0) return lines;
    start = end + 1;
  }
}

/** Whether a subject or text names an imaging examination as a whole word. */
export function namesImaging(text: string | undefined): boolean {
  return text !== undefined && IMAGING.test(text);
}

/** A "label : value" line, read by hand so a line of blanks costs linear time. */
function labelValue(line: string): { label: string; value: string } | undefined {
  const colon = line.indexOf(':');
  if (colon < 0) return undefined;
  const label = line.slice(0, colon).trim();
  const value = line.slice(colon + 1).trim();
  if (label.length < 2 || label.length > 60 || value === '') return undefined;
  return { label, value };
}

function isRealDate(year: number, month: number, day: number): boolean {
  const d = new Date(Date.UTC(year, month - 1, day));
  return d.getUTCFullYear() === year && d.getUTCMonth() === month - 1 && d.getUTCDate() === day;
}

function pad(n: number): string {
  return String(n).padStart(2, '0');
}

/** Traits read in mail text: a name read there is only ever a used name. */
export function traitsFromText(text: string, entity: EntityResolution): IdentityTraits {
  const traits: IdentityTraits = {};
  const lines = linesOf(text);
  let name: { surname: string; firstName: string } | undefined;
  for (const line of lines) {
    name = findNames(line.text).find((n) =>
      NAME_CUE.test(line.text.slice(Math.max(0, n.start - 40), n.start)),
    );
    if (name) break;
  }
  if (!name) {
    for (const line of lines) {
      name = findNames(line.text).find((n) => BORN_AFTER.test(line.text.slice(n.end, n.end + 40)));
      if (name) break;
    }
  }
  if (!name && entity.status === 'resolved') {
    name = findNames(entity.entity.label).find((n) => n.start === 0);
  }
  if (name) {
    traits.usedName = name.surname;
    if (name.firstName) traits.firstName = name.firstName;
  }
  for (const line of lines) {
    BIRTH_DATE.lastIndex = 0;
    let m: RegExpExecArray | null;
    while ((m = BIRTH_DATE.exec(line.text)) !== null) {
      const [day, month, year] = [Number(m[1]), Number(m[2]), Number(m[3])];
      if (isRealDate(year, month, day)) {
        traits.birthDate = `${year}-${pad(month)}-${pad(day)}`;
        break;
      }
    }
    if (traits.birthDate) break;
  }
  for (const line of lines) {
    const m = SEX.exec(line.text);
    if (!m) continue;
    const word = (m[1] as string).toLowerCase();
    const sex: Sex = word === 'm' || word === 'masculin' ? 'M' : 'F';
    traits.sex = sex;
    break;
  }
  return traits;
}

/** The first number of the matricule's shape in a text. */
export function claimedMatriculeIn(text: string): string | undefined {
  MATRICULE.lastIndex = 0;
  let m: RegExpExecArray | null;
  while ((m = MATRICULE.exec(text)) !== null) {
    const compact = recognizeInsForm(m[0]);
    if (compact) return compact;
  }
  return undefined;
}

/** The INS declared by the message's CDA attachments, only when they all agree. */
function receivedInsOf(message: NormalizedMessage): ReceivedInsClaim | undefined {
  let kept: ReceivedInsClaim | undefined;
  for (const a of message.attachments) {
    if (!isCdaText(a.text)) continue;
    let claim: ReceivedInsClaim | undefined;
    try {
      claim = readReceivedIns(a.text);
    } catch {
      claim = undefined;
    }
    if (!claim) continue;
    if (kept && kept.matricule !== claim.matricule) return undefined;
    kept ??= claim;
  }
  return kept;
}

function candidatesOf(entity: EntityResolution): EntityCandidate[] {
  if (entity.status === 'resolved') return [entity.entity];
  if (entity.status === 'ambiguous') return [...entity.candidates];
  return [];
}

export { candidatesOf };

function fromHprim(
  message: NormalizedMessage,
  filename: string,
  text: string,
  hprim: HprimReport,
  options: ExtractOptions,
): Omit<ClinicalReport, 'entity' | 'messageId'> {
  const patient = hprim.patient;
  const traits: IdentityTraits = {};
  if (patient.birthName) traits.birthName = patient.birthName;
  if (patient.usedName) traits.usedName = patient.usedName;
  if (patient.firstName) traits.firstName = patient.firstName;
  if (patient.birthDate) traits.birthDate = patient.birthDate;
  if (patient.birthDateImpossible) traits.birthDateImpossible = true;
  if (patient.sex) traits.sex = patient.sex;
  const findings: ReportFinding[] = hprim.observations.map((o) => {
    const finding: ReportFinding = {
      label: o.label,
      value: o.value,
      evidence: {
        messageId: message.id,
        anchor: 'hprim',
        attachmentFilename: filename,
        provenance: 'attachment-text',
        quote: o.raw,
        span: { start: o.span.start, end: o.span.end },
      },
    };
    if (o.code) finding.code = o.code;
    if (o.unit) finding.unit = o.unit;
    if (o.referenceRange) finding.referenceRange = o.referenceRange;
    if (o.abnormalFlag) finding.abnormalFlag = o.abnormalFlag;
    return finding;
  });
  const report: Omit<ClinicalReport, 'entity' | 'messageId'> = {
    source: 'hprim',
    attachmentFilename: filename,
    title: message.subject?.trim() || hprim.sender || 'Compte rendu',
    issuedAt: hprim.sentAt ?? message.date,
    typeCode: options.typeCode ?? LOINC_LAB_REPORT,
    traits,
    findings,
    narrative: text,
    fromOcr: false,
    hprim,
  };
  if (patient.claimedMatricule) report.claimedMatricule = patient.claimedMatricule;
  return report;
}

function fromText(
  message: NormalizedMessage,
  entity: EntityResolution,
  options: ExtractOptions,
): Omit<ClinicalReport, 'entity' | 'messageId'> {
  const text = message.text;
  const findings: ReportFinding[] = [];
  for (const line of linesOf(text)) {
    const lv = labelValue(line.text);
    if (!lv || !/\d/.test(lv.value) || LABEL_STOP.has(lv.label.toLowerCase())) continue;
    const span = { start: line.start, end: line.start + line.text.length };
    findings.push({
      label: lv.label,
      value: lv.value,
      evidence: {
        messageId: message.id,
        anchor: 'text',
        provenance: provenanceAt(message, span),
        quote: line.text,
        span,
      },
    });
  }
  const wholeProvenance = worstProvenance(message.segments.map((s) => s.provenance));
  const firstOutside = findings.find((f) => f.evidence.provenance !== 'body');
  const outside =
    firstOutside !== undefined || (findings.length === 0 && wholeProvenance !== 'body');
  const report: Omit<ClinicalReport, 'entity' | 'messageId'> = {
    source: outside ? 'attachment' : 'body',
    title: message.subject?.trim() || 'Compte rendu',
    issuedAt: message.date,
    typeCode:
      options.typeCode ??
      (namesImaging(message.subject) || namesImaging(message.from.name) || namesImaging(text)
        ? LOINC_IMAGING_REPORT
        : LOINC_GENERIC_REPORT),
    traits: traitsFromText(text, entity),
    findings,
    narrative: text,
    fromOcr:
      wholeProvenance === 'attachment-ocr' ||
      findings.some((f) => f.evidence.provenance === 'attachment-ocr'),
  };
  if (outside) {
    const at = firstOutside?.evidence.span.start;
    const segment =
      at !== undefined
        ? message.segments.find((s) => s.start <= at && at < s.end)
        : message.segments.find((s) => s.provenance !== 'body');
    if (segment?.label !== undefined) report.attachmentFilename = segment.label;
  }
  // A matricule written in the text comes first; else the one the attached
  // CDAs declare in their structured identity, when they agree.
  const claimed = claimedMatriculeIn(text) ?? cdasDeclaredMatricule(message.attachments);
  if (claimed) report.claimedMatricule = claimed;
  return report;
}

/**
 * The clinical report a message carries, or nothing when it is not one. An
 * attached CDA is read by its readable content and its structured identity,
 * never by the raw text of its XML.
 */
export function extractReport(
  received: NormalizedMessage,
  options: ExtractOptions = {},
): ClinicalReport | undefined {
  const message = clinicalReading(received);
  const entity = resolveEntity(message).resolution;
  const parsed: { filename: string; text: string; hprim: HprimReport }[] = [];
  for (const a of message.attachments) {
    if (a.text === undefined || !looksLikeHprim(a.text)) continue;
    const hprim = parseHprim(a.text);
    if (hprim) parsed.push({ filename: a.filename, text: a.text, hprim });
  }
  let body: Omit<ClinicalReport, 'entity' | 'messageId'>;
  const first = parsed[0];
  if (first) {
    body = fromHprim(message, first.filename, first.text, first.hprim, options);
    if (parsed.length > 1) body.ambiguousAttachments = true;
  } else {
    const isResult =
      classifyMessage(message, { domains: options.domains ?? ['sante'] }).kind === 'resultat';
    const imaging = namesImaging(message.subject) || namesImaging(message.text);
    if ((!isResult && !imaging) || message.text.trim() === '') return undefined;
    body = fromText(message, entity, options);
  }
  const report: ClinicalReport = { messageId: message.id, entity, ...body };
  const receivedIns = options.receivedIns ?? receivedInsOf(message);
  if (receivedIns) report.receivedIns = receivedIns;
  return report;
}

/** Whether a passage is still at its place, in the reading or in its attachment. */
function evidenceHolds(evidence: ReportEvidence, reading: NormalizedMessage): boolean {
  const source =
    evidence.anchor === 'text'
      ? reading.text
      : reading.attachments.find((a) => a.filename === evidence.attachmentFilename)?.text;
  if (source === undefined) return false;
  return source.slice(evidence.span.start, evidence.span.end) === evidence.quote;
}

/** Whether one cited passage is still in its message at the same place. */
export function verifyReportEvidence(
  evidence: ReportEvidence,
  message: NormalizedMessage,
): boolean {
  return evidenceHolds(evidence, evidence.anchor === 'text' ? clinicalReading(message) : message);
}

/** Whether the report's content and every finding still match the message. */
export function verifyReport(report: ClinicalReport, message: NormalizedMessage): boolean {
  const reading = clinicalReading(message);
  const narrativeSource =
    report.source === 'hprim'
      ? reading.attachments.find((a) => a.filename === report.attachmentFilename)?.text
      : reading.text;
  if (narrativeSource !== report.narrative) return false;
  return report.findings.every((f) => evidenceHolds(f.evidence, reading));
}
