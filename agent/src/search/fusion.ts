import { ranked } from './lexical-index.ts';

export type ResultSource = 'lexical' | 'semantic';

export interface FusedResult {
  messageId: string;
  score: number;
  sources: ResultSource[];
}

const RANK_OFFSET = 60;

/** Reciprocal-rank fusion: Σ 1 ÷ (60 + rank + 1) over the lists holding a message, rank from 0. */
export function fuseRankings(
  lists: { source: ResultSource; ids: readonly string[] }[],
  limit?: number,
): FusedResult[] {
  const fused = new Map<string, FusedResult>();
  for (const { source, ids } of lists) {
    ids.forEach((messageId, rank) => {
      let entry = fused.get(messageId);
      if (!entry) fused.set(messageId, (entry = { messageId, score: 0, sources: [] }));
      entry.score += 1 / (RANK_OFFSET + rank + 1);
      if (!entry.sources.includes(source)) entry.sources.push(source);
    });
  }
  return ranked([...fused.values()], limit);
}
