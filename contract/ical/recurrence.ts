// Recurrence expansion (RFC 5545 RRULE, EXDATE, RDATE) into the occurrences of
// one event that fall inside a window, period by period.
import type { CalendarEvent } from './record-types.ts';
import {
  daysInMonth,
  isLeapYear,
  isValidDateTime,
  parseDateValue,
  sameDate,
  type CalDateTime,
} from './values.ts';
import { toInstant } from './zones.ts';

export type Frequency = 'DAILY' | 'WEEKLY' | 'MONTHLY' | 'YEARLY';

export type ByDay = { ordinal: number; weekday: number };

export type RecurrenceRule = {
  freq: Frequency;
  interval: number;
  count: number | null;
  until: CalDateTime | null;
  byDay: ByDay[];
  byMonthDay: number[];
  byMonth: number[];
  byYearDay: number[];
  byWeekNo: number[];
  byHour: number[];
  byMinute: number[];
  bySetPos: number[];
  wkst: number;
};

/** What expansion reads of an event (tasks and bare rules expand too). */
export type Recurring = Pick<
  CalendarEvent,
  'start' | 'end' | 'rrule' | 'extraRrules' | 'rdates' | 'rdatePeriods' | 'exdates'
>;

export type Occurrence<E extends Recurring = CalendarEvent> = {
  event: E;
  start: Date;
  end: Date;
  recurrenceId: CalDateTime | null;
  exact: boolean;
};

export const DEFAULT_MAX_OCCURRENCES = 1_000;
const MAX_PERIODS = 20_000;
const DAY_MS = 86_400_000;
// Weekday codes in the order of Date.getUTCDay (Sunday = 0).
const WEEKDAYS = ['SU', 'MO', 'TU', 'WE', 'TH', 'FR', 'SA'];

function numbers(value: string, pattern: RegExp, ok: (n: number) => boolean): number[] {
  return value
    .split(',')
    .map((s) => s.trim())
    .filter((s) => pattern.test(s))
    .map(Number)
    .filter(ok);
}

/**
 * Reads an RRULE value; null when FREQ is not one this expander walks, or
 * when the rule counts in a calendar other than the Gregorian one (RSCALE):
 * such a rule is not guessed at. Separators escaped as in a text value
 * ("FREQ=DAILY\;COUNT=10", as some exporters write) are read as separators.
 */
export function parseRrule(text: string): RecurrenceRule | null {
  const members = new Map<string, string>();
  for (const part of text
    .trim()
    .replace(/^RRULE:/i, '')
    .replace(/\\([;,])/g, '$1')
    .split(';')) {
    const eq = part.indexOf('=');
    if (eq > 0) members.set(part.slice(0, eq).trim().toUpperCase(), part.slice(eq + 1).trim());
  }
  const rscale = (members.get('RSCALE') ?? 'GREGORIAN').toUpperCase();
  if (rscale !== 'GREGORIAN') return null;
  const freq = (members.get('FREQ') ?? '').toUpperCase();
  if (freq !== 'DAILY' && freq !== 'WEEKLY' && freq !== 'MONTHLY' && freq !== 'YEARLY') return null;
  const positive = (name: string) => {
    const v = members.get(name) ?? '';
    return /^\d+$/.test(v) && Number(v) > 0 ? Number(v) : null;
  };
  const list = (name: string, max: number, signed: boolean) =>
    numbers(members.get(name) ?? '', signed ? /^[+-]?\d+$/ : /^\d{1,2}$/, (n) =>
      signed ? n !== 0 && Math.abs(n) <= max : n >= (max === 12 ? 1 : 0) && n <= max,
    );
  const byDay: ByDay[] = [];
  for (const item of (members.get('BYDAY') ?? '').split(',')) {
    const m = /^([+-]?\d{1,2})?(SU|MO|TU|WE|TH|FR|SA)$/.exec(item.trim().toUpperCase());
    if (m)
      byDay.push({ ordinal: m[1] ? Number(m[1]) : 0, weekday: WEEKDAYS.indexOf(m[2] as string) });
  }
  const untilText = members.get('UNTIL');
  const wkst = WEEKDAYS.indexOf((members.get('WKST') ?? 'MO').toUpperCase());
  return {
    freq,
    interval: positive('INTERVAL') ?? 1,
    count: positive('COUNT'),
    until: untilText ? parseDateValue(untilText) : null,
    byDay,
    byMonthDay: list('BYMONTHDAY', 31, true),
    byMonth: list('BYMONTH', 12, false),
    byYearDay: freq === 'YEARLY' ? list('BYYEARDAY', 366, true) : [],
    byWeekNo: freq === 'YEARLY' ? list('BYWEEKNO', 53, true) : [],
    byHour: list('BYHOUR', 23, false),
    byMinute: list('BYMINUTE', 59, false),
    bySetPos: list('BYSETPOS', 366, true),
    wkst: wkst < 0 ? 1 : wkst,
  };
}

