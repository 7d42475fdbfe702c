// A header's date (RFC 5322), read only where it has the form the standard gives:
// a loose reading would take "le 2 mars" for a date of 2001.

import { withoutComments } from './header-block.ts';

const MONTHS = ['jan', 'feb', 'mar', 'apr', 'may', 'jun', 'jul', 'aug', 'sep', 'oct', 'nov', 'dec'];
const ZONES: Record<string, number> = {
  UT: 0,
  GMT: 0,
  Z: 0,
  EDT: -4 * 60,
  EST: -5 * 60,
  CDT: -5 * 60,
  CST: -6 * 60,
  MDT: -6 * 60,
  MST: -7 * 60,
  PDT: -7 * 60,
  PST: -8 * 60,
};

/** An RFC 5322 date as an ISO time, or null when it cannot be read. */
export function parseMailDate(value: string | undefined): string | null {
  if (!value) return null;
  const text = withoutComments(value);
  const m =
    /^\s*(?:[A-Za-z]{3}\s*,\s*)?(\d{1,2})\s+([A-Za-z]{3})\s+(\d{2,4})\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([+-]\d{4}|[A-Za-z]{1,3})?\s*$/.exec(
      text,
    );
  if (!m) return null;
  const month = MONTHS.indexOf(m[2]!.toLowerCase());
  if (month < 0) return null;
  let year = Number(m[3]);
  if (m[3]!.length === 2) year += year < 50 ? 2000 : 1900;
  const day = Number(m[1]);
  const hour = Number(m[4]);
  const minute = Number(m[5]);
  let second = m[6] === undefined ? 0 : Number(m[6]);
  if (second === 60) second = 59;
  if (hour > 23 || minute > 59 || second > 59) return null;
  if (day < 1 || day > new Date(Date.UTC(year, month + 1, 0)).getUTCDate()) return null;
  let offset = 0;
  const zone = m[7];
  if (zone) {
    if (/^[+-]\d{4}$/.test(zone)) {
      const h = Number(zone.slice(1, 3));
      const mm = Number(zone.slice(3, 5));
      if (mm > 59) return null;
      offset = (zone[0] === '-' ? -1 : 1) * (h * 60 + mm);
    } else if (zone.toUpperCase() in ZONES) {
      offset = ZONES[zone.toUpperCase()]!;
    } else return null;
  }
  return new Date(Date.UTC(year, month, day, hour, minute - offset, second)).toISOString();
}
