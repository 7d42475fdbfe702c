/**
 * Copies a whole mailbox into another one, a pass at a time, while both stay
 * in use: what is new is copied, flag and tag changes of messages already
 * copied follow, moves made at the source are replayed on the target instead
 * of copying again, and a journal kept between passes makes sure nothing is
 * copied twice.
 */

import { roleOfAttributes, roleOfName, type SpecialUse } from '../folders/folder-tree.ts';
import type { Envelope, MailboxInfo, UidSnapshot } from '../mail/mailbox-records.ts';
import type { ImapConnection } from '../mail/imap-transport.ts';
import { readCopyJournal, type CopyJournal } from './copy-journal.ts';
import { messageIdentity, messageIdOf, messageKey } from './message-identity.ts';
import { flagChanges, flagState, readFlags, recordedFlags, type Flags } from './copy-flags.ts';

/** What a pass reads from the source mailbox (any protocol's connection). */
export type CopySource = Pick<
  ImapConnection,
  'listMailboxes' | 'fetchUidSnapshot' | 'fetchEnvelopes' | 'fetchBody'
>;

/** What a pass does on the target mailbox; without `appendMessage` nothing can be copied. */
export type CopyTarget = Pick<
  ImapConnection,
  'listMailboxes' | 'createMailbox' | 'fetchUidSnapshot' | 'fetchEnvelopes' | 'moveMessages'
> & {
  setFlags?: ImapConnection['setFlags'];
  appendMessage?: ImapConnection['appendMessage'];
};

export interface CopyFolderReport {
  sourcePath: string;
  targetPath: string;
  copied: number;
  alreadyPresent: number;
  failedUids: number[];
  uidValidityReset: boolean;
  flagsUpdated: number;
  flagsFailed: number;
  moved: number;
}

export interface CopyReport {
  journal: CopyJournal;
  folders: CopyFolderReport[];
  copied: number;
  alreadyPresent: number;
  flagsUpdated: number;
  moved: number;
  /** Folders that could not be prepared, messages not copied and failed flag updates. */
  failed: number;
}

export class MailMigrationUnsupportedError extends Error {
  override name = 'MailMigrationUnsupportedError';
  constructor() {
    super(
      'La boîte cible ne sait pas déposer de message (APPEND) : migration impossible vers ce compte.',
    );
  }
}

/** Envelopes read per request. */
export const COPY_BATCH = 50;
/** Message bodies read ahead of the one being appended. */
export const BODY_LOOKAHEAD = 4;
/** A vanished source folder's entry is dropped on this pass since it vanished. */
export const VANISHED_PASSES_KEPT = 3;

// ---------------------------------------------------------------------------
// Folders

const isInbox = (path: string) => path.toUpperCase() === 'INBOX';

function selectable(folder: MailboxInfo): boolean {
  return !folder.flags.some((f) => /^\\(noselect|nonexistent)$/i.test(f));
}

/** A folder's role for copying: its special use, or the usual name of a top-level folder or inbox child. */
export function copyRole(folder: MailboxInfo): SpecialUse | null {
  if (isInbox(folder.path)) return 'inbox';
  const attributes = folder.specialUse ? [folder.specialUse, ...folder.flags] : folder.flags;
  const byAttribute = roleOfAttributes(attributes);
  if (byAttribute) return byAttribute;
  const d = folder.delimiter;
  const parts = d ? folder.path.split(d) : [folder.path];
  const topOrInboxChild = parts.length === 1 || (parts.length === 2 && isInbox(parts[0]!));
  return topOrInboxChild ? roleOfName(parts[parts.length - 1]!) : null;
}

/** Where source folders go on the target: by role, else created level by level. */
class TargetFolders {
  readonly #target: CopyTarget;
  readonly #paths = new Set<string>();
  readonly #byRole = new Map<SpecialUse, string>();
  readonly delimiter: string;

  constructor(target: CopyTarget, listed: MailboxInfo[]) {
    this.#target = target;
    const inbox = listed.find((f) => isInbox(f.path));
    this.delimiter = inbox?.delimiter || listed[0]?.delimiter || '/';
    for (const folder of listed) {
      this.#paths.add(this.#normal(folder.path));
      const role = copyRole(folder);
      if (role && selectable(folder) && !this.#byRole.has(role))
        this.#byRole.set(role, folder.path);
    }
  }

  #normal(path: string): string {
    const d = this.delimiter;
    const [first, ...rest] = path.split(d);
    return isInbox(first!) ? ['INBOX', ...rest].join(d) : path;
  }

