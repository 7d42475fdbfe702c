/** The written summaries' rules that do not need the store: causes, pauses, fingerprints and merging. */

import { createHash } from 'node:crypto';
import type { DigestPoint, PatientMention } from '@voldrane/pravelon-core';

export const SUMMARY_WINDOW_DAYS = 30;
export const SUMMARY_BATCH = 16;
export const SUMMARY_PARK_AFTER = 3;
export const SUMMARY_PAUSE_MIN_MS = 300_000;
export const SUMMARY_PAUSE_MAX_MS = 3_600_000;
export const SUMMARY_FALLBACK_MAX = 0.1;
export const SUMMARY_HEALTH_MIN = 5;

export const TRANSIENT_CAUSES: readonly string[] = ['réseau', 'HTTP 429', 'HTTP 502', 'HTTP 503'];

/**
 * The engine's failure in one word, from the stage and status its call
 * failure carries (a timer of ours that fired is the `client` stage).
 */
export function summaryFailureCause(error: unknown): string {
  const e = (error ?? {}) as { name?: unknown; stage?: unknown; status?: unknown };
  if (e.stage === 'hub' && typeof e.status === 'number') return `HTTP ${e.status}`;
  if (e.stage === 'client' || e.name === 'AbortError' || e.name === 'TimeoutError') return 'délai';
  if (e.stage === 'reseau') return 'réseau';
  return 'autre';
}

export interface SummaryAttempt {
  readonly stage: string;
  readonly ms: number;
  readonly detail?: string;
}

export function summaryAttempt(error: unknown, measuredMs: number): SummaryAttempt {
  const e = (error ?? {}) as { stage?: unknown; status?: unknown; ms?: unknown; detail?: unknown };
  const stage =
    typeof e.stage === 'string' && e.stage
      ? `${e.stage}${typeof e.status === 'number' ? ` ${e.status}` : ''}`
      : 'inconnu';
  const ms = typeof e.ms === 'number' ? e.ms : measuredMs;
  return {
    stage,
    ms: Math.round(ms),
    ...(typeof e.detail === 'string' && e.detail !== '' ? { detail: e.detail } : {}),
  };
}

export function sourceFingerprint(text: string): string {
  return createHash('sha256').update(text).digest('hex').slice(0, 16);
}

/** Doubles from 5 minutes, never beyond the hour. */
export function nextPause(current: number): number {
  return Math.min(SUMMARY_PAUSE_MAX_MS, Math.max(SUMMARY_PAUSE_MIN_MS, current * 2));
}

export interface SummaryPoint extends DigestPoint {
  readonly patient?: PatientMention;
}

function passages(point: DigestPoint): string {
  return point.citations
    .map((c) => `${c.messageId}:${c.span.start}:${c.span.end}`)
    .sort()
    .join('|');
}

const loose = (text: string) => text.replace(/\s+/g, ' ').trim().toLowerCase();

/**
 * Repeated sentences merge: same kind, provenance and patient, and the same
 * text or the same cited passages; never two points citing one message. The
 * first (most recent) keeps its place and the best score.
 */
export function mergeSummaryPoints(points: readonly SummaryPoint[]): SummaryPoint[] {
  const out: SummaryPoint[] = [];
  for (const point of points) {
    const index = out.findIndex((kept) => {
      if (kept.kind !== point.kind || kept.provenance !== point.provenance) return false;
      if ((kept.patient?.text ?? '') !== (point.patient?.text ?? '')) return false;
      const keptIds = new Set(kept.citations.map((c) => c.messageId));
      if (point.citations.some((c) => keptIds.has(c.messageId))) return false;
      return loose(kept.text) === loose(point.text) || passages(kept) === passages(point);
    });
    if (index < 0) {
      out.push(point);
      continue;
    }
    const kept = out[index]!;
    out[index] = {
      ...kept,
      score: Math.max(kept.score, point.score),
      citations: [...kept.citations, ...point.citations],
    };
  }
  return out;
}
