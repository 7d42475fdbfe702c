// A clinical report received by mail, on its way to a patient record: which
// attachment is the report, whose identity it carries (from its IHE XDM
// package, else from the message's words), what the national identity
// service says of it, and whether it can be attached at once or waits in
// the validation queue. Nothing is attached or deposited without a
// qualified identity; no step throws to the caller.

import {
  buildDepositCda,
  isQualifiedIns,
  isXdmCandidateAttachment,
  matchCandidates,
  nationalTitle,
  readCdaBody,
  readCdaHeader,
  readXdmDocuments,
  xdsMetadata,
  type CandidateMatch,
  type CdaHeaderMetadata,
  type ClinicalDocument,
  type InsResult,
  type InsTraits,
  type PatientCandidate,
  type XdmReceivedDocument,
  type XdsMetadata,
} from '@voldrane/xdm';
import { bytesToBase64 } from '@voldrane/contract/base64';
import { replaceTags } from '@voldrane/contract/markup-spans';
import { agentErrorText } from '../host/agent-caller.ts';

export { insKeyValid } from '@voldrane/xdm';

/** What the page knows of a received message and its attachments' bytes. */
export interface ReportMessage {
  text?: string | null;
  html?: string | null;
  attachments: readonly ReportAttachment[];
}

export interface ReportAttachment {
  filename?: string | null;
  mimeType?: string | null;
  size: number;
  bytes: Uint8Array;
}

/** An identity service answer: qualified, or why not. */
export type InsAnswer =
  | InsResult
  | { status: 'not-qualified'; reason: string }
  | { status: 'no-match' }
  | { status: 'error'; reason: string };

export interface DirectoryCandidate extends PatientCandidate {
  displayName: string;
}

export interface InsiClient {
  searchIdentity(traits: InsTraits): Promise<InsAnswer>;
  checkIdentity(ins: { matricule: string; oid: string }, traits: InsTraits): Promise<InsAnswer>;
}

export interface PatientDirectory {
  listCandidates(): Promise<DirectoryCandidate[]>;
}

export interface ValidationEntry {
  id: string;
  createdAt: string;
  reasons: string[];
  insResult: InsAnswer | null;
  candidateMatches: CandidateMatch[];
  document: ClinicalDocument;
  ambreDocApiAvailable: boolean;
  status: 'pending' | 'resolved' | 'rejected';
}

export type DepositPlan =
  | {
      kind: 'deposit';
      patientId: string;
      route: 'ambredoc-api-voie-b' | 'mssante-voie-a';
      document: XdsMetadata;
      cdaXml: string;
      producer?: ClinicalDocument['producer'];
      reasons: string[];
    }
  | { kind: 'validation-queue'; reasons: string[] };

/** The validation queue as the agent keeps it. */
export interface ValidationQueueStore {
  list(): Promise<ValidationEntry[]>;
  enqueue(input: {
    reasons: string[];
    insResult: InsAnswer | null;
    candidates: PatientCandidate[];
    document: ClinicalDocument;
    ambreDocApiAvailable: boolean;
  }): Promise<ValidationEntry>;
  resolve(id: string, patientId: string): Promise<DepositPlan>;
  reject(id: string, reason: string): Promise<void>;
}

export class InsiClientNotImplementedError extends Error {
  override name = 'InsiClientNotImplementedError';
}

export class InvalidCrDepositRouteError extends Error {
  override name = 'InvalidCrDepositRouteError';
}

/** No national identity service is connected on this platform: both calls say so. */
export const unconnectedInsiClient: InsiClient = {
  searchIdentity: async () => {
    throw new InsiClientNotImplementedError(
      "La recherche d'une INS par les traits via le téléservice INSi n'est pas encore branchée sur cette plateforme — l'interface est prête, il reste à fournir un InsiClient réel (adaptateur réseau + carte CPS/e-CPS côté coque).",
    );
  },
  checkIdentity: async () => {
    throw new InsiClientNotImplementedError(
      "La vérification d'une INS reçue (matricule + traits) via le téléservice INSi n'est pas encore branchée sur cette plateforme — l'interface est prête, il reste à fournir un InsiClient réel (adaptateur réseau + carte CPS/e-CPS côté coque).",
    );
  },
};

