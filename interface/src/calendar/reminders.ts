// Reminders that fell due since the last check, for events and tasks.
import type { CalendarEvent, CalendarTask } from '@voldrane/contract/ical/records';
import { toInstant } from '@voldrane/contract/ical/zones';
import { expandAll } from '@voldrane/contract/ical/series';
import { isOpenTask } from './tasks.ts';

export type DueCheck = {
  now: Date;
  // The previous check; reminders at or before it were already shown.
  after?: Date | null;
  // How late a reminder may still be shown (one hour unless given).
  maxLateMs?: number;
};

export type DueEventReminder = {
  id: string;
  calendarId: string;
  uid: string;
  summary: string;
  private: boolean;
  start: Date;
  allDay: boolean;
  minutesBefore: number;
  dueAt: Date;
};

export type DueTaskReminder = Omit<DueEventReminder, 'start' | 'private'> & { due: Date };

const HOUR_MS = 3_600_000;
const MINUTE_MS = 60_000;

function windowOf(check: DueCheck): { from: number; to: number } {
  const to = check.now.getTime();
  const earliest = to - (check.maxLateMs ?? HOUR_MS);
  return { from: Math.max(check.after ? check.after.getTime() : earliest, earliest), to };
}

/** A date counts from local midnight; a time from its own instant. */
function localStart(dateOnly: boolean, instant: Date): number {
  // A date's instant is its UTC midnight; the user expects the local one.
  return dateOnly
    ? new Date(instant.getUTCFullYear(), instant.getUTCMonth(), instant.getUTCDate()).getTime()
    : instant.getTime();
}

/** Reminders of events due in (last check, now], sorted by due time. */
export function dueEventReminders(
  events: readonly CalendarEvent[],
  check: DueCheck,
): DueEventReminder[] {
  const { from, to } = windowOf(check);
  const inWindow = (ms: number) => ms > from && ms <= to;
  const out: DueEventReminder[] = [];
  const live = events.filter((e) => e.status !== 'CANCELLED');
  const entry = (e: CalendarEvent, start: number, dueAt: number): DueEventReminder => ({
    id: e.id,
    calendarId: e.calendarId,
    uid: e.uid,
    summary: e.summary,
    private: e.classification !== 'PUBLIC',
    start: new Date(start),
    allDay: e.allDay,
    minutesBefore: Math.round((start - dueAt) / MINUTE_MS),
    dueAt: new Date(dueAt),
  });
  for (const e of live) {
    const start = localStart(e.allDay, toInstant(e.start).instant);
    for (const t of e.reminderTimes) {
      if (inWindow(t.getTime())) out.push(entry(e, start, t.getTime()));
    }
  }
  const largest = Math.max(0, ...live.flatMap((e) => e.reminders));
  const widen = (largest + 14 * 60) * MINUTE_MS;
  const withReminders = live.filter((e) => e.reminders.length > 0);
  for (const o of expandAll(withReminders, {
    from: new Date(from - 14 * HOUR_MS),
    to: new Date(to + widen),
  })) {
    const e = o.event;
    const start = localStart(e.allDay, o.start);
    for (const minutes of e.reminders) {
      const dueAt = start - minutes * MINUTE_MS;
      if (inWindow(dueAt)) out.push(entry(e, start, dueAt));
    }
  }
  return out.sort((a, b) => a.dueAt.getTime() - b.dueAt.getTime());
}

/** Reminders of open tasks due in (last check, now], counted back from the due time. */
export function dueTaskReminders(
  tasks: readonly CalendarTask[],
  check: DueCheck,
): DueTaskReminder[] {
  const { from, to } = windowOf(check);
  const inWindow = (ms: number) => ms > from && ms <= to;
  const out: DueTaskReminder[] = [];
  for (const t of tasks) {
    if (!isOpenTask(t) || !t.due) continue;
    const due = localStart(t.due.dateOnly, toInstant(t.due).instant);
    const entry = (dueAt: number): DueTaskReminder => ({
      id: t.id,
      calendarId: t.calendarId,
      uid: t.uid,
      summary: t.summary,
      due: new Date(due),
      allDay: t.allDay,
      minutesBefore: Math.round((due - dueAt) / MINUTE_MS),
      dueAt: new Date(dueAt),
    });
    for (const time of t.reminderTimes)
      if (inWindow(time.getTime())) out.push(entry(time.getTime()));
    for (const minutes of t.reminders) {
      const dueAt = due - minutes * MINUTE_MS;
      if (inWindow(dueAt)) out.push(entry(dueAt));
    }
  }
  return out.sort((a, b) => a.dueAt.getTime() - b.dueAt.getTime());
}
