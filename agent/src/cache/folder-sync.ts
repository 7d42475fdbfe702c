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
  neverSyncedBefore: boolean;
  /** UIDs of the messages added, ascending. */
  addedUids: number[];
}

/** UIDs the deferred-action queue is about to change in this folder. */
export interface PendingUids {
  /** Moved out or deleted: they must not come back from the server meanwhile. */
  leaving?: () => Set<number>;
  /** Flag changes waiting: the server's older flags must not overwrite them. */
  flagsWaiting?: () => Set<number>;
  /** Ids of the moved copies whose move still waits; other moved copies are stale. */
  livePlaceholders?: () => Set<string>;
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
  pending: PendingUids = {},
): Promise<FolderSyncResult> {
  const known = cache.folderState(folder.id);
  const snapshot = await connection.fetchUidSnapshot(folder.path, {
    uidValidity: known?.uidValidity,
    highestModseq: known?.highestModseq ?? undefined,
  });
  const uidValidityChanged = Boolean(known && known.uidValidity !== snapshot.uidValidity);
  if (uidValidityChanged) cache.forgetServerMessages(folder.id);
  const leaving = pending.leaving?.() ?? new Set<number>();
  const flagsWaiting = pending.flagsWaiting?.() ?? new Set<number>();
  const cached = cache.cachedUids(folder.id);
  const present = new Set(snapshot.uids);
  const removed = [...cached.keys()].filter((uid) => !present.has(uid));
  if (removed.length) cache.removeUids(folder.id, removed);

  const changed = new Map<number, string[]>();
  for (const [uid, keywords] of Object.entries(snapshot.flags)) {
    const n = Number(uid);
    if (cached.has(n) && !flagsWaiting.has(n)) changed.set(n, keywords);
  }
  if (changed.size) cache.updateFlags(folder.id, changed);

  // Read again: a move queued while the snapshot was on its way counts too.
  for (const uid of pending.leaving?.() ?? []) leaving.add(uid);
  const fresh = snapshot.uids
    .filter((uid) => !cached.has(uid) && !leaving.has(uid))
    .sort((a, b) => b - a);
  let added = 0;
  const addedUids: number[] = [];
  for (let i = 0; i < fresh.length; i += ENVELOPE_BATCH) {
    const envelopes = await connection.fetchEnvelopes(
      folder.path,
      fresh.slice(i, i + ENVELOPE_BATCH),
    );
    cache.storeEnvelopes(folder.id, envelopes);
    // The server's copy replaces a local copy waiting with the same Message-ID.
    cache.removePendingCopies(
      folder.id,
      envelopes.map((e) => e.messageId).filter((id): id is string => Boolean(id)),
    );
    added += envelopes.length;
    for (const e of envelopes) addedUids.push(e.uid);
    onProgress?.(envelopes.length);
    await yieldToLoop();
  }
  if (pending.livePlaceholders) {
    const live = pending.livePlaceholders();
    for (const id of cache.placeholderIds(folder.id)) if (!live.has(id)) cache.removeMessage(id);
  }
  cache.setFolderState(folder.id, {
    uidValidity: snapshot.uidValidity,
    uidNext: snapshot.uidNext,
    lastSyncedAt: new Date().toISOString(),
    highestModseq: snapshot.highestModseq ?? null,
  });
  return {
    added,
    removed: removed.length,
    flagsChanged: changed.size,
    uidValidityChanged,
    neverSyncedBefore: !known,
    addedUids: addedUids.sort((a, b) => a - b),
  };
}