/** The patient directory without record software: a list kept in memory. */
export function createPatientDirectory(initial: readonly DirectoryCandidate[] = []) {
  const byId = new Map(initial.map((c) => [c.patientId, c]));
  return {
    listCandidates: async () => [...byId.values()],
    /** Adds a candidate, replacing one with the same patient id. */
    add(candidate: DirectoryCandidate): void {
      byId.set(candidate.patientId, candidate);
    },
  };
}

// ------------------------------------------------------------- routing

export interface Routing {
  route: 'validation-queue' | 'auto-attach';
  reasons: string[];
  patientId?: string;
}

/** Where a report goes, given the identity service's answer and the record software's patients. */
export function routeReport(
  insResult: InsAnswer | null,
  candidates: readonly PatientCandidate[],
): Routing {
  const queue = (reason: string): Routing => ({ route: 'validation-queue', reasons: [reason] });
  if (!insResult || insResult.status === 'error')
    return queue(
      `Erreur du téléservice INSi (${insResult && 'reason' in insResult ? insResult.reason : 'aucune réponse'}).`,
    );
  if (insResult.status === 'no-match') return queue("Aucune identité trouvée par l'INSi.");
  if (!isQualifiedIns(insResult as InsResult))
    return queue(
      `Identité non qualifiée par l'INSi (${'reason' in insResult ? insResult.reason : 'matricule ou OID invalide'}).`,
    );
  const exact = matchCandidates(insResult as InsResult, candidates).filter(
    (m) => m.confidence === 'exact',
  );
  if (exact.length === 0)
    return queue('INS qualifié mais aucun dossier patient ambre-doc ne correspond exactement.');
  if (exact.length > 1)
    return queue(
      `INS qualifié mais ${exact.length} dossiers patient ambre-doc correspondent exactement (doublon possible) : ${exact.map((m) => m.candidate.patientId).join(', ')}.`,
    );
  const patientId = exact[0]!.candidate.patientId;
  return {
    route: 'auto-attach',
    patientId,
    reasons: [`INS qualifié et correspondance exacte au dossier patient ${patientId}.`],
  };
}

// ------------------------------------------------------- the attachment

/** The types an attachment may have to be a report. */
export const REPORT_TYPES: ReadonlySet<string> = new Set([
  'application/pdf',
  'application/xml',
  'text/xml',
  'text/plain',
]);

export type PickedAttachment =
  | { status: 'none'; reason: string }
  | { status: 'ambiguous'; reason: string; candidates: ReportAttachment[] }
  | { status: 'found'; document: ReportAttachment };

/** The one attachment that can be the report: named, and a PDF, XML or text. */
export function pickReportAttachment(message: ReportMessage): PickedAttachment {
  const candidates = message.attachments.filter(
    (a) => !!a.filename && REPORT_TYPES.has((a.mimeType ?? '').toLowerCase()),
  );
  if (!candidates.length)
    return {
      status: 'none',
      reason: 'Aucune pièce jointe de type compte-rendu (PDF/XML/texte) trouvée dans ce message.',
    };
  if (candidates.length > 1)
    return {
      status: 'ambiguous',
      reason: `${candidates.length} pièces jointes pourraient être le compte-rendu — sélection manuelle requise.`,
      candidates,
    };
  return { status: 'found', document: candidates[0]! };
}

// --------------------------------------------------- traits from words

type TraitField = 'birthLastName' | 'firstNames' | 'birthDate' | 'sex';

const messageWords = (message: Pick<ReportMessage, 'text' | 'html'>): string =>
  message.text?.trim() ? message.text : replaceTags(message.html ?? '', ' ');

