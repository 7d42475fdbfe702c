import type { UidSnapshot } from '../mail/mailbox-records.ts';
import { BUILT_IN_TAGS, tagKeyword, type CustomTag } from '@voldrane/contract/tag-keywords';
import { flagsFromKeywords, type MessageFlags } from '../mail/keywords.ts';
import { cleanVotingText, isValidVoting, type Voting } from '../mail/voting.ts';

/** What the synchronisation compares of a cached message. */
export interface CachedFlags {
  flags: MessageFlags;
  labels: string[];
  voting: Voting | null;
  votingReply: string | null;
}

const REMINDER_PREFIXES = ['$outlookflagreminder:', '$outlookflagremindertime:'];
const isReminderKeyword = (k: string) =>
  REMINDER_PREFIXES.some((p) => k.toLowerCase().startsWith(p));
const isAnsweredOrForwarded = (k: string) =>
  k.toLowerCase() === '\\answered' || k.toLowerCase() === '$forwarded';

/**
 * The flags a message gets from a snapshot, or null when the snapshot says
 * nothing of it. A partial list (from connections that cannot read reminders,
 * \Answered or $Forwarded) keeps what the cache knows of those.
 */
export function mergedFlags(
  cached: CachedFlags,
  uid: number,
  snapshot: Pick<UidSnapshot, 'flags' | 'partialFlags' | 'reminderRead'>,
): { flags: MessageFlags; keywords: string[] } | null {
  let keywords: string[];
  const full = snapshot.flags[uid];
  const partial = snapshot.partialFlags?.[uid];
  if (full) {
    keywords = full;
  } else if (partial) {
    keywords = partial.filter((k) => !isAnsweredOrForwarded(k));
    const reminderRead = snapshot.reminderRead?.includes(uid) ?? false;
    if (!reminderRead && !keywords.some(isReminderKeyword)) {
      if (cached.flags.flagReminder)
        keywords.push(`$OutlookFlagReminder:${cached.flags.flagReminder}`);
      if (cached.flags.flagReminderTime)
        keywords.push(`$OutlookFlagReminderTime:${cached.flags.flagReminderTime}`);
    }
    if (cached.flags.answered) keywords.push('\\Answered');
    if (cached.flags.forwarded) keywords.push('$Forwarded');
  } else {
    return null;
  }
  const flags = flagsFromKeywords(keywords);
  // Servers that do not classify the inbox leave the known classification alone.
  if (!flags.inboxFocus && cached.flags.inboxFocus) {
    const lower = keywords.map((k) => k.toLowerCase());
    if (!lower.includes('$outlookfocused') && !lower.includes('$outlookother'))
      flags.inboxFocus = cached.flags.inboxFocus;
  }
  return { flags, keywords };
}

/** Whether two flag records say the same, an absent key counting as false. */
export function sameFlags(a: Partial<MessageFlags>, b: Partial<MessageFlags>): boolean {
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]) as Set<keyof MessageFlags>;
  for (const key of keys) if ((a[key] ?? false) !== (b[key] ?? false)) return false;
  return true;
}

/**
 * The tag keywords of a keyword list: standard labels first, then the custom
 * tags, each once. Without a custom tag list every valid tag keyword counts.
 */
export function tagLabels(keywords: string[], customTags?: CustomTag[]): string[] {
  const present = new Map<string, string>();
  for (const k of keywords) {
    const valid = tagKeyword(k);
    if (valid && !present.has(valid.toLowerCase())) present.set(valid.toLowerCase(), valid);
  }
  const labels = BUILT_IN_TAGS.filter((l) => present.has(l.keyword)).map((l) => l.keyword);
  if (customTags) {
    for (const tag of customTags)
      if (present.has(tag.keyword.toLowerCase())) labels.push(tag.keyword);
  } else {
    for (const [lower, keyword] of present) if (!lower.startsWith('$')) labels.push(keyword);
  }
  return labels;
}

function isKnownTag(keyword: string, customTags?: CustomTag[]): boolean {
  const lower = keyword.toLowerCase();
  if (BUILT_IN_TAGS.some((l) => l.keyword === lower)) return true;
  if (customTags) return customTags.some((t) => t.keyword.toLowerCase() === lower);
  return tagKeyword(keyword) !== null;
}

/**
 * The labels after a snapshot: what the cache holds beyond the known tags,
 * then the known tags the server has.
 */
export function mergedLabels(
  cachedLabels: string[],
  uid: number,
  snapshot: Pick<UidSnapshot, 'flags' | 'partialFlags'>,
  customTags?: CustomTag[],
): string[] {
  const keywords = snapshot.flags[uid] ?? snapshot.partialFlags?.[uid] ?? [];
  const kept = cachedLabels.filter((l) => !isKnownTag(l, customTags));
  const fromServer = tagLabels(keywords, customTags).filter(
    (l) => !kept.some((k) => k.toLowerCase() === l.toLowerCase()),
  );
  return [...kept, ...fromServer];
}

/**
 * The voting record and answer after a snapshot, or null when unchanged. A
 * record without answer keeps the cached answer.
 */
export function mergedVoting(
  cached: Pick<CachedFlags, 'voting' | 'votingReply'>,
  uid: number,
  snapshot: Pick<UidSnapshot, 'voting' | 'votingReply'>,
): Pick<CachedFlags, 'voting' | 'votingReply'> | null {
  let voting = cached.voting;
  let votingReply = cached.votingReply;
  const record = snapshot.voting?.[uid];
  if (record && isValidVoting(record)) {
    const response = record.response ?? cached.voting?.response;
    const next: Voting = response
      ? { options: record.options, response }
      : { options: record.options };
    if (
      next.options.join('\n') !== (cached.voting?.options ?? []).join('\n') ||
      next.response !== cached.voting?.response
    )
      voting = next;
  }
  const answer = cleanVotingText(snapshot.votingReply?.[uid]);
  if (answer && answer !== cached.votingReply) votingReply = answer;
  return voting === cached.voting && votingReply === cached.votingReply
    ? null
    : { voting, votingReply };
}
