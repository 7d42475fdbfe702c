// Time zones: TZID texts (Windows names included) to IANA zones, and wall times
// to instants through the platform's time-zone database (Intl).
import type { CalDateTime } from './values.ts';
import { WINDOWS_ZONES } from './windows-zones.ts';

const resolved = new Map<string, string | null>();
const formatters = new Map<string, Intl.DateTimeFormat>();

/** A zone a calendar defines itself: its offset ahead of UTC (ms) at an instant. */
export type DefinedZone = { offsetAt: (utcMs: number) => number };

// Zones learnt from calendars' own definitions, for names the platform does not know.
const defined = new Map<string, DefinedZone>();

/**
 * Makes `tzid` stand for a calendar's own definition wherever the platform
 * knows no zone of that name; a known name keeps the platform's zone.
 */
export function defineTimeZone(tzid: string, zone: DefinedZone): void {
  defined.set(tzid.trim(), zone);
}

function formatterFor(zone: string): Intl.DateTimeFormat {
  let f = formatters.get(zone);
  if (!f) {
    f = new Intl.DateTimeFormat('en-US', {
      timeZone: zone,
      hourCycle: 'h23',
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      hour: 'numeric',
      minute: 'numeric',
      second: 'numeric',
      era: 'short',
    });
    formatters.set(zone, f);
  }
  return f;
}

/** The IANA zone a TZID stands for, or null when the platform knows none. */
export function resolveTimeZone(tzid: string): string | null {
  const cached = resolved.get(tzid);
  if (cached !== undefined) return cached;
  const trimmed = tzid.trim();
  const candidate = WINDOWS_ZONES.get(trimmed.toLowerCase()) ?? trimmed.replace(/^\/+/, '');
  let zone: string | null = null;
  if (candidate !== '') {
    try {
      formatterFor(candidate);
      zone = candidate;
    } catch {
      zone = null;
    }
  }
  resolved.set(tzid, zone);
  return zone;
}

/** Milliseconds the zone's wall clock is ahead of UTC at `ms`. */
export function zoneOffset(zone: string, ms: number): number {
  const parts: Record<string, string> = {};
  for (const p of formatterFor(zone).formatToParts(new Date(ms))) parts[p.type] = p.value;
  let year = Number(parts.year);
  if (parts.era === 'BC' || parts.era === 'B') year = 1 - year;
  const wall = Date.UTC(
    year,
    Number(parts.month) - 1,
    Number(parts.day),
    Number(parts.hour),
    Number(parts.minute),
    Number(parts.second),
  );
  return wall - Math.floor(ms / 1000) * 1000;
}

function wallAsUtc(v: CalDateTime): number {
  const d = new Date(0);
  d.setUTCFullYear(v.year, v.month - 1, v.day);
  d.setUTCHours(v.hour, v.minute, v.second, 0);
  return d.getTime();
}

/**
 * The instant of a date or date-time. Dates and UTC times are read as UTC; a
 * zoned time is converted in two passes so times near a transition settle; a
 * name the platform does not know is read by the calendar's own definition
 * when one was read; without either the machine's local time is used and
 * marked inexact.
 */
export function toInstant(value: CalDateTime): { instant: Date; exact: boolean } {
  const naive = wallAsUtc(value);
  if (value.dateOnly || value.utc) return { instant: new Date(naive), exact: true };
  const zone = value.tzid === null ? null : resolveTimeZone(value.tzid);
  const own = zone === null && value.tzid !== null ? defined.get(value.tzid.trim()) : undefined;
  if (own) {
    const first = naive - own.offsetAt(naive);
    return { instant: new Date(naive - own.offsetAt(first)), exact: true };
  }
  if (zone === null) {
    const local = new Date(0);
    local.setFullYear(value.year, value.month - 1, value.day);
    local.setHours(value.hour, value.minute, value.second, 0);
    return { instant: local, exact: false };
  }
  const first = naive - zoneOffset(zone, naive);
  return { instant: new Date(naive - zoneOffset(zone, first)), exact: true };
}