/** The four traits as the message's words give them, and those it does not give. */
export function traitsFromText(message: Pick<ReportMessage, 'text' | 'html'>): {
  guess: Partial<InsTraits>;
  missingFields: TraitField[];
} {
  const text = messageWords(message);
  const guess: Partial<InsTraits> = {};
  const label = /\bnom(?:\s+de\s+naissance)?\s*:\s*/iu.exec(text);
  if (label) {
    const name = /[A-ZÀ-ÖØ-Þ][A-ZÀ-ÖØ-Þ'’-]*(?: [A-ZÀ-ÖØ-Þ][A-ZÀ-ÖØ-Þ'’-]*)*/uy;
    name.lastIndex = label.index + label[0].length;
    const found = name.exec(text);
    if (found) guess.birthLastName = found[0];
  }
  // Given names: words (hyphens and apostrophes inside) separated by commas.
  const given = /\bpr[ée]noms?\s*:\s*([\p{L}'’-]+(?:\s*,\s*[\p{L}'’-]+)*)/iu.exec(text);
  if (given) guess.firstNames = given[1]!.split(',').map((n) => n.trim());
  const born = /\bn[ée](?:e|\(e\))?\s+le\s*:?\s*(\d{2})[/.-](\d{2})[/.-](\d{4})/iu.exec(text);
  if (born) guess.birthDate = `${born[3]}-${born[2]}-${born[1]}`;
  const sex = /\bsexe\s*:?\s*(masculin|f[ée]minin|m|f)(?![\p{L}])/iu.exec(text);
  if (sex) guess.sex = sex[1]!.toLowerCase().startsWith('m') ? 'M' : 'F';
  const missingFields = (['birthLastName', 'firstNames', 'birthDate', 'sex'] as const).filter(
    (field) => guess[field] === undefined,
  );
  return { guess, missingFields };
}

// -------------------------------------------------- packages, documents

export const isXdmAttachment = isXdmCandidateAttachment;
export const readXdmPackage = (bytes: Uint8Array): Promise<XdmReceivedDocument[]> =>
  readXdmDocuments(bytes);
export const readCda = (xml: string): CdaHeaderMetadata | undefined => readCdaHeader(xml);
export { readCdaBody };

/** The national title of a document type, when known. */
export const documentTitle = (loincCode: string): string | undefined => nationalTitle(loincCode);

/** What to do with a report: a deposit for the one exact patient, else the queue. */
export function planDeposit(input: {
  insResult: InsAnswer | null;
  candidates: readonly PatientCandidate[];
  document: ClinicalDocument;
  ambreDocApiAvailable: boolean;
}): DepositPlan {
  const routing = routeReport(input.insResult, input.candidates);
  if (routing.route !== 'auto-attach')
    return { kind: 'validation-queue', reasons: routing.reasons };
  const ins = input.insResult as InsResult;
  const document = {
    ...input.document,
    title: documentTitle(input.document.loincCode) ?? input.document.title,
  };
  return {
    kind: 'deposit',
    patientId: routing.patientId!,
    route: input.ambreDocApiAvailable ? 'ambredoc-api-voie-b' : 'mssante-voie-a',
    document: xdsMetadata(document, ins),
    cdaXml: buildDepositCda(document, ins),
    ...(document.producer ? { producer: document.producer } : {}),
    reasons: routing.reasons,
  };
}

// ----------------------------------------------------------- processing

/** The document fields the user or the caller gives for a report. */
export interface ReportFields {
  loincCode: string;
  loincDisplayName: string;
  title: string;
  creationTime?: string;
  producer?: ClinicalDocument['producer'];
  serviceEventTime?: string;
  encounterTime?: string;
}

export interface ReportPorts {
  insiClient: InsiClient;
  patientDirectory: PatientDirectory;
  queueStore: ValidationQueueStore;
  ambreDocApiAvailable: boolean;
  now?: () => Date;
  uuid?: () => string;
  /** The catalogue, for a failure kept as a reason; absent, a text shows as its key. */
  t?: (key: string) => string;
}

export type ReportOutcome =
  | { outcome: 'no-document'; reason: string }
  | { outcome: 'ambiguous-document'; reason: string }
  | { outcome: 'queued'; entry: ValidationEntry }
  | { outcome: 'auto-attached'; plan: DepositPlan };

