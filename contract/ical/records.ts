// Calendar records read from iCalendar text: events, tasks and notes, each
// keeping the iCalendar text of its own item.
import {
  componentText,
  escapeText,
  param,
  parseICalendar,
  prop,
  props,
  readCategories,
  textValue,
  type Component,
  type ContentLine,
} from './content.ts';
import {
  addSeconds,
  formatDateValue,
  parseDateList,
  parseDateTime,
  parseDuration,
  parsePeriodList,
  type CalDateTime,
  type DatePeriod,
} from './values.ts';
import { hash53Base36 } from '../hash53.ts';
import { calendarZoneScope, inScope, type ZoneScope } from './calendar-zones.ts';
import { toInstant } from './zones.ts';
import type {
  CalendarEvent,
  CalendarJournal,
  CalendarTask,
  Participant,
  TaskStatus,
} from './record-types.ts';

export type {
  CalendarEvent,
  CalendarJournal,
  CalendarTask,
  Participant,
  TaskStatus,
} from './record-types.ts';

export type ReadOptions = {
  calendarId: string;
  caldavHref?: string | null;
  caldavEtag?: string | null;
};

/** Longest relative reminder understood: 28 days, in minutes. */
export const MAX_REMINDER_MINUTES = 40_320;

const FORBIDDEN_IN_ADDRESS = /[\s@<>(),;:"\\[\]]/;

/** The lower-case address without "mailto:", or null when it is not a plain address. */
export function plainAddress(text: string): string | null {
  const address = text
    .trim()
    .replace(/^mailto:/i, '')
    .toLowerCase();
  const at = address.indexOf('@');
  if (at <= 0 || at === address.length - 1) return null;
  const local = address.slice(0, at);
  const domain = address.slice(at + 1);
  if (FORBIDDEN_IN_ADDRESS.test(local) || FORBIDDEN_IN_ADDRESS.test(domain)) return null;
  return domain.includes('.') ? address : null;
}

export function isPlainAddress(text: string): boolean {
  return plainAddress(text) !== null;
}

export type UrlCheck = { status: 'ok'; url: string } | { status: 'blank' } | { status: 'invalid' };

/** Normalises a meeting link: "https://" is put in front of a text without scheme. */
export function normaliseUrl(text: string): UrlCheck {
  const trimmed = text.trim();
  if (trimmed === '') return { status: 'blank' };
  // "example.org:8080/x" is a host and port, not a scheme.
  const hasScheme = /^[a-z][a-z0-9+.-]*:(?!\d+(?:[/?#]|$))/i.test(trimmed);
  let parsed: URL;
  try {
    parsed = new URL(hasScheme ? trimmed : `https://${trimmed}`);
  } catch {
    return { status: 'invalid' };
  }
  if ((parsed.protocol !== 'http:' && parsed.protocol !== 'https:') || parsed.hostname === '') {
    return { status: 'invalid' };
  }
  return { status: 'ok', url: parsed.href };
}

function readParticipant(line: ContentLine): Participant | null {
  const email = plainAddress(line.value);
  if (!email) return null;
  const cn = param(line, 'CN');
  const partstat = param(line, 'PARTSTAT');
  return {
    email,
    name: cn !== null && cn.trim() !== '' ? cn.trim() : null,
    partstat: partstat !== null && partstat.trim() !== '' ? partstat.trim().toUpperCase() : null,
  };
}

/** The participant lines ORGANIZER and ATTENDEE as written by this system. */
/** Null when the address is not plain. */
export function participantLine(name: 'ORGANIZER' | 'ATTENDEE', p: Participant): string | null {
  const email = plainAddress(p.email);
  if (!email) return null;
  let line = name;
  const cn = (p.name ?? '').replace(/["\r\n]/g, '').trim();
  if (cn !== '') line += `;CN="${cn}"`;
  const partstat = (p.partstat ?? '').toUpperCase().replace(/[^A-Z-]/g, '');
  if (partstat !== '') line += `;PARTSTAT=${partstat}`;
  return `${line}:mailto:${email}`;
}

function upper(comp: Component, name: string): string {
  return (prop(comp, name)?.value ?? '').trim().toUpperCase();
}

function integer(comp: Component, name: string): number | null {
  const text = (prop(comp, name)?.value ?? '').trim();
  return /^[+-]?\d+$/.test(text) ? Number(text) : null;
}

function clamp(value: number | null, min: number, max: number, fallback: number): number {
  return value === null || !Number.isFinite(value) ? fallback : Math.min(max, Math.max(min, value));
}

function isShownAlarm(alarm: Component): boolean {
  const action = upper(alarm, 'ACTION');
  return alarm.name === 'VALARM' && (action === 'DISPLAY' || action === 'AUDIO');
}

/**
 * Minutes before the start (events) or the end (tasks, `relatedToEnd`) of the
 * alarms this system understands, distinct, largest first.
 */
export function readReminders(comp: Component, relatedToEnd: boolean): number[] {
  const minutes = new Set<number>();
  for (const alarm of comp.components) {
    const m = understoodReminder(alarm, relatedToEnd);
    if (m !== null) minutes.add(m);
  }
  return [...minutes].sort((a, b) => b - a);
}

/** The minute count of a relative DISPLAY/AUDIO alarm, or null when it is not one. */
export function understoodReminder(alarm: Component, relatedToEnd: boolean): number | null {
  if (!isShownAlarm(alarm)) return null;
  const trigger = prop(alarm, 'TRIGGER');
  if (!trigger || (param(trigger, 'VALUE') ?? '').toUpperCase() === 'DATE-TIME') return null;
  if (prop(alarm, 'REPEAT') || prop(alarm, 'DURATION')) return null;
  const endRelated = (param(trigger, 'RELATED') ?? '').toUpperCase() === 'END';
  if (endRelated !== relatedToEnd) return null;
  const seconds = parseDuration(trigger.value);
  if (seconds === null || seconds > 0 || seconds % 60 !== 0) return null;
  const before = -seconds / 60;
  return before <= MAX_REMINDER_MINUTES ? before + 0 : null;
}

/** Absolute alarm instants, distinct, earliest first. */
export function readReminderTimes(comp: Component, zones: ZoneScope = new Map()): Date[] {
  const times = new Map<number, Date>();
  for (const alarm of comp.components) {
    if (!isShownAlarm(alarm)) continue;
    const trigger = prop(alarm, 'TRIGGER');
    if (!trigger || (param(trigger, 'VALUE') ?? '').toUpperCase() !== 'DATE-TIME') continue;
    const value = inScope(
      parseDateTime({ ...trigger, params: trigger.params.filter(([n]) => n !== 'VALUE') }),
      zones,
    );
    if (!value || value.dateOnly) continue;
    const { instant } = toInstant(value);
    times.set(instant.getTime(), instant);
  }
  return [...times.values()].sort((a, b) => a.getTime() - b.getTime());
}

/** The VALARM lines for a list of minute counts (filtered, distinct, largest first). */
export function reminderLines(
  minutes: readonly number[],
  summary: string,
  relatedToEnd = false,
): string[] {
  const counts = [
    ...new Set(minutes.filter((m) => Number.isInteger(m) && m >= 0 && m <= MAX_REMINDER_MINUTES)),
  ].sort((a, b) => b - a);
  const description = summary.trim() === '' ? 'Rappel' : escapeText(summary);
  const trigger = relatedToEnd ? 'TRIGGER;RELATED=END' : 'TRIGGER';
  return counts.flatMap((m) => [
    'BEGIN:VALARM',
    'ACTION:DISPLAY',
    `DESCRIPTION:${description}`,
    `${trigger}:${m === 0 ? 'PT0S' : `-PT${m}M`}`,
    'END:VALARM',
  ]);
}

function dateProp(comp: Component, name: string, zones: ZoneScope): CalDateTime | null {
  const line = prop(comp, name);
  return line ? inScope(parseDateTime(line), zones) : null;
}

/** DTSTART plus DURATION, when both are there. */
function startPlusDuration(comp: Component, start: CalDateTime | null): CalDateTime | null {
  const duration = prop(comp, 'DURATION');
  const seconds = duration ? parseDuration(duration.value) : null;
  return start && seconds !== null ? addSeconds(start, seconds) : null;
}

function dateLists(comp: Component, name: string, zones: ZoneScope): CalDateTime[] {
  return props(comp, name).flatMap((line) => parseDateList(line).map((v) => inScope(v, zones)));
}

function periodLists(comp: Component, zones: ZoneScope): DatePeriod[] {
  return props(comp, 'RDATE').flatMap((line) =>
    parsePeriodList(line).map((p) => ({
      start: inScope(p.start, zones),
      end: inScope(p.end, zones),
    })),
  );
}

function each(text: string, kind: string, visit: (calendar: Component, item: Component) => void) {
  for (const calendar of parseICalendar(text)) {
    if (calendar.name !== 'VCALENDAR') continue;
    for (const item of calendar.components) if (item.name === kind) visit(calendar, item);
  }
}

function sequenceOf(comp: Component): number {
  const n = integer(comp, 'SEQUENCE');
  return n !== null && n > 0 ? Math.min(n, Number.MAX_SAFE_INTEGER) : 0;
}

const DERIVED_UID_PREFIX = 'sans-uid-';

/**
 * The identifier of an item written without one: a hash of its own lines, so
 * that every read of the same text gives the same one.
 */
export function derivedUid(item: Component): string {
  return DERIVED_UID_PREFIX + hash53Base36(item.rawLines.join('\n'));
}

/** The record of one VEVENT, or null without a valid DTSTART; one without a UID gets a derived one. */
export function readEvent(
  calendar: Component,
  item: Component,
  options: ReadOptions,
): CalendarEvent | null {
  const zones = calendarZoneScope(calendar);
  const start = dateProp(item, 'DTSTART', zones);
  if (!start) return null;
  const written = textValue(item, 'UID');
  const uid = written || derivedUid(item);
  const url = normaliseUrl(unescapeUrl(prop(item, 'URL')?.value ?? ''));
  const status = upper(item, 'STATUS');
  const cls = upper(item, 'CLASS');
  const organizerLine = prop(item, 'ORGANIZER');
  const recurrenceLine = prop(item, 'RECURRENCE-ID');
  const recurrenceId = dateProp(item, 'RECURRENCE-ID', zones);
  const [rrule = '', ...extraRrules] = props(item, 'RRULE')
    .map((l) => l.value.trim())
    .filter((r) => r !== '');
  const rdatePeriods = periodLists(item, zones);
  const thisAndFuture =
    recurrenceLine !== null &&
    (param(recurrenceLine, 'RANGE') ?? '').trim().toUpperCase() === 'THISANDFUTURE';
  return {
    id: recurrenceId ? `${uid}#${formatDateValue(recurrenceId)}` : uid,
    calendarId: options.calendarId,
    uid,
    summary: textValue(item, 'SUMMARY') ?? '',
    description: textValue(item, 'DESCRIPTION'),
    location: textValue(item, 'LOCATION'),
    url: url.status === 'ok' ? url.url : null,
    start,
    end: dateProp(item, 'DTEND', zones) ?? startPlusDuration(item, start),
    allDay: start.dateOnly,
    status: status === 'TENTATIVE' || status === 'CANCELLED' ? status : 'CONFIRMED',
    transparency: upper(item, 'TRANSP') === 'TRANSPARENT' ? 'TRANSPARENT' : 'OPAQUE',
    classification:
      cls === '' || cls === 'PUBLIC' ? 'PUBLIC' : cls === 'CONFIDENTIAL' ? cls : 'PRIVATE',
    categories: readCategories(item),
    organizer: organizerLine ? readParticipant(organizerLine) : null,
    attendees: props(item, 'ATTENDEE').flatMap((l) => readParticipant(l) ?? []),
    rrule: rrule === '' ? null : rrule,
    ...(extraRrules.length > 0 ? { extraRrules } : {}),
    exdates: dateLists(item, 'EXDATE', zones),
    rdates: dateLists(item, 'RDATE', zones),
    ...(rdatePeriods.length > 0 ? { rdatePeriods } : {}),
    reminders: readReminders(item, false),
    reminderTimes: readReminderTimes(item, zones),
    recurrenceId,
    ...(thisAndFuture && recurrenceId ? { recurrenceRange: 'THISANDFUTURE' as const } : {}),
    sequence: sequenceOf(item),
    // The derived identifier is written into the item, so edits find it and stores keep it.
    icalendar: componentText(calendar, item, written ? null : uid),
    caldavHref: options.caldavHref ?? null,
    caldavEtag: options.caldavEtag ?? null,
  };
}

function unescapeUrl(value: string): string {
  return value.replace(/\\([,;\\])/g, '$1');
}

/**
 * Keeps, of several copies of one event (same calendar, UID and recurrence
 * id), the one with the highest SEQUENCE: an exporter that writes an event
 * again after a change may leave the older copy beside it. On equal
 * SEQUENCE the later copy.
 */
export function newestVersions<E extends Pick<CalendarEvent, 'calendarId' | 'id' | 'sequence'>>(
  events: readonly E[],
): E[] {
  const byId = new Map<string, E>();
  for (const event of events) {
    const key = `${event.calendarId}\u0000${event.id}`;
    const known = byId.get(key);
    if (!known || event.sequence >= known.sequence) byId.set(key, event);
  }
  return byId.size === events.length ? [...events] : [...byId.values()];
}

/**
 * One record per event with a valid DTSTART, recurrence exceptions included;
 * of several copies of one event, the newest.
 */
export function readEvents(text: string, options: ReadOptions): CalendarEvent[] {
  const events: CalendarEvent[] = [];
  each(text, 'VEVENT', (calendar, item) => {
    const event = readEvent(calendar, item, options);
    if (event) events.push(event);
  });
  return newestVersions(events);
}

const TASK_STATUSES: readonly string[] = ['COMPLETED', 'CANCELLED', 'IN-PROCESS'];

export function readTask(
  calendar: Component,
  item: Component,
  options: ReadOptions,
): CalendarTask | null {
  const zones = calendarZoneScope(calendar);
  const uid = textValue(item, 'UID');
  if (!uid) return null;
  const start = dateProp(item, 'DTSTART', zones);
  const due = dateProp(item, 'DUE', zones) ?? startPlusDuration(item, start);
  const statusText = upper(item, 'STATUS');
  const status = (TASK_STATUSES.includes(statusText) ? statusText : 'NEEDS-ACTION') as TaskStatus;
  const completed = dateProp(item, 'COMPLETED', zones);
  const parent = props(item, 'RELATED-TO').find((l) => {
    const type = (param(l, 'RELTYPE') ?? '').trim().toUpperCase();
    return type === '' || type === 'PARENT';
  });
  const parentUid = parent ? parent.value.trim() : '';
  const rrule = (prop(item, 'RRULE')?.value ?? '').trim();
  return {
    id: uid,
    calendarId: options.calendarId,
    uid,
    summary: textValue(item, 'SUMMARY') ?? '',
    description: textValue(item, 'DESCRIPTION'),
    start,
    due,
    allDay: due ? due.dateOnly : start ? start.dateOnly : false,
    status,
    percentComplete:
      status === 'COMPLETED' ? 100 : clamp(integer(item, 'PERCENT-COMPLETE'), 0, 100, 0),
    priority: clamp(integer(item, 'PRIORITY'), 0, 9, 0),
    flagged: upper(item, 'X-VOLDRANE-FLAGGED') === 'TRUE',
    completed: completed && !completed.dateOnly ? completed : null,
    categories: readCategories(item),
    parentUid: parentUid === '' ? null : parentUid,
    rrule: rrule === '' ? null : rrule,
    reminders: readReminders(item, true),
    reminderTimes: readReminderTimes(item, zones),
    sequence: clamp(integer(item, 'SEQUENCE'), 0, Number.MAX_SAFE_INTEGER, 0),
    icalendar: componentText(calendar, item),
    caldavHref: options.caldavHref ?? null,
    caldavEtag: options.caldavEtag ?? null,
  };
}

export function readTasks(text: string, options: ReadOptions): CalendarTask[] {
  const tasks: CalendarTask[] = [];
  each(text, 'VTODO', (calendar, item) => {
    const task = readTask(calendar, item, options);
    if (task) tasks.push(task);
  });
  return tasks;
}

export function readNote(
  calendar: Component,
  item: Component,
  options: ReadOptions,
): CalendarJournal | null {
  const zones = calendarZoneScope(calendar);
  const uid = textValue(item, 'UID');
  if (!uid) return null;
  const start = dateProp(item, 'DTSTART', zones);
  return {
    id: uid,
    calendarId: options.calendarId,
    uid,
    summary: textValue(item, 'SUMMARY') ?? '',
    description: textValue(item, 'DESCRIPTION'),
    start,
    allDay: start ? start.dateOnly : false,
    categories: readCategories(item),
    sequence: sequenceOf(item),
    icalendar: componentText(calendar, item),
    caldavHref: options.caldavHref ?? null,
    caldavEtag: options.caldavEtag ?? null,
  };
}

export function readNotes(text: string, options: ReadOptions): CalendarJournal[] {
  const notes: CalendarJournal[] = [];
  each(text, 'VJOURNAL', (calendar, item) => {
    const note = readNote(calendar, item, options);
    if (note) notes.push(note);
  });
  return notes;
}
