// iCalendar date, date-time and duration values.
import { param, paramValue, type ContentLine } from './content.ts';

export type CalDateTime = {
  year: number;
  month: number;
  day: number;
  hour: number;
  minute: number;
  second: number;
  dateOnly: boolean;
  utc: boolean;
  tzid: string | null;
  /**
   * For a zone the platform does not know: the key of the definition its own
   * calendar gives, so that it reads by that one and not another calendar's
   * zone of the same name.
   */
  definedZone?: string;
};

export function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

export function daysInMonth(year: number, month: number): number {
  return month === 2 ? (isLeapYear(year) ? 29 : 28) : [4, 6, 9, 11].includes(month) ? 30 : 31;
}

/**
 * Reads a DATE or DATE-TIME text; `valueDate` forces a date, `tzid` is the zone
 * of a local time. Null for anything that is not a real calendar date.
 */
export function parseDateValue(
  text: string,
  valueDate = false,
  tzid: string | null = null,
): CalDateTime | null {
  const m = /^(\d{4})(\d{2})(\d{2})(?:T(\d{2})(\d{2})(\d{2})(Z)?)?$/.exec(text.trim());
  if (!m) return null;
  const [year, month, day] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const [hour, minute, second] = [Number(m[4] ?? 0), Number(m[5] ?? 0), Number(m[6] ?? 0)];
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return null;
  if (hour > 23 || minute > 59 || second > 60) return null;
  const dateOnly = valueDate || m[4] === undefined;
  if (dateOnly) {
    return { year, month, day, hour: 0, minute: 0, second: 0, dateOnly, utc: false, tzid: null };
  }
  const utc = m[7] === 'Z';
  return { year, month, day, hour, minute, second, dateOnly, utc, tzid: utc ? null : tzid };
}

/** The date or date-time of a property line, honouring VALUE=DATE and TZID. */
export function parseDateTime(line: ContentLine): CalDateTime | null {
  return parseDateValue(line.value, isValueDate(line), param(line, 'TZID'));
}

export function isValueDate(line: ContentLine): boolean {
  return (param(line, 'VALUE') ?? '').toUpperCase() === 'DATE';
}

/**
 * Every value of a comma list property line (EXDATE, RDATE) that parses; of a
 * period ("start/end" or "start/duration", RDATE;VALUE=PERIOD) its start.
 */
export function parseDateList(line: ContentLine): CalDateTime[] {
  const out: CalDateTime[] = [];
  for (const item of line.value.split(',')) {
    const slash = item.indexOf('/');
    const start = slash < 0 ? item : item.slice(0, slash);
    const value = parseDateValue(start, isValueDate(line), param(line, 'TZID'));
    if (value) out.push(value);
  }
  return out;
}

export type DatePeriod = { start: CalDateTime; end: CalDateTime };

/** The periods of an RDATE line ("start/end" or "start/duration"), each with its end. */
export function parsePeriodList(line: ContentLine): DatePeriod[] {
  const out: DatePeriod[] = [];
  const tzid = param(line, 'TZID');
  for (const item of line.value.split(',')) {
    const slash = item.indexOf('/');
    if (slash < 0) continue;
    const start = parseDateValue(item.slice(0, slash), false, tzid);
    if (!start || start.dateOnly) continue;
    const tail = item.slice(slash + 1).trim();
    const seconds = /^[+-]?P/i.test(tail) ? parseDuration(tail) : null;
    const end =
      seconds !== null
        ? addSeconds(start, Math.max(0, seconds))
        : parseDateValue(tail, false, tzid);
    if (end && !end.dateOnly) out.push({ start, end });
  }
  return out;
}

/** Seconds of a DURATION text, or null when it is not one. */
export function parseDuration(text: string): number | null {
  const m = /^([+-])?P(?:(\d+)W)?(?:(\d+)D)?(?:T(?:(\d+)H)?(?:(\d+)M)?(?:(\d+)S)?)?$/.exec(
    text.trim().toUpperCase(),
  );
  if (!m) return null;
  const [, sign, w, d, h, min, s] = m;
  if ([w, d, h, min, s].every((v) => v === undefined)) return null;
  if (text.toUpperCase().includes('T') && [h, min, s].every((v) => v === undefined)) return null;
  const seconds =
    Number(w ?? 0) * 604_800 +
    Number(d ?? 0) * 86_400 +
    Number(h ?? 0) * 3_600 +
    Number(min ?? 0) * 60 +
    Number(s ?? 0);
  return sign === '-' ? -seconds : seconds;
}

const pad = (n: number, width = 2) => String(n).padStart(width, '0');

/** The value text in basic form: "YYYYMMDD", or with "THHMMSS" and "Z" for UTC. */
export function formatDateValue(value: CalDateTime): string {
  const date = `${pad(value.year, 4)}${pad(value.month)}${pad(value.day)}`;
  if (value.dateOnly) return date;
  return `${date}T${pad(value.hour)}${pad(value.minute)}${pad(value.second)}${value.utc ? 'Z' : ''}`;
}

/** The value with its parameters: ";VALUE=DATE", ";TZID=zone" or none. */
export function formatDateTime(value: CalDateTime): { params: string; value: string } {
  const params = value.dateOnly
    ? ';VALUE=DATE'
    : !value.utc && value.tzid
      ? `;TZID=${paramValue(value.tzid)}`
      : '';
  return { params, value: formatDateValue(value) };
}

/** A whole property line such as "DTSTART;TZID=Europe/Paris:20250115T093000". */
export function dateLine(name: string, value: CalDateTime): string {
  const f = formatDateTime(value);
  return `${name}${f.params}:${f.value}`;
}

/** The UTC instant without separators or milliseconds: "20250115T083000Z". */
export function formatUtcStamp(instant: Date): string {
  return instant
    .toISOString()
    .replace(/\.\d{3}Z$/, 'Z')
    .replace(/[-:]/g, '');
}

/** The same wall time moved by whole seconds; a date stays a date on whole days. */
/** Whether every field is a whole number in its range, the year written in four digits. */
export function isValidDateTime(value: CalDateTime): boolean {
  const whole = (n: unknown, low: number, high: number) =>
    Number.isInteger(n) && (n as number) >= low && (n as number) <= high;
  return (
    whole(value.year, 1, 9999) &&
    whole(value.month, 1, 12) &&
    whole(value.day, 1, daysInMonth(value.year, value.month)) &&
    whole(value.hour, 0, 23) &&
    whole(value.minute, 0, 59) &&
    whole(value.second, 0, 60)
  );
}

/** The date-time that many seconds later, or null when it falls outside years 1 to 9999. */
export function addSeconds(value: CalDateTime, seconds: number): CalDateTime | null {
  const ms =
    Date.UTC(value.year, value.month - 1, value.day, value.hour, value.minute, value.second) +
    seconds * 1000;
  const d = new Date(ms);
  if (Number.isNaN(d.getTime()) || d.getUTCFullYear() < 1 || d.getUTCFullYear() > 9999) return null;
  const dateOnly = value.dateOnly && seconds % 86_400 === 0;
  return {
    ...value,
    year: d.getUTCFullYear(),
    month: d.getUTCMonth() + 1,
    day: d.getUTCDate(),
    hour: d.getUTCHours(),
    minute: d.getUTCMinutes(),
    second: d.getUTCSeconds(),
    dateOnly,
  };
}

export function sameDate(a: CalDateTime, b: CalDateTime): boolean {
  return a.year === b.year && a.month === b.month && a.day === b.day;
}
