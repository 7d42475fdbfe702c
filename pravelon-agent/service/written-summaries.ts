/**
 * Written summaries: a pass over the recent messages asks the engine, grounds
 * each answer in the message and stores it; transient failures pause the
 * passes, a message that keeps failing the same way is parked.
 */

import {
  SUMMARY_PROMPT_VERSION,
  groundSummary,
  parseSummaryResponse,
  summaryLines,
  verifyDigest,
  type Digest,
  type DigestPoint,
  type MessagesById,
  type NormalizedMessage,
  type PatientMention,
} from '@voldrane/pravelon-core';
import type { HestramoEngines } from './engines.ts';
import type { OutsidePolicy } from './outside-policy.ts';
import { rebuildMessages, type RebuiltMessage } from './rebuild.ts';
import type { Repository } from './repository.ts';
import type { SummaryHealth, SummaryPassResult, SummaryPending } from './service-records.ts';
import {
  SUMMARY_BATCH,
  SUMMARY_FALLBACK_MAX,
  SUMMARY_HEALTH_MIN,
  SUMMARY_PARK_AFTER,
  SUMMARY_PAUSE_MIN_MS,
  SUMMARY_WINDOW_DAYS,
  TRANSIENT_CAUSES,
  mergeSummaryPoints,
  nextPause,
  sourceFingerprint,
  summaryAttempt,
  summaryFailureCause,
  type SummaryAttempt,
  type SummaryPoint,
} from './summaries.ts';

const EMPTY_PASS: SummaryPassResult = {
  summarized: 0,
  kept: 0,
  rejected: 0,
  invalid: 0,
  failed: 0,
  causes: {},
  attempts: [],
  parked: {},
};

const DAY_MS = 86_400_000;

export class WrittenSummaries {
  readonly #repo: Repository;
  readonly #engines: HestramoEngines;
  readonly #policy: OutsidePolicy;
  readonly #now: () => Date;
  readonly #running = new Set<string>();
  readonly #lastFailure = new Map<string, string>();
  readonly #failures = new Map<string, { cause: string; source: string; count: number }>();
  readonly #parked = new Map<string, string>();
  #pause = { until: 0, length: 0 };

  constructor(repo: Repository, engines: HestramoEngines, policy: OutsidePolicy, now: () => Date) {
    this.#repo = repo;
    this.#engines = engines;
    this.#policy = policy;
    this.#now = now;
  }

  /** The last pass's most frequent failure cause for the account, if it failed. */
  lastFailure(accountId: string): string | undefined {
    return this.#lastFailure.get(accountId);
  }

