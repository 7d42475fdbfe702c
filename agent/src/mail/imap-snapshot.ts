import type { FetchMessageObject, ImapFlow } from 'imapflow';
import type { BulkReader, SelectedState } from './bulk-reader.ts';
import { CALL_DEADLINE_MS, callDeadline } from './imap-limits.ts';
import type { UidSnapshot } from './mailbox-records.ts';
import type { CallTime } from './server-calls.ts';

// A folder's UIDs with their keywords, read by the bulk reader or, when it
// cannot, through the IMAP library.

/** What a snapshot's time allows for each message: its line of UID, flags and date. */
const SNAPSHOT_BYTES = 128;

/** What the caller last knew of the folder: only changed flags are read when the server can say which. */
export interface KnownFolder {
  uidValidity?: number;
  highestModseq?: string;
}

function receivedTime(snapshot: UidSnapshot, m: FetchMessageObject): void {
  if (!m.internalDate) return;
  const time = new Date(m.internalDate);
  if (Number.isNaN(time.getTime())) return;
  (snapshot.receivedAt ??= {})[m.uid] = time.toISOString();
}

/** The snapshot read by the bulk reader, the folder selected (`time` given more for its messages). */
export async function walkSnapshot(
  reader: BulkReader,
  box: SelectedState,
  time: CallTime,
  known?: KnownFolder,
): Promise<UidSnapshot> {
  const changedSince = known?.highestModseq ? BigInt(known.highestModseq) : 0n;
  const snapshot: UidSnapshot = {
    uidValidity: box.uidValidity,
    uidNext: box.uidNext,
    uids: [],
    flags: {},
  };
  if (box.highestModseq && box.highestModseq !== '0') snapshot.highestModseq = box.highestModseq;
  if (!box.exists) return snapshot;
  time.extend(callDeadline(box.exists * SNAPSHOT_BYTES) - CALL_DEADLINE_MS);
  const flagsOf = (m: FetchMessageObject) => {
    snapshot.flags[m.uid] = [...(m.flags ?? [])];
    receivedTime(snapshot, m);
  };
  if (
    changedSince > 0n &&
    snapshot.highestModseq !== undefined &&
    known?.uidValidity === box.uidValidity
  ) {
    // Every UID, then only what changed: read as the answers stream in,
    // where the library would take the whole UID list as one line and
    // hold the thread while it parses it.
    await reader.fetchEach('1:*', '(UID)', true, (m) => snapshot.uids.push(m.uid));
    await reader.fetchEach(
      '1:*',
      `(UID FLAGS INTERNALDATE) (CHANGEDSINCE ${changedSince})`,
      true,
      flagsOf,
    );
  } else {
    await reader.fetchEach('1:*', '(UID FLAGS INTERNALDATE)', true, (m) => {
      snapshot.uids.push(m.uid);
      flagsOf(m);
    });
  }
  snapshot.uids.sort((a, b) => a - b);
  return snapshot;
}

/**
 * The snapshot read through the library, the folder selected and held: NOOP
 * for its latest counts, then its messages (`time` given more for each).
 */
export async function librarySnapshot(
  client: ImapFlow,
  path: string,
  time: CallTime,
  known?: KnownFolder,
): Promise<UidSnapshot> {
  await client.noop();
  const box = client.mailbox;
  if (!box) throw new Error(`Dossier « ${path} » non ouvert.`);
  time.extend(callDeadline(box.exists * SNAPSHOT_BYTES) - CALL_DEADLINE_MS);
  const uidValidity = Number(box.uidValidity);
  const uidNext = Number(box.uidNext);
  const modseq = box.highestModseq ?? 0n;
  const snapshot: UidSnapshot = { uidValidity, uidNext, uids: [], flags: {} };
  if (modseq > 0n) snapshot.highestModseq = modseq.toString();
  if (!box.exists) return snapshot;
  const since = known?.highestModseq ? BigInt(known.highestModseq) : 0n;
  const incremental =
    client.capabilities.has('CONDSTORE') &&
    known?.uidValidity === uidValidity &&
    modseq > 0n &&
    since > 0n;
  let count = 0;
  if (incremental) {
    snapshot.uids = ((await client.search({ all: true }, { uid: true })) || []).sort(
      (a, b) => a - b,
    );
    // New messages have a newer modseq too: their received times come along.
    for await (const m of client.fetch(
      '1:*',
      { uid: true, flags: true, internalDate: true },
      { uid: true, changedSince: since },
    )) {
      snapshot.flags[m.uid] = [...(m.flags ?? [])];
      receivedTime(snapshot, m);
      if (++count % 200 === 0) await new Promise((r) => setImmediate(r));
    }
  } else {
    for await (const m of client.fetch(
      '1:*',
      { uid: true, flags: true, internalDate: true },
      { uid: true },
    )) {
      snapshot.uids.push(m.uid);
      snapshot.flags[m.uid] = [...(m.flags ?? [])];
      receivedTime(snapshot, m);
      if (++count % 200 === 0) await new Promise((r) => setImmediate(r));
    }
  }
  return snapshot;
}
