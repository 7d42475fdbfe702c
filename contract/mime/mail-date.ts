// A header's date (RFC 5322), read in the forms mailers write: the standard
// one, with or without day name and seconds, the obsolete two-digit years,
// day and month swapped, and the C library's "Tue May 10 11:28:07 2005".
// Anything else is no date: a loose reading would take "le 2 mars" for a
// date of 2001.

import { withoutComments } from './header-block.ts';

const MONTHS = ['jan', 'feb', 'mar', 'apr', 'may', 'jun', 'jul', 'aug', 'sep', 'oct', 'nov', 'dec'];
const MONTH_NAMES = [
  'january',
  'february',
  'march',
  'april',
  'may',
  'june',
  'july',
  'august',
  'september',
  'october',
  'november',
  'december',
];
const DAYS = new Set(['mon', 'tue', 'wed', 'thu', 'fri', 'sat', 'sun']);
const ZONES: Record<string, number> = {
  UT: 0,
  UTC: 0,
  GMT: 0,
  Z: 0,
  AST: -4 * 60,
  ADT: -3 * 60,
  EDT: -4 * 60,
  EST: -5 * 60,
  CDT: -5 * 60,
  CST: -6 * 60,
  MDT: -6 * 60,
  MST: -7 * 60,
  PDT: -7 * 60,
  PST: -8 * 60,
};

/*
 * Years a message can carry: a written year before the first mail systems
 * ("0001-01-01", a counter left at zero) is no date, and is never read as a
 * two-digit year of this century.
 */
const FIRST_YEAR = 1900;
const LAST_YEAR = 9999;

const DIGITS = /^\d+$/;

function monthOf(token: string): number {
  const name = token.toLowerCase();
  const short = MONTHS.indexOf(name);
  return short >= 0 ? short : MONTH_NAMES.indexOf(name);
}

/** A year as written: two digits are this century or the last, three count from 1900 (RFC 5322). */
function yearOf(token: string): number | null {
  if (!DIGITS.test(token) || token.length < 2) return null;
  const value = Number(token);
  if (token.length === 2) return value + (value < 50 ? 2000 : 1900);
  if (token.length === 3) return value + 1900;
  return value >= FIRST_YEAR && value <= LAST_YEAR ? value : null;
}

/** The zone's offset in minutes; a zone that cannot be read is -0000, UTC with no local time known (RFC 5322). */
function zoneOffset(token: string): number {
  const named = ZONES[token.toUpperCase()];
  if (named !== undefined) return named;
  const m = /^([+-])(\d{2})(\d{2})$/.exec(token);
  if (!m || Number(m[2]) > 23 || Number(m[3]) > 59) return 0;
  return (m[1] === '-' ? -1 : 1) * (Number(m[2]) * 60 + Number(m[3]));
}

/** An RFC 5322 date as an ISO time, or null when it cannot be read. */
export function parseMailDate(value: string | undefined): string | null {
  if (!value) return null;
  let tokens = (value.includes('(') ? withoutComments(value) : value).trim().split(/\s+/);
  if (tokens[0] === '') return null;
  // The day name, with its comma or without; a comma may also glue it to the day.
  const first = tokens[0]!;
  if (first.endsWith(',') || DAYS.has(first.toLowerCase())) tokens.shift();
  else if (first.includes(',')) tokens[0] = first.slice(first.lastIndexOf(',') + 1);
  // "10-May-05 16:21:05 GMT" (RFC 850).
  if (tokens.length === 3 && tokens[0]!.split('-').length === 3)
    tokens = [...tokens[0]!.split('-'), ...tokens.slice(1)];
  if (tokens.length === 4) {
    // No zone, or one glued to the time ("16:21:05+0200").
    const last = tokens[3]!;
    const sign = Math.max(last.indexOf('+'), last.indexOf('-'));
    tokens =
      sign > 0 ? [...tokens.slice(0, 3), last.slice(0, sign), last.slice(sign)] : [...tokens, ''];
  }
  if (tokens.length < 5) return null;
  let [day, month, year, time, zone] = tokens as [string, string, string, string, string];
  if (monthOf(month) < 0) [day, month] = [month, day];
  const monthIndex = monthOf(month);
  if (monthIndex < 0) return null;
  day = day.replace(/,$/, '');
  // "Tue May 10 11:28:07 2005": the time comes before the year.
  if (year.includes(':')) [year, time] = [time, year];
  year = year.replace(/,$/, '');
  if (!/^\d/.test(year)) [year, zone] = [zone, year];
  const clock = time.replace(/,$/, '').split(time.includes(':') ? ':' : '.');
  if (clock.length < 2 || clock.length > 3) return null;
  const fullYear = yearOf(year);
  if (fullYear === null || !DIGITS.test(day) || !clock.every((c) => DIGITS.test(c))) return null;
  const dayNumber = Number(day);
  const [hour, minute] = [Number(clock[0]), Number(clock[1])];
  let second = clock.length === 3 ? Number(clock[2]) : 0;
  if (second === 60) second = 59;
  if (hour > 23 || minute > 59 || second > 59) return null;
  const lastDay = new Date(Date.UTC(fullYear, monthIndex + 1, 0)).getUTCDate();
  if (dayNumber < 1 || dayNumber > lastDay) return null;
  const offset = zoneOffset(zone);
  return new Date(
    Date.UTC(fullYear, monthIndex, dayNumber, hour, minute - offset, second),
  ).toISOString();
}
