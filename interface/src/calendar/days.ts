// Local days as "YYYY-MM-DD" keys: the unit every agenda view counts in.

const pad = (n: number, width = 2) => String(n).padStart(width, '0');

/** The local day of an instant. */
export function dayOf(instant: Date): string {
  return `${pad(instant.getFullYear(), 4)}-${pad(instant.getMonth() + 1)}-${pad(instant.getDate())}`;
}

/** The day an all-day value names (its UTC date, as the codec reads dates). */
export function utcDayOf(instant: Date): string {
  return `${pad(instant.getUTCFullYear(), 4)}-${pad(instant.getUTCMonth() + 1)}-${pad(instant.getUTCDate())}`;
}

export function isDay(text: unknown): text is string {
  if (typeof text !== 'string' || !/^\d{4}-\d{2}-\d{2}$/.test(text)) return false;
  const [y, m, d] = parts(text);
  const date = new Date(Date.UTC(y, m - 1, d));
  return date.getUTCMonth() === m - 1 && date.getUTCDate() === d;
}

export function parts(day: string): [number, number, number] {
  const [y, m, d] = day.split('-').map(Number);
  return [y ?? 1970, m ?? 1, d ?? 1];
}

/** Local midnight of the day. */
export function startOfDay(day: string): Date {
  const [y, m, d] = parts(day);
  return new Date(y, m - 1, d);
}

export function addDays(day: string, count: number): string {
  const [y, m, d] = parts(day);
  const date = new Date(Date.UTC(y, m - 1, d + count));
  return utcDayOf(date);
}

export function addMonths(day: string, count: number): string {
  const [y, m] = parts(day);
  const date = new Date(Date.UTC(y, m - 1 + count, 1));
  return utcDayOf(date);
}

/** 0 for Sunday to 6 for Saturday. */
export function weekday(day: string): number {
  const [y, m, d] = parts(day);
  return new Date(Date.UTC(y, m - 1, d)).getUTCDay();
}

export function daysBetween(from: string, to: string): number {
  const [a, b, c] = parts(from);
  const [x, y, z] = parts(to);
  return Math.round((Date.UTC(x, y - 1, z) - Date.UTC(a, b - 1, c)) / 86_400_000);
}

/** The ISO 8601 week number (weeks start on Monday; week 1 holds the first Thursday). */
export function isoWeek(day: string): number {
  const thursday = addDays(day, 3 - ((weekday(day) + 6) % 7));
  const [year] = parts(thursday);
  return Math.floor(daysBetween(`${pad(year, 4)}-01-01`, thursday) / 7) + 1;
}

/** Minutes since local midnight of the day (negative before it). */
export function minutesInto(day: string, instant: Date): number {
  return Math.round((instant.getTime() - startOfDay(day).getTime()) / 60_000);
}

export function hhmm(minutes: number): string {
  return `${pad(Math.floor(minutes / 60))}:${pad(minutes % 60)}`;
}

/** "HH:MM" to minutes, or null. */
export function readTime(text: unknown): number | null {
  const match = typeof text === 'string' ? /^(\d{1,2}):(\d{2})$/.exec(text.trim()) : null;
  if (!match) return null;
  const h = Number(match[1]);
  const m = Number(match[2]);
  return h < 24 && m < 60 ? h * 60 + m : null;
}