const sameBytes = (a: Uint8Array, b: Uint8Array): boolean =>
  a.length === b.length && a.every((byte, i) => byte === b[i]);

interface PackagePatient {
  traits: Partial<InsTraits>;
  ins?: { matricule: string; oid: string };
  bodies: Uint8Array[];
}

/** Reads the XDM packages of a message: one entry per distinct patient, and the unreadable count. */
async function packagePatients(
  message: ReportMessage,
): Promise<{ patients: PackagePatient[]; unreadable: number }> {
  const byKey = new Map<string, PackagePatient>();
  let unreadable = 0;
  for (const attachment of message.attachments) {
    if (
      !isXdmAttachment({
        filename: attachment.filename ?? '',
        mimeType: attachment.mimeType ?? '',
        size: attachment.size,
      })
    )
      continue;
    let documents: XdmReceivedDocument[];
    try {
      documents = await readXdmPackage(attachment.bytes);
    } catch {
      unreadable++;
      continue;
    }
    for (const document of documents) {
      const identity = document.metadata.patientIdentity;
      if (!identity) continue;
      const key = JSON.stringify([
        identity.ins?.matricule ?? null,
        identity.birthLastName ?? null,
        identity.firstNames?.[0] ?? null,
        identity.birthDate ?? null,
        identity.sex ?? null,
      ]);
      const patient = byKey.get(key) ?? {
        traits: {
          ...(identity.birthLastName ? { birthLastName: identity.birthLastName } : {}),
          ...(identity.firstNames?.length ? { firstNames: identity.firstNames } : {}),
          ...(identity.birthDate ? { birthDate: identity.birthDate } : {}),
          ...(identity.sex ? { sex: identity.sex } : {}),
          ...(identity.birthPlaceCode ? { birthPlaceCode: identity.birthPlaceCode } : {}),
        },
        ...(identity.ins
          ? { ins: { matricule: identity.ins.matricule, oid: identity.ins.oid } }
          : {}),
        bodies: [],
      };
      if (document.body?.kind === 'document') patient.bodies.push(document.body.bytes);
      byKey.set(key, patient);
    }
  }
  return { patients: [...byKey.values()], unreadable };
}

