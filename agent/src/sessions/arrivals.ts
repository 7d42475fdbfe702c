import type { OfflineCache } from '../cache/offline-cache.ts';
import type { FolderRecord, FolderTree } from '../folders/folder-tree.ts';
import { messageSummary, SUMMARY_COLUMNS, type MessageRow } from '../messages/summaries.ts';

/** What announcing a folder's new mail needs of its session. */
export interface ArrivalsContext {
  cache: OfflineCache;
  tree: FolderTree;
  /** The inbox's rules, which may move each new message: its id after them, by its id before. */
  inboxArrivals?: (messageIds: string[]) => Promise<Map<string, string>>;
  /** The search index takes the rows the rules moved. */
  reconcile(): void;
  notify(path: string, summary: Record<string, unknown>): void;
  log(line: string): void;
}

/**
 * Genuinely new mail of a folder: the inbox's goes through the rules first,
 * then each resulting message is announced with its summary in the folder
 * it ended in.
 */
export async function announceArrivals(
  context: ArrivalsContext,
  folder: FolderRecord,
  arrived: string[],
): Promise<void> {
  let moved = new Map<string, string>();
  if (folder.specialUse === 'inbox' && context.inboxArrivals && arrived.length) {
    try {
      moved = await context.inboxArrivals(arrived);
    } catch (error) {
      context.log(`[regles] tri des nouveaux messages interrompu : ${(error as Error).name}`);
    }
    context.reconcile();
  }
  for (const id of arrived) {
    const row = context.cache.db.get<MessageRow>(
      `SELECT ${SUMMARY_COLUMNS} FROM messages WHERE id = ?`,
      moved.get(id) ?? id,
    );
    const where = row && context.tree.list().find((f) => f.id === row.folder_id)?.path;
    if (row && where) context.notify(where, messageSummary(row, where));
  }
}
