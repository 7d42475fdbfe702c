// The event editor's values and how they map onto an event: times in the
// chosen zone, the repeat and reminder choices ("keep" for what the form
// cannot show), attendees, and the changes an edit makes.
import type { EventChanges, EventFields } from '../calendar/icalendar.ts';
import {
  isPlainAddress,
  plainAddress,
  type CalendarEvent,
  type Participant,
} from '@voldrane/contract/ical/records';
import { isValidDateTime, type CalDateTime } from '@voldrane/contract/ical/values';
import { toInstant } from '@voldrane/contract/ical/zones';
import { addDays, hhmm, isDay, parts, readTime } from '../calendar/days.ts';
import {
  reminderOf,
  remindersOf,
  repeatOf,
  ruleOf,
  splitCategories,
  systemTimeZone,
  REMINDERS,
  REPEATS,
  type Reminder,
  type Repeat,
} from '../calendar/editor-choices.ts';

export type EventFormValues = {
  summary: string;
  startDay: string;
  startTime: string;
  endDay: string;
  endTime: string;
  allDay: boolean;
  timeZone: string;
  location: string;
  url: string;
  description: string;
  calendarId: string;
  repeat: Repeat;
  reminder: Reminder;
  showAs: 'busy' | 'free';
  privacy: 'public' | 'private';
  categories: string;
  attendees: string;
};

/** The wall day and time of an instant in a zone. */
export function wallIn(zone: string, instant: Date): { day: string; minutes: number } {
  const values: Record<string, string> = {};
  let format: Intl.DateTimeFormat;
  try {
    format = new Intl.DateTimeFormat('en-GB', {
      timeZone: zone,
      hourCycle: 'h23',
      year: 'numeric',
      month: '2-digit',
      day: '2-digit',
      hour: '2-digit',
      minute: '2-digit',
    });
  } catch {
    format = new Intl.DateTimeFormat('en-GB', {
      hourCycle: 'h23',
      year: 'numeric',
      month: '2-digit',
      day: '2-digit',
      hour: '2-digit',
      minute: '2-digit',
    });
  }
  for (const p of format.formatToParts(instant)) values[p.type] = p.value;
  return {
    day: `${values.year}-${values.month}-${values.day}`,
    minutes: Number(values.hour) * 60 + Number(values.minute),
  };
}

function zoneOf(value: CalDateTime, fallback: string): string {
  if (value.tzid) {
    try {
      new Intl.DateTimeFormat('en', { timeZone: value.tzid });
      return value.tzid;
    } catch {
      return fallback;
    }
  }
  return fallback;
}

/** A new event's values: 09:00 to 09:30 on the day (or from the given time). */
export function newEventValues(
  day: string,
  options: { calendarId: string; timeZone?: string; time?: number | null; end?: number | null },
): EventFormValues {
  const start = options.time ?? 540;
  const end = options.end ?? Math.min(1439, start + 30);
  return {
    summary: '',
    startDay: day,
    startTime: hhmm(start),
    endDay: day,
    endTime: hhmm(end),
    allDay: false,
    timeZone: options.timeZone ?? systemTimeZone(),
    location: '',
    url: '',
    description: '',
    calendarId: options.calendarId,
    repeat: 'none',
    reminder: 'none',
    showAs: 'busy',
    privacy: 'public',
    categories: '',
    attendees: '',
  };
}

/** The form's values for a stored event (an occurrence's own record for an occurrence). */
export function formFromEvent(event: CalendarEvent, timeZone = systemTimeZone()): EventFormValues {
  const zone = zoneOf(event.start, timeZone);
  const start = toInstant(event.start).instant;
  const end = event.end && isValidDateTime(event.end) ? toInstant(event.end).instant : null;
  let startDay: string;
  let endDay: string;
  let startTime = '09:00';
  let endTime = '09:30';
  if (event.allDay) {
    const s = event.start;
    startDay = `${String(s.year).padStart(4, '0')}-${String(s.month).padStart(2, '0')}-${String(s.day).padStart(2, '0')}`;
    endDay = event.end
      ? addDays(
          `${String(event.end.year).padStart(4, '0')}-${String(event.end.month).padStart(2, '0')}-${String(event.end.day).padStart(2, '0')}`,
          -1,
        )
      : startDay;
    if (endDay < startDay) endDay = startDay;
  } else {
    const a = wallIn(zone, start);
    const b = wallIn(zone, end ?? new Date(start.getTime() + 30 * 60_000));
    startDay = a.day;
    startTime = hhmm(a.minutes);
    endDay = b.day;
    endTime = hhmm(b.minutes);
  }
  return {
    summary: event.summary,
    startDay,
    startTime,
    endDay,
    endTime,
    allDay: event.allDay,
    timeZone: zone,
    location: event.location ?? '',
    url: event.url ?? '',
    description: event.description ?? '',
    calendarId: event.calendarId,
    repeat: repeatOf(event.rrule),
    reminder: reminderOf(event.reminders),
    showAs: event.transparency === 'TRANSPARENT' ? 'free' : 'busy',
    privacy: event.classification === 'PUBLIC' ? 'public' : 'private',
    categories: event.categories.join(', '),
    attendees: event.attendees.map((a) => a.email).join(', '),
  };
}