// Days are counted from 1970-01-01 so that weekdays and distances are plain integers.
const dayNumber = (y: number, m: number, d: number) => Math.floor(Date.UTC(y, m - 1, d) / DAY_MS);
const weekday = (day: number) => (((day + 4) % 7) + 7) % 7;
function dateOf(day: number): { year: number; month: number; day: number } {
  const d = new Date(day * DAY_MS);
  return { year: d.getUTCFullYear(), month: d.getUTCMonth() + 1, day: d.getUTCDate() };
}

/** First day of week 1: the WKST day on or before 1 January when at most three days back. */
function firstWeekDay(year: number, wkst: number): number {
  const jan1 = dayNumber(year, 1, 1);
  const back = (weekday(jan1) - wkst + 7) % 7;
  return back <= 3 ? jan1 - back : jan1 - back + 7;
}

function matchesSigned(values: number[], position: number, total: number): boolean {
  return values.some((v) => v === position || v === position - total - 1);
}

function candidateDays(rule: RecurrenceRule, start: CalDateTime, period: number): number[] {
  const startDay = dayNumber(start.year, start.month, start.day);
  const step = period * rule.interval;
  const range = (from: number, to: number) => Array.from({ length: to - from }, (_, i) => from + i);
  switch (rule.freq) {
    case 'DAILY':
      return [startDay + step];
    case 'WEEKLY': {
      const weekStart = startDay - ((weekday(startDay) - rule.wkst + 7) % 7) + 7 * step;
      return range(weekStart, weekStart + 7);
    }
    case 'MONTHLY': {
      const index = start.year * 12 + start.month - 1 + step;
      const y = Math.floor(index / 12);
      const m = (index % 12) + 1;
      return range(dayNumber(y, m, 1), dayNumber(y, m, daysInMonth(y, m)) + 1);
    }
    case 'YEARLY': {
      const y = start.year + step;
      if (rule.byWeekNo.length > 0)
        return range(firstWeekDay(y, rule.wkst), firstWeekDay(y + 1, rule.wkst));
      const months =
        rule.byMonth.length > 0 ? [...rule.byMonth].sort((a, b) => a - b) : range(1, 13);
      return months.flatMap((m) =>
        range(dayNumber(y, m, 1), dayNumber(y, m, daysInMonth(y, m)) + 1),
      );
    }
  }
}

/** The first candidate day of period `period`: no occurrence of the period comes before it. */
function periodFirstDay(rule: RecurrenceRule, start: CalDateTime, period: number): number {
  const startDay = dayNumber(start.year, start.month, start.day);
  const step = period * rule.interval;
  switch (rule.freq) {
    case 'DAILY':
      return startDay + step;
    case 'WEEKLY':
      return startDay - ((weekday(startDay) - rule.wkst + 7) % 7) + 7 * step;
    case 'MONTHLY': {
      const index = start.year * 12 + start.month - 1 + step;
      return dayNumber(Math.floor(index / 12), (index % 12) + 1, 1);
    }
    case 'YEARLY': {
      const y = start.year + step;
      if (rule.byWeekNo.length > 0) return firstWeekDay(y, rule.wkst);
      return dayNumber(y, rule.byMonth.length > 0 ? Math.min(...rule.byMonth) : 1, 1);
    }
  }
}

