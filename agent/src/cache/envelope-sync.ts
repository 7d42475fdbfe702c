import type { Envelope, UidSnapshot } from '../mail/mailbox-records.ts';
import type { ImapConnection } from '../mail/imap-transport.ts';
import type { FolderRecord } from '../folders/folder-tree.ts';
import type { CustomTag } from '@voldrane/contract/tag-keywords';
import { AWAITING_HEALTH_DOCUMENTS } from '../health-documents/health-documents.ts';
import { examineHealthDocuments, parsedCachedBody, storeFetchedBody } from './bodies.ts';
import {
  mergedFlags,
  mergedLabels,
  mergedVoting,
  sameFlags,
  type CachedFlags,
} from './flag-merge.ts';
import { yieldToLoop } from '../stores/database.ts';
import { HAS_BODY } from '../stores/offline.ts';
import { cachedBodyInSlices } from './body-store.ts';
import { cachedFlagsOf, lacksEnvelope, type OfflineCache, type SyncRow } from './offline-cache.ts';

export type SyncConnection = Pick<ImapConnection, 'fetchUidSnapshot' | 'fetchEnvelopes'> & {
  fetchBody?: ImapConnection['fetchBody'];
  /** With `fetchPreviews`: the newest rows listed first, their previews right after. */
  fetchNewestEnvelopes?: ImapConnection['fetchNewestEnvelopes'];
  fetchPreviews?: ImapConnection['fetchPreviews'];
};

/** Envelopes asked for by the first request, written at once so that the list fills. */
export const ENVELOPE_BATCH = 50;
/**
 * Envelopes asked for by each request after the first, and written per
 * transaction; the loop yields between transactions. The server streams them
 * in one answer, where one request per batch would wait for the server's turn
 * every time. One commit per answer: each commit encrypts and logs every
 * page its rows touched, and an answer's rows share the newest pages of each
 * index, so committing it whole logs about half the pages that commits of 50
 * did.
 */
export const ENVELOPE_REQUEST = 200;
/** New messages from which their storing spaces out the log's checkpoints. */
export const SPACED_CHECKPOINTS_FROM = 2_000;
/** Vanished messages removed per transaction. */
export const REMOVAL_BATCH = 500;
/** Envelope requests made before the answer being stored is written. */
export const ENVELOPE_BATCHES_AHEAD = 2;
/** Changed flags written per transaction. */
export const FLAG_BATCH = 200;
/** Messages read for clinical documents per synchronisation. */
export const HEALTH_DOCUMENTS_PER_SYNC = 10;
/** Cached rows read per page by the synchronisation. */
export const SYNC_ROWS_PAGE = 2_000;
/** Long loops give the event loop back whenever this much time has passed. */
export const YIELD_EVERY_MS = 16;

export interface FolderSyncResult {
  folderId: string;
  uidValidityChanged: boolean;
  neverSyncedBefore: boolean;
  added: number;
  removed: number;
  /** Messages whose flags, tags or votes changed on the server. */
  updated: number;
  /** Ids of the messages added, by UID ascending. */
  addedMessages: string[];
  /** Added messages that replaced a local copy waiting with the same Message-ID. */
  reconciledIds: string[];
  removedMessages: string[];
}

export interface SyncOptions {
  /** UIDs moved out or deleted by waiting actions: they must not come back meanwhile. */
  leaving?: () => Set<number>;
  /** UIDs with waiting flag changes: the server's older flags must not overwrite them. */
  flagsWaiting?: () => Set<number>;
  /** Ids of the moved copies whose move still waits; other moved copies are stale. */
  livePlaceholders?: () => Set<string>;
  /** The settings' custom tags; without them every valid tag keyword counts as a tag. */
  customTags?: CustomTag[];
  /** Every message's keywords again, not only those changed since the last time (the tags changed). */
  allFlags?: boolean;
  /** Rows changed before the end: the newest listed first, then their previews. */
  rowsChanged?: () => void;
}

/** Items handled between two looks at the clock in `eachInSlices`. */
const SLICE_ITEMS = 1_000;

/**
 * Calls `each` on every item, giving the loop back through `pause` as it
 * goes: one walk of a 100,000-message folder holds it for tens of
 * milliseconds, and a synchronisation makes several in a row.
 */
export async function eachInSlices<T>(
  items: Iterable<T>,
  pause: () => Promise<void>,
  each: (item: T) => void,
): Promise<void> {
  let n = 0;
  for (const item of items) {
    each(item);
    if (++n % SLICE_ITEMS === 0) await pause();
  }
}

/** Gives the event loop back once `every` ms have passed since the last time. */
export function yielder(every = YIELD_EVERY_MS): () => Promise<void> {
  let last = performance.now();
  return async () => {
    if (performance.now() - last < every) return;
    await yieldToLoop();
    last = performance.now();
  };
}