  async resolve(source: MailboxInfo, role: SpecialUse | null): Promise<string> {
    if (role) {
      const known = this.#byRole.get(role);
      if (known) return known;
      if (role === 'inbox') return 'INBOX';
    }
    const d = this.delimiter;
    const components = (source.delimiter ? source.path.split(source.delimiter) : [source.path]).map(
      (c) => c.split(d).join('_'),
    );
    if (components[0]!.toLowerCase() === 'inbox') components[0] = 'INBOX';
    let path = '';
    for (const component of components) {
      path = path ? `${path}${d}${component}` : component;
      if (this.#paths.has(this.#normal(path))) continue;
      path = await this.#target.createMailbox(path);
      this.#paths.add(this.#normal(path));
    }
    if (role) this.#byRole.set(role, path);
    return path;
  }
}

/** The messages of a target folder by Message-ID and by identity, read once per pass. */
class TargetIndex {
  readonly byId = new Map<string, number>();
  readonly byIdentity = new Map<string, number[]>();
  readonly identityOf = new Map<number, string | null>();
  readonly #idOf = new Map<number, string>();
  readonly known = new Set<number>();
  /** Messages of this pass appended without a UID, by Message-ID: present, but not pairable. */
  readonly pendingIds = new Set<string>();
  readonly claimed = new Set<number>();

  add(envelope: Envelope): void {
    const uid = envelope.uid;
    this.known.add(uid);
    const id = messageIdOf(envelope);
    if (id && !this.byId.has(id)) {
      this.byId.set(id, uid);
      this.#idOf.set(uid, id);
    }
    const identity = messageIdentity(envelope);
    this.identityOf.set(uid, identity);
    if (identity) this.byIdentity.set(identity, [...(this.byIdentity.get(identity) ?? []), uid]);
  }

