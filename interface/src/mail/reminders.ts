// Snooze times, follow-up reminder times, flag requests received on messages,
// and the check of the automatic-reply form.

export type SnoozeChoice = 'laterToday' | 'tomorrow' | 'thisWeekend' | 'nextWeek' | 'nextMonth';

/** The time a snoozed message comes back, in local time. */
export function snoozeUntil(choice: SnoozeChoice, now: Date): Date {
  const at8 = (y: number, m: number, d: number) => new Date(y, m, d, 8, 0, 0, 0);
  const y = now.getFullYear();
  const m = now.getMonth();
  const d = now.getDate();
  const weekday = now.getDay();
  switch (choice) {
    case 'laterToday':
      return new Date(now.getTime() + 3 * 3_600_000);
    case 'tomorrow':
      return at8(y, m, d + 1);
    case 'thisWeekend':
      return at8(y, m, d + ((6 - weekday + 7) % 7 || 7));
    case 'nextWeek':
      return at8(y, m, d + ((1 - weekday + 7) % 7 || 7));
    case 'nextMonth':
      return at8(y, m + 1, 1);
  }
}

export const REMINDER_OFFSETS = [5, 15, 30, 60, 240, 1440, 10_080] as const;

function minuteText(ms: number): string {
  return new Date(ms).toISOString().slice(0, 16) + 'Z';
}

/** A reminder `minutes` after `start`, rounded up to the whole minute, as "YYYY-MM-DDTHH:MMZ". */
export function reminderTime(start: Date, minutes: number): string | null {
  if (!(REMINDER_OFFSETS as readonly number[]).includes(minutes)) return null;
  return minuteText(Math.ceil((start.getTime() + minutes * 60_000) / 60_000) * 60_000);
}

/** A stored reminder time (minutes required, seconds optional, "Z" or an offset) as the UTC minute. */
export function normalizeReminderTime(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const m =
    /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?(Z|[+-]\d{2}:\d{2})$/.exec(
      value,
    );
  if (!m) return null;
  const [, y, mo, d, h, mi, s = '0', zone] = m;
  const date = new Date(Date.UTC(Number(y), Number(mo) - 1, Number(d)));
  if (date.getUTCMonth() !== Number(mo) - 1 || date.getUTCDate() !== Number(d)) return null;
  if (Number(h) > 23 || Number(mi) > 59 || Number(s) > 59) return null;
  let offset = 0;
  if (zone !== 'Z') {
    const [zh, zm] = zone!.slice(1).split(':').map(Number) as [number, number];
    if (zh > 23 || zm > 59) return null;
    offset = (zone!.startsWith('-') ? -1 : 1) * (zh * 60 + zm);
  }
  return minuteText(date.getTime() + (Number(h) * 60 + Number(mi) - offset) * 60_000);
}

/** A local "YYYY-MM-DDTHH:MM" from the form as the UTC minute; null when that local time does not exist. */
export function localReminderTime(value: string): string | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})$/.exec(value);
  if (!m) return null;
  const [y, mo, d, h, mi] = m.slice(1).map(Number) as [number, number, number, number, number];
  const local = new Date(y, mo - 1, d, h, mi);
  if (
    local.getFullYear() !== y ||
    local.getMonth() !== mo - 1 ||
    local.getDate() !== d ||
    local.getHours() !== h ||
    local.getMinutes() !== mi
  ) {
    return null;
  }
  return minuteText(local.getTime());
}

export function defaultReminderMinutes(value: unknown): number {
  return typeof value === 'number' && Number.isInteger(value) && value >= 0 && value <= 1439
    ? value
    : 480;
}

export interface ReminderEntry {
  messageId: string;
  flagged: boolean;
  reminderTime: string;
}

function byTimeOnePerMessage<T extends ReminderEntry>(entries: T[]): T[] {
  const seen = new Set<string>();
  return entries
    .sort((a, b) => Date.parse(a.reminderTime) - Date.parse(b.reminderTime))
    .filter((e) => (seen.has(e.messageId) ? false : (seen.add(e.messageId), true)));
}