  #tag(): string | undefined {
    const engine = this.#engines.summarize;
    return engine ? `${engine.engine}#v${SUMMARY_PROMPT_VERSION}` : undefined;
  }

  async summarizePending(accountId: string): Promise<SummaryPassResult> {
    const engine = this.#engines.summarize;
    const tag = this.#tag();
    if (!engine || !tag || this.#running.has(accountId)) return EMPTY_PASS;
    if (this.#now().getTime() < this.#pause.until) return EMPTY_PASS;
    if (!this.#policy.summariesWanted(accountId)) return EMPTY_PASS;
    this.#running.add(accountId);
    try {
      const since = new Date(this.#now().getTime() - SUMMARY_WINDOW_DAYS * DAY_MS).toISOString();
      const keys = this.#repo.summaries.messagesToSummarize(accountId, since, SUMMARY_BATCH, tag);
      const result = {
        summarized: 0,
        kept: 0,
        rejected: 0,
        invalid: 0,
        failed: 0,
        causes: {} as Record<string, number>,
        attempts: [] as SummaryAttempt[],
        parked: {} as Record<string, number>,
      };
      for (const key of keys) {
        const stored = this.#repo.messages.message(key);
        if (!stored) continue;
        const [rebuilt] = rebuildMessages(
          [stored],
          new Map([[key, this.#repo.messages.attachments(key)]]),
        );
        const message = rebuilt!.normalized;
        const source = sourceFingerprint(message.text);
        const lines = summaryLines(message);
        if (lines.length === 0) {
          this.#store(key, accountId, tag, [], 0, source);
          continue;
        }
        const started = performance.now();
        try {
          const answer = await engine.summarize(lines);
          this.#pause.length = 0;
          const sentences =
            answer === undefined
              ? undefined
              : (parseSummaryResponse({ sentences: answer }) ?? undefined);
          if (!sentences) {
            this.#store(key, accountId, tag, [], 0, source);
            result.invalid++;
            continue;
          }
          const grounded = groundSummary(message, lines, sentences);
          this.#store(key, accountId, tag, grounded.points, grounded.rejected, source);
          result.summarized++;
          result.kept += grounded.points.length;
          result.rejected += grounded.rejected;
        } catch (error) {
          const cause = summaryFailureCause(error);
          result.attempts.push(summaryAttempt(error, performance.now() - started));
          result.causes[cause] = (result.causes[cause] ?? 0) + 1;
          result.failed++;
          if (TRANSIENT_CAUSES.includes(cause)) {
            this.#pause.length = nextPause(this.#pause.length || SUMMARY_PAUSE_MIN_MS / 2);
            this.#pause.until = this.#now().getTime() + this.#pause.length;
            break;
          }
          const previous = this.#failures.get(key);
          const count =
            previous && previous.cause === cause && previous.source === source
              ? previous.count + 1
              : 1;
          this.#failures.set(key, { cause, source, count });
          if (count >= SUMMARY_PARK_AFTER) {
            this.#store(key, accountId, tag, [], 0, source);
            this.#parked.set(key, cause);
            result.parked[cause] = (result.parked[cause] ?? 0) + 1;
          }
        }
      }
      const causes = Object.entries(result.causes).sort((a, b) => b[1] - a[1]);
      if (causes.length > 0) this.#lastFailure.set(accountId, causes[0]![0]);
      else this.#lastFailure.delete(accountId);
      return result;
    } finally {
      this.#running.delete(accountId);
    }
  }

  #store(
    key: string,
    accountId: string,
    tag: string,
    points: readonly DigestPoint[],
    rejected: number,
    source: string,
  ): void {
    this.#repo.summaries.putSummary(key, accountId, tag, points, rejected, source);
    this.#failures.delete(key);
    if (points.length > 0) this.#parked.delete(key);
  }

  /** When the pause of written summaries ends (0: none). */
  pauseUntil(): number {
    return this.#pause.until;
  }

  health(accountId: string): SummaryHealth | null {
    if (!accountId || !this.#policy.summariesWanted(accountId)) return null;
    const day = this.#now().toISOString().slice(0, 10);
    const { messages, summarized } = this.#repo.summaries.summaryCoverage(
      accountId,
      `${day}T00:00:00.000Z`,
    );
    const fallback = messages - summarized;
    return {
      day,
      messages,
      summarized,
      fallback,
      problem:
        messages >= SUMMARY_HEALTH_MIN && fallback / messages > SUMMARY_FALLBACK_MAX
          ? 'fallback-high'
          : null,
    };
  }

  /**
   * The written points of these messages, each still grounded in the mail as
   * it is now; a summary out of date is dropped.
   */
  pointsOf(
    items: readonly RebuiltMessage[],
    patients: Readonly<Record<string, PatientMention>>,
    normalized: readonly NormalizedMessage[] | MessagesById,
  ): SummaryPoint[] {
    if (items.length === 0) return [];
    const stored = this.#repo.summaries.summaries(items.map((i) => i.storeKey));
    const stale: string[] = [];
    const points: SummaryPoint[] = [];
    const pointsOf = new Map<string, SummaryPoint[]>();
    for (const item of items) {
      const s = stored.get(item.storeKey);
      if (!s) continue;
      if (s.source !== sourceFingerprint(item.normalized.text)) {
        stale.push(item.storeKey);
        continue;
      }
      const patient = patients[item.normalized.id];
      const own = s.points.map((p) => ({ ...p, ...(patient ? { patient } : {}) }));
      pointsOf.set(item.storeKey, own);
      points.push(...own);
    }
    for (const [key, own] of pointsOf) {
      const check: Digest = {
        kind: 'sender',
        key,
        label: '',
        period: { from: '', to: '' },
        messageCount: 1,
        channels: [],
        languages: [],
        mode: 'extractive',
        points: own,
        omittedPoints: 0,
        sources: [],
      };
      if (verifyDigest(check, normalized).length > 0) {
        stale.push(key);
        for (const p of own) points.splice(points.indexOf(p), 1);
      }
    }
    if (stale.length > 0) this.#repo.summaries.dropSummaries(stale);
    return mergeSummaryPoints(points);
  }

  /** Why recent messages among these still wait for their written summary, if any do. */
  pendingOf(accountId: string, items: readonly RebuiltMessage[]): SummaryPending | undefined {
    if (!this.#policy.summariesWanted(accountId)) return undefined;
    const since = this.#now().getTime() - SUMMARY_WINDOW_DAYS * DAY_MS;
    const recent = items.filter((i) => Date.parse(i.normalized.date) >= since);
    if (recent.length === 0) return undefined;
    const stored = this.#repo.summaries.summaries(recent.map((i) => i.storeKey));
    const waiting = recent.filter((i) => !stored.has(i.storeKey) || this.#parked.has(i.storeKey));
    if (waiting.length === 0) return undefined;
    const parkedCause = waiting
      .map((i) => this.#parked.get(i.storeKey))
      .find((c) => c !== undefined);
    return { cause: this.#lastFailure.get(accountId) ?? parkedCause ?? null };
  }
}
