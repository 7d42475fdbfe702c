// The clinical chain for one message: read the report, get a verified
// identity, route it, and only then build the CDA and its XDM package and hand
// them to a sink. The chain keeps no state; the queue and the record of
// automatic deliveries live in the store.

import {
  assertEgressAllowed,
  type ClientStatus,
  type Destination,
  type NormalizedMessage,
  PravelonError,
} from '@voldrane/pravelon-core';
import {
  buildCda,
  OID_PRAVELON_DOCUMENTS,
  type CodedValue,
  type DocumentAuthor,
  type DocumentRecipient,
  type Organization,
} from './cda-document.ts';
import {
  assertVerified,
  insFromReceivedDocument,
  insiNotConnected,
  type InsiOutcome,
  type InsiVerifier,
  type VerifiedIns,
} from './identity.ts';
import { extractReport, verifyReport, type ClinicalReport, type ExtractOptions } from './report.ts';
import {
  confirmValidation,
  routeReport,
  toValidationItem,
  type AutoRouting,
  type Confirmation,
  type Routing,
  type ValidationItem,
} from './routing.ts';
import { buildXdmPackage } from './xdm-package.ts';
import type { XdmPackage } from './xdm-layout.ts';

export interface PipelineParties {
  /** The report's issuer. */
  author: DocumentAuthor;
  custodian: Organization;
  recipient?: DocumentRecipient;
  legalAuthenticator: DocumentAuthor;
  serviceEvents: readonly CodedValue[];
  practiceSetting: CodedValue;
  healthcareFacilityType: CodedValue;
  /** N, R or V: the practitioner's choice. */
  confidentialityCode: string;
  /** The physician's secure health mailbox. */
  mailbox?: string;
  /** OID of the emitting source. */
  sourceId: string;
  documentIdRoot?: string;
}

export interface EgressRule {
  status: ClientStatus;
  destination: Destination;
}

export interface DeliveryPayload {
  documentId: string;
  route: 'A' | 'B';
  to: string;
  subject: string;
  bodyText: string;
  package: XdmPackage;
  ins: VerifiedIns;
  report: ClinicalReport;
}

export interface DeliveryReceipt {
  sinkId: string;
  route: 'A' | 'B';
  acceptedAt: string;
  reference?: string;
}

export interface DocumentSink {
  id: string;
  route: 'A' | 'B';
  deliver(payload: DeliveryPayload): Promise<DeliveryReceipt>;
}

export interface PipelineDeps {
  parties: PipelineParties;
  verifyIns?: InsiVerifier;
  sink?: DocumentSink;
  /** The chain never reads a clock of its own. */
  now?: () => Date;
  device?: { name: string; version?: string };
  extract?: ExtractOptions;
  pdfOf?: (
    report: ClinicalReport,
    message: NormalizedMessage,
  ) => { base64: string; filename: string } | undefined;
  /** Applied before any identity trait leaves for the teleservice. */
  egress?: EgressRule;
  /** Applied before the report itself is deposited. */
  deliveryEgress?: EgressRule;
}

export interface SegurDocument {
  documentId: string;
  submissionSetId: string;
  cda: string;
  package: XdmPackage;
  report: ClinicalReport;
  ins: VerifiedIns;
}

export type PipelineOutcome =
  | { kind: 'not-a-report'; messageId: string; reason: string }
  | { kind: 'delivered'; document: SegurDocument; routing: AutoRouting; receipt: DeliveryReceipt }
  | { kind: 'ready'; document: SegurDocument; routing: AutoRouting }
  | { kind: 'needs-review'; item: ValidationItem }
  | { kind: 'refused'; messageId: string; reason: string };

export const NOT_A_REPORT = 'ni pièce jointe HPRIM, ni message trié comme « résultat »';
export const CITATION_BROKEN =
  'une citation du compte rendu ne correspond plus à son message source';

export class DeliveryNotAvailableError extends PravelonError {
  constructor(message: string) {
    super('voie-indisponible', message);
    this.name = 'DeliveryNotAvailableError';
  }
}

