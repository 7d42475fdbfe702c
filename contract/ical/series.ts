// The occurrences of a calendar's events taken together: a series with the
// overrides of some of its occurrences (RECURRENCE-ID), changes that reach
// every later occurrence (RANGE=THISANDFUTURE), and several copies of one
// event, of which the newest counts.
import { newestVersions, type CalendarEvent } from './records.ts';
import { expandOccurrences, type Occurrence, type Window } from './recurrence.ts';
import { formatDateValue, type CalDateTime } from './values.ts';
import { toInstant } from './zones.ts';

const instantOf = (value: CalDateTime) => toInstant(value).instant.getTime();

/** What matches an override to its occurrence: the day for a series of whole days, else the instant. */
function occurrenceKey(allDay: boolean, value: CalDateTime): string {
  return allDay ? formatDateValue(value).slice(0, 8) : String(instantOf(value));
}

/** The override's own occurrence: an override replaces one occurrence and never starts a series. */
function overrideOccurrence(override: CalendarEvent, window: Window): Occurrence[] {
  const single: CalendarEvent = { ...override, rrule: null, rdates: [] };
  delete single.extraRrules;
  delete single.rdatePeriods;
  return expandOccurrences(single, window).map((o) => ({
    ...o,
    event: override,
    recurrenceId: override.recurrenceId,
  }));
}

type Reach = { from: number; override: CalendarEvent; shift: number; length: number };

/** What a THISANDFUTURE override does to the occurrences from its own on. */
function reachOf(override: CalendarEvent, allDay: boolean): Reach {
  const id = override.recurrenceId as CalDateTime;
  // An all-day series counts in days, whatever form the override's id takes.
  const from = allDay ? Date.UTC(id.year, id.month - 1, id.day) : instantOf(id);
  const start = instantOf(override.start);
  const end = override.end ? instantOf(override.end) : start;
  return { from, override, shift: start - from, length: Math.max(0, end - start) };
}

/**
 * Occurrences of several events together, in start order: an override (same
 * calendar and UID, its RECURRENCE-ID on an occurrence: the same day for a
 * series of whole days, else the same instant) takes that occurrence's
 * place; one with RANGE=THISANDFUTURE also moves and rewrites every later
 * occurrence of the series, up to the next such override.
 */
export function expandAll(events: readonly CalendarEvent[], window: Window): Occurrence[] {
  const current = newestVersions(events);
  const seriesKey = (e: CalendarEvent) => `${e.calendarId}\u0000${e.uid}`;
  const overrides = new Map<string, CalendarEvent[]>();
  for (const e of current) {
    if (!e.recurrenceId) continue;
    const list = overrides.get(seriesKey(e));
    if (list) list.push(e);
    else overrides.set(seriesKey(e), [e]);
  }
  const all: Occurrence[] = [];
  const from = window.from.getTime();
  const to = window.to.getTime();
  for (const e of current) {
    if (e.recurrenceId) {
      all.push(...overrideOccurrence(e, window));
      continue;
    }
    const own = overrides.get(seriesKey(e)) ?? [];
    const replaced = new Set(own.map((o) => occurrenceKey(e.allDay, o.recurrenceId!)));
    const reaches = own
      .filter((o) => o.recurrenceRange === 'THISANDFUTURE')
      .map((o) => reachOf(o, e.allDay))
      .sort((a, b) => a.from - b.from);
    // Occurrences a later change moves into the window are looked for beyond it.
    const margin = Math.max(0, ...reaches.map((r) => Math.abs(r.shift)));
    const wide =
      margin === 0 ? window : { from: new Date(from - margin), to: new Date(to + margin) };
    for (const o of expandOccurrences(e, wide)) {
      if (o.recurrenceId && replaced.has(occurrenceKey(e.allDay, o.recurrenceId))) continue;
      const at = o.start.getTime();
      const reach = reaches.findLast((r) => r.from < at);
      if (!reach) {
        if (o.end.getTime() > from && at < to) all.push(o);
        continue;
      }
      const start = at + reach.shift;
      const end = start + reach.length;
      if (end > from && start < to) {
        all.push({ ...o, event: reach.override, start: new Date(start), end: new Date(end) });
      }
    }
  }
  return all.sort((a, b) => a.start.getTime() - b.start.getTime());
}
