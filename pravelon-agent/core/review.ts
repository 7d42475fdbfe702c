/**
 * The review: what still needs the user's eye, most pressing first, what an
 * acknowledgement covers, and the content-free notification counts.
 */

import { detectLanguage, languagePack, withDomains } from './language/index.ts';
import type { MessageKind } from './language/index.ts';
import type { Digest, DigestPoint } from './types.ts';
import { runSteps, type Steps } from './steps.ts';

export type Disposition = 'acknowledged' | 'kept' | 'archived' | 'deleted';

/** What the user took note of is a set of messages, never the group as such. */
export interface Acknowledgement {
  readonly groupKey: string;
  readonly disposition: Disposition;
  readonly at: string;
  readonly coveredMessageIds: readonly string[];
}

export type AttentionCode =
  'to-verify' | 'decisive' | 'actionable' | 'unresolved' | 'fresh' | 'omitted' | 'volume';

/** Structured codes that the interface translates; never a sentence. */
export interface AttentionReason {
  readonly code: AttentionCode;
  readonly n?: number;
  readonly kinds?: readonly MessageKind[];
}

export interface Attention {
  readonly score: number;
  readonly reasons: readonly AttentionReason[];
}

export interface ReviewItem {
  readonly digest: Digest;
  readonly attention: Attention;
  readonly settled: boolean;
  readonly newMessageIds: readonly string[];
  readonly acknowledgement?: Acknowledgement;
}

export const WEIGHTS = {
  toVerify: 10,
  decisive: 8,
  actionable: 6,
  unresolved: 5,
  fresh: 4,
  omitted: 2,
  volume: 1,
} as const;

const ACTIONABLE_KINDS: readonly MessageKind[] = ['relance', 'rendez-vous', 'facture'];

function sourceIds(digest: Digest): string[] {
  return [...new Set(digest.sources.map((s) => s.messageId))];
}

/** A message from which nothing was retained still counts: it arrived. */
export function isCovered(digest: Digest, acknowledgement?: Acknowledgement): boolean {
  if (!acknowledgement) return false;
  if (acknowledgement.disposition === 'deleted') return true;
  const covered = new Set(acknowledgement.coveredMessageIds);
  return sourceIds(digest).every((id) => covered.has(id));
}

export function newSince(digest: Digest, acknowledgement?: Acknowledgement): string[] {
  if (!acknowledgement) return [];
  const covered = new Set(acknowledgement.coveredMessageIds);
  return sourceIds(digest).filter((id) => !covered.has(id));
}

export interface AttentionOptions {
  /** How many messages arrived since the acknowledgement. */
  readonly newMessages?: number;
  /** The group's entity could not be resolved. */
  readonly unresolved?: boolean;
  /** The kind of each message, by message id. */
  readonly kinds?: ReadonlyMap<string, MessageKind> | Readonly<Record<string, MessageKind>>;
}

function kindOf(kinds: AttentionOptions['kinds'], id: string): MessageKind | undefined {
  if (!kinds) return undefined;
  if (kinds instanceof Map) return kinds.get(id);
  return Object.hasOwn(kinds, id) ? (kinds as Record<string, MessageKind>)[id] : undefined;
}

export function attentionOf(digest: Digest, options: AttentionOptions = {}): Attention {
  const reasons: AttentionReason[] = [];
  let score = 0;
  const toVerify = digest.points.filter((p) => p.kind === 'to-verify').length;
  if (toVerify > 0) {
    score += WEIGHTS.toVerify * toVerify;
    reasons.push({ code: 'to-verify', n: toVerify });
  }
  const actionable: MessageKind[] = [];
  let actionableCount = 0;
  for (const id of sourceIds(digest)) {
    const kind = kindOf(options.kinds, id);
    if (kind && ACTIONABLE_KINDS.includes(kind)) {
      actionableCount++;
      if (!actionable.includes(kind)) actionable.push(kind);
    }
  }
  if (actionableCount > 0) {
    score += WEIGHTS.actionable * actionableCount;
    reasons.push({ code: 'actionable', n: actionableCount, kinds: actionable });
  }
  if (options.unresolved) {
    score += WEIGHTS.unresolved;
    reasons.push({ code: 'unresolved' });
  }
  if ((options.newMessages ?? 0) > 0) {
    score += WEIGHTS.fresh;
    reasons.push({ code: 'fresh', n: options.newMessages! });
  }
  if (digest.omittedPoints > 0) {
    score += WEIGHTS.omitted;
    reasons.push({ code: 'omitted', n: digest.omittedPoints });
  }
  const beyond = sourceIds(digest).length - 3;
  if (beyond > 0) {
    score += WEIGHTS.volume * beyond;
    reasons.push({ code: 'volume', n: beyond });
  }
  return { score, reasons };
}

