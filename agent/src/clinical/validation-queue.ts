/**
 * Clinical reports the page could not attach to a patient record on its
 * own wait here until a user picks the record among the proposed candidates
 * or rejects them. Resolving makes the deposit plan; an identity the national
 * identity service did not qualify never gets one.
 */

import { randomUUID } from 'node:crypto';
import {
  buildDepositCda,
  insKeyValid,
  isQualifiedIns,
  matchCandidates,
  nationalTitle,
  xdsMetadata,
  type CandidateMatch,
  type ClinicalDocument,
  type InsResult,
  type PatientCandidate,
  type XdsMetadata,
} from '@voldrane/xdm';
import type { CrValidationQueueStore } from '../stores/records.ts';

export interface ValidationEntry {
  id: string;
  createdAt: string;
  reasons: string[];
  insResult: InsResult | null;
  candidateMatches: CandidateMatch[];
  document: ClinicalDocument;
  ambreDocApiAvailable: boolean;
  status: 'pending' | 'resolved' | 'rejected';
}

export interface DepositPlan {
  kind: 'deposit';
  patientId: string;
  route: 'ambredoc-api-voie-b' | 'mssante-voie-a';
  document: XdsMetadata;
  cdaXml: string;
  producer?: ClinicalDocument['producer'];
  reasons: string[];
}

export class CrValidationQueueEntryNotFoundError extends Error {
  override name = 'CrValidationQueueEntryNotFoundError';
  constructor(id: string) {
    super(`Entrée de file de validation introuvable : "${id}".`);
  }
}

export class CrValidationQueueEntryAlreadyHandledError extends Error {
  override name = 'CrValidationQueueEntryAlreadyHandledError';
  constructor(id: string) {
    super(
      `Entrée de file de validation "${id}" déjà résolue ou rejetée — ne peut pas être traitée deux fois.`,
    );
  }
}

export class CrValidationRequiresQualifiedInsError extends Error {
  override name = 'CrValidationRequiresQualifiedInsError';
  constructor() {
    super(
      "Impossible de résoudre cette entrée : l'INS n'a jamais été qualifié par l'INSi pour ce compte-rendu — une confirmation manuelle du dossier ne fabrique pas un INS qualifié (garde-fou dur, règle n°1).",
    );
  }
}

export class CrValidationInsKeyInvalidError extends Error {
  override name = 'CrValidationInsKeyInvalidError';
  constructor() {
    super(
      'Impossible de résoudre cette entrée : la clé du matricule INS est fausse (ses deux derniers chiffres ne correspondent pas aux treize premiers) — vérifiez le matricule reçu ; une confirmation manuelle du dossier ne corrige pas un INS erroné.',
    );
  }
}

export class CrValidationCandidateNotFoundError extends Error {
  override name = 'CrValidationCandidateNotFoundError';
  constructor(patientId: string) {
    super(
      `Dossier patient "${patientId}" absent des candidats proposés pour cette entrée — un dossier hors liste ne peut pas être choisi en 1 clic.`,
    );
  }
}

function objectOf(value: unknown, what: string): Record<string, unknown> {
  if (!value || typeof value !== 'object' || Array.isArray(value)) {
    throw new TypeError(`crValidationEnqueue : ${what} (objet) attendu.`);
  }
  return value as Record<string, unknown>;
}

export class ValidationQueue {
  readonly #store: CrValidationQueueStore;
  readonly #now: () => Date;

  constructor(store: CrValidationQueueStore, now: () => Date = () => new Date()) {
    this.#store = store;
    this.#now = now;
  }

  /** Pending entries, oldest first. */
  list(): ValidationEntry[] {
    return (this.#store.list() as unknown as ValidationEntry[]).filter(
      (e) => e.status === 'pending',
    );
  }

  enqueue(input: unknown): ValidationEntry {
    const given = objectOf(input, 'input');
    const insResult =
      given.insResult === null || given.insResult === undefined
        ? null
        : (objectOf(given.insResult, 'insResult') as unknown as InsResult);
    const candidates = Array.isArray(given.candidates)
      ? (given.candidates as PatientCandidate[])
      : [];
    const entry: ValidationEntry = {
      id: `cr-validation_${randomUUID()}`,
      createdAt: this.#now().toISOString(),
      reasons: Array.isArray(given.reasons) ? given.reasons.map(String) : [],
      insResult,
      candidateMatches: matchCandidates(insResult, candidates),
      document: objectOf(given.document, 'document') as unknown as ClinicalDocument,
      ambreDocApiAvailable: given.ambreDocApiAvailable === true,
      status: 'pending',
    };
    this.#store.save(entry as unknown as Parameters<CrValidationQueueStore['save']>[0]);
    return entry;
  }

  #pending(id: string): ValidationEntry {
    const entry = this.#store.get(id) as unknown as ValidationEntry | null;
    if (!entry) throw new CrValidationQueueEntryNotFoundError(id);
    if (entry.status !== 'pending') throw new CrValidationQueueEntryAlreadyHandledError(id);
    return entry;
  }

  resolve(id: string, patientId: string): DepositPlan {
    const entry = this.#pending(id);
    const result: InsResult | null = entry.insResult;
    if (!isQualifiedIns(entry.insResult)) {
      // Said qualified, yet its key does not check: the number is wrong, not the qualification.
      if (result?.status === 'qualified' && insKeyValid(String(result.matricule ?? '')) === false)
        throw new CrValidationInsKeyInvalidError();
      throw new CrValidationRequiresQualifiedInsError();
    }
    const match = entry.candidateMatches.find((m) => m.candidate.patientId === patientId);
    if (!match) throw new CrValidationCandidateNotFoundError(patientId);
    const reasons = [
      ...entry.reasons,
      `Résolu manuellement (file de validation) : dossier patient "${patientId}" choisi parmi les candidats proposés (correspondance ${match.confidence}).`,
    ];
    const document = {
      ...entry.document,
      title: nationalTitle(entry.document.loincCode) ?? entry.document.title,
    };
    // Both are built before anything is stored: a refusal leaves the entry pending.
    const metadata = xdsMetadata(document, entry.insResult);
    const cdaXml = buildDepositCda(document, entry.insResult);
    const plan: DepositPlan = {
      kind: 'deposit',
      patientId,
      route: entry.ambreDocApiAvailable ? 'ambredoc-api-voie-b' : 'mssante-voie-a',
      document: metadata,
      cdaXml,
      ...(document.producer ? { producer: document.producer } : {}),
      reasons,
    };
    this.#store.save({ ...entry, status: 'resolved', reasons } as unknown as Parameters<
      CrValidationQueueStore['save']
    >[0]);
    return plan;
  }

  reject(id: string, reason: unknown): void {
    const entry = this.#pending(id);
    this.#store.save({
      ...entry,
      status: 'rejected',
      reasons: [...entry.reasons, `Rejeté manuellement : ${String(reason ?? '')}`],
    } as unknown as Parameters<CrValidationQueueStore['save']>[0]);
  }
}
