// A Graph event as an iCalendar event: times in the event's own zone,
// participation, reminders, and the recurrence pattern as an RRULE.
import {
  buildEvent,
  InvalidCalendarEventError,
  isPlainAddress,
  readEvents,
  resolveTimeZone,
  type CalendarEvent,
  type Participant,
} from '@voldrane/contract/ical/icalendar';
import { dateLine, type CalDateTime } from '@voldrane/contract/ical/values';
import { zoneOffset } from '@voldrane/contract/ical/zones';
import { GraphCalendarMappingError } from './graph-errors.ts';

export type GraphEvent = Record<string, unknown>;

const HOUR_MS = 3_600_000;
const WEEKDAYS: Record<string, string> = {
  sunday: 'SU',
  monday: 'MO',
  tuesday: 'TU',
  wednesday: 'WE',
  thursday: 'TH',
  friday: 'FR',
  saturday: 'SA',
};
const INDEX: Record<string, number> = { first: 1, second: 2, third: 3, fourth: 4, last: -1 };

const fail = (text: string): never => {
  throw new GraphCalendarMappingError(text);
};

/** A Graph date-time asked in UTC ({dateTime, timeZone "UTC"}), or an ISO text. */
export function graphInstant(value: unknown): number {
  const text =
    typeof value === 'string'
      ? value
      : typeof (value as { dateTime?: unknown } | null)?.dateTime === 'string'
        ? (value as { dateTime: string }).dateTime
        : '';
  const m = /^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})(\.\d+)?(Z|[+-]\d{2}:\d{2})?$/.exec(text);
  if (!m) return fail('Date-heure Graph illisible.');
  const ms = Date.parse(`${m[1]}${m[3] ?? 'Z'}`);
  return Number.isNaN(ms) ? fail('Date-heure Graph illisible.') : ms;
}

/** The wall time of an instant in a zone (UTC when none). */
export function zonedDateTime(ms: number, zone: string | null, dateOnly = false): CalDateTime {
  const wall = new Date(zone ? ms + zoneOffset(zone, ms) : ms);
  return {
    year: wall.getUTCFullYear(),
    month: wall.getUTCMonth() + 1,
    day: wall.getUTCDate(),
    hour: dateOnly ? 0 : wall.getUTCHours(),
    minute: dateOnly ? 0 : wall.getUTCMinutes(),
    second: dateOnly ? 0 : wall.getUTCSeconds(),
    dateOnly,
    utc: !dateOnly && !zone,
    tzid: dateOnly ? null : zone,
  };
}

/** An all-day date, read at noon so that no zone moves it to the day before. */
export function allDayDate(ms: number, zone: string | null): CalDateTime {
  return zonedDateTime(ms + 12 * HOUR_MS, zone, true);
}

const stamp = (v: CalDateTime) =>
  `${String(v.year).padStart(4, '0')}${String(v.month).padStart(2, '0')}${String(v.day).padStart(2, '0')}`;

