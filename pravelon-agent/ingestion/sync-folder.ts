/**
 * Incremental, read-only IMAP fetching into the store: a date window and a
 * cap are mandatory, the oldest new messages come first, and the cursor never
 * jumps over a message that was asked for and not read.
 */

import { Erasure, Folders, Messages, type Folder, type Store } from '@voldrane/pravelon-store';
import type { ImapFlow } from 'imapflow';
import { withImap, type ImapAccount } from './imap-account.ts';
import { parseMail, threadHeaders, toRawMessage, type AttachmentExtractor } from './mime.ts';

export interface SyncOptions {
  readonly folder: Folder;
  /** Mandatory: never the whole mailbox. */
  readonly since: Date;
  /** Mandatory positive integer. */
  readonly limit: number;
  /** The IMAP path when it differs from the folder's. */
  readonly mailbox?: string;
  readonly extractAttachment?: AttachmentExtractor;
  /** Unreadable messages by UID across passes; the caller keeps it from one pass to the next. */
  readonly unreadable?: UnreadableLedger;
}

export interface SyncReport {
  readonly folderId: string;
  readonly fetched: number;
  readonly stored: number;
  readonly resynchronized: boolean;
  readonly highestUid: number | undefined;
  /** Messages that failed to parse in this pass (retried next time). */
  readonly unreadable: number;
  /** Messages passed over for good after failing three passes. */
  readonly skipped: number;
}

/** Messages asked of the server at once. */
export const FETCH_SLICE = 100;

/**
 * Messages read, held as parsed (their sources let go), and written in one
 * transaction, which holds the thread: each commit rewrites the index pages
 * it touched, and adds one segment to the full-text index. At 100,000
 * messages on a loaded machine, 50 a commit took in mail a third slower than
 * 100 and its longest waits were longer.
 */
export const WRITE_BATCH = 100;

/**
 * Pages of the full-text index merged in one slice between two batches (the
 * index merges nothing inside a commit): each slice is a transaction of its
 * own, and the thread is given back between them.
 */
export const MERGE_PAGES = 32;

const giveThreadBack = () => new Promise<void>((resolve) => setImmediate(resolve));

/**
 * Merges the full-text index's segments in slices until nothing is left to
 * merge, the thread given back before each.
 */
export async function mergeInSlices(messages: Messages, pages = MERGE_PAGES): Promise<number> {
  for (let slices = 0; ; slices++) {
    await giveThreadBack();
    if (!messages.mergeSearchIndex(pages)) return slices;
  }
}

/** A message as the server sent it. */
interface Arrived {
  source: Buffer;
  flags: Set<string>;
  size?: number;
}
type RawOf = Awaited<ReturnType<typeof toRawMessage>>;
type ThreadOf = ReturnType<typeof threadHeaders>;

/** Passes a message may fail to parse before the cursor moves past it. */
export const UNREADABLE_PASSES = 3;

/** Failed parses per folder, UIDVALIDITY and UID; in memory, so a restart retries them all. */
export class UnreadableLedger {
  readonly #failures = new Map<string, number>();
  #skipped = 0;