function lastTime(digest: Digest): number {
  const t = Date.parse(digest.period.to);
  return Number.isNaN(t) ? 0 : t;
}

/** Attention descending, then the most recent digest first. */
export function byAttention(a: ReviewItem, b: ReviewItem): number {
  return b.attention.score - a.attention.score || lastTime(b.digest) - lastTime(a.digest);
}

export interface ReviewOptions {
  readonly unresolvedKeys?: ReadonlySet<string> | readonly string[];
  readonly kindsByMessage?: AttentionOptions['kinds'];
}

export function buildReview(
  digests: readonly Digest[],
  acknowledgements: readonly Acknowledgement[],
  options: ReviewOptions = {},
): ReviewItem[] {
  return runSteps(buildReviewInSteps(digests, acknowledgements, options, Infinity));
}

/** How many of the digests' sources the review weighs between two points where it may hand back. */
export const REVIEW_STEP = 1000;

/**
 * As `buildReview`, handing back (`yield`) after about `step` sources
 * weighed: at 100,000 messages the whole account's weighing is one long piece.
 */
export function* buildReviewInSteps(
  digests: readonly Digest[],
  acknowledgements: readonly Acknowledgement[],
  options: ReviewOptions = {},
  step = REVIEW_STEP,
): Steps<ReviewItem[]> {
  const acks = new Map(acknowledgements.map((a) => [a.groupKey, a]));
  const unresolved = new Set(options.unresolvedKeys ?? []);
  const items: ReviewItem[] = [];
  let weighed = 0;
  for (const digest of digests) {
    weighed += digest.sources.length;
    if (weighed >= step) {
      weighed = 0;
      yield;
    }
    const acknowledgement = acks.get(digest.key);
    const settled = isCovered(digest, acknowledgement);
    if (settled) continue;
    const newMessageIds = newSince(digest, acknowledgement);
    const attentionOptions: AttentionOptions = {
      newMessages: newMessageIds.length,
      unresolved: unresolved.has(digest.key),
      ...(options.kindsByMessage ? { kinds: options.kindsByMessage } : {}),
    };
    items.push({
      digest,
      attention: attentionOf(digest, attentionOptions),
      settled,
      newMessageIds,
      ...(acknowledgement ? { acknowledgement } : {}),
    });
  }
  return items.sort(byAttention);
}

const RAS = /^RAS(?![\p{L}\p{N}_])/iu;

/** Adds the decisive sentences of a written summary to an item's attention. */
export function withSummaryAttention(
  item: ReviewItem,
  points: readonly DigestPoint[],
  domains: readonly string[] = [],
): ReviewItem {
  const decisive = points.filter((p) => {
    if (p.score < 5 || RAS.test(p.text.trim())) return false;
    const pack = withDomains(languagePack(detectLanguage(p.text)), domains);
    return pack.isSalient(p.text);
  }).length;
  if (decisive === 0) return item;
  return {
    ...item,
    attention: {
      score: item.attention.score + WEIGHTS.decisive * decisive,
      reasons: [...item.attention.reasons, { code: 'decisive', n: decisive }],
    },
  };
}

export interface ReviewNotificationSummary {
  readonly newEntries: number;
  readonly toVerify: number;
}

export type ReviewSnapshot = Readonly<Record<string, { readonly score: number }>>;

export interface ReviewNotificationResult {
  readonly summary: ReviewNotificationSummary | undefined;
  readonly snapshot: ReviewSnapshot;
}

/** Counts only: a notification never carries a sender, subject, excerpt or name. */
export function computeReviewNotification(
  previous: ReviewSnapshot | undefined | null,
  items: readonly ReviewItem[],
): ReviewNotificationResult {
  const snapshot: Record<string, { score: number }> = {};
  for (const item of items) snapshot[item.digest.key] = { score: item.attention.score };
  if (!previous) return { summary: undefined, snapshot };
  let newEntries = 0;
  let toVerify = 0;
  for (const item of items) {
    const before = Object.hasOwn(previous, item.digest.key) ? previous[item.digest.key] : undefined;
    if (before && item.attention.score <= before.score) continue;
    newEntries++;
    if (item.digest.points.some((p) => p.kind === 'to-verify')) toVerify++;
  }
  return { summary: newEntries > 0 ? { newEntries, toVerify } : undefined, snapshot };
}

export const ROLES = ['praticien', 'secretariat', 'remplacant'] as const;
export type Role = (typeof ROLES)[number];

export function isRole(value: unknown): value is Role {
  return typeof value === 'string' && (ROLES as readonly string[]).includes(value);
}

/** The secretariat sorts mail without reading clinical content. */
export function canAccessClinical(role: Role): boolean {
  return role !== 'secretariat';
}
