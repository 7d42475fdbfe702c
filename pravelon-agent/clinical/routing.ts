// Where a report goes once its identity outcome is known: filed by itself only
// when every condition holds, otherwise to the validation queue with reasons
// the interface translates. Missing an automatic filing costs one click; a
// wrong one puts a false history in a patient's record.

import type { EntityCandidate } from '@voldrane/pravelon-core';
import {
  assertVerified,
  matchTraits,
  SERVICE_DOCUMENT_RECU,
  type InsiOutcome,
  type TraitField,
  type TraitMatch,
  type VerifiedIns,
} from './identity.ts';
import { candidatesOf, type ClinicalReport } from './report.ts';

export type RoutingReasonCode =
  | 'insi-unavailable'
  | 'insi-not-found'
  | 'insi-ambiguous'
  | 'insi-not-confirmed'
  | 'matricule-conflict'
  | 'traits-mismatch'
  | 'traits-insufficient'
  | 'entity-unclear'
  | 'ocr-evidence'
  | 'multiple-hprim-attachments'
  /** The identity comes from a document attached to a mail whose sender is not authenticated. */
  | 'ins-recu'
  | 'match-strong';

export interface RoutingReason {
  code: RoutingReasonCode;
  fields?: TraitField[];
  usedNameOnly?: boolean;
  birthDateImpossible?: boolean;
  ambiguousCandidates?: string[];
  /** The teleservice's own text, shown verbatim. */
  detail?: string;
  confirmedBy?: string;
  confirmedAt?: string;
}

export interface AutoRouting {
  decision: 'auto';
  ins: VerifiedIns;
  confidence: 'strong' | 'confirmed';
  confirmedBy?: string;
  reasons: RoutingReason[];
}

export interface ReviewRouting {
  decision: 'review';
  reasons: RoutingReason[];
  candidates: EntityCandidate[];
  suggestedIns?: VerifiedIns;
  traitMatch?: TraitMatch;
}

export type Routing = AutoRouting | ReviewRouting;

export interface ValidationItem {
  /** The report's message id. */
  id: string;
  report: ClinicalReport;
  routing: ReviewRouting;
  createdAt: string;
}

export type Confirmation =
  | { kind: 'ins'; ins: VerifiedIns; by: string; at: string }
  | { kind: 'rejected'; by: string; at: string; note?: string };

const UNVERIFIED_CODE = {
  'not-found': 'insi-not-found',
  ambiguous: 'insi-ambiguous',
  'not-confirmed': 'insi-not-confirmed',
  unavailable: 'insi-unavailable',
} as const;

export function routeReport(report: ClinicalReport, outcome: InsiOutcome): Routing {
  const candidates = candidatesOf(report.entity);
  if (outcome.kind !== 'verified') {
    return {
      decision: 'review',
      reasons: [{ code: UNVERIFIED_CODE[outcome.kind], detail: outcome.reason }],
      candidates,
    };
  }
  const ins = outcome.identity;
  const match = matchTraits(report.traits, ins);
  const reasons: RoutingReason[] = [];
  if (report.claimedMatricule !== undefined && report.claimedMatricule !== ins.matricule) {
    reasons.push({ code: 'matricule-conflict' });
  }
  if (match.mismatches.length > 0) {
    const reason: RoutingReason = { code: 'traits-mismatch', fields: [...match.mismatches] };
    const onlyUsed = !report.traits.birthName?.trim() && !!report.traits.usedName?.trim();
    if (match.mismatches.includes('nom') && onlyUsed) reason.usedNameOnly = true;
    if (match.mismatches.includes('date de naissance') && report.traits.birthDateImpossible) {
      reason.birthDateImpossible = true;
    }
    reasons.push(reason);
  } else if (!match.strong) {
    reasons.push({ code: 'traits-insufficient', fields: [...match.compared] });
  }
  if (report.entity.status !== 'resolved') {
    const reason: RoutingReason = { code: 'entity-unclear' };
    if (report.entity.status === 'ambiguous') {
      reason.ambiguousCandidates = report.entity.candidates.map((c) => c.label);
    }
    reasons.push(reason);
  }
  if (report.fromOcr || report.findings.some((f) => f.evidence.provenance === 'attachment-ocr')) {
    reasons.push({ code: 'ocr-evidence' });
  }
  if (report.ambiguousAttachments) reasons.push({ code: 'multiple-hprim-attachments' });
  // A received document's INS comes from an unauthenticated sender: a person decides.
  if (ins.service === SERVICE_DOCUMENT_RECU) reasons.push({ code: 'ins-recu' });
  if (reasons.length > 0) {
    return { decision: 'review', reasons, candidates, suggestedIns: ins, traitMatch: match };
  }
  return {
    decision: 'auto',
    ins,
    confidence: 'strong',
    reasons: [{ code: 'match-strong', fields: [...match.compared] }],
  };
}

export function toValidationItem(
  report: ClinicalReport,
  routing: ReviewRouting,
  createdAt: string,
): ValidationItem {
  return { id: report.messageId, report, routing, createdAt };
}

/** The practitioner's decision: which patient, never a certification of an identity. */
export function confirmValidation(
  item: ValidationItem,
  confirmation: Confirmation,
): AutoRouting | undefined {
  if (confirmation.kind === 'rejected') return undefined;
  assertVerified(confirmation.ins);
  return {
    decision: 'auto',
    ins: confirmation.ins,
    confidence: 'confirmed',
    confirmedBy: confirmation.by,
    reasons: [
      ...item.routing.reasons,
      { code: 'match-strong', confirmedBy: confirmation.by, confirmedAt: confirmation.at },
    ],
  };
}
