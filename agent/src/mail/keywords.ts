/**
 * Tags and follow-up flags as IMAP keywords: the one encoding every protocol
 * reads and writes.
 */

export const TAG_COLORS = [
  'red',
  'orange',
  'yellow',
  'green',
  'teal',
  'blue',
  'purple',
  'pink',
  'brown',
  'gray',
] as const;
export type TagColor = (typeof TAG_COLORS)[number];

export const STANDARD_LABELS: { keyword: string; name: string; color: TagColor }[] = [
  { keyword: '$label1', name: 'Important', color: 'red' },
  { keyword: '$label2', name: 'Work', color: 'orange' },
  { keyword: '$label3', name: 'Personal', color: 'green' },
  { keyword: '$label4', name: 'To Do', color: 'blue' },
  { keyword: '$label5', name: 'Later', color: 'purple' },
];
const STANDARD = new Set(STANDARD_LABELS.map((l) => l.keyword));
const NEVER_TAGS = new Set(['junk', 'nonjunk', 'notjunk']);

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

/** A keyword that may be used as a tag, in its stored form; null when it may not. */
export function tagKeyword(keyword: unknown): string | null {
  if (typeof keyword !== 'string' || keyword.length === 0 || keyword.length > 200) return null;
  if (!/^[!-~]+$/.test(keyword) || /[(){%*"\\\]]/.test(keyword)) return null;
  const lower = keyword.toLowerCase();
  if (NEVER_TAGS.has(lower)) return null;
  if (keyword.startsWith('$')) return STANDARD.has(lower) ? lower : null;
  return keyword;
}

export interface CustomTag {
  keyword: string;
  name: string;
  color: TagColor;
}

/** The custom tags of the settings that can be used, in order, at most 50. */
export function validCustomTags(list: unknown): CustomTag[] {
  const kept: CustomTag[] = [];
  const seen = new Set<string>();
  if (!Array.isArray(list)) return kept;
  for (const entry of list) {
    if (kept.length >= 50) break;
    const { keyword, name, color } = (entry ?? {}) as Record<string, unknown>;
    const valid = tagKeyword(keyword);
    if (!valid || valid.startsWith('$') || seen.has(valid.toLowerCase())) continue;
    if (typeof name !== 'string' || !name.trim() || name.length > 32) continue;
    if (!TAG_COLORS.includes(color as TagColor)) continue;
    seen.add(valid.toLowerCase());
    kept.push({ keyword: valid, name, color: color as TagColor });
  }
  return kept;
}

/** A message's tag keywords: standard labels first, then custom tags, each once. */
export function labelsFromKeywords(keywords: string[], customTags: CustomTag[]): string[] {
  const present = new Set(keywords.map((k) => k.toLowerCase()));
  const labels = STANDARD_LABELS.filter((l) => present.has(l.keyword)).map((l) => l.keyword);
  for (const tag of customTags)
    if (present.has(tag.keyword.toLowerCase())) labels.push(tag.keyword);
  return labels;
}

/** keyword → true/false, keeping only valid keywords with boolean values. */
export function normaliseTagChanges(changes: unknown): Record<string, boolean> {
  const out: Record<string, boolean> = {};
  if (typeof changes !== 'object' || changes === null) return out;
  for (const [keyword, value] of Object.entries(changes)) {
    const valid = tagKeyword(keyword);
    if (valid && typeof value === 'boolean') out[valid] = value;
  }
  return out;
}

/** Removes the false tags (without case) and appends the true ones that are missing. */
export function applyTagChanges(keywords: string[], changes: Record<string, boolean>): string[] {
  const removed = new Set(
    Object.entries(changes)
      .filter(([, v]) => !v)
      .map(([k]) => k.toLowerCase()),
  );
  const result = keywords.filter((k) => !removed.has(k.toLowerCase()));
  const present = new Set(result.map((k) => k.toLowerCase()));
  for (const [keyword, value] of Object.entries(changes)) {
    if (value && !present.has(keyword.toLowerCase())) {
      result.push(keyword);
      present.add(keyword.toLowerCase());
    }
  }
  return result;
}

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
