/**
 * Migration sources over CalDAV and CardDAV: any server (discovered or given
 * as a list of collections), and the Google account variants (the calendar
 * list of the Calendar API, the CardDAV principal of the address).
 */

import { readEvents } from '@voldrane/contract/ical/records';
import { parseCards, readCardContact, unescapeValue } from '../contacts/vcard.ts';
import { discoverCollections, FullListingMemory, listFull } from '../dav/caldav.ts';
import { discoverAddressBooks, listCards } from '../dav/carddav.ts';
import { CalDavConfigError, CardDavConfigError, type DavSession } from '../dav/dav-client.ts';
import { strictHttpsRequest } from '../net/strict-https.ts';
import type { CalendarSource, SourceCalendar } from './calendar-copy.ts';
import type { ContactSource, SourceContact } from './contact-copy.ts';

export interface DavCollection {
  url: string;
  displayName?: string;
  color?: string | null;
}

type Collections = readonly DavCollection[] | (() => Promise<readonly DavCollection[]>);

const listed = async (given: Collections | undefined): Promise<readonly DavCollection[] | null> =>
  given === undefined ? null : typeof given === 'function' ? given() : given;

const countBlocks = (text: string, component: string): number =>
  (text.match(new RegExp(`^BEGIN:${component}\\s*$`, 'gim')) ?? []).length;

const quiet = () => undefined;

/** Calendars of a CalDAV server: the given ones, else those discovered on the session's address. */
export function calDavCalendarSource(options: {
  session: DavSession | null;
  calendars?: Collections;
  log?: (line: string) => void;
}): CalendarSource {
  const { session } = options;
  const log = options.log ?? quiet;
  const need = (): DavSession => {
    if (!session)
      throw new CalDavConfigError('LOMERAND CalDAV : ni adresse de serveur ni liste d’agendas.');
    return session;
  };
  return {
    async listCalendars(): Promise<SourceCalendar[]> {
      const given = await listed(options.calendars);
      const collections = given ?? (await discoverCollections(need(), 'VEVENT', log));
      return collections.map((c) => ({
        id: c.url,
        displayName: c.displayName || c.url,
        color: c.color ?? null,
      }));
    },
    async listEvents(calendarId) {
      const resources = await listFull(need(), new URL(calendarId), 'VEVENT', {
        known: new Map(),
        memory: new FullListingMemory(null),
        log,
      });
      const events = [];
      let unreadable = 0;
      for (const resource of resources) {
        const text = resource.text ?? '';
        let read: ReturnType<typeof readEvents> = [];
        try {
          read = readEvents(text, { calendarId });
        } catch {
          // the whole resource is unreadable
        }
        events.push(...read);
        unreadable += Math.max(0, countBlocks(text, 'VEVENT') - read.length);
      }
      return { events, unreadable };
    },
  };
}

/** Address books of a CardDAV server: the given ones, else those discovered; the first is the default. */
export function cardDavContactSource(options: {
  session: DavSession | null;
  books?: Collections;
  log?: (line: string) => void;
}): ContactSource {
  const { session } = options;
  const log = options.log ?? quiet;
  const need = (): DavSession => {
    if (!session)
      throw new CardDavConfigError('LOMERAND CardDAV : ni adresse de serveur ni liste de carnets.');
    return session;
  };
  return {
    async listFolders() {
      const given = await listed(options.books);
      const books = given ?? (await discoverAddressBooks(need()));
      return books.map((b, i) => ({
        id: b.url,
        displayName: b.displayName || b.url,
        isDefault: i === 0,
      }));
    },
    async listContacts(folderId) {
      const cards = await listCards(need(), new URL(folderId), new Map(), log);
      const contacts: SourceContact[] = [];
      let unreadable = 0;
      for (const resource of cards) {
        const parsed = parseCards(resource.text ?? '');
        const card = parsed[0] ? readCardContact(parsed[0]) : null;
        const fn = parsed[0]?.lines.find((l) => l.name === 'FN');
        const name = card
          ? (fn ? unescapeValue(fn.value).trim() : '') ||
            [card.givenName, card.familyName].filter((p) => p && p.trim() !== '').join(' ') ||
            card.organization ||
            card.emails[0]?.address ||
            ''
          : '';
        if (!card || name === '') {
          unreadable += Math.max(1, parsed.length);
          continue;
        }
        unreadable += parsed.length - 1;
        const photo = card.photo;
        contacts.push({
          sourceId: resource.href,
          version: resource.etag,
          fields: {
            displayName: name,
            givenName: card.givenName,
            familyName: card.familyName,
            namePrefix: card.namePrefix,
            nameSuffix: card.nameSuffix,
            nickname: card.nickname,
            emails: card.emails,
            phones: card.phones,
            organization: card.organization,
            department: card.department,
            jobTitle: card.jobTitle,
            website: card.website,
            postalAddress: card.postalAddress,
            notes: card.notes,
            birthday: card.birthday,
          },
          ...(photo ? { loadPhoto: async () => photo } : {}),
          categories: card.categories,
        });
      }
      return { contacts, unreadable };
    },
  };
}

