/**
 * The clinical validation queue: reports whose patient is not certain wait
 * here for the practitioner's click. Every decision goes through the clinical
 * chain again, so a manual validation never takes a less checked path; the
 * practitioner confirms which patient, never an identity INSi did not return.
 */

import {
  isConfidentialityCode,
  processConfirmation,
  processIncoming,
  type DocumentSink,
  type EgressRule,
  type ExtractOptions,
  type InsiVerifier,
  type PipelineDeps,
  type PipelineParties,
  type ValidationItem,
} from '@voldrane/pravelon-clinical';
import { type NormalizedMessage, PravelonError } from '@voldrane/pravelon-core';
import {
  Validations,
  type Store,
  type StoredAttachment,
  type StoredMessage,
  type ValidationEntry,
  type ValidationStatus,
} from '@voldrane/pravelon-store';
import { rebuildMessages } from './rebuild.ts';
import { Repository } from './repository.ts';

export interface SegurConfig {
  readonly parties?: PipelineParties;
  readonly verifyIns?: InsiVerifier;
  readonly sink?: DocumentSink;
  readonly now?: () => Date;
  readonly device?: { name: string; version?: string };
  readonly extract?: ExtractOptions;
  readonly egress?: EgressRule;
  readonly deliveryEgress?: EgressRule;
}

export interface ClinicalStatus {
  readonly insi: boolean;
  readonly parties: boolean;
  readonly sink: boolean;
}

export interface ScanReport {
  scanned: number;
  queued: number;
  settled: number;
  delivered: number;
  ready: number;
  refused: number;
  notReports: number;
}

export interface ValidationSummary {
  readonly id: string;
  readonly status: ValidationStatus;
  readonly createdAt: string;
  readonly title: string;
  readonly issuedAt: string;
  readonly typeCode: { code: string; display: string };
  readonly source: string;
  readonly fromOcr: boolean;
  readonly claimed: { name?: string; birthDate?: string; sex: 'M' | 'F' | 'U'; matricule?: string };
  readonly reasons: ValidationItem['routing']['reasons'];
  readonly confirmable: boolean;
  readonly decidedAt?: string;
  readonly decidedBy?: string;
  readonly documentId?: string;
}

export interface ValidationResult {
  readonly entry: ValidationSummary;
  readonly document: {
    status: 'delivered' | 'ready';
    documentId: string;
    submissionSetId: string;
    route?: 'A' | 'B';
    acceptedAt?: string;
    verifiedBy: string;
  };
}

export const SEGUR_NOT_CONFIGURED =
  "chaîne Ségur non configurée : l'émetteur du compte rendu et la structure responsable du document ne sont pas déclarés — aucun document ne peut être assemblé, et rien ne sera envoyé";
const IN_PROGRESS = 'une confirmation est déjà en cours pour cette entrée';

/** Placeholder parties: the chain classifies and queues, nothing can be assembled. */
const NO_PARTIES: PipelineParties = {
  author: { organization: { name: '' } },
  custodian: { name: '' },
  legalAuthenticator: { organization: { name: '' } },
  serviceEvents: [],
  practiceSetting: { code: '', display: '' },
  healthcareFacilityType: { code: '', display: '' },
  confidentialityCode: '',
  sourceId: '',
};

function itemOf(entry: ValidationEntry): ValidationItem {
  return entry.item as ValidationItem;
}

export class ClinicalValidation {
  readonly config: SegurConfig;
  readonly #validations: Validations;
  readonly #repo: Repository;
  readonly #confirming = new Set<string>();
  readonly #scanning = new Set<string>();

  constructor(store: Store, config: SegurConfig = {}) {
    this.config = config;
    this.#validations = new Validations(store);
    this.#repo = new Repository(store);
  }

  /** Whether a confirmation can ever produce a document here. */
  get confirmable(): boolean {
    return this.config.verifyIns !== undefined && this.config.parties !== undefined;
  }

  status(): ClinicalStatus {
    return {
      insi: this.config.verifyIns !== undefined,
      parties: this.config.parties !== undefined,
      sink: this.config.sink !== undefined,
    };
  }