/**
 * New UIDs newest first, so that the list fills from the top: by received
 * time when the server gave one, the others after them; ties and the rest by
 * UID, highest first.
 */
export function newestFirst(uids: number[], receivedAt?: Record<number, string>): number[] {
  const time = (uid: number) => {
    const t = receivedAt?.[uid] ? Date.parse(receivedAt[uid]) : NaN;
    return Number.isNaN(t) ? null : t;
  };
  return uids
    .map((uid) => ({ uid, at: time(uid) }))
    .sort((a, b) => {
      if (a.at !== null && b.at !== null && a.at !== b.at) return b.at - a.at;
      if (a.at !== null && b.at === null) return -1;
      if (a.at === null && b.at !== null) return 1;
      return b.uid - a.uid;
    })
    .map((e) => e.uid);
}

function inOrderOf(uids: number[], envelopes: Envelope[]): Envelope[] {
  const byUid = new Map(envelopes.map((e) => [e.uid, e]));
  return uids.flatMap((uid) => byUid.get(uid) ?? []);
}

/**
 * What the walk after the new envelopes reads of a snapshot: the flags and
 * votes of the rows cached before it. A large folder's first
 * synchronisation would otherwise hold every message's flags and received
 * time until its last envelope is stored.
 */
async function forCachedRows(
  snapshot: UidSnapshot,
  cached: ReadonlyMap<number, unknown>,
  pause: () => Promise<void>,
): Promise<UidSnapshot> {
  const only = async <T>(
    all: Record<number, T> | undefined,
  ): Promise<Record<number, T> | undefined> => {
    if (!all) return undefined;
    const kept: Record<number, T> = {};
    await eachInSlices(cached.keys(), pause, (uid) => {
      if (all[uid] !== undefined) kept[uid] = all[uid];
    });
    return kept;
  };
  const slim: UidSnapshot = {
    uidValidity: snapshot.uidValidity,
    uidNext: snapshot.uidNext,
    uids: [],
    flags: (await only(snapshot.flags))!,
  };
  if (snapshot.highestModseq !== undefined) slim.highestModseq = snapshot.highestModseq;
  if (snapshot.partialFlags) slim.partialFlags = await only(snapshot.partialFlags);
  if (snapshot.reminderRead) slim.reminderRead = snapshot.reminderRead.filter((u) => cached.has(u));
  if (snapshot.voting) slim.voting = await only(snapshot.voting);
  if (snapshot.votingReply) slim.votingReply = await only(snapshot.votingReply);
  return slim;
}

function hasFlagData(snapshot: UidSnapshot): boolean {
  return (
    Object.keys(snapshot.flags).length > 0 ||
    Object.keys(snapshot.partialFlags ?? {}).length > 0 ||
    Object.keys(snapshot.voting ?? {}).length > 0 ||
    Object.keys(snapshot.votingReply ?? {}).length > 0
  );
}

/**
 * Brings one folder's cache in line with the server: a new UIDVALIDITY
 * empties it first; new messages come newest first in stored batches;
 * vanished ones leave; flags, tags and votes changed on the server are
 * written; a few messages with archives are read for clinical documents.
 */
