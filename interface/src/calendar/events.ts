// Events: creation, edits that keep what other applications wrote, and the
// occurrences of a series (cancel, detach, overrides).
import {
  buildEvent,
  checkedParticipantLine,
  checkEventEnd,
  checkEventUrl,
  EVENT_MESSAGES,
  InvalidCalendarEventError,
  PRODID,
  type EventFields,
} from '@voldrane/contract/ical/builder';
import {
  categoriesLine,
  escapeText,
  joinLines,
  parseContentLine,
  parseICalendar,
  prop,
  textValue,
  type Component,
} from '@voldrane/contract/ical/content';
import {
  plainAddress,
  readEvents,
  reminderLines,
  understoodReminder,
  type CalendarEvent,
  type Participant,
} from '@voldrane/contract/ical/records';
import {
  addSeconds,
  dateLine,
  formatDateValue,
  formatUtcStamp,
  parseDateTime,
  type CalDateTime,
} from '@voldrane/contract/ical/values';
import { toInstant } from '@voldrane/contract/ical/zones';
import { findItem, replaceProperties, spliceItem } from './edits.ts';

export { InvalidCalendarEventError, type EventFields };

/** A new event with its iCalendar text (line order fixed). */
export function createEvent(fields: EventFields, now: Date): CalendarEvent {
  return buildEvent(fields, now);
}

export type EventChanges = Partial<
  Pick<
    EventFields,
    | 'summary'
    | 'start'
    | 'end'
    | 'description'
    | 'location'
    | 'url'
    | 'status'
    | 'transparency'
    | 'classification'
    | 'categories'
    | 'rrule'
    | 'organizer'
    | 'attendees'
    | 'reminders'
  >
> & {
  // Merging a reply changes an attendee without making a new version.
  keepSequence?: boolean;
};

const UPDATE_MESSAGES = {
  noUid: "L'objet iCalendar de ce rendez-vous ne porte pas son propre UID — modification refusée.",
  unreadable: "L'objet iCalendar modifié est illisible — le rendez-vous n'a pas été touché.",
  notSeries: "Ce rendez-vous n'est pas une série : il n'a pas d'occurrence à retirer.",
  notSeriesDetach: "Ce rendez-vous n'est pas une série : il n'a pas d'occurrence à détacher.",
} as const;

const sameInstant = (a: CalDateTime | null, b: CalDateTime | null) =>
  a === null || b === null
    ? a === b
    : toInstant(a).instant.getTime() === toInstant(b).instant.getTime();

/** The record's own VEVENT inside its text, found by UID (and recurrence id). */
function ownComponent(event: CalendarEvent) {
  const span = findItem(
    event.icalendar,
    'VEVENT',
    (item) =>
      textValue(item, 'UID') === event.uid && sameInstant(recurrenceIdOf(item), event.recurrenceId),
  );
  if (!span) throw new InvalidCalendarEventError(UPDATE_MESSAGES.noUid);
  return span;
}

function recurrenceIdOf(item: Component): CalDateTime | null {
  const line = prop(item, 'RECURRENCE-ID');
  return line ? parseDateTime(line) : null;
}

function reread(text: string, event: CalendarEvent, recurrenceId = event.recurrenceId) {
  const found = readEvents(text, {
    calendarId: event.calendarId,
    caldavHref: event.caldavHref,
    caldavEtag: event.caldavEtag,
  }).find((e) => e.uid === event.uid && sameInstant(e.recurrenceId, recurrenceId));
  if (!found) throw new InvalidCalendarEventError(UPDATE_MESSAGES.unreadable);
  return found;
}

const optionalText = (name: string, value: string | null | undefined) => {
  const text = (value ?? '').trim();
  return text === '' ? [] : [`${name}:${escapeText(text)}`];
};

function stampChanges(changes: Map<string, string[]>, now: Date) {
  const stamp = formatUtcStamp(now);
  changes.set('DTSTAMP', [`DTSTAMP:${stamp}`]);
  changes.set('LAST-MODIFIED', [`LAST-MODIFIED:${stamp}`]);
}