  #now(): Date {
    return (this.config.now ?? (() => new Date()))();
  }

  #deps(confidentialityCode?: string): PipelineDeps {
    const c = this.config;
    const parties = c.parties ?? NO_PARTIES;
    return {
      parties: confidentialityCode ? { ...parties, confidentialityCode } : parties,
      now: () => this.#now(),
      ...(c.verifyIns ? { verifyIns: c.verifyIns } : {}),
      ...(c.sink ? { sink: c.sink } : {}),
      ...(c.device ? { device: c.device } : {}),
      ...(c.extract ? { extract: c.extract } : {}),
      ...(c.egress ? { egress: c.egress } : {}),
      ...(c.deliveryEgress ? { deliveryEgress: c.deliveryEgress } : {}),
    };
  }

  #rebuild(stored: readonly StoredMessage[]) {
    const attachments = this.#repo.messages.attachmentsByMessageIds(stored.map((m) => m.id));
    return rebuildMessages(stored, attachments as ReadonlyMap<string, StoredAttachment[]>);
  }

  async scan(accountId: string, options: { limit?: number } = {}): Promise<ScanReport> {
    if (this.config.verifyIns && !this.config.parties)
      throw new PravelonError('segur-non-configure', SEGUR_NOT_CONFIGURED);
    if (this.#scanning.has(accountId))
      throw new PravelonError('deja-en-cours', 'un balayage est déjà en cours pour ce compte');
    this.#scanning.add(accountId);
    try {
      const settled = new Set(
        this.#validations
          .list(accountId)
          .filter((e) => e.status !== 'pending')
          .map((e) => e.itemId),
      );
      for (const id of this.#validations.autoDeliveredItemIds(accountId)) settled.add(id);
      const limit = options.limit ?? Number.MAX_SAFE_INTEGER;
      const stored: StoredMessage[] = [];
      for (const folder of this.#repo.folders.folders(accountId)) {
        if (folder.role === 'trash' || stored.length >= limit) continue;
        stored.push(
          ...this.#repo.messages.listFullMessages(folder.id, { limit: limit - stored.length }),
        );
      }
      const report: ScanReport = {
        scanned: 0,
        queued: 0,
        settled: 0,
        delivered: 0,
        ready: 0,
        refused: 0,
        notReports: 0,
      };
      for (const row of this.#rebuild(stored)) {
        report.scanned++;
        if (settled.has(row.normalized.id)) {
          report.settled++;
          continue;
        }
        const outcome = await processIncoming(row.normalized, this.#deps());
        const at = this.#now().toISOString();
        if (outcome.kind === 'needs-review') {
          this.#validations.enqueue(accountId, row.storeKey, outcome.item, at);
          report.queued++;
        } else if (outcome.kind === 'delivered') {
          this.#validations.markAutoDelivered(
            accountId,
            row.normalized.id,
            outcome.document.documentId,
            at,
          );
          settled.add(row.normalized.id);
          report.delivered++;
        } else if (outcome.kind === 'ready') report.ready++;
        else if (outcome.kind === 'refused') report.refused++;
        else report.notReports++;
      }
      return report;
    } finally {
      this.#scanning.delete(accountId);
    }
  }

  #summary(entry: ValidationEntry): ValidationSummary {
    const item = itemOf(entry);
    const report = item.report;
    const traits = report.traits;
    const name = traits.birthName?.trim() || traits.usedName?.trim();
    const claimed: ValidationSummary['claimed'] = {
      sex: traits.sex ?? 'U',
      ...(name ? { name: traits.firstName ? `${name} ${traits.firstName}` : name } : {}),
      ...(traits.birthDate ? { birthDate: traits.birthDate } : {}),
      ...(report.claimedMatricule ? { matricule: report.claimedMatricule } : {}),
    };
    return {
      id: entry.id,
      status: entry.status,
      createdAt: entry.createdAt,
      title: report.title,
      issuedAt: report.issuedAt,
      typeCode: { code: report.typeCode.code, display: report.typeCode.display },
      source: report.source,
      fromOcr: report.fromOcr,
      claimed,
      reasons: item.routing.reasons,
      confirmable: item.routing.suggestedIns !== undefined,
      ...(entry.decidedAt !== undefined ? { decidedAt: entry.decidedAt } : {}),
      ...(entry.decidedBy !== undefined ? { decidedBy: entry.decidedBy } : {}),
      ...(entry.documentId !== undefined ? { documentId: entry.documentId } : {}),
    };
  }

  list(accountId: string, status: ValidationStatus | 'all' = 'pending'): ValidationSummary[] {
    return this.#validations
      .list(accountId, status === 'all' ? undefined : status)
      .map((e) => this.#summary(e));
  }

  pendingCount(accountId: string): number {
    return this.#validations.count(accountId, 'pending');
  }

  entryAccount(id: string): string | undefined {
    return this.#validations.get(id)?.accountId;
  }

  detail(id: string) {
    const entry = this.#validations.get(id);
    if (!entry) return null;
    const item = itemOf(entry);
    const report = item.report;
    const stored = this.#repo.messages.message(entry.rowId);
    return {
      ...this.#summary(entry),
      candidates: item.routing.candidates,
      ...(item.routing.suggestedIns ? { suggestedIns: item.routing.suggestedIns } : {}),
      ...(item.routing.traitMatch ? { traitMatch: item.routing.traitMatch } : {}),
      findings: report.findings,
      narrative: report.narrative,
      ...(report.attachmentFilename ? { attachmentFilename: report.attachmentFilename } : {}),
      ...(entry.note !== undefined ? { note: entry.note } : {}),
      messageRowId: entry.rowId,
      messageSubject: stored?.subject ?? report.title,
      messageDate: stored?.date ?? report.issuedAt,
      messageFrom: stored?.from.name?.trim() || stored?.from.address || '',
      messageLanguage: stored?.language ?? 'fr',
    };
  }

  #message(rowId: string): NormalizedMessage | undefined {
    const stored = this.#repo.messages.message(rowId);
    return stored ? this.#rebuild([stored])[0]?.normalized : undefined;
  }

  async confirm(
    id: string,
    decision: { by: string; matricule: string; confidentialityCode: string },
  ): Promise<ValidationResult> {
    const entry = this.#validations.get(id);
    if (!entry) throw new PravelonError('introuvable', `entrée de file inconnue : ${id}`);
    if (entry.status !== 'pending')
      throw new PravelonError(
        'deja-decide',
        "cette entrée a déjà été décidée — la rouvrir avant d'y revenir",
      );
    if (this.#confirming.has(id)) throw new PravelonError('deja-en-cours', IN_PROGRESS);
    this.#confirming.add(id);
    try {
      const item = itemOf(entry);
      const ins = item.routing.suggestedIns;
      if (!ins)
        throw new PravelonError(
          'identite-non-verifiee',
          "aucune identité vérifiée par INSi n'est attachée à ce compte rendu : le médecin confirme quel patient, il ne certifie pas une identité que le téléservice n'a pas rendue — rien ne peut être émis",
        );
      if (decision.matricule !== ins.matricule)
        throw new PravelonError(
          'identite-non-verifiee',
          "l'identité confirmée n'est pas celle proposée pour cette entrée — rouvrir la file et relire avant de décider",
        );
      if (!isConfidentialityCode(decision.confidentialityCode))
        throw new Error(
          `confidentialité du document absente ou invalide : « ${decision.confidentialityCode} » — N, R ou V, un geste du praticien à cet écran, jamais une valeur posée sans lui`,
        );
      if (!this.config.parties)
        throw new PravelonError('segur-non-configure', SEGUR_NOT_CONFIGURED);
      const at = this.#now().toISOString();
      const outcome = await processConfirmation(
        item,
        { kind: 'ins', ins, by: decision.by, at },
        this.#deps(decision.confidentialityCode),
        this.#message(entry.rowId),
      );
      if (outcome?.kind === 'refused') throw new PravelonError('source-modifiee', outcome.reason);
      if (outcome?.kind !== 'delivered' && outcome?.kind !== 'ready')
        throw new PravelonError(
          'source-modifiee',
          "le pipeline n'a produit aucun document pour cette confirmation",
        );
      const decided = this.#validations.decide(id, {
        status: 'confirmed',
        by: decision.by,
        at,
        documentId: outcome.document.documentId,
      });
      return {
        entry: this.#summary(decided),
        document: {
          status: outcome.kind,
          documentId: outcome.document.documentId,
          submissionSetId: outcome.document.submissionSetId,
          ...(outcome.kind === 'delivered'
            ? { route: outcome.receipt.route, acceptedAt: outcome.receipt.acceptedAt }
            : {}),
          verifiedBy: ins.service,
        },
      };
    } finally {
      this.#confirming.delete(id);
    }
  }

  reject(id: string, decision: { by: string; note?: string }): ValidationSummary {
    if (this.#confirming.has(id)) throw new PravelonError('deja-en-cours', IN_PROGRESS);
    const entry = this.#validations.get(id);
    if (!entry) throw new PravelonError('introuvable', `entrée de file inconnue : ${id}`);
    const decided = this.#validations.decide(id, {
      status: 'rejected',
      by: decision.by,
      at: this.#now().toISOString(),
      ...(decision.note ? { note: decision.note } : {}),
    });
    return this.#summary(decided);
  }

  reopen(id: string): ValidationSummary | null {
    if (this.#confirming.has(id)) throw new PravelonError('deja-en-cours', IN_PROGRESS);
    if (!this.#validations.get(id)) return null;
    return this.#summary(this.#validations.reopen(id));
  }
}
