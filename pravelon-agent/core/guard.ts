/**
 * The grounding guard: a point is shown only when every citation is verbatim
 * and every value of its text is found in the passages it cites.
 */

import { PravelonError } from './refusal.ts';
import { buildDigest, type BuildDigestOptions } from './digest.ts';
import { worstProvenance, provenanceAt } from './normalize.ts';
import { canonicalizeValue, findValueSpans } from './values.ts';
import type { Digest, Group, NormalizedMessage, Provenance, ValueKind } from './types.ts';

export type GuardViolationKind =
  | 'missing-citation'
  | 'unknown-source'
  | 'citation-mismatch'
  | 'unsourced-value'
  | 'unflagged-ocr'
  | 'provenance-mismatch';

export interface GuardViolation {
  readonly kind: GuardViolationKind;
  readonly pointIndex: number;
  readonly pointText: string;
  readonly detail: string;
  /** Cited message ids only, never text. */
  readonly messageIds: readonly string[];
}

export class HallucinationError extends PravelonError {
  readonly violations: readonly GuardViolation[];
  constructor(violations: readonly GuardViolation[]) {
    const lines = [`Garde-fou PRAVELON : ${violations.length} violation(s) d'ancrage.`];
    for (const v of violations) {
      lines.push(`  [${v.kind}] ${v.detail}`, `    dans : ${v.pointText}`);
    }
    super('garde-fou', lines.join('\n'));
    this.name = 'HallucinationError';
    this.violations = violations;
  }
}

/** The messages a digest may cite, by id: a caller that keeps its own index hands it over. */
export interface MessagesById {
  get(id: string): NormalizedMessage | undefined;
}

// The caller verifies every group of an account against the same array.
const indexes = new WeakMap<readonly NormalizedMessage[], Map<string, NormalizedMessage>>();

function indexOf(messages: readonly NormalizedMessage[] | MessagesById): MessagesById {
  if (!Array.isArray(messages)) return messages as MessagesById;
  const list = messages as readonly NormalizedMessage[];
  let index = indexes.get(list);
  if (!index) {
    index = new Map(list.map((m) => [m.id, m]));
    indexes.set(list, index);
  }
  return index;
}

const LETTER_OR_DIGIT = /[\p{L}\p{N}]/u;
const GROUP_BEFORE = /(?:^|[^\p{L}\p{N}.,])\d{1,3} $/u;
const GROUP_AFTER = /^ \d{3}(?!\d)/;
const STARTS_WITH_GROUP = /^\d{3}(?!\d)/;
const ENDS_WITH_GROUP = /(?<![\p{L}\p{N}.,])\d{1,3}$/u;

function charBefore(text: string, index: number): string {
  if (index <= 0) return '';
  const low = text.charCodeAt(index - 1);
  const start = low >= 0xdc00 && low <= 0xdfff && index >= 2 ? index - 2 : index - 1;
  return String.fromCodePoint(text.codePointAt(start)!);
}

function charAfter(text: string, index: number): string {
  return index >= text.length ? '' : String.fromCodePoint(text.codePointAt(index)!);
}

/**
 * Whether a value occurs in the cited text free of letters and digits on both
 * sides, and not as a piece cut out of a grouped number ("250" is not in
 * "1 250,00"). A plain search with bound checks: no pattern is built from the
 * value, so message text can never change what is matched.
 */
function occursBounded(cited: string, value: string): boolean {
  if (value === '') return false;
  const groupStart = STARTS_WITH_GROUP.test(value);
  const groupEnd = ENDS_WITH_GROUP.test(value);
  for (let at = cited.indexOf(value); at >= 0; at = cited.indexOf(value, at + 1)) {
    const end = at + value.length;
    if (LETTER_OR_DIGIT.test(charBefore(cited, at))) continue;
    if (LETTER_OR_DIGIT.test(charAfter(cited, end))) continue;
    if (groupStart && GROUP_BEFORE.test(cited.slice(Math.max(0, at - 5), at))) continue;
    if (groupEnd && GROUP_AFTER.test(cited.slice(end, end + 5))) continue;
    return true;
  }
  return false;
}

/** Quotes joined by NUL so that no value is made across two passages. */
function citedText(quotes: readonly string[]): string {
  return canonicalizeValue(quotes.join('\0').replace(/(?<=\d)\r?\n(?=\d)/g, '\0'));
}

export function verifyDigest(
  digest: Digest,
  messages: readonly NormalizedMessage[] | MessagesById,
): GuardViolation[] {
  const index = indexOf(messages);
  const violations: GuardViolation[] = [];
  digest.points.forEach((point, pointIndex) => {
    // Listed only for a report: nearly every point has none.
    let messageIds: string[] | undefined;
    const report = (kind: GuardViolationKind, detail: string) => {
      messageIds ??= [...new Set(point.citations.map((c) => c.messageId))];
      violations.push({ kind, pointIndex, pointText: point.text, detail, messageIds });
    };
    if (point.citations.length === 0) {
      report('missing-citation', 'aucune source citée');
      return;
    }
    const quotes: string[] = [];
    const provenances: Provenance[] = [];
    // Distinct, in order of citation: one or two, where a set would cost more than a look.
    const languages: string[] = [];
    for (const c of point.citations) {
      const message = index.get(c.messageId);
      if (!message) {
        report('unknown-source', `message inconnu : ${c.messageId}`);
        continue;
      }
      const { start, end } = c.span;
      const actual =
        Number.isInteger(start) && Number.isInteger(end) && start >= 0 && end >= start
          ? message.text.slice(start, end)
          : '';
      if (actual !== c.quote || end > message.text.length) {
        report(
          'citation-mismatch',
          `${c.messageId}[${start}:${end}] = ${JSON.stringify(actual)} ≠ ${JSON.stringify(c.quote)}`,
        );
        continue;
      }
      quotes.push(c.quote);
      provenances.push(provenanceAt(message, c.span));
      if (!languages.includes(message.language)) languages.push(message.language);
    }
    const cited = citedText(quotes);
    let seen: Set<string> | undefined;
    for (const language of languages) {
      for (const v of findValueSpans(point.text, language)) {
        const spanKey = `${v.start}:${v.end}`;
        seen ??= new Set();
        if (seen.has(spanKey)) continue;
        seen.add(spanKey);
        if (!occursBounded(cited, canonicalizeValue(v.text))) {
          report(
            'unsourced-value',
            `valeur « ${v.text} » (${v.kind as ValueKind}) absente des passages cités`,
          );
        }
      }
    }
    if (provenances.length > 0) {
      const actual = worstProvenance(provenances);
      if (actual !== point.provenance) {
        report(
          'provenance-mismatch',
          `provenance déclarée « ${point.provenance} », réelle « ${actual} »`,
        );
      }
      if (actual === 'attachment-ocr' && point.kind !== 'to-verify') {
        report(
          'unflagged-ocr',
          "passage issu d'un OCR présenté comme un fait établi — doit être « à vérifier »",
        );
      }
    }
  });
  return violations;
}

export function assertGrounded(digest: Digest, messages: readonly NormalizedMessage[]): void {
  const violations = verifyDigest(digest, messages);
  if (violations.length > 0) throw new HallucinationError(violations);
}

/** Builds and verifies in one call: every caller that shows a digest goes through here. */
export function groundedDigest(
  group: Group,
  messages: readonly NormalizedMessage[],
  options: BuildDigestOptions = {},
  build: (group: Group, options: BuildDigestOptions) => Digest = buildDigest,
): Digest {
  const digest = build(group, options);
  assertGrounded(digest, messages);
  return digest;
}
