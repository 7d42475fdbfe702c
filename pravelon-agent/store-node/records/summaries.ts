/** Digest summaries of messages and the scam analyser's verdicts, with what still awaits them. */

import type { DigestPoint } from '@voldrane/pravelon-core';
import { batches, jsonList, now, placeholders, readLimit, str } from '../mail-rows.ts';
import type { Store } from '../store.ts';

export interface StoredSummary {
  readonly engine: string;
  readonly points: readonly DigestPoint[];
  readonly source: string | null;
}

export class Summaries {
  readonly store: Store;

  constructor(store: Store) {
    this.store = store;
  }

  private get db() {
    return this.store.db;
  }

  messagesToSummarize(accountId: string, since: string, limit: number, engine?: string): string[] {
    const max = readLimit(limit, 50);
    return this.db
      .prepare(
        `SELECT m.id FROM messages m LEFT JOIN message_summaries s ON s.message_id = m.id
          WHERE m.account_id = ? AND m.deleted = 0 AND m.date >= ?
            AND (s.message_id IS NULL OR (? IS NOT NULL AND s.engine <> ?))
          ORDER BY m.date DESC LIMIT ?`,
      )
      .all(accountId, since, engine ?? null, engine ?? null, max)
      .map((r) => String(r['id']));
  }

  messagesToAnalyse(accountId: string, since: string, limit: number): string[] {
    const max = readLimit(limit, 50);
    return this.db
      .prepare(
        `SELECT m.id FROM messages m LEFT JOIN quarnel_verdicts v ON v.message_id = m.id
          WHERE m.account_id = ? AND m.deleted = 0 AND m.date >= ? AND v.message_id IS NULL
          ORDER BY m.date DESC LIMIT ?`,
      )
      .all(accountId, since, max)
      .map((r) => String(r['id']));
  }

  putSummary(
    messageId: string,
    accountId: string,
    engine: string,
    points: readonly DigestPoint[],
    rejected: number,
    source: string | null,
  ): void {
    this.db
      .prepare(
        `INSERT INTO message_summaries (message_id, account_id, engine, points, rejected, created_at, source)
         VALUES (?, ?, ?, ?, ?, ?, ?)
         ON CONFLICT(message_id) DO UPDATE SET account_id = excluded.account_id, engine = excluded.engine,
           points = excluded.points, rejected = excluded.rejected, created_at = excluded.created_at,
           source = excluded.source`,
      )
      .run(messageId, accountId, engine, JSON.stringify(points), rejected, now(), source);
  }

  dropSummaries(ids: readonly string[]): void {
    for (const batch of batches([...ids])) {
      this.db
        .prepare(
          `DELETE FROM message_summaries WHERE message_id IN (${placeholders(batch.length)})`,
        )
        .run(...batch);
    }
  }

  summaries(ids: readonly string[]): Map<string, StoredSummary> {
    const out = new Map<string, StoredSummary>();
    for (const batch of batches([...new Set(ids)])) {
      const rows = this.db
        .prepare(
          `SELECT message_id, engine, points, source FROM message_summaries WHERE message_id IN (${placeholders(batch.length)})`,
        )
        .all(...batch);
      for (const r of rows) {
        out.set(String(r['message_id']), {
          engine: String(r['engine']),
          points: jsonList<DigestPoint>(r['points']),
          source: str(r['source']) ?? null,
        });
      }
    }
    return out;
  }

  summaryCoverage(accountId: string, since: string): { messages: number; summarized: number } {
    const r = this.db
      .prepare(
        `SELECT count(*) AS n,
                sum(CASE WHEN s.message_id IS NOT NULL AND s.points <> '[]' THEN 1 ELSE 0 END) AS done
           FROM messages m LEFT JOIN message_summaries s ON s.message_id = m.id
          WHERE m.account_id = ? AND m.deleted = 0 AND m.date >= ?`,
      )
      .get(accountId, since);
    return { messages: Number(r?.['n'] ?? 0), summarized: Number(r?.['done'] ?? 0) };
  }

  putQuarnelVerdict(
    messageId: string,
    accountId: string,
    analyzer: string,
    verdict: unknown,
  ): void {
    this.db
      .prepare(
        `INSERT INTO quarnel_verdicts (message_id, account_id, analyzer, verdict, analysed_at) VALUES (?, ?, ?, ?, ?)
         ON CONFLICT(message_id) DO UPDATE SET account_id = excluded.account_id, analyzer = excluded.analyzer,
           verdict = excluded.verdict, analysed_at = excluded.analysed_at`,
      )
      .run(messageId, accountId, analyzer, JSON.stringify(verdict), now());
  }

  quarnelVerdict(
    messageId: string,
  ): { analyzer: string; analysedAt: string; verdict: unknown } | undefined {
    const r = this.db.prepare('SELECT * FROM quarnel_verdicts WHERE message_id = ?').get(messageId);
    if (!r) return undefined;
    let verdict: unknown;
    try {
      verdict = JSON.parse(String(r['verdict']));
    } catch {
      verdict = undefined;
    }
    return { analyzer: String(r['analyzer']), analysedAt: String(r['analysed_at']), verdict };
  }
}