  fail(folderId: string, uidValidity: number, uid: number): number {
    const key = `${folderId}:${uidValidity}:${uid}`;
    const n = (this.#failures.get(key) ?? 0) + 1;
    this.#failures.set(key, n);
    if (n === UNREADABLE_PASSES) this.#skipped++;
    return n;
  }

  /** Messages the cursor was let past, since the start. */
  get skipped(): number {
    return this.#skipped;
  }
}

export function checkLimit(limit: number): void {
  if (!Number.isInteger(limit) || limit <= 0)
    throw new Error(
      `Plafond invalide (${limit}) — un entier positif est obligatoire (minimisation RGPD, jamais « toute la boîte »)`,
    );
}

/**
 * The next cursor: the highest UID handled, but never at or beyond a UID that
 * was asked for and not read, which is then asked again next time.
 */
export function nextHighestUid(
  previous: number | undefined,
  handled: readonly number[],
  missing: readonly number[],
): number | undefined {
  let next = previous;
  for (const uid of handled) if (next === undefined || uid > next) next = uid;
  const firstMissing = missing.length > 0 ? Math.min(...missing) : undefined;
  if (firstMissing !== undefined && next !== undefined && next >= firstMissing)
    next = firstMissing - 1 > (previous ?? 0) ? firstMissing - 1 : previous;
  return next;
}

function uidValidityOf(client: ImapFlow): number {
  const mailbox = client.mailbox;
  return mailbox ? Number(mailbox.uidValidity) : 0;
}

/**
 * The first `limit` UIDs above `cursor` in a sequence set such as "3:7,12",
 * in ascending order, without expanding ranges beyond that: a server's
 * "1:4294967295" costs no more than `limit` numbers.
 */
export function uidsAfter(set: string, cursor: number, limit: number): number[] {
  const ranges: [number, number][] = [];
  for (const part of set.split(',')) {
    const [a = NaN, b = a] = part.split(':').map((n) => (/^\d+$/.test(n) ? Number(n) : NaN));
    if (!Number.isSafeInteger(a) || !Number.isSafeInteger(b) || a <= 0 || b <= 0) continue;
    const lo = Math.max(Math.min(a, b), cursor + 1);
    const hi = Math.max(a, b);
    if (lo <= hi) ranges.push([lo, hi]);
  }
  ranges.sort((x, y) => x[0] - y[0]);
  const uids: number[] = [];
  let next = cursor + 1;
  for (const [lo, hi] of ranges) {
    if (uids.length >= limit) break;
    for (let uid = Math.max(lo, next); uid <= hi && uids.length < limit; uid++) uids.push(uid);
    // Overlapping ranges never give a UID twice.
    next = Math.max(next, hi + 1);
  }
  return uids;
}

/**
 * The window's UIDs above the cursor, oldest first, at most `limit`. A server
 * that answers searches in the compact form gives a large window as a few
 * ranges; the one-number-a-message answer of 100,000 messages held the
 * agent's thread for most of a second while it was read.
 */
async function searchSince(
  client: ImapFlow,
  since: Date,
  cursor: number | undefined,
  limit: number,
): Promise<number[]> {
  const query = { since, ...(cursor !== undefined ? { uid: `${cursor + 1}:*` } : {}) };
  const found = await client.search(query, { uid: true, returnOptions: ['ALL'] });
  if (found && !Array.isArray(found)) return uidsAfter(found.all ?? '', cursor ?? 0, limit);
  return (Array.isArray(found) ? found : [])
    .filter((uid) => cursor === undefined || uid > cursor)
    .sort((a, b) => a - b)
    .slice(0, limit);
}

export async function syncFolder(
  account: ImapAccount,
  store: Store,
  options: SyncOptions,
): Promise<SyncReport> {
  checkLimit(options.limit);
  const folders = new Folders(store);
  const messages = new Messages(store);
  const erasure = new Erasure(store);
  const folder = options.folder;
  return withImap(account, async (client) => {
    await client.mailboxOpen(options.mailbox ?? folder.path, { readOnly: true });
    const uidValidity = uidValidityOf(client);
    const before = folders.syncState(folder.id);
    const { uidValidityChanged } = folders.setSyncState({
      folderId: folder.id,
      uidValidity,
      ...(before?.highestUid !== undefined ? { highestUid: before.highestUid } : {}),
      ...(before?.lastSync !== undefined ? { lastSync: before.lastSync } : {}),
    });
    const cursor = uidValidityChanged ? undefined : before?.highestUid;
    const candidates = await searchSince(client, options.since, cursor, options.limit);
    const finish = (highestUid: number | undefined) =>
      folders.setSyncState({
        folderId: folder.id,
        uidValidity,
        ...(highestUid !== undefined ? { highestUid } : {}),
        lastSync: new Date().toISOString(),
      });
    if (candidates.length === 0) {
      finish(cursor);
      return {
        folderId: folder.id,
        fetched: 0,
        stored: 0,
        resynchronized: uidValidityChanged,
        highestUid: cursor,
        unreadable: 0,
        skipped: 0,
      };
    }
    const accountId = folder.accountId;
    // Only what places the cursor, never a list a message: the highest UID
    // handled and the lowest asked for and not read (UIDs come in ascending order).
    let highestHandled: number | undefined;
    let firstMissing: number | undefined;
    const handled = (uid: number) => {
      if (highestHandled === undefined || uid > highestHandled) highestHandled = uid;
    };
    const missed = (uid: number) => {
      if (firstMissing === undefined || uid < firstMissing) firstMissing = uid;
    };
    let fetched = 0;
    let stored = 0;
    let unreadable = 0;
    let skipped = 0;
    type Write = {
      uid: number;
      raw: RawOf;
      thread: ThreadOf;
      flags: Set<string>;
      size?: number;
    };
    let writes: Write[] = [];
    const write = () => {
      const batch = writes.filter(({ raw }) => !erasure.isPurged(accountId, raw.id));
      writes = [];
      messages.upsertMessages(
        batch.map(({ uid, raw, thread, flags, size }) => ({
          raw,
          options: {
            folderId: folder.id,
            uid,
            ...(size !== undefined ? { size } : {}),
            threading: thread,
            flags: {
              seen: flags.has('\\Seen'),
              flagged: flags.has('\\Flagged'),
              answered: flags.has('\\Answered'),
              draft: flags.has('\\Draft'),
              deleted: flags.has('\\Deleted'),
            },
          },
        })),
      );
      stored += batch.length;
    };
    // Parsing, a batch's commit and each slice of merging hold the thread
    // apart: it is given back between them.
    const flush = async () => {
      await giveThreadBack();
      write();
      await mergeInSlices(messages);
    };
    try {
      // In slices: memory stays flat whatever the cap, and a slow extraction
      // never holds the server's answer stream open.
      for (let at = 0; at < candidates.length; at += FETCH_SLICE) {
        const slice = candidates.slice(at, at + FETCH_SLICE);
        const arrived = new Map<number, Arrived>();
        for await (const m of client.fetch(
          slice.join(','),
          { uid: true, source: true, flags: true, size: true },
          { uid: true },
        )) {
          if (m.source)
            arrived.set(m.uid, {
              source: m.source,
              flags: m.flags ?? new Set(),
              ...(m.size !== undefined ? { size: m.size } : {}),
            });
        }
        for (const uid of slice) {
          const got = arrived.get(uid);
          arrived.delete(uid);
          if (!got) {
            missed(uid);
            continue;
          }
          fetched++;
          let raw;
          let thread;
          try {
            const parsed = await parseMail(got.source);
            raw = await toRawMessage(parsed, `imap-${uid}`, {
              ...(options.extractAttachment
                ? { extractAttachment: options.extractAttachment }
                : {}),
            });
            thread = threadHeaders(parsed);
          } catch {
            unreadable++;
            process.stderr.write(`[imap] message illisible : uid ${uid}\n`);
            const failures = options.unreadable?.fail(folder.id, uidValidity, uid) ?? 1;
            if (failures >= UNREADABLE_PASSES) {
              skipped++;
              handled(uid);
            } else missed(uid);
            continue;
          }
          handled(uid);
          // The source is not kept: only what the row needs of it.
          writes.push({
            uid,
            raw,
            thread,
            flags: got.flags,
            ...(got.size !== undefined ? { size: got.size } : {}),
          });
          if (writes.length >= WRITE_BATCH) await flush();
        }
      }
    } catch (error) {
      // What was read before the failure is kept, as when each slice was written at once.
      if (writes.length > 0) write();
      throw error;
    }
    if (writes.length > 0) await flush();
    const highestUid = nextHighestUid(
      cursor,
      highestHandled === undefined ? [] : [highestHandled],
      firstMissing === undefined ? [] : [firstMissing],
    );
    finish(highestUid);
    return {
      folderId: folder.id,
      fetched,
      stored,
      resynchronized: uidValidityChanged,
      highestUid,
      unreadable,
      skipped,
    };
  });
}

/** Connects, opens the folder read-only and logs out; fails as the connection or the open fails. */
export async function testImapConnection(account: ImapAccount, mailbox = 'INBOX'): Promise<void> {
  await withImap(account, async (client) => {
    await client.mailboxOpen(mailbox, { readOnly: true });
  });
}