/** Applies changes to an event's text, keeping every property it does not touch. */
export function updateEvent(event: CalendarEvent, changes: EventChanges, now: Date): CalendarEvent {
  const span = ownComponent(event);
  const map = new Map<string, string[]>();
  if (changes.summary !== undefined) {
    if (changes.summary.trim() === '') throw new InvalidCalendarEventError(EVENT_MESSAGES.summary);
    map.set('SUMMARY', [`SUMMARY:${escapeText(changes.summary)}`]);
  }
  const start = changes.start ?? event.start;
  const end = changes.end !== undefined ? changes.end : event.end;
  if (changes.start !== undefined || changes.end !== undefined) checkEventEnd(start, end);
  if (changes.start) map.set('DTSTART', [dateLine('DTSTART', changes.start)]);
  if (changes.end !== undefined) {
    map.set('DTEND', changes.end ? [dateLine('DTEND', changes.end)] : []);
    map.set('DURATION', []);
  }
  if (changes.description !== undefined) {
    map.set('DESCRIPTION', optionalText('DESCRIPTION', changes.description));
  }
  if (changes.location !== undefined)
    map.set('LOCATION', optionalText('LOCATION', changes.location));
  if (changes.url !== undefined) {
    const url = checkEventUrl(changes.url);
    map.set('URL', url ? [`URL:${url}`] : []);
  }
  if (changes.status) map.set('STATUS', [`STATUS:${changes.status}`]);
  if (changes.transparency) map.set('TRANSP', [`TRANSP:${changes.transparency}`]);
  if (changes.classification) {
    map.set(
      'CLASS',
      changes.classification === 'PUBLIC' ? [] : [`CLASS:${changes.classification}`],
    );
  }
  if (changes.categories) {
    const line = categoriesLine(changes.categories);
    map.set('CATEGORIES', line ? [line] : []);
  }
  if (changes.rrule !== undefined) {
    const rrule = (changes.rrule ?? '').trim().replace(/^RRULE:/i, '');
    map.set('RRULE', rrule === '' ? [] : [`RRULE:${rrule}`]);
  }
  if (changes.organizer !== undefined) {
    map.set(
      'ORGANIZER',
      changes.organizer ? [checkedParticipantLine('ORGANIZER', changes.organizer)] : [],
    );
  }
  if (changes.attendees) {
    map.set(
      'ATTENDEE',
      changes.attendees.map((a: Participant) => checkedParticipantLine('ATTENDEE', a)),
    );
  }
  if (!changes.keepSequence) map.set('SEQUENCE', [`SEQUENCE:${event.sequence + 1}`]);
  stampChanges(map, now);
  const reminders = changes.reminders;
  const lines = replaceProperties(
    span.lines.slice(span.begin, span.end + 1),
    map,
    reminders ? (c) => c.name !== 'VALARM' || understoodReminder(c, false) === null : undefined,
    reminders ? reminderLines(reminders, changes.summary ?? event.summary) : [],
  );
  return reread(spliceItem(span, lines), event);
}

function paramText(value: string): string {
  return /[;:,\s]/.test(value) ? `"${value.replace(/"/g, '')}"` : value;
}

/**
 * Records one attendee's answer by rewriting only that ATTENDEE line (its other
 * parameters kept); the SEQUENCE stays, since the organiser's event did not change.
 */
export function setAttendeeStatus(
  event: CalendarEvent,
  attendee: Participant,
  now: Date,
): CalendarEvent {
  const span = ownComponent(event);
  const lines = span.lines.slice(span.begin, span.end + 1);
  let depth = 0;
  const rewritten = lines.map((line) => {
    const parsed = parseContentLine(line);
    if (parsed?.name === 'BEGIN') depth++;
    else if (parsed?.name === 'END') depth--;
    if (
      depth !== 1 ||
      parsed?.name !== 'ATTENDEE' ||
      plainAddress(parsed.value) !== attendee.email
    ) {
      return line;
    }
    const params = parsed.params.filter(([n]) => n !== 'PARTSTAT');
    if (attendee.name && !params.some(([n]) => n === 'CN')) params.unshift(['CN', attendee.name]);
    params.push(['PARTSTAT', attendee.partstat ?? 'NEEDS-ACTION']);
    return `ATTENDEE${params.map(([n, v]) => `;${n}=${paramText(v)}`).join('')}:${parsed.value}`;
  });
  const map = new Map<string, string[]>();
  stampChanges(map, now);
  return reread(spliceItem(span, replaceProperties(rewritten, map)), event);
}