export async function syncFolderEnvelopes(
  connection: SyncConnection,
  cache: OfflineCache,
  folder: FolderRecord,
  onProgress?: (received: number) => void,
  options: SyncOptions = {},
): Promise<FolderSyncResult> {
  const result: FolderSyncResult = {
    folderId: folder.id,
    uidValidityChanged: false,
    neverSyncedBefore: false,
    added: 0,
    removed: 0,
    updated: 0,
    addedMessages: [],
    reconciledIds: [],
    removedMessages: [],
  };
  if (folder.selectable === false) return result;
  const pause = yielder();
  const leaving = options.leaving?.() ?? new Set<number>();
  const flagsWaiting = options.flagsWaiting?.() ?? new Set<number>();

  const known = cache.folderState(folder.id);
  // UIDs alone: a row's id follows from its folder and UID, made at the end.
  const added: number[] = [];
  // A folder never seen shows its newest mail before the walk of every UID,
  // which takes seconds in a large folder.
  let earlyValidity: number | null = null;
  // Set once the early rows are known to name other messages: their previews are then dropped.
  let renumbered = false;
  let earlyPreviews: Promise<void> = Promise.resolve();
  if (
    !known &&
    connection.fetchNewestEnvelopes &&
    connection.fetchPreviews &&
    cache.syncRowsPage(folder.id, null, 1).length === 0
  ) {
    try {
      const newest = await connection.fetchNewestEnvelopes(folder.path, ENVELOPE_BATCH);
      const envelopes = newest.envelopes.filter((e) => !leaving.has(e.uid)).reverse();
      if (envelopes.length) {
        earlyValidity = newest.uidValidity;
        result.reconciledIds.push(
          ...cache.storeEnvelopes(folder.id, envelopes, options.customTags),
        );
        for (const e of envelopes) added.push(e.uid);
        onProgress?.(envelopes.length);
        options.rowsChanged?.();
        // Read while the UID walk runs; a failure leaves these rows without a
        // preview, as a failed preview read does for any row.
        const validity = newest.uidValidity;
        earlyPreviews = connection.fetchPreviews(folder.path, added.slice()).then(
          (read) => {
            if (renumbered || read.uidValidity !== validity || read.previews.size === 0) return;
            cache.storePreviews(folder.id, read.previews);
            options.rowsChanged?.();
          },
          () => undefined,
        );
      }
    } catch {
      // The full pass below fetches them.
    }
  }
  let snapshot = await connection.fetchUidSnapshot(folder.path, {
    uidValidity: known?.uidValidity,
    highestModseq: options.allFlags ? undefined : (known?.highestModseq ?? undefined),
  });
  result.neverSyncedBefore = !known;
  result.uidValidityChanged = Boolean(known && known.uidValidity !== snapshot.uidValidity);
  if (result.uidValidityChanged) cache.forgetServerMessages(folder.id);
  if (earlyValidity !== null && earlyValidity !== snapshot.uidValidity) {
    // Renumbered in between: what was stored early names other messages.
    renumbered = true;
    cache.forgetServerMessages(folder.id);
    added.length = 0;
  }

  // Read in pages so that a large folder never holds the event loop long.
  const byUid = new Map<number, SyncRow>();
  for (let after: SyncRow | null = null; ;) {
    const page = cache.syncRowsPage(folder.id, after, SYNC_ROWS_PAGE);
    for (const row of page) if (row.uid !== null && row.pending === 0) byUid.set(row.uid, row);
    if (page.length < SYNC_ROWS_PAGE) break;
    after = page.at(-1)!;
    await pause();
  }
  // Only the cached rows are asked whether the server still has them.
  const present = new Set<number>();
  await eachInSlices(snapshot.uids, pause, (uid) => {
    if (byUid.has(uid)) present.add(uid);
  });

  // Read again: a move queued while the snapshot was on its way counts too.
  for (const uid of options.leaving?.() ?? []) leaving.add(uid);
  const newUids: number[] = [];
  await eachInSlices(snapshot.uids, pause, (uid) => {
    if (!byUid.has(uid) && !leaving.has(uid)) newUids.push(uid);
  });
  const fresh = newestFirst(newUids, snapshot.receivedAt);
  const vanished: SyncRow[] = [];
  // A row whose envelope never came has it fetched again in place. One that a
  // waiting move, deletion or flag change names stays as it is until that
  // action is replayed: dropping it would drop the user's action with it.
  const blank: number[] = [];
  await eachInSlices(byUid.values(), pause, (row) => {
    const uid = row.uid!;
    if (!present.has(uid)) vanished.push(row);
    else if (!leaving.has(uid) && !flagsWaiting.has(uid) && lacksEnvelope(row)) blank.push(uid);
  });
  snapshot = await forCachedRows(snapshot, byUid, pause);

  /**
   * Fetches and stores envelopes in the order given, one transaction per
   * answer, yielding between answers. The first request asks for one batch so
   * that the list fills at once; the next requests, larger, are asked for
   * while one answer is stored, so the connection never waits on the disk.
   */
  const storeInBatches = async (uids: number[], stored: (envelopes: Envelope[]) => void) => {
    const asked: Promise<Envelope[]>[] = [];
    let next = 0;
    const ask = () => {
      while (asked.length < ENVELOPE_BATCHES_AHEAD && next < uids.length) {
        const wanted = uids.slice(next, next + (next === 0 ? ENVELOPE_BATCH : ENVELOPE_REQUEST));
        // The server answers in its own order.
        const request = connection
          .fetchEnvelopes(folder.path, wanted)
          .then((envelopes) => inOrderOf(wanted, envelopes));
        // Awaited in turn below; a failure further ahead must not go unheard meanwhile.
        request.catch(() => undefined);
        asked.push(request);
        next += wanted.length;
      }
    };
    ask();
    while (asked.length > 0) {
      const envelopes = await asked.shift()!;
      ask();
      for (let i = 0; i < envelopes.length; i += ENVELOPE_REQUEST) {
        const batch = envelopes.slice(i, i + ENVELOPE_REQUEST);
        result.reconciledIds.push(...cache.storeEnvelopes(folder.id, batch, options.customTags));
        stored(batch);
        await yieldToLoop();
      }
    }
  };

  const storeFresh = () =>
    storeInBatches(fresh, (envelopes) => {
      for (const e of envelopes) added.push(e.uid);
      onProgress?.(envelopes.length);
    });
  if (fresh.length >= SPACED_CHECKPOINTS_FROM) await cache.withSpacedCheckpoints(storeFresh);
  else await storeFresh();
  result.added = added.length;
  result.addedMessages = added.sort((a, b) => a - b).map((uid) => cache.idOf(folder.id, uid));

  // Not new mail: counted with the messages the server changed.
  await storeInBatches(blank, (envelopes) => {
    result.updated += envelopes.length;
    for (const e of envelopes) byUid.delete(e.uid);
  });

  for (let i = 0; i < vanished.length; i += REMOVAL_BATCH) {
    const batch = vanished.slice(i, i + REMOVAL_BATCH).map((row) => row.id);
    cache.removeMessages(folder.id, batch);
    result.removedMessages.push(...batch);
    await pause();
  }
  result.removed = vanished.length;

  if (options.livePlaceholders) {
    const live = options.livePlaceholders();
    for (const id of cache.placeholderIds(folder.id)) if (!live.has(id)) cache.removeMessage(id);
  }

  if (!result.uidValidityChanged && hasFlagData(snapshot)) {
    const changed: (CachedFlags & { id: string; uid: number })[] = [];
    const told = (uid: number) =>
      snapshot.flags[uid] ??
      snapshot.partialFlags?.[uid] ??
      snapshot.voting?.[uid] ??
      snapshot.votingReply?.[uid];
    for (const row of byUid.values()) {
      await pause();
      const uid = row.uid!;
      if (!present.has(uid) || flagsWaiting.has(uid) || told(uid) === undefined) continue;
      const withVotes = snapshot.voting?.[uid] ?? snapshot.votingReply?.[uid];
      const cached = cachedFlagsOf(row, withVotes === undefined ? null : cache.votesOf(row.id));
      let next = cached;
      const flags = mergedFlags(cached, uid, snapshot);
      if (flags) {
        const labels = mergedLabels(cached.labels, uid, snapshot, options.customTags);
        if (!sameFlags(cached.flags, flags.flags) || labels.join('\n') !== cached.labels.join('\n'))
          next = { ...next, flags: flags.flags, labels };
      }
      const votes = mergedVoting(cached, uid, snapshot);
      if (votes) next = { ...next, ...votes };
      if (next !== cached) changed.push({ ...next, id: row.id, uid });
    }
    for (let i = 0; i < changed.length; i += FLAG_BATCH) {
      // A change the user made while this ran is newer than the server's answer.
      const waiting = options.flagsWaiting?.() ?? new Set<number>();
      const batch = changed.slice(i, i + FLAG_BATCH).filter((r) => !waiting.has(r.uid));
      cache.updateSyncRows(batch);
      result.updated += batch.length;
      await pause();
    }
  }

  await earlyPreviews;
  cache.setFolderState(folder.id, {
    uidValidity: snapshot.uidValidity,
    uidNext: snapshot.uidNext,
    lastSyncedAt: new Date().toISOString(),
    highestModseq: snapshot.highestModseq ?? null,
  });

  // Looking for messages to read costs a walk of the folder: done once per
  // folder after opening, then when mail arrived or the last look left some.
  if (result.added > 0 || !cache.healthLooked.has(folder.id)) {
    const more = await readHealthDocumentsOf(connection, cache, folder);
    if (more) cache.healthLooked.delete(folder.id);
    else cache.healthLooked.add(folder.id);
  }
  return result;
}

