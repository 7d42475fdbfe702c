import type { ImapConnection } from '../mail/imap-transport.ts';
import type { FolderRecord } from '../folders/folder-tree.ts';
import type { OfflineCache } from './offline-cache.ts';

export type SyncConnection = Pick<ImapConnection, 'fetchUidSnapshot' | 'fetchEnvelopes'>;

/** Envelopes fetched and written per transaction; the loop yields between batches. */
export const ENVELOPE_BATCH = 50;

export interface FolderSyncResult {
  added: number;
  removed: number;
  flagsChanged: number;
  uidValidityChanged: boolean;
}

const yieldToLoop = () => new Promise<void>((resolve) => setImmediate(resolve));

/**
 * Brings one folder's cached envelopes in line with the server: a new
 * UIDVALIDITY empties it first; new messages come newest first so that the
 * list fills from the top; vanished UIDs leave; changed flags are written.
 */
export async function syncFolderEnvelopes(
  connection: SyncConnection,
  cache: OfflineCache,
  folder: FolderRecord,
  onProgress?: (received: number) => void,
): Promise<FolderSyncResult> {
  const known = cache.folderState(folder.id);
  const snapshot = await connection.fetchUidSnapshot(folder.path, {
    uidValidity: known?.uidValidity,
    highestModseq: known?.highestModseq ?? undefined,
  });
  const uidValidityChanged = Boolean(known && known.uidValidity !== snapshot.uidValidity);
  if (uidValidityChanged) cache.forgetFolder(folder.id);
  const cached = cache.cachedUids(folder.id);
  const present = new Set(snapshot.uids);
  const removed = [...cached.keys()].filter((uid) => !present.has(uid));
  if (removed.length) cache.removeUids(folder.id, removed);

  const changed = new Map<number, string[]>();
  for (const [uid, keywords] of Object.entries(snapshot.flags)) {
    const n = Number(uid);
    if (cached.has(n)) changed.set(n, keywords);
  }
  if (changed.size) cache.updateFlags(folder.id, changed);

  const fresh = snapshot.uids.filter((uid) => !cached.has(uid)).sort((a, b) => b - a);
  let added = 0;
  for (let i = 0; i < fresh.length; i += ENVELOPE_BATCH) {
    const envelopes = await connection.fetchEnvelopes(
      folder.path,
      fresh.slice(i, i + ENVELOPE_BATCH),
    );
    cache.storeEnvelopes(folder.id, envelopes);
    added += envelopes.length;
    onProgress?.(envelopes.length);
    await yieldToLoop();
  }
  cache.setFolderState(folder.id, {
    uidValidity: snapshot.uidValidity,
    uidNext: snapshot.uidNext,
    lastSyncedAt: new Date().toISOString(),
    highestModseq: snapshot.highestModseq ?? null,
  });
  return { added, removed: removed.length, flagsChanged: changed.size, uidValidityChanged };
}
