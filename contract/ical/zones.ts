// Time zones: TZID texts (Windows names included) to IANA zones, and wall times
// to instants through the platform's time-zone database (Intl) or a calendar's
// own definition.
import type { CalDateTime } from './values.ts';
import { WINDOWS_ZONES } from './windows-zones.ts';

const resolved = new Map<string, string | null>();
const formatters = new Map<string, Intl.DateTimeFormat>();

/** A zone a calendar defines itself: its offset ahead of UTC (ms) at an instant. */
export type DefinedZone = { offsetAt: (utcMs: number) => number };

/*
 * Zones learnt from calendars' own definitions, for names the platform does
 * not know. They are kept by name and by their definition's key, so that two
 * calendars giving the same name to different zones ("Customized Time Zone"
 * is what one exporter calls any zone its user made) each keep their own; a
 * value carries the key of the definition it was read with. Bounded: the
 * least recently used go first.
 */
const defined = new Map<string, DefinedZone>();
const MAX_DEFINED_ZONES = 1_000;

const definedKey = (tzid: string, key: string) => `${tzid.trim()}\n${key}`;

/** Keeps a calendar's definition of `tzid`, known by `key` (a fingerprint of its rules). */
export function defineTimeZone(tzid: string, key: string, zone: DefinedZone): void {
  const k = definedKey(tzid, key);
  defined.delete(k);
  defined.set(k, zone);
  if (defined.size > MAX_DEFINED_ZONES) defined.delete(defined.keys().next().value as string);
}

function definedZone(tzid: string, key: string): DefinedZone | undefined {
  const k = definedKey(tzid, key);
  const zone = defined.get(k);
  if (zone) {
    defined.delete(k);
    defined.set(k, zone);
  }
  return zone;
}

/** Whether the definition `key` of `tzid` is known already. */
export function knowsTimeZone(tzid: string, key: string): boolean {
  return defined.has(definedKey(tzid, key));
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

function platformZone(name: string): string | null {
  if (name === '') return null;
  try {
    formatterFor(name);
    return name;
  } catch {
    return null;
  }
}

/**
 * The IANA zone a TZID stands for, or null when the platform knows none. A
 * TZID led by "/" is a globally unique name whose tail is the zone
 * ("/mozilla.org/20070129_1/America/New_York"): the longest tail the platform
 * knows is taken.
 */
export function resolveTimeZone(tzid: string): string | null {
  const cached = resolved.get(tzid);
  if (cached !== undefined) return cached;
  const trimmed = tzid.trim();
  let zone = platformZone(WINDOWS_ZONES.get(trimmed.toLowerCase()) ?? trimmed.replace(/^\/+/, ''));
  if (zone === null && trimmed.startsWith('/')) {
    const parts = trimmed.split('/').filter((p) => p !== '');
    for (let i = 1; i < parts.length && zone === null; i++) {
      zone = platformZone(parts.slice(i).join('/'));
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

const DAY_MS = 86_400_000;

/**
 * The instant of a wall time (counted as if UTC) in a zone, by RFC 5545's
 * rule at a change of offset: a time the clocks pass twice is the first of
 * the two instants; a time they skip is read with the offset before the gap.
 */
export function wallToInstant(wall: number, offsetAt: (utcMs: number) => number): number {
  const before = offsetAt(wall - DAY_MS);
  const after = offsetAt(wall + DAY_MS);
  if (before === after) return wall - before;
  const early = wall - before;
  const late = wall - after;
  const earlyHolds = offsetAt(early) === before;
  const lateHolds = offsetAt(late) === after;
  if (earlyHolds && lateHolds) return Math.min(early, late);
  if (lateHolds) return late;
  return early;
}

/**
 * The instant of a date or date-time. Dates and UTC times are read as UTC; a
 * zoned time by the platform's zone of that name, else by the definition of
 * its own calendar it was read with; without either the machine's local time
 * is used and marked inexact.
 */
export function toInstant(value: CalDateTime): { instant: Date; exact: boolean } {
  const naive = wallAsUtc(value);
  if (value.dateOnly || value.utc) return { instant: new Date(naive), exact: true };
  const zone = value.tzid === null ? null : resolveTimeZone(value.tzid);
  if (zone !== null) {
    return { instant: new Date(wallToInstant(naive, (ms) => zoneOffset(zone, ms))), exact: true };
  }
  const own =
    value.tzid !== null && value.definedZone !== undefined
      ? definedZone(value.tzid, value.definedZone)
      : undefined;
  if (own) return { instant: new Date(wallToInstant(naive, own.offsetAt)), exact: true };
  const local = new Date(0);
  local.setFullYear(value.year, value.month - 1, value.day);
  local.setHours(value.hour, value.minute, value.second, 0);
  return { instant: local, exact: false };
}