function keepsDay(
  rule: RecurrenceRule,
  start: CalDateTime,
  day: number,
  periodYear: number,
): boolean {
  const date = dateOf(day);
  if (rule.byMonth.length > 0 && !rule.byMonth.includes(date.month)) return false;
  if (rule.byWeekNo.length > 0) {
    const first = firstWeekDay(periodYear, rule.wkst);
    const weeks = (firstWeekDay(periodYear + 1, rule.wkst) - first) / 7;
    if (!matchesSigned(rule.byWeekNo, Math.floor((day - first) / 7) + 1, weeks)) return false;
  }
  if (rule.byYearDay.length > 0) {
    const doy = day - dayNumber(date.year, 1, 1) + 1;
    if (!matchesSigned(rule.byYearDay, doy, isLeapYear(date.year) ? 366 : 365)) return false;
  }
  if (rule.byMonthDay.length > 0) {
    if (!matchesSigned(rule.byMonthDay, date.day, daysInMonth(date.year, date.month))) return false;
  }
  if (rule.byDay.length > 0) {
    const wd = weekday(day);
    const inMonth = rule.freq === 'MONTHLY' || (rule.freq === 'YEARLY' && rule.byMonth.length > 0);
    const inYear =
      rule.freq === 'YEARLY' && rule.byMonth.length === 0 && rule.byWeekNo.length === 0;
    const ok = rule.byDay.some((b) => {
      if (b.weekday !== wd) return false;
      if (b.ordinal === 0 || (!inMonth && !inYear)) return true;
      if (inMonth) {
        const last = daysInMonth(date.year, date.month);
        const n =
          b.ordinal > 0
            ? Math.floor((date.day - 1) / 7) + 1
            : -(Math.floor((last - date.day) / 7) + 1);
        return n === b.ordinal;
      }
      const doy = day - dayNumber(date.year, 1, 1);
      const length = isLeapYear(date.year) ? 366 : 365;
      const n = b.ordinal > 0 ? Math.floor(doy / 7) + 1 : -(Math.floor((length - 1 - doy) / 7) + 1);
      return n === b.ordinal;
    });
    if (!ok) return false;
  }
  const anyDayRule =
    rule.byWeekNo.length + rule.byYearDay.length + rule.byMonthDay.length + rule.byDay.length > 0;
  if (!anyDayRule) {
    switch (rule.freq) {
      case 'WEEKLY':
        return weekday(day) === weekday(dayNumber(start.year, start.month, start.day));
      case 'MONTHLY':
        return date.day === start.day;
      case 'YEARLY':
        return date.day === start.day && (rule.byMonth.length > 0 || date.month === start.month);
      case 'DAILY':
        return true;
    }
  }
  return true;
}

type Candidate = { value: CalDateTime; ms: number; exact: boolean };

/** The occurrences of period `period`, sorted by instant, after BYSETPOS. */
function periodOccurrences(rule: RecurrenceRule, start: CalDateTime, period: number): Candidate[] {
  const periodYear = start.year + period * rule.interval;
  const hours = start.dateOnly || rule.byHour.length === 0 ? [start.hour] : rule.byHour;
  const minutes = start.dateOnly || rule.byMinute.length === 0 ? [start.minute] : rule.byMinute;
  const byMs = new Map<number, Candidate>();
  for (const day of candidateDays(rule, start, period)) {
    if (!keepsDay(rule, start, day, periodYear)) continue;
    const date = dateOf(day);
    for (const hour of hours) {
      for (const minute of minutes) {
        const value: CalDateTime = { ...start, ...date, hour, minute };
        const { instant, exact } = toInstant(value);
        if (!byMs.has(instant.getTime()))
          byMs.set(instant.getTime(), { value, ms: instant.getTime(), exact });
      }
    }
  }
  const sorted = [...byMs.values()].sort((a, b) => a.ms - b.ms);
  if (rule.bySetPos.length === 0) return sorted;
  return sorted.filter((_, i) => matchesSigned(rule.bySetPos, i + 1, sorted.length));
}

/** UNTIL read against the start: a date UNTIL on a timed start is the day's last second. */
function untilInstant(until: CalDateTime, start: CalDateTime): number {
  if (start.dateOnly || until.utc) return toInstant(until).instant.getTime();
  const zone = { utc: start.utc, tzid: start.tzid };
  const own = start.definedZone === undefined ? {} : { definedZone: start.definedZone };
  const aligned: CalDateTime = until.dateOnly
    ? { ...until, hour: 23, minute: 59, second: 59, dateOnly: false, ...zone, ...own }
    : { ...until, ...zone, ...own };
  return toInstant(aligned).instant.getTime();
}

/** The number of whole FREQ units from the start to an instant. */
function unitsBetween(freq: Frequency, start: CalDateTime, startMs: number, ms: number): number {
  const target = new Date(ms);
  switch (freq) {
    case 'DAILY':
      return Math.floor((ms - startMs) / DAY_MS);
    case 'WEEKLY':
      return Math.floor((ms - startMs) / (7 * DAY_MS));
    case 'MONTHLY':
      return (target.getUTCFullYear() - start.year) * 12 + target.getUTCMonth() + 1 - start.month;
    case 'YEARLY':
      return target.getUTCFullYear() - start.year;
  }
}

/** The event's length; an end that is no date (a record stored by an older reader) counts as none. */
function eventDuration(event: Recurring, startMs: number): number {
  if (!event.end || !isValidDateTime(event.end)) return 0;
  return Math.max(0, toInstant(event.end).instant.getTime() - startMs);
}

export type Window = { from: Date; to: Date };