/** Values as read from the submitted form, with the editor's earlier values for what is missing. */
export function readEventForm(
  fields: Record<string, string | boolean | null>,
  before: EventFormValues,
): EventFormValues {
  const text = (name: keyof EventFormValues) => {
    const v = fields[name];
    return typeof v === 'string' ? v : String(before[name]);
  };
  const pick = <T extends string>(name: keyof EventFormValues, allowed: readonly T[]): T => {
    const v = text(name);
    return (allowed as readonly string[]).includes(v) ? (v as T) : (before[name] as T);
  };
  return {
    summary: text('summary'),
    startDay: text('startDay'),
    startTime: text('startTime'),
    endDay: text('endDay'),
    endTime: text('endTime'),
    allDay: fields.allDay === true || fields.allDay === 'on' || fields.allDay === 'true',
    timeZone: text('timeZone') || before.timeZone,
    location: text('location'),
    url: text('url'),
    description: text('description'),
    calendarId: text('calendarId'),
    repeat: pick('repeat', [...REPEATS, 'keep']),
    reminder: pick('reminder', [...REMINDERS, 'keep']),
    showAs: pick('showAs', ['busy', 'free']),
    privacy: pick('privacy', ['public', 'private']),
    categories: text('categories'),
    attendees: text('attendees'),
  };
}

export class EventFormError extends Error {
  override name = 'EventFormError';
  readonly code: string;
  constructor(code: string) {
    super(code);
    this.code = code;
  }
}

function dateValue(day: string): CalDateTime {
  const [year, month, d] = parts(day);
  return {
    year,
    month,
    day: d,
    hour: 0,
    minute: 0,
    second: 0,
    dateOnly: true,
    utc: false,
    tzid: null,
  };
}

function timeValue(day: string, minutes: number, zone: string): CalDateTime {
  const [year, month, d] = parts(day);
  const utc = zone === 'UTC' || zone === 'Etc/UTC';
  return {
    year,
    month,
    day: d,
    hour: Math.floor(minutes / 60),
    minute: minutes % 60,
    second: 0,
    dateOnly: false,
    utc,
    tzid: utc ? null : zone,
  };
}

/** Start and end: an all-day event ends the day after its end day (never before its start). */
export function eventTimes(values: EventFormValues): { start: CalDateTime; end: CalDateTime } {
  if (!isDay(values.startDay)) throw new EventFormError('dateInvalid');
  const endDay = isDay(values.endDay) ? values.endDay : values.startDay;
  if (values.allDay) {
    const last = endDay < values.startDay ? values.startDay : endDay;
    return { start: dateValue(values.startDay), end: dateValue(addDays(last, 1)) };
  }
  const startMinutes = readTime(values.startTime);
  if (startMinutes === null) throw new EventFormError('dateInvalid');
  const endMinutes = readTime(values.endTime) ?? Math.min(1439, startMinutes + 30);
  if (endDay < values.startDay || (endDay === values.startDay && endMinutes < startMinutes))
    throw new EventFormError('endBeforeStart');
  return {
    start: timeValue(values.startDay, startMinutes, values.timeZone),
    end: timeValue(endDay, endMinutes, values.timeZone),
  };
}

/** A day and a time as minutes since the epoch's first day; null when either is unreadable. */
function minutesOf(day: string, time: string): number | null {
  const minutes = readTime(time);
  if (!isDay(day) || minutes === null) return null;
  const [y, m, d] = parts(day);
  return Date.UTC(y, m - 1, d) / 60_000 + minutes;
}

/**
 * The form after a change: when the start moved and the end was left alone, the end
 * moves with it, so the appointment keeps its length (as it did before the change).
 */
export function followStart(before: EventFormValues, after: EventFormValues): EventFormValues {
  const startMoved = before.startDay !== after.startDay || before.startTime !== after.startTime;
  const endKept = before.endDay === after.endDay && before.endTime === after.endTime;
  if (!startMoved || !endKept) return after;
  if (after.allDay) {
    if (!isDay(before.startDay) || !isDay(after.startDay) || !isDay(before.endDay)) return after;
    const shift = (Date.parse(after.startDay) - Date.parse(before.startDay)) / 86_400_000;
    return { ...after, endDay: addDays(before.endDay, shift) };
  }
  const start = minutesOf(before.startDay, before.startTime);
  const end = minutesOf(before.endDay, before.endTime);
  const moved = minutesOf(after.startDay, after.startTime);
  if (start === null || end === null || moved === null) return after;
  const newEnd = moved + Math.max(0, end - start);
  const day = new Date(Math.floor(newEnd / 1440) * 86_400_000).toISOString().slice(0, 10);
  return { ...after, endDay: day, endTime: hhmm(newEnd % 1440) };
}

