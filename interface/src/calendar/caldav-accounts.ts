// CalDAV accounts of the agenda and the tasks: the server address check, the
// credentials kept as one secret, the choice of calendars, sync and forgetting.
import type { CalDavSyncCounts, DiscoveredCalendar } from '../host/agent-client.ts';
import type { Collection, CollectionPort, SecretsPort } from './collections.ts';

export type CalDavAccount = {
  serverUrl: string;
  calendarUrl: string;
  calendarId: string;
  displayName: string;
  credentialsSecretRef: string;
  lastSyncAt: string | null;
  fullListingOnly?: boolean;
};

/** Addresses the services publish for their CalDAV (and CardDAV) servers. */
export const DAV_SUGGESTIONS: readonly { name: string; caldav: string; carddav: string }[] = [
  {
    name: 'Fastmail',
    caldav: 'https://caldav.fastmail.com/',
    carddav: 'https://carddav.fastmail.com/',
  },
  { name: 'mailbox.org', caldav: 'https://dav.mailbox.org/', carddav: 'https://dav.mailbox.org/' },
  { name: 'Posteo', caldav: 'https://posteo.de:8443/', carddav: 'https://posteo.de:8843/' },
  {
    name: 'Infomaniak',
    caldav: 'https://sync.infomaniak.com/',
    carddav: 'https://sync.infomaniak.com/',
  },
  { name: 'GMX', caldav: 'https://caldav.gmx.net/', carddav: 'https://carddav.gmx.net/' },
  {
    name: 'Yahoo',
    caldav: 'https://caldav.calendar.yahoo.com/',
    carddav: 'https://carddav.address.yahoo.com/',
  },
];

/** The https server address, or the reason it is refused. */
export function checkServerUrl(
  text: string,
): { url: string } | { error: 'serverInvalid' | 'credentialsInUrl' } {
  let url: URL;
  try {
    url = new URL(text.trim());
  } catch {
    return { error: 'serverInvalid' };
  }
  if (url.protocol !== 'https:' || url.hostname === '') return { error: 'serverInvalid' };
  if (url.username !== '' || url.password !== '') return { error: 'credentialsInUrl' };
  return { url: url.href };
}

export function readAccounts(value: unknown): CalDavAccount[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((raw): CalDavAccount[] => {
    const a = (typeof raw === 'object' && raw !== null ? raw : {}) as Record<string, unknown>;
    const s = (k: string) => (typeof a[k] === 'string' ? (a[k] as string) : '');
    if (!s('calendarUrl') || !s('calendarId') || !s('credentialsSecretRef')) return [];
    return [
      {
        serverUrl: s('serverUrl'),
        calendarUrl: s('calendarUrl'),
        calendarId: s('calendarId'),
        displayName: s('displayName'),
        credentialsSecretRef: s('credentialsSecretRef'),
        lastSyncAt: s('lastSyncAt') || null,
        ...(a.fullListingOnly === true ? { fullListingOnly: true } : {}),
      },
    ];
  });
}

/** A local id for a server calendar, stable for its address. */
export function calendarIdFor(prefix: string, url: string): string {
  let hash = 0;
  for (const ch of url) hash = (Math.imul(hash, 31) + ch.charCodeAt(0)) | 0;
  return `${prefix}.caldav.${(hash >>> 0).toString(36)}`;
}

export type SyncTotals = CalDavSyncCounts & { failedAccounts: number };

const zero = (): SyncTotals => ({
  createdLocally: 0,
  updatedLocally: 0,
  deletedLocally: 0,
  pushedToServer: 0,
  failed: 0,
  failedAccounts: 0,
});

/**
 * Syncs every account (or the one given), making missing local calendars
 * first, adding up the counts and noting when and how each synced.
 */
