// Asking a CalDAV server's scheduling outbox for the busy time of attendees.
import { randomUUID } from 'node:crypto';
import {
  formatUtcStamp,
  joinLines,
  parseDateValue,
  parseDuration,
  parseICalendar,
  toInstant,
  type Component,
} from '@voldrane/contract/ical/icalendar';
import { param, prop, props } from '@voldrane/contract/ical/content';
import { DavSession } from './dav-client.ts';
import {
  descendants,
  firstDescendant,
  parseXml,
  propNamed,
  readMultistatus,
  textOf,
} from './xml.ts';

export class CalDavSchedulingUnsupportedError extends Error {
  override name = 'CalDavSchedulingUnsupportedError';
  constructor() {
    super(
      "Ce serveur n'annonce pas de boîte d'envoi de planification (`schedule-outbox-URL`) : il ne sait pas dire la disponibilité des participants.",
    );
  }
}

export interface BusyPeriod {
  start: number;
  end: number;
  type: string;
}
export interface AttendeeBusy {
  email: string;
  status: 'ok' | 'unknown';
  busy: BusyPeriod[];
}

function address(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const text = value
    .replace(/^mailto:/i, '')
    .trim()
    .toLowerCase();
  return text.includes('@') ? text : null;
}

export interface FreeBusyAsk {
  organizer: string;
  attendees: string[];
  from: number;
  to: number;
}

/** Checks the ask; throws the texts the interface shows, before any request. */
export function freeBusyAsk(
  organizer: unknown,
  attendees: unknown,
  from: unknown,
  to: unknown,
): FreeBusyAsk {
  const who = address(organizer);
  if (!who) {
    throw new TypeError(
      "Adresse d'organisateur invalide : aucune demande de disponibilité n'a été formée.",
    );
  }
  const list: string[] = [];
  for (const a of Array.isArray(attendees) ? attendees : []) {
    const email = address(a);
    if (email && email !== who && !list.includes(email)) list.push(email);
  }
  if (list.length === 0) {
    throw new TypeError(
      "Aucun participant valide à interroger : aucune demande de disponibilité n'a été formée.",
    );
  }
  if (
    typeof from !== 'number' ||
    typeof to !== 'number' ||
    !Number.isFinite(from) ||
    !Number.isFinite(to) ||
    to <= from
  ) {
    throw new RangeError('Fenêtre de disponibilité invalide.');
  }
  return { organizer: who, attendees: list, from, to };
}

export function freeBusyRequestText(ask: FreeBusyAsk, now: Date): string {
  return joinLines([
    'BEGIN:VCALENDAR',
    'VERSION:2.0',
    'PRODID:-//VOLDRANE//Agenda//FR',
    'METHOD:REQUEST',
    'BEGIN:VFREEBUSY',
    `UID:${randomUUID()}@voldrane`,
    `DTSTAMP:${formatUtcStamp(now)}`,
    `DTSTART:${formatUtcStamp(new Date(ask.from))}`,
    `DTEND:${formatUtcStamp(new Date(ask.to))}`,
    `ORGANIZER:mailto:${ask.organizer}`,
    ...ask.attendees.map((a) => `ATTENDEE;CUTYPE=INDIVIDUAL;ROLE=REQ-PARTICIPANT:mailto:${a}`),
    'END:VFREEBUSY',
    'END:VCALENDAR',
  ]);
}

const BUSY_TYPES = ['BUSY', 'BUSY-TENTATIVE', 'BUSY-UNAVAILABLE'];

function instant(text: string): number | null {
  const value = parseDateValue(text);
  return value ? toInstant(value).instant.getTime() : null;
}

function periodsOf(freebusy: Component): BusyPeriod[] {
  const periods: BusyPeriod[] = [];
  for (const line of props(freebusy, 'FREEBUSY')) {
    const type = (param(line, 'FBTYPE') ?? 'BUSY').toUpperCase();
    if (!BUSY_TYPES.includes(type)) continue;
    for (const period of line.value.split(',')) {
      const [startText, endText] = period.split('/');
      const start = instant(startText ?? '');
      if (start === null || !endText) continue;
      let end = instant(endText);
      if (end === null) {
        const seconds = parseDuration(endText);
        end = seconds !== null && seconds > 0 ? start + seconds * 1000 : null;
      }
      if (end !== null && end > start) periods.push({ start, end, type });
    }
  }
  periods.sort((a, b) => a.start - b.start || a.end - b.end);
  const merged: BusyPeriod[] = [];
  for (const p of periods) {
    const last = merged[merged.length - 1];
    if (last && p.start <= last.end) {
      last.end = Math.max(last.end, p.end);
      if (p.type === 'BUSY') last.type = 'BUSY';
    } else merged.push({ ...p });
  }
  return merged;
}

/** Reads one recipient's calendar data; null when it names no matching person. */
function readRecipient(email: string, data: string): AttendeeBusy | null {
  for (const calendar of parseICalendar(data)) {
    for (const item of calendar.components) {
      if (item.name !== 'VFREEBUSY') continue;
      const person = address((prop(item, 'ATTENDEE') ?? prop(item, 'ORGANIZER'))?.value);
      if (person !== email) continue;
      const refused = props(item, 'REQUEST-STATUS').some((l) => !l.value.trim().startsWith('2'));
      return { email, status: refused ? 'unknown' : 'ok', busy: periodsOf(item) };
    }
  }
  return null;
}

export async function askFreeBusy(session: DavSession, ask: FreeBusyAsk): Promise<AttendeeBusy[]> {
  const principal = await session.discoverPrincipal();
  const found = await session.propfind(principal.href, '0', '<c:schedule-outbox-URL/>');
  let outbox: string | null = null;
  for (const response of readMultistatus(found.text)) {
    const p = propNamed(response, 'schedule-outbox-URL');
    const href = p ? textOf(firstDescendant(p, 'href') ?? p) : '';
    if (href) outbox = session.resolve(principal, href);
  }
  if (!outbox) throw new CalDavSchedulingUnsupportedError();
  const answer = await session.send({
    method: 'POST',
    url: outbox,
    body: freeBusyRequestText(ask, new Date()),
    contentType: 'text/calendar; charset=utf-8',
    extraHeaders: {
      originator: `mailto:${ask.organizer}`,
      recipient: ask.attendees.map((a) => `mailto:${a}`).join(', '),
    },
    accept: [200],
  });
  const results: AttendeeBusy[] = [];
  for (const response of descendants(parseXml(answer.text), 'response')) {
    const recipient = firstDescendant(response, 'recipient');
    const email = address(
      textOf(recipient ? (firstDescendant(recipient, 'href') ?? recipient) : null),
    );
    if (!email) continue;
    const status = textOf(firstDescendant(response, 'request-status'));
    const data = textOf(firstDescendant(response, 'calendar-data'));
    const unknown: AttendeeBusy = { email, status: 'unknown', busy: [] };
    if (!data || (status !== '' && !status.startsWith('2'))) {
      results.push(unknown);
      continue;
    }
    results.push(readRecipient(email, data) ?? unknown);
  }
  return results;
}