const FNV_PRIME = 16777619;

function fnv1a(value: string, basis: number): number {
  let hash = basis >>> 0;
  for (let i = 0; i < value.length; i++) {
    hash ^= value.charCodeAt(i);
    hash = Math.imul(hash, FNV_PRIME) >>> 0;
  }
  return hash >>> 0;
}

/** A stable document number for a value: the same mail always gives the same document. */
export function documentSuffix(value: string): string {
  return `${fnv1a(value, 2166136261)}${fnv1a(value, 435)}`;
}

function clockOf(deps: PipelineDeps): () => Date {
  return deps.now ?? (() => new Date());
}

/** The identity outcome: the wired verifier, else a received document's INS, else none. */
async function identityOutcome(report: ClinicalReport, deps: PipelineDeps): Promise<InsiOutcome> {
  if (deps.verifyIns) return deps.verifyIns(report.traits, report.receivedIns);
  if (report.receivedIns)
    return insFromReceivedDocument(report.receivedIns, report.traits, clockOf(deps));
  return insiNotConnected(report.traits);
}

export function buildDocument(
  report: ClinicalReport,
  ins: VerifiedIns,
  deps: PipelineDeps,
  message?: NormalizedMessage,
  confirmedBy?: { name: string; at: string },
): SegurDocument {
  assertVerified(ins);
  const parties = deps.parties;
  const root = parties.documentIdRoot?.trim() || OID_PRAVELON_DOCUMENTS;
  const suffix = documentSuffix(report.messageId);
  const documentId = `${root}.${suffix}`;
  const submissionSetId = `${root}.${documentSuffix(`${report.messageId}:set`)}`;
  const createdAt = clockOf(deps)().toISOString();
  const pdf = message && deps.pdfOf ? deps.pdfOf(report, message) : undefined;
  const cda = buildCda({
    report,
    ins,
    documentId: suffix,
    ...(parties.documentIdRoot?.trim() ? { documentIdRoot: parties.documentIdRoot } : {}),
    createdAt,
    author: parties.author,
    custodian: parties.custodian,
    ...(parties.recipient ? { recipient: parties.recipient } : {}),
    legalAuthenticator: parties.legalAuthenticator,
    serviceEvents: parties.serviceEvents,
    practiceSetting: parties.practiceSetting,
    healthcareFacilityType: parties.healthcareFacilityType,
    confidentialityCode: parties.confidentialityCode,
    ...(deps.device ? { device: deps.device } : {}),
    ...(pdf ? { pdf } : {}),
    ...(confirmedBy ? { confirmedBy } : {}),
  });
  const pkg = buildXdmPackage({
    report,
    ins,
    cda,
    documentUniqueId: documentId,
    submissionSetUniqueId: submissionSetId,
    sourceId: parties.sourceId,
    confidentialityCode: parties.confidentialityCode,
    createdAt,
    practiceSetting: parties.practiceSetting,
    healthcareFacilityType: parties.healthcareFacilityType,
    ...(parties.author.personName ? { authorName: parties.author.personName } : {}),
  });
  return { documentId, submissionSetId, cda, package: pkg, report, ins };
}

/** The text of the mail carrying a document: it holds no clinical value. */
export function accompanyingText(report: ClinicalReport): string {
  return [
    "Document de santé au format IHE XDM, identifié par l'INS du patient.",
    `Type : ${report.typeCode.display} (LOINC ${report.typeCode.code}).`,
    `Assemblé à partir d'un message reçu le ${report.issuedAt}.`,
    '',
    'Ce message a été préparé par PRAVELON à partir d’un compte rendu reçu par',
    'messagerie. Le contenu du document est repris verbatim de la source ; aucune',
    'valeur n’a été reformulée.',
  ].join('\n');
}