function isSeries(event: CalendarEvent): boolean {
  return event.rrule !== null || event.rdates.length > 0;
}

/** Removes one occurrence from a series with an EXDATE. */
export function cancelOccurrence(
  event: CalendarEvent,
  occurrence: CalDateTime,
  now: Date,
): CalendarEvent {
  if (!isSeries(event)) throw new InvalidCalendarEventError(UPDATE_MESSAGES.notSeries);
  const span = ownComponent(event);
  const exdates: string[] = [];
  for (const d of [...event.exdates, occurrence]) {
    const line = dateLine('EXDATE', d);
    if (!exdates.includes(line)) exdates.push(line);
  }
  const map = new Map<string, string[]>([
    ['EXDATE', exdates],
    ['SEQUENCE', [`SEQUENCE:${event.sequence + 1}`]],
  ]);
  stampChanges(map, now);
  return reread(
    spliceItem(span, replaceProperties(span.lines.slice(span.begin, span.end + 1), map)),
    event,
  );
}

/**
 * A separate record for one occurrence of a series: the master's copy without
 * its rule, moved to the occurrence and carrying it as RECURRENCE-ID.
 */
export function detachOccurrence(event: CalendarEvent, occurrence: CalDateTime): CalendarEvent {
  if (!isSeries(event)) throw new InvalidCalendarEventError(UPDATE_MESSAGES.notSeriesDetach);
  const span = ownComponent(event);
  const startMs = toInstant(event.start).instant.getTime();
  const map = new Map<string, string[]>([
    ['RRULE', []],
    ['EXDATE', []],
    ['RDATE', []],
    ['DURATION', []],
    ['RECURRENCE-ID', [dateLine('RECURRENCE-ID', occurrence)]],
    ['DTSTART', [dateLine('DTSTART', occurrence)]],
  ]);
  if (event.end) {
    const seconds = (toInstant(event.end).instant.getTime() - startMs) / 1000;
    const end = addSeconds(occurrence, Math.max(0, seconds));
    if (end) map.set('DTEND', [dateLine('DTEND', { ...end, dateOnly: occurrence.dateOnly })]);
  }
  const lines = replaceProperties(span.lines.slice(span.begin, span.end + 1), map);
  return reread(spliceItem(span, lines), event, occurrence);
}

function header(calendar: Component | undefined): string[] {
  const lines = ['BEGIN:VCALENDAR'];
  for (const p of calendar?.properties ?? []) {
    if (['PRODID', 'VERSION', 'CALSCALE', 'METHOD'].includes(p.name))
      lines.push(`${p.name}:${p.value}`);
  }
  if (lines.length === 1) lines.push(`PRODID:${PRODID}`, 'VERSION:2.0', 'CALSCALE:GREGORIAN');
  return lines;
}

/** The master and its overrides as one calendar text (one override per RECURRENCE-ID). */
export function seriesWithOverrides(
  master: CalendarEvent,
  overrides: readonly CalendarEvent[],
): string {
  const [masterCal] = parseICalendar(master.icalendar);
  const zones = new Map<string, string[]>();
  const items: string[][] = [];
  const byRecurrence = new Map<string, CalendarEvent>();
  for (const o of overrides) {
    if (o.uid === master.uid && o.recurrenceId)
      byRecurrence.set(formatDateValue(o.recurrenceId), o);
  }
  for (const record of [master, ...byRecurrence.values()]) {
    const [cal] = parseICalendar(record.icalendar);
    for (const c of cal?.components ?? []) {
      if (c.name === 'VTIMEZONE') {
        const tzid = textValue(c, 'TZID') ?? '';
        if (!zones.has(tzid)) zones.set(tzid, c.rawLines);
      }
    }
    const own = findItem(record.icalendar, 'VEVENT', (i) => textValue(i, 'UID') === record.uid);
    if (own) items.push(own.lines.slice(own.begin, own.end + 1));
  }
  return joinLines([
    ...header(masterCal),
    ...[...zones.values()].flat(),
    ...items.flat(),
    'END:VCALENDAR',
  ]);
}
