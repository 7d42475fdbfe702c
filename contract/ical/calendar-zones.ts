// Time zones a calendar defines itself. RFC 5545 makes a calendar's VTIMEZONE
// the definition of its TZID: a name the platform does not know (an exporter's
// "custom_…" or "posix/…" prefix, a zone of its own) is read by the
// observances the calendar gives, not by the machine's zone.
import { param, prop, props, type Component } from './content.ts';
import { expandOccurrences, parseRrule } from './recurrence.ts';
import { parseDateList, parseDateTime, type CalDateTime } from './values.ts';
import { defineTimeZone, resolveTimeZone, type DefinedZone } from './zones.ts';

// How far rules are walked: past any date a calendar of today holds.
const LAST_ONSET = Date.UTC(2200, 0, 1);
// Yearly changes over that span are a few hundred; the cap bounds a hostile rule.
const MAX_ONSETS = 2_000;

type Onset = { at: number; offset: number };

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

/** The instants at which one STANDARD or DAYLIGHT observance begins. */
function observanceOnsets(observance: Component): Onset[] | null {
  const startLine = prop(observance, 'DTSTART');
  const start = startLine ? parseDateTime(startLine) : null;
  const from = parseUtcOffset(prop(observance, 'TZOFFSETFROM')?.value ?? '');
  const to = parseUtcOffset(prop(observance, 'TZOFFSETTO')?.value ?? '');
  if (!start || start.dateOnly || from === null || to === null) return null;
  // Onsets are wall times in the offset in force before them.
  const walls = new Set<number>([wallMs(start)]);
  const rrule = (prop(observance, 'RRULE')?.value ?? '').trim();
  if (rrule !== '' && parseRrule(rrule)) {
    const floating: CalDateTime = { ...start, utc: true, tzid: null };
    const occurrences = expandOccurrences(
      { start: floating, end: null, rrule, rdates: [], exdates: [] },
      { from: new Date(wallMs(start)), to: new Date(LAST_ONSET) },
      { maxOccurrences: MAX_ONSETS },
    );
    for (const o of occurrences) walls.add(o.start.getTime());
  }
  for (const line of props(observance, 'RDATE')) {
    if ((param(line, 'VALUE') ?? '').toUpperCase() === 'PERIOD') continue;
    for (const value of parseDateList(line)) {
      if (!value.dateOnly) walls.add(value.utc ? wallMs(value) + from : wallMs(value));
    }
  }
  return [...walls].map((wall) => ({ at: wall - from, offset: to }));
}

/** A zone from a VTIMEZONE's observances, or null when it has none that reads. */
export function zoneFromDefinition(definition: Component): DefinedZone | null {
  const observances = definition.components
    .filter((c) => c.name === 'STANDARD' || c.name === 'DAYLIGHT')
    .map(observanceOnsets)
    .filter((o) => o !== null);
  if (observances.length === 0) return null;
  const onsets = observances.flat().sort((a, b) => a.at - b.at);
  // Before the first change the definition says nothing; the offset that change
  // brings is taken, as mature readers do.
  const before = (onsets[0] as Onset).offset;
  return {
    offsetAt(utcMs) {
      let low = 0;
      let high = onsets.length - 1;
      let found = -1;
      while (low <= high) {
        const mid = (low + high) >> 1;
        if ((onsets[mid] as Onset).at <= utcMs) {
          found = mid;
          low = mid + 1;
        } else high = mid - 1;
      }
      return found < 0 ? before : (onsets[found] as Onset).offset;
    },
  };
}

const learnt = new WeakSet<Component>();

/**
 * Reads the calendar's own zones whose names the platform does not know, so
 * that its times (and the items' texts that carry the same zones) convert by
 * the calendar's definition. Once per read calendar.
 */
export function learnCalendarZones(calendar: Component): void {
  if (learnt.has(calendar)) return;
  learnt.add(calendar);
  for (const definition of calendar.components) {
    if (definition.name !== 'VTIMEZONE') continue;
    const tzid = (prop(definition, 'TZID')?.value ?? '').trim();
    if (tzid === '' || resolveTimeZone(tzid) !== null) continue;
    const zone = zoneFromDefinition(definition);
    if (zone) defineTimeZone(tzid, zone);
  }
}
