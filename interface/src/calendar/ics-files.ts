// .ics files (export and import) and the addresses of published calendars.
import { PRODID } from '@voldrane/contract/ical/builder';
import {
  escapeText,
  joinLines,
  param,
  parseICalendar,
  prop,
  textValue,
  type Component,
} from '@voldrane/contract/ical/content';
import { derivedUid, type CalendarEvent } from '@voldrane/contract/ical/records';
import { parseDateTime, formatDateValue } from '@voldrane/contract/ical/values';

export class InvalidIcsFileError extends Error {
  override name = 'InvalidIcsFileError';
}

export class InvalidIcsSubscriptionError extends Error {
  override name = 'InvalidIcsSubscriptionError';
  /** Which rule the address broke, for a page that words it in its own language. */
  readonly problem: keyof typeof SUBSCRIPTION_MESSAGES;
  constructor(problem: keyof typeof SUBSCRIPTION_MESSAGES) {
    super(SUBSCRIPTION_MESSAGES[problem]);
    this.problem = problem;
  }
}

/** Most events one import takes; a group that would pass it is left out whole. */
export const MAX_IMPORTED_EVENTS = 5_000;

const HEADER = ['BEGIN:VCALENDAR', `PRODID:${PRODID}`, 'VERSION:2.0', 'CALSCALE:GREGORIAN'];

function eventKey(item: Component): string {
  const rid = prop(item, 'RECURRENCE-ID');
  const value = rid ? parseDateTime(rid) : null;
  return `${textValue(item, 'UID') ?? ''}\u0000${value ? formatDateValue(value) : ''}`;
}

/** One calendar with every distinct time zone and event of the records. */
export function exportCalendar(
  events: readonly CalendarEvent[],
  options: { name?: string | null } = {},
): string {
  const zones = new Map<string, string[]>();
  const items = new Map<string, string[]>();
  const exported = new Set<string>();
  for (const event of events) {
    if (exported.has(event.id)) continue;
    exported.add(event.id);
    for (const calendar of parseICalendar(event.icalendar)) {
      for (const c of calendar.components) {
        if (c.name === 'VTIMEZONE') {
          const tzid = textValue(c, 'TZID') ?? '';
          if (!zones.has(tzid)) zones.set(tzid, c.rawLines);
        } else if (c.name === 'VEVENT') {
          const key = eventKey(c);
          if (!items.has(key)) items.set(key, c.rawLines);
        }
      }
    }
  }
  const name = (options.name ?? '').trim();
  return joinLines([
    ...HEADER,
    ...(name === '' ? [] : [`X-WR-CALNAME:${escapeText(name)}`]),
    ...[...zones.values()].flat(),
    ...[...items.values()].flat(),
    'END:VCALENDAR',
  ]);
}

export type ImportedResource = { calendarId: string; uid: string; icalendar: string };

/** `withoutUid`: events that came without an identifier and were given one from their content. */
export type ImportResult = {
  resources: ImportedResource[];
  imported: number;
  skipped: number;
  withoutUid: number;
};

function zonesUsed(items: readonly Component[]): Set<string> {
  const used = new Set<string>();
  const visit = (c: Component) => {
    for (const p of c.properties) {
      const tzid = param(p, 'TZID');
      if (tzid) used.add(tzid);
    }
    c.components.forEach(visit);
  };
  items.forEach(visit);
  return used;
}

/**
 * Splits an .ics file into one resource per event series (master with its
 * overrides; an override without master stands alone), skipping known UIDs.
 */
export function importCalendar(
  text: string,
  options: { calendarId: string; existingUids: Iterable<string> },
): ImportResult {
  const calendars = parseICalendar(text).filter((c) => c.name === 'VCALENDAR');
  if (calendars.length === 0) {
    throw new InvalidIcsFileError(
      "Ce fichier n'est pas un document iCalendar (.ics) — rien n'a été importé.",
    );
  }
  const existing = new Set(options.existingUids);
  const zonesOf = new Map(
    calendars.map((c) => [c, c.components.filter((z) => z.name === 'VTIMEZONE')]),
  );
  const groups = new Map<string, { calendar: Component; items: Component[] }>();
  const derived = new Set<Component>();
  let skipped = 0;
  for (const calendar of calendars) {
    for (const item of calendar.components) {
      if (item.name !== 'VEVENT') continue;
      const written = textValue(item, 'UID');
      const uid = written || derivedUid(item);
      const start = prop(item, 'DTSTART');
      if (!start || !parseDateTime(start) || existing.has(uid)) {
        skipped++;
        continue;
      }
      if (!written) derived.add(item);
      const group = groups.get(uid) ?? { calendar, items: [] };
      group.items.push(item);
      groups.set(uid, group);
    }
  }
  const linesOf = (item: Component, uid: string) =>
    derived.has(item)
      ? [item.rawLines[0] as string, `UID:${escapeText(uid)}`, ...item.rawLines.slice(1)]
      : item.rawLines;
  let withoutUid = 0;
  const resources: ImportedResource[] = [];
  let imported = 0;
  for (const [uid, { calendar, items }] of groups) {
    if (imported + items.length > MAX_IMPORTED_EVENTS) {
      skipped += items.length;
      continue;
    }
    imported += items.length;
    withoutUid += items.filter((i) => derived.has(i)).length;
    const masters = items.filter((i) => !prop(i, 'RECURRENCE-ID'));
    const parts =
      masters.length > 0
        ? [[masters[0] as Component, ...items.filter((i) => i !== masters[0])]]
        : items.map((i) => [i]);
    for (const part of parts) {
      const used = zonesUsed(part);
      const zones = (zonesOf.get(calendar) ?? []).filter((z) =>
        used.has(textValue(z, 'TZID') ?? ''),
      );
      resources.push({
        calendarId: options.calendarId,
        uid,
        icalendar: joinLines([
          ...HEADER,
          ...zones.flatMap((z) => z.rawLines),
          ...part.flatMap((i) => linesOf(i, uid)),
          'END:VCALENDAR',
        ]),
      });
    }
  }
  return { resources, imported, skipped, withoutUid };
}

const SUBSCRIPTION_MESSAGES = {
  scheme:
    "L'adresse d'un agenda publié doit être une URL https:// ou webcal:// (aucun transport en clair pour un agenda).",
  credentials:
    "L'adresse ne doit pas porter d'identifiants (ils fuiraient dans les journaux et les redirections).",
} as const;

/** The https address of a published calendar ("webcal://" read as "https://"). */
export function subscriptionUrl(text: string): string {
  const trimmed = text.trim().replace(/^webcal:\/\//i, 'https://');
  let url: URL;
  try {
    url = new URL(trimmed);
  } catch {
    throw new InvalidIcsSubscriptionError('scheme');
  }
  if (url.protocol !== 'https:' || url.hostname === '') {
    throw new InvalidIcsSubscriptionError('scheme');
  }
  if (url.username !== '' || url.password !== '') {
    throw new InvalidIcsSubscriptionError('credentials');
  }
  return url.href;
}