/**
 * The attendees typed: split at commas, semicolons and new lines, lower-cased,
 * without the organiser and duplicates; known ones keep their name and answer.
 */
export function readAttendees(
  text: string,
  organizer: string,
  known: readonly Participant[],
): Participant[] {
  const me = plainAddress(organizer);
  const out: Participant[] = [];
  for (const raw of text.split(/[,;\n\r]+/)) {
    const address = raw
      .trim()
      .toLowerCase()
      .replace(/^mailto:/, '');
    if (address === '') continue;
    if (!isPlainAddress(address)) throw new EventFormError('attendeesInvalid');
    if (address === me || out.some((p) => p.email === address)) continue;
    const existing = known.find((p) => p.email === address);
    out.push(existing ?? { email: address, name: null, partstat: 'NEEDS-ACTION' });
  }
  return out;
}

/** The fields of a new event. */
export function fieldsFromForm(
  values: EventFormValues,
  uid: string,
  organizer: Participant | null,
  attendees: readonly Participant[],
): EventFields {
  const { start, end } = eventTimes(values);
  return {
    calendarId: values.calendarId,
    uid,
    summary: values.summary,
    start,
    end,
    description: values.description,
    location: values.location,
    url: values.url.trim() === '' ? null : values.url.trim(),
    transparency: values.showAs === 'free' ? 'TRANSPARENT' : 'OPAQUE',
    classification: values.privacy === 'private' ? 'PRIVATE' : 'PUBLIC',
    categories: splitCategories(values.categories),
    rrule: ruleOf(values.repeat),
    organizer: attendees.length > 0 ? organizer : null,
    attendees,
    reminders: remindersOf(values.reminder) ?? [],
  };
}

const sameList = (a: readonly unknown[], b: readonly unknown[]) =>
  a.length === b.length && a.every((x, i) => x === b[i]);

/** Only what the form changed; the rule only outside the occurrence scope. */
export function changesFromForm(
  event: CalendarEvent,
  values: EventFormValues,
  scope: 'occurrence' | 'series' | 'single',
  attendees: { organizer: Participant; list: Participant[] } | null,
): EventChanges {
  const before = formFromEvent(event, values.timeZone);
  const { start, end } = eventTimes(values);
  const changes: EventChanges = {};
  if (values.summary !== before.summary) changes.summary = values.summary;
  const timesChanged =
    values.allDay !== before.allDay ||
    values.startDay !== before.startDay ||
    values.endDay !== before.endDay ||
    values.timeZone !== before.timeZone ||
    (!values.allDay &&
      (values.startTime !== before.startTime || values.endTime !== before.endTime));
  if (timesChanged) {
    changes.start = start;
    changes.end = end;
  }
  if (values.description !== before.description) changes.description = values.description;
  if (values.location !== before.location) changes.location = values.location;
  if (values.url.trim() !== before.url) changes.url = values.url.trim();
  if (scope !== 'occurrence' && values.repeat !== 'keep' && values.repeat !== before.repeat)
    changes.rrule = ruleOf(values.repeat);
  const reminders = remindersOf(values.reminder);
  if (reminders && !sameList(reminders, event.reminders)) changes.reminders = reminders;
  if (values.showAs !== before.showAs)
    changes.transparency = values.showAs === 'free' ? 'TRANSPARENT' : 'OPAQUE';
  if (values.privacy !== before.privacy)
    changes.classification = values.privacy === 'private' ? 'PRIVATE' : 'PUBLIC';
  const categories = splitCategories(values.categories);
  if (!sameList(categories, event.categories)) changes.categories = categories;
  if (attendees) {
    const emails = attendees.list.map((a) => a.email);
    if (
      !sameList(
        emails,
        event.attendees.map((a) => a.email),
      )
    ) {
      changes.attendees = attendees.list;
      changes.organizer = attendees.list.length > 0 ? attendees.organizer : null;
    }
  }
  return changes;
}

/** A drop on another day: the same times, the days shifted. */
export function shiftedValues(values: EventFormValues, days: number): EventFormValues {
  return {
    ...values,
    startDay: addDays(values.startDay, days),
    endDay: addDays(values.endDay, days),
  };
}

/** A click on an hour slot: from that time to one hour later (23:xx ends at 23:59). */
export function slotTimes(time: number): { start: number; end: number } {
  return { start: time, end: Math.min(1439, time + 60) };
}