/** The first occurrence of a rule strictly after `start`, or null when the rule has none. */
export function nextOccurrence(start: CalDateTime, rrule: string): CalDateTime | null {
  const from = toInstant(start).instant.getTime();
  const probe: Recurring = { start, end: null, rrule, rdates: [], exdates: [] };
  const [next] = expandOccurrences(
    probe,
    { from: new Date(from + 1), to: new Date(from + 400 * 366 * DAY_MS) },
    { maxOccurrences: 1 },
  );
  return next?.recurrenceId ?? null;
}

/** The occurrences of one event that overlap [from, to), in start order. */
export function expandOccurrences<E extends Recurring>(
  event: E,
  window: Window,
  options: { maxOccurrences?: number } = {},
): Occurrence<E>[] {
  const maxOccurrences = options.maxOccurrences ?? DEFAULT_MAX_OCCURRENCES;
  const from = window.from.getTime();
  const to = window.to.getTime();
  const start = toInstant(event.start);
  const startMs = start.instant.getTime();
  const duration = eventDuration(event, startMs);
  const overlaps = (ms: number, length = duration) => ms + length > from && ms < to;
  const occurrence = (
    ms: number,
    recurrenceId: CalDateTime | null,
    exact: boolean,
    length = duration,
  ): Occurrence<E> => ({
    event,
    start: new Date(ms),
    end: new Date(ms + length),
    recurrenceId,
    exact,
  });
  // Several RRULE lines (an older habit) make one series of all their occurrences.
  const rules = [event.rrule, ...(event.extraRrules ?? [])].flatMap((text) => {
    const rule = text ? parseRrule(text) : null;
    return rule ? [rule] : [];
  });

  if (rules.length === 0 && event.rdates.length === 0) {
    const last = event.end && isValidDateTime(event.end) ? event.end : event.start;
    const lastDay = Date.UTC(last.year, last.month - 1, last.day);
    const firstDay = Date.UTC(event.start.year, event.start.month - 1, event.start.day);
    if (lastDay + 2 * DAY_MS < from || firstDay - 2 * DAY_MS > to) return [];
    return overlaps(startMs) ? [occurrence(startMs, null, start.exact)] : [];
  }

  const exdateMs = new Set(event.exdates.map((d) => toInstant(d).instant.getTime()));
  const excluded = (value: CalDateTime, ms: number) =>
    value.dateOnly ? event.exdates.some((d) => sameDate(d, value)) : exdateMs.has(ms);
  const limit = maxOccurrences + event.rdates.length;
  const computed: Occurrence<E>[] = [];

  if (rules.length === 0) {
    if (!excluded(event.start, startMs) && overlaps(startMs)) {
      computed.push(occurrence(startMs, event.start, start.exact));
    }
  }
  for (const rule of rules) {
    const until = rule.until ? untilInstant(rule.until, event.start) : null;
    const firstPeriod =
      rule.count === null
        ? Math.max(
            0,
            Math.floor(
              unitsBetween(rule.freq, event.start, startMs, from - duration) / rule.interval,
            ) - 2,
          )
        : 0;
    let counted = 0;
    let kept = 0;
    walk: for (let period = firstPeriod; period < firstPeriod + MAX_PERIODS; period++) {
      // A period that begins past the window or the rule's end has nothing left
      // to give, even when the rule never matches (a day past any zone's offset).
      const earliest = (periodFirstDay(rule, event.start, period) - 1) * DAY_MS;
      if (earliest >= to || (until !== null && earliest > until)) break;
      for (const c of periodOccurrences(rule, event.start, period)) {
        if (c.ms < startMs) continue;
        if (until !== null && c.ms > until) break walk;
        if (rule.count !== null && ++counted > rule.count) break walk;
        if (c.ms >= to) break walk;
        if (excluded(c.value, c.ms)) continue;
        if (overlaps(c.ms)) {
          computed.push(occurrence(c.ms, c.value, c.exact));
          if (++kept >= limit) break walk;
        }
      }
    }
  }

  // A period's own end stands for the event's length.
  const periodEnds = new Map<number, number>();
  for (const p of event.rdatePeriods ?? []) {
    const ms = toInstant(p.start).instant.getTime();
    periodEnds.set(ms, Math.max(ms, toInstant(p.end).instant.getTime()));
  }
  const byStart = new Map<number, Occurrence<E>>();
  for (const rdate of event.rdates) {
    const { instant, exact } = toInstant(rdate);
    const ms = instant.getTime();
    const length = (periodEnds.get(ms) ?? ms + duration) - ms;
    if (!excluded(rdate, ms) && overlaps(ms, length))
      byStart.set(ms, occurrence(ms, rdate, exact, length));
  }
  for (const o of computed) byStart.set(o.start.getTime(), o);
  return [...byStart.values()]
    .sort((a, b) => a.start.getTime() - b.start.getTime())
    .slice(0, maxOccurrences);
}
