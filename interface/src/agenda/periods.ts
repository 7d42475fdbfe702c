// The period each agenda view shows, moving through time, and the agenda
// settings read with their fallbacks.
import { addDays, addMonths, isDay, parts, weekday } from '../calendar/days.ts';

export const VIEWS = ['day', 'workWeek', 'week', 'month', 'year', 'list'] as const;
export type AgendaView = (typeof VIEWS)[number];

export const LIST_DAYS = 30;
export const DEFAULT_WORK_DAYS: readonly number[] = [1, 2, 3, 4, 5];
export const DEFAULT_WORK_HOURS = { start: 480, end: 1140 } as const;

export type WorkHours = { start: number; end: number };

/** Days from..to-1 that a view shows. */
export type Period = { from: string; to: string; days: string[] };

/** The last `weekStart` on or before the day. */
export function weekStartOn(day: string, weekStart: number): string {
  return addDays(day, -((weekday(day) - weekStart + 7) % 7));
}

function span(from: string, to: string): Period {
  const days: string[] = [];
  for (let d = from; d < to; d = addDays(d, 1)) days.push(d);
  return { from, to, days };
}

export function viewPeriod(
  view: AgendaView,
  anchor: string,
  weekStart: number,
  workDays: readonly number[],
): Period {
  const [y, m] = parts(anchor);
  const year = String(y).padStart(4, '0');
  switch (view) {
    case 'day':
      return span(anchor, addDays(anchor, 1));
    case 'week': {
      const from = weekStartOn(anchor, weekStart);
      return span(from, addDays(from, 7));
    }
    case 'workWeek': {
      const week = span(weekStartOn(anchor, weekStart), '');
      const all = Array.from({ length: 7 }, (_, i) => addDays(week.from, i));
      const work = all
        .map((d, i) => (workDays.includes(weekday(d)) ? i : -1))
        .filter((i) => i >= 0);
      if (work.length === 0) return span(all[0]!, addDays(all[0]!, 7));
      return span(all[work[0]!]!, addDays(all[work[work.length - 1]!]!, 1));
    }
    case 'list':
      return span(anchor, addDays(anchor, LIST_DAYS));
    case 'year':
      return span(`${year}-01-01`, `${String(y + 1).padStart(4, '0')}-01-01`);
    case 'month': {
      const first = `${year}-${String(m).padStart(2, '0')}-01`;
      const last = addDays(addMonths(first, 1), -1);
      const from = weekStartOn(first, weekStart);
      const end = addDays(weekStartOn(last, weekStart), 7);
      return span(from, end);
    }
  }
}

/** The anchor after "previous" (-1) or "next" (+1). */
export function shiftAnchor(view: AgendaView, anchor: string, step: -1 | 1): string {
  const [y] = parts(anchor);
  switch (view) {
    case 'day':
      return addDays(anchor, step);
    case 'week':
    case 'workWeek':
      return addDays(anchor, 7 * step);
    case 'list':
      return addDays(anchor, LIST_DAYS * step);
    case 'year':
      return `${String(y + step).padStart(4, '0')}-01-01`;
    case 'month':
      return addMonths(anchor, step);
  }
}

export function readWeekStart(value: unknown): number {
  return value === 0 || value === 6 ? value : 1;
}

export function readWorkDays(value: unknown): number[] {
  if (!Array.isArray(value)) return [...DEFAULT_WORK_DAYS];
  const ok = value.every((d) => Number.isInteger(d) && d >= 0 && d <= 6);
  if (!ok || new Set(value).size !== value.length) return [...DEFAULT_WORK_DAYS];
  return [...(value as number[])].sort((a, b) => a - b);
}

export function readWorkHours(value: unknown): WorkHours {
  const v = (typeof value === 'object' && value !== null ? value : {}) as Record<string, unknown>;
  const { start, end } = v;
  if (
    typeof start === 'number' &&
    typeof end === 'number' &&
    Number.isInteger(start) &&
    Number.isInteger(end) &&
    start >= 0 &&
    end <= 1440 &&
    end > start
  )
    return { start, end };
  return { ...DEFAULT_WORK_HOURS };
}

export function isView(value: unknown): value is AgendaView {
  return (VIEWS as readonly unknown[]).includes(value);
}

export { isDay };
