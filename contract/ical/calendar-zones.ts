// Time zones a calendar defines itself. RFC 5545 makes a calendar's VTIMEZONE
// the definition of its TZID: a name the platform does not know (an exporter's
// "custom_…" or "posix/…" prefix, a zone of its own) is read by the
// observances the calendar gives, not by the machine's zone.
import { hash53Base36 } from '../hash53.ts';
import { param, prop, props, type Component } from './content.ts';
import { expandOccurrences, parseRrule } from './recurrence.ts';
import { parseDateList, parseDateTime, type CalDateTime } from './values.ts';
import { defineTimeZone, knowsTimeZone, resolveTimeZone, type DefinedZone } from './zones.ts';

// A hostile rule may give an onset every day: the changes one observance
// brings in a year, or in all for a counted rule, are bounded.
const MAX_ONSETS = 2_000;
// How many years back the last onset of a rule is looked for: a rule of
// changes has one every year or so; one silent for longer is taken as ended.
const YEARS_BACK = 10;

/** "+0100", "-0530", "+115544": seconds ahead of UTC as ms, or null. */
export function parseUtcOffset(text: string): number | null {
  const m = /^([+-])(\d{2})(\d{2})(\d{2})?$/.exec(text.trim());
  if (!m) return null;
  const [hours, minutes, seconds] = [Number(m[2]), Number(m[3]), Number(m[4] ?? 0)];
  if (minutes > 59 || seconds > 59) return null;
  const ms = ((hours * 60 + minutes) * 60 + seconds) * 1000;
  return m[1] === '-' ? -ms : ms;
}

/** A wall time's fields counted as if they were UTC. */
function wallMs(v: CalDateTime): number {
  const d = new Date(0);
  d.setUTCFullYear(v.year, v.month - 1, v.day);
  d.setUTCHours(v.hour, v.minute, v.second, 0);
  return d.getTime();
}

const yearStart = (year: number) => {
  const d = new Date(0);
  d.setUTCFullYear(year, 0, 1);
  return d.getTime();
};

/**
 * One STANDARD or DAYLIGHT observance. Its onsets are wall times in the
 * offset in force before them: its start and RDATEs, read at once, and its
 * rule's, worked out a year at a time for the years asked about (a counted
 * rule all at once), so a zone costs what the calendar's dates need, not two
 * centuries of changes.
 */
type Observance = {
  from: number;
  to: number;
  /** The start and RDATE onsets, sorted. */
  walls: number[];
  rule: {
    start: CalDateTime;
    rrule: string;
    firstYear: number;
    lastYear: number;
    counted: number[] | null;
    years: Map<number, number[]>;
  } | null;
};

function readObservance(observance: Component): Observance | null {
  const startLine = prop(observance, 'DTSTART');
  const read = startLine ? parseDateTime(startLine) : null;
  const from = parseUtcOffset(prop(observance, 'TZOFFSETFROM')?.value ?? '');
  const to = parseUtcOffset(prop(observance, 'TZOFFSETTO')?.value ?? '');
  if (!read || from === null || to === null) return null;
  // Some exporters give the first onset as a date: its midnight.
  const start: CalDateTime = { ...read, dateOnly: false, utc: true, tzid: null };
  const walls = new Set<number>([wallMs(start)]);
  for (const line of props(observance, 'RDATE')) {
    if ((param(line, 'VALUE') ?? '').toUpperCase() === 'PERIOD') continue;
    for (const value of parseDateList(line)) {
      if (walls.size >= MAX_ONSETS) break;
      if (!value.dateOnly) walls.add(value.utc ? wallMs(value) + from : wallMs(value));
    }
  }
  const rrule = (prop(observance, 'RRULE')?.value ?? '').trim();
  const parsed = rrule === '' ? null : parseRrule(rrule);
  const rule = parsed
    ? {
        start,
        rrule,
        firstYear: start.year,
        lastYear: parsed.until ? parsed.until.year : Infinity,
        counted:
          parsed.count === null ? null : onsetsBetween(start, rrule, wallMs(start), Infinity),
        years: new Map<number, number[]>(),
      }
    : null;
  return { from, to, walls: [...walls].sort((a, b) => a - b), rule };
}

/** A rule's onsets (wall times) in [from, to). */
function onsetsBetween(start: CalDateTime, rrule: string, from: number, to: number): number[] {
  // Expansion leaves out what starts right on the window's start.
  return expandOccurrences(
    { start, end: null, rrule, rdates: [], exdates: [] },
    { from: new Date(from - 1), to: new Date(Number.isFinite(to) ? to : 8.64e15) },
    { maxOccurrences: MAX_ONSETS },
  ).map((o) => o.start.getTime());
}

