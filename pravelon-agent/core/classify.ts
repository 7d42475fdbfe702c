/** The kind of a message, told by a cited passage of its own vocabulary. */

import {
  MESSAGE_KINDS,
  SURE_KINDS,
  languagePack,
  withDomains,
  type MessageKind,
} from './language/index.ts';
import type { Citation, NormalizedMessage } from './types.ts';

export interface Classification {
  readonly kind: MessageKind;
  readonly confidence: 'sure' | 'probable';
  /** vocabulary: a cited passage says so; user: corrected by the user; learned: deduced from corrections. */
  readonly basis: 'vocabulary' | 'user' | 'learned';
  /** Only for a vocabulary match in the text (a subject is not citable). */
  readonly evidence?: Citation;
  readonly decidedAt?: string;
}

export const UNKNOWN_CLASSIFICATION: Classification = {
  kind: 'inconnu',
  confidence: 'probable',
  basis: 'vocabulary',
};

export interface ClassifyOptions {
  readonly domains?: readonly string[];
}

type ClassifiedMessage = Pick<NormalizedMessage, 'id' | 'subject' | 'text' | 'language'>;

export function classifyMessage(
  message: ClassifiedMessage,
  options: ClassifyOptions = {},
): Classification {
  const pack = withDomains(languagePack(message.language), options.domains ?? []);
  // Most mail names no kind at all: one pass over each text says so, rather than one a kind.
  const inSubject = !!message.subject && (pack.mayMatchKind?.(message.subject) ?? true);
  const inText = pack.mayMatchKind?.(message.text) ?? true;
  if (!inSubject && !inText) return UNKNOWN_CLASSIFICATION;
  for (const kind of MESSAGE_KINDS) {
    const confidence = SURE_KINDS.includes(kind) ? 'sure' : 'probable';
    if (inSubject && pack.matchKind(kind, message.subject!)) {
      return { kind, confidence, basis: 'vocabulary' };
    }
    const m = inText ? pack.matchKind(kind, message.text) : undefined;
    if (m) {
      return {
        kind,
        confidence,
        basis: 'vocabulary',
        evidence: {
          messageId: message.id,
          quote: m.text,
          span: { start: m.start, end: m.start + m.text.length },
        },
      };
    }
  }
  return UNKNOWN_CLASSIFICATION;
}

export function verifyClassification(
  classification: Classification,
  message: ClassifiedMessage,
  options: ClassifyOptions = {},
): boolean {
  if (classification.basis === 'user' || classification.basis === 'learned') {
    return typeof classification.decidedAt === 'string' && classification.decidedAt !== '';
  }
  const evidence = classification.evidence;
  if (!evidence) {
    if (classification.kind === 'inconnu') return true;
    const pack = withDomains(languagePack(message.language), options.domains ?? []);
    return (
      message.subject !== undefined &&
      pack.matchKind(classification.kind, message.subject) !== undefined
    );
  }
  if (classification.kind === 'inconnu' || evidence.messageId !== message.id) return false;
  return message.text.slice(evidence.span.start, evidence.span.end) === evidence.quote;
}