/**
 * The newest messages not yet read for clinical documents that carry a
 * possible archive: the cached body or a fresh one. Never fails the sync.
 */
async function readHealthDocumentsOf(
  connection: SyncConnection,
  cache: OfflineCache,
  folder: FolderRecord,
): Promise<boolean> {
  let waiting: { id: string; uid: number; pending: number; has_body: number; size: number }[];
  try {
    waiting = cache.db.all(
      `SELECT id, uid, pending, ${HAS_BODY} AS has_body, size FROM messages WHERE folder_id = ? AND ${AWAITING_HEALTH_DOCUMENTS}
       ORDER BY date DESC, id DESC LIMIT ?`,
      folder.id,
      HEALTH_DOCUMENTS_PER_SYNC,
    );
  } catch {
    return false;
  }
  for (const message of waiting) {
    try {
      if (message.has_body) {
        const body = await cachedBodyInSlices(cache.db, message.id);
        if (body === null) continue; // gone meanwhile
        // An unreadable body has no archive to read: examined, nothing found.
        await examineHealthDocuments(cache, message.id, parsedCachedBody(body, message));
      } else if (connection.fetchBody) {
        await storeFetchedBody(
          cache,
          message.id,
          await connection.fetchBody(folder.path, message.uid, message.size),
        );
      }
    } catch {
      // read again at a later synchronisation
    }
  }
  return waiting.length === HEALTH_DOCUMENTS_PER_SYNC;
}