  remove(uid: number): void {
    this.known.delete(uid);
    const id = this.#idOf.get(uid);
    if (id !== undefined) this.byId.delete(id);
    this.#idOf.delete(uid);
    const identity = this.identityOf.get(uid);
    if (identity) {
      const rest = (this.byIdentity.get(identity) ?? []).filter((u) => u !== uid);
      if (rest.length) this.byIdentity.set(identity, rest);
      else this.byIdentity.delete(identity);
    }
    this.identityOf.delete(uid);
  }
}

async function* envelopeBatches(
  connection: Pick<ImapConnection, 'fetchEnvelopes'>,
  path: string,
  uids: number[],
): AsyncGenerator<{ uids: number[]; envelopes: Map<number, Envelope> }> {
  for (let i = 0; i < uids.length; i += COPY_BATCH) {
    const batch = uids.slice(i, i + COPY_BATCH);
    const envelopes = await connection.fetchEnvelopes(path, batch);
    yield { uids: batch, envelopes: new Map(envelopes.map((e) => [e.uid, e])) };
  }
}

/** Target messages not in the index yet, matched by key; each key claims the first match. */
async function findNewTargetUids(
  target: CopyTarget,
  path: string,
  index: TargetIndex,
  keys: string[],
): Promise<Map<string, number[]>> {
  const found = new Map<string, number[]>();
  const snapshot = await target.fetchUidSnapshot(path);
  const fresh = snapshot.uids.filter((uid) => !index.known.has(uid));
  for await (const { envelopes } of envelopeBatches(target, path, fresh)) {
    for (const envelope of envelopes.values()) {
      index.add(envelope);
      const key = messageKey(envelope);
      if (key) found.set(key, [...(found.get(key) ?? []), envelope.uid]);
    }
  }
  const answer = new Map<string, number[]>();
  for (const key of keys) {
    const uid = found.get(key)?.shift();
    if (uid !== undefined) answer.set(key, [...(answer.get(key) ?? []), uid]);
  }
  return answer;
}

// ---------------------------------------------------------------------------
// The pass

interface PreviousCopy {
  sourcePath: string;
  targetPath: string;
  targetUid: number;
  recorded: Flags;
  moved: boolean;
}

interface SourceFolder {
  folder: MailboxInfo;
  role: SpecialUse | null;
  targetPath: string;
  snapshot: UidSnapshot;
}

/**
 * Runs one pass from `source` into `target`. Folders whose role is in
 * `skipSpecialUse` are left out; `onFolderDone` hears the journal after each
 * folder, so an interrupted pass keeps its progress.
 */
export async function copyMailbox(
  source: CopySource,
  target: CopyTarget,
  skipSpecialUse: readonly string[],
  journalValue: unknown,
  onFolderDone?: (journal: CopyJournal) => unknown,
): Promise<CopyReport> {
  const append = target.appendMessage?.bind(target);
  if (!append) throw new MailMigrationUnsupportedError();
  const journal = readCopyJournal(journalValue);
  const report: CopyReport = {
    journal,
    folders: [],
    copied: 0,
    alreadyPresent: 0,
    flagsUpdated: 0,
    moved: 0,
    failed: 0,
  };

  const targets = new TargetFolders(target, await target.listMailboxes());
  const listed = await source.listMailboxes();
  const listedPaths = new Set(listed.map((f) => f.path));

  // Source folders with their target and UID snapshot; a folder that cannot be prepared is skipped.
  const folders: SourceFolder[] = [];
  const trashOrJunk: MailboxInfo[] = [];
  for (const folder of listed) {
    const role = copyRole(folder);
    if (role === 'trash' || role === 'junk') trashOrJunk.push(folder);
    if (!selectable(folder) || (role && skipSpecialUse.includes(role))) continue;
    try {
      const targetPath = await targets.resolve(folder, role);
      const snapshot = await source.fetchUidSnapshot(folder.path);
      folders.push({ folder, role, targetPath, snapshot });
    } catch {
      report.failed++;
    }
  }
  const snapshots = new Map(folders.map((f) => [f.folder.path, f.snapshot]));
  const withinTrashOrJunk = (folder: MailboxInfo) =>
    trashOrJunk.some(
      (t) => folder.path === t.path || folder.path.startsWith(`${t.path}${t.delimiter || '/'}`),
    );

  // Copies whose source message left its folder may have moved: index them by key.
  const previous = new Map<string, PreviousCopy[]>();
  for (const [path, entry] of Object.entries(journal.folders)) {
    const snapshot = snapshots.get(path);
    if (snapshot ? snapshot.uidValidity !== entry.uidValidity : listedPaths.has(path)) continue;
    const present = new Set(snapshot?.uids ?? []);
    const gone = entry.targetUids.filter(([s]) => !present.has(s));
    if (!gone.length) continue;
    const recorded = recordedFlags(entry.flagState);
    const sourceOf = new Map(gone.map(([s, t]) => [t, s]));
    try {
      for await (const { envelopes } of envelopeBatches(
        target,
        entry.targetPath,
        gone.map(([, t]) => t),
      )) {
        for (const envelope of envelopes.values()) {
          const key = messageKey(envelope);
          if (!key) continue;
          const copy: PreviousCopy = {
            sourcePath: path,
            targetPath: entry.targetPath,
            targetUid: envelope.uid,
            recorded: recorded(sourceOf.get(envelope.uid)!),
            moved: false,
          };
          previous.set(key, [...(previous.get(key) ?? []), copy]);
        }
      }
    } catch {
      // Those copies are then simply not recognised as moved.
    }
  }
  const movedTargets = new Set<string>();
  const indexes = new Map<string, TargetIndex>();
  const indexOf = async (path: string): Promise<TargetIndex> => {
    let index = indexes.get(path);
    if (index) return index;
    index = new TargetIndex();
    const snapshot = await target.fetchUidSnapshot(path);
    for await (const { envelopes } of envelopeBatches(target, path, snapshot.uids)) {
      for (const envelope of envelopes.values()) index.add(envelope);
    }
    indexes.set(path, index);
    return index;
  };

  for (const { folder, targetPath, snapshot } of folders) {
    const path = folder.path;
    let index: TargetIndex;
    try {
      index = await indexOf(targetPath);
    } catch {
      report.failed++;
      continue;
    }
    const folderReport: CopyFolderReport = {
      sourcePath: path,
      targetPath,
      copied: 0,
      alreadyPresent: 0,
      failedUids: [],
      uidValidityReset: false,
      flagsUpdated: 0,
      flagsFailed: 0,
      moved: 0,
    };
    let entry = journal.folders[path];
    if (entry && entry.uidValidity !== snapshot.uidValidity) {
      entry = undefined;
      folderReport.uidValidityReset = true;
    }
    const firstPass = !entry;
    const movesReplayed = !withinTrashOrJunk(folder);
    const present = new Set(snapshot.uids);
    const current = (uid: number) => readFlags(snapshot.flags[uid]);
    const oldState = entry?.flagState ?? { seenUids: [], flaggedUids: [], retryUids: [] };
    const oldRecorded = recordedFlags(oldState);
    const recorded = new Map<number, Flags>();
    const pairs = new Map<number, number>(
      (entry?.targetUids ?? []).filter(([s]) => present.has(s)),
    );
    const migrated = new Set((entry?.migratedUids ?? []).filter((uid) => present.has(uid)));

    // Flags of messages already copied.
    const firstReading =
      !!entry && (!oldState.tagUids || !oldState.answeredUids || !oldState.forwardedUids);
    const retry = new Set(oldState.retryUids.filter((uid) => migrated.has(uid)));
    for (const uid of migrated) {
      if (firstReading || flagChanges(oldRecorded(uid), current(uid))) retry.add(uid);
    }
    if (retry.size) {
      for await (const { uids, envelopes } of envelopeBatches(source, path, [...retry])) {
        for (const uid of uids) {
          const envelope = envelopes.get(uid);
          if (!envelope) continue;
          const changes = flagChanges(oldRecorded(uid), current(uid));
          if (!changes) {
            retry.delete(uid);
            continue;
          }
          const id = messageIdOf(envelope);
          let targetUid = id ? index.byId.get(id) : undefined;
          const paired = pairs.get(uid);
          if (targetUid === undefined && paired !== undefined) {
            const identity = messageIdentity(envelope);
            if (identity && index.identityOf.get(paired) === identity) targetUid = paired;
          }
          try {
            if (targetUid === undefined || !target.setFlags) throw new Error('introuvable');
            await target.setFlags(targetPath, [targetUid], changes);
            retry.delete(uid);
            folderReport.flagsUpdated++;
          } catch {
            // Still marked: the state kept is the old one, so the next pass sees the same change.
            recorded.set(uid, oldRecorded(uid));
            folderReport.flagsFailed++;
          }
        }
      }
      for (const uid of retry) if (!recorded.has(uid)) recorded.set(uid, oldRecorded(uid));
    }

    // New messages.
    const fresh = snapshot.uids.filter((uid) => !migrated.has(uid));
    const noUid: { uid: number; key: string }[] = [];
    for await (const { uids, envelopes } of envelopeBatches(source, path, fresh)) {
      // Bodies likely to be copied are read ahead, so reading the source overlaps appending to the target.
      const likely = uids.filter((uid) => {
        const id = envelopes.get(uid) && messageIdOf(envelopes.get(uid)!);
        return envelopes.has(uid) && !(id && index.byId.has(id));
      });
      const reads = new Map<number, Promise<Buffer>>();
      const bodyOf = (uid: number) => {
        let read = reads.get(uid);
        if (!read) {
          read = source.fetchBody(path, uid, envelopes.get(uid)?.size);
          read.catch(() => undefined);
          reads.set(uid, read);
        }
        return read;
      };
      const readAhead = (uid: number) => {
        const at = likely.indexOf(uid);
        for (const next of likely.slice(at + 1, at + 1 + BODY_LOOKAHEAD)) void bodyOf(next);
      };
      for (const uid of uids) {
        const envelope = envelopes.get(uid);
        if (!envelope) {
          folderReport.failedUids.push(uid);
          continue;
        }
        const id = messageIdOf(envelope);
        const identity = messageIdentity(envelope);
        const key = messageKey(envelope);
        const flags = current(uid);
        const markPresent = (targetUid: number | undefined) => {
          migrated.add(uid);
          if (targetUid !== undefined) pairs.set(uid, targetUid);
          folderReport.alreadyPresent++;
        };
        if (id && index.byId.has(id)) {
          markPresent(index.byId.get(id));
          continue;
        }
        if (id && index.pendingIds.has(id)) {
          markPresent(undefined);
          continue;
        }
        if (firstPass && !id && identity) {
          const match = (index.byIdentity.get(identity) ?? []).find((u) => !index.claimed.has(u));
          if (match !== undefined) {
            index.claimed.add(match);
            markPresent(match);
            continue;
          }
        }
        const copy = movesReplayed && key ? previous.get(key)?.find((c) => !c.moved) : undefined;
        try {
          if (copy && copy.targetPath === targetPath && index.known.has(copy.targetUid)) {
            // Moved between source folders that share a target folder: already in place.
            copy.moved = true;
            markPresent(copy.targetUid);
            continue;
          }
          if (copy) {
            await target.moveMessages(copy.targetPath, [copy.targetUid], targetPath);
            copy.moved = true;
            movedTargets.add(`${copy.targetPath}\n${copy.targetUid}`);
            indexes.get(copy.targetPath)?.remove(copy.targetUid);
            const found = await findNewTargetUids(target, targetPath, index, [key!]);
            const newUid = found.get(key!)?.[0];
            if (newUid !== undefined) pairs.set(uid, newUid);
            migrated.add(uid);
            retry.add(uid);
            recorded.set(uid, copy.recorded);
            folderReport.moved++;
            continue;
          }
          readAhead(uid);
          const body = await bodyOf(uid);
          reads.delete(uid);
          const targetUid = await append(targetPath, body, {
            seen: flags.seen,
            flagged: flags.flagged,
            answered: flags.answered,
            forwarded: flags.forwarded,
            draft: flags.draft,
            tags: flags.tags,
            date: envelope.receivedAt || envelope.date,
          });
          migrated.add(uid);
          folderReport.copied++;
          if (targetUid !== null) {
            pairs.set(uid, targetUid);
            index.add({ ...envelope, uid: targetUid });
          } else {
            if (id) index.pendingIds.add(id);
            if (key) noUid.push({ uid, key });
          }
        } catch {
          folderReport.failedUids.push(uid);
        }
      }
    }
    if (noUid.length) {
      try {
        const found = await findNewTargetUids(
          target,
          targetPath,
          index,
          noUid.map((n) => n.key),
        );
        for (const { uid, key } of noUid) {
          const targetUid = found.get(key)?.shift();
          if (targetUid !== undefined) pairs.set(uid, targetUid);
        }
      } catch {
        // The copies stand; only their pairing is missing.
      }
    }

    const kept = [...migrated].filter((uid) => present.has(uid)).sort((a, b) => a - b);
    journal.folders[path] = {
      uidValidity: snapshot.uidValidity,
      migratedUids: kept,
      flagState: flagState(
        kept,
        (uid) => recorded.get(uid) ?? current(uid),
        [...retry].filter((uid) => migrated.has(uid)),
      ),
      targetUids: [...pairs].filter(([s]) => present.has(s)).sort((a, b) => a[0] - b[0]),
      targetPath,
    };
    report.folders.push(folderReport);
    report.copied += folderReport.copied;
    report.alreadyPresent += folderReport.alreadyPresent;
    report.flagsUpdated += folderReport.flagsUpdated;
    report.moved += folderReport.moved;
    report.failed += folderReport.failedUids.length + folderReport.flagsFailed;
    try {
      await onFolderDone?.(structuredClone(journal));
    } catch {
      // Saving progress is best effort: the pass goes on.
    }
  }

  // Source folders that vanished: keep their pairs a while, so moves out of them are recognised.
  for (const [path, entry] of Object.entries(journal.folders)) {
    if (listedPaths.has(path)) continue;
    const movedOut = entry.targetUids.filter(([, t]) =>
      movedTargets.has(`${entry.targetPath}\n${t}`),
    );
    const remaining = entry.targetUids.filter(
      ([, t]) => !movedTargets.has(`${entry.targetPath}\n${t}`),
    );
    const passes = (entry.vanishedPasses ?? 0) + 1;
    if ((movedOut.length && !remaining.length) || passes >= VANISHED_PASSES_KEPT) {
      delete journal.folders[path];
      continue;
    }
    const sources = new Set(remaining.map(([s]) => s));
    entry.targetUids = remaining;
    entry.migratedUids = entry.migratedUids.filter(
      (uid) => sources.has(uid) || !movedOut.some(([s]) => s === uid),
    );
    entry.vanishedPasses = passes;
  }
  return report;
}