/** A report from a message: attached at once for one exact patient with a qualified identity, else queued. */
export async function processReport(
  message: ReportMessage,
  fields: ReportFields,
  ports: ReportPorts,
): Promise<ReportOutcome> {
  const picked = pickReportAttachment(message);
  if (picked.status === 'none') return { outcome: 'no-document', reason: picked.reason };
  if (picked.status === 'ambiguous')
    return { outcome: 'ambiguous-document', reason: picked.reason };
  const chosen = picked.document;
  const now = ports.now ?? (() => new Date());
  const uuid = ports.uuid ?? (() => crypto.randomUUID());
  const document: ClinicalDocument = {
    loincCode: fields.loincCode,
    loincDisplayName: fields.loincDisplayName,
    title: fields.title,
    creationTime: fields.creationTime ?? now().toISOString(),
    uniqueId: `cr-document_${uuid()}`,
    mimeType: (chosen.mimeType ?? 'application/octet-stream').toLowerCase(),
    contentBase64: bytesToBase64(chosen.bytes),
    ...(fields.producer ? { producer: fields.producer } : {}),
  };
  let candidates: DirectoryCandidate[] = [];
  try {
    candidates = await ports.patientDirectory.listCandidates();
  } catch {
    candidates = [];
  }
  const queue = async (reasons: string[], insResult: InsAnswer | null) => ({
    outcome: 'queued' as const,
    entry: await ports.queueStore.enqueue({
      reasons,
      insResult,
      candidates,
      document,
      ambreDocApiAvailable: ports.ambreDocApiAvailable,
    }),
  });

  const { patients, unreadable } = await packagePatients(message);
  if (unreadable > 0)
    return queue(
      [
        `${unreadable} paquet(s) XDM joint(s) illisible(s) : un autre patient ne peut pas être exclu — à rattacher à la main.`,
      ],
      null,
    );
  if (patients.length > 1)
    return queue(
      [
        `Le message porte des documents de ${patients.length} patients différents — à rattacher un par un.`,
      ],
      null,
    );
  const patient = patients[0];
  if (patient && !patient.bodies.some((body) => sameBytes(body, chosen.bytes)))
    return queue(
      [
        `Le patient vient du paquet XDM, le compte rendu « ${chosen.filename} » d'une autre pièce jointe sans lien établi — à rattacher à la main.`,
      ],
      null,
    );

  const traits = patient?.traits ?? traitsFromText(message).guess;
  const missing = (['birthLastName', 'firstNames', 'birthDate', 'sex'] as const).filter(
    (field) => traits[field] === undefined,
  );
  if (missing.length)
    return queue(
      [
        `Identité incomplète extraite du message (champs manquants : ${missing.join(', ')}) — vérification INSi impossible sans les 4 traits requis.`,
      ],
      null,
    );
  const complete = traits as InsTraits;
  let insResult: InsAnswer;
  try {
    insResult = patient?.ins
      ? await ports.insiClient.checkIdentity(patient.ins, complete)
      : await ports.insiClient.searchIdentity(complete);
  } catch (error) {
    insResult = { status: 'error', reason: agentErrorText(error, ports.t) };
  }
  const routing = routeReport(insResult, candidates);
  if (routing.route === 'auto-attach') {
    try {
      return {
        outcome: 'auto-attached',
        plan: planDeposit({
          insResult,
          candidates,
          document,
          ambreDocApiAvailable: ports.ambreDocApiAvailable,
        }),
      };
    } catch (error) {
      // A document the deposit refuses (type, traits) waits for a person.
      return queue([...routing.reasons, agentErrorText(error, ports.t)], insResult);
    }
  }
  return queue(routing.reasons, insResult);
}

// --------------------------------------------------------------- sending

export interface DepositEnvelope {
  accountId: string;
  from: string;
  to: string;
  subject: string;
  body: string;
  messageId: string;
}

export type MailSender = (message: {
  accountId: string;
  from: string;
  to: string[];
  subject: string;
  text: string;
  messageId: string;
  attachments: { filename: string; mimeType: string; dataBase64: string }[];
}) => Promise<unknown>;

export type DepositStatus =
  | { status: 'not-a-deposit' | 'unsupported-route'; error: string }
  | { status: 'producer-missing' | 'sent' }
  | { status: 'send-failed'; error: string };

/** Sends a route-A deposit by secure mail: the CDA as "<unique id>.xml". */
export async function sendDeposit(input: {
  plan: DepositPlan;
  envelope: DepositEnvelope;
  mailSender: MailSender;
  /** The catalogue, for a failed send; absent, a text shows as its key. */
  t?: (key: string) => string;
}): Promise<DepositStatus> {
  const { plan, envelope } = input;
  if (plan.kind !== 'deposit')
    return {
      status: 'not-a-deposit',
      error: "Impossible de déposer un plan encore en file de validation — résolvez-le d'abord …",
    };
  if (plan.route !== 'mssante-voie-a')
    return {
      status: 'unsupported-route',
      error: new InvalidCrDepositRouteError(
        `Ce plan est routé voie B (ambre-doc), pas voie A (MSSanté) : route="${plan.route}".`,
      ).message,
    };
  if (!plan.producer) return { status: 'producer-missing' };
  try {
    await input.mailSender({
      accountId: envelope.accountId,
      from: envelope.from,
      to: [envelope.to],
      subject: envelope.subject,
      text: envelope.body,
      messageId: envelope.messageId,
      attachments: [
        {
          filename: `${plan.document.uniqueId}.xml`,
          mimeType: 'text/xml',
          dataBase64: bytesToBase64(new TextEncoder().encode(plan.cdaXml)),
        },
      ],
    });
    return { status: 'sent' };
  } catch (error) {
    return { status: 'send-failed', error: agentErrorText(error, input.t) };
  }
}