/** The last of sorted wall times at or before `wall`, or null. */
function lastUpTo(walls: readonly number[], wall: number): number | null {
  let low = 0;
  let high = walls.length - 1;
  let found: number | null = null;
  while (low <= high) {
    const mid = (low + high) >> 1;
    const w = walls[mid] as number;
    if (w <= wall) {
      found = w;
      low = mid + 1;
    } else high = mid - 1;
  }
  return found;
}

/** The latest onset of the observance's rule at or before the wall time `wall`, or null. */
function latestRuleOnset(rule: NonNullable<Observance['rule']>, wall: number): number | null {
  if (rule.counted) return lastUpTo(rule.counted, wall);
  const year = Math.min(new Date(wall).getUTCFullYear(), rule.lastYear);
  for (let y = year; y >= rule.firstYear && y > year - YEARS_BACK; y--) {
    let walls = rule.years.get(y);
    if (!walls) {
      walls = onsetsBetween(rule.start, rule.rrule, yearStart(y), yearStart(y + 1));
      rule.years.set(y, walls);
    }
    const found = lastUpTo(walls, wall);
    if (found !== null) return found;
  }
  return null;
}

/** The latest onset (UTC ms) of the observance at or before `utcMs`, or null. */
function latestOnset(o: Observance, utcMs: number): number | null {
  const wall = utcMs + o.from;
  const own = lastUpTo(o.walls, wall);
  const ruled = o.rule ? latestRuleOnset(o.rule, wall) : null;
  const latest = own === null ? ruled : ruled === null ? own : Math.max(own, ruled);
  return latest === null ? null : latest - o.from;
}

/** A zone from a VTIMEZONE's observances, or null when it has none that reads. */
export function zoneFromDefinition(definition: Component): DefinedZone | null {
  const observances = definition.components
    .filter((c) => c.name === 'STANDARD' || c.name === 'DAYLIGHT')
    .map(readObservance)
    .filter((o) => o !== null);
  if (observances.length === 0) return null;
  // Before the first change the definition says nothing; the offset that change
  // brings is taken, as mature readers do.
  let first = observances[0] as Observance;
  for (const o of observances) {
    if ((o.walls[0] as number) - o.from < (first.walls[0] as number) - first.from) first = o;
  }
  return {
    offsetAt(utcMs) {
      let offset = first.to;
      let latest = -Infinity;
      for (const o of observances) {
        const at = latestOnset(o, utcMs);
        if (at !== null && at >= latest) {
          latest = at;
          offset = o.to;
        }
      }
      return offset;
    },
  };
}

/** The keys of a calendar's own zones, by TZID. */
export type ZoneScope = ReadonlyMap<string, string>;

const scopes = new WeakMap<Component, ZoneScope>();

/**
 * The calendar's own zones whose names the platform does not know, each read
 * once by its first definition in the calendar (a published calendar may
 * repeat it for every event) and kept under a key made of its rules, so that
 * its items' times convert by this calendar's definition. Once per read
 * calendar.
 */
export function calendarZoneScope(calendar: Component): ZoneScope {
  let scope = scopes.get(calendar);
  if (scope) return scope;
  const keys = new Map<string, string>();
  for (const definition of calendar.components) {
    if (definition.name !== 'VTIMEZONE') continue;
    const tzid = (prop(definition, 'TZID')?.value ?? '').trim();
    if (tzid === '' || keys.has(tzid) || resolveTimeZone(tzid) !== null) continue;
    const rules = definition.components
      .filter((c) => c.name === 'STANDARD' || c.name === 'DAYLIGHT')
      .map((c) => c.rawLines.join('\n'))
      .join('\n');
    const key = hash53Base36(rules);
    if (!knowsTimeZone(tzid, key)) {
      const zone = zoneFromDefinition(definition);
      if (!zone) continue;
      defineTimeZone(tzid, key, zone);
    }
    keys.set(tzid, key);
  }
  scope = keys;
  scopes.set(calendar, scope);
  return scope;
}

/** The value tied to its calendar's own definition of its zone, when it names one. */
export function inScope<T extends CalDateTime | null>(value: T, scope: ZoneScope): T {
  if (!value || value.dateOnly || value.utc || value.tzid === null || scope.size === 0)
    return value;
  const key = scope.get(value.tzid.trim());
  return key === undefined ? value : { ...value, definedZone: key };
}