/** The reminders reached since the last check, at most `maxLateMs` late (an hour unless given). */
export function dueReminders<T extends ReminderEntry>(
  entries: readonly T[],
  lastCheck: Date | null,
  now: Date,
  maxLateMs = 3_600_000,
): T[] {
  const after = Math.max(lastCheck?.getTime() ?? -Infinity, now.getTime() - maxLateMs);
  return byTimeOnePerMessage(
    entries.filter((e) => {
      const t = Date.parse(e.reminderTime);
      return e.flagged && t > after && t <= now.getTime();
    }),
  );
}

export function overdueReminders<T extends ReminderEntry>(entries: readonly T[], now: Date): T[] {
  return byTimeOnePerMessage(
    entries.filter((e) => e.flagged && Date.parse(e.reminderTime) <= now.getTime()),
  );
}

// -------------------------------------------------------- flag requests

export type FlagAction =
  | 'followUp'
  | 'call'
  | 'doNotForward'
  | 'forYourInformation'
  | 'forward'
  | 'noResponseNecessary'
  | 'read'
  | 'reply'
  | 'replyToAll'
  | 'review'
  | 'other';

export interface FlagRequest {
  action: FlagAction | null;
  replyBy: string | null;
}

export const FLAG_ACTION_LABELS: Readonly<Record<Exclude<FlagAction, 'other'>, string>> = {
  followUp: 'Follow up',
  call: 'Call',
  doNotForward: 'Do not forward',
  forYourInformation: 'For your information',
  forward: 'Forward',
  noResponseNecessary: 'No response necessary',
  read: 'Read',
  reply: 'Reply',
  replyToAll: 'Reply to all',
  review: 'Review',
};

const FRENCH_FLAG_TEXTS: Record<string, Exclude<FlagAction, 'other'>> = {
  'assurer un suivi': 'followUp',
  suivi: 'followUp',
  appeler: 'call',
  'ne pas transférer': 'doNotForward',
  'pour information': 'forYourInformation',
  transférer: 'forward',
  'aucune réponse nécessaire': 'noResponseNecessary',
  lire: 'read',
  répondre: 'reply',
  'répondre à tous': 'replyToAll',
  examiner: 'review',
  vérifier: 'review',
};

/** The action an X-Message-Flag text names (English or French wording); "other" for any other text. */
export function flagActionFromText(text: string): FlagAction {
  const t = text.trim().toLowerCase();
  for (const [action, label] of Object.entries(FLAG_ACTION_LABELS)) {
    if (label.toLowerCase() === t) return action as FlagAction;
  }
  return FRENCH_FLAG_TEXTS[t] ?? 'other';
}

const EXACT_ISO = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:\d{2})$/;

export function isValidFlagRequest(value: unknown): value is FlagRequest {
  if (!value || typeof value !== 'object') return false;
  const { action, replyBy } = value as Record<string, unknown>;
  const actionOk =
    action === null ||
    (typeof action === 'string' && (action === 'other' || action in FLAG_ACTION_LABELS));
  const replyOk =
    replyBy === null ||
    (typeof replyBy === 'string' && EXACT_ISO.test(replyBy) && !Number.isNaN(Date.parse(replyBy)));
  return actionOk && replyOk && !(action === null && replyBy === null);
}

export function flagRequestOverdue(request: FlagRequest, now: Date): boolean {
  return request.replyBy !== null && Date.parse(request.replyBy) <= now.getTime();
}

// ------------------------------------------------------ automatic reply

export interface VacationForm {
  enabled: boolean;
  message: string;
  startDate?: string | null;
  endDate?: string | null;
  days: number;
}

function realDate(value: string): boolean {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(value)) return false;
  const d = new Date(value + 'T00:00:00Z');
  return !Number.isNaN(d.getTime()) && d.toISOString().slice(0, 10) === value;
}

export function vacationProblems(form: VacationForm): ('message' | 'dates' | 'days')[] {
  const problems: ('message' | 'dates' | 'days')[] = [];
  if (form.enabled && !form.message.trim()) problems.push('message');
  const start = form.startDate || null;
  const end = form.endDate || null;
  if (
    (start && !realDate(start)) ||
    (end && !realDate(end)) ||
    (start && end && realDate(start) && realDate(end) && start > end)
  ) {
    problems.push('dates');
  }
  if (!Number.isInteger(form.days) || form.days < 1 || form.days > 30) problems.push('days');
  return problems;
}