/** The RRULE of a Graph recurrence ({pattern, range}), or null for none. */
export function recurrenceRule(
  recurrence: unknown,
  zone: string | null,
  allDay: boolean,
): string | null {
  if (!recurrence || typeof recurrence !== 'object') return null;
  const { pattern, range } = recurrence as {
    pattern?: Record<string, unknown>;
    range?: Record<string, unknown>;
  };
  if (!pattern) return null;
  const type = String(pattern.type ?? '');
  const parts: string[] = [];
  const days = () => {
    const list = Array.isArray(pattern.daysOfWeek) ? pattern.daysOfWeek : [];
    const codes = list.map((d) => WEEKDAYS[String(d).toLowerCase()]);
    if (!codes.length || codes.some((c) => !c)) fail('Jours de récurrence illisibles.');
    return codes.join(',');
  };
  const setPos = () => {
    const index = INDEX[String(pattern.index ?? 'first').toLowerCase()];
    return index === undefined ? fail('Rang de récurrence illisible.') : index;
  };
  const dayOfMonth = () => {
    const d = Number(pattern.dayOfMonth);
    return Number.isInteger(d) && d >= 1 && d <= 31 ? d : fail('Jours de récurrence illisibles.');
  };
  const month = () => {
    const m = Number(pattern.month);
    return Number.isInteger(m) && m >= 1 && m <= 12 ? m : fail('Jours de récurrence illisibles.');
  };
  switch (type) {
    case 'daily':
      parts.push('FREQ=DAILY');
      break;
    case 'weekly': {
      parts.push('FREQ=WEEKLY', `BYDAY=${days()}`);
      const first = WEEKDAYS[String(pattern.firstDayOfWeek ?? 'sunday').toLowerCase()];
      if (first) parts.push(`WKST=${first}`);
      break;
    }
    case 'absoluteMonthly':
      parts.push('FREQ=MONTHLY', `BYMONTHDAY=${dayOfMonth()}`);
      break;
    case 'relativeMonthly':
      parts.push('FREQ=MONTHLY', `BYDAY=${days()}`, `BYSETPOS=${setPos()}`);
      break;
    case 'absoluteYearly':
      parts.push('FREQ=YEARLY', `BYMONTH=${month()}`, `BYMONTHDAY=${dayOfMonth()}`);
      break;
    case 'relativeYearly':
      parts.push('FREQ=YEARLY', `BYMONTH=${month()}`, `BYDAY=${days()}`, `BYSETPOS=${setPos()}`);
      break;
    default:
      fail(`Motif de récurrence non pris en charge : ${type}.`);
  }
  const interval = Number(pattern.interval ?? 1);
  if (Number.isInteger(interval) && interval > 1) parts.push(`INTERVAL=${interval}`);
  const rangeType = String(range?.type ?? 'noEnd');
  if (rangeType === 'numbered') {
    const count = Number(range?.numberOfOccurrences);
    if (Number.isInteger(count) && count > 0) parts.push(`COUNT=${count}`);
  } else if (rangeType === 'endDate') {
    const end = String(range?.endDate ?? '');
    if (!/^\d{4}-\d{2}-\d{2}$/.test(end)) fail('Date-heure Graph illisible.');
    if (allDay) parts.push(`UNTIL=${end.replaceAll('-', '')}`);
    else {
      // 23:59:59 of that day in the event's zone, written in UTC.
      const wall = Date.parse(`${end}T23:59:59Z`);
      const utc = zone ? wall - zoneOffset(zone, wall) : wall;
      const u = zonedDateTime(utc, null);
      parts.push(
        `UNTIL=${stamp(u)}T${String(u.hour).padStart(2, '0')}${String(u.minute).padStart(2, '0')}${String(u.second).padStart(2, '0')}Z`,
      );
    }
  }
  return parts.join(';');
}

const PARTSTAT: Record<string, string> = {
  organizer: 'ACCEPTED',
  accepted: 'ACCEPTED',
  declined: 'DECLINED',
  tentativelyaccepted: 'TENTATIVE',
  none: 'NEEDS-ACTION',
  notresponded: 'NEEDS-ACTION',
};

function participant(value: unknown, partstat: string | null): Participant | null {
  const e = (value as { emailAddress?: { address?: unknown; name?: unknown } } | null)
    ?.emailAddress;
  const email = typeof e?.address === 'string' ? e.address.trim().toLowerCase() : '';
  if (!email || !isPlainAddress(email)) return null;
  const name =
    typeof e?.name === 'string' && e.name.trim() && e.name !== e.address ? e.name.trim() : null;
  return { email, name, partstat };
}

export interface MappedEvent {
  /** The zone of the event's times (IANA), null for UTC. */
  zone: string | null;
  allDay: boolean;
  startMs: number;
  event: CalendarEvent;
}

/**
 * A Graph event (asked with times in UTC and its body as text) as an iCalendar event.
 * `extra` lines (EXDATE, RECURRENCE-ID) go into the event before it is read back.
 */