export const GOOGLE_API_ORIGIN = 'https://www.googleapis.com';
export const GOOGLE_CALDAV_ORIGIN = 'https://apidata.googleusercontent.com';
export const GOOGLE_CARDDAV_ORIGIN = 'https://www.googleapis.com';
export const GOOGLE_CALENDAR_PAGES = 50;

export class GoogleCalendarListError extends Error {
  override name = 'GoogleCalendarListError';
}

/**
 * The calendars the account owns, hidden ones included, each as the Google
 * CalDAV address of its events.
 */
export async function googleCalendarList(options: {
  accessToken: () => Promise<string>;
  apiOrigin?: string;
  calDavOrigin?: string;
}): Promise<DavCollection[]> {
  const api = options.apiOrigin ?? GOOGLE_API_ORIGIN;
  const caldav = options.calDavOrigin ?? GOOGLE_CALDAV_ORIGIN;
  const found: DavCollection[] = [];
  let pageToken: string | null = null;
  for (let page = 0; ; page++) {
    if (page === GOOGLE_CALENDAR_PAGES)
      throw new GoogleCalendarListError('Liste des agendas Google trop longue — refusée.');
    const query = new URLSearchParams({
      minAccessRole: 'owner',
      showHidden: 'true',
      maxResults: '250',
    });
    if (pageToken) query.set('pageToken', pageToken);
    const answer = await strictHttpsRequest({
      method: 'GET',
      url: `${api}/calendar/v3/users/me/calendarList?${query}`,
      headers: {
        authorization: `Bearer ${await options.accessToken()}`,
        accept: 'application/json',
      },
    });
    if (answer.status !== 200) {
      const error = new GoogleCalendarListError(
        `Liste des agendas Google : réponse ${answer.status}.`,
      ) as GoogleCalendarListError & { status: number };
      error.status = answer.status;
      throw error;
    }
    let body: { items?: unknown; nextPageToken?: unknown };
    try {
      body = JSON.parse((answer.body ?? Buffer.alloc(0)).toString('utf8'));
      if (typeof body !== 'object' || body === null) throw new TypeError();
    } catch {
      throw new GoogleCalendarListError('Liste des agendas Google illisible.');
    }
    for (const raw of Array.isArray(body.items) ? body.items : []) {
      const item = (typeof raw === 'object' && raw !== null ? raw : {}) as Record<string, unknown>;
      const id = typeof item.id === 'string' ? item.id : '';
      if (id.trim() === '' || item.deleted === true) continue;
      const name = [item.summaryOverride, item.summary].find(
        (n): n is string => typeof n === 'string' && n.trim() !== '',
      );
      const color =
        typeof item.backgroundColor === 'string' && /^#[0-9a-f]{6}$/i.test(item.backgroundColor)
          ? item.backgroundColor.toLowerCase()
          : null;
      found.push({
        url: `${caldav}/caldav/v2/${encodeURIComponent(id)}/events`,
        ...(name ? { displayName: name.trim() } : {}),
        color,
      });
    }
    pageToken =
      typeof body.nextPageToken === 'string' && body.nextPageToken ? body.nextPageToken : null;
    if (!pageToken) return found;
  }
}

/** Google's CardDAV principal of an account address. */
export function googleCardDavPrincipal(address: string, origin = GOOGLE_CARDDAV_ORIGIN): URL {
  if (!/^[^\s/]+@[^\s/]+$/.test(address))
    throw new CardDavConfigError('LOMERAND CardDAV : adresse de compte Google invalide.');
  return new URL(`${origin}/carddav/v1/principals/${encodeURIComponent(address)}/`);
}
