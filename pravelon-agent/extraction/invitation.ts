/**
 * A calendar part in words: what, when and where of each event, so that a
 * digest cites "Réunion de service — mardi 12 janvier 2027 de 14:00 à 15:30"
 * instead of the part's DTSTART lines.
 */

import {
  parseICalendar,
  readEvents,
  toInstant,
  type CalDateTime,
  type CalendarEvent,
} from '@voldrane/contract/ical/icalendar';
import type { AttachmentMeta } from './attachment-kind.ts';

export interface InvitationTextOptions {
  /** The zone the times are said in; the workstation's own when absent. */
  readonly timeZone?: string;
}

const CALENDAR_TYPES = ['text/calendar', 'application/ics'];

export function isCalendar(meta: AttachmentMeta): boolean {
  const type = meta.contentType.toLowerCase();
  return CALENDAR_TYPES.some((t) => type.startsWith(t)) || /\.(ics|vcs)$/i.test(meta.filename);
}

const KIND_BY_METHOD: Readonly<Record<string, string>> = {
  CANCEL: 'Annulation',
  REPLY: 'Réponse',
  COUNTER: 'Contre-proposition',
};

function dayOf(value: CalDateTime): Date {
  return new Date(Date.UTC(value.year, value.month - 1, value.day));
}

function when(event: CalendarEvent, timeZone: string | undefined): string {
  if (event.allDay) {
    const day = new Intl.DateTimeFormat('fr-FR', { dateStyle: 'full', timeZone: 'UTC' });
    const first = dayOf(event.start);
    // The end of a day-long event is the day after its last day.
    const last =
      event.end && event.end.dateOnly
        ? new Date(dayOf(event.end).getTime() - 86_400_000)
        : undefined;
    if (!last || last.getTime() <= first.getTime()) return `${day.format(first)}, toute la journée`;
    return `du ${day.format(first)} au ${day.format(last)}`;
  }
  const day = new Intl.DateTimeFormat('fr-FR', { dateStyle: 'full', timeZone });
  const time = new Intl.DateTimeFormat('fr-FR', { timeStyle: 'short', timeZone });
  const start = toInstant(event.start).instant;
  const end = event.end ? toInstant(event.end).instant : undefined;
  if (!end || end.getTime() <= start.getTime())
    return `${day.format(start)} à ${time.format(start)}`;
  if (day.format(start) === day.format(end))
    return `${day.format(start)} de ${time.format(start)} à ${time.format(end)}`;
  return `du ${day.format(start)} à ${time.format(start)} au ${day.format(end)} à ${time.format(end)}`;
}

function eventLines(event: CalendarEvent, kind: string, timeZone: string | undefined): string[] {
  const title = event.summary.trim() || 'Sans titre';
  const cancelled = event.status === 'CANCELLED' && kind === 'Invitation' ? 'Annulation' : kind;
  const place = event.location?.trim();
  // One line holds what, when and where: a digest keeps lines that carry a date.
  const head = [
    `${cancelled} : ${title}`,
    when(event, timeZone) + (event.rrule ? ', périodique' : ''),
    ...(place ? [`lieu : ${place}`] : []),
  ].join(' — ');
  const lines = [head];
  const organizer = event.organizer;
  if (organizer) {
    lines.push(
      `Organisateur : ${organizer.name ? `${organizer.name} <${organizer.email}>` : organizer.email}`,
    );
  }
  const description = event.description?.trim();
  if (description) lines.push(description);
  return lines;
}

/**
 * The events of an iCalendar text in French words, one block per event;
 * undefined when it holds no readable event.
 */
export function invitationText(
  text: string,
  options: InvitationTextOptions = {},
): string | undefined {
  try {
    const calendar = parseICalendar(text).find((c) => c.name === 'VCALENDAR');
    const method = (calendar?.properties.find((p) => p.name === 'METHOD')?.value ?? '')
      .trim()
      .toUpperCase();
    const kind = KIND_BY_METHOD[method] ?? 'Invitation';
    const blocks = readEvents(text, { calendarId: '' }).map((event) =>
      eventLines(event, kind, options.timeZone).join('\n'),
    );
    return blocks.length > 0 ? blocks.join('\n\n') : undefined;
  } catch {
    // Nesting too deep to read: no event.
    return undefined;
  }
}
