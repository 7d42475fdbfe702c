/*
 * The journal a mailbox copy keeps between passes: per source folder, the
 * UIDs already copied, their target UIDs and the flag state last replicated,
 * read back defensively since it is stored between runs.
 */

import { tagKeyword } from '@voldrane/contract/tag-keywords';

/** Keywords followed per folder. */
export const MAX_FOLLOWED_TAGS = 55;

export interface CopyFlagState {
  seenUids: number[];
  flaggedUids: number[];
  /** Messages whose flags must be replicated again. */
  retryUids: number[];
  /** Keyword → UIDs; absent in journals written before tags were followed. */
  tagUids?: Record<string, number[]>;
  answeredUids?: number[];
  forwardedUids?: number[];
}

export interface CopyJournalFolder {
  uidValidity: number;
  migratedUids: number[];
  flagState: CopyFlagState;
  /** [source UID, target UID], sorted by source UID. */
  targetUids: [number, number][];
  targetPath: string;
  /** Passes since the source folder disappeared. */
  vanishedPasses?: number;
}

export interface CopyJournal {
  version: 1;
  folders: Record<string, CopyJournalFolder>;
}

export function uidList(value: unknown): number[] {
  if (!Array.isArray(value)) return [];
  const uids = value.filter((u): u is number => Number.isSafeInteger(u) && (u as number) > 0);
  return [...new Set(uids)].sort((a, b) => a - b);
}

function readFlagState(value: unknown): CopyFlagState {
  const v = (value && typeof value === 'object' ? value : {}) as Record<string, unknown>;
  const state: CopyFlagState = {
    seenUids: uidList(v.seenUids),
    flaggedUids: uidList(v.flaggedUids),
    retryUids: uidList(v.retryUids),
  };
  if (v.tagUids && typeof v.tagUids === 'object' && !Array.isArray(v.tagUids)) {
    const tags: Record<string, number[]> = {};
    for (const [keyword, uids] of Object.entries(v.tagUids).slice(0, MAX_FOLLOWED_TAGS)) {
      if (tagKeyword(keyword)) tags[keyword] = uidList(uids);
    }
    state.tagUids = tags;
  }
  if (Array.isArray(v.answeredUids)) state.answeredUids = uidList(v.answeredUids);
  if (Array.isArray(v.forwardedUids)) state.forwardedUids = uidList(v.forwardedUids);
  return state;
}

function readPairs(value: unknown): [number, number][] {
  if (!Array.isArray(value)) return [];
  const first = new Map<number, number>();
  for (const pair of value) {
    if (!Array.isArray(pair) || pair.length !== 2) continue;
    const [s, t] = pair as unknown[];
    if (!Number.isSafeInteger(s) || !Number.isSafeInteger(t)) continue;
    if ((s as number) <= 0 || (t as number) <= 0 || first.has(s as number)) continue;
    first.set(s as number, t as number);
  }
  return [...first].sort((a, b) => a[0] - b[0]);
}

/** A stored journal; anything but a readable version 1 is an empty journal. */
export function readCopyJournal(value: unknown): CopyJournal {
  const empty: CopyJournal = { version: 1, folders: {} };
  if (typeof value === 'string') {
    try {
      return readCopyJournal(JSON.parse(value));
    } catch {
      return empty;
    }
  }
  if (!value || typeof value !== 'object') return empty;
  const v = value as Record<string, unknown>;
  if (v.version !== 1 || !v.folders || typeof v.folders !== 'object') return empty;
  const folders: Record<string, CopyJournalFolder> = {};
  for (const [path, raw] of Object.entries(v.folders as Record<string, unknown>)) {
    if (!raw || typeof raw !== 'object') continue;
    const e = raw as Record<string, unknown>;
    if (!Number.isSafeInteger(e.uidValidity) || typeof e.targetPath !== 'string') continue;
    const entry: CopyJournalFolder = {
      uidValidity: e.uidValidity as number,
      migratedUids: uidList(e.migratedUids),
      flagState: readFlagState(e.flagState),
      targetUids: readPairs(e.targetUids),
      targetPath: e.targetPath,
    };
    if (Number.isSafeInteger(e.vanishedPasses) && (e.vanishedPasses as number) > 0) {
      entry.vanishedPasses = e.vanishedPasses as number;
    }
    folders[path] = entry;
  }
  return { version: 1, folders };
}
