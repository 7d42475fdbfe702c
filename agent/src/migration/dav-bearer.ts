/**
 * DAV sessions of OAuth accounts: the session asks for its authorization
 * synchronously, so each listing first renews the bearer token it will send.
 */

import { CALDAV, CARDDAV, DavSession } from '../dav/dav-client.ts';
import type { CalendarSource } from './calendar-copy.ts';
import type { ContactSource } from './contact-copy.ts';

export function bearerDavSession(
  service: 'CalDAV' | 'CardDAV',
  address: URL,
  accessToken: () => Promise<string>,
) {
  let bearer = '';
  const session = new DavSession(
    service === 'CalDAV' ? CALDAV : CARDDAV,
    address,
    () => `Bearer ${bearer}`,
  );
  const fresh = async () => {
    bearer = await accessToken();
  };
  return {
    session,
    wrapCalendars: (source: CalendarSource): CalendarSource => ({
      listCalendars: () => fresh().then(() => source.listCalendars()),
      listEvents: (id) => fresh().then(() => source.listEvents(id)),
    }),
    wrapContacts: (source: ContactSource): ContactSource => ({
      listFolders: () => fresh().then(() => source.listFolders()),
      listContacts: (id) => fresh().then(() => source.listContacts(id)),
    }),
  };
}

/** A contact source that cannot be made: its facet records the error of why. */
export function failingContactSource(error: unknown): ContactSource {
  return {
    listFolders: () => Promise.reject(error),
    listContacts: () => Promise.reject(error),
  };
}
