/**
 * Why a report waits in the validation queue, in the page's language: the
 * agent sends structured reason codes, never sentences; the teleservice's own
 * text, when there is one, is shown as it came.
 */

import { t } from './i18n.ts';

/** One routing reason as the agent's validation queue sends it. */
export interface ReviewReason {
  readonly code: string;
  readonly fields?: readonly string[];
  readonly usedNameOnly?: boolean;
  readonly birthDateImpossible?: boolean;
  readonly ambiguousCandidates?: readonly string[];
  /** The teleservice's text, verbatim. */
  readonly detail?: string;
}

export interface ReviewReasonText {
  readonly label: string;
  /** Explanations, the teleservice's text last. */
  readonly details: readonly string[];
}

/** A label from its key, or the raw code when this page does not know it yet. */
function known(key: string, fallback: string, vars: Record<string, string> = {}): string {
  const text = t(key, vars);
  return text === key ? fallback : text;
}

const fieldList = (fields: readonly string[] | undefined) =>
  (fields ?? []).map((f) => known(`traitLabels.${f}`, f)).join(', ');

export function reviewReasonText(reason: ReviewReason): ReviewReasonText {
  const details: string[] = [];
  const detail = (key: string, vars: Record<string, string> = {}) =>
    details.push(t(`reviewReasonDetails.${key}`, vars));
  switch (reason.code) {
    case 'matricule-conflict':
      detail('matriculeConflict');
      break;
    case 'traits-mismatch':
      detail('traitsMismatch', { fields: fieldList(reason.fields) });
      if (reason.usedNameOnly) detail('usedNameOnly');
      if (reason.birthDateImpossible) detail('birthDateImpossible');
      break;
    case 'traits-insufficient':
      detail('traitsInsufficient', { fields: fieldList(reason.fields) });
      break;
    case 'entity-unclear':
      if (reason.ambiguousCandidates && reason.ambiguousCandidates.length > 0)
        detail('entityAmbiguous', { candidates: reason.ambiguousCandidates.join(', ') });
      else detail('entityNone');
      break;
    case 'ocr-evidence':
      detail('ocrEvidence');
      break;
    case 'multiple-hprim-attachments':
      detail('multipleHprimAttachments');
      break;
    case 'ins-recu':
      detail('insRecu');
      break;
  }
  if (reason.detail) details.push(reason.detail);
  return { label: known(`reviewReasons.${reason.code}`, reason.code), details };
}