export function mapGraphEvent(
  calendarId: string,
  e: GraphEvent,
  options: {
    now: Date;
    extra?: (mapped: Omit<MappedEvent, 'event'>) => string[];
    zone?: string | null;
  } = {
    now: new Date(),
  },
): MappedEvent {
  const named =
    options.zone !== undefined
      ? options.zone
      : typeof e.originalStartTimeZone === 'string'
        ? resolveTimeZone(e.originalStartTimeZone)
        : null;
  // UTC itself is written as UTC times, not as a zone.
  const zone = named && !/^(Etc\/)?(UTC|GMT|UCT|Zulu)$/i.test(named) ? named : null;
  const allDay = e.isAllDay === true;
  const startMs = graphInstant(e.start);
  const endMs = graphInstant(e.end);
  const start = allDay ? allDayDate(startMs, zone) : zonedDateTime(startMs, zone);
  const end = allDay ? allDayDate(endMs, zone) : zonedDateTime(endMs, zone);
  const showAs = String(e.showAs ?? '').toLowerCase();
  const sensitivity = String(e.sensitivity ?? '').toLowerCase();
  const join = (e.onlineMeeting as { joinUrl?: unknown } | null)?.joinUrl;
  const url = typeof join === 'string' && /^https?:\/\//i.test(join) ? join : null;
  const attendees: Participant[] = [];
  for (const a of Array.isArray(e.attendees) ? e.attendees : []) {
    const response = String(
      (a as { status?: { response?: unknown } })?.status?.response ?? 'none',
    ).toLowerCase();
    const p = participant(a, PARTSTAT[response] ?? 'NEEDS-ACTION');
    if (p && !attendees.some((x) => x.email === p.email)) attendees.push(p);
  }
  const body = (e.body as { content?: unknown } | null)?.content;
  const location = (e.location as { displayName?: unknown } | null)?.displayName;
  const minutes = Number(e.reminderMinutesBeforeStart);
  let event: CalendarEvent;
  try {
    event = buildEvent(
      {
        calendarId,
        uid: typeof e.iCalUId === 'string' && e.iCalUId ? e.iCalUId : String(e.id ?? ''),
        summary: typeof e.subject === 'string' && e.subject.trim() ? e.subject : '—',
        start,
        end: end && (end.dateOnly ? stamp(end) > stamp(start) : endMs > startMs) ? end : null,
        description: typeof body === 'string' ? body : null,
        location: typeof location === 'string' ? location : null,
        url,
        status:
          e.isCancelled === true ? 'CANCELLED' : showAs === 'tentative' ? 'TENTATIVE' : 'CONFIRMED',
        transparency: showAs === 'free' ? 'TRANSPARENT' : 'OPAQUE',
        classification:
          sensitivity === 'private' || sensitivity === 'personal'
            ? 'PRIVATE'
            : sensitivity === 'confidential'
              ? 'CONFIDENTIAL'
              : 'PUBLIC',
        categories: Array.isArray(e.categories)
          ? e.categories.filter((c): c is string => typeof c === 'string' && c.trim() !== '')
          : [],
        rrule: recurrenceRule(e.recurrence, zone, allDay),
        organizer: participant(e.organizer, null),
        attendees,
        reminders:
          e.isReminderOn === true && Number.isInteger(minutes) && minutes >= 0 ? [minutes] : [],
      },
      options.now,
    );
  } catch (error) {
    if (error instanceof InvalidCalendarEventError) fail('Évènement reconstruit illisible.');
    throw error;
  }
  const extra = options.extra?.({ zone, allDay, startMs }) ?? [];
  if (extra.length) {
    // Properties go before the alarms of the event.
    const text = event.icalendar.replace(
      /\r\n(BEGIN:VALARM|END:VEVENT)/,
      (_, next: string) => `\r\n${extra.join('\r\n')}\r\n${next}`,
    );
    const [again] = readEvents(text, { calendarId });
    if (!again) fail('Évènement reconstruit illisible.');
    event = again!;
  }
  return { zone, allDay, startMs, event };
}

/** The EXDATE or RECURRENCE-ID line of an occurrence start. */
export function occurrenceLine(
  name: 'EXDATE' | 'RECURRENCE-ID',
  ms: number,
  zone: string | null,
  allDay: boolean,
): string {
  return dateLine(name, allDay ? allDayDate(ms, zone) : zonedDateTime(ms, zone));
}
