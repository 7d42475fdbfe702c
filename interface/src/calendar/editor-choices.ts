// What the event and task editors share: the repeat and reminder choices
// ("keep" for what the form cannot show), categories as typed, the zone the
// system runs in and new item identifiers.

export const REPEATS = ['none', 'daily', 'weekly', 'monthly', 'yearly'] as const;
export type Repeat = (typeof REPEATS)[number] | 'keep';
export const REMINDERS = ['none', 'atTime', 'm5', 'm15', 'm30', 'h1', 'd1'] as const;
export type Reminder = (typeof REMINDERS)[number] | 'keep';

const REMINDER_MINUTES: Record<string, number> = {
  atTime: 0,
  m5: 5,
  m15: 15,
  m30: 30,
  h1: 60,
  d1: 1440,
};

export function systemTimeZone(): string {
  return Intl.DateTimeFormat().resolvedOptions().timeZone || 'UTC';
}

export function repeatOf(rrule: string | null): Repeat {
  if (!rrule) return 'none';
  const match = /^FREQ=(DAILY|WEEKLY|MONTHLY|YEARLY)$/i.exec(rrule.trim());
  return match ? (match[1]!.toLowerCase() as Repeat) : 'keep';
}

export function ruleOf(repeat: Repeat): string | null {
  return repeat === 'none' || repeat === 'keep' ? null : `FREQ=${repeat.toUpperCase()}`;
}

export function reminderOf(minutes: readonly number[]): Reminder {
  if (minutes.length === 0) return 'none';
  if (minutes.length > 1) return 'keep';
  const found = Object.entries(REMINDER_MINUTES).find(([, m]) => m === minutes[0]);
  return found ? (found[0] as Reminder) : 'keep';
}

export function remindersOf(reminder: Reminder): number[] | null {
  if (reminder === 'keep') return null;
  return reminder === 'none' ? [] : [REMINDER_MINUTES[reminder]!];
}

export function splitCategories(text: string): string[] {
  return [
    ...new Set(
      text
        .split(',')
        .map((c) => c.trim())
        .filter((c) => c !== ''),
    ),
  ];
}

export function newUid(kind: 'event' | 'task' | 'note'): string {
  const random = Math.random().toString(36).slice(2, 10);
  return `${kind}${Date.now().toString(36)}${random}@voldrane`;
}
