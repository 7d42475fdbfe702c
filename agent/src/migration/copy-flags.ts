import { tagKeyword } from '@voldrane/contract/tag-keywords';
import type { FlagChanges } from '../mail/mailbox-records.ts';
import { MAX_FOLLOWED_TAGS, uidList, type CopyFlagState } from './copy-journal.ts';

/* The flags and tags a copy follows: as read from keywords, as recorded in the journal, and what changed. */

export interface Flags {
  seen: boolean;
  flagged: boolean;
  answered: boolean;
  forwarded: boolean;
  draft: boolean;
  tags: string[];
}

export function readFlags(raw: readonly string[] | undefined): Flags {
  const lower = new Set((raw ?? []).map((f) => f.toLowerCase()));
  const tags: string[] = [];
  for (const flag of raw ?? []) {
    const tag = tagKeyword(flag);
    if (tag && !tags.includes(tag)) tags.push(tag);
  }
  return {
    seen: lower.has('\\seen'),
    flagged: lower.has('\\flagged'),
    answered: lower.has('\\answered'),
    forwarded: lower.has('$forwarded'),
    draft: lower.has('\\draft'),
    tags,
  };
}

/** The state last replicated, per UID, as the journal recorded it. */
export function recordedFlags(state: CopyFlagState): (uid: number) => Flags {
  const seen = new Set(state.seenUids);
  const flagged = new Set(state.flaggedUids);
  const answered = new Set(state.answeredUids ?? []);
  const forwarded = new Set(state.forwardedUids ?? []);
  const tagsOf = new Map<number, string[]>();
  for (const [keyword, uids] of Object.entries(state.tagUids ?? {})) {
    for (const uid of uids) tagsOf.set(uid, [...(tagsOf.get(uid) ?? []), keyword]);
  }
  return (uid) => ({
    seen: seen.has(uid),
    flagged: flagged.has(uid),
    answered: answered.has(uid),
    forwarded: forwarded.has(uid),
    draft: false,
    tags: tagsOf.get(uid) ?? [],
  });
}

/** What must change on the target for it to follow the source; null when nothing. */
export function flagChanges(recorded: Flags, current: Flags): FlagChanges | null {
  const changes: FlagChanges = {};
  if (recorded.seen !== current.seen) changes.seen = current.seen;
  if (recorded.flagged !== current.flagged) changes.flagged = current.flagged;
  if (current.answered && !recorded.answered) changes.answered = true;
  if (current.forwarded && !recorded.forwarded) changes.forwarded = true;
  const tags: Record<string, boolean> = {};
  for (const tag of current.tags) if (!recorded.tags.includes(tag)) tags[tag] = true;
  for (const tag of recorded.tags) if (!current.tags.includes(tag)) tags[tag] = false;
  if (Object.keys(tags).length) changes.tags = tags;
  return Object.keys(changes).length ? changes : null;
}

export function flagState(
  uids: number[],
  flagsOf: (uid: number) => Flags,
  retry: number[],
): CopyFlagState {
  const state: CopyFlagState = {
    seenUids: [],
    flaggedUids: [],
    retryUids: uidList(retry),
    tagUids: {},
    answeredUids: [],
    forwardedUids: [],
  };
  for (const uid of uids) {
    const flags = flagsOf(uid);
    if (flags.seen) state.seenUids.push(uid);
    if (flags.flagged) state.flaggedUids.push(uid);
    if (flags.answered) state.answeredUids!.push(uid);
    if (flags.forwarded) state.forwardedUids!.push(uid);
    for (const tag of flags.tags) {
      const list = state.tagUids![tag];
      if (list) list.push(uid);
      else if (Object.keys(state.tagUids!).length < MAX_FOLLOWED_TAGS) state.tagUids![tag] = [uid];
    }
  }
  return state;
}