async function emit(
  report: ClinicalReport,
  routing: AutoRouting,
  deps: PipelineDeps,
  message?: NormalizedMessage,
): Promise<PipelineOutcome> {
  const confirmation = routing.reasons.find((r) => r.confirmedBy !== undefined);
  const document = buildDocument(
    report,
    routing.ins,
    deps,
    message,
    confirmation?.confirmedBy && confirmation.confirmedAt
      ? { name: confirmation.confirmedBy, at: confirmation.confirmedAt }
      : undefined,
  );
  const mailbox = deps.parties.mailbox?.trim();
  if (!deps.sink || !mailbox) return { kind: 'ready', document, routing };
  if (deps.deliveryEgress) {
    assertEgressAllowed(deps.deliveryEgress.status, deps.deliveryEgress.destination);
  }
  const receipt = await deps.sink.deliver({
    documentId: document.documentId,
    route: deps.sink.route,
    to: mailbox,
    subject: report.title,
    bodyText: accompanyingText(report),
    package: document.package,
    ins: routing.ins,
    report,
  });
  return { kind: 'delivered', document, routing, receipt };
}

export async function processIncoming(
  message: NormalizedMessage,
  deps: PipelineDeps,
): Promise<PipelineOutcome> {
  let report: ClinicalReport | undefined;
  try {
    report = extractReport(message, deps.extract);
  } catch {
    report = undefined;
  }
  if (!report) return { kind: 'not-a-report', messageId: message.id, reason: NOT_A_REPORT };
  if (!verifyReport(report, message)) {
    return { kind: 'refused', messageId: message.id, reason: CITATION_BROKEN };
  }
  if (deps.egress) assertEgressAllowed(deps.egress.status, deps.egress.destination);
  const routing: Routing = routeReport(report, await identityOutcome(report, deps));
  if (routing.decision === 'review') {
    const createdAt = clockOf(deps)().toISOString();
    return { kind: 'needs-review', item: toValidationItem(report, routing, createdAt) };
  }
  return emit(report, routing, deps, message);
}

/** Applies a decision through the same checks as the automatic route. */
export async function processConfirmation(
  item: ValidationItem,
  confirmation: Confirmation,
  deps: PipelineDeps,
  message?: NormalizedMessage,
): Promise<PipelineOutcome | undefined> {
  const routing = confirmValidation(item, confirmation);
  if (!routing) return undefined;
  if (message && !verifyReport(item.report, message)) {
    return { kind: 'refused', messageId: item.id, reason: CITATION_BROKEN };
  }
  return emit(item.report, routing, deps, message);
}

export interface BatchEntry {
  messageId: string;
  outcome?: PipelineOutcome;
  error?: string;
}

/** One message after another; a failure is reported on its own message. */
export async function processBatch(
  messages: readonly NormalizedMessage[],
  deps: PipelineDeps,
): Promise<BatchEntry[]> {
  const entries: BatchEntry[] = [];
  for (const message of messages) {
    try {
      entries.push({ messageId: message.id, outcome: await processIncoming(message, deps) });
    } catch (err) {
      entries.push({
        messageId: message.id,
        error: err instanceof Error ? err.message : String(err),
      });
    }
  }
  return entries;
}

/** A sink that keeps every payload: nothing leaves the machine. */
export function recordingSink(
  id = 'essai',
  route: 'A' | 'B' = 'A',
  clock: () => Date = () => new Date(),
): DocumentSink & { readonly delivered: DeliveryPayload[] } {
  const delivered: DeliveryPayload[] = [];
  return {
    id,
    route,
    delivered,
    async deliver(payload) {
      delivered.push(payload);
      return {
        sinkId: id,
        route,
        acceptedAt: clock().toISOString(),
        reference: payload.documentId,
      };
    },
  };
}

export const ROUTE_B_UNAVAILABLE =
  "Voie B indisponible : aucune implémentation branchée — la voie B (dossier d'import surveillé ou API éditeur) reste un point d'extension, à ouvrir pour un éditeur précis";

export function routeBExtensionPoint(id = 'voie-b'): DocumentSink {
  return {
    id,
    route: 'B',
    async deliver() {
      throw new DeliveryNotAvailableError(ROUTE_B_UNAVAILABLE);
    },
  };
}
