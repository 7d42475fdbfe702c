// Subscribed published calendars: one GET of an .ics address, whose events
// then replace the calendar's content.
import {
  ResponseTooLargeError,
  strictHttpsRequest,
  checkHttpsAddress,
} from '../net/strict-https.ts';
import { unescapeText, type CalendarEvent } from '@voldrane/contract/ical/icalendar';
import { parseICalendarInSlices } from '@voldrane/contract/ical/content';
import { newestVersions, readEvent } from '@voldrane/contract/ical/records';
import type { CollectionStore } from '../stores/calendars.ts';
import { yieldToLoop } from '../stores/database.ts';
import { CalDavConfigError, CalDavHttpError } from './dav-client.ts';

export class InvalidIcsSubscriptionError extends Error {
  override name = 'InvalidIcsSubscriptionError';
}

/** webcal:// read as https://; anything else but https:// is refused before a request. */
export function subscriptionAddress(text: unknown): string {
  const raw = typeof text === 'string' ? text.trim() : '';
  const https = raw.replace(/^webcal:\/\//i, 'https://');
  if (!/^https:\/\/[^\s/?#]+([/?#]\S*)?$/i.test(https)) {
    throw new CalDavConfigError(
      "L'adresse d'un agenda publié doit être une URL https:// ou webcal:// (aucun transport en clair pour un agenda).",
    );
  }
  const check = checkHttpsAddress(https);
  if (!check.ok && check.reason === 'credentials') {
    throw new CalDavConfigError(
      "L'adresse ne doit pas porter d'identifiants (ils fuiraient dans les journaux et les redirections).",
    );
  }
  if (!check.ok) {
    throw new CalDavConfigError(
      "L'adresse d'un agenda publié doit être une URL https:// ou webcal:// (aucun transport en clair pour un agenda).",
    );
  }
  return check.url.href;
}

export async function fetchPublishedCalendar(url: string): Promise<string> {
  let response;
  try {
    response = await strictHttpsRequest({
      method: 'GET',
      url,
      headers: { accept: 'text/calendar, text/plain;q=0.5' },
    });
  } catch (error) {
    if (error instanceof ResponseTooLargeError) {
      throw new Error(
        error.announced === null
          ? 'Agenda publié trop volumineux — refusé.'
          : `Agenda publié trop volumineux (${error.announced} octets) — refusé.`,
      );
    }
    throw error;
  }
  if (response.status >= 300 && response.status < 400) {
    throw new CalDavConfigError(
      "L'agenda publié répond par une redirection — jamais suivie. Corrigez l'adresse de l'abonnement.",
    );
  }
  if (response.status < 200 || response.status > 299) {
    throw new CalDavHttpError(response.status, 'GET', url);
  }
  const text = (response.body ?? Buffer.alloc(0)).toString('utf8');
  if (!/BEGIN:VCALENDAR/i.test(text)) {
    throw new InvalidIcsSubscriptionError(
      "La réponse n'est pas un document iCalendar — l'abonnement n'a rien modifié.",
    );
  }
  return text;
}

export interface IcsRefreshOutcome {
  created: number;
  updated: number;
  deleted: number;
  unchanged: number;
  displayName: string | null;
  color: string | null;
}

/*
 * A published calendar may hold thousands of events: they are read and
 * stored this many at a time, the agent answering other calls in between.
 */
const SLICE = 200;

/** The refresh under way of each calendar: a second one waits for it rather than mixing with it. */
const refreshing = new Map<string, Promise<unknown>>();

/** Replaces the calendar's events by the document's, counting what changed. */
export async function replaceCalendarContent(
  store: CollectionStore,
  calendarId: string,
  text: string,
): Promise<IcsRefreshOutcome> {
  const before = refreshing.get(calendarId) ?? Promise.resolve();
  const run = before.catch(() => {}).then(() => replaceInSlices(store, calendarId, text));
  refreshing.set(calendarId, run);
  try {
    return await run;
  } finally {
    if (refreshing.get(calendarId) === run) refreshing.delete(calendarId);
  }
}

async function replaceInSlices(
  store: CollectionStore,
  calendarId: string,
  text: string,
): Promise<IcsRefreshOutcome> {
  const calendars = (await parseICalendarInSlices(text, yieldToLoop)).filter(
    (c) => c.name === 'VCALENDAR',
  );
  if (calendars.length === 0) {
    throw new InvalidIcsSubscriptionError(
      "La réponse du serveur n'est pas un document iCalendar — l'agenda n'a pas été modifié.",
    );
  }
  await yieldToLoop();
  const read: CalendarEvent[] = [];
  let seen = 0;
  for (const calendar of calendars) {
    for (const item of calendar.components) {
      if (item.name !== 'VEVENT') continue;
      const event = readEvent(calendar, item, { calendarId });
      if (event) read.push(event);
      if (++seen % SLICE === 0) await yieldToLoop();
    }
  }
  const incoming = new Map(newestVersions(read).map((event) => [event.id, event]));
  const outcome: IcsRefreshOutcome = {
    created: 0,
    updated: 0,
    deleted: 0,
    unchanged: 0,
    displayName: null,
    color: null,
  };
  const gone = store.listItems(calendarId).flatMap((old) => (incoming.has(old.id) ? [] : [old.id]));
  for (let at = 0; at < gone.length; at += SLICE) {
    await yieldToLoop();
    store.batch(() => {
      for (const id of gone.slice(at, at + SLICE)) store.deleteItem(calendarId, id);
    });
  }
  outcome.deleted = gone.length;
  const events = [...incoming.values()];
  for (let at = 0; at < events.length; at += SLICE) {
    await yieldToLoop();
    store.batch(() => {
      for (const event of events.slice(at, at + SLICE)) {
        const old = store.getItem(calendarId, event.id);
        if (old && old.icalendar === event.icalendar) {
          outcome.unchanged++;
          continue;
        }
        store.saveItem(calendarId, event as unknown as { id: string });
        if (old) outcome.updated++;
        else outcome.created++;
      }
    });
  }
  const header = calendars[0]!.properties;
  const name = header.find((p) => p.name === 'X-WR-CALNAME');
  outcome.displayName = name ? unescapeText(name.value) : null;
  const color = header.find((p) => p.name === 'X-APPLE-CALENDAR-COLOR')?.value.trim() ?? '';
  outcome.color = /^#([0-9a-f]{6}|[0-9a-f]{8})$/i.test(color)
    ? color.slice(0, 7).toLowerCase()
    : null;
  return outcome;
}
