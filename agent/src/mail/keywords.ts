/**
 * Follow-up flags as IMAP keywords, and the category presets of the tag
 * colours: the agent's side; which keywords may be tags is the contract
 * package's.
 */

import { tagKeyword, type TagColor } from '@voldrane/contract/tag-keywords';

/** Outlook category presets for the tag colours. */
export const CATEGORY_PRESET: Record<TagColor, string> = {
  red: 'preset0',
  orange: 'preset1',
  brown: 'preset2',
  yellow: 'preset3',
  green: 'preset4',
  teal: 'preset5',
  blue: 'preset7',
  purple: 'preset8',
  pink: 'preset9',
  gray: 'preset12',
};

export interface MessageFlags {
  seen: boolean;
  answered: boolean;
  forwarded: boolean;
  flagged: boolean;
  flagComplete: boolean;
  draft: boolean;
  deleted: boolean;
  inboxFocus?: 'focused' | 'other';
  flagDue?: string;
  flagStart?: string;
  flagReminder?: string;
  flagReminderTime?: string;
  flagCompleteDate?: string;
}

/** What a message appended to a folder carries besides its bytes. */
export interface AppendOptions {
  seen?: boolean;
  flagged?: boolean;
  answered?: boolean;
  forwarded?: boolean;
  draft?: boolean;
  tags?: string[];
  /** The internal date, ISO 8601. */
  date?: string;
}

/** The flags an appended message is stored with: its system flags, then each valid tag once. */
export function appendFlags(options: AppendOptions): string[] {
  const flags: string[] = [];
  if (options.seen) flags.push('\\Seen');
  if (options.flagged) flags.push('\\Flagged');
  if (options.answered) flags.push('\\Answered');
  if (options.forwarded) flags.push('$Forwarded');
  if (options.draft) flags.push('\\Draft');
  for (const tag of options.tags ?? []) {
    const valid = tagKeyword(tag);
    if (valid && !flags.some((f) => f.toLowerCase() === valid.toLowerCase())) flags.push(valid);
  }
  return flags;
}

function realDate(y: number, m: number, d: number): boolean {
  if (m < 1 || m > 12 || d < 1) return false;
  const days = new Date(Date.UTC(y, m, 0)).getUTCDate();
  return d <= days;
}

/** "YYYY-MM-DD" when it names a real calendar date. */
export function keywordDate(text: string): string | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!m || !realDate(Number(m[1]), Number(m[2]), Number(m[3]))) return null;
  return text;
}

/** A keyword time as the UTC minute "YYYY-MM-DDThh:mmZ", or null. */
export function keywordTime(text: string): string | null {
  const m =
    /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?(Z|([+-])(\d{2}):(\d{2}))$/.exec(
      text,
    );
  if (!m) return null;
  const [y, mo, d, h, mi] = [m[1], m[2], m[3], m[4], m[5]].map(Number) as number[];
  const s = m[6] === undefined ? 0 : Number(m[6]);
  if (!realDate(y!, mo!, d!) || h! > 23 || mi! > 59 || s > 59) return null;
  let offset = 0;
  if (m[7] !== 'Z') {
    const oh = Number(m[9]);
    const om = Number(m[10]);
    if (oh > 23 || om > 59) return null;
    offset = (m[8] === '-' ? -1 : 1) * (oh * 60 + om);
  }
  const utc = new Date(Date.UTC(y!, mo! - 1, d!, h!, mi! - offset));
  return `${utc.toISOString().slice(0, 16)}Z`;
}

function firstWith(keywords: string[], prefix: string, read: (v: string) => string | null) {
  const lower = prefix.toLowerCase();
  for (const k of keywords) {
    if (!k.toLowerCase().startsWith(lower)) continue;
    const value = read(k.slice(prefix.length));
    if (value !== null) return value;
  }
  return undefined;
}

/** The message flags a keyword list says (case-insensitive). */
export function flagsFromKeywords(keywords: string[]): MessageFlags {
  const has = new Set(keywords.map((k) => k.toLowerCase()));
  const flagged = has.has('\\flagged');
  const flags: MessageFlags = {
    seen: has.has('\\seen'),
    answered: has.has('\\answered'),
    forwarded: has.has('$forwarded'),
    flagged,
    flagComplete: has.has('$outlookflagcomplete') && !flagged,
    draft: has.has('\\draft'),
    deleted: has.has('\\deleted'),
  };
  const focused = has.has('$outlookfocused');
  const other = has.has('$outlookother');
  if (focused !== other) flags.inboxFocus = focused ? 'focused' : 'other';
  if (flagged) {
    const due = firstWith(keywords, '$OutlookFlagDue:', keywordDate);
    if (due) flags.flagDue = due;
    const reminder = firstWith(keywords, '$OutlookFlagReminder:', keywordTime);
    if (reminder) flags.flagReminder = reminder;
  }
  if (flags.flagDue) {
    const due = flags.flagDue;
    const start = firstWith(keywords, '$OutlookFlagStart:', (v) => {
      const d = keywordDate(v);
      return d !== null && d < due ? d : null;
    });
    if (start) flags.flagStart = start;
  }
  if (flags.flagReminder) {
    const reminder = flags.flagReminder;
    const later = firstWith(keywords, '$OutlookFlagReminderTime:', (v) => {
      const t = keywordTime(v);
      return t !== null && t < reminder ? t : null;
    });
    if (later) flags.flagReminderTime = later;
  }
  if (flags.flagComplete) {
    const done = firstWith(
      keywords,
      '$OutlookFlagCompleted:',
      (v) => keywordDate(v) ?? (keywordTime(v) ? keywordDate(v.slice(0, 10)) : null),
    );
    if (done) flags.flagCompleteDate = done;
  }
  return flags;
}

/** The follow-up keywords to write for a message's flags. */
export function followUpKeywords(flags: Partial<MessageFlags>): string[] {
  const out: string[] = [];
  if (flags.flagged) {
    const due = flags.flagDue ? keywordDate(flags.flagDue) : null;
    if (due) {
      out.push(`$OutlookFlagDue:${due}`);
      const start = flags.flagStart ? keywordDate(flags.flagStart) : null;
      if (start && start < due) out.push(`$OutlookFlagStart:${start}`);
    }
    const reminder = flags.flagReminder ? keywordTime(flags.flagReminder) : null;
    if (reminder) {
      out.push(`$OutlookFlagReminder:${reminder}`);
      const later = flags.flagReminderTime ? keywordTime(flags.flagReminderTime) : null;
      if (later && later < reminder) out.push(`$OutlookFlagReminderTime:${later}`);
    }
  } else if (flags.flagComplete) {
    out.push('$OutlookFlagComplete');
    const date = flags.flagCompleteDate ? keywordDate(flags.flagCompleteDate.slice(0, 10)) : null;
    if (date) out.push(`$OutlookFlagCompleted:${date}`);
  }
  return out;
}