export async function syncAccounts<I>(
  port: CollectionPort<I>,
  accounts: readonly CalDavAccount[],
  collections: readonly Collection[],
  now: () => Date,
  only?: string,
): Promise<{ accounts: CalDavAccount[]; totals: SyncTotals }> {
  const totals = zero();
  const next: CalDavAccount[] = [];
  for (const account of accounts) {
    if (only && account.calendarUrl !== only) {
      next.push(account);
      continue;
    }
    try {
      if (!collections.some((c) => c.id === account.calendarId)) {
        await port.save({
          id: account.calendarId,
          displayName: account.displayName || account.calendarUrl,
          color: null,
          caldavUrl: account.calendarUrl,
          readOnly: false,
          visible: true,
        });
      }
      const counts = await port.sync({
        calendarUrl: account.calendarUrl,
        calendarId: account.calendarId,
        credentialsSecretRef: account.credentialsSecretRef,
        ...(account.fullListingOnly ? { fullListingOnly: true } : {}),
      });
      totals.createdLocally += counts.createdLocally;
      totals.updatedLocally += counts.updatedLocally;
      totals.deletedLocally += counts.deletedLocally;
      totals.pushedToServer += counts.pushedToServer;
      totals.failed += counts.failed;
      next.push({
        ...account,
        lastSyncAt: now().toISOString(),
        ...(counts.fullListingOnly || account.fullListingOnly ? { fullListingOnly: true } : {}),
      });
    } catch {
      totals.failedAccounts++;
      next.push(account);
    }
  }
  return { accounts: next, totals };
}

/** The collection a chosen server calendar becomes. */
export function collectionFor(prefix: string, found: DiscoveredCalendar): Collection {
  return {
    id: calendarIdFor(prefix, found.url),
    displayName: (found.displayName ?? '').trim() || found.url,
    color: found.color && /^#[0-9a-f]{6}/i.test(found.color) ? found.color.slice(0, 7) : null,
    caldavUrl: found.url,
    readOnly: found.readOnly === true,
    visible: true,
  };
}

/** The accounts with the chosen server calendars added, each kept as a collection first. */
export async function withChosenCalendars(
  port: Pick<CollectionPort<unknown>, 'save'>,
  prefix: string,
  accounts: readonly CalDavAccount[],
  serverUrl: string,
  ref: string,
  chosen: readonly { url: string; displayName: string; readOnly: boolean }[],
): Promise<CalDavAccount[]> {
  const next = [...accounts];
  for (const f of chosen) {
    if (next.some((a) => a.calendarUrl === f.url)) continue;
    const c = collectionFor(prefix, f);
    await port.save(c);
    next.push({
      serverUrl,
      calendarUrl: f.url,
      calendarId: c.id,
      displayName: c.displayName,
      credentialsSecretRef: ref,
      lastSyncAt: null,
    });
  }
  return next;
}

/** Writes one calendar object: to the server for a collection of a CalDAV account, else locally. */
export async function writeItem(
  port: Pick<CollectionPort<unknown>, 'put' | 'saveItem'>,
  collection: { id: string; caldav: CalDavAccount | null },
  text: string,
  href: string | null,
  etag: string | null,
): Promise<void> {
  if (collection.caldav) {
    await port.put({
      calendarUrl: collection.caldav.calendarUrl,
      calendarId: collection.id,
      icalendar: text,
      href,
      etag,
      credentialsSecretRef: collection.caldav.credentialsSecretRef,
    });
  } else await port.saveItem(collection.id, text);
}

/** Drops an account; its secret goes too unless another account uses it. */
export async function forgetAccount(
  secrets: SecretsPort,
  accounts: readonly CalDavAccount[],
  calendarUrl: string,
  otherRefs: readonly string[] = [],
): Promise<CalDavAccount[]> {
  const gone = accounts.find((a) => a.calendarUrl === calendarUrl);
  const rest = accounts.filter((a) => a.calendarUrl !== calendarUrl);
  if (
    gone &&
    !rest.some((a) => a.credentialsSecretRef === gone.credentialsSecretRef) &&
    !otherRefs.includes(gone.credentialsSecretRef)
  )
    await secrets.remove(gone.credentialsSecretRef).catch(() => undefined);
  return rest;
}

/** The one secret holding the user name and password. */
export function credentialsSecret(username: string, password: string): string {
  return JSON.stringify({ username, password });
}

/** Every secret reference held in a record (keys ending in "SecretRef"), at any depth. */
export function secretRefsIn(value: unknown, found: string[] = []): string[] {
  if (Array.isArray(value)) for (const v of value) secretRefsIn(v, found);
  else if (typeof value === 'object' && value !== null) {
    for (const [key, v] of Object.entries(value)) {
      if (/SecretRef$/.test(key) && typeof v === 'string') found.push(v);
      else secretRefsIn(v, found);
    }
  }
  return found;
}
