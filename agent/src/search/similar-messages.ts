import { messageSummary, SUMMARY_COLUMNS, type MessageRow } from '../messages/summaries.ts';
import type { MailSession } from '../sessions/mail-session.ts';

export const SIMILAR_LIMIT = 20;

export class MailTransportCapabilityError extends Error {
  override name = 'MailTransportCapabilityError';
  constructor(capability: string) {
    super(`Le transport mail branché ne fournit pas la capacité "${capability}".`);
  }
}

/**
 * The messages nearest to one: its semantic neighbours when it has a vector,
 * else its lexical ones; answered as the summaries of those still cached in
 * a known folder, nearest first.
 */
export async function findSimilarMessages(
  session: Pick<MailSession, 'tree' | 'cache'> & Partial<Pick<MailSession, 'searchIndex'>>,
  messageId: string,
  limit = SIMILAR_LIMIT,
): Promise<Record<string, unknown>[]> {
  if (!session.searchIndex) throw new MailTransportCapabilityError('findSimilarMessages');
  const engine = await session.searchIndex.ready();
  let ids = engine.findSemanticallySimilar(messageId, { limit }).map((r) => r.messageId);
  if (!ids.length) {
    await engine.ensureLexical();
    ids = engine.findSimilar(messageId, { limit }).map((r) => r.messageId);
  }
  if (!ids.length) return [];
  const paths = new Map(session.tree.list().map((f) => [f.id, f.path]));
  const rows = new Map(
    session.cache.db
      .all<MessageRow>(
        `SELECT ${SUMMARY_COLUMNS} FROM messages WHERE id IN (${ids.map(() => '?').join(', ')})`,
        ...ids,
      )
      .map((row) => [row.id, row]),
  );
  const found: Record<string, unknown>[] = [];
  for (const id of ids) {
    const row = rows.get(id);
    const path = row && paths.get(row.folder_id);
    if (row && path !== undefined) found.push(messageSummary(row, path));
  }
  return found;
}
