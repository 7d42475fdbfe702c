// Writing a new event as iCalendar text, with its line order fixed so that
// servers and other clients see a stable object.
import { categoriesLine, escapeText, joinLines } from './content.ts';
import {
  normaliseUrl,
  participantLine,
  readEvents,
  reminderLines,
  type CalendarEvent,
  type Participant,
} from './records.ts';
import { dateLine, formatUtcStamp, type CalDateTime } from './values.ts';
import { toInstant } from './zones.ts';

export const PRODID = '-//CALWEND//VOLDRANE//EN';

export class InvalidCalendarEventError extends Error {
  override name = 'InvalidCalendarEventError';
}

export type EventFields = {
  calendarId: string;
  uid: string;
  summary: string;
  start: CalDateTime;
  end?: CalDateTime | null;
  description?: string | null;
  location?: string | null;
  url?: string | null;
  status?: CalendarEvent['status'];
  transparency?: CalendarEvent['transparency'];
  classification?: CalendarEvent['classification'];
  categories?: readonly string[];
  sequence?: number;
  rrule?: string | null;
  organizer?: Participant | null;
  attendees?: readonly Participant[];
  reminders?: readonly number[];
};

export const EVENT_MESSAGES = {
  uid: "Identifiant (UID) requis pour un évènement d'agenda.",
  summary: "Intitulé requis pour un évènement d'agenda.",
  end: "La fin d'un évènement doit être postérieure à son début.",
  url: 'Lien de rendez-vous invalide : seule une adresse http(s) est acceptée.',
  participant: 'Adresse de participant invalide : ',
} as const;

/** Checks an end against its start; throws the builder's error when not after it. */
export function checkEventEnd(start: CalDateTime, end: CalDateTime | null | undefined): void {
  if (end && toInstant(end).instant.getTime() <= toInstant(start).instant.getTime()) {
    throw new InvalidCalendarEventError(EVENT_MESSAGES.end);
  }
}

/** The normalised link, null for none; throws on a link that is not http(s). */
export function checkEventUrl(url: string | null | undefined): string | null {
  if (url === null || url === undefined) return null;
  const check = normaliseUrl(url);
  if (check.status === 'invalid') throw new InvalidCalendarEventError(EVENT_MESSAGES.url);
  return check.status === 'ok' ? check.url : null;
}

/** The participant line, or the builder's error naming the bad address. */
export function checkedParticipantLine(name: 'ORGANIZER' | 'ATTENDEE', p: Participant): string {
  const line = participantLine(name, p);
  if (line === null) throw new InvalidCalendarEventError(EVENT_MESSAGES.participant + p.email);
  return line;
}

/** Builds a new event and its iCalendar text; throws InvalidCalendarEventError. */
export function buildEvent(fields: EventFields, now: Date): CalendarEvent {
  const uid = fields.uid.trim();
  if (uid === '') throw new InvalidCalendarEventError(EVENT_MESSAGES.uid);
  if (fields.summary.trim() === '') throw new InvalidCalendarEventError(EVENT_MESSAGES.summary);
  checkEventEnd(fields.start, fields.end);
  const url = checkEventUrl(fields.url);
  const stamp = formatUtcStamp(now);
  const lines = [
    'BEGIN:VCALENDAR',
    `PRODID:${PRODID}`,
    'VERSION:2.0',
    'CALSCALE:GREGORIAN',
    'BEGIN:VEVENT',
    `UID:${escapeText(uid)}`,
    `DTSTAMP:${stamp}`,
    dateLine('DTSTART', fields.start),
  ];
  if (fields.end) lines.push(dateLine('DTEND', fields.end));
  lines.push(`SUMMARY:${escapeText(fields.summary)}`);
  const description = (fields.description ?? '').trim();
  if (description !== '') lines.push(`DESCRIPTION:${escapeText(description)}`);
  const location = (fields.location ?? '').trim();
  if (location !== '') lines.push(`LOCATION:${escapeText(location)}`);
  if (url) lines.push(`URL:${url}`);
  lines.push(`STATUS:${fields.status ?? 'CONFIRMED'}`, `TRANSP:${fields.transparency ?? 'OPAQUE'}`);
  const classification = fields.classification ?? 'PUBLIC';
  if (classification !== 'PUBLIC') lines.push(`CLASS:${classification}`);
  const categories = categoriesLine(fields.categories ?? []);
  if (categories) lines.push(categories);
  const sequence = Math.trunc(fields.sequence ?? 0);
  if (sequence > 0) lines.push(`SEQUENCE:${sequence}`);
  const rrule = (fields.rrule ?? '').trim();
  if (rrule !== '') lines.push(`RRULE:${rrule.replace(/^RRULE:/i, '')}`);
  if (fields.organizer) lines.push(checkedParticipantLine('ORGANIZER', fields.organizer));
  for (const a of fields.attendees ?? []) lines.push(checkedParticipantLine('ATTENDEE', a));
  lines.push(`LAST-MODIFIED:${stamp}`);
  lines.push(...reminderLines(fields.reminders ?? [], fields.summary));
  lines.push('END:VEVENT', 'END:VCALENDAR');
  const text = joinLines(lines);
  const [event] = readEvents(text, { calendarId: fields.calendarId });
  if (!event) throw new InvalidCalendarEventError(EVENT_MESSAGES.uid);
  return event;
}
